/*
 * Exercises the purchase invoice store against a real test database: saving, numbering, replacing,
 * finding and deleting invoices, plus the type, rate, vendor and buyer lookups. Qt Test calls
 * init() and cleanup() around every test function and data row, so each run starts from a new
 * TestAccountSet and may count whole tables without filtering. The store functions are handed a
 * connection string, while m_set runs direct SQL to prepare rows and to read back what was really
 * written. Two helpers, header() and line(), supply one consistent invoice that the tests vary by
 * number, vendor or product code.
 */
#include "client/purchaseinvoice/purchase_invoice_store.h"

#include "client/purchase/tests/receipt_fixture.h"
#include "platform/db/db.h"
#include "schema/testing/testaccountset.h"

#include <QTest>

#include <memory>
#include <thread>

using namespace purchaseinvoice;

namespace {

// The defaults give invoice F0001 of vendor V01010001 in period 2026/3. Several tests rely on
// calling header() twice and getting the same vendor and number, so changing a default changes
// which saves collide.
InvoiceHeader header(const QString &number = QStringLiteral("F0001"),
                     const QString &vendor = QStringLiteral("V01010001"))
{
    InvoiceHeader h;
    h.iyear = 2026;
    h.iperiod = 3;
    h.purInvoiceIdTrue = number;
    h.purInvoiceDate = QStringLiteral("2026-03-15");
    h.vendorId = vendor;
    h.fpType = QStringLiteral("01");
    h.remark = QStringLiteral("三月");
    h.fpClass = 2;
    h.taxRatio = 17;
    // Matches the total of one line(). A test that passes more lines keeps 58.5 here, and
    // savesHeaderAndLines() expects the header figure to be stored as given, not summed from the
    // lines.
    h.fptotal = 58.5;
    h.yunzafee = 0;
    h.emp = QStringLiteral("张三");
    h.vouchid = 7;
    return h;
}

// Quantity 10 at 5 and 17%, with a discount quantity of 2.
InvoiceLine line(const QString &code = QStringLiteral("P001"))
{
    // The amounts agree with each other: 10 * 5 = 50 before tax, 50 * 17% = 8.5 tax, 50 + 8.5 =
    // 58.5 in total. The discount quantity has no part in these sums.
    InvoiceLine l;
    l.mCode = code;
    l.fpQty = 10;
    l.noTaxPrice = 5;
    l.taxRatio = 17;
    l.costSub = 50;
    l.taxSub = 8.5;
    l.totalSub = 58.5;
    l.yzfee = 0;
    l.discount = 2;
    return l;
}

} // namespace

// Private slots are the tests, run in the order declared. A slot ending in _data fills the table
// for the slot of the same name, which then runs once per row.
class TstPurchaseInvoiceStore : public QObject {
    Q_OBJECT
private slots:
    void init();
    // Runs after a failed test too, so the account set is released even when a QCOMPARE has
    // returned early.
    void cleanup() { m_set.reset(); }
    void savesHeaderAndLines();
    void numbersFollowThePeriodsLargest();
    void replacesAnOpenInvoice();
    void replacingAPostedOrGoneInvoiceChangesNothing();
    void sameNumberOtherVendorIsNew();
    void failingLineLeavesNothing();
    void textIsStoredVerbatim_data();
    void textIsStoredVerbatim();
    void deleteRemovesLinesOfOpenInvoicesOnly();
    void concurrentSaveOfTheSameNumber();
    void typesAndRatesAreSeeded();
    void vendorByTyped_data();
    void vendorByTyped();
    void buyers();

private:
    // The table name is joined into the SQL because an identifier cannot be a bound parameter.
    // Callers pass literal names.
    qint64 count(const QString &table) const
    {
        return m_set->scalar(QStringLiteral("SELECT count(*) FROM ") + table).toLongLong();
    }
    // Owned by the fixture and replaced for each run; a connection string taken from it is of use
    // only until cleanup().
    std::unique_ptr<TestAccountSet> m_set;
};

void TstPurchaseInvoiceStore::init()
{
    m_set = std::make_unique<TestAccountSet>();
}

