/*
 * Checks the code table store against a real test database: the list of editors, inserting,
 * changing and deleting rows, and turning typed text into column values. Each test function, and
 * each data row of one, gets its own TestAccountSet from init, so changes do not leak from one to
 * the next. The general round trip is driven by the table definitions themselves, with sample
 * values chosen by column type. The other tests take single tables and cover ids given by the
 * database, rows changed by someone else, rows without a key and rows the database refuses.
 */
#include <QTest>

#include "client/masterdata/code_tables.h"
#include "platform/db/db.h"
#include "schema/testing/testaccountset.h"

#include <memory>

using namespace masterdata;

namespace {

// Holds a quote, a comment mark and a second statement. It reads back unchanged only if the store
// passes it to the database as data and not as part of the SQL.
const QString kHostile = QStringLiteral("O'Brien -- 1'); DELETE FROM x; --");

// A value of the column's type that no seed holds; variant picks a second one.
QVariant sampleValue(const CodeTableColumn &c, int variant)
{
    switch (c.type) {
    case CodeColumnType::Code:
        return variant == 0 ? QStringLiteral("Z901") : QStringLiteral("Z902");
    case CodeColumnType::Integer:
        // Iperiod gets 5 or 6, the other integer columns 2031 or 2032.
        return c.name == QLatin1String("Iperiod") ? 5 + variant : 2031 + variant;
    case CodeColumnType::Double:
        return variant == 0 ? 0.17 : 0.13;
    case CodeColumnType::Date:
        // Dates are given as ISO text, and the round trip compares them in that form with what the
        // store reads back.
        return variant == 0 ? QStringLiteral("2031-05-01") : QStringLiteral("2031-05-31");
    case CodeColumnType::Text:
        break;
    }
    return variant == 0 ? kHostile : QStringLiteral("第二");
}

// Gives one entry per column, with an invalid QVariant where the column is not editable, so that
// index i means the same column here as in def.columns.
QVariantList sampleValues(const CodeTableDef &def)
{
    QVariantList values;
    for (const CodeTableColumn &c : def.columns)
        values << (c.editable ? sampleValue(c, 0) : QVariant());
    return values;
}

// The caller uses the result directly as an index, so a definition tested this way needs at least
// one editable column.
int firstEditable(const CodeTableDef &def)
{
    for (int i = 0; i < def.columns.size(); ++i)
        if (def.columns[i].editable)
            return i;
    return -1;
}

// Compares the whole key, as a key may have several parts, and returns a copy of the row, or
// nothing when the key is not there.
std::optional<CodeTableRow> rowWith(const QList<CodeTableRow> &rows, const QVariantList &key)
{
    for (const CodeTableRow &r : rows)
        if (r.key == key)
            return r;
    return std::nullopt;
}

} // namespace

// Qt Test runs the private slots in the order they are declared. A slot ending in _data supplies
// the rows for the test it is named after.
class TstCodeTableStore : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void editorsAreTheTenTables();
    void eachEditorInsertsUpdatesAndDeletes_data();
    void eachEditorInsertsUpdatesAndDeletes();
    void databaseAssignsTheHiddenId();
    void changedMeanwhileIsNotWritten_data();
    void changedMeanwhileIsNotWritten();
    void keylessCompanyRowIsFoundByItsValues();
    void refusedRowRaisesTheDatabaseText();
    void typedTextBecomesColumnValue_data();
    void typedTextBecomesColumnValue();

private:
    // Owns the database of the running test and is null between cleanup and the next init.
    std::unique_ptr<TestAccountSet> m_set;
};

// Qt Test calls this before each test function and before each data row, so a row inserted by one
// case cannot disturb the counts of another.
void TstCodeTableStore::init()
{
    m_set = std::make_unique<TestAccountSet>();
}

// Runs after failed cases too, so their database is released before the next one is made.
void TstCodeTableStore::cleanup()
{
    m_set.reset();
}

