/*
 * Drives the administrator's setup forms with mouse clicks and scripted message boxes, then reads
 * the databases back to see what was written. Qt Test runs the private slots in declaration order
 * and calls init and cleanup around each data row, with AdminBench doing the preparation behind
 * them. Two connection strings are shared globals: LocalConnString names the store where account
 * sets are registered, AccountConnString the set whose company data is edited. Tests that build
 * FrmBasicInfo themselves must therefore assign AccountConnString first. Answers for file dialogs
 * and message boxes are queued before the click that needs them, because a click runs the whole
 * handler before it returns.
 */
#include "accountadmin/account_set_server.h"
#include "accountadmin/admin_dialogs.h"
#include "accountadmin/admin_forms.h"
#include "accountadmin/company_store.h"
#include "accountadmin/frmbasicinfo.h"
#include "accountadmin/frmaccmgt.h"
#include "accountadmin/frmconnset.h"
#include "accountadmin/frmdatabaseinstall.h"
#include "accountadmin/frmlogin.h"
#include "accountadmin/install_store.h"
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
#include "schema/accountset.h"
#include "schema/testing/testaccountset.h"

#include <QComboBox>
#include <QDateTime>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolBar>
#include <QtTest>

using namespace accountadmin;

// Creating an account set, its company and periods, and the connection settings, on the backend of
// this run: SQLite files, or the PostgreSQL cluster of TRADIVO_TEST_PG reached through a server box.
class TstAdminSetup : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void periods_data();
    void periods();
    void companySaveReplacesOnlyTheChosenYear();
    void companyRefusalsWriteNothing_data();
    void companyRefusalsWriteNothing();
    void companyLoad();
    void companyLoadFailureKeepsStartValues();
    void dataFileSplit_data();
    void dataFileSplit();
    void dataFileDialog();
    void createChecks_data();
    void createChecks();
    void createRefusals_data();
    void createRefusals();
    void createRegistersTheSet();
    void failedRegistrationRemovesTheSet();
    void sqliteFolderRule();
    void connectionSettingsOverTwoSets();
    void connectionSettingsWithoutSets();
    void adminSetsUpAnAccountSet();

private:
    bool postgres() const { return m_bench.postgres(); }
    QString newName() { return m_bench.newName(); }
    QString serverText() const { return m_bench.serverText(); }
    QString login() const { return m_bench.login(); }
    QString password() const { return m_bench.password(); }
    bool setExists(const QString &database) { return m_bench.setExists(database); }
    int registrations() { return m_bench.registrations(); }
    // Call this before the click that opens the file dialog. An empty path plays a cancelled
    // dialog.
    void answerDataFile(const QString &path) { m_bench.answerFileDialog(path); }
    // The creation form with every box filled for a set of that name in the server's own folder.
    void fillCreate(FrmDatabaseInstall &form, const QString &database);

    // One bench serves the whole run: its initTestCase and cleanupTestCase run once, its init and
    // cleanup around each row.
    AdminBench m_bench;
};

void TstAdminSetup::initTestCase()
{
    m_bench.initTestCase(QStringLiteral("tradivo_setup_"));
}

void TstAdminSetup::cleanupTestCase()
{
    m_bench.cleanupTestCase();
}

void TstAdminSetup::init()
{
    m_bench.init();
}

void TstAdminSetup::cleanup()
{
    m_bench.cleanup();
}

void TstAdminSetup::fillCreate(FrmDatabaseInstall &form, const QString &database)
{
    form.Text7->setText(QStringLiteral("门店 ") + database);
    // The server text goes in before Command3 is clicked, because the form derives the starting
    // folder of the file dialog from it.
    form.Text1->setText(serverText());
    form.Text2->setText(login());
    form.Text3->setText(password());
    // For a database "abc" the answered path ends in "abc.db", and the click on Command3 must
    // leave "abc" in Text5 and the folder in Text4.
    answerDataFile(QDir(serverFolder(serverText())).filePath(database + QStringLiteral(".db")));
    QTest::mouseClick(form.Command3, Qt::LeftButton);
    // A failing QCOMPARE returns only from this helper. The calling test goes on with a partly
    // filled form, though the failure is recorded.
    QCOMPARE(form.Text5->text(), database);
    // The quotes in the remark must reach the store unchanged; createRegistersTheSet compares
    // them.
    form.Text6->setText(QStringLiteral("备注 'x'"));
}

void TstAdminSetup::periods_data()
{
    QTest::addColumn<QString>("year");
    QTest::addColumn<bool>("calendar");
    QTest::addColumn<QString>("day");
    QTest::addColumn<QStringList>("expected"); // "period from to" for the periods checked; empty: refused
    // Period 1 runs from 1 January to the chosen day and each later one starts on the day after it
    // in the previous month. Period 12 does not stop at 25 December but takes the rest of the
    // year, so it lasts from 26 November to 31 December, 36 days.
    QTest::newRow("day 25 in 2006") << QStringLiteral("2006") << false << QStringLiteral("25")
                                    << QStringList{"1 2006-01-01 2006-01-25", "2 2006-01-26 2006-02-25",
                                                   "11 2006-10-26 2006-11-25", "12 2006-11-26 2006-12-31"};
    // In calendar mode the day 25 has no effect on the dates; 2008 is a leap year, so period 2
    // ends on the 29th.
    QTest::newRow("calendar 2008") << QStringLiteral("2008") << true << QStringLiteral("25")
                                   << QStringList{"1 2008-01-01 2008-01-31", "2 2008-02-01 2008-02-29",
                                                  "12 2008-12-01 2008-12-31"};
    // A day of 0 is accepted here because calendar months do not use its value, while the same 0
    // is refused further down when periods end on a day.
    QTest::newRow("calendar 2007") << QStringLiteral("2007") << true << QStringLiteral("0")
                                   << QStringList{"2 2007-02-01 2007-02-28", "4 2007-04-01 2007-04-30"};
    // The leap year makes day 28 possible: period 2 ends on 28 February and period 3 can start on
    // the 29th.
    QTest::newRow("day 28 in 2008") << QStringLiteral("2008") << false << QStringLiteral("28")
                                    << QStringList{"2 2008-01-29 2008-02-28", "3 2008-02-29 2008-03-28"};
    // Blanks around the day are ignored. Day 1 is the lower limit and gives a first period of a
    // single day.
    QTest::newRow("day 1") << QStringLiteral("2007") << false << QStringLiteral(" 1 ")
                           << QStringList{"1 2007-01-01 2007-01-01", "2 2007-01-02 2007-02-01"};
    // 2007 has no 29 February for period 3 to start on, and the expected result is a refusal, not
    // a start moved to 1 March.
    QTest::newRow("day 28 in 2007") << QStringLiteral("2007") << false << QStringLiteral("28") << QStringList();
    QTest::newRow("day 0") << QStringLiteral("2006") << false << QStringLiteral("0") << QStringList();
    // 2008 is a leap year, so this row shows that 28 is the upper limit whatever the year.
    QTest::newRow("day 29") << QStringLiteral("2008") << false << QStringLiteral("29") << QStringList();
    QTest::newRow("day 2a") << QStringLiteral("2006") << false << QStringLiteral("2a") << QStringList();
    // Calendar mode ignores the value of the day but still demands that it is a number.
    QTest::newRow("day 2a, calendar") << QStringLiteral("2006") << true << QStringLiteral("2a") << QStringList();
    QTest::newRow("day -3") << QStringLiteral("2006") << false << QStringLiteral("-3") << QStringList();
    QTest::newRow("empty year") << QString() << false << QStringLiteral("25") << QStringList();
    // The year has to be written in full; "06" is not completed to 2006.
    QTest::newRow("two-digit year") << QStringLiteral("06") << true << QStringLiteral("25") << QStringList();
    QTest::newRow("year 20a6") << QStringLiteral("20a6") << true << QStringLiteral("25") << QStringList();
}