void TstPurchaseInvoiceStore::savesHeaderAndLines()
{
    qint64 id = 0;
    qint64 numid = 0;
    // The first code carries spaces on both sides to show that the store trims product codes. No
    // id to replace is given, so this is a plain new invoice.
    QCOMPARE(saveInvoice(m_set->connString(), header(), {line(QStringLiteral(" P001 ")), line(QStringLiteral("P002"))},
                         std::nullopt, &id, &numid),
             SaveInvoice::Saved);
    QVERIFY(id > 0);
    // The period holds no invoice yet, so numbering starts at 1.
    QCOMPARE(numid, 1);
    // The columns are joined into one string so that a single comparison covers them all. In SQL,
    // joining with NULL makes the whole result NULL, hence COALESCE for ADUEMP, which a new
    // invoice leaves unset and which shows here as a dash. The two N values are the tokens of an
    // invoice that is not yet posted.
    const QString row =
        m_set
            ->scalar(QStringLiteral("SELECT iyear || '|' || iperiod || '|' || numid || '|' || PurInvoiceIDTrue || "
                                    "'|' || PurInvoiceDate || '|' || VendorID || '|' || FPType || '|' || remark "
                                    "|| '|' || FPClass || '|' || Vouchid || '|' || EMP || '|' || Acctoken || '|' "
                                    "|| GJ_TOKEN || '|' || COALESCE(ADUEMP, '-') FROM PurInvoiceFile WHERE ID = ?"),
                     {id})
            .toString();
    QCOMPARE(row, QStringLiteral("2026|3|1|F0001|2026-03-15|V01010001|01|三月|2|7|张三|N|N|-"));
    // Checks two numeric columns through their sum, 17 + 58.5 = 75.5, which avoids depending on
    // how each backend prints a floating point value.
    QCOMPARE(
        m_set->scalar(QStringLiteral("SELECT Taxratio + fptotal FROM PurInvoiceFile WHERE ID = ?"), {id}).toDouble(),
        75.5);
    // The lowest ID belongs to the line inserted first, so this also shows that lines are written
    // in the order given.
    QCOMPARE(
        m_set
            ->scalar(QStringLiteral("SELECT M_code FROM PurInvoiceDetail WHERE PurInvoiceID = ? ORDER BY ID LIMIT 1"),
                     {id})
            .toString(),
        QStringLiteral("P001"));
    // PurRemQty is the quantity plus the discount quantity.
    QCOMPARE(
        m_set
            ->scalar(QStringLiteral("SELECT PurRemQty FROM PurInvoiceDetail WHERE PurInvoiceID = ? AND M_code = ?"),
                     {id, QStringLiteral("P002")})
            .toDouble(),
        12.0);
    // SQLite prints a whole floating point value as 10.0 where PostgreSQL prints 10. Removing the
    // ".0" before a separator makes both give the same text, while 8.5 and 58.5 stay untouched.
    // The trailing token ensures that the discount is followed by a separator as well.
    QCOMPARE(
        m_set
            ->scalar(QStringLiteral("SELECT fpQty || '|' || NoTaxPrice || '|' || Costsub || '|' || Taxsub || '|' || "
                                    "TotalSub || '|' || discount || '|' || Fin_Gj_Token FROM PurInvoiceDetail "
                                    "WHERE M_code = 'P002'"))
            .toString()
            .replace(QStringLiteral(".0|"), QStringLiteral("|")),
        QStringLiteral("10|5|50|8.5|58.5|2|N"));
}

void TstPurchaseInvoiceStore::numbersFollowThePeriodsLargest()
{
    const QString cs = m_set->connString();
    QCOMPARE(nextInvoiceNumber(cs, 2026, 3), 1);
    // Rows are inserted directly to leave a gap: period 3 jumps to 41 and period 4 to 90. The next
    // number for period 3 must be 42, neither 2 (first free) nor 91 (largest of all periods).
    m_set->exec(QStringLiteral("INSERT INTO PurInvoiceFile (iyear, iperiod, numid, PurInvoiceIDTrue, VendorID) "
                               "VALUES (2026, 3, 41, 'X', 'V9'), (2026, 4, 90, 'Y', 'V9')"));
    QCOMPARE(nextInvoiceNumber(cs, 2026, 3), 42);
    qint64 numid = 0;
    // Asking for the next number reserves nothing, so the save that follows works out the same 42
    // for itself.
    QCOMPARE(saveInvoice(cs, header(), {line()}, std::nullopt, nullptr, &numid), SaveInvoice::Saved);
    QCOMPARE(numid, 42);
    QCOMPARE(nextInvoiceNumber(cs, 2026, 5), 1);
}

