/*
 * Checks the database views behind the analysis reports, and the unit cost lookup, by querying an
 * account set built anew for each test. Tests add cards, invoices and balances through the
 * fixture, then compare a whole result table as text through rows(). No login is needed for the
 * views; the unit cost test logs in because it takes its connection, year and period from PubVar.
 */
#include "client/reports/tests/analysis_fixture.h"
#include "client/reports/tests/analysis_login.h"
#include "client/reports/unit_costs.h"
#include "client/shell/procedures/getzwfunction.h"
#include "client/shell/procedures/pubvar.h"
#include "platform/db/db.h"
#include "platform/text/format.h"
#include "schema/testing/testaccountset.h"

#include <QSqlRecord>
#include <QTest>

#include <memory>

using namespace reports;
using shell::PubVar;

using namespace analysisfixture;
using Table = QList<QStringList>;

class TstAnalysisViews : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void advanceReceipts();
    void stockOverWarehouses();
    void openSalesItems();
    void invoicedLines();
    void salesPerProvince();
    void unitCostsOfEitherPeriod();

private:
    // The rows of the query; a number as its plain text, a NULL as "<null>".
    Table rows(const QString &sql) const;

    std::unique_ptr<TestAccountSet> m_set;
};

void TstAnalysisViews::init()
{
    m_set = std::make_unique<TestAccountSet>();
}

void TstAnalysisViews::cleanup()
{
    m_set.reset();
}

Table TstAnalysisViews::rows(const QString &sql) const
{
    // Opens its own connection from the set's connection string. NULL gets a marker of its own, so
    // an expected "" proves that the view returned an empty string and not NULL. Floating-point
    // values go through plainNumber() to make 7.0 read "7".
    Db db(m_set->connString());
    QSqlQuery q = db.query();
    prepareOrThrow(q, sql);
    execOrThrow(q);
    Table out;
    while (q.next()) {
        QStringList row;
        for (int i = 0; i < q.record().count(); ++i) {
            const QVariant v = q.value(i);
            if (v.isNull())
                row << QStringLiteral("<null>");
            else if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float)
                row << plainNumber(v.toDouble());
            else
                row << v.toString();
        }
        out << row;
    }
    // Releases the result before the query and then the connection go out of scope.
    q.finish();
    return out;
}

void TstAnalysisViews::advanceReceipts()
{
    addCustomer(*m_set, QStringLiteral("C01"), QStringLiteral("甲"));
    addCustomer(*m_set, QStringLiteral("C02"), QStringLiteral("乙"));
    addCustomer(*m_set, QStringLiteral("C03"), QStringLiteral("丙"));
    setPrereceived(*m_set, QStringLiteral("C01"), 12.5);
    setPrereceived(*m_set, QStringLiteral("C02"), -100.0);
    // A zero balance is left out, a negative one is kept.
    setPrereceived(*m_set, QStringLiteral("C03"), 0.0);
    // The balance is still listed, with an empty name.
    setPrereceived(*m_set, QStringLiteral("C09"), 7.0); // its card has gone

    QCOMPARE(rows(QStringLiteral("SELECT cstmid, cstmName, sub FROM rep_cstm_remsub ORDER BY cstmid")),
             (Table{{"C01", "甲", "12.5"}, {"C02", "乙", "-100"}, {"C09", "", "7"}}));
}

void TstAnalysisViews::stockOverWarehouses()
{
    addProduct(*m_set, QStringLiteral("P1"), QStringLiteral("阿司匹林"));
    addProduct(*m_set, QStringLiteral("P2"), QStringLiteral("维生素"));
    setStock(*m_set, 1, QStringLiteral("P1"), 2.0);
    setStock(*m_set, 2, QStringLiteral("P1"), 1.5);
    // Balances that are exact on paper leave nothing, not a rounding rest.
    setStock(*m_set, 1, QStringLiteral("P2"), 0.3);
    setStock(*m_set, 2, QStringLiteral("P2"), -0.1);
    setStock(*m_set, 3, QStringLiteral("P2"), -0.2);
    // Negative stock without a card is listed with empty texts, while P4, whose quantity is NULL,
    // is not listed.
    setStock(*m_set, 1, QStringLiteral("P3"), -4.0); // no product card
    setStock(*m_set, 1, QStringLiteral("P4"), QVariant(QMetaType::fromType<double>()));

    QCOMPARE(rows(QStringLiteral("SELECT prdcode, prdname, guige, unit, qty FROM rep_inv_status_search "
                                 "ORDER BY prdcode")),
             (Table{{"P1", "阿司匹林", "10mg", "盒", "3.5"}, {"P3", "", "", "", "-4"}}));
}

