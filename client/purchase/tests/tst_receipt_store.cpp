/*
 * Exercises the receipt store against a real database: each test starts on its own fresh account
 * set, puts rows there through fixture helpers or the store itself, calls the store with that
 * set's connection string, then compares what comes back. Results are read in two ways, through
 * the store's own loaders and by plain SQL counts and values, so an error shared by saving and
 * loading can still show. The failure tests also check what is left behind, because a refused save
 * must leave neither header nor lines.
 */
#include <QRegularExpression>
#include <QTest>

#include "client/document/document_numbering.h"
#include "client/purchase/receipt_store.h"
#include "platform/db/db.h"
#include "receipt_fixture.h"
#include "schema/testing/testaccountset.h"

#include <memory>

using namespace purchase;

using namespace receiptfixture;

namespace {

// Another desk saves the same number between the save's look and its insert: a header whose remark
// reads "race" meets a row of its number written just before it, in its own transaction.
void rivalTakesTheNumber(const TestAccountSet &set)
{
    // The rival row carries the remark 'rival', not 'race', so inserting it does not set the
    // trigger off again. It copies year, period and number from the row being saved, which then
    // collides with it on the unique key.
    const QString rival = QStringLiteral("INSERT INTO Inv_InFile (iyear, iperiod, numid, remark) "
                                         "VALUES (NEW.iyear, NEW.iperiod, NEW.numid, 'rival');");
    // SQLite holds the condition and the statement in the trigger itself, while PostgreSQL needs a
    // separate function for them.
    if (set.backend() == Backend::SQLite) {
        set.exec(QStringLiteral("CREATE TRIGGER rival BEFORE INSERT ON Inv_InFile WHEN NEW.remark = 'race' BEGIN ") +
                 rival + QStringLiteral(" END"));
        return;
    }
    // RETURN NEW lets the original insert go on to meet the rival row. A BEFORE trigger returning
    // NULL would skip that insert silently, and no collision would occur.
    set.exec(QStringLiteral("CREATE FUNCTION rival() RETURNS trigger AS $$ BEGIN IF NEW.remark = 'race' THEN ") +
             rival + QStringLiteral(" END IF; RETURN NEW; END $$ LANGUAGE plpgsql"));
    set.exec(QStringLiteral("CREATE TRIGGER rival BEFORE INSERT ON Inv_InFile FOR EACH ROW EXECUTE FUNCTION rival()"));
}

} // namespace

// Qt Test runs the private slots as tests, and a slot named like a test plus _data supplies its
// rows. The class is declared in a .cpp, so its moc output has to be included at the end of it.
class TstReceiptStore : public QObject {
    Q_OBJECT
private slots:
    // Runs before each test and again before each data row, so rows never see each other's
    // receipts.
    void init();
    void cleanup();

    void nextNumberWithinPeriod();

    void saveWritesHeaderAndLines_data();
    void saveWritesHeaderAndLines();
    void saveRefusesTakenNumber();
    void failedSaveRollsBackCleanly_data();
    void failedSaveRollsBackCleanly();
    void uniqueKeysGuardNumbersAndBalances_data();
    void uniqueKeysGuardNumbersAndBalances();

    void voiding_data();
    void voiding();

    void loadByNumberAndByContract();
    void linesCarryTheirProducts();

    void listsOfWarehousesAndTypes();
    void openContractsListedOnce();
    void contractLinesIncludeCompletedOnes();

private:
    // Owned by the fixture and alive only between init() and cleanup().
    std::unique_ptr<TestAccountSet> m_set;
};

void TstReceiptStore::init()
{
    m_set = std::make_unique<TestAccountSet>();
}

void TstReceiptStore::cleanup()
{
    // Without this, the assignment in init() would build the next set before destroying the
    // previous one.
    m_set.reset();
}

