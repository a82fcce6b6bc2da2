#include "client/purchaseinvoice/purchase_invoice_store.h"
#include "client/sales/stock_out_store.h"
#include "client/salesinvoice/sales_invoice_store.h"
#include "client/settlement/voucher_store.h"
#include "platform/db/db.h"
#include "schema/testing/testaccountset.h"

#include <QRegularExpression>
#include <QTest>

#include <functional>
#include <memory>

namespace {

// A save as its form calls it, with the marker that lets the rival below take its number first;
// true when it was refused as a number taken.
using Save = std::function<bool(const QString &connString, const QString &marker)>;

struct Road {
    QString table;
    QString markerColumn;
    QString rivalColumns; // beyond the number, the columns the table needs
    QString rivalValues;
    Save save;
};

// Another desk saves the same number between the save's own test of it and its insert.
void rivalTakesTheNumber(const TestAccountSet &set, const Road &road)
{
    const QString rival = QStringLiteral("INSERT INTO ") + road.table + QStringLiteral(" (iyear, iperiod, numid") +
                          road.rivalColumns + QStringLiteral(") VALUES (NEW.iyear, NEW.iperiod, NEW.numid") +
                          road.rivalValues + QStringLiteral(");");
    if (set.backend() == Backend::SQLite) {
        set.exec(QStringLiteral("CREATE TRIGGER rival BEFORE INSERT ON ") + road.table + QStringLiteral(" WHEN NEW.") +
                 road.markerColumn + QStringLiteral(" = 'race' BEGIN ") + rival + QStringLiteral(" END"));
        return;
    }
    set.exec(QStringLiteral("CREATE FUNCTION rival() RETURNS trigger AS $$ BEGIN IF NEW.") + road.markerColumn +
             QStringLiteral(" = 'race' THEN ") + rival +
             QStringLiteral(" END IF; RETURN NEW; END $$ LANGUAGE plpgsql"));
    set.exec(QStringLiteral("CREATE TRIGGER rival BEFORE INSERT ON ") + road.table +
             QStringLiteral(" FOR EACH ROW EXECUTE FUNCTION rival()"));
}

bool stockOut(const QString &cs, const QString &marker)
{
    sales::StockOutHeader h;
    h.iyear = 2024;
    h.iperiod = 3;
    h.numid = 1;
    h.invId = QStringLiteral("CK0001");
    h.pctime = QStringLiteral("2024-03-05");
    h.remark = marker;
    return sales::saveStockOut(cs, h, 1, {}).outcome == sales::SaveStockOut::DuplicateNumber;
}

bool purchaseInvoice(const QString &cs, const QString &marker)
{
    purchaseinvoice::InvoiceHeader h;
    h.iyear = 2024;
    h.iperiod = 3;
    h.purInvoiceIdTrue = marker + QStringLiteral("-F0001");
    h.purInvoiceDate = QStringLiteral("2024-03-05");
    h.vendorId = QStringLiteral("V001");
    h.remark = marker;
    return purchaseinvoice::saveInvoice(cs, h, {}) == purchaseinvoice::SaveInvoice::ChangedMeanwhile;
}

bool salesInvoice(const QString &cs, const QString &marker)
{
    salesinvoice::SalesInvoice v;
    v.iyear = 2024;
    v.iperiod = 3;
    v.numid = 1;
    v.invoiceCode = QStringLiteral("00000001");
    v.group = QStringLiteral("G1");
    v.customerCode = QStringLiteral("C001");
    v.pctime = QStringLiteral("2024-03-05");
    v.lrMan = marker;
    return salesinvoice::saveSalesInvoice(cs, v) == salesinvoice::SaveInvoiceResult::NumberTaken;
}

bool payment(const QString &cs, const QString &marker)
{
    settlement::PaymentVoucher v;
    v.iyear = 2024;
    v.iperiod = 3;
    v.numid = 1;
    v.fkCode = QStringLiteral("FK0001");
    v.vencherId = QStringLiteral("V001");
    v.pctime = QStringLiteral("2024-03-05");
    v.sub = 100;
    v.remark = marker;
    return settlement::savePayment(cs, v) == settlement::SaveVoucher::NumberTaken;
}

} // namespace

Q_DECLARE_METATYPE(Road)

// The saves that turn a number another desk took meanwhile into a refusal, on the unique key's
// violation: each rolls back before its statements are freed, since PostgreSQL frees none inside the
// failed transaction ("Unable to free statement") and each would stay on the kept connection.
class TstRefusedSaves : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { qInfo("backend: %s", qPrintable(TestAccountSet::backendName())); }
    void init() { m_set = std::make_unique<TestAccountSet>(); }
    void cleanup() { m_set.reset(); }

    void numberTakenMeanwhileLeavesTheConnectionClean_data();
    void numberTakenMeanwhileLeavesTheConnectionClean();

private:
    std::unique_ptr<TestAccountSet> m_set;
};

void TstRefusedSaves::numberTakenMeanwhileLeavesTheConnectionClean_data()
{
    QTest::addColumn<Road>("road");
    QTest::newRow("stock-out note") << Road{QStringLiteral("Inv_OutFile"), QStringLiteral("remark"), {}, {}, stockOut};
    QTest::newRow("purchase invoice") << Road{QStringLiteral("PurInvoiceFile"), QStringLiteral("remark"),
                                              QStringLiteral(", PurInvoiceIDTrue, VendorID"),
                                              QStringLiteral(", 'rival', 'rival'"), purchaseInvoice};
    QTest::newRow("sales invoice") << Road{
        QStringLiteral("InvoiceFile"), QStringLiteral("LRman"), {}, {}, salesInvoice};
    QTest::newRow("vendor payment") << Road{
        QStringLiteral("Pur_Fukuan_detail"), QStringLiteral("remark"), {}, {}, payment};
}

void TstRefusedSaves::numberTakenMeanwhileLeavesTheConnectionClean()
{
    QFETCH(Road, road);
    QTest::failOnWarning(QRegularExpression(QStringLiteral("Unable to free statement")));
    rivalTakesTheNumber(*m_set, road);
    const QString cs = m_set->connString();
    const bool pg = m_set->backend() == Backend::PostgreSQL;
    const auto statementsLeft = [&] {
        Db db(cs);
        return pg ? db.scalar(QStringLiteral("SELECT count(*) FROM pg_prepared_statements")).toInt() : 0;
    };
    // The first refusal also prepares the statements the save keeps on the connection.
    QVERIFY(road.save(cs, QStringLiteral("race")));
    const int before = statementsLeft();
    const quint64 opened = Db::connectionsOpened();

    QVERIFY(road.save(cs, QStringLiteral("race")));
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT count(*) FROM ") + road.table).toInt(), 0);
    QCOMPARE(statementsLeft(), before);
    // The same connection saves the next one.
    QVERIFY(!road.save(cs, QStringLiteral("calm")));
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT count(*) FROM ") + road.table).toInt(), 1);
    QCOMPARE(Db::connectionsOpened(), opened);
}

QTEST_GUILESS_MAIN(TstRefusedSaves)
#include "tst_refused_saves.moc"
