#include <QtTest>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QProcess>
#include <QTemporaryDir>

#include <csignal>
#include <cstdio>
#include <cstdlib>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <unistd.h>

#include "exportserver/columnworkbook.h"
#include "exportserver/frmfile.h"
#include "platform/ui/gridsnapshot.h"
#include "platform/ui/testing/griddialogtesting.h"
#include "platform/ui/testing/msgboxscript.h"
#include "platform/workbook/partial_file.h"
#include "platform/workbook/testing/files.h"
#include "platform/workbook/workbook.h"
#include "platform/workbook/xlsx_reader.h"
#include "platform/workbook/xlsx_writer.h"

using namespace Lumerac;

// Each export runs in a child process of this program, where a file-size limit, a full temporary
// folder or a kill touches the child alone.
namespace {

const char *const kChild = "--export-child";
constexpr int kCannotMount = 77;
constexpr int kCols = 8;
const QString kTitle = QStringLiteral("销售订单");
const QString kFailed = QStringLiteral("没有生成文件，请检查打印机是否支持A3打印幅面,或系统安装了打印机！");
const QString kOffered = QStringLiteral("查看文件吗？");

// A list of `records` rows under its heading row, closed by an empty row. A merged list runs its first
// heading both down and along, which the export cannot write row by row.
std::shared_ptr<GridSnapshot> list(int records, bool merged)
{
    auto grid = std::make_shared<GridSnapshot>(records + 2, kCols);
    grid->setFixedRows(1);
    for (int c = 0; c < kCols; ++c) {
        grid->setTextMatrix(0, c, QStringLiteral("列%1").arg(c));
        for (int r = 1; r <= records; ++r)
            grid->setTextMatrix(r, c,
                                c % 2 ? QString::number(r * 10 + c) : QStringLiteral("北京华康医药有限公司%1").arg(r));
    }
    if (merged) {
        grid->setTextMatrix(0, 1, grid->TextMatrix(0, 0));
        grid->setTextMatrix(1, 0, grid->TextMatrix(0, 0));
        grid->setMergeRow(0, true);
        grid->setMergeCol(0, true);
    }
    return grid;
}

QList<int> allColumns()
{
    QList<int> columns;
    for (int c = 0; c < kCols; ++c)
        columns << c;
    return columns;
}

bool writeProcFile(const char *path, const QByteArray &text)
{
    const int fd = ::open(path, O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::write(fd, text.constData(), std::size_t(text.size())) == text.size();
    ::close(fd);
    return ok;
}

// Mounts a folder of `size` over `folder` for this process alone, gone when it ends: in namespaces of
// its own, which need no privileges where the system lets users have them. False where it cannot.
bool mountSmallFolder(const QByteArray &folder, const QByteArray &size)
{
    const QByteArray uid = QByteArray::number(::getuid());
    const QByteArray gid = QByteArray::number(::getgid());
    if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) == 0) {
        if (!writeProcFile("/proc/self/setgroups", "deny") || !writeProcFile("/proc/self/uid_map", "0 " + uid + " 1") ||
            !writeProcFile("/proc/self/gid_map", "0 " + gid + " 1"))
            return false;
    } else if (::unshare(CLONE_NEWNS) != 0) {
        return false;
    }
    return ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
           ::mount("tmpfs", folder.constData(), "tmpfs", MS_NOSUID | MS_NODEV, ("size=" + size).constData()) == 0;
}