void TstAdminSetup::periods()
{
    QFETCH(QString, year);
    QFETCH(bool, calendar);
    QFETCH(QString, day);
    QFETCH(QStringList, expected);
    const std::optional<QList<PeriodDates>> got =
        periodsFor(year, calendar ? PeriodMode::CalendarMonths : PeriodMode::EndOnDay, day);
    // An empty list of expected periods stands for a refusal, which periodsFor reports by
    // returning no value at all.
    QCOMPARE(got.has_value(), !expected.isEmpty());
    if (!got)
        return;
    QCOMPARE(got->size(), 12);
    for (const QString &e : expected) {
        const QStringList parts = e.split(QLatin1Char(' '));
        // Periods are numbered from 1 and the list from 0, so "11 2006-10-26 2006-11-25" is
        // compared with element 10.
        const PeriodDates &p = got->at(parts[0].toInt() - 1);
        QCOMPARE(p.from + QLatin1Char(' ') + p.to, parts[1] + QLatin1Char(' ') + parts[2]);
    }
    // The periods follow each other without gap or overlap through the whole year.
    for (int i = 1; i < 12; ++i)
        QCOMPARE(QDate::fromString(got->at(i).from, Qt::ISODate),
                 QDate::fromString(got->at(i - 1).to, Qt::ISODate).addDays(1));
    // Only accepted rows get this far, so the year is a valid one; for "2008" the end of month 12
    // must be "2008-12-31".
    QCOMPARE(GetMonthEnd(QStringLiteral("12"), year), year + QStringLiteral("-12-31"));
}

// Starts with two companies and the periods of two years. Saving for 2006 must leave a single
// company and new 2006 periods, with 2005 untouched.
void TstAdminSetup::companySaveReplacesOnlyTheChosenYear()
{
    TestAccountSet set;
    // The text "old" in ToDate marks the planted rows, so a later count can tell surviving rows
    // from rewritten ones.
    for (int p = 1; p <= 12; ++p) {
        // The arguments of arg pad the month to two digits in base 10: p = 3 gives "2005-03-01".
        set.exec(QStringLiteral("INSERT INTO AccDateSet (iyear, iperiod, FromDate, ToDate) VALUES (?, ?, ?, ?)"),
                 {2005, p, QStringLiteral("2005-%1-01").arg(p, 2, 10, QLatin1Char('0')), QStringLiteral("old")});
        set.exec(QStringLiteral("INSERT INTO AccDateSet (iyear, iperiod, FromDate, ToDate) VALUES (?, ?, ?, ?)"),
                 {2006, p, QStringLiteral("x"), QStringLiteral("old")});
    }
    for (const char *name : {"first", "second"})
        set.exec(QStringLiteral("INSERT INTO B_CstmInfor (CstmName, saletax) VALUES (?, ?)"),
                 {QString::fromLatin1(name), 3});
    // The form loads the company while it is being constructed, so the connection string has to be
    // set before that.
    AccountConnString = set.connString();
    FrmBasicInfo form;
    QCOMPARE(form.TxtCompany->text(), QStringLiteral("first"));
    // The quote and the "--" would break or cut short a statement built by joining strings; the
    // name must come back from the table exactly as typed.
    form.TxtCompany->setText(QStringLiteral("O'Brien 贸易 -- 1 or 1=1"));
    form.TxtAddr->setText(QStringLiteral("北京路 1 号"));
    form.Txtpost->setText(QStringLiteral("100000"));
    form.TxtTel->setText(QStringLiteral("010-1234"));
    form.TxtMobile->setText(QStringLiteral("139"));
    form.TxtSale->setText(QStringLiteral("17.0"));
    // The blanks around the rate are dropped when it is saved, and 13.5 is read back below.
    form.TxtPurTax->setText(QStringLiteral(" 13.5 "));
    form.Combo1->setCurrentIndex(0);
    QCOMPARE(form.Combo1->currentText(), QStringLiteral("2006"));
    // The script has to exist and hold its answer before the click, since the message box comes up
    // inside the click handler.
    MsgBoxScript boxes;
    boxes.answer(MsgBoxResult::Ok);
    QTest::mouseClick(form.Command1, Qt::LeftButton);
    QCOMPARE(boxes.texts(), QStringList{"创建成功!"});
    QCOMPARE(boxes.boxes().first().title, QStringLiteral("基本信息"));
    QCOMPARE(boxes.boxes().first().icon, MsgBoxIcon::Information);

    // Both planted companies are gone and one new row has taken their place, so a set holds a
    // single company after a save.
    QCOMPARE(set.scalar(QStringLiteral("SELECT count(*) FROM B_CstmInfor")).toInt(), 1);
    QCOMPARE(set.scalar(QStringLiteral("SELECT CstmName FROM B_CstmInfor")).toString(),
             QStringLiteral("O'Brien 贸易 -- 1 or 1=1"));
    QCOMPARE(set.scalar(QStringLiteral("SELECT saletax FROM B_CstmInfor")).toDouble(), 17.0);
    QCOMPARE(set.scalar(QStringLiteral("SELECT PurTax FROM B_CstmInfor")).toDouble(), 13.5);
    // The save stamps the row with the current local date in ISO form.
    QCOMPARE(set.scalar(QStringLiteral("SELECT pctime FROM B_CstmInfor")).toString(),
             QDate::currentDate().toString(Qt::ISODate));
    QCOMPARE(
        set.scalar(QStringLiteral("SELECT count(*) FROM AccDateSet WHERE iyear = 2005 AND ToDate = 'old'")).toInt(),
        12);
    // Twelve, not twenty-four: the planted rows of 2006 were removed before the new ones went in.
    QCOMPARE(set.scalar(QStringLiteral("SELECT count(*) FROM AccDateSet WHERE iyear = 2006")).toInt(), 12);
    // TxtAccDate and the period mode were left at their start values, day 25 and Option2, hence a
    // last period from 26 November to 31 December.
    QCOMPARE(set.scalar(QStringLiteral("SELECT FromDate || ' ' || ToDate FROM AccDateSet "
                                       "WHERE iyear = 2006 AND iperiod = 12"))
                 .toString(),
             QStringLiteral("2006-11-26 2006-12-31"));
    // The form stays open with its entries; a second save gives the same rows.
    QVERIFY(!form.isHidden() || !form.result());
    QCOMPARE(form.TxtSale->text(), QStringLiteral("17.0"));
}