void TstReceiptStore::nextNumberWithinPeriod()
{
    // A period without receipts starts at 1.
    QCOMPARE(document::nextDocumentNumber(m_set->connString(), document::NumberedDocument::StockInReceipt, 2026, 3),
             qint64(1));
    // The next number is the highest one plus one, not the count plus one: a single receipt
    // numbered 7 gives 8, not 2.
    addReceipt(*m_set, receiptHeader(7), {{QStringLiteral("P1"), 1}});
    // Number 40 lies in period 4. If periods were mixed, period 3 would answer 41 instead of 8.
    ReceiptHeader other = receiptHeader(40);
    other.iperiod = 4;
    addReceipt(*m_set, other, {{QStringLiteral("P1"), 1}});
    QCOMPARE(document::nextDocumentNumber(m_set->connString(), document::NumberedDocument::StockInReceipt, 2026, 3),
             qint64(8));
    QCOMPARE(document::nextDocumentNumber(m_set->connString(), document::NumberedDocument::StockInReceipt, 2026, 4),
             qint64(41));
    // The year counts too: period 3 of 2025 is still empty and begins at 1.
    QCOMPARE(document::nextDocumentNumber(m_set->connString(), document::NumberedDocument::StockInReceipt, 2025, 3),
             qint64(1));
}

void TstReceiptStore::saveWritesHeaderAndLines_data()
{
    QTest::addColumn<QString>("remark");
    QTest::addColumn<QString>("receiver");
    QTest::newRow("plain") << QStringLiteral("first delivery") << QStringLiteral("王五");
    // The quote would end an SQL string literal early and the dashes would start a comment if the
    // text were pasted into the statement.
    QTest::newRow("quote and dash") << QStringLiteral("O'Brien -- 1 or 1=1") << QStringLiteral("d'Arcy");
    // The receiver's outer spaces must survive, unlike those around the contract, vendor and
    // product codes.
    QTest::newRow("several lines") << QStringLiteral("第一行\n第二行") << QStringLiteral("  王五 ");
}

void TstReceiptStore::saveWritesHeaderAndLines()
{
    QFETCH(QString, remark);
    QFETCH(QString, receiver);
    // Both codes are padded here and expected without the spaces after loading.
    ReceiptHeader h = receiptHeader(3, QStringLiteral(" P26030001 "), QStringLiteral("V01010001 "));
    h.remark = remark;
    h.rkMan = receiver;
    qint64 id = 0;
    // A negative quantity is accepted and must be stored with its sign.
    QCOMPARE(saveReceipt(m_set->connString(), h, {{QStringLiteral(" P1"), 2.5}, {QStringLiteral("P2 "), -3}}, &id),
             SaveReceipt::Saved);

    const std::optional<StoredReceipt> r = loadReceipt(m_set->connString(), 2026, 3, 3);
    // QVERIFY leaves the test on failure, so the dereferences below are not reached with an empty
    // result.
    QVERIFY(r);
    QCOMPARE(r->id, id);
    // Year 2026, period 3 and number 3 correspond to D, 26, 03 and 0003.
    QCOMPARE(r->header.invId, QStringLiteral("D26030003"));
    QCOMPARE(r->header.purCode, QStringLiteral("P26030001"));
    QCOMPARE(r->header.vencherId, QStringLiteral("V01010001"));
    QCOMPARE(r->header.remark, remark);
    QCOMPARE(r->header.rkMan, receiver);
    QCOMPARE(r->header.tUserName, QStringLiteral("张三"));
    QCOMPARE(r->header.pctime, QStringLiteral("2026-03-05"));
    QCOMPARE(r->header.invClass, QStringLiteral("采购入库"));
    QCOMPARE(r->header.invName, QStringLiteral("01-总库"));
    // A new receipt starts valid (flag Y) and unposted (checkFlag N).
    QCOMPARE(r->flag, QStringLiteral("Y"));
    QCOMPARE(r->checkFlag, QStringLiteral("N"));
    // Asked of the database directly, since a null and an empty QString compare equal and the
    // loaded value could not show the difference.
    QVERIFY(!m_set->scalar(QStringLiteral("SELECT CheckMan FROM Inv_InFile WHERE id = ?"), {id}).isNull());
    QCOMPARE(r->checkMan, QString());

    // The line was passed as " P1" with a leading space. Finding it under "P1" shows that the code
    // was trimmed before it was stored.
    QCOMPARE(m_set
                 ->scalar(QStringLiteral("SELECT qty FROM Inv_InDetail WHERE ID = ? AND PrdCode = ?"),
                          {id, QStringLiteral("P1")})
                 .toDouble(),
             2.5);
    QCOMPARE(m_set
                 ->scalar(QStringLiteral("SELECT qty FROM Inv_InDetail WHERE ID = ? AND PrdCode = ?"),
                          {id, QStringLiteral("P2")})
                 .toDouble(),
             -3.0);
}