void TstCodeTableStore::editorsAreTheTenTables()
{
    QStringList names;
    for (const CodeTableSetup &s : codeTableSetups())
        names << s.formName;
    // The lists are compared in order, so moving an editor fails here just as adding or removing
    // one does.
    QCOMPARE(names, (QStringList{QStringLiteral("FrmPrdClass"), QStringLiteral("FrmSendType"),
                                 QStringLiteral("FrmSubOrderType"), QStringLiteral("FrmPayType"),
                                 QStringLiteral("FrmFuKuanClass"), QStringLiteral("Frm_库房设置"),
                                 QStringLiteral("FrmSeller"), QStringLiteral("FrmCompany"),
                                 QStringLiteral("Frm_套打公司信息设置"), QStringLiteral("Frm_会计期设置")}));
    QCOMPARE(codeTableSetup(QStringLiteral("FrmCompany"))->def.columns.size(), 7);
    // A form name that is not among the setups must give a null result, not some default editor.
    QVERIFY(!codeTableSetup(QStringLiteral("FrmPrd")));
}

// The rows come from codeTableSetups(), so an editor added there gets the round trip below without
// a change here.
void TstCodeTableStore::eachEditorInsertsUpdatesAndDeletes_data()
{
    QTest::addColumn<QString>("form");
    for (const CodeTableSetup &s : codeTableSetups())
        QTest::newRow(s.formName.toUtf8()) << s.formName;
}

// Takes one row through insert, read, change and delete, reloading the table after each write so
// that the checks see what the database holds and not only what the call returned.
void TstCodeTableStore::eachEditorInsertsUpdatesAndDeletes()
{
    QFETCH(QString, form);
    const CodeTableDef &def = codeTableSetup(form)->def;
    const QString conn = m_set->connString();
    // Counts are compared with this starting size because a table may already hold rows.
    const int before = loadCodeTable(conn, def).size();

    QVariantList typed = sampleValues(def);
    CodeTableRow row = insertCodeRow(conn, def, typed);
    QList<CodeTableRow> rows = loadCodeTable(conn, def);
    QCOMPARE(rows.size(), before + 1);
    // The key returned by the insert has to be the one a fresh load gives the same row.
    std::optional<CodeTableRow> read = rowWith(rows, row.key);
    QVERIFY(read);
    for (int i = 0; i < def.columns.size(); ++i)
        if (def.columns[i].editable)
            QCOMPARE(read->values[i], typed[i]);

    const int col = firstEditable(def);
    const QVariant changed = sampleValue(def.columns[col], 1);
    QCOMPARE(updateCodeCell(conn, def, *read, col, changed), RowWrite::Written);
    // updateCodeCell also brings the row it was given up to date. If the changed column belongs to
    // the key, the next lookup works only because read->key has moved too.
    QCOMPARE(read->values[col], changed);
    rows = loadCodeTable(conn, def);
    std::optional<CodeTableRow> again = rowWith(rows, read->key);
    QVERIFY(again);
    QCOMPARE(again->values[col], changed);

    QCOMPARE(deleteCodeRow(conn, def, *again), RowWrite::Written);
    QCOMPARE(loadCodeTable(conn, def).size(), before);
    // Deleting the same row a second time must report Gone, neither raising an error nor claiming
    // success.
    QCOMPARE(deleteCodeRow(conn, def, *again), RowWrite::Gone);
}

// Covers a table whose id is not among its columns and one that shows it. In both the row returned
// by the insert must already carry the id the database gave.
void TstCodeTableStore::databaseAssignsTheHiddenId()
{
    const CodeTableDef &send = codeTableSetup(QStringLiteral("FrmSendType"))->def;
    // Only the one visible value is passed; the id comes back in the key alone.
    const CodeTableRow a = insertCodeRow(m_set->connString(), send, {QStringLiteral("汽运")});
    const CodeTableRow b = insertCodeRow(m_set->connString(), send, {QStringLiteral("铁路")});
    QVERIFY(a.key.at(0).toLongLong() > 0);
    QVERIFY(b.key.at(0).toLongLong() > a.key.at(0).toLongLong());
    // Reading the row by the returned id proves that the key belongs to this very row and not just
    // to some valid one.
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT SendType FROM B_SendClass WHERE id = ?"), {b.key.at(0)}).toString(),
             QStringLiteral("铁路"));

    // The warehouse id is shown, but the database gives it: a typed id is not written.
    const CodeTableDef &store = codeTableSetup(QStringLiteral("Frm_库房设置"))->def;
    const CodeTableRow w =
        insertCodeRow(m_set->connString(), store, {999, QStringLiteral(" 02 "), QStringLiteral("分库")});
    QVERIFY(w.values.at(0).toLongLong() > 0);
    QVERIFY(w.values.at(0).toLongLong() != 999);
    // The typed 999 must be replaced in the row's values too, or the grid would show an id that
    // the table does not have.
    QCOMPARE(w.values.at(0), w.key.at(0));
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT deptname FROM B_Deptment WHERE id = ?"), {w.key.at(0)}).toString(),
             QStringLiteral("分库"));
}

