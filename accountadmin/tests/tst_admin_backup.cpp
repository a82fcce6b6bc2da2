/*
 * Drives the backup, restore and import dialogs of the account-set administration through real
 * button clicks and checks the messages, the files, the backup log, the registrations and the data
 * left in the sets. Scripted answers stand in for the user: file dialogs are answered through the
 * shared bench, message boxes through a script, and both are queued before the click that opens
 * them. Most checks on data follow one company name, which is set before a backup and changed
 * after it, so that the name read back tells which state a set is in. The databases live on the
 * backend of the run, while registrations and the backup log are kept in the local store. A killed
 * import is played by a separate program, whose leftovers the next import then has to deal with.
 */
#include "accountadmin/accmgt_store.h"
#include "accountadmin/account_set_server.h"
#include "accountadmin/account_set_server_impl.h"
#include "accountadmin/backup_store.h"
#include "accountadmin/frmaccmgt.h"
#include "accountadmin/frmbackup.h"
#include "accountadmin/frminacc.h"
#include "accountadmin/frmlogin.h"
#include "accountadmin/frmresdb.h"
#include "accountadmin/local_store.h"
#include "accountadmin/mdiform1.h"
#include "adminbench.h"
#include "platform/db/connstring.h"
#include "platform/db/db.h"
#include "platform/db/dblogin.h"
#include "platform/settings/settings.h"
#include "platform/ui/flexgrid.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/testing/formdriver.h"
#include "platform/ui/testing/msgboxscript.h"
#include "platform/ui/twips.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QToolBar>
#include <QtTest>

using namespace accountadmin;

// Backing up, restoring and importing account sets, on the backend of this run.
class TstAdminBackup : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { m_bench.initTestCase(QStringLiteral("tradivo_backup_")); }
    void cleanupTestCase() { m_bench.cleanupTestCase(); }
    void init();
    void cleanup() { m_bench.cleanup(); }
    void proposedName();
    void browseDialog();
    void backupChecksWriteNothing_data();
    void backupChecksWriteNothing();
    void backupWritesFileLogAndFolder();
    void restoreBringsTheRowsBack();
    void restoreIsRefusedWhileTheSetIsInUse();
    void restoreListOfOneNameWithTwoDatabases();
    void restoreOfOneOfTwoSetsWithOneName();
    void importRoundTrip();
    void unknownFileAtThePick();
    void unknownTypedPathAtTheImport();
    void importOverAnExistingDatabase_data();
    void importOverAnExistingDatabase();
    void importNeedsTheBoxes();
    void importCutOffBeforeItsRegistration_data();
    void importCutOffBeforeItsRegistration();
    void adminBacksUpRestoresAndImports();

private:
    // A new set made and registered under the account-set name, with one company row.
    AccountSetRow makeSet(const QString &accname, const QString &company);
    QString setConnString(const QString &database) const;
    QString companyOf(const QString &database);
    void setCompany(const QString &database, const QString &company);
    // Carries no closing separator. The log row and the remembered folder are compared with this
    // text as it stands, and a test that wants the separator adds it.
    QString backupDir() const { return m_bench.home(QStringLiteral("backups")); }
    int logRows();
    FrmBackup *openBackup(const AccountSetRow &row);
    // Picks the logged backup file and, with the box ticked, the new set's database.
    void pickImport(FrmInAcc &form, const QString &file, const QString &database);
    // Imports in a program of its own, registering in the local store, that ends at the step as a kill
    // would; true when it got there. Returns once the server has ended its sessions.
    bool cutImport(RestoreStep step, const QString &file, const QString &database, const QString &localStore);
    // The confirmation as the restore form must word it, with the database beside the name because
    // two sets may share a name. Both values go into one arg() call, so a name that happens to
    // contain "%2" is not filled in a second time.
    static QString restoreQuestion(const AccountSetRow &set)
    {
        return QStringLiteral("确信将帐套“%1”（数据库：%2）进行数据还原！").arg(set.accname, set.databasename);
    }

    // Shared by all tests of the run. It is set up and cleaned around each of them, so
    // registrations and log rows are counted from zero in every test.
    AdminBench m_bench;
};

// Gives each test an empty backup folder and no remembered one. The folder is made again right
// after its removal because the backups are written straight into it.
void TstAdminBackup::init()
{
    m_bench.init();
    QDir(backupDir()).removeRecursively();
    QDir().mkpath(backupDir());
    // The last backup folder is a stored setting and would otherwise carry over from the test
    // before. The tests for refused backups rely on reading it back as empty.
    SaveSetting(QStringLiteral("velmorodatabasebackup"), QStringLiteral("databasepath"), QStringLiteral("databasepath"),
                {});
}

// Creates the database from the template, registers it in the local store under the bench's server
// and login, and then writes the company name. The database has to exist before setCompany()
// connects to it. The returned row holds the new registration's id, by which backups are logged
// and listed, so the forms can be opened on it directly.
AccountSetRow TstAdminBackup::makeSet(const QString &accname, const QString &company)
{
    const QString database = m_bench.newName();
    accountSetServer(m_bench.serverText(), m_bench.login(), m_bench.password())->createFromTemplate(database);
    AccountSetRecord r;
    r.accname = accname;
    r.serverIP = m_bench.serverText();
    r.userID = m_bench.login();
    r.pwd = m_bench.password();
    r.databasename = database;
    const qint64 id = registerAccountSet(LocalConnString, r);
    setCompany(database, company);
    return {id, accname, database};
}

// The program's own connection to the set, which a restore closes when idle.
QString TstAdminBackup::setConnString(const QString &database) const
{
    AccountSetRecord r;
    r.serverIP = m_bench.serverText();
    r.userID = m_bench.login();
    r.pwd = m_bench.password();
    r.databasename = database;
    return accountConnStringFor(r);
}

// Reads the company name that marks the state of a set. No ordering or filter is needed, since
// setCompany() leaves one row in the table.
QString TstAdminBackup::companyOf(const QString &database)
{
    Db db(setConnString(database));
    return db.scalar(QStringLiteral("SELECT CstmName FROM B_CstmInfor")).toString();
}

// Empties the table before the insert, so the set holds exactly one company row whatever the
// template or an earlier call put there. Tests call it again after a backup to make the live data
// differ from the file.
void TstAdminBackup::setCompany(const QString &database, const QString &company)
{
    Db db(setConnString(database));
    db.exec(QStringLiteral("DELETE FROM B_CstmInfor"));
    db.exec(QStringLiteral("INSERT INTO B_CstmInfor (CstmName) VALUES (?)"), {company});
}

