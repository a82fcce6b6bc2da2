/*
 * Checks the shell's shared procedures against a test account set that init() makes afresh for
 * each data row and cleanup() drops. Many of the procedures take their connection, year and period
 * from the global PubVar, so init() sets it, and a test changes it before the call when it needs
 * another period or an account set that cannot be opened. Data functions describe database rows as
 * Row and ContractLine values, which the test then inserts. Where a message box is expected, the
 * answer is given to m_boxes before the call, and the recorded boxes are compared afterwards.
 */
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include "client/shell/procedures/getjzm.h"
#include "client/shell/procedures/getzwfunction.h"
#include "client/shell/procedures/mdllogin.h"
#include "client/shell/procedures/pubfunction.h"
#include "client/shell/procedures/pubvar.h"
#include "client/shell/procedures/shared_procedures_store.h"
#include "platform/db/connstring.h"
#include "platform/db/db.h"
#include "platform/ui/flexgrid.h"
#include "platform/text/format.h"
#include "platform/ui/testing/msgboxscript.h"
#include "schema/testing/testaccountset.h"

#include <functional>
#include <memory>

using namespace shell;

namespace {

// A snapshot, token or cost row: the table's key values as the test writes them.
struct Row {
    QString sql;
    QVariantList values;
};

// A contract line, inserted with its own header in the order given (later rows get larger ids).
struct ContractLine {
    int year = 2024;
    int period = 3;
    QString flag = QStringLiteral("Y");
    QString prdCode;
    // Left unset, price and rate are invalid variants, which stand for a missing value rather than
    // 0.
    QVariant price;
    QVariant rate;
    QString vendor = QStringLiteral("V01010001");
};

struct Box {
    QString text;
    QString title;
    MsgBoxIcon icon = MsgBoxIcon::None;
};

using Guard = std::function<bool()>;

// Builds the row whose presence marks a period as closed. Any table name other than the first two
// gets the Acc_Sale_prd insert, so a misspelt name would quietly test the sales table.
Row snapshot(const QString &table, int year, int period)
{
    if (table == QLatin1String("Acc_procure_Prd"))
        return {QStringLiteral(
                    "INSERT INTO Acc_procure_Prd (iyear, iperiod, vencherid, prdcode, qty) VALUES (?, ?, ?, ?, ?)"),
                {year, period, QStringLiteral("V01010001"), QStringLiteral("A0010001"), 1.0}};
    // The quantity is 0 here, and the stock guard still has to report the period closed: the row
    // counts, not its amount.
    if (table == QLatin1String("Acc_dept_prd"))
        return {QStringLiteral("INSERT INTO Acc_dept_prd (iyear, iperiod, prdcode, qty) VALUES (?, ?, ?, ?)"),
                {year, period, QStringLiteral("A0010001"), 0.0}};
    return {QStringLiteral("INSERT INTO Acc_Sale_prd (iyear, iperiod, cstmid, prdcode, qty) VALUES (?, ?, ?, ?, ?)"),
            {year, period, QStringLiteral("C01010001"), QStringLiteral("A0010001"), 1.0}};
}

// classId is matched against the number that IsPeriodLocked() receives as its first argument; flag
// Y locks the period and N leaves it open.
Row token(int classId, int year, int period, const QString &flag)
{
    return {QStringLiteral("INSERT INTO AccToken (classid, iyear, iperiod, acctoken) VALUES (?, ?, ?, ?)"),
            {classId, year, period, flag}};
}

// price is a variant so that a row can be stored with no price at all, which the cost lookups
// treat like 0.
Row cost(int year, int period, const QString &prdCode, const QVariant &price)
{
    return {QStringLiteral("INSERT INTO Acc_Prd_Sub (iyear, iperiod, prdcode, preqty, presub, CurQty, CurSub, Price) "
                           "VALUES (?, ?, ?, 0, 0, 0, 0, ?)"),
            {year, period, prdCode, price}};
}

// A connection string whose account set does not exist.
QString unreachableConnString(const QTemporaryDir &dir)
{
    ConnInfo info;
    info.backend = Backend::SQLite;
    // The folder is never created, and SQLite does not create folders for a database file, so
    // opening the connection fails instead of making a new empty database.
    info.dataSource = dir.filePath(QStringLiteral("missing-folder"));
    info.catalog = QStringLiteral("nothing");
    return buildConnString(info);
}

} // namespace

// addColumn() and QFETCH carry column values through the meta-type system, so the custom column
// types must be declared to it.
Q_DECLARE_METATYPE(Row)
Q_DECLARE_METATYPE(QList<Row>)
Q_DECLARE_METATYPE(QList<ContractLine>)
Q_DECLARE_METATYPE(Guard)

