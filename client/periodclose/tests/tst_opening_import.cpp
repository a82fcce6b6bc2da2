#include "client/periodclose/opening_import.h"
#include "platform/db/db.h"
#include "schema/testing/testaccountset.h"

#include <QSqlRecord>
#include <QTemporaryDir>
#include <QtTest>

#include <xlsxwriter.h>

#include <memory>

namespace {

// A cell of a fixture: a text, a number, or nothing (an invalid QVariant).
using Rows = QList<QVariantList>;

void writeSheet(lxw_worksheet *ws, const Rows &rows)
{
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].size(); ++c) {
            const QVariant &v = rows[r][c];
            if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Int)
                worksheet_write_number(ws, lxw_row_t(r), lxw_col_t(c), v.toDouble(), nullptr);
            else if (v.isValid())
                worksheet_write_string(ws, lxw_row_t(r), lxw_col_t(c), v.toString().toUtf8().constData(), nullptr);
        }
}

// Row 1 holds headings; the data follows. With a decoy, the data sheet is the second one, active when
// saved, behind a first sheet of other figures.
QString writeWorkbook(const QString &path, const Rows &data, bool behindDecoy = false)
{
    lxw_workbook *wb = workbook_new(path.toUtf8().constData());
    Rows rows{{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}};
    rows << data;
    if (behindDecoy) {
        writeSheet(workbook_add_worksheet(wb, "Sheet1"), Rows{{1}, {8, QStringLiteral("X1"), 1}});
        lxw_worksheet *ws = workbook_add_worksheet(wb, "Sheet2");
        writeSheet(ws, rows);
        worksheet_activate(ws);
    } else {
        writeSheet(workbook_add_worksheet(wb, "Sheet1"), rows);
    }
    if (workbook_close(wb) != LXW_NO_ERROR)
        qFatal("fixture workbook not written");
    return path;
}

} // namespace

class TstOpeningImport : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void quantitiesReplaceTheStockFirstRowWinning();
    void amountsReplaceTheCostRecords();
    void emptyFirstRowEmptiesTheTable();
    void activeSheetIsRead();
    void badCellRefusesTheSheet_data();
    void badCellRefusesTheSheet();
    void unreadableFileIsReported();

private:
    Sheet sheetOf(const Rows &data, bool behindDecoy = false);
    QList<QVariantList> tableRows(const QString &sql);

    std::unique_ptr<TestAccountSet> m_set;
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TstOpeningImport::init()
{
    m_set = std::make_unique<TestAccountSet>();
    m_dir = std::make_unique<QTemporaryDir>();
}

void TstOpeningImport::cleanup()
{
    m_set.reset();
    m_dir.reset();
}

Sheet TstOpeningImport::sheetOf(const Rows &data, bool behindDecoy)
{
    const QString path = writeWorkbook(m_dir->filePath(QStringLiteral("import.xlsx")), data, behindDecoy);
    QString error;
    std::optional<Sheet> sheet = readOpeningWorkbook(path, &error);
    if (!sheet)
        qFatal("fixture not read: %s", qPrintable(error));
    return *sheet;
}

QList<QVariantList> TstOpeningImport::tableRows(const QString &sql)
{
    Db db(m_set->connString());
    QSqlQuery q = db.query();
    prepareOrThrow(q, sql);
    execOrThrow(q);
    QList<QVariantList> rows;
    while (q.next()) {
        QVariantList row;
        for (int c = 0; c < q.record().count(); ++c)
            row << q.value(c).toString();
        rows << row;
    }
    return rows;
}

void TstOpeningImport::quantitiesReplaceTheStockFirstRowWinning()
{
    m_set->exec(QStringLiteral("INSERT INTO Inv_Status_QTY (Invid, PrdCode, Qty) VALUES (9, 'OLD', 1)"));
    const Sheet sheet = sheetOf({{1, QStringLiteral(" P1 "), 10},
                                 {1, QStringLiteral("P1"), 99},
                                 {QStringLiteral("2"), QStringLiteral("P1"), QStringLiteral("5")},
                                 {QVariant(), QStringLiteral("P7"), 1},
                                 {3, QStringLiteral("P9"), 7}});
    const OpeningRows rows = checkSheet(OpeningTable::Quantities, sheet);
    QCOMPARE(rows.error, QString());
    QCOMPARE(importQuantities(m_set->connString(), rows), 3);
    const QList<QVariantList> expected{{QStringLiteral("1"), QStringLiteral("P1"), QStringLiteral("10")},
                                       {QStringLiteral("2"), QStringLiteral("P1"), QStringLiteral("5")}};
    QCOMPARE(tableRows(QStringLiteral("SELECT Invid, PrdCode, Qty FROM Inv_Status_QTY ORDER BY Invid")), expected);
}