void TstAdminSetup::companyRefusalsWriteNothing_data()
{
    // The object name of the box to spoil. "calendar" names no box: it selects calendar months and
    // puts the text into TxtAccDate.
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("text");
    QTest::newRow("no year") << QStringLiteral("Combo1") << QString();
    QTest::newRow("year of two digits") << QStringLiteral("Combo1") << QStringLiteral("07");
    QTest::newRow("no company") << QStringLiteral("TxtCompany") << QString();
    // A box that holds only blanks counts as empty.
    QTest::newRow("blank address") << QStringLiteral("TxtAddr") << QStringLiteral("  ");
    QTest::newRow("no postcode") << QStringLiteral("Txtpost") << QString();
    QTest::newRow("no telephone") << QStringLiteral("TxtTel") << QString();
    QTest::newRow("no mobile") << QStringLiteral("TxtMobile") << QString();
    // The rate must be a plain number, so the percent sign alone is enough to refuse the entry.
    QTest::newRow("sales rate not a number") << QStringLiteral("TxtSale") << QStringLiteral("17%");
    QTest::newRow("purchase rate empty") << QStringLiteral("TxtPurTax") << QString();
    QTest::newRow("day 2a") << QStringLiteral("TxtAccDate") << QStringLiteral("2a");
    QTest::newRow("day 29") << QStringLiteral("TxtAccDate") << QStringLiteral("29");
    QTest::newRow("day 0") << QStringLiteral("TxtAccDate") << QStringLiteral("0");
    QTest::newRow("day 2a in calendar months") << QStringLiteral("calendar") << QStringLiteral("2a");
}

void TstAdminSetup::companyRefusalsWriteNothing()
{
    QFETCH(QString, box);
    QFETCH(QString, text);
    TestAccountSet set;
    // This company and the one period below act as witnesses: a save that got as far as writing
    // would replace them both.
    set.exec(QStringLiteral("INSERT INTO B_CstmInfor (CstmName) VALUES ('kept')"));
    set.exec(QStringLiteral("INSERT INTO AccDateSet (iyear, iperiod, FromDate, ToDate) VALUES (2007, 1, 'a', 'b')"));
    AccountConnString = set.connString();
    FrmBasicInfo form;
    const QList<QLineEdit *> boxes{form.TxtCompany, form.TxtAddr, form.Txtpost,  form.TxtTel,
                                   form.TxtMobile,  form.TxtSale, form.TxtPurTax};
    // "1" is acceptable in all seven boxes, and the closing day keeps its start value of 25. With
    // the year set below, the entry would pass, so a refusal can come only from the one value that
    // the row changes.
    for (QLineEdit *b : boxes)
        b->setText(QStringLiteral("1"));
    // 2007 is also the year of the planted period, so a save that wrongly went on would hit that
    // row.
    form.Combo1->setEditText(QStringLiteral("2007"));
    if (box == QLatin1String("calendar")) {
        form.Option1->setChecked(true);
        form.TxtAccDate->setText(text);
    } else if (box == QLatin1String("Combo1")) {
        form.Combo1->setEditText(text);
    } else {
        // findChild returns null when no line edit has that object name and the result is used
        // directly, so a name in the data table must match its box exactly.
        form.findChild<QLineEdit *>(box)->setText(text);
    }
    MsgBoxScript script;
    script.answer(MsgBoxResult::Ok);
    QTest::mouseClick(form.Command1, Qt::LeftButton);
    // The same message covers a missing value and a badly written one; it does not say which box
    // is at fault.
    QCOMPARE(script.texts(), QStringList{"信息不全或者格式不正确！"});
    QCOMPARE(set.scalar(QStringLiteral("SELECT CstmName FROM B_CstmInfor")).toString(), QStringLiteral("kept"));
    QCOMPARE(set.scalar(QStringLiteral("SELECT count(*) FROM AccDateSet")).toInt(), 1);
}