void TstReceiptStore::saveRefusesTakenNumber()
{
    addReceipt(*m_set, receiptHeader(5), {{QStringLiteral("P1"), 1}});
    // Number 6 is voided below and must stay taken: voiding does not free a number for reuse.
    ReceiptHeader voided = receiptHeader(6);
    addReceipt(*m_set, voided, {{QStringLiteral("P1"), 1}});
    QCOMPARE(voidReceipt(m_set->connString(), 2026, 3, 6), VoidReceipt::Voided);

    for (const qint64 numid : {5, 6}) {
        QCOMPARE(saveReceipt(m_set->connString(), receiptHeader(numid), {{QStringLiteral("P9"), 1}}),
                 SaveReceipt::DuplicateNumber);
    }
    // Two receipts with one line each, as before the refused saves. A leftover P9 line would raise
    // the second count.
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT count(*) FROM Inv_InFile")).toInt(), 2);
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT count(*) FROM Inv_InDetail")).toInt(), 2);

    // Number 5 is free again in period 4, because numbers are unique per period.
    ReceiptHeader nextPeriod = receiptHeader(5);
    nextPeriod.iperiod = 4;
    QCOMPARE(saveReceipt(m_set->connString(), nextPeriod, {{QStringLiteral("P1"), 1}}), SaveReceipt::Saved);
}

void TstReceiptStore::failedSaveRollsBackCleanly_data()
{
    QTest::addColumn<QString>("remark");
    QTest::addColumn<QList<ReceiptLine>>("lines");
    QTest::addColumn<bool>("taken"); // else the save fails
    QTest::newRow("number taken meanwhile")
        << QStringLiteral("race") << QList<ReceiptLine>{{QStringLiteral("P1"), 1}} << true;
    // The second P1 line is what the database refuses. This must surface as a DbError, not as
    // DuplicateNumber, and the empty remark keeps the rival trigger quiet.
    QTest::newRow("line refused by the database")
        << QString() << QList<ReceiptLine>{{QStringLiteral("P1"), 1}, {QStringLiteral("P1"), 2}} << false;
}

void TstReceiptStore::failedSaveRollsBackCleanly()
{
    QFETCH(QString, remark);
    QFETCH(QList<ReceiptLine>, lines);
    QFETCH(bool, taken);
    // PostgreSQL cannot free a statement inside a failed transaction: the save's statement must go
    // after the rollback.
    QTest::failOnWarning(QRegularExpression(QStringLiteral("Unable to free statement")));
    // Installed for both rows, but it acts only where the remark is 'race'.
    rivalTakesTheNumber(*m_set);
    {
        // Opens a connection and gives it up at the closing brace, before the counter is read. The
        // saves below are then expected to reuse a connection, so the count must not move.
        Db warm(m_set->connString());
    }
    const quint64 opened = Db::connectionsOpened();
    ReceiptHeader h = receiptHeader(1);
    h.remark = remark;
    if (taken)
        QCOMPARE(saveReceipt(m_set->connString(), h, lines), SaveReceipt::DuplicateNumber);
    else
        QVERIFY_THROWS_EXCEPTION(DbError, saveReceipt(m_set->connString(), h, lines));
    // The rival row is gone as well: the trigger wrote it inside the save's own transaction, so
    // the rollback takes both.
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT count(*) FROM Inv_InFile")).toInt(), 0);
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT count(*) FROM Inv_InDetail")).toInt(), 0);

    // The same connection saves the next receipt.
    QCOMPARE(saveReceipt(m_set->connString(), receiptHeader(1), {{QStringLiteral("P1"), 1}}), SaveReceipt::Saved);
    // Exactly one line, so nothing of the failed attempt was committed along with this save.
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT count(*) FROM Inv_InDetail")).toInt(), 1);
    // Still equal, so the failed save did not cost the connection and force a new one.
    QCOMPARE(Db::connectionsOpened(), opened);
}