class TstSharedProcedures : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls init() and cleanup() around every data row, so rows stay independent. The
    // _data functions run before init(), when m_set is null, and must not touch the database.
    void init();
    void cleanup();

    void periodGuards_data();
    void periodGuards();
    void periodGuardFailureReachesCaller();

    void periodLocked_data();
    void periodLocked();
    void periodLockedWhenCheckFails();

    void nextDocNumber_data();
    void nextDocNumber();
    void nextDocNumberUsesServerDateAndUpperCasePrefix_data();
    void nextDocNumberUsesServerDateAndUpperCasePrefix();
    void nextDocNumberFailures_data();
    void nextDocNumberFailures();

    void sumColumn_data();
    void sumColumn();
    void splitField_data();
    void splitField();
    void formatAmountBox_data();
    void formatAmountBox();

    void productPrices_data();
    void productPrices();
    void costLookups_data();
    void costLookups();

    void fzCode_data();
    void fzCode();
    void fzCodeWithoutLetterTable();

    void uniqueKeys_data();
    void uniqueKeys();
    void productOncePerContract();

private:
    void insertRows(const QList<Row> &rows);
    void insertContract(const ContractLine &line, int numid);
    void compareBoxes(const MsgBoxScript &script, const QList<Box> &expected);

    std::unique_ptr<TestAccountSet> m_set;
    std::unique_ptr<MsgBoxScript> m_boxes;
};

void TstSharedProcedures::init()
{
    m_set = std::make_unique<TestAccountSet>();
    m_boxes = std::make_unique<MsgBoxScript>();
    // The procedures under test open their connections through PubVar, so it must point at the new
    // account set before any of them is called.
    PubVar.ConnString = m_set->connString();
    PubVar.CurYear = 2024;
    PubVar.CurPeriod = 3;
    PubVar.PeriodFromDate = QStringLiteral("2024-03-01");
    PubVar.PeriodToDate = QStringLiteral("2024-03-31");
}

void TstSharedProcedures::cleanup()
{
    m_boxes.reset();
    m_set.reset();
}

void TstSharedProcedures::insertRows(const QList<Row> &rows)
{
    for (const Row &row : rows)
        m_set->exec(row.sql, row.values);
}

void TstSharedProcedures::insertContract(const ContractLine &line, int numid)
{
    // A contract is a header in Proc_OrderFile plus a line in Proc_OrderDetail that points to it
    // through Fileid, so the header goes in first and its new id comes back through RETURNING.
    Db db(m_set->connString());
    QSqlQuery q = db.query();
    prepareOrThrow(q,
                   QStringLiteral("INSERT INTO Proc_OrderFile (iyear, iperiod, numid, PurCode, VencherID, rate, flag) "
                                  "VALUES (?, ?, ?, ?, ?, ?, ?) RETURNING id"));
    bindValues(q, {line.year, line.period, numid, QStringLiteral("P%1").arg(numid), line.vendor, line.rate, line.flag});
    const qint64 id = insertReturningId(q);
    // sub and runfee are fixed at 0 and Num at 1, so an expected net price can only come from
    // Price and rate.
    db.exec(QStringLiteral("INSERT INTO Proc_OrderDetail (Fileid, PrdCode, Price, Num, sub, runfee) "
                           "VALUES (?, ?, ?, 1, 0, 0)"),
            {id, line.prdCode, line.price});
}

void TstSharedProcedures::compareBoxes(const MsgBoxScript &script, const QList<Box> &expected)
{
    // The count is checked first so that at(i) stays in range. A failed check returns from this
    // helper only: the test is marked failed, but the caller runs on.
    QCOMPARE(script.boxes().size(), expected.size());
    for (int i = 0; i < expected.size(); ++i) {
        QCOMPARE(script.boxes().at(i).text, expected.at(i).text);
        QCOMPARE(script.boxes().at(i).title, expected.at(i).title);
        QCOMPARE(script.boxes().at(i).icon, expected.at(i).icon);
        QCOMPARE(script.boxes().at(i).buttons, MsgBoxButtons::Ok);
    }
}

