#include "client/periodclose/frmstockinit.h"

#include "client/shell/procedures/pubvar.h"
#include "platform/db/connstring.h"
#include "platform/db/db.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/twips.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileDialog>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <new>
#include <utility>

using shell::PubVar;

namespace periodclose {

namespace {

const QString kIdle = QStringLiteral("系统设定");

// Thrown on the import's thread when the form goes away: the reading stops, or the transaction rolls back.
struct ImportStopped {};

} // namespace

// What the form and its import's thread share. The thread leaves the outcome before it finishes; the
// form reads it once the thread has finished.
struct FrmStockInit::Run {
    std::atomic<int> total{0}; // the data rows, once read and checked
    std::atomic<int> done{0};  // rows written so far
    std::atomic<bool> stop{false};
    int handled = 0;
    QString error;
};

FrmStockInit::FrmStockInit(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Frm_库存初始化"));
    setWindowTitle(QStringLiteral("库存初始化"));
    createControls();
    connectSignals();
    // FormRegistry::show fixes the size and the frame of the sub-window.
    resize(twips(5865), twips(3150));
    ProgressBar1->hide();
}

FrmStockInit::~FrmStockInit()
{
    // Unloaded mid-import (the program ending, the clerk logging off): stop the import and let it roll back.
    if (m_worker) {
        disconnect(m_worker.get(), nullptr, this, nullptr);
        m_run->stop = true;
        m_worker->wait();
        QApplication::restoreOverrideCursor();
    }
}

void FrmStockInit::createControls()
{
    Picture1 = new QWidget(this);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    // As wide as the form: the picture reached 30 twips beyond its edge.
    Picture1->setGeometry(0, 0, twips(5865), twips(3135));
    Command2 = placeTwips(new QPushButton(QStringLiteral("引入初始化库房数量表"), Picture1), QStringLiteral("Command2"),
                          1800, 720, 2175, 375);
    Command4 = placeTwips(new QPushButton(QStringLiteral("引入初始化库房金额文件"), Picture1),
                          QStringLiteral("Command4"), 1800, 1440, 2175, 375);
    ProgressBar1 = new QProgressBar(Picture1);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setTextVisible(false);
    ProgressBar1->setGeometry(twips(360), twips(2280), twips(5175), twips(255));
    m_progressTimer = new QTimer(this);
    m_progressTimer->setInterval(50);
}

void FrmStockInit::connectSignals()
{
    connect(Command2, &QPushButton::clicked, this, [this] { runImport(OpeningTable::Quantities); });
    connect(Command4, &QPushButton::clicked, this, [this] { runImport(OpeningTable::Amounts); });
    connect(m_progressTimer, &QTimer::timeout, this, [this] {
        if (m_run)
            showProgress(*m_run);
    });
}

void FrmStockInit::closeEvent(QCloseEvent *event)
{
    if (m_worker)
        event->ignore();
    else
        QWidget::closeEvent(event);
}

QString FrmStockInit::chooseFile()
{
    // Qt's own dialog: the same on every desktop.
    QFileDialog dialog(this, QStringLiteral("请选择要输入的文件名称..."), QCoreApplication::applicationDirPath(),
                       QStringLiteral("Excel (*.xls *.xlsx)"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.selectedFiles().value(0);
}

void FrmStockInit::runImport(OpeningTable table)
{
    const QString fileName = chooseFile();
    if (fileName.isEmpty()) {
        setWindowTitle(kIdle);
        return;
    }
    importFile(table, fileName);
}

void FrmStockInit::importFile(OpeningTable table, const QString &fileName)
{
    if (m_worker)
        return;
    // The window stays live while the import runs; a second one must not start meanwhile.
    Command2->setEnabled(false);
    Command4->setEnabled(false);
    setWindowTitle(QStringLiteral("正在导入文件请稍等...."));
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_run = std::make_shared<Run>();
    m_worker.reset(QThread::create([run = m_run, table, fileName, connString = PubVar.ConnString] {
        const auto checkStop = [&run] {
            if (run->stop)
                throw ImportStopped();
        };
        try {
            const OpeningRows rows = readOpeningRows(table, fileName, [&](int) { checkStop(); });
            if (!rows.error.isEmpty()) {
                run->error = rows.error;
                return;
            }
            run->total = int(rows.rows.size());
            const auto progress = [&](int done, int) {
                run->done = done;
                checkStop();
            };
            run->handled = table == OpeningTable::Quantities ? importQuantities(connString, rows, progress)
                                                             : importAmounts(connString, rows, progress);
        } catch (const DbError &e) {
            run->error = e.description();
        } catch (const ImportStopped &) {
        } catch (const std::bad_alloc &) {
            run->error = QStringLiteral("内存不足，无法引入。");
        }
        // Connections belong to their thread, and this one ends here.
        if (const std::optional<ConnInfo> info = parseConnString(connString))
            Db::closeIdleConnections(*info);
    }));
    connect(m_worker.get(), &QThread::finished, this, &FrmStockInit::importDone);
    m_progressTimer->start();
    m_worker->start();
}

// The caption and the progress bar as far as the import has come; the bar shows once the rows are counted.
void FrmStockInit::showProgress(const Run &run)
{
    const int total = run.total;
    if (total == 0)
        return;
    if (ProgressBar1->isHidden()) {
        ProgressBar1->setRange(0, total);
        ProgressBar1->setValue(0);
        ProgressBar1->show();
    }
    const int done = run.done;
    if (done > 0 && done != ProgressBar1->value()) {
        ProgressBar1->setValue(done);
        setWindowTitle(QStringLiteral("正在引入第%1条记录。").arg(done));
    }
}

void FrmStockInit::importDone()
{
    m_progressTimer->stop();
    m_worker->wait();
    m_worker.reset();
    const std::shared_ptr<Run> run = std::exchange(m_run, nullptr);
    showProgress(*run);
    if (!run->error.isEmpty()) {
        fail(run->error);
        return;
    }
    QApplication::restoreOverrideCursor();
    MsgBox(QStringLiteral("共导入%1条记录。").arg(run->handled), MsgBoxButtons::Ok, MsgBoxIcon::Information,
           windowTitle());
    finish();
}

void FrmStockInit::fail(const QString &description)
{
    QApplication::restoreOverrideCursor();
    MsgBox(description, MsgBoxButtons::Ok, MsgBoxIcon::Information, windowTitle());
    finish();
}

void FrmStockInit::finish()
{
    ProgressBar1->hide();
    setWindowTitle(kIdle);
    Command2->setEnabled(true);
    Command4->setEnabled(true);
}

} // namespace periodclose