void TstAdminSetup::companyLoad()
{
    TestAccountSet set;
    // The NULL in PurTax has to appear as an empty box and not as 0, while a sales rate of 17
    // appears without decimals.
    set.exec(QStringLiteral("INSERT INTO B_CstmInfor (CstmName, addr, postcode, Tel, mobile, saletax, PurTax) "
                            "VALUES ('公司', '地址', '200000', '021', '138', 17, NULL)"));
    AccountConnString = set.connString();
    MsgBoxScript boxes; // none expected
    FrmBasicInfo form;
    QCOMPARE(form.windowTitle(), QStringLiteral("基本信息"));
    QCOMPARE(form.objectName(), QStringLiteral("Frm_基本信息"));
    QCOMPARE(form.TxtCompany->text(), QStringLiteral("公司"));
    QCOMPARE(form.TxtMobile->text(), QStringLiteral("138"));
    QCOMPARE(form.TxtSale->text(), QStringLiteral("17"));
    QCOMPARE(form.TxtPurTax->text(), QString());
    QCOMPARE(form.SSTab1->tabText(0), QStringLiteral("单位信息"));
    QCOMPARE(form.SSTab1->tabText(1), QStringLiteral("会计信息"));
    QStringList years;
    for (int i = 0; i < form.Combo1->count(); ++i)
        years << form.Combo1->itemText(i);
    // The extra parentheses keep the commas inside the braces from splitting the arguments of the
    // macro.
    QCOMPARE(years, (QStringList{"2006", "2007", "2008"}));
    // No year is chosen at the start, and saving in that state is refused, as the "no year" row
    // shows. The administrator has to pick one on purpose.
    QCOMPARE(form.Combo1->currentText(), QString());
    // Option2 is the mode in which periods end on a given day, with 25 in TxtAccDate as its start
    // value.
    QVERIFY(form.Option2->isChecked());
    QCOMPARE(form.TxtAccDate->text(), QStringLiteral("25"));
    QVERIFY(boxes.boxes().isEmpty());
}

void TstAdminSetup::companyLoadFailureKeepsStartValues()
{
    // Describes a SQLite set that is not there, whichever backend the run uses, so the load fails
    // the same way in both.
    ConnInfo missing;
    missing.backend = Backend::SQLite;
    missing.dataSource = m_bench.home(QStringLiteral("nowhere"));
    missing.catalog = QStringLiteral("gone");
    AccountConnString = buildConnString(missing);
    MsgBoxScript boxes;
    // The answer is queued before the form is built, because the failed load shows its message
    // from within the constructor.
    boxes.answer(MsgBoxResult::Ok);
    FrmBasicInfo form;
    QCOMPARE(boxes.boxes().size(), 1);
    QVERIFY(!boxes.texts().first().isEmpty());
    QCOMPARE(boxes.boxes().first().title, QStringLiteral("基本信息"));
    // A failed load still leaves a usable form with an empty company, day 25 and the mode of
    // ending on a day.
    QCOMPARE(form.TxtCompany->text(), QString());
    QCOMPARE(form.TxtAccDate->text(), QStringLiteral("25"));
    QVERIFY(form.Option2->isChecked());
}

void TstAdminSetup::dataFileSplit_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("database");
    // The folder keeps its trailing slash, and the database name loses the extension.
    QTest::newRow("preset") << QStringLiteral("/srv/sets/velmoro.db") << QStringLiteral("/srv/sets/")
                            << QStringLiteral("velmoro");
    QTest::newRow("no dot") << QStringLiteral("/srv/sets/shop") << QStringLiteral("/srv/sets/")
                            << QStringLiteral("shop");
    // Only the last dot of the file name separates the extension, so "shop.2025.db" gives
    // "shop.2025". The dot in the folder "a.b" plays no part.
    QTest::newRow("two dots") << QStringLiteral("/srv/a.b/shop.2025.db") << QStringLiteral("/srv/a.b/")
                              << QStringLiteral("shop.2025");
    QTest::newRow("blanks around") << QStringLiteral("  /srv/x.db ") << QStringLiteral("/srv/") << QStringLiteral("x");
}

void TstAdminSetup::dataFileSplit()
{
    QFETCH(QString, path);
    QFETCH(QString, folder);
    QFETCH(QString, database);
    const DataFileChoice choice = splitDataFile(path);
    QCOMPARE(choice.folder, folder);
    QCOMPARE(choice.database, database);
}

void TstAdminSetup::dataFileDialog()
{
    FrmDatabaseInstall form;
    QCOMPARE(form.Text1->text(), QStringLiteral("(local)"));
    QCOMPARE(form.Text2->text(), QStringLiteral("sa"));
    QCOMPARE(form.Text3->echoMode(), QLineEdit::Password);
    // The folder and the database name cannot be typed in; they come from the dialog behind
    // Command3. setText still works on a disabled box, and other tests fill these two that way.
    QVERIFY(!form.Text4->isEnabled() && !form.Text5->isEnabled());
    // Picture1 is hidden at the start and must be hidden again once a creation has ended, whether
    // it succeeded or failed.
    QVERIFY(form.Picture1->isHidden());
    answerDataFile(m_bench.home(QStringLiteral("elsewhere/shop.db")));
    QTest::mouseClick(form.Command3, Qt::LeftButton);
    QCOMPARE(m_bench.asked().kind, FileDialogRequest::Kind::Save);
    QCOMPARE(m_bench.asked().title, QStringLiteral("输入数据库名称..."));
    // With "(local)" in the server box the dialog opens in the folder where the server keeps its
    // own sets.
    QCOMPARE(m_bench.asked().folder, m_bench.setsFolder());
    QCOMPARE(m_bench.asked().filter, QStringLiteral("*.db"));
    QCOMPARE(m_bench.asked().preset, QStringLiteral("velmoro.db"));
    QCOMPARE(form.Text4->text(), m_bench.home(QStringLiteral("elsewhere")) + QLatin1Char('/'));
    QCOMPARE(form.Text5->text(), QStringLiteral("shop"));

    // A folder as the server box starts there; a server host in the account-set folder.
    form.Text1->setText(m_bench.home(QStringLiteral("other")));
    // The empty answer stays in force for both clicks that follow, so each of them is a cancelled
    // dialog and only the requested folder is of interest.
    answerDataFile({});
    QTest::mouseClick(form.Command3, Qt::LeftButton);
    QCOMPARE(m_bench.asked().folder, m_bench.home(QStringLiteral("other")));
    // Cancelled: both boxes as they were.
    QCOMPARE(form.Text5->text(), QStringLiteral("shop"));
    // A host with a port is not a folder, so the dialog falls back to the default folder.
    form.Text1->setText(QStringLiteral("dbhost:5433"));
    QTest::mouseClick(form.Command3, Qt::LeftButton);
    QCOMPARE(m_bench.asked().folder, defaultAccountSetFolder());
}