void TstSharedProcedures::periodGuards_data()
{
    QTest::addColumn<Guard>("guard");
    QTest::addColumn<QList<Row>>("rows");
    QTest::addColumn<bool>("closed");
    QTest::addColumn<QString>("message");

    // Wrapping each call lets one test body run all three guards; they read PubVar when called,
    // not when the row is built.
    const Guard pur = [] { return IsPurClosed(); };
    const Guard stock = [] { return IsStockClosed(); };
    const Guard sale = [] { return IsSaleClosed(); };
    const QString purMsg = QStringLiteral(" 本期采购结账不能进行操作！");
    const QString stockMsg = QStringLiteral(" 本期库存结账不能进行操作！");
    const QString saleMsg = QStringLiteral(" 本期销售结账不能进行操作！");

    QTest::newRow("purchase: no snapshot") << pur << QList<Row>{} << false << QString();
    QTest::newRow("purchase: current period")
        << pur << QList<Row>{snapshot("Acc_procure_Prd", 2024, 3)} << true << purMsg;
    // The period number matches but the year does not, so a guard that compared only iperiod would
    // fail here.
    QTest::newRow("purchase: same period, other year")
        << pur << QList<Row>{snapshot("Acc_procure_Prd", 2023, 3)} << false << QString();
    QTest::newRow("purchase: other period")
        << pur << QList<Row>{snapshot("Acc_procure_Prd", 2024, 2)} << false << QString();
    QTest::newRow("stock: current period")
        << stock << QList<Row>{snapshot("Acc_dept_prd", 2024, 3)} << true << stockMsg;
    QTest::newRow("stock: same period, other year")
        << stock << QList<Row>{snapshot("Acc_dept_prd", 2025, 3)} << false << QString();
    QTest::newRow("sales: current period") << sale << QList<Row>{snapshot("Acc_Sale_prd", 2024, 3)} << true << saleMsg;
    QTest::newRow("sales: other period") << sale << QList<Row>{snapshot("Acc_Sale_prd", 2024, 4)} << false << QString();
    // A row in one snapshot table must not close another area: each guard answers for its own
    // table.
    QTest::newRow("stock snapshot leaves purchase open")
        << pur << QList<Row>{snapshot("Acc_dept_prd", 2024, 3)} << false << QString();
    QTest::newRow("purchase snapshot leaves sales open")
        << sale << QList<Row>{snapshot("Acc_procure_Prd", 2024, 3)} << false << QString();
}

void TstSharedProcedures::periodGuards()
{
    QFETCH(Guard, guard);
    QFETCH(QList<Row>, rows);
    QFETCH(bool, closed);
    QFETCH(QString, message);
    insertRows(rows);
    if (closed)
        m_boxes->answer(MsgBoxResult::Ok);

    QCOMPARE(guard(), closed);
    compareBoxes(*m_boxes,
                 closed ? QList<Box>{{message, QStringLiteral("提示"), MsgBoxIcon::Information}} : QList<Box>{});
}

void TstSharedProcedures::periodGuardFailureReachesCaller()
{
    QTemporaryDir dir;
    PubVar.ConnString = unreachableConnString(dir);
    // The guards do not turn a database failure into an answer: it is thrown on to the caller and
    // no box appears. IsPeriodLocked() differs, see periodLockedWhenCheckFails().
    QVERIFY_THROWS_EXCEPTION(DbError, IsPurClosed());
    QVERIFY_THROWS_EXCEPTION(DbError, IsStockClosed());
    QVERIFY_THROWS_EXCEPTION(DbError, IsSaleClosed());
    QVERIFY(m_boxes->boxes().isEmpty());
}

void TstSharedProcedures::periodLocked_data()
{
    QTest::addColumn<QString>("date");
    QTest::addColumn<QList<Row>>("rows");
    QTest::addColumn<bool>("locked");
    QTest::addColumn<bool>("dateRefused");

    // The first and the last day both belong to the period, and a time after the date does not
    // push it outside.
    QTest::newRow("first day, no token") << "2024-03-01" << QList<Row>{} << false << false;
    QTest::newRow("last day, no token") << "2024-03-31" << QList<Row>{} << false << false;
    QTest::newRow("date and time inside") << "2024-03-15 10:20:30" << QList<Row>{} << false << false;
    QTest::newRow("day before the period") << "2024-02-29" << QList<Row>{} << true << true;
    QTest::newRow("day after the period") << "2024-04-01" << QList<Row>{} << true << true;
    // A missing or unreadable date is treated like one outside the period: refused with the box
    // and reported as locked.
    QTest::newRow("no date") << "" << QList<Row>{} << true << true;
    QTest::newRow("not a date") << "2024-03-1x" << QList<Row>{} << true << true;
    QTest::newRow("token Y") << "2024-03-15" << QList<Row>{token(2, 2024, 3, "Y")} << true << false;
    QTest::newRow("token N") << "2024-03-15" << QList<Row>{token(2, 2024, 3, "N")} << false << false;
    // The test asks for class 2 in 2024/3; a Y token counts only if class, year and period all
    // match.
    QTest::newRow("token of another class") << "2024-03-15" << QList<Row>{token(1, 2024, 3, "Y")} << false << false;
    QTest::newRow("token of another year") << "2024-03-15" << QList<Row>{token(2, 2023, 3, "Y")} << false << false;
    QTest::newRow("token of another period") << "2024-03-15" << QList<Row>{token(2, 2024, 2, "Y")} << false << false;
    // Both reasons to lock hold here, yet only one box is expected, the one about the date.
    QTest::newRow("outside date with token") << "2024-04-01" << QList<Row>{token(2, 2024, 3, "Y")} << true << true;
}

void TstSharedProcedures::periodLocked()
{
    QFETCH(QString, date);
    QFETCH(QList<Row>, rows);
    QFETCH(bool, locked);
    QFETCH(bool, dateRefused);
    insertRows(rows);
    if (dateRefused)
        m_boxes->answer(MsgBoxResult::Ok);

    QCOMPARE(IsPeriodLocked(2, PubVar.CurYear, PubVar.CurPeriod, date), locked);
    compareBoxes(*m_boxes, dateRefused ? QList<Box>{{QStringLiteral("所选日期不在本会计期内！"), QStringLiteral("提示"),
                                                     MsgBoxIcon::Information}}
                                       : QList<Box>{});
}