// The child: `how` (file-limit, full-temp, killed-in-rows or unhindered), the target, the records, "merged"
// or "plain", and the limit in bytes or the temporary folder. It exports as the column dialog does and
// prints the boxes it showed; killed-in-rows kills itself halfway through the rows.
int runChild(int argc, char **argv)
{
    const QByteArray how = argv[2];
    const QString target = QString::fromLocal8Bit(argv[3]);
    const int records = std::atoi(argv[4]);
    const bool merged = QByteArray(argv[5]) == "merged";
    const QByteArray param = argv[6];
    // Before any thread starts: a new user namespace takes a process of one thread.
    if (how == "full-temp" || how == "temp-full-awhile") {
        if (!mountSmallFolder(param, "3m"))
            return kCannotMount;
        qputenv("TMPDIR", param);
    }
    QApplication app(argc, argv);
    const std::shared_ptr<GridSnapshot> grid = list(records, merged);
    if (how == "temp-full-awhile") {
        // The folder fills a fifth into the rows and empties again past their middle: the rows written
        // meanwhile are lost, and everything after them, the packing included, has room.
        QFile filler(QString::fromLocal8Bit(param) + QStringLiteral("/filler"));
        QString error;
        const bool saved = saveColumnWorkbook(
            *grid, allColumns(), kTitle, target,
            [&](int percent) {
                if (percent >= 20 && percent < 60 && !filler.isOpen() && filler.open(QIODevice::WriteOnly)) {
                    const QByteArray block(64 << 10, 'x');
                    while (filler.write(block) == block.size() && filler.flush()) {
                    }
                } else if (percent >= 60 && filler.isOpen()) {
                    filler.remove();
                }
            },
            &error);
        std::fputs(saved ? "saved" : "failed", stdout);
        return 0;
    }
    if (how == "killed-in-rows") {
        saveColumnWorkbook(*grid, allColumns(), kTitle, target, [](int percent) {
            if (percent >= 50)
                std::raise(SIGKILL);
        });
        return 3;
    }
    if (how == "file-limit") {
        // Writes past the limit fail instead of ending the process.
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{rlim_t(param.toLongLong()), rlim_t(param.toLongLong())};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
            return 4;
    }
    MsgBoxScript script;
    script.answer(MsgBoxResult::Ok);
    script.answer(MsgBoxResult::Ok);
    auto *dialog = new frmFile(
        ExportValues{grid, 1, kTitle, -1}, [&](QWidget *) { return target; }, [](const QString &) { return true; });
    dialog->show();
    auto *items = dialog->findChild<QListWidget *>(QStringLiteral("lstItem"));
    for (int i = 0; i < items->count(); ++i)
        items->item(i)->setCheckState(Qt::Checked);
    griddialogtesting::clickButton(dialog, QStringLiteral("cmdOK"));
    std::fputs(script.texts().join(u'\n').toUtf8().constData(), stdout);
    return 0;
}

struct Outcome {
    QProcess::ExitStatus status = QProcess::CrashExit;
    int code = -1;
    QString boxes;
};

void startExport(QProcess &child, const QStringList &args)
{
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), QStringList{QString::fromLatin1(kChild)} + args);
}

Outcome runExport(const QStringList &args)
{
    QProcess child;
    startExport(child, args);
    if (!child.waitForFinished(120000))
        return {};
    return {child.exitStatus(), child.exitCode(), QString::fromUtf8(child.readAllStandardOutput())};
}

// Kills the export with SIGKILL once its workbook is being packed into its file beside the target;
// false when it ended first.
bool killWhilePacking(QProcess &child, const QString &folder)
{
    const QDeadlineTimer deadline(120000);
    while (child.state() != QProcess::NotRunning && !deadline.hasExpired()) {
        for (const QFileInfo &file : QDir(folder).entryInfoList(QDir::Files | QDir::Hidden)) {
            if (PartialFile::isPartialName(file.fileName()) && file.size() > 0) {
                child.kill();
                return child.waitForFinished(60000);
            }
        }
        child.waitForFinished(1);
    }
    return false;
}

// An older workbook at the target, as the clerk exported it before.
QByteArray writeOlderFile(const QString &target)
{
    Workbook book;
    book.addSheet().setText(0, 0, QStringLiteral("上月的清单"));
    return XlsxWriter::save(book, target) ? fileBytes(target) : QByteArray();
}

} // namespace

class TstExportFailures : public QObject {
    Q_OBJECT
private slots:
    void failedWriteKeepsTheOlderFile_data();
    void failedWriteKeepsTheOlderFile();
    void rowsLostToAFullTemporaryFolderFailTheExport();
    void killedExportIsClearedByTheNext_data();
    void killedExportIsClearedByTheNext();
};

void TstExportFailures::failedWriteKeepsTheOlderFile_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("records");
    QTest::addColumn<bool>("merged");
    QTest::addColumn<qint64>("limit"); // bytes of a file; 0 for a full temporary folder
    QTest::addColumn<bool>("fits");

    QTest::newRow("short list within a 1 MB file limit")
        << QStringLiteral("file-limit") << 3 << false << qint64(1 << 20) << true;
    QTest::newRow("rows past a 1 MB file limit")
        << QStringLiteral("file-limit") << 20000 << false << qint64(1 << 20) << false;
    QTest::newRow("merged list past a 1 MB file limit")
        << QStringLiteral("file-limit") << 20000 << true << qint64(1 << 20) << false;
    // The rows fit, and the workbook's larger fixed parts do not.
    QTest::newRow("short list past a 6 KB file limit")
        << QStringLiteral("file-limit") << 3 << false << qint64(6 << 10) << false;
    QTest::newRow("temporary folder of 3 MB filled")
        << QStringLiteral("full-temp") << 20000 << false << qint64(0) << false;
}