// Counts the backups of all sets together, so a refused backup shows as an unchanged number
// whichever set it was tried on.
int TstAdminBackup::logRows()
{
    Db db(LocalConnString);
    return db.scalar(QStringLiteral("SELECT count(*) FROM databasebackup")).toInt();
}

// The caller owns the form through a unique_ptr, yet the form also deletes itself when closed. A
// test that holds it this way must therefore let the pointer destroy it and not call close().
FrmBackup *TstAdminBackup::openBackup(const AccountSetRow &row)
{
    auto *form = new FrmBackup;
    form->setAttribute(Qt::WA_DeleteOnClose);
    form->openFor(row);
    return form;
}

// The name is the database, an underscore, and the time as two digits each for year, month, day,
// hour, minute and second. For 5 March 2006, 14:07:09, that gives 060305140709, with the single
// digits padded. The second case keeps the zeros of midnight: 251231000000.
void TstAdminBackup::proposedName()
{
    QCOMPARE(proposedBackupName(QStringLiteral("abc"), QDateTime(QDate(2006, 3, 5), QTime(14, 7, 9))),
             QStringLiteral("abc_060305140709.bak"));
    QCOMPARE(proposedBackupName(QStringLiteral("shop"), QDateTime(QDate(2025, 12, 31), QTime(0, 0, 0))),
             QStringLiteral("shop_251231000000.bak"));
}

void TstAdminBackup::browseDialog()
{
    std::unique_ptr<FrmBackup> form(openBackup({7, QStringLiteral("门店"), QStringLiteral("shop")}));
    // A fixed clock makes the proposed name predictable, since the name is built from the time of
    // the click. The set itself need not exist, because browsing touches neither its database nor
    // the log.
    form->clock = [] { return QDateTime(QDate(2006, 3, 5), QTime(14, 7, 9)); };
    QCOMPARE(form->Label4->text(), QStringLiteral("门店"));
    QVERIFY(form->Label5->isHidden());
    // Cancelled: the proposed name without a folder.
    m_bench.answerFileDialog({});
    QTest::mouseClick(form->command3, Qt::LeftButton);
    const FileDialogRequest &asked = m_bench.asked();
    QCOMPARE(asked.kind, FileDialogRequest::Kind::Save);
    QCOMPARE(asked.title, QStringLiteral("输入数据库名称..."));
    QCOMPARE(asked.filter, QStringLiteral("*.bak"));
    QCOMPARE(asked.preset, QStringLiteral("shop_060305140709.bak"));
    // No folder is remembered at this point, as init() blanked the setting, and the dialog must
    // still start in one that exists on disk.
    QVERIFY(asked.folder.endsWith(QStringLiteral("Tradivo/databasebackup/")));
    QVERIFY(QFileInfo(asked.folder).isDir());
    QCOMPARE(form->Text2->text(), QStringLiteral("shop_060305140709.bak"));
    QCOMPARE(form->Text1->text(), QString());
    // A picked path is split at its last separator: "/srv/bak/x.bak" becomes the folder
    // "/srv/bak/", separator included, and the file "x.bak". Nothing is written here, so the path
    // need not exist.
    m_bench.answerFileDialog(QStringLiteral("/srv/bak/x.bak"));
    QTest::mouseClick(form->command3, Qt::LeftButton);
    QCOMPARE(form->Text1->text(), QStringLiteral("/srv/bak/"));
    QCOMPARE(form->Text2->text(), QStringLiteral("x.bak"));
}

// Each row gives the two boxes and the one message expected. The "@" stands for the bench's backup
// folder and is replaced in the test itself, because Qt Test calls a data function before init()
// has run for its rows.
void TstAdminBackup::backupChecksWriteNothing_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("message");
    const QString noFolder = QStringLiteral("路径没有指定！");
    const QString noFile = QStringLiteral("文件名没有指定！");
    QTest::newRow("no folder") << QString() << QStringLiteral("a.bak") << noFolder;
    // With both boxes empty the folder is complained about, which pins down that the folder is
    // checked before the file name.
    QTest::newRow("no folder and no file") << QString() << QString() << noFolder;
    QTest::newRow("blank folder") << QStringLiteral("  ") << QStringLiteral("a.bak") << noFolder;
    QTest::newRow("relative folder") << QStringLiteral("bak") << QStringLiteral("a.bak") << noFolder;
    QTest::newRow("no file") << QStringLiteral("@") << QString() << noFile;
    QTest::newRow("blank file") << QStringLiteral("@") << QStringLiteral("  ") << noFile;
    // A name that climbs out of the chosen folder counts as no file name at all, so the backup
    // cannot land anywhere but in the folder shown.
    QTest::newRow("file into another folder") << QStringLiteral("@") << QStringLiteral("../a.bak") << noFile;
    QTest::newRow("existing file") << QStringLiteral("@") << QStringLiteral("taken.bak")
                                   << QStringLiteral("备份文件已经存在，请重新指定文件名！");
}

// Tries one refused input and then looks at everything a backup would touch: the log, the
// remembered folder and the backup folder with its contents.
void TstAdminBackup::backupChecksWriteNothing()
{
    QFETCH(QString, folder);
    QFETCH(QString, file);
    QFETCH(QString, message);
    if (folder == QLatin1String("@"))
        folder = backupDir();
    // Put there for all rows, not just for the one that names it. The folder listing at the end
    // then shows any stray file, and the content shows whether this one was overwritten.
    QFile taken(QDir(backupDir()).filePath(QStringLiteral("taken.bak")));
    QVERIFY(taken.open(QIODevice::WriteOnly));
    taken.write("mine");
    taken.close();
    std::unique_ptr<FrmBackup> form(openBackup({1, QStringLiteral("a"), QStringLiteral("a")}));
    form->Text1->setText(folder);
    form->Text2->setText(file);
    MsgBoxScript boxes;
    // Queued ahead of the click because the box opens while the click is still being handled, and
    // the click returns once the box is answered.
    boxes.answer(MsgBoxResult::Ok);
    QTest::mouseClick(form->Command1, Qt::LeftButton);
    QCOMPARE(boxes.texts(), QStringList{message});
    QCOMPARE(boxes.boxes().first().title, QStringLiteral("备份帐套"));
    QCOMPARE(boxes.boxes().first().icon, MsgBoxIcon::Information);
    QCOMPARE(logRows(), 0);
    // A refused folder must not become the one proposed at the next opening, so the setting is
    // still as blank as init() left it.
    QCOMPARE(GetSetting(QStringLiteral("velmorodatabasebackup"), QStringLiteral("databasepath"),
                        QStringLiteral("databasepath")),
             QString());
    QCOMPARE(QDir(backupDir()).entryList(QDir::Files), QStringList{"taken.bak"});
    QVERIFY(taken.open(QIODevice::ReadOnly));
    QCOMPARE(taken.readAll(), QByteArray("mine"));
}