void TstSharedProcedures::periodLockedWhenCheckFails()
{
    QTemporaryDir dir;
    PubVar.ConnString = unreachableConnString(dir);
    m_boxes->answer(MsgBoxResult::Ok);

    // The date is inside the period, so the box can only come from the failed lookup. When the
    // state cannot be read the answer is locked, so a caller that obeys it leaves alone a period
    // that may be closed.
    QCOMPARE(IsPeriodLocked(2, 2024, 3, QStringLiteral("2024-03-15")), true);
    QCOMPARE(m_boxes->boxes().size(), 1);
    QVERIFY(!m_boxes->boxes().at(0).text.isEmpty());
    QCOMPARE(m_boxes->boxes().at(0).title, QStringLiteral("提示"));
}

void TstSharedProcedures::nextDocNumber_data()
{
    QTest::addColumn<QStringList>("stored");
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QString>("expected");

    // A number is the prefix, the yymmdd date and a serial of at least three digits, starting at
    // 001.
    QTest::newRow("first of the day") << QStringList{} << "YK"
                                      << "YK240315001";
    // The stored order does not matter: 007 is the highest, so 008 follows, and the gap between
    // 002 and 005 is not filled.
    QTest::newRow("next after the highest") << QStringList{"YK240315002", "YK240315007", "YK240315005"} << "YK"
                                            << "YK240315008";
    QTest::newRow("after 999") << QStringList{"YK240315999"} << "YK"
                               << "YK2403151000";
    // As text, YK2403151000 sorts before YK240315999, so a text maximum would hand out 1000 a
    // second time; comparing serials as numbers gives 1001.
    QTest::newRow("numeric maximum past 999") << QStringList{"YK240315999", "YK2403151000"} << "YK"
                                              << "YK2403151001";
    QTest::newRow("other days ignored") << QStringList{"YK240314009", "YK240316004"} << "YK"
                                        << "YK240315001";
    QTest::newRow("other prefixes ignored") << QStringList{"XX240315050", "Y240315060", "YK240315003"} << "YK"
                                            << "YK240315004";
    QTest::newRow("date elsewhere in the number ignored") << QStringList{"YKX240315020", "A240315YK9"} << "YK"
                                                          << "YK240315001";
    // Letters, an empty serial and a signed one are all passed over, so the count starts at 001.
    QTest::newRow("serial that is no number ignored") << QStringList{"YK240315ABC", "YK240315", "YK240315-5"} << "YK"
                                                      << "YK240315001";
    // In a LIKE pattern _ matches any character, so Y_ would also take in YK240315009 and give
    // 010; it has to be matched literally, which gives 005.
    QTest::newRow("prefix with a wildcard character") << QStringList{"Y_240315004", "YK240315009"} << "Y_"
                                                      << "Y_240315005";
}

void TstSharedProcedures::nextDocNumber()
{
    QFETCH(QStringList, stored);
    QFETCH(QString, prefix);
    QFETCH(QString, expected);
    for (const QString &number : stored)
        m_set->exec(QStringLiteral("INSERT INTO Inv_YkFile (fileid) VALUES (?)"), {number});

    // The date digits are passed in, so the expected numbers do not depend on the day the test
    // runs.
    QCOMPARE(nextDocNumberForDate(m_set->connString(), QStringLiteral("fileid"), QStringLiteral("Inv_YkFile"), prefix,
                                  QStringLiteral("240315")),
             expected);
}

void TstSharedProcedures::nextDocNumberUsesServerDateAndUpperCasePrefix_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("prefix");

    QTest::newRow("as the transfer form asks") << "fileid"
                                               << "Inv_YkFile"
                                               << "YK";
    QTest::newRow("lower-case prefix") << "fileid"
                                       << "Inv_YkFile"
                                       << "yk";
    QTest::newRow("names in other letter case") << "FILEID"
                                                << "inv_ykfile"
                                                << "Yk";
}

void TstSharedProcedures::nextDocNumberUsesServerDateAndUpperCasePrefix()
{
    QFETCH(QString, field);
    QFETCH(QString, table);
    QFETCH(QString, prefix);
    // NextDocNumber() takes the day from the database, so the expected digits are read from there
    // too. The first 10 characters are the date, and 2024-03-15 would become 240315.
    const QString digits =
        Format(parseDate(m_set->scalar(QStringLiteral("SELECT * FROM 服务器时间")).toString().left(10)),
               QStringLiteral("yymmdd"));
    // Serial 041 is stored so that 042 shows the number was really looked up; without a match the
    // answer would end in 001.
    m_set->exec(QStringLiteral("INSERT INTO Inv_YkFile (fileid) VALUES (?)"),
                {QStringLiteral("YK") + digits + QStringLiteral("041")});

    QCOMPARE(NextDocNumber(field, table, prefix), QStringLiteral("YK") + digits + QStringLiteral("042"));
    // prefix is an in-out argument: yk comes back as YK, and the number is built and searched with
    // the upper-case form.
    QCOMPARE(prefix, QStringLiteral("YK"));
    QVERIFY(m_boxes->boxes().isEmpty());
}