void TstAdminSetup::createChecks_data()
{
    QTest::addColumn<QString>("name");
    // The text "n" stands for a new name that createChecks asks the bench for; other texts are
    // typed as they stand.
    QTest::addColumn<QString>("database");
    QTest::addColumn<bool>("folder");
    QTest::addColumn<bool>("login");
    QTest::addColumn<QString>("refusal"); // empty: the creation goes on
    // Two refusals are kept apart: one for a value that is missing, the other for a database name
    // that is badly written.
    const QString missing = QStringLiteral("信息不全不能创建帐套！");
    const QString format = QStringLiteral("信息不全或者格式不正确！");
    // The empty database name is badly written too, but the message for missing values wins.
    QTest::newRow("everything empty") << QString() << QString() << false << false << missing;
    QTest::newRow("no set name") << QString() << QStringLiteral("n") << true << true << missing;
    QTest::newRow("blank set name") << QStringLiteral("  ") << QStringLiteral("n") << true << true << missing;
    QTest::newRow("no database name") << QStringLiteral("a") << QString() << true << true << missing;
    // The folder and the login are refused only when both are missing; the next two rows show that
    // either one is enough to go on.
    QTest::newRow("neither folder nor login")
        << QStringLiteral("a") << QStringLiteral("n") << false << false << missing;
    QTest::newRow("login without folder") << QStringLiteral("a") << QStringLiteral("n") << false << true << QString();
    QTest::newRow("folder without login") << QStringLiteral("a") << QStringLiteral("n") << true << false << QString();
    // A database name may not start with a digit or contain a quote or a blank. Other values in
    // these rows are valid, so only the name can cause the refusal.
    QTest::newRow("name starting with a digit")
        << QStringLiteral("a") << QStringLiteral("9shop") << true << true << format;
    QTest::newRow("name with a quote") << QStringLiteral("a") << QStringLiteral("x';DROP") << true << true << format;
    QTest::newRow("name with a blank") << QStringLiteral("a") << QStringLiteral("my shop") << true << true << format;
}

void TstAdminSetup::createChecks()
{
    QFETCH(QString, name);
    QFETCH(QString, database);
    QFETCH(bool, folder);
    QFETCH(bool, login);
    QFETCH(QString, refusal);
    const QString made = database == QLatin1String("n") ? newName() : database;
    FrmDatabaseInstall form;
    form.Text7->setText(name);
    form.Text1->setText(serverText());
    // The fetched bool named login hides the member function of that name, so the call needs this.
    form.Text2->setText(login ? this->login() : QString());
    form.Text3->setText(password());
    // The slash at the end matches the form in which the dialog fills this box.
    form.Text4->setText(folder ? serverFolder(serverText()) + QLatin1Char('/') : QString());
    form.Text5->setText(made);
    MsgBoxScript boxes;
    // Cancel changes nothing whatever the boxes hold.
    boxes.answer(MsgBoxResult::Cancel);
    QTest::mouseClick(form.Command1, Qt::LeftButton);
    QCOMPARE(boxes.texts(), QStringList{"您确信创建帐套?"});
    QCOMPARE(boxes.boxes().first().buttons, MsgBoxButtons::OkCancel);
    QCOMPARE(boxes.boxes().first().icon, MsgBoxIcon::None);
    QCOMPARE(boxes.boxes().first().title, QStringLiteral("帐套创建..."));
    // The question comes before any check of the boxes: after Cancel there is no second message,
    // even in the rows that would be refused.
    QCOMPARE(registrations(), 0);

    // Clearing the script drops the box of the cancelled press, so that index 0 is the question
    // again and index 1 the outcome.
    boxes.clear();
    boxes.answer(MsgBoxResult::Ok);
    // The first Ok confirms the question, this second one closes the message that tells the
    // outcome.
    boxes.answer(MsgBoxResult::Ok);
    QTest::mouseClick(form.Command1, Qt::LeftButton);
    QCOMPARE(boxes.boxes().size(), 2);
    QCOMPARE(boxes.boxes()[1].icon, MsgBoxIcon::Information);
    if (!refusal.isEmpty()) {
        QCOMPARE(boxes.texts()[1], refusal);
        QCOMPARE(registrations(), 0);
        return;
    }
    // PostgreSQL without a login tries the system user, which the cluster does not know.
    if (postgres() && !login) {
        // The failed creation must leave neither an entry in the store nor a database behind.
        QCOMPARE(registrations(), 0);
        QVERIFY(!setExists(made));
        return;
    }
    QCOMPARE(boxes.texts()[1], QStringLiteral("创建帐套成功！"));
    QCOMPARE(registrations(), 1);
    QVERIFY(setExists(made));
    QVERIFY(form.Picture1->isHidden());
}

void TstAdminSetup::createRefusals_data()
{
    // A key that createRefusals turns into a damaged or occupied store before the form is opened.
    QTest::addColumn<QString>("fault");
    QTest::newRow("no template file names") << QStringLiteral("DBFile");
    QTest::newRow("registered in other letter case") << QStringLiteral("case");
    QTest::newRow("store fails inside GetAccFlag") << QStringLiteral("store");
}