// Follows one successful backup through all its traces: the file, its permissions, the remembered
// folder, the log row and the log grid. It then tries the same name again and opens a second form
// to see what is remembered.
void TstAdminBackup::backupWritesFileLogAndFolder()
{
    const AccountSetRow set = makeSet(QStringLiteral("总店"), QStringLiteral("before"));
    // Another set's backup goes into the log first, so the checks below can tell that the form's
    // own row is added after it and that the grid lists both sets.
    const AccountSetRow other = makeSet(QStringLiteral("分店"), QStringLiteral("other"));
    backupAccountSet(LocalConnString, other.id, other.accname, backupDir(), QStringLiteral("other.bak"));
    std::unique_ptr<FrmBackup> form(openBackup(set));
    QCOMPARE(form->height(), twips(2850));
    form->Text1->setText(backupDir());
    form->Text2->setText(QStringLiteral("first.bak"));
    // The log keeps whole seconds, so the lower bound is moved back by one. A backup started at
    // 10:00:00.700 is logged as 10:00:00, which lies before the start itself but after the bound
    // of 09:59:59.700.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    MsgBoxScript boxes;
    boxes.answer(MsgBoxResult::Ok);
    QTest::mouseClick(form->Command1, Qt::LeftButton);
    QCOMPARE(boxes.texts(), QStringList{"数据成功备份"});
    QVERIFY(form->ProgressBar1->isHidden());
    QVERIFY(QFileInfo(QDir(backupDir()).filePath(QStringLiteral("first.bak"))).size() > 0);
    // The backup holds the complete data of a set, so neither the group nor other users may read
    // the file. The mask leaves just these two bits, and both have to be clear.
    QCOMPARE(QFileInfo(QDir(backupDir()).filePath(QStringLiteral("first.bak"))).permissions() &
                 (QFileDevice::ReadGroup | QFileDevice::ReadOther),
             QFileDevice::Permissions());
    QCOMPARE(GetSetting(QStringLiteral("velmorodatabasebackup"), QStringLiteral("databasepath"),
                        QStringLiteral("databasepath")),
             backupDir());
    {
        // Newest first, so the first row is the one the form has just written and not the other
        // set's. The block ends the query and its connection object before the form is used again.
        Db db(LocalConnString);
        QSqlQuery q = db.query();
        prepareOrThrow(q, QStringLiteral("SELECT accdata, datebasebak, path, databasename, cdate FROM databasebackup "
                                         "ORDER BY id DESC"));
        execOrThrow(q);
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("总店"));
        QCOMPARE(q.value(1).toString(), QStringLiteral("first.bak"));
        QCOMPARE(q.value(2).toString(), backupDir());
        QCOMPARE(q.value(3).toString(), set.databasename);
        const QDateTime at = QDateTime::fromString(q.value(4).toString(), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        QVERIFY(at >= before && at <= QDateTime::currentDateTime());
        q.finish();
    }
    // The log shows every set's backups, oldest first, under its headings.
    auto *log = qobject_cast<QStandardItemModel *>(form->DataGrid1->model());
    QCOMPARE(log->rowCount(), 2);
    QStringList headings;
    for (int c = 0; c < log->columnCount(); ++c)
        headings << log->headerData(c, Qt::Horizontal).toString();
    QCOMPARE(headings, (QStringList{"帐套名称", "备份文件", "备份日期", "备份路径"}));
    QCOMPARE(log->item(0, 1)->text(), QStringLiteral("other.bak"));
    QCOMPARE(log->item(1, 0)->text(), QStringLiteral("总店"));

    // The same name again is refused; a folder with its closing separator names the same file.
    form->Text1->setText(backupDir() + QLatin1Char('/'));
    boxes.clear();
    boxes.answer(MsgBoxResult::Ok);
    QTest::mouseClick(form->Command1, Qt::LeftButton);
    QCOMPARE(boxes.texts(), QStringList{"备份文件已经存在，请重新指定文件名！"});
    // Still the two rows from before: the refused attempt left no entry in the log.
    QCOMPARE(logRows(), 2);

    // The box switches between the small window and the taller one, and a second click has to
    // bring back exactly the first height.
    form->Check1->click();
    QCOMPARE(form->height(), twips(4780));
    form->Check1->click();
    QCOMPARE(form->height(), twips(2850));

    // The next opening starts in the last folder.
    std::unique_ptr<FrmBackup> again(openBackup(set));
    QCOMPARE(again->Text1->text(), backupDir());
    // The folder is remembered but the file name is not, since a name that was used once would be
    // refused the next time.
    QCOMPARE(again->Text2->text(), QString());
}

// The company goes from "before", which is in the backup, to "after" in the live set. A cancelled
// question must leave "after" standing, and a confirmed one must bring "before" back.
void TstAdminBackup::restoreBringsTheRowsBack()
{
    const AccountSetRow set = makeSet(QStringLiteral("总店"), QStringLiteral("before"));
    backupAccountSet(LocalConnString, set.id, set.accname, backupDir(), QStringLiteral("b1.bak"));
    setCompany(set.databasename, QStringLiteral("after"));
    FrmResDB form;
    form.openFor(set);
    // Three rows are the heading, the one backup and an empty row at the end. Row 1 is already
    // selected on opening, so the button works below without a click in the grid.
    QCOMPARE(form.Msg_Detail->Rows(), 3);
    QCOMPARE(form.Msg_Detail->Row(), 1);
    QVERIFY(form.ProgressBar1->isHidden());
    MsgBoxScript boxes;
    // Answers the first question alone: after a Cancel no further box may appear. The texts add up
    // over both clicks, which is why the question is expected twice before the success message.
    boxes.answer(MsgBoxResult::Cancel);
    QTest::mouseClick(form.Command2, Qt::LeftButton);
    // This read also leaves a connection of the program's own to the set behind, so the confirmed
    // restore below has to succeed in spite of it.
    QCOMPARE(companyOf(set.databasename), QStringLiteral("after"));
    boxes.answer(MsgBoxResult::Ok);
    boxes.answer(MsgBoxResult::Ok);
    QTest::mouseClick(form.Command2, Qt::LeftButton);
    QCOMPARE(boxes.texts(), (QStringList{restoreQuestion(set), restoreQuestion(set), "帐套成功恢复!"}));
    QCOMPARE(boxes.boxes()[0].buttons, MsgBoxButtons::OkCancel);
    QCOMPARE(boxes.boxes()[0].icon, MsgBoxIcon::None);
    QCOMPARE(boxes.boxes()[2].title, QStringLiteral("还原帐套"));
    QCOMPARE(companyOf(set.databasename), QStringLiteral("before"));
    // No reload: the grid stays as it was.
    QCOMPARE(form.Msg_Detail->Rows(), 3);
}