void TstSharedProcedures::nextDocNumberFailures_data()
{
    QTest::addColumn<bool>("reachable");
    QTest::addColumn<QString>("table");

    QTest::newRow("table not a number column") << true << "B_PrdFile";
    QTest::newRow("account set unreachable") << false << "Inv_YkFile";
}

void TstSharedProcedures::nextDocNumberFailures()
{
    QFETCH(bool, reachable);
    QFETCH(QString, table);
    QTemporaryDir dir;
    if (!reachable)
        PubVar.ConnString = unreachableConnString(dir);
    m_boxes->answer(MsgBoxResult::Ok);

    QString prefix = QStringLiteral("yk");
    // A failure gives an empty number after one box, so callers must test the result before they
    // use it. The prefix is upper-cased even then.
    QCOMPARE(NextDocNumber(QStringLiteral("fileid"), table, prefix), QString());
    QCOMPARE(prefix, QStringLiteral("YK"));
    QCOMPARE(m_boxes->boxes().size(), 1);
    QVERIFY(!m_boxes->boxes().at(0).text.isEmpty());
    QCOMPARE(m_boxes->boxes().at(0).icon, MsgBoxIcon::None);
    QCOMPARE(m_boxes->boxes().at(0).title, programTitle());
}

void TstSharedProcedures::sumColumn_data()
{
    QTest::addColumn<QStringList>("cells"); // rows below the heading; the last is the totals row
    QTest::addColumn<int>("column");
    QTest::addColumn<double>("expected");

    // 5 + 0 + 1000.50 = 1005.5: a word counts as 0, the grouping comma is accepted, and 99 in the
    // last row is left out.
    QTest::newRow("numbers, word and grouped amount") << QStringList{"5", "abc", "1,000.50", "99"} << 1 << 1005.5;
    QTest::newRow("totals row only") << QStringList{"99"} << 1 << 0.0;
    QTest::newRow("heading only") << QStringList{} << 1 << 0.0;
    QTest::newRow("signs, blanks and empty cells") << QStringList{"-2.5", "", " 3 ", "+1", "7"} << 1 << 1.5;
    // The grid has columns 0 to 2, so 4 and -1 are both outside and give 0 instead of an error.
    QTest::newRow("column beyond the grid") << QStringList{"5", "6", "7"} << 4 << 0.0;
    QTest::newRow("negative column") << QStringList{"5", "6", "7"} << -1 << 0.0;
}

void TstSharedProcedures::sumColumn()
{
    QFETCH(QStringList, cells);
    QFETCH(int, column);
    QFETCH(double, expected);
    FlexGrid grid;
    grid.setCols(3);
    grid.setRows(cells.size() + 1);
    for (int i = 0; i < cells.size(); ++i) {
        grid.setTextMatrix(i + 1, 1, cells.at(i));
        // Filled with large numbers so that a sum over the wrong column cannot go unnoticed.
        grid.setTextMatrix(i + 1, 2, QStringLiteral("1000"));
    }

    QCOMPARE(SumColumn(grid, column), expected);
}

void TstSharedProcedures::splitField_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("delimiter");
    QTest::addColumn<int>("part");
    QTest::addColumn<QString>("expected");

    const QString picked = QStringLiteral("P001  |  Aspirin");
    QTest::newRow("code of a picked entry") << picked << "|" << 1 << "P001";
    QTest::newRow("name of a picked entry") << picked << "|" << 2 << "Aspirin";
    QTest::newRow("part beyond the last") << picked << "|" << 3 << "";
    // Parts count from 1, so 0 and -1 name no part and give an empty string, as does 3 when there
    // are two.
    QTest::newRow("part 0") << picked << "|" << 0 << "";
    QTest::newRow("negative part") << picked << "|" << -1 << "";
    QTest::newRow("empty text") << ""
                                << "|" << 1 << "";
    QTest::newRow("no delimiter in the text") << "abc"
                                              << "|" << 1 << "abc";
    QTest::newRow("empty part kept in place") << "a||c"
                                              << "|" << 3 << "c";
    QTest::newRow("empty part itself") << "a|  |c"
                                       << "|" << 2 << "";
    // Split at the lower-case x only, the parts are aXb and c. Ignoring case would give b as part
    // 2.
    QTest::newRow("delimiter case matters") << "aXbxc"
                                            << "x" << 2 << "c";
    QTest::newRow("longer delimiter") << "a--b--c"
                                      << "--" << 2 << "b";
    QTest::newRow("empty delimiter gives the whole text") << " abc "
                                                          << "" << 1 << "abc";
    QTest::newRow("chinese text") << "北京  |  上海"
                                  << "|" << 2 << "上海";
}