void TstAdminSetup::createRefusals()
{
    QFETCH(QString, fault);
    const QString database = newName();
    QString expected;
    {
        // The inner block ends this Db object before the form starts to work on the same store.
        Db store(LocalConnString);
        if (fault == QLatin1String("DBFile")) {
            store.exec(QStringLiteral("DELETE FROM DBFile"));
            expected = QStringLiteral("系统没有监测到文件名不能进行引入帐套!");
        } else if (fault == QLatin1String("case")) {
            AccountSetRecord other;
            other.accname = QStringLiteral("other");
            // The registered name differs by a leading blank and by upper case. For "shop" the
            // store holds " SHOP", and that must still count as the same name.
            other.databasename = QStringLiteral(" ") + database.toUpper();
            registerAccountSet(LocalConnString, other);
            expected = existingSetMessage();
        } else {
            // With the view and the table gone, the look-up of registered names fails. expected
            // stays empty here, which sends the check below to the branch that looks for the table
            // name in the error text.
            store.exec(QStringLiteral("DROP VIEW ACCDATA_DATABASE"));
            store.exec(QStringLiteral("ALTER TABLE DataBaseinfor RENAME TO moved"));
        }
    }
    FrmDatabaseInstall form;
    fillCreate(form, database);
    MsgBoxScript boxes;
    boxes.answer(MsgBoxResult::Ok);
    boxes.answer(MsgBoxResult::Ok);
    QTest::mouseClick(form.Command1, Qt::LeftButton);
    // One message each; a failing store says what failed, and nothing about a registered name.
    QCOMPARE(boxes.boxes().size(), 2);
    if (!expected.isEmpty())
        QCOMPARE(boxes.texts()[1], expected);
    else
        QVERIFY(boxes.texts()[1].contains(QStringLiteral("DataBaseinfor")));
    QCOMPARE(boxes.boxes()[1].title, QStringLiteral("帐套创建..."));
    // Whatever the reason for the refusal, no database may have been left on the server.
    QVERIFY(!setExists(database));
}

void TstAdminSetup::createRegistersTheSet()
{
    const QString database = newName();
    FrmDatabaseInstall form;
    fillCreate(form, database);
    // The stored time has whole seconds. A set made at 10:00:00.700 is recorded as 10:00:00, which
    // would lie before a start time taken in the same second without this allowance.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    MsgBoxScript boxes;
    boxes.answer(MsgBoxResult::Ok);
    boxes.answer(MsgBoxResult::Ok);
    QTest::mouseClick(form.Command1, Qt::LeftButton);
    QCOMPARE(boxes.texts(), (QStringList{"您确信创建帐套?", "创建帐套成功！"}));
    QVERIFY(setExists(database));

    const QList<AccountSetRecord> records = listAccountSets(LocalConnString);
    QCOMPARE(records.size(), 1);
    const AccountSetRecord &r = records.first();
    QCOMPARE(r.accname, QStringLiteral("门店 ") + database);
    // The registration keeps the server text as it was typed, since clients later build their
    // connection from it.
    QCOMPARE(r.serverIP, serverText());
    QCOMPARE(r.userID, login());
    QCOMPARE(r.pwd, password());
    QCOMPARE(r.path, serverFolder(serverText()) + QLatin1Char('/'));
    QCOMPARE(r.databasename, database);
    QCOMPARE(r.remark, QStringLiteral("备注 'x'"));
    const QDateTime created = QDateTime::fromString(r.creatdate, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    QVERIFY(created >= before && created <= QDateTime::currentDateTime());
    // A successful creation also leaves the shared connection string on the maintenance
    // connection, built from the server and login of the form.
    QCOMPARE(AccountConnString, maintenanceConnString(serverText(), login(), password()));

    // The client reaches the new set with its own login.
    {
        // Uses the client login and not the one typed into the form, so this fails if the creation
        // did not give that login access. The company table exists but is still empty.
        Db client(connInfoForServer(r.serverIP, database, DbLogin(), DbPassword()));
        QCOMPARE(client.scalar(QStringLiteral("SELECT count(*) FROM B_CstmInfor")).toInt(), 0);
    }
    // The Db object above has to be gone first, because only idle connections are closed here. An
    // open session would keep PostgreSQL from dropping the database.
    Db::closeIdleConnections(connInfoForServer(r.serverIP, database, DbLogin(), DbPassword()));

    // The boxes stay as they were: a second press finds the name registered.
    QCOMPARE(form.Text5->text(), database);
    boxes.clear();
    boxes.answer(MsgBoxResult::Ok);
    boxes.answer(MsgBoxResult::Ok);
    QTest::mouseClick(form.Command1, Qt::LeftButton);
    QCOMPARE(boxes.texts(), (QStringList{"您确信创建帐套?", existingSetMessage()}));
    // The refused second press adds no entry to the store.
    QCOMPARE(registrations(), 1);
}

void TstAdminSetup::failedRegistrationRemovesTheSet()
{
    {
        Db store(LocalConnString);
        // The trigger blocks only inserts. The store can still be read, so the checks on file
        // names and registered names go through and the failure comes at the registration itself.
        store.exec(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON DataBaseinfor "
                                  "BEGIN SELECT RAISE(ABORT, 'the store refuses'); END"));
    }
    const QString database = newName();
    FrmDatabaseInstall form;
    fillCreate(form, database);
    MsgBoxScript boxes;
    boxes.answer(MsgBoxResult::Ok);
    boxes.answer(MsgBoxResult::Ok);
    QTest::mouseClick(form.Command1, Qt::LeftButton);
    QCOMPARE(boxes.texts().size(), 2);
    // The reason given by the store reaches the administrator and is not replaced by a general
    // message.
    QVERIFY(boxes.texts()[1].contains(QStringLiteral("the store refuses")));
    QVERIFY(form.Picture1->isHidden());
    // The new database is taken away again when its registration fails; otherwise it would remain
    // on the server with no entry that leads to it.
    QVERIFY(!setExists(database));
    QCOMPARE(registrations(), 0);
}