void TstAnalysisViews::openSalesItems()
{
    addCustomer(*m_set, QStringLiteral("C01"), QStringLiteral("甲"));
    // One struct serves all four invoices; numid changes each time, and the date set for the
    // second carries over to the third and fourth.
    Invoice a;
    a.cstmid = QStringLiteral("C01");
    a.pctime = QStringLiteral("2010-03-01");
    const qint64 open = addInvoice(*m_set, a);
    a.numid = 2;
    a.pctime = QStringLiteral("2010-04-02 10:00:00");
    const qint64 second = addInvoice(*m_set, a);
    a.numid = 3;
    const qint64 finished = addInvoice(*m_set, a);
    a.numid = 4;
    const qint64 settled = addInvoice(*m_set, a);
    addOpenItem(*m_set, open, QStringLiteral("C01"), 12.5);
    // The invoice belongs to C01 but the open item to C07, and the row shows C07: the customer
    // comes from the item. C07 has no card, so its name is empty.
    addOpenItem(*m_set, second, QStringLiteral("C07"), 1000.0);
    // Left out because of the "Y", although 50 is still open; the next item is left out because
    // its amount is 0.
    addOpenItem(*m_set, finished, QStringLiteral("C01"), 50.0, QStringLiteral("Y"));
    addOpenItem(*m_set, settled, QStringLiteral("C01"), 0.0);

    QCOMPARE(rows(QStringLiteral("SELECT cstmid, cstmname, pctime, remsub FROM Rem_Cstm_ZL ORDER BY invoiceid")),
             (Table{{"C01", "甲", "2010-03-01", "12.5"}, {"C07", "", "2010-04-02 10:00:00", "1000"}}));
}

void TstAnalysisViews::invoicedLines()
{
    addCustomer(*m_set, QStringLiteral("C01"), QStringLiteral("甲"));
    addProduct(*m_set, QStringLiteral("P1"), QStringLiteral("阿司匹林"));
    Invoice posted;
    posted.cstmid = QStringLiteral("C01");
    const qint64 march = addInvoice(*m_set, posted);
    addInvoiceLine(*m_set, march, QStringLiteral("P1"), 10.0, 136.89, 117.0);
    // A return of a product without a card, with a NULL amount: the texts come back empty, the
    // amount as 0, and the negative quantity is kept.
    addInvoiceLine(*m_set, march, QStringLiteral("P9"), -2.0, QVariant(QMetaType::fromType<double>()), -20.0);
    Invoice february = posted;
    // The view spans periods, so February appears too, and ordering by iperiod puts it first.
    // Choosing the period is left to whoever queries the view.
    february.period = 2;
    addInvoiceLine(*m_set, addInvoice(*m_set, february), QStringLiteral("P1"), 1.0, 11.7, 10.0);
    Invoice unposted = posted;
    unposted.numid = 2;
    // checkFlag and flag are varied one at a time, so either "N" alone must keep the invoice out.
    unposted.checkFlag = QStringLiteral("N");
    addInvoiceLine(*m_set, addInvoice(*m_set, unposted), QStringLiteral("P1"), 1.0, 11.7, 10.0);
    Invoice voided = posted;
    voided.numid = 3;
    voided.flag = QStringLiteral("N");
    addInvoiceLine(*m_set, addInvoice(*m_set, voided), QStringLiteral("P1"), 1.0, 11.7, 10.0);

    QCOMPARE(rows(QStringLiteral("SELECT cstmid, cstmname, prdcode, prdname, guige, unit, qty, sub, f_jiae, iyear, "
                                 "iperiod FROM Rep_Prdinvoicesub ORDER BY iperiod, lineid")),
             (Table{{"C01", "甲", "P1", "阿司匹林", "10mg", "盒", "1", "11.7", "10", "2010", "2"},
                    {"C01", "甲", "P1", "阿司匹林", "10mg", "盒", "10", "136.89", "117", "2010", "3"},
                    {"C01", "甲", "P9", "", "", "", "-2", "0", "-20", "2010", "3"}}));
}

