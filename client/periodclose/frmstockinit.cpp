#include "client/periodclose/frmstockinit.h"

#include "client/shell/procedures/pubvar.h"
#include "platform/db/db.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/twips.h"

#include <QApplication>
#include <QFileDialog>
#include <QProgressBar>
#include <QPushButton>

namespace {

const QString kIdle = QStringLiteral("系统设定");

} // namespace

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

void FrmStockInit::createControls()
{
    Picture1 = new QWidget(this);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    // As wide as the form: the picture reached 30 twips beyond its edge.
    Picture1->setGeometry(0, 0, twips(5865), twips(3135));
    Command2 = new QPushButton(QStringLiteral("引入初始化库房数量表"), Picture1);
    Command2->setObjectName(QStringLiteral("Command2"));
    Command2->setGeometry(twips(1800), twips(720), twips(2175), twips(375));
    Command4 = new QPushButton(QStringLiteral("引入初始化库房金额文件"), Picture1);
    Command4->setObjectName(QStringLiteral("Command4"));
    Command4->setGeometry(twips(1800), twips(1440), twips(2175), twips(375));
    ProgressBar1 = new QProgressBar(Picture1);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setTextVisible(false);
    ProgressBar1->setGeometry(twips(360), twips(2280), twips(5175), twips(255));
}

void FrmStockInit::connectSignals()
{
    connect(Command2, &QPushButton::clicked, this, [this] { runImport(OpeningTable::Quantities); });
    connect(Command4, &QPushButton::clicked, this, [this] { runImport(OpeningTable::Amounts); });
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
    // The import lets the window repaint as it goes; a second one must not start meanwhile.
    Command2->setEnabled(false);
    Command4->setEnabled(false);
    setWindowTitle(QStringLiteral("正在导入文件请稍等...."));
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QString error;
    const std::optional<Sheet> sheet = readOpeningWorkbook(fileName, &error);
    if (!sheet) {
        fail(error);
        return;
    }
    const OpeningRows rows = checkSheet(table, *sheet);
    if (!rows.error.isEmpty()) {
        fail(rows.error);
        return;
    }
    if (!rows.rows.isEmpty()) {
        ProgressBar1->setRange(0, int(rows.rows.size()));
        ProgressBar1->setValue(0);
        ProgressBar1->show();
    }
    const auto progress = [this](int done, int) {
        ProgressBar1->setValue(done);
        setWindowTitle(QStringLiteral("正在引入第%1条记录。").arg(done));
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    int handled = 0;
    try {
        handled = table == OpeningTable::Quantities ? importQuantities(PubVar.ConnString, rows, progress)
                                                    : importAmounts(PubVar.ConnString, rows, progress);
    } catch (const DbError &e) {
        fail(e.description());
        return;
    }
    QApplication::restoreOverrideCursor();
    MsgBox(QStringLiteral("共导入%1条记录。").arg(handled), MsgBoxButtons::Ok, MsgBoxIcon::Information, windowTitle());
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