void TstAdminSetup::sqliteFolderRule()
{
    // On PostgreSQL the server decides where the data lies, so there are no files to look for.
    if (postgres())
        QSKIP("SQLite folders only; on PostgreSQL the folder is only recorded");
    const QString other = m_bench.home(QStringLiteral("other sets"));
    FrmDatabaseInstall form;
    form.Text7->setText(QStringLiteral("分店"));
    // Text1 still reads "(local)" at this point, and the chosen folder is not the one that
    // "(local)" stands for.
    answerDataFile(QDir(other).filePath(QStringLiteral("branch.db")));
    QTest::mouseClick(form.Command3, Qt::LeftButton);
    MsgBoxScript boxes;
    boxes.answer(MsgBoxResult::Ok);
    boxes.answer(MsgBoxResult::Ok);
    QTest::mouseClick(form.Command1, Qt::LeftButton);
    QCOMPARE(boxes.texts(), (QStringList{"您确信创建帐套?", "创建帐套成功！"}));
    QVERIFY(QFile::exists(QDir(other).filePath(QStringLiteral("branch.db"))));
    QVERIFY(!QFile::exists(QDir(m_bench.setsFolder()).filePath(QStringLiteral("branch.db"))));
    // The form has replaced "(local)" by the chosen folder without a trailing slash, while the
    // registered path keeps the slash.
    QCOMPARE(form.Text1->text(), other);
    const AccountSetRecord r = listAccountSets(LocalConnString).first();
    QCOMPARE(r.serverIP, other);
    QCOMPARE(r.path, other + QLatin1Char('/'));
    // The client's login reads the registered server text as that folder.
    QCOMPARE(connInfoForServer(r.serverIP, r.databasename, {}, {}).sqliteFile(),
             QDir(other).filePath(QStringLiteral("branch.db")));

    // The server's own folder, or none at all, keeps "(local)".
    for (const QString &folder : {m_bench.setsFolder() + QLatin1Char('/'), QString()}) {
        const QString database = newName();
        // A fresh form is needed on each pass because its server box has to start from "(local)"
        // again.
        FrmDatabaseInstall again;
        again.Text7->setText(database);
        // Written directly in place of the dialog, which allows the case of no folder at all.
        again.Text4->setText(folder);
        again.Text5->setText(database);
        boxes.clear();
        boxes.answer(MsgBoxResult::Ok);
        boxes.answer(MsgBoxResult::Ok);
        QTest::mouseClick(again.Command1, Qt::LeftButton);
        QCOMPARE(boxes.texts().last(), QStringLiteral("创建帐套成功！"));
        QCOMPARE(again.Text1->text(), QStringLiteral("(local)"));
        // An empty folder leads to the same place as the server's own folder.
        QVERIFY(QFile::exists(QDir(m_bench.setsFolder()).filePath(database + QStringLiteral(".db"))));
    }
}

void TstAdminSetup::connectionSettingsOverTwoSets()
{
    AccountSetRecord older;
    older.accname = QStringLiteral("old");
    older.serverIP = QStringLiteral("oldhost");
    older.userID = QStringLiteral("olduser");
    older.pwd = QStringLiteral("oldpw");
    older.databasename = QStringLiteral("d1");
    older.creatdate = QStringLiteral("2024-01-01 00:00:00");
    // A copy, so fields not set below are equal in both records. This one has the later creation
    // date and is also registered last.
    AccountSetRecord newer = older;
    newer.accname = QStringLiteral("new");
    newer.serverIP = QStringLiteral(" newhost ");
    newer.userID = QStringLiteral(" admin2 ");
    newer.pwd = QStringLiteral(" secret ");
    newer.databasename = QStringLiteral("d2");
    newer.creatdate = QStringLiteral("2025-01-01 00:00:00");
    registerAccountSet(LocalConnString, older);
    registerAccountSet(LocalConnString, newer);

    FrmConnSet form;
    QCOMPARE(form.windowTitle(), QStringLiteral("连接设置"));
    QCOMPARE(form.Frame1->title(), QStringLiteral("连接设置"));
    // The form shows the values of the newer set, with the surrounding blanks removed.
    QCOMPARE(form.Text1->text(), QStringLiteral("newhost"));
    QCOMPARE(form.Text2->text(), QStringLiteral("admin2"));
    QCOMPARE(form.Text3->text(), QStringLiteral("secret"));
    QCOMPARE(form.Text3->echoMode(), QLineEdit::Password);
    form.Text1->setText(QStringLiteral(" db.example:5433 "));
    form.Text2->setText(QStringLiteral("o'neil"));
    // An empty password is a value like the others: it is written to the store and does not mean
    // that the old one is kept.
    form.Text3->clear();
    MsgBoxScript boxes;
    boxes.answer(MsgBoxResult::Ok);
    QTest::mouseClick(form.Command1, Qt::LeftButton);
    QCOMPARE(boxes.texts(), QStringList{"修改完毕"});
    QCOMPARE(boxes.boxes().first().title, QStringLiteral("连接设置"));
    QCOMPARE(boxes.boxes().first().icon, MsgBoxIcon::Information);
    // One save changes each registered set, not only the one whose values were shown.
    for (const AccountSetRecord &r : listAccountSets(LocalConnString)) {
        // The blanks are stored as typed. They are removed when the form reads the record, as the
        // first half of this test shows.
        QCOMPARE(r.serverIP, QStringLiteral(" db.example:5433 "));
        QCOMPARE(r.userID, QStringLiteral("o'neil"));
        QCOMPARE(r.pwd, QString());
    }
    QVERIFY(form.isVisible() || !form.result());
}

void TstAdminSetup::connectionSettingsWithoutSets()
{
    MsgBoxScript boxes;
    {
        FrmConnSet form;
        QVERIFY(form.Text1->text().isEmpty() && form.Text2->text().isEmpty() && form.Text3->text().isEmpty());
        // With no set registered there is nothing to update. The save still reports that it is
        // done and must not create an entry.
        form.Text1->setText(QStringLiteral("host"));
        boxes.answer(MsgBoxResult::Ok);
        QTest::mouseClick(form.Command1, Qt::LeftButton);
        QCOMPARE(boxes.texts(), QStringList{"修改完毕"});
        QCOMPARE(registrations(), 0);
    }
    // A store that cannot be read: its description, and empty boxes.
    {
        Db store(LocalConnString);
        // The store cannot be read from here on, so this part has to stay at the end of the test.
        store.exec(QStringLiteral("DROP VIEW ACCDATA_DATABASE"));
        store.exec(QStringLiteral("DROP TABLE DataBaseinfor"));
    }
    boxes.clear();
    // The form reads the store while it is being built, so the answer must be waiting before the
    // next line.
    boxes.answer(MsgBoxResult::Ok);
    FrmConnSet broken;
    QCOMPARE(boxes.boxes().size(), 1);
    QVERIFY(boxes.texts().first().contains(QStringLiteral("DataBaseinfor")));
    QVERIFY(broken.Text1->text().isEmpty());
}