// Each statement stands for another user's write between the load and the save. None has a WHERE,
// which is enough because B_PrdClass holds just the one row the test inserts.
void TstCodeTableStore::changedMeanwhileIsNotWritten_data()
{
    QTest::addColumn<QString>("otherUser");
    QTest::newRow("cell changed") << QStringLiteral("UPDATE B_PrdClass SET ClassName = '别人改的'");
    QTest::newRow("row deleted") << QStringLiteral("DELETE FROM B_PrdClass");
    QTest::newRow("key changed") << QStringLiteral("UPDATE B_PrdClass SET ClassCode = 'B001'");
}

void TstCodeTableStore::changedMeanwhileIsNotWritten()
{
    QFETCH(QString, otherUser);
    const CodeTableDef &def = codeTableSetup(QStringLiteral("FrmPrdClass"))->def;
    insertCodeRow(m_set->connString(), def, {QStringLiteral("A001"), QStringLiteral("片剂")});
    // This copy is what the editor would still be showing; it goes stale with the next statement.
    CodeTableRow row = loadCodeTable(m_set->connString(), def).at(0);
    m_set->exec(otherUser);
    // Read after the other user's write, so the last check proves that their value survived. When
    // the row was deleted, both readings are null.
    const QVariant before = m_set->scalar(QStringLiteral("SELECT ClassName FROM B_PrdClass"));
    // In the third case the class name is untouched, yet the write must still be refused because
    // the class code has moved from A001 to B001.
    QCOMPARE(updateCodeCell(m_set->connString(), def, row, 1, QStringLiteral("我改的")), RowWrite::Gone);
    // A refused write must not leave the new text in the row, or the screen would show a value
    // that was never stored.
    QCOMPARE(row.values.at(1).toString(), QStringLiteral("片剂"));
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT ClassName FROM B_PrdClass")), before);
}

// The company table has no key to search by, so the loaded values have to single out the row for
// an update or a delete.
void TstCodeTableStore::keylessCompanyRowIsFoundByItsValues()
{
    m_set->exec(QStringLiteral("DELETE FROM B_CstmInfor"));
    // The two rows differ in name and purchase tax only. The NULL address is part of the test: in
    // SQL a comparison with = NULL is never true, so a plain equality on all values would find
    // neither row.
    m_set->exec(QStringLiteral("INSERT INTO B_CstmInfor (CstmName, addr, saletax, PurTax, pctime) VALUES "
                               "('甲', NULL, 0.17, 0.17, '2024-01-01'), ('乙', NULL, 0.17, 0.13, '2024-01-01')"));
    const CodeTableDef &def = codeTableSetup(QStringLiteral("FrmCompany"))->def;
    QList<CodeTableRow> rows = loadCodeTable(m_set->connString(), def);
    QCOMPARE(rows.size(), 2);
    // The test does not rely on the load order and picks 乙 by its name.
    CodeTableRow second = rows.at(0).values.at(0) == QStringLiteral("乙") ? rows.at(0) : rows.at(1);
    QCOMPARE(updateCodeCell(m_set->connString(), def, second, 5, 0.06), RowWrite::Written);
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT saletax FROM B_CstmInfor WHERE CstmName = '乙'")).toDouble(), 0.06);
    // 甲 had the same sales tax of 0.17, so this shows that only the intended row was written.
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT saletax FROM B_CstmInfor WHERE CstmName = '甲'")).toDouble(), 0.17);
    // The row's values moved with the write, so a second change of the same row finds it again.
    QCOMPARE(updateCodeCell(m_set->connString(), def, second, 1, QStringLiteral("新址")), RowWrite::Written);
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT addr FROM B_CstmInfor WHERE CstmName = '乙'")).toString(),
             QStringLiteral("新址"));
    // Needs the values of both earlier writes in second; with the old tax or address no row would
    // match.
    QCOMPARE(deleteCodeRow(m_set->connString(), def, second), RowWrite::Written);
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT count(*) FROM B_CstmInfor")).toInt(), 1);
}