// Holds a second session on the set while the restore is tried. The restore must end in a message
// that says so, with the progress bar hidden again and the live data unchanged.
void TstAdminBackup::restoreIsRefusedWhileTheSetIsInUse()
{
    if (!m_bench.postgres())
        QSKIP("the server's refusal of a set in use is PostgreSQL's");
    const AccountSetRow set = makeSet(QStringLiteral("总店"), QStringLiteral("before"));
    backupAccountSet(LocalConnString, set.id, set.accname, backupDir(), QStringLiteral("b1.bak"));
    setCompany(set.databasename, QStringLiteral("after"));
    FrmResDB form;
    form.openFor(set);
    MsgBoxScript boxes;
    boxes.answer(MsgBoxResult::Ok);
    // The second answer is for the refusal, which takes the place of the success message.
    boxes.answer(MsgBoxResult::Ok);
    {
        // A clerk logged in to the set.
        Db client(connInfoForServer(m_bench.serverText(), set.databasename, DbLogin(), DbPassword()));
        // The read shows that the clerk's session is really open on the set before the restore is
        // tried. It uses the client's login, so it is not one of the administrator's own
        // connections.
        QCOMPARE(client.scalar(QStringLiteral("SELECT CstmName FROM B_CstmInfor")).toString(), QStringLiteral("after"));
        QTest::mouseClick(form.Command2, Qt::LeftButton);
    }
    // Leaving the block ends the use of the connection but may keep it idle. Closing it here keeps
    // the clerk's login from holding on to the set after the test.
    Db::closeIdleConnections(connInfoForServer(m_bench.serverText(), set.databasename, DbLogin(), DbPassword()));
    QCOMPARE(boxes.texts().size(), 2);
    QVERIFY(boxes.texts()[1].contains(QStringLiteral("正在使用中")));
    QVERIFY(form.ProgressBar1->isHidden());
    QCOMPARE(companyOf(set.databasename), QStringLiteral("after"));
}

// Works on the local store alone: the three sets are registered but their databases are not
// created. The log rows are inserted directly to fix their dates, paths and set ids, and the sets
// of one name are interleaved so that the filter and the order both show.
void TstAdminBackup::restoreListOfOneNameWithTwoDatabases()
{
    AccountSetRecord r;
    r.accname = QStringLiteral("同名");
    r.serverIP = QStringLiteral("(local)");
    r.userID = QStringLiteral("sa");
    r.pwd = QStringLiteral("secret");
    r.databasename = QStringLiteral("first");
    const AccountSetRow first{registerAccountSet(LocalConnString, r), r.accname, r.databasename};
    r.databasename = QStringLiteral("second");
    const AccountSetRow second{registerAccountSet(LocalConnString, r), r.accname, r.databasename};
    r.accname = QStringLiteral("别的");
    r.databasename = QStringLiteral("third");
    const qint64 third = registerAccountSet(LocalConnString, r);
    {
        Db db(LocalConnString);
        const QString insert = QStringLiteral("INSERT INTO databasebackup (accdata, databasename, datebasebak, cdate, "
                                              "path, setid) VALUES (?, ?, ?, ?, ?, ?)");
        // The path ends in a blank on purpose. The grid is expected to show it trimmed, as
        // "/bak/".
        db.exec(insert, {QStringLiteral("同名"), QStringLiteral("first"), QStringLiteral("f.bak"),
                         QStringLiteral("2025-01-01 10:00:00"), QStringLiteral("/bak/ "), first.id});
        db.exec(insert, {QStringLiteral("同名"), QStringLiteral("second"), QStringLiteral("s.bak"),
                         QStringLiteral("2025-01-02 10:00:00"), QStringLiteral("/bak"), second.id});
        db.exec(insert, {QStringLiteral("别的"), QStringLiteral("third"), QStringLiteral("t.bak"),
                         QStringLiteral("2025-01-03 10:00:00"), QStringLiteral("/bak"), third});
        db.exec(insert, {QStringLiteral("同名"), QStringLiteral("first"), QStringLiteral("f2.bak"),
                         QStringLiteral("2025-01-04 10:00:00"), QStringLiteral("/bak"), first.id});
        // A backup of a registration that is gone lists nowhere.
        db.exec(insert, {QStringLiteral("同名"), QStringLiteral("gone"), QStringLiteral("g.bak"),
                         QStringLiteral("2025-01-05 10:00:00"), QStringLiteral("/bak"), third + 100});
    }
    FrmResDB form;
    form.Loaddbinfor(first);
    FlexGrid *grid = form.Msg_Detail;
    // The heading, the two backups of the first set and the empty row at the end. The backup of
    // its namesake and the one of the third set are left out.
    QCOMPARE(grid->Rows(), 4);
    QCOMPARE(grid->Cols(), 8);
    // The number is how many blanks follow the heading text, and the comparison is exact: "登录用户"
    // has to come back with three of them. There is one pair for each of the eight columns.
    const QList<std::pair<QString, int>> headings{{"帐套名称", 2},  {"服务器名称", 2}, {"登录用户", 3},
                                                  {"密码", 2},      {"数据库名称", 2}, {"备份文件名称", 4},
                                                  {"备份路径", 17}, {"备份日期", 9}};
    for (int c = 0; c < headings.size(); ++c)
        QCOMPARE(grid->TextMatrix(0, c), headings[c].first + QString(headings[c].second, QLatin1Char(' ')));
    QCOMPARE(grid->TextMatrix(1, 4), QStringLiteral("first"));
    QCOMPARE(grid->TextMatrix(1, 5), QStringLiteral("f.bak"));
    QCOMPARE(grid->TextMatrix(1, 6), QStringLiteral("/bak/"));
    QCOMPARE(grid->TextMatrix(1, 2), QStringLiteral("sa"));
    // The second backup of the first set was inserted after those of the other sets, yet it
    // follows directly on the first one.
    QCOMPARE(grid->TextMatrix(2, 4), QStringLiteral("first"));
    QCOMPARE(grid->TextMatrix(2, 7), QStringLiteral("2025-01-04 10:00:00"));
    // The registration does hold a password, "secret", but the column must stay empty in all rows
    // so that it does not show on the screen.
    for (int row = 1; row < grid->Rows(); ++row)
        QCOMPARE(grid->TextMatrix(row, 3), QString());
    QCOMPARE(grid->TextMatrix(3, 0), QString());

    // The trailing empty row restores nothing, without a question.
    MsgBoxScript boxes;
    grid->setRow(3);
    QTest::mouseClick(form.Command2, Qt::LeftButton);
    QVERIFY(boxes.boxes().isEmpty());

    // The other set of the same name lists its own backup only.
    form.Loaddbinfor(second);
    QCOMPARE(grid->Rows(), 3);
    QCOMPARE(grid->TextMatrix(1, 0), QStringLiteral("同名"));
    QCOMPARE(grid->TextMatrix(1, 4), QStringLiteral("second"));
    QCOMPARE(grid->TextMatrix(1, 5), QStringLiteral("s.bak"));

    // An account set without backups: the heading and one empty row.
    form.Loaddbinfor({second.id + 100, QStringLiteral("同名"), QStringLiteral("second")});
    // Name and database are those of the second set, which has a logged backup, and just the id
    // differs. That nothing is listed shows that a backup belongs to a set by its registration id
    // and not by its name.
    QCOMPARE(grid->Rows(), 2);
    QTest::mouseClick(form.Command2, Qt::LeftButton);
    QVERIFY(boxes.boxes().isEmpty());
}