// The administrator logs in, creates a set from the tool band, opens its company information from
// the list and sets the periods, then looks at the connection settings.
void TstAdminSetup::adminSetsUpAnAccountSet()
{
    const QString database = newName();
    FormDriver d;
    FormRegistry &forms = FormRegistry::instance();
    MDIForm1 *main = m_bench.logIn(d);
    QVERIFY(main);
    // Looks the tool up by its caption on each call, so no pointer to it is kept between steps.
    auto tool = [main](const QString &caption) { return AdminBench::tool(main, caption); };

    // The answer waits until Command3 is clicked inside the modal form further down.
    answerDataFile(QDir(serverFolder(serverText())).filePath(database + QStringLiteral(".db")));
    // The steps have to be handed over before the tool is clicked: that click does not return
    // while the modal form is open, so they run from within it.
    d.whenModal([&](QWidget *dialog) {
        auto *form = qobject_cast<FrmDatabaseInstall *>(dialog);
        // QVERIFY returns only from the lambda here; the outer test function goes on.
        QVERIFY(form);
        d.type(form->Text7, QStringLiteral("总店"));
        d.type(form->Text1, serverText());
        d.type(form->Text2, login());
        if (!password().isEmpty())
            d.type(form->Text3, password());
        d.click(form->Command3);
        d.type(form->Text6, QStringLiteral("first set"));
        FormDriver::screenshotIfAsked(form, QStringLiteral("admin_create.png"));
        // Two answers are queued for the single click that follows, one for the question and one
        // for the success message.
        d.answer({MsgBoxResult::Ok, MsgBoxResult::Ok});
        d.click(form->Command1);
        // Creation leaves the form open, so it has to be closed here before the click on the tool
        // can return.
        d.click(form->Command2);
    });
    d.click(tool(QStringLiteral("创建帐套")));
    QCOMPARE(d.takeBoxes(), (QStringList{"您确信创建帐套?", "创建帐套成功！"}));
    QCOMPARE(m_bench.asked().title, QStringLiteral("输入数据库名称..."));
    QVERIFY(setExists(database));

    // The list shows the new set once it is opened again.
    auto *list = forms.form<FrmAccMGT>(QStringLiteral("FrmAccMGT"));
    // The open list is closed first, so the next click on the tool builds a new one that reads the
    // store again.
    d.clickTool(list, QStringLiteral("退出"));
    QVERIFY(!forms.existing(QStringLiteral("FrmAccMGT")));
    d.click(tool(QStringLiteral("帐套管理")));
    // The earlier pointer belongs to the form that was closed, so the list must be fetched again
    // from the registry.
    list = forms.form<FrmAccMGT>(QStringLiteral("FrmAccMGT"));
    QTRY_VERIFY(list->isVisible());
    // Row 1 holds the only registered set, with its name in column 0 and its database in column 4.
    QCOMPARE(list->Msg_Detail->TextMatrix(1, 0), QStringLiteral("总店"));
    QCOMPARE(list->Msg_Detail->TextMatrix(1, 4), database);

    // Registered before the double click on the list row, which opens the company form as a modal
    // dialog for that set.
    d.whenModal([&](QWidget *dialog) {
        auto *form = qobject_cast<FrmBasicInfo *>(dialog);
        QVERIFY(form);
        d.type(form->TxtCompany, QStringLiteral("星河贸易有限公司"));
        d.type(form->TxtAddr, QStringLiteral("上海市中山路8号"));
        d.type(form->Txtpost, QStringLiteral("200001"));
        d.type(form->TxtTel, QStringLiteral("021-5550123"));
        d.type(form->TxtMobile, QStringLiteral("13900000000"));
        d.type(form->TxtSale, QStringLiteral("17"));
        d.type(form->TxtPurTax, QStringLiteral("13"));
        FormDriver::screenshotIfAsked(form, QStringLiteral("admin_company.png"));
        // The year and the period mode lie on the second tab, which has to be in front before its
        // controls can take clicks and keys.
        QTabBar *tabs = form->SSTab1->tabBar();
        d.click(tabs, tabs->tabRect(1).center());
        // 2026 is not among the offered years 2006 to 2008, so the box must accept a typed year.
        d.type(form->Combo1, QStringLiteral("2026"));
        // Option1 selects calendar months, so the closing day left in TxtAccDate does not matter.
        d.click(form->Option1);
        FormDriver::screenshotIfAsked(form, QStringLiteral("admin_periods.png"));
        d.answer({MsgBoxResult::Ok});
        d.click(form->Command1);
        d.click(form->Command2);
    });
    d.doubleClickCell(list->Msg_Detail, 1, 0);
    QCOMPARE(d.takeBoxes(), QStringList{"创建成功!"});

    const AccountSetRecord r = listAccountSets(LocalConnString).first();
    {
        // As the client sees it, with its own login.
        Db client(connInfoForServer(r.serverIP, database, DbLogin(), DbPassword()));
        QCOMPARE(client.scalar(QStringLiteral("SELECT CstmName FROM B_CstmInfor")).toString(),
                 QStringLiteral("星河贸易有限公司"));
        QCOMPARE(client.scalar(QStringLiteral("SELECT count(*) FROM AccDateSet WHERE iyear = 2026")).toInt(), 12);
        // Calendar months give February 2026 as the 1st to the 28th. With the start value of day
        // 25 it would have been 26 January to 25 February.
        QCOMPARE(client
                     .scalar(QStringLiteral("SELECT FromDate || ' ' || ToDate FROM AccDateSet "
                                            "WHERE iyear = 2026 AND iperiod = 2"))
                     .toString(),
                 QStringLiteral("2026-02-01 2026-02-28"));
    }
    Db::closeIdleConnections(connInfoForServer(r.serverIP, database, DbLogin(), DbPassword()));

    d.whenModal([&](QWidget *dialog) {
        auto *form = qobject_cast<FrmConnSet *>(dialog);
        QVERIFY(form);
        // The settings form must show the server and login that the creation form registered.
        QCOMPARE(form->Text1->text(), serverText());
        QCOMPARE(form->Text2->text(), login());
        FormDriver::screenshotIfAsked(form, QStringLiteral("admin_connset.png"));
        // Closes the form without saving, which is why no message box is expected below.
        d.click(form->Command2);
    });
    d.click(tool(QStringLiteral("连接设置")));
    QCOMPARE(d.takeBoxes(), QStringList());
}

// QTEST_MAIN supplies main with an application object, which the widgets need. The moc include
// after it is required because a class with Q_OBJECT is declared in this source file.
QTEST_MAIN(TstAdminSetup)
#include "tst_admin_setup.moc"