void TstOpeningImport::amountsReplaceTheCostRecords()
{
    m_set->exec(QStringLiteral("INSERT INTO Acc_Prd_Sub (iyear, iperiod, prdcode, CurQty) VALUES (2020, 1, 'OLD', 1)"));
    const Sheet sheet = sheetOf({{2024, 4, QStringLiteral("P1"), 10, 100, 12, QStringLiteral("1,234.5"), 10.25},
                                 {2024, 5, QStringLiteral("P1"), 1, 1, 1, 1, 1},
                                 {2024, 4, QStringLiteral("P2"), 0, 0, 0.1, 0.3, 3}});
    const OpeningRows rows = checkSheet(OpeningTable::Amounts, sheet);
    QCOMPARE(rows.error, QString());
    int progressCalls = 0;
    QCOMPARE(importAmounts(m_set->connString(), rows,
                           [&](int, int total) {
                               ++progressCalls;
                               QCOMPARE(total, 3);
                           }),
             3);
    QCOMPARE(progressCalls, 3);
    // A product listed for two periods imports once, from its first row.
    const QList<QVariantList> expected{
        {QStringLiteral("2024"), QStringLiteral("4"), QStringLiteral("P1"), QStringLiteral("10"), QStringLiteral("100"),
         QStringLiteral("12"), QStringLiteral("1234.5"), QStringLiteral("10.25")},
        {QStringLiteral("2024"), QStringLiteral("4"), QStringLiteral("P2"), QStringLiteral("0"), QStringLiteral("0"),
         QStringLiteral("0.1"), QStringLiteral("0.3"), QStringLiteral("3")}};
    QCOMPARE(tableRows(QStringLiteral("SELECT iyear, iperiod, prdcode, preqty, presub, CurQty, CurSub, Price "
                                      "FROM Acc_Prd_Sub ORDER BY prdcode")),
             expected);
}

void TstOpeningImport::emptyFirstRowEmptiesTheTable()
{
    m_set->exec(QStringLiteral("INSERT INTO Inv_Status_QTY (Invid, PrdCode, Qty) VALUES (9, 'OLD', 1)"));
    const OpeningRows rows =
        checkSheet(OpeningTable::Quantities, sheetOf({{QStringLiteral("  "), QStringLiteral("P1"), 1}}));
    QCOMPARE(rows.error, QString());
    QCOMPARE(importQuantities(m_set->connString(), rows), 0);
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT count(*) FROM Inv_Status_QTY")).toInt(), 0);
}

void TstOpeningImport::activeSheetIsRead()
{
    const OpeningRows rows = checkSheet(OpeningTable::Quantities, sheetOf({{4, QStringLiteral("P4"), 4}}, true));
    QCOMPARE(rows.rows.size(), 1);
    QCOMPARE(rows.rows[0][1].toString(), QStringLiteral("P4"));
}

void TstOpeningImport::badCellRefusesTheSheet_data()
{
    QTest::addColumn<Rows>("data");
    QTest::addColumn<QString>("error");
    const QString p = QStringLiteral("P1");
    QTest::newRow("text quantity") << Rows{{1, p, QStringLiteral("abc")}} << QStringLiteral("第2行C列数据无效：abc");
    QTest::newRow("empty quantity") << Rows{{1, p, 1}, {1, p}} << QStringLiteral("第3行C列数据无效：");
    QTest::newRow("warehouse pasted into SQL")
        << Rows{{1, p, 1}, {QStringLiteral("1 or 1=1"), p, 1}} << QStringLiteral("第3行A列数据无效：1 or 1=1");
    QTest::newRow("fractional warehouse") << Rows{{1.5, p, 1}} << QStringLiteral("第2行A列数据无效：1.5");
}

void TstOpeningImport::badCellRefusesTheSheet()
{
    QFETCH(Rows, data);
    QFETCH(QString, error);
    const OpeningRows rows = checkSheet(OpeningTable::Quantities, sheetOf(data));
    QCOMPARE(rows.error, error);
    QVERIFY(rows.rows.isEmpty());
}

void TstOpeningImport::unreadableFileIsReported()
{
    const QString path = m_dir->filePath(QStringLiteral("not.xlsx"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("plain text");
    f.close();
    QString error;
    QVERIFY(!readOpeningWorkbook(path, &error));
    QVERIFY(!error.isEmpty());
}

QTEST_GUILESS_MAIN(TstOpeningImport)
#include "tst_opening_import.moc"