// Two registered sets under one name: the second's restore offers its own backup only, names its
// database in the question, and leaves the first set as it was.
void TstAdminBackup::restoreOfOneOfTwoSetsWithOneName()
{
    // The two sets get different company names, so a restore that reached the wrong database would
    // show in the text and not merely as some change.
    const AccountSetRow first = makeSet(QStringLiteral("公司"), QStringLiteral("first before"));
    const AccountSetRow second = makeSet(QStringLiteral("公司"), QStringLiteral("second before"));
    backupAccountSet(LocalConnString, first.id, first.accname, backupDir(), QStringLiteral("first.bak"));
    backupAccountSet(LocalConnString, second.id, second.accname, backupDir(), QStringLiteral("second.bak"));
    setCompany(first.databasename, QStringLiteral("first after"));
    setCompany(second.databasename, QStringLiteral("second after"));

    FrmResDB form;
    form.openFor(second);
    QCOMPARE(form.Msg_Detail->Rows(), 3);
    // The database and file columns are the means to tell the two sets apart in the grid, as the
    // account-set name in column 0 is the same for both.
    QCOMPARE(form.Msg_Detail->TextMatrix(1, 4), second.databasename);
    QCOMPARE(form.Msg_Detail->TextMatrix(1, 5), QStringLiteral("second.bak"));
    MsgBoxScript boxes;
    boxes.answer(MsgBoxResult::Ok);
    boxes.answer(MsgBoxResult::Ok);
    QTest::mouseClick(form.Command2, Qt::LeftButton);
    QCOMPARE(boxes.texts(), (QStringList{restoreQuestion(second), "帐套成功恢复!"}));
    QCOMPARE(companyOf(second.databasename), QStringLiteral("second before"));
    QCOMPARE(companyOf(first.databasename), QStringLiteral("first after"));
}

// Imports a backup under a new name and checks that the new set holds the backed-up data, that the
// source set keeps its later change, and that the registration carries what was entered in the
// form.
void TstAdminBackup::importRoundTrip()
{
    const AccountSetRow set = makeSet(QStringLiteral("总店"), QStringLiteral("from the backup"));
    backupAccountSet(LocalConnString, set.id, set.accname, backupDir(), QStringLiteral("b1.bak"));
    setCompany(set.databasename, QStringLiteral("changed later"));
    // Just a name so far: the import has to create the database itself, and refuses one that
    // already exists and is registered.
    const QString imported = m_bench.newName();

    FrmInAcc form;
    form.openFor(set);
    QVERIFY(form.ProgressBar1->isHidden());
    QVERIFY(!form.Check1->isChecked());
    QVERIFY(form.Text6->isReadOnly());
    QCOMPARE(form.Text1->echoMode(), QLineEdit::Password);
    // Ticked before any pick: the name alone.
    form.Check1->click();
    QCOMPARE(form.Text7->text(), QStringLiteral("velmoro1"));
    QCOMPARE(form.Text6->text(), QString());
    // Unticked again so that the next click ticks it anew. The server, login and password are
    // filled in at the ticking, from the backup picked by then.
    form.Check1->click();

    // The file was moved: its name alone finds it in the log.
    QVERIFY(
        QFile::rename(QDir(backupDir()).filePath(QStringLiteral("b1.bak")), m_bench.home(QStringLiteral("b1.bak"))));
    m_bench.answerFileDialog(m_bench.home(QStringLiteral("b1.bak")));
    QTest::mouseClick(form.Command1, Qt::LeftButton);
    QCOMPARE(m_bench.asked().kind, FileDialogRequest::Kind::Open);
    QCOMPARE(m_bench.asked().title, QStringLiteral("引入帐套文件..."));
    QCOMPARE(m_bench.asked().filter, QStringLiteral("*.bak"));
    // The set shown comes from the log entry found for the file, not from the set the form was
    // opened on, though here the two are the same.
    QCOMPARE(form.Label4->text(), QStringLiteral("总店"));
    QCOMPARE(form.Label5->text(), set.databasename);
    form.Check1->click();
    QCOMPARE(form.Text6->text(), m_bench.serverText());
    QCOMPARE(form.Text2->text(), m_bench.login());
    QCOMPARE(form.Text1->text(), m_bench.password());
    // The new database is chosen as a file in the server's folder and its name is taken without
    // folder and extension: picking "x.db" there gives "x".
    m_bench.answerFileDialog(QDir(serverFolder(m_bench.serverText())).filePath(imported + QStringLiteral(".db")));
    QTest::mouseClick(form.Command3, Qt::LeftButton);
    QCOMPARE(form.Text5->text(), imported);
    form.Text7->setText(QStringLiteral("引入的帐套"));
    form.Text3->setText(QStringLiteral("从备份"));

    MsgBoxScript boxes;
    boxes.answer(MsgBoxResult::Ok);
    boxes.answer(MsgBoxResult::Ok);
    QTest::mouseClick(form.Command2, Qt::LeftButton);
    QCOMPARE(boxes.texts(), (QStringList{"您确信引入帐套?", "引入帐套成功！"}));
    QCOMPARE(boxes.boxes()[1].title, QStringLiteral("引入帐套"));
    QVERIFY(form.ProgressBar1->isHidden());
    QCOMPARE(companyOf(imported), QStringLiteral("from the backup"));
    QCOMPARE(companyOf(set.databasename), QStringLiteral("changed later"));
    // The newest registration is listed first, so this is the one the import has just made and not
    // that of the source set.
    const AccountSetRecord r = listAccountSets(LocalConnString).first();
    QCOMPARE(r.accname, QStringLiteral("引入的帐套"));
    QCOMPARE(r.databasename, imported);
    QCOMPARE(r.serverIP, m_bench.serverText());
    QCOMPARE(r.userID, m_bench.login());
    QCOMPARE(r.remark, QStringLiteral("从备份"));
    // The client reaches it with its own login.
    {
        Db client(connInfoForServer(r.serverIP, imported, DbLogin(), DbPassword()));
        QCOMPARE(client.scalar(QStringLiteral("SELECT CstmName FROM B_CstmInfor")).toString(),
                 QStringLiteral("from the backup"));
    }
    // The login of the client has its own idle connection to the imported set, apart from the
    // administrator's, so it is closed by its own connection data.
    Db::closeIdleConnections(connInfoForServer(r.serverIP, imported, DbLogin(), DbPassword()));

    // The same name again is registered now.
    boxes.clear();
    boxes.answer(MsgBoxResult::Ok);
    boxes.answer(MsgBoxResult::Ok);
    QTest::mouseClick(form.Command2, Qt::LeftButton);
    QCOMPARE(boxes.texts(), (QStringList{"您确信引入帐套?", existingSetMessage()}));
}