void TstReceiptStore::uniqueKeysGuardNumbersAndBalances_data()
{
    QTest::addColumn<QString>("insert");
    QTest::addColumn<QVariantList>("values");
    const QString header = QStringLiteral("INSERT INTO Inv_InFile (iyear, iperiod, numid) VALUES (?, ?, ?)");
    QTest::newRow("receipt number twice in a period") << header << QVariantList{2026, 3, 1};
    QTest::newRow("stock row twice") << QStringLiteral("INSERT INTO Inv_Status_QTY (Invid, PrdCode, Qty) "
                                                       "VALUES (?, ?, ?)")
                                     << QVariantList{1, QStringLiteral("P1"), 1.0};
    QTest::newRow("vendor goods row twice") << QStringLiteral("INSERT INTO Prd_For_PurInvioce_Detail "
                                                              "(VencherID, prdcode, qty) VALUES (?, ?, ?)")
                                            << QVariantList{QStringLiteral("V1"), QStringLiteral("P1"), 1.0};
}

void TstReceiptStore::uniqueKeysGuardNumbersAndBalances()
{
    QFETCH(QString, insert);
    QFETCH(QVariantList, values);
    // The first insert stands outside the try block. If it failed, the exception would end the
    // test instead of passing for the expected violation.
    m_set->exec(insert, values);
    try {
        m_set->exec(insert, values);
        QFAIL("the second row was stored");
    } catch (const DbError &e) {
        // Any other database error, such as a wrong column name, would also arrive as DbError, so
        // the kind of error is checked too.
        QVERIFY2(e.isUniqueViolation(), qPrintable(e.description()));
    }
}

void TstReceiptStore::voiding_data()
{
    // The test turns "posted", "void" and "none" into a setup. "new" matches no branch there and
    // leaves the receipt as it was saved.
    QTest::addColumn<QString>("state");
    QTest::addColumn<int>("period");
    QTest::addColumn<int>("outcome");
    QTest::addColumn<QString>("flagAfter");
    QTest::newRow("valid unposted") << QStringLiteral("new") << 3 << int(VoidReceipt::Voided) << QStringLiteral("N");
    QTest::newRow("posted") << QStringLiteral("posted") << 3 << int(VoidReceipt::VoidOrPosted) << QStringLiteral("Y");
    QTest::newRow("void already") << QStringLiteral("void") << 3 << int(VoidReceipt::VoidOrPosted)
                                  << QStringLiteral("N");
    // With no receipt stored there is no flag to read, hence the empty text.
    QTest::newRow("never saved") << QStringLiteral("none") << 3 << int(VoidReceipt::NotFound) << QString();
    // The receipt lies in period 3 while the call asks for period 4. It must be reported as not
    // found and keep its flag Y.
    QTest::newRow("of another period") << QStringLiteral("new") << 4 << int(VoidReceipt::NotFound)
                                       << QStringLiteral("Y");
}

void TstReceiptStore::voiding()
{
    QFETCH(QString, state);
    QFETCH(int, period);
    QFETCH(int, outcome);
    QFETCH(QString, flagAfter);
    // Stays 0 when nothing is saved. The flag query then finds no row, and the check of the lines
    // is skipped.
    qint64 id = 0;
    if (state != QLatin1String("none"))
        id = addReceipt(*m_set, receiptHeader(1), {{QStringLiteral("P1"), 4}});
    // Set straight in the table, so the test depends on the flag alone and not on the posting
    // code.
    if (state == QLatin1String("posted"))
        m_set->exec(QStringLiteral("UPDATE Inv_InFile SET CheckFlag = 'Y' WHERE id = ?"), {id});
    if (state == QLatin1String("void"))
        m_set->exec(QStringLiteral("UPDATE Inv_InFile SET flag = 'N' WHERE id = ?"), {id});

    QCOMPARE(int(voidReceipt(m_set->connString(), 2026, period, 1)), outcome);
    QCOMPARE(textValue(m_set->scalar(QStringLiteral("SELECT flag FROM Inv_InFile WHERE id = ?"), {id})), flagAfter);
    // Voiding touches the header's flag only.
    if (id != 0)
        QCOMPARE(m_set->scalar(QStringLiteral("SELECT count(*) FROM Inv_InDetail WHERE ID = ?"), {id}).toInt(), 1);
}