void TstSharedProcedures::splitField()
{
    QFETCH(QString, text);
    QFETCH(QString, delimiter);
    QFETCH(int, part);
    QFETCH(QString, expected);
    QCOMPARE(SplitField(text, delimiter, part), expected);
}

void TstSharedProcedures::formatAmountBox_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<bool>("refused");

    QTest::newRow("plain number") << "1234.5"
                                  << "1,234.50" << false;
    // The procedure has to accept its own output, since the box keeps the formatted text for the
    // next call.
    QTest::newRow("already formatted") << "1,234.50"
                                       << "1,234.50" << false;
    QTest::newRow("blanks around") << " 12 "
                                   << "12.00" << false;
    QTest::newRow("negative, rounded") << "-1234.567"
                                       << "-1,234.57" << false;
    QTest::newRow("word") << "abc"
                          << "0.00" << true;
    QTest::newRow("empty box") << ""
                               << "0.00" << true;
    // A number at the front is not enough: the whole text must be a number, or a message is shown
    // and the box falls back to 0.00.
    QTest::newRow("number followed by text") << "12元"
                                             << "0.00" << true;
}

void TstSharedProcedures::formatAmountBox()
{
    QFETCH(QString, typed);
    QFETCH(QString, expected);
    QFETCH(bool, refused);
    QLineEdit box;
    box.setText(typed);
    if (refused)
        m_boxes->answer(MsgBoxResult::Ok);

    FormatAmountBox(&box);
    QCOMPARE(box.text(), expected);
    compareBoxes(*m_boxes,
                 refused ? QList<Box>{{QStringLiteral("请输入数字"), QStringLiteral("提示"), MsgBoxIcon::Information}}
                         : QList<Box>{});
}

void TstSharedProcedures::productPrices_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<double>("sale");
    QTest::addColumn<double>("purchase");

    QTest::newRow("product with prices") << "A0010001" << 12.5 << 8.25;
    QTest::newRow("code with blanks around") << " A0010001 " << 12.5 << 8.25;
    QTest::newRow("product without prices") << "A0010002" << 0.0 << 0.0;
    QTest::newRow("unknown product") << "A0019999" << 0.0 << 0.0;
    // The quote must reach the database as part of the value. Put into the SQL text as it is, it
    // would end the string and raise an error instead of finding nothing.
    QTest::newRow("quote in the code") << "A001'0001" << 0.0 << 0.0;
}

void TstSharedProcedures::productPrices()
{
    QFETCH(QString, code);
    QFETCH(double, sale);
    QFETCH(double, purchase);
    m_set->exec(QStringLiteral("INSERT INTO B_PrdFile (PrdCode, PrdName, xsprice, cgprice) VALUES (?, ?, ?, ?)"),
                {QStringLiteral("A0010001"), QStringLiteral("阿司匹林"), 12.5, 8.25});
    m_set->exec(QStringLiteral("INSERT INTO B_PrdFile (PrdCode, PrdName) VALUES (?, ?)"),
                {QStringLiteral("A0010002"), QStringLiteral("无价产品")});

    QCOMPARE(GetPrdSalePrice(code), sale);
    QCOMPARE(GetPrdPurPrice(code), purchase);
}