void TstPurchaseInvoiceStore::replacesAnOpenInvoice()
{
    const QString cs = m_set->connString();
    qint64 oldId = 0;
    // The two saves take numbers 1 and 2 in the period. The second invoice is there so that
    // removing the first still leaves a larger number behind.
    QCOMPARE(saveInvoice(cs, header(), {line(), line(QStringLiteral("P002"))}, std::nullopt, &oldId),
             SaveInvoice::Saved);
    QCOMPARE(saveInvoice(cs, header(QStringLiteral("F0002")), {line()}), SaveInvoice::Saved);

    // The padded arguments show that the lookup trims both vendor and number.
    const std::optional<StoredInvoice> found = findInvoice(cs, QStringLiteral(" V01010001 "), QStringLiteral("F0001 "));
    QVERIFY(found);
    QCOMPARE(found->id, oldId);
    QVERIFY(!found->posted);

    qint64 newId = 0;
    qint64 numid = 0;
    // Replacing is a delete and an insert: the invoice gets a new id and a new number, so an id
    // kept from before the save no longer points to anything. With number 1 gone and 2 remaining,
    // the new one is 3.
    QCOMPARE(saveInvoice(cs, header(), {line(QStringLiteral("P003"))}, found->id, &newId, &numid), SaveInvoice::Saved);
    QVERIFY(newId != oldId);
    QCOMPARE(numid, 3); // the period's largest plus one after the old row went
    QCOMPARE(count(QStringLiteral("PurInvoiceFile")), 2);
    QCOMPARE(
        m_set->scalar(QStringLiteral("SELECT count(*) FROM PurInvoiceDetail WHERE PurInvoiceID = ?"), {oldId}).toInt(),
        0);
    // One line of F0002 and the single P003 line; both lines of the old F0001 are gone.
    QCOMPARE(count(QStringLiteral("PurInvoiceDetail")), 2);
}

void TstPurchaseInvoiceStore::replacingAPostedOrGoneInvoiceChangesNothing()
{
    const QString cs = m_set->connString();
    qint64 id = 0;
    QCOMPARE(saveInvoice(cs, header(), {line()}, std::nullopt, &id), SaveInvoice::Saved);
    // Posted between the question and the save.
    m_set->exec(QStringLiteral("UPDATE PurInvoiceFile SET Acctoken = 'Y' WHERE ID = ?"), {id});
    QVERIFY(findInvoice(cs, QStringLiteral("V01010001"), QStringLiteral("F0001"))->posted);
    // The caller agreed to replace an open invoice, so the store has to check the posted state
    // again at save time. P009 is used so that a replaced line would show up in the check below.
    QCOMPARE(saveInvoice(cs, header(), {line(QStringLiteral("P009"))}, id), SaveInvoice::ChangedMeanwhile);
    QCOMPARE(count(QStringLiteral("PurInvoiceFile")), 1);
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT M_code FROM PurInvoiceDetail")).toString(), QStringLiteral("P001"));
    // Removed meanwhile.
    QCOMPARE(saveInvoice(cs, header(QStringLiteral("F0002")), {line()}, id + 100), SaveInvoice::ChangedMeanwhile);
    // Stored meanwhile by another desk, without a question here.
    QCOMPARE(saveInvoice(cs, header(), {line()}), SaveInvoice::ChangedMeanwhile);
    QCOMPARE(count(QStringLiteral("PurInvoiceFile")), 1);
    QCOMPARE(count(QStringLiteral("PurInvoiceDetail")), 1);
}

void TstPurchaseInvoiceStore::sameNumberOtherVendorIsNew()
{
    const QString cs = m_set->connString();
    QCOMPARE(saveInvoice(cs, header(), {line()}), SaveInvoice::Saved);
    // An invoice is identified by vendor and number together, so F0001 of another vendor is
    // neither found nor treated as a clash.
    QVERIFY(!findInvoice(cs, QStringLiteral("V01010002"), QStringLiteral("F0001")));
    QCOMPARE(saveInvoice(cs, header(QStringLiteral("F0001"), QStringLiteral("V01010002")), {line()}),
             SaveInvoice::Saved);
    QCOMPARE(count(QStringLiteral("PurInvoiceFile")), 2);
}

void TstPurchaseInvoiceStore::failingLineLeavesNothing()
{
    const QString cs = m_set->connString();
    qint64 oldId = 0;
    QCOMPARE(saveInvoice(cs, header(), {line()}, std::nullopt, &oldId), SaveInvoice::Saved);
    // The third line repeats the first: the database refuses it, and the replacement with it.
    QVERIFY_THROWS_EXCEPTION(DbError, saveInvoice(cs, header(), {line(), line(QStringLiteral("P002")), line()}, oldId));
    QCOMPARE(count(QStringLiteral("PurInvoiceFile")), 1);
    // The old id is still there, which proves the delete was rolled back with the failed insert.
    // Counting rows alone could not tell that from a fresh copy.
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT ID FROM PurInvoiceFile")).toLongLong(), oldId);
    QCOMPARE(count(QStringLiteral("PurInvoiceDetail")), 1);
}