// Separates two ways a pick can fail. A cancelled dialog keeps the path that was there, while a
// file the log does not know clears it. In both cases the set shown before is gone, so it cannot
// be taken for the one to import.
void TstAdminBackup::unknownFileAtThePick()
{
    FrmInAcc form;
    form.openFor({1, QStringLiteral("shown"), QStringLiteral("held")});
    form.TxtFilePath->setText(QStringLiteral("/old/path.bak"));
    MsgBoxScript boxes;
    m_bench.answerFileDialog({});
    QTest::mouseClick(form.Command1, Qt::LeftButton);
    // Cancelled: the path stays, the shown set goes.
    QCOMPARE(form.TxtFilePath->text(), QStringLiteral("/old/path.bak"));
    QCOMPARE(form.Label4->text(), QString());
    boxes.answer(MsgBoxResult::Ok);
    // No such file is made on disk: what counts at the pick is that the log has no entry of this
    // name.
    m_bench.answerFileDialog(m_bench.home(QStringLiteral("unknown.bak")));
    QTest::mouseClick(form.Command1, Qt::LeftButton);
    QCOMPARE(boxes.texts(), QStringList{"文件备份信息没有找到，不能正确还原！"});
    QCOMPARE(boxes.boxes().first().title, QStringLiteral("引入帐套"));
    QCOMPARE(form.TxtFilePath->text(), QString());
    QCOMPARE(form.Label5->text(), QString());
}

// The order matters: the tick copies server and login from the picked backup, so the file comes
// first and the database last. The box is toggled and not set, so the form must come in with it
// unticked, as a new one is.
void TstAdminBackup::pickImport(FrmInAcc &form, const QString &file, const QString &database)
{
    m_bench.answerFileDialog(file);
    QTest::mouseClick(form.Command1, Qt::LeftButton);
    form.Check1->click();
    m_bench.answerFileDialog(QDir(serverFolder(m_bench.serverText())).filePath(database + QStringLiteral(".db")));
    QTest::mouseClick(form.Command3, Qt::LeftButton);
}

// A path typed over the picked one is looked up again when the import starts, so what the earlier
// pick found does not count. The copy has the same content as the known file and is still refused,
// before any database or registration is made.
void TstAdminBackup::unknownTypedPathAtTheImport()
{
    const AccountSetRow set = makeSet(QStringLiteral("总店"), QStringLiteral("x"));
    backupAccountSet(LocalConnString, set.id, set.accname, backupDir(), QStringLiteral("b1.bak"));
    const QString imported = m_bench.newName();
    FrmInAcc form;
    pickImport(form, QDir(backupDir()).filePath(QStringLiteral("b1.bak")), imported);
    // A copy under a name the log does not know.
    QVERIFY(QFile::copy(QDir(backupDir()).filePath(QStringLiteral("b1.bak")),
                        QDir(backupDir()).filePath(QStringLiteral("copy.bak"))));
    form.TxtFilePath->setText(QDir(backupDir()).filePath(QStringLiteral("copy.bak")));
    MsgBoxScript boxes;
    boxes.answer(MsgBoxResult::Ok);
    boxes.answer(MsgBoxResult::Ok);
    QTest::mouseClick(form.Command2, Qt::LeftButton);
    QCOMPARE(boxes.texts(), (QStringList{"您确信引入帐套?", "文件备份信息没有找到，不能正确还原！"}));
    QVERIFY(!m_bench.setExists(imported));
    QCOMPARE(m_bench.registrations(), 1);
}

// Both rows try to import over a database that exists. They differ in whether the local store
// knows it, and the user gets a different message for each.
void TstAdminBackup::importOverAnExistingDatabase_data()
{
    QTest::addColumn<bool>("registered");
    QTest::addColumn<QString>("refusal");
    QTest::newRow("registered") << true << QStringLiteral("该帐套的数据库已经存在无法引入账号！");
    // As an import that was cut off leaves it: in no list, so the refusal says where it is.
    QTest::newRow("on the server only") << false
                                        << QStringLiteral("服务器上已经存在该数据库，但它没有登记在任何帐套中，"
                                                          "无法引入帐套！");
}

// The existing database is marked "kept", so the test can see that the refused import has not
// written the backup over it.
void TstAdminBackup::importOverAnExistingDatabase()
{
    QFETCH(bool, registered);
    QFETCH(QString, refusal);
    const AccountSetRow set = makeSet(QStringLiteral("总店"), QStringLiteral("from the backup"));
    backupAccountSet(LocalConnString, set.id, set.accname, backupDir(), QStringLiteral("b1.bak"));
    // The registered case goes through makeSet(), which creates and registers. The other one takes
    // a bare name, and the block below creates the database without registering it.
    const QString existing =
        registered ? makeSet(QStringLiteral("分店"), QStringLiteral("kept")).databasename : m_bench.newName();
    if (!registered) {
        accountSetServer(m_bench.serverText(), m_bench.login(), m_bench.password())->createFromTemplate(existing);
        setCompany(existing, QStringLiteral("kept"));
    }
    // Counted rather than fixed, as the two rows start differently: two registrations with the
    // second set registered, one without.
    const int registrations = m_bench.registrations();
    FrmInAcc form;
    pickImport(form, QDir(backupDir()).filePath(QStringLiteral("b1.bak")), existing);
    MsgBoxScript boxes;
    boxes.answer(MsgBoxResult::Ok);
    boxes.answer(MsgBoxResult::Ok);
    QTest::mouseClick(form.Command2, Qt::LeftButton);
    QCOMPARE(boxes.texts(), (QStringList{"您确信引入帐套?", refusal}));
    QCOMPARE(boxes.boxes()[1].title, QStringLiteral("引入帐套"));
    QCOMPARE(companyOf(existing), QStringLiteral("kept"));
    QCOMPARE(m_bench.registrations(), registrations);
}