void TstSharedProcedures::costLookups_data()
{
    QTest::addColumn<int>("period");
    QTest::addColumn<QList<Row>>("costs");
    QTest::addColumn<QList<ContractLine>>("contracts");
    QTest::addColumn<double>("previous");
    QTest::addColumn<double>("current");
    QTest::addColumn<double>("lastNet");

    const QString p = QStringLiteral("A0010001");
    // A null variant of type double, for a cost, rate or price that is missing rather than 0.
    const QVariant none{QMetaType::fromType<double>()};
    auto line = [&](double price, const QVariant &rate) {
        ContractLine l;
        l.prdCode = p;
        l.price = price;
        l.rate = rate;
        return l;
    };

    QTest::newRow("nothing stored") << 3 << QList<Row>{} << QList<ContractLine>{} << 0.0 << 0.0 << 0.0;
    // Costs come from the stored rows, 4.5 for period 2 and 5.25 for period 3; the contract
    // decides only the third value, 11.7 / 1.17 = 10.
    QTest::newRow("stored costs of both periods") << 3 << QList<Row>{cost(2024, 2, p, 4.5), cost(2024, 3, p, 5.25)}
                                                  << QList<ContractLine>{line(11.7, 17)} << 4.5 << 5.25 << 10.0;
    // Before 2024/1 comes 2023/12, so 6.0 is right. The 9.0 row would be read if the year were
    // left at 2024, the 8.0 row if the period were left at 1.
    QTest::newRow("period 1 reads period 12 of the year before")
        << 1 << QList<Row>{cost(2023, 12, p, 6.0), cost(2024, 12, p, 9.0), cost(2023, 1, p, 8.0)}
        << QList<ContractLine>{} << 6.0 << 0.0 << 0.0;
    QTest::newRow("another product's cost is not read")
        << 3 << QList<Row>{cost(2024, 2, QStringLiteral("A0010002"), 4.5)} << QList<ContractLine>{} << 0.0 << 0.0
        << 0.0;
    // No usable cost is stored, so the last contract price stands in for both periods: 11.7 / (1 +
    // 17 / 100) = 10.
    QTest::newRow("cost 0 falls back to the contract price without tax")
        << 3 << QList<Row>{cost(2024, 2, p, 0.0)} << QList<ContractLine>{line(11.7, 17)} << 10.0 << 10.0 << 10.0;
    QTest::newRow("empty stored cost falls back")
        << 3 << QList<Row>{cost(2024, 2, p, none)} << QList<ContractLine>{line(23.4, 17)} << 20.0 << 20.0 << 20.0;
    // Only 0 and a missing value count as no cost. -3 is returned, while period 3, with no row,
    // falls back to 10.
    QTest::newRow("negative cost is kept")
        << 3 << QList<Row>{cost(2024, 2, p, -3.0)} << QList<ContractLine>{line(11.7, 17)} << -3.0 << 10.0 << 10.0;
    QTest::newRow("rate 0 keeps the price")
        << 3 << QList<Row>{} << QList<ContractLine>{line(12.0, 0)} << 12.0 << 12.0 << 12.0;
    QTest::newRow("empty rate keeps the price")
        << 3 << QList<Row>{} << QList<ContractLine>{line(12.0, none)} << 12.0 << 12.0 << 12.0;
    // The divisor 1 + -100 / 100 is 0 here, so the division has to be skipped and 0 returned.
    QTest::newRow("rate -100 gives 0") << 3 << QList<Row>{} << QList<ContractLine>{line(12.0, -100)} << 0.0 << 0.0
                                       << 0.0;
    {
        ContractLine emptyPrice = line(0, 17);
        emptyPrice.price = none;
        QTest::newRow("empty price gives 0")
            << 3 << QList<Row>{} << QList<ContractLine>{emptyPrice} << 0.0 << 0.0 << 0.0;
    }
    {
        // The newest line counts whatever its period, vendor, void flag or missing master rows.
        ContractLine older = line(11.7, 17);
        ContractLine newer = line(35.1, 17);
        newer.year = 2022;
        newer.period = 7;
        newer.flag = QStringLiteral("N");
        newer.vendor = QStringLiteral("V99990000");
        // This line gets the highest id of the three, so the newest line must be sought among the
        // product's own lines: 35.1 / 1.17 = 30 is expected and not 99.
        ContractLine otherProduct = line(99.0, 0);
        otherProduct.prdCode = QStringLiteral("A0010002");
        QTest::newRow("newest contract line by id")
            << 3 << QList<Row>{} << QList<ContractLine>{older, newer, otherProduct} << 30.0 << 30.0 << 30.0;
    }
}

void TstSharedProcedures::costLookups()
{
    QFETCH(int, period);
    QFETCH(QList<Row>, costs);
    QFETCH(QList<ContractLine>, contracts);
    QFETCH(double, previous);
    QFETCH(double, current);
    QFETCH(double, lastNet);
    PubVar.CurPeriod = qint16(period);
    insertRows(costs);
    for (int i = 0; i < contracts.size(); ++i)
        insertContract(contracts.at(i), i + 1);
    // Only the usual vendor has a master row and no product has one: a contract line counts all the same.
    m_set->exec(QStringLiteral("INSERT INTO B_VercherDetail (VencherID, VencherName) VALUES (?, ?)"),
                {QStringLiteral("V01010001"), QStringLiteral("供应商")});

    // QCOMPARE allows doubles a tiny relative difference, so 11.7 / 1.17 need not come out as
    // exactly 10.
    QCOMPARE(GetPrevCostPrice(QStringLiteral("A0010001")), previous);
    QCOMPARE(GetCurCostPrice(QStringLiteral("A0010001")), current);
    QCOMPARE(GetLastPurNetPrice(QStringLiteral("A0010001")), lastNet);

    // A report looks up every row on one connection: the same answers, asked twice over the
    // statements prepared by the first, and no connection opened for them.
    Db db(PubVar.ConnString);
    // Read after db has been opened, so that its own connection is not counted.
    const quint64 opened = Db::connectionsOpened();
    const YearPeriod before = previousPeriod(PubVar.CurYear, PubVar.CurPeriod);
    for (int i = 0; i < 2; ++i) {
        QCOMPARE(costPrice(db, QStringLiteral("A0010001"), before.year, before.period), previous);
        QCOMPARE(costPrice(db, QStringLiteral(" A0010001 "), PubVar.CurYear, PubVar.CurPeriod), current);
        QCOMPARE(lastPurNetPrice(db, QStringLiteral("A0010001")), lastNet);
    }
    QCOMPARE(Db::connectionsOpened(), opened);
}

void TstSharedProcedures::fzCode_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected");

    QTest::newRow("chinese, latin and digits") << "北京a1"
                                               << "BJa1";
    QTest::newRow("empty name") << ""
                                << "";
    QTest::newRow("latin only") << "Abc-12"
                                << "Abc-12";
}