void TstPurchaseInvoiceStore::textIsStoredVerbatim_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("quote") << QStringLiteral("F'01");
    // Were this text joined into the statement, it would close the literal and empty the table; as
    // a bound value it is just a long invoice number.
    QTest::newRow("injection") << QStringLiteral("x' OR '1'='1'; DELETE FROM PurInvoiceFile; --");
    // The digits are full-width characters and have to come back that way, not folded to 01.
    QTest::newRow("chinese") << QStringLiteral("增值税０１");
}

void TstPurchaseInvoiceStore::textIsStoredVerbatim()
{
    QFETCH(QString, text);
    const QString cs = m_set->connString();
    // A bystander invoice: the final count of 2 shows that saving and finding the odd text left
    // other rows alone.
    QCOMPARE(saveInvoice(cs, header(QStringLiteral("SAFE")), {line()}), SaveInvoice::Saved);
    InvoiceHeader h = header(text);
    h.remark = text;
    qint64 id = 0;
    QCOMPARE(saveInvoice(cs, h, {line()}, std::nullopt, &id), SaveInvoice::Saved);
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT PurInvoiceIDTrue FROM PurInvoiceFile WHERE ID = ?"), {id}).toString(),
             text);
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT remark FROM PurInvoiceFile WHERE ID = ?"), {id}).toString(), text);
    // The text must also work as a search key, not just as stored data.
    QVERIFY(findInvoice(cs, QStringLiteral("V01010001"), text));
    QCOMPARE(count(QStringLiteral("PurInvoiceFile")), 2);
}

void TstPurchaseInvoiceStore::deleteRemovesLinesOfOpenInvoicesOnly()
{
    const QString cs = m_set->connString();
    qint64 open = 0;
    qint64 posted = 0;
    QCOMPARE(saveInvoice(cs, header(), {line(), line(QStringLiteral("P002"))}, std::nullopt, &open),
             SaveInvoice::Saved);
    QCOMPARE(saveInvoice(cs, header(QStringLiteral("F0002")), {line()}, std::nullopt, &posted), SaveInvoice::Saved);
    m_set->exec(QStringLiteral("UPDATE PurInvoiceFile SET Acctoken = 'Y' WHERE ID = ?"), {posted});
    // The result tells whether an invoice was removed: false for a posted one, for one already
    // deleted and for id 0. None of these cases throws.
    QVERIFY(!deleteInvoice(cs, posted));
    QVERIFY(deleteInvoice(cs, open));
    QVERIFY(!deleteInvoice(cs, open));
    QVERIFY(!deleteInvoice(cs, 0));
    QCOMPARE(count(QStringLiteral("PurInvoiceFile")), 1);
    QCOMPARE(count(QStringLiteral("PurInvoiceDetail")), 1);
    // The surviving line belongs to the posted invoice, so the two lines of the open one went with
    // their header.
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT PurInvoiceID FROM PurInvoiceDetail")).toLongLong(), posted);
}

void TstPurchaseInvoiceStore::concurrentSaveOfTheSameNumber()
{
    if (m_set->backend() != Backend::PostgreSQL)
        QSKIP("SQLite lets one writer in at a time");
    const QString cs = m_set->connString();
    // Another desk holds number 1 in an open transaction; this save takes the same number, waits on
    // the key and then gives way.
    Db other(cs);
    // Declared after its connection so that it is destroyed first. Until the commit, the inserted
    // row is invisible to other connections, which is why the save below also arrives at number 1.
    Transaction tx(other);
    other.exec(QStringLiteral("INSERT INTO PurInvoiceFile (iyear, iperiod, numid, PurInvoiceIDTrue, VendorID) "
                              "VALUES (2026, 3, 1, 'OTHER', 'V01010002')"));
    // Starts with the value that is not expected, so ChangedMeanwhile can only come from the
    // thread. It is read after join(), when the thread no longer writes it.
    SaveInvoice result = SaveInvoice::Saved;
    std::thread desk([&] { result = saveInvoice(cs, header(), {line()}); });
    // Committed only once the other save waits on the number's key.
    Db watcher(cs);
    // Polls through a third connection, as the first is inside its transaction and the second is
    // blocked. Committing earlier could let the save see number 1 and take 2, and the collision
    // would not be tested.
    QTRY_VERIFY_WITH_TIMEOUT(watcher.scalar(QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE datname = "
                                                           "current_database() AND wait_event_type = 'Lock'"))
                                     .toInt() == 1,
                             60000);
    tx.commit();
    desk.join();
    QCOMPARE(result, SaveInvoice::ChangedMeanwhile);
    // The remaining header is the other desk's; the save that gave way left neither header nor
    // lines.
    QCOMPARE(count(QStringLiteral("PurInvoiceFile")), 1);
    QCOMPARE(count(QStringLiteral("PurInvoiceDetail")), 0);
    // A second try succeeds because the committed number 1 is now visible.
    QCOMPARE(saveInvoice(cs, header(), {line()}), SaveInvoice::Saved);
}