void TstAnalysisViews::salesPerProvince()
{
    addCustomer(*m_set, QStringLiteral("C01"), QStringLiteral("甲"), QStringLiteral("浙江"));
    addCustomer(*m_set, QStringLiteral("C02"), QStringLiteral("乙"), QStringLiteral("浙江"));
    addCustomer(*m_set, QStringLiteral("C03"), QStringLiteral("丙"), QVariant(QMetaType::fromType<QString>()));
    addCustomer(*m_set, QStringLiteral("C04"), QStringLiteral("丁"), QStringLiteral("江苏"));
    qint64 numid = 0;
    // numid is captured by reference and raised on each call, so the invoices stay distinct.
    auto invoice = [&](const QString &cstmid, const QVariant &total, int period = kPeriod,
                       const QString &flag = QStringLiteral("Y"), const QString &checkFlag = QStringLiteral("Y")) {
        Invoice i;
        i.numid = ++numid;
        i.cstmid = cstmid;
        i.totalSub = total;
        i.period = period;
        i.flag = flag;
        i.checkFlag = checkFlag;
        addInvoice(*m_set, i);
    };
    // Every period counts; unposted and void invoices do not.
    invoice(QStringLiteral("C01"), 1000.0, 1);
    invoice(QStringLiteral("C02"), 234.5);
    invoice(QStringLiteral("C01"), 0.1);
    invoice(QStringLiteral("C01"), 0.2);
    invoice(QStringLiteral("C01"), 9999.0, kPeriod, QStringLiteral("N"));
    invoice(QStringLiteral("C01"), 9999.0, kPeriod, QStringLiteral("Y"), QStringLiteral("N"));
    // Without a province, or without a card: one row between them.
    invoice(QStringLiteral("C03"), 100.0);
    invoice(QStringLiteral("C99"), 10.0);
    // A NULL total still gives 江苏 a row, with 0.
    invoice(QStringLiteral("C04"), QVariant(QMetaType::fromType<double>()));

    QCOMPARE(rows(QStringLiteral("SELECT ProviceName, SUB FROM VW_Sale_For_Priovnce ORDER BY ProviceName")),
             (Table{{"", "110"}, {"江苏", "0"}, {"浙江", "1234.8"}}));
}

void TstAnalysisViews::unitCostsOfEitherPeriod()
{
    logIn(*m_set);
    // The codes cover a cost in both periods (P1), a previous cost of 0 with a contract price
    // beside it (P2), a negative cost in the current period alone (P3) and nothing at all (P4).
    addCost(*m_set, kYear, kPeriod - 1, QStringLiteral("P1"), 8.0);
    addCost(*m_set, kYear, kPeriod, QStringLiteral("P1"), 9.0);
    addCost(*m_set, kYear, kPeriod - 1, QStringLiteral("P2"), 0.0);
    addContractLine(*m_set, 1, QStringLiteral("P2"), 117, 17);
    addCost(*m_set, kYear, kPeriod, QStringLiteral("P3"), -2.0);
    const QStringList codes{"P1", "P2", "P3", "P4"};

    for (CostPeriod which : {CostPeriod::Previous, CostPeriod::Current}) {
        QList<double> looked;
        // Read just before the lookups: four codes may open one connection at most between them.
        // The single-price functions run after this check, so their connections are not counted.
        const quint64 opened = Db::connectionsOpened();
        // The lookup is passed into the callback, so the values are collected there and compared
        // afterwards.
        withUnitCosts(PubVar.ConnString, PubVar.CurYear, PubVar.CurPeriod, which, [&](const CostLookup &cost) {
            for (const QString &code : codes)
                looked << cost(code);
        });
        QVERIFY(Db::connectionsOpened() - opened <= 1);
        // The one-at-a-time functions serve as the reference, so the shared lookup must agree with
        // them for each code in both periods.
        QList<double> expected;
        for (const QString &code : codes)
            expected << (which == CostPeriod::Previous ? shell::GetPrevCostPrice(code) : shell::GetCurCostPrice(code));
        QCOMPARE(looked, expected);
    }
    // Fixed numbers anchor the comparison, which would also pass if both sides were wrong in the
    // same way. A negative cost comes back as stored.
    QCOMPARE(shell::GetPrevCostPrice(QStringLiteral("P1")), 8.0);
    QCOMPARE(shell::GetCurCostPrice(QStringLiteral("P3")), -2.0);
}

QTEST_MAIN(TstAnalysisViews)
#include "tst_analysis_views.moc"