void TstReceiptStore::loadByNumberAndByContract()
{
    // With nothing stored, both loaders return an empty optional.
    QVERIFY(!loadReceipt(m_set->connString(), 2026, 3, 1));
    QVERIFY(!loadReceiptOfContract(m_set->connString(), QStringLiteral("P26030001")));

    // The receipt saved first has the higher number, 9 against 1. Picking by lowest number, or
    // skipping void receipts, would return the other one and fail below.
    ReceiptHeader earlier = receiptHeader(9);
    earlier.iperiod = 2;
    const qint64 first = addReceipt(*m_set, earlier, {{QStringLiteral("P1"), 1}});
    const qint64 second = addReceipt(*m_set, receiptHeader(1), {{QStringLiteral("P1"), 1}});
    QCOMPARE(voidReceipt(m_set->connString(), 2026, 2, 9), VoidReceipt::Voided);

    const std::optional<StoredReceipt> byNumber = loadReceipt(m_set->connString(), 2026, 3, 1);
    QVERIFY(byNumber);
    QCOMPARE(byNumber->id, second);
    // Number 9 exists only in period 2, so looking it up in period 3 finds nothing.
    QVERIFY(!loadReceipt(m_set->connString(), 2026, 3, 9));

    // Any period, void receipts included, the first one saved.
    const std::optional<StoredReceipt> byContract =
        loadReceiptOfContract(m_set->connString(), QStringLiteral(" P26030001 "));
    QVERIFY(byContract);
    QCOMPARE(byContract->id, first);
    QCOMPARE(byContract->flag, QStringLiteral("N"));
}

void TstReceiptStore::linesCarryTheirProducts()
{
    addProduct(*m_set, QStringLiteral("P1"), QStringLiteral("螺丝"), QStringLiteral("M6"), QStringLiteral("盒"));
    const qint64 id = addReceipt(*m_set, receiptHeader(1), {{QStringLiteral("P1"), 12}, {QStringLiteral("GONE"), 1}});
    // A second receipt with the same product: its quantity 99 must not show up among the first
    // one's lines.
    addReceipt(*m_set, receiptHeader(2), {{QStringLiteral("P1"), 99}});

    const QList<StoredReceiptLine> lines = receiptLines(m_set->connString(), id);
    QCOMPARE(lines.size(), 2);
    // The order of the lines is not relied on. If P1 is at 0 the other line is at 1 - 0 = 1, and
    // the reverse.
    int screws = lines.at(0).prdCode == QLatin1String("P1") ? 0 : 1;
    QCOMPARE(lines.at(screws).prdName, QStringLiteral("螺丝"));
    QCOMPARE(lines.at(screws).guige, QStringLiteral("M6"));
    QCOMPARE(lines.at(screws).unit, QStringLiteral("盒"));
    QCOMPARE(lines.at(screws).qty, 12.0);
    // A line whose product has gone is still listed, with empty product texts.
    QCOMPARE(lines.at(1 - screws).prdCode, QStringLiteral("GONE"));
    QCOMPARE(lines.at(1 - screws).prdName, QString());
}