void TstPurchaseInvoiceStore::typesAndRatesAreSeeded()
{
    const QString cs = m_set->connString();
    QStringList types;
    for (const InvoiceType &t : invoiceTypes(cs))
        types.append(t.code + QLatin1Char('-') + t.name);
    QCOMPARE(types, (QStringList{"01-增值税专用发票", "02-普通发票", "03-农产品收购发票"}));
    // The code is trimmed, and the order of the rates is part of the expectation.
    QCOMPARE(invoiceRates(cs, QStringLiteral(" 01 ")), (QList<double>{17, 13}));
    // A rate of 0 is a real entry, unlike the empty list an unknown code gives below.
    QCOMPARE(invoiceRates(cs, QStringLiteral("02")), (QList<double>{0}));
    QCOMPARE(invoiceRates(cs, QStringLiteral("03")), (QList<double>{13}));
    QVERIFY(invoiceRates(cs, QStringLiteral("99")).isEmpty());
}

void TstPurchaseInvoiceStore::vendorByTyped_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("code");
    QTest::newRow("mnemonic, other case") << " hzgs "
                                          << "V01010001";
    QTest::newRow("code") << "V01010002"
                          << "V01010002";
    QTest::newRow("name") << "北方贸易"
                          << "V01010002";
    QTest::newRow("partial") << "HZG"
                             << "";
    // A lone quote must simply find nothing instead of raising a database error.
    QTest::newRow("quote") << "'"
                           << "";
}

void TstPurchaseInvoiceStore::vendorByTyped()
{
    QFETCH(QString, typed);
    QFETCH(QString, code);
    receiptfixture::addVendor(*m_set, QStringLiteral("V01010001"), QStringLiteral("杭州公司"));
    receiptfixture::addVendor(*m_set, QStringLiteral("V01010002"), QStringLiteral("北方贸易"));
    // Gives just the first vendor a mnemonic, in capitals, so the lower-case row proves that case
    // is ignored.
    m_set->exec(QStringLiteral("UPDATE B_VercherDetail SET FZCode = 'HZGS' WHERE VencherID = 'V01010001'"));
    const std::optional<VendorFound> found = findVendorByTyped(m_set->connString(), typed);
    // An empty expected code stands for no match.
    QCOMPARE(found ? found->code : QString(), code);
    if (found)
        QCOMPARE(found->name,
                 code == QLatin1String("V01010001") ? QStringLiteral("杭州公司") : QStringLiteral("北方贸易"));
}

void TstPurchaseInvoiceStore::buyers()
{
    const QString cs = m_set->connString();
    QVERIFY(buyerGroups(cs).isEmpty()); // the table starts empty
    m_set->exec(QStringLiteral("INSERT INTO Buyerfile (BuyerCode, Buyername, properties) VALUES "
                               "('B1', '王五', '01'), ('B2', '赵六', '01'), ('B3', '钱七', '02')"));
    // Group 01 has two buyers but is listed once.
    QCOMPARE(buyerGroups(cs), (QStringList{"01", "02"}));
    const QList<Buyer> buyers = buyersOfGroup(cs, QStringLiteral("01"));
    // A mismatch ends the test here, so the indexing below stays within the list.
    QCOMPARE(buyers.size(), 2);
    QCOMPARE(buyers[1].name, QStringLiteral("赵六"));
    QVERIFY(buyerExists(cs, buyers[0].id));
    QVERIFY(!buyerExists(cs, buyers[0].id + 1000));
}

// Runs without a GUI application. The .moc include that follows is needed because the Q_OBJECT
// class is defined in this source file.
QTEST_GUILESS_MAIN(TstPurchaseInvoiceStore)
#include "tst_purchase_invoice_store.moc"