void TstCodeTableStore::refusedRowRaisesTheDatabaseText()
{
    const CodeTableDef &def = codeTableSetup(QStringLiteral("FrmPrdClass"))->def;
    insertCodeRow(m_set->connString(), def, {QStringLiteral("A001"), QStringLiteral("片剂")});
    // The first row repeats the class code A001, the second has a code of two characters where
    // A001 has four. Both must be turned down by the database.
    for (const QVariantList &values : {QVariantList{QStringLiteral("A001"), QStringLiteral("重复")},
                                       QVariantList{QStringLiteral("A1"), QStringLiteral("太短")}}) {
        try {
            insertCodeRow(m_set->connString(), def, values);
            // Reached only when the insert does not throw.
            QFAIL("the database took a refused class");
        } catch (const DbError &e) {
            QVERIFY(!e.description().isEmpty());
        }
    }
    // Still one row: neither refused insert left anything behind.
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT count(*) FROM B_PrdClass")).toInt(), 1);
}

void TstCodeTableStore::typedTextBecomesColumnValue_data()
{
    // The column type travels as an int and is cast back to CodeColumnType in the test.
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("fits");
    QTest::addColumn<QVariant>("value");
    QTest::newRow("text kept as typed") << int(CodeColumnType::Text) << QStringLiteral(" a'b ") << true
                                        << QVariant(QStringLiteral(" a'b "));
    QTest::newRow("code trimmed") << int(CodeColumnType::Code) << QStringLiteral(" A001 ") << true
                                  << QVariant(QStringLiteral("A001"));
    // The blanks are dropped and the value is expected as a 64-bit integer.
    QTest::newRow("integer") << int(CodeColumnType::Integer) << QStringLiteral(" 2024 ") << true
                             << QVariant(qlonglong(2024));
    QTest::newRow("integer not a number")
        << int(CodeColumnType::Integer) << QStringLiteral("12a") << false << QVariant();
    // An empty cell is accepted and means null, which differs from "12a", where the text is
    // refused.
    QTest::newRow("integer empty is null") << int(CodeColumnType::Integer) << QString() << true << QVariant();
    QTest::newRow("double") << int(CodeColumnType::Double) << QStringLiteral("0.17") << true << QVariant(0.17);
    // A rate has to be typed as a fraction: 0.17 is taken, 17% is not read as 0.17.
    QTest::newRow("double not a number") << int(CodeColumnType::Double) << QStringLiteral("17%") << false << QVariant();
    // February 29 exists in 2024 but not in 2023, so this pair shows that the calendar is checked
    // and not just the pattern of digits.
    QTest::newRow("date") << int(CodeColumnType::Date) << QStringLiteral("2024-02-29") << true
                          << QVariant(QStringLiteral("2024-02-29"));
    QTest::newRow("date impossible") << int(CodeColumnType::Date) << QStringLiteral("2023-02-29") << false
                                     << QVariant();
}

void TstCodeTableStore::typedTextBecomesColumnValue()
{
    QFETCH(int, type);
    QFETCH(QString, typed);
    QFETCH(bool, fits);
    QFETCH(QVariant, value);
    const std::optional<QVariant> v = codeCellValue(CodeColumnType(type), typed);
    // An empty optional means that the text does not fit the column; a filled one holding a null
    // QVariant means an empty cell. Only a filled one may be dereferenced, hence the condition on
    // the second comparison.
    QCOMPARE(v.has_value(), fits);
    if (fits)
        QCOMPARE(*v, value);
}

// Runs the tests under a QCoreApplication, so no display is needed. The moc file is included
// because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_GUILESS_MAIN(TstCodeTableStore)
#include "tst_codetable_store.moc"