void TstReceiptStore::listsOfWarehousesAndTypes()
{
    // A fresh set may already hold rows here, so the expected positions are counted from this
    // number. The two added warehouses must follow the existing ones.
    const int seeded = m_set->scalar(QStringLiteral("SELECT count(*) FROM B_Deptment")).toInt();
    const qint64 main = addWarehouse(*m_set, QStringLiteral("01"), QStringLiteral("总库"));
    const qint64 branch = addWarehouse(*m_set, QStringLiteral("02"), QStringLiteral("分库"));
    const QList<document::WarehouseEntry> entries = document::warehouseEntries(m_set->connString());
    QCOMPARE(entries.size(), seeded + 2);
    QCOMPARE(entries.at(seeded).id, main);
    // The text joins code and name with a dash: "01" and "总库" give "01-总库".
    QCOMPARE(entries.at(seeded).text, QStringLiteral("01-总库"));
    QCOMPARE(entries.at(seeded + 1).id, branch);
    QCOMPARE(entries.at(seeded + 1).text, QStringLiteral("02-分库"));

    // The template supplies the receipt types.
    const QStringList types = receiptTypes(m_set->connString());
    QVERIFY2(types.contains(QStringLiteral("采购入库")), qPrintable(types.join(QLatin1Char(','))));
    // Comparing with the table's row count catches types that are dropped or listed twice.
    QCOMPARE(types.size(), m_set->scalar(QStringLiteral("SELECT count(*) FROM Inv_Class")).toInt());
}

void TstReceiptStore::openContractsListedOnce()
{
    addVendor(*m_set, QStringLiteral("V01010001"), QStringLiteral("华东机电"));
    // Two lines are open and P3 is complete. One entry per open line would list this contract
    // twice, but it must appear once.
    addContract(
        *m_set, QStringLiteral("P26030001"), QStringLiteral("V01010001"),
        {{QStringLiteral("P1"), 10}, {QStringLiteral("P2"), 5}, {QStringLiteral("P3"), 1, QStringLiteral("Y")}});
    // Its only line is complete, so the contract is no longer open.
    addContract(*m_set, QStringLiteral("P26030002"), QStringLiteral("V01010001"),
                {{QStringLiteral("P1"), 10, QStringLiteral("Y")}});
    // Its line is still open, but the contract's own flag N keeps it off the list.
    addContract(*m_set, QStringLiteral("P26030003"), QStringLiteral("V01010001"), {{QStringLiteral("P1"), 10}},
                QStringLiteral("N"));

    const QList<OpenContract> open = openContracts(m_set->connString());
    QCOMPARE(open.size(), 1);
    QCOMPARE(open.at(0).purCode, QStringLiteral("P26030001"));
    QCOMPARE(open.at(0).pctime, QStringLiteral("2026-03-02"));
    QCOMPARE(open.at(0).vencherId, QStringLiteral("V01010001"));
    QCOMPARE(open.at(0).vencherName, QStringLiteral("华东机电"));
}

void TstReceiptStore::contractLinesIncludeCompletedOnes()
{
    // Name and specification are padded here and expected trimmed in the lines below.
    addProduct(*m_set, QStringLiteral("P1"), QStringLiteral(" 螺丝 "), QStringLiteral("M6 "), QStringLiteral("盒"));
    addProduct(*m_set, QStringLiteral("P2"), QStringLiteral("垫片"));
    // Both lines are complete, which would keep this contract out of openContracts(), yet its
    // lines must still be returned.
    addContract(*m_set, QStringLiteral("P26030002"), QStringLiteral("V01010001"),
                {{QStringLiteral("P1"), 100, QStringLiteral("Y")}, {QStringLiteral("P2"), 2.5, QStringLiteral("Y")}});

    // An empty or unknown contract code gives an empty list, not an error.
    QVERIFY(contractedLines(m_set->connString(), QString()).isEmpty());
    QVERIFY(contractedLines(m_set->connString(), QStringLiteral("NOPE")).isEmpty());
    const QList<ContractedLine> lines = contractedLines(m_set->connString(), QStringLiteral("P26030002"));
    QCOMPARE(lines.size(), 2);
    QCOMPARE(lines.at(0).prdCode, QStringLiteral("P1"));
    QCOMPARE(lines.at(0).prdName, QStringLiteral("螺丝"));
    QCOMPARE(lines.at(0).guige, QStringLiteral("M6"));
    QCOMPARE(lines.at(0).unit, QStringLiteral("盒"));
    // The quantity comes back as text without needless decimals: 100 gives "100", while 2.5 keeps
    // its fraction.
    QCOMPARE(lines.at(0).num, QStringLiteral("100"));
    QCOMPARE(lines.at(1).num, QStringLiteral("2.5"));
}

// Runs the tests under a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TstReceiptStore)
#include "tst_receipt_store.moc"