void TstExportFailures::failedWriteKeepsTheOlderFile()
{
    QFETCH(QString, how);
    QFETCH(int, records);
    QFETCH(bool, merged);
    QFETCH(qint64, limit);
    QFETCH(bool, fits);
    QTemporaryDir dir;
    QTemporaryDir temp;
    const QString target = dir.filePath(QStringLiteral("list.xlsx"));
    const QByteArray older = writeOlderFile(target);
    QVERIFY(!older.isEmpty());

    const Outcome out =
        runExport({how, target, QString::number(records), merged ? QStringLiteral("merged") : QStringLiteral("plain"),
                   limit > 0 ? QString::number(limit) : temp.path()});
    if (out.code == kCannotMount)
        QSKIP("no folder of a fixed size can be mounted here");
    QCOMPARE(out.status, QProcess::NormalExit);
    QCOMPARE(out.code, 0);
    QCOMPARE(filesIn(dir.path()), QStringList{QStringLiteral("list.xlsx")});
    if (fits) {
        QCOMPARE(out.boxes, kOffered);
        QCOMPARE(XlsxReader::readFirstSheet(target)->valueText(records + 1, 0),
                 QStringLiteral("北京华康医药有限公司%1").arg(records));
        return;
    }
    QCOMPARE(out.boxes, kFailed);
    QVERIFY(fileBytes(target) == older);
}

// libxlsxwriter ignores a failed write of its rows' temporary file: rows lost while the folder was full
// would pack into a sheet that reads back whole, short of those rows.
void TstExportFailures::rowsLostToAFullTemporaryFolderFailTheExport()
{
    QTemporaryDir dir;
    QTemporaryDir temp;
    const QString target = dir.filePath(QStringLiteral("list.xlsx"));
    const QByteArray older = writeOlderFile(target);
    QVERIFY(!older.isEmpty());

    const Outcome out = runExport(
        {QStringLiteral("temp-full-awhile"), target, QStringLiteral("8000"), QStringLiteral("plain"), temp.path()});
    if (out.code == kCannotMount)
        QSKIP("no folder of a fixed size can be mounted here");
    QCOMPARE(out.status, QProcess::NormalExit);
    QCOMPARE(out.code, 0);
    QCOMPARE(out.boxes, QStringLiteral("failed"));
    QVERIFY(fileBytes(target) == older);
    QCOMPARE(filesIn(dir.path()), QStringList{QStringLiteral("list.xlsx")});
}

void TstExportFailures::killedExportIsClearedByTheNext_data()
{
    QTest::addColumn<bool>("packing");
    QTest::newRow("killed in its rows") << false;
    QTest::newRow("killed while packing") << true;
}

void TstExportFailures::killedExportIsClearedByTheNext()
{
    QFETCH(bool, packing);
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("list.xlsx"));
    const QByteArray older = writeOlderFile(target);
    QVERIFY(!older.isEmpty());

    QProcess child;
    startExport(child, {packing ? QStringLiteral("unhindered") : QStringLiteral("killed-in-rows"), target,
                        QString::number(packing ? 60000 : 20000), QStringLiteral("plain"), QString()});
    if (packing)
        QVERIFY2(killWhilePacking(child, dir.path()), "the export ended before it was killed");
    else
        QVERIFY(child.waitForFinished(120000));
    QCOMPARE(child.exitStatus(), QProcess::CrashExit);
    QVERIFY(fileBytes(target) == older);
    // The killed export's own file is left, hidden beside the target.
    QCOMPARE(filesIn(dir.path()).size(), 2);

    QString error;
    QVERIFY2(saveColumnWorkbook(*list(3, false), allColumns(), kTitle, target, {}, &error), qPrintable(error));
    QCOMPARE(filesIn(dir.path()), QStringList{QStringLiteral("list.xlsx")});
    QCOMPARE(XlsxReader::readFirstSheet(target)->valueText(4, 0), QStringLiteral("北京华康医药有限公司3"));
}

int main(int argc, char **argv)
{
    if (argc == 7 && QByteArray(argv[1]) == kChild)
        return runChild(argc, argv);
    QApplication app(argc, argv);
    TstExportFailures test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_export_failures.moc"