void TstSharedProcedures::fzCode()
{
    QFETCH(QString, name);
    QFETCH(QString, expected);
    QCOMPARE(GetFZCode(name), expected);
    // No box means that the letter table was found and loaded.
    QVERIFY(m_boxes->boxes().isEmpty());
}

void TstSharedProcedures::fzCodeWithoutLetterTable()
{
    QTemporaryDir dir;
    const QString missing = dir.filePath(QStringLiteral("GB2312SM.Lib"));
    m_boxes->answer(MsgBoxResult::Ok);

    // The table cannot be loaded, so the name comes back unchanged after one box; the failure does
    // not reach the caller in any other way.
    QCOMPARE(GetFZCode(QStringLiteral("北京a1"), missing), QStringLiteral("北京a1"));
    compareBoxes(*m_boxes, {{QStringLiteral("加载库文件 ") + missing + QStringLiteral(" 失败！"),
                             QStringLiteral("来自类 cHZtoSM 的错误"), MsgBoxIcon::Exclamation}});
}

void TstSharedProcedures::uniqueKeys_data()
{
    QTest::addColumn<Row>("first");
    QTest::addColumn<Row>("second");
    QTest::addColumn<bool>("refused");

    const QString contract =
        QStringLiteral("INSERT INTO Proc_OrderFile (iyear, iperiod, numid, PurCode) VALUES (?, ?, ?, ?)");
    QTest::newRow("contract number twice in a period")
        << Row{contract, {2024, 3, 1, "P24030001"}} << Row{contract, {2024, 3, 1, "P24030001"}} << true;
    // The same numid may be used again in another period, so the key must include iperiod.
    QTest::newRow("contract number in another period")
        << Row{contract, {2024, 3, 1, "P24030001"}} << Row{contract, {2024, 4, 1, "P24040001"}} << false;
    QTest::newRow("stock snapshot row twice")
        << snapshot("Acc_dept_prd", 2024, 3) << snapshot("Acc_dept_prd", 2024, 3) << true;
    QTest::newRow("vendor goods snapshot row twice")
        << snapshot("Acc_procure_Prd", 2024, 3) << snapshot("Acc_procure_Prd", 2024, 3) << true;
    QTest::newRow("customer goods snapshot row twice")
        << snapshot("Acc_Sale_prd", 2024, 3) << snapshot("Acc_Sale_prd", 2024, 3) << true;
    // The two prices differ, so the refusal comes from year, period and product code alone.
    QTest::newRow("closing cost twice") << cost(2024, 3, "A0010001", 1.0) << cost(2024, 3, "A0010001", 2.0) << true;
    QTest::newRow("closing cost of the next period")
        << cost(2024, 3, "A0010001", 1.0) << cost(2024, 4, "A0010001", 2.0) << false;
}

void TstSharedProcedures::uniqueKeys()
{
    QFETCH(Row, first);
    QFETCH(Row, second);
    QFETCH(bool, refused);
    // Outside the try block: the first row must go in, and an error here ends the test instead of
    // counting as a refusal.
    m_set->exec(first.sql, first.values);
    bool refusedByKey = false;
    try {
        m_set->exec(second.sql, second.values);
    } catch (const DbError &e) {
        refusedByKey = e.isUniqueViolation();
        // Any other database error, such as a wrong column name, must not pass for a refusal by
        // the key.
        if (!refusedByKey)
            QFAIL(qPrintable(e.description()));
    }
    QCOMPARE(refusedByKey, refused);
}

void TstSharedProcedures::productOncePerContract()
{
    ContractLine line;
    line.prdCode = QStringLiteral("A0010001");
    line.price = 10.0;
    insertContract(line, 1);
    // Only one contract has been stored in this fresh account set, so the query needs no WHERE
    // clause.
    const qint64 id = m_set->scalar(QStringLiteral("SELECT id FROM Proc_OrderFile")).toLongLong();
    const QString insert = QStringLiteral("INSERT INTO Proc_OrderDetail (Fileid, PrdCode, Price, Num, sub, runfee) "
                                          "VALUES (?, ?, 1, 1, 1, 0)");
    // A different product under the same contract is accepted, so the key covers Fileid and
    // PrdCode together and not Fileid alone.
    m_set->exec(insert, {id, QStringLiteral("A0010002")});
    try {
        m_set->exec(insert, {id, QStringLiteral("A0010001")});
        QFAIL("a second line of the same product was stored");
    } catch (const DbError &e) {
        QVERIFY2(e.isUniqueViolation(), qPrintable(e.description()));
    }
    // The line from insertContract() and the A0010002 line; the refused one left nothing behind.
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT count(*) FROM Proc_OrderDetail")).toInt(), 2);
}

// The full main is needed rather than the guiless one: QLineEdit is a widget and requires a
// QApplication.
QTEST_MAIN(TstSharedProcedures)
#include "tst_shared_procedures.moc"