// The boxes are filled by hand without picking a backup. The question comes before the check:
// Cancel ends the attempt there, and Ok leads on to the message that the entries are incomplete.
// That makes three boxes for two clicks.
void TstAdminBackup::importNeedsTheBoxes()
{
    FrmInAcc form;
    form.TxtFilePath->setText(QStringLiteral("/bak/x.bak"));
    form.Text7->setText(QStringLiteral("new"));
    form.Text5->setText(QStringLiteral("newdb"));
    form.Text4->setText(QStringLiteral("/sets/"));
    MsgBoxScript boxes;
    boxes.answer(MsgBoxResult::Cancel);
    QTest::mouseClick(form.Command2, Qt::LeftButton);
    // Unticked, the server box stays empty: always refused.
    boxes.answer(MsgBoxResult::Ok);
    boxes.answer(MsgBoxResult::Ok);
    QTest::mouseClick(form.Command2, Qt::LeftButton);
    QCOMPARE(boxes.texts(), (QStringList{"您确信引入帐套?", "您确信引入帐套?", "信息不全不能引入帐套！"}));
    QCOMPARE(m_bench.registrations(), 0);
}

// Starts the helper program with the step as a number, the backup file and the database name, and
// hands it the local store through the environment. An exit code of 0 means that the step was
// reached; a timeout, a crash or another code is reported with the helper's error output and gives
// false.
bool TstAdminBackup::cutImport(RestoreStep step, const QString &file, const QString &database,
                               const QString &localStore)
{
    // The process id keeps the tag apart from that of another test run on the same server: process
    // 4711 uses "tradivo_cut_4711". PostgreSQL's client library takes PGAPPNAME as the session's
    // application name, which is what the wait below looks for.
    const QString tag = QStringLiteral("tradivo_cut_%1").arg(QCoreApplication::applicationPid());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("PGAPPNAME"), tag);
    environment.insert(QStringLiteral("TRADIVO_CUT_LOCAL_STORE"), localStore);
    // With SQLite a server is a folder, so the helper is given a connection string with that
    // folder as the data source and the new database as the catalog.
    if (!m_bench.postgres()) {
        ConnInfo set;
        set.backend = Backend::SQLite;
        set.dataSource = serverFolder(m_bench.serverText());
        set.catalog = database;
        environment.insert(QStringLiteral("TRADIVO_CUT_SERVER"), buildConnString(set));
    }
    QProcess run;
    run.setProcessEnvironment(environment);
    run.start(QStringLiteral(RESTORE_CUT), {QStringLiteral("import"), QString::number(int(step)), file, database});
    // Waits up to five minutes. The checks are chained, so the exit status and code are looked at
    // only after the program has really ended.
    const bool cut = run.waitForFinished(300000) && run.exitStatus() == QProcess::NormalExit && run.exitCode() == 0;
    if (!cut)
        qWarning("restore_cut ended with %d: %s", run.exitCode(), run.readAllStandardError().constData());
    if (m_bench.postgres()) {
        // The server ends a killed program's sessions, and with them its locks, a moment later.
        ConnInfo admin = *parseConnString(qEnvironmentVariable("TRADIVO_TEST_PG"));
        // The sessions are watched from the "postgres" database, so that the watching connection
        // is not itself a session on the imported set.
        admin.catalog = QStringLiteral("postgres");
        Db db(admin);
        // Up to 200 tries with a pause of 50 ms, so about ten seconds at most. If sessions are
        // still there after that, the loop simply ends and the result stays what the helper's exit
        // gave.
        for (int tries = 0; tries < 200 && db.scalar(QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE "
                                                                    "application_name = ?"),
                                                     {tag})
                                                   .toInt() > 0;
             ++tries)
            QThread::msleep(50);
    }
    return cut;
}

// Three states a cut-off import can leave behind, each with the answer the next import must give:
// take the database over, report it as registered, or report it as being in no list here.
void TstAdminBackup::importCutOffBeforeItsRegistration_data()
{
    QTest::addColumn<int>("step");
    QTest::addColumn<bool>("here");      // whether it registered in this program's local store
    QTest::addColumn<QString>("answer"); // to the next import under the name
    QTest::newRow("after its rename") << int(RestoreStep::Renamed) << true << QStringLiteral("引入帐套成功！");
    QTest::newRow("after its registration") << int(RestoreStep::Registered) << true << existingSetMessage();
    // Another administration program's, on the same server: as any database this list does not hold.
    QTest::newRow("after its registration in another local store")
        << int(RestoreStep::Registered) << false << unregisteredDatabaseMessage();
}

// An import killed before its registration ended: the next import takes the name back from a set the
// list does not hold, and never from one it holds or one another program's list may hold.
void TstAdminBackup::importCutOffBeforeItsRegistration()
{
    QFETCH(int, step);
    QFETCH(bool, here);
    QFETCH(QString, answer);
    // Holds the local store that plays another administration program's. The folder is removed at
    // the end of the test, after the connection to the store has been closed.
    QTemporaryDir elsewhere;
    ConnInfo otherStore;
    otherStore.backend = Backend::SQLite;
    otherStore.dataSource = elsewhere.path();
    otherStore.catalog = QStringLiteral("tempdata");
    // The form below reads the usual local store in either case. The helper writes to the other
    // one when "here" is false, so its registration is not visible to the form.
    const QString localStore = here ? LocalConnString : buildConnString(otherStore);
    // The helper registers in this store, so it has to be ready before the helper starts. For the
    // second store nothing else in the test does this.
    prepareLocalStore(localStore);
    const AccountSetRow set = makeSet(QStringLiteral("总店"), QStringLiteral("from the backup"));
    backupAccountSet(LocalConnString, set.id, set.accname, backupDir(), QStringLiteral("b1.bak"));
    const QString file = QDir(backupDir()).filePath(QStringLiteral("b1.bak"));
    const QString imported = m_bench.newName();
    QVERIFY(cutImport(RestoreStep(step), file, imported, localStore));
    QVERIFY(m_bench.setExists(imported));
    // Marks the database the helper left behind. Afterwards this name means that it was left
    // alone, and the backup's name means that it was restored afresh.
    setCompany(imported, QStringLiteral("cut off"));

    FrmInAcc form;
    pickImport(form, file, imported);
    MsgBoxScript boxes;
    boxes.answer(MsgBoxResult::Ok);
    boxes.answer(MsgBoxResult::Ok);
    QTest::mouseClick(form.Command2, Qt::LeftButton);
    QCOMPARE(boxes.texts(), (QStringList{"您确信引入帐套?", answer}));
    // The first set's, and the imported one's here, by whichever import.
    QCOMPARE(m_bench.registrations(), here ? 2 : 1);
    // Only the import cut after its rename is replaced by the new one. In the two registered cases
    // the database belongs to some list and must keep its contents.
    QCOMPARE(companyOf(imported),
             step == int(RestoreStep::Renamed) ? QStringLiteral("from the backup") : QStringLiteral("cut off"));
    if (!here)
        Db::closeIdleConnections(otherStore);
}

// The administrator backs a set up from the list's toolbar, restores it from the popup menu after a
// change, and imports the backup as a new set.
void TstAdminBackup::adminBacksUpRestoresAndImports()
{
    const AccountSetRow set = makeSet(QStringLiteral("总店"), QStringLiteral("星河贸易"));
    const QString imported = m_bench.newName();
    FormDriver d;
    FormRegistry &forms = FormRegistry::instance();
    MDIForm1 *main = m_bench.logIn(d);
    QVERIFY(main);
    auto *list = forms.form<FrmAccMGT>(QStringLiteral("FrmAccMGT"));
    QTRY_VERIFY(list->isVisible());
    // Selects the set's row, directly under the heading, before a toolbar button is used on it.
    d.clickCell(list->Msg_Detail, 1, 0);

    const QString file = QDir(backupDir()).filePath(QStringLiteral("总店.bak"));
    m_bench.answerFileDialog(file);
    // The handler has to be in place before the toolbar click, since the click does not return
    // while the dialog is open. The handler therefore also closes the dialog at its end. It may
    // capture by reference, as it runs while this function is still active.
    d.whenModal([&](QWidget *dialog) {
        auto *form = qobject_cast<FrmBackup *>(dialog);
        QVERIFY(form);
        QCOMPARE(form->Label4->text(), QStringLiteral("总店"));
        // The scripted file dialog fills both the folder and the file box, so the backup can start
        // without any typing.
        d.click(form->command3);
        d.answer({MsgBoxResult::Ok});
        d.click(form->Command1);
        d.click(form->Check1);
        FormDriver::screenshotIfAsked(form, QStringLiteral("admin_backup.png"));
        form->close();
    });
    d.clickTool(list, QStringLiteral("备份"));
    QCOMPARE(d.takeBoxes(), QStringList{"数据成功备份"});
    QVERIFY(QFile::exists(file));

    // Changed after the backup was written, so the restore has something to undo.
    setCompany(set.databasename, QStringLiteral("改错了"));
    // The right button on the row, then "还原帐套" from the popup menu.
    QTest::mousePress(list->Msg_Detail->viewport(), Qt::RightButton, {},
                      list->Msg_Detail->visualRect(list->Msg_Detail->model()->index(1, 0)).center());
    QTRY_VERIFY(list->menu->isVisible());
    d.whenModal([&](QWidget *dialog) {
        auto *form = qobject_cast<FrmResDB *>(dialog);
        QVERIFY(form);
        d.clickCell(form->Msg_Detail, 1, 0);
        FormDriver::screenshotIfAsked(form, QStringLiteral("admin_restore.png"));
        // One answer for the question and one for the success message, used up in this order while
        // the click is handled.
        d.answer({MsgBoxResult::Ok, MsgBoxResult::Ok});
        d.click(form->Command2);
        form->close();
    });
    // The restore is chosen as from the keyboard: the entry is made current and Return triggers
    // it. The dialog opens from that key press, which is why its handler is registered above.
    list->menu->setActiveAction(list->ResDB);
    QTest::keyClick(list->menu, Qt::Key_Return);
    // Taking the boxes also clears them, so this lists the restore's two without that of the
    // backup before.
    QCOMPARE(d.takeBoxes(), (QStringList{restoreQuestion(set), "帐套成功恢复!"}));
    QCOMPARE(companyOf(set.databasename), QStringLiteral("星河贸易"));

    d.whenModal([&](QWidget *dialog) {
        auto *form = qobject_cast<FrmInAcc *>(dialog);
        QVERIFY(form);
        // The same order as in pickImport(): file, tick, database. Then the proposed name is typed
        // over, so the new set can be told from its source in the list.
        m_bench.answerFileDialog(file);
        d.click(form->Command1);
        QCOMPARE(form->Label4->text(), QStringLiteral("总店"));
        d.click(form->Check1);
        m_bench.answerFileDialog(QDir(serverFolder(m_bench.serverText())).filePath(imported + QStringLiteral(".db")));
        d.click(form->Command3);
        d.type(form->Text7, QStringLiteral("总店副本"));
        FormDriver::screenshotIfAsked(form, QStringLiteral("admin_import.png"));
        d.answer({MsgBoxResult::Ok, MsgBoxResult::Ok});
        d.click(form->Command2);
        form->close();
    });
    d.clickTool(list, QStringLiteral("引入"));
    QCOMPARE(d.takeBoxes(), (QStringList{"您确信引入帐套?", "引入帐套成功！"}));
    QCOMPARE(companyOf(imported), QStringLiteral("星河贸易"));

    // Opened again, the list shows the new set first.
    d.clickTool(list, QStringLiteral("退出"));
    d.click(AdminBench::tool(main, QStringLiteral("帐套管理")));
    // The list was closed in between, so the form is asked for again and the earlier pointer is
    // not used any more.
    list = forms.form<FrmAccMGT>(QStringLiteral("FrmAccMGT"));
    QTRY_VERIFY(list->isVisible());
    QCOMPARE(list->Msg_Detail->TextMatrix(1, 0), QStringLiteral("总店副本"));
    QCOMPARE(list->Msg_Detail->TextMatrix(1, 4), imported);
}

// The test class is declared in this source and uses Q_OBJECT, so the generated moc code has to be
// included here, after the class, for the slots to be found and run.
QTEST_MAIN(TstAdminBackup)
#include "tst_admin_backup.moc"
