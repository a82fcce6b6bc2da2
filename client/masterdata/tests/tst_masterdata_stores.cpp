/*
 * Tests the product and party store functions directly against a database, with no forms involved.
 * Records go in through insertProduct or insertParty and come back through findProduct or
 * findParty, or through raw SQL where the stored form itself matters. Customers and vendors share
 * one set of functions in which PartyKind picks the table, so several party tests run once for
 * each kind. Every test starts from a fresh TestAccountSet, which already holds provinces, cities
 * and a department. sampleProduct and sampleParty supply filled records, and a test changes just
 * the fields it is about.
 */
#include <QTest>

#include "client/masterdata/party_store.h"
#include "client/masterdata/product_store.h"
#include "platform/db/db.h"
#include "schema/testing/testaccountset.h"

#include <limits>
#include <memory>

using namespace masterdata;

namespace {

// A row that guards a delete: a receipt naming a vendor, a stock-out note naming a customer, a
// stock row of a product.
void addGuardRow(const TestAccountSet &set, const QString &table, const QString &column, const QString &code)
{
    // The table name is joined into the SQL, since names cannot be bound, so it is held to this
    // list. QVERIFY returns from the function on failure, which stops the insert and also means
    // the helper has to stay void.
    static const QStringList known{QStringLiteral("Inv_InFile"), QStringLiteral("Inv_OutFile"),
                                   QStringLiteral("Inv_Status_QTY")};
    QVERIFY(known.contains(table));
    // The stock table ignores the column argument. Its Qty is 0, so a guard that looked at
    // quantities instead of rows would miss it. The two document headers go on to INSERT ...
    // SELECT, where max over an empty table is NULL and COALESCE gives numid 0 + 1 = 1; the next
    // call gets 2.
    if (table == QLatin1String("Inv_Status_QTY")) {
        set.exec(QStringLiteral("INSERT INTO Inv_Status_QTY (Invid, PrdCode, Qty) VALUES (1, ?, 0)"), {code});
        return;
    }
    // A document header needs its period and a number of its own.
    set.exec(QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (iyear, iperiod, numid, ") + column +
                 QStringLiteral(") SELECT 2024, 1, COALESCE(max(numid), 0) + 1, ? FROM ") + table,
             {code});
}

// Several tests compare against these values: unitiont 20, cgPrice 3.5, xsPrice 5.25 and UCount
// 500 are expected after a round trip or a refused write, so a change here has to be made there
// too.
ProductRecord sampleProduct(const QString &code)
{
    ProductRecord p;
    p.PrdCode = code;
    p.PrdName = QStringLiteral("维生素C片");
    p.FZCode = QStringLiteral("WSSCP");
    p.guige = QStringLiteral("100片/瓶");
    p.unit = QStringLiteral("瓶");
    p.unitiont = 20;
    p.AvaDate = 24;
    p.LCount = 10;
    p.UCount = 500;
    p.ClassName = QStringLiteral("A001-片剂");
    p.remark = QStringLiteral("常温保存");
    p.cgPrice = 3.5;
    p.xsPrice = 5.25;
    return p;
}

// HXYY, the city and PrdDetail are checked after an insert, and HXYY again after an update that
// tries to replace it. The line break in PrdDetail shows that text of several lines survives.
PartyRecord sampleParty(const QString &code, const QString &name)
{
    PartyRecord p;
    p.code = code;
    p.name = name;
    p.FZCode = QStringLiteral("HXYY");
    p.ProviceName = QStringLiteral("北京市");
    p.CityName = QStringLiteral("东城区");
    p.Addr = QStringLiteral("东直门南大街 1 号");
    p.GHLXR = QStringLiteral("王明");
    p.CWLXR = QStringLiteral("李红");
    p.COMLXR = QStringLiteral("赵强");
    p.TelName = QStringLiteral("010-12345678");
    p.Mobile = QStringLiteral("13800000000");
    p.PostCode = QStringLiteral("100007");
    p.EMail = QStringLiteral("buy@example.com");
    p.url = QStringLiteral("www.example.com");
    p.PrdDetail = QStringLiteral("药品\n器械");
    p.ComDetail = QStringLiteral("批发");
    p.GMP = QStringLiteral("GSP");
    p.Remark = QStringLiteral("老客户");
    return p;
}

// partyTable and partyKey must match the table and key column the store uses for a kind, because
// the tests join them into SQL to look behind the store functions.
QString partyTable(PartyKind kind)
{
    return kind == PartyKind::Customer ? QStringLiteral("B_CstmDetail") : QStringLiteral("B_VercherDetail");
}

QString partyKey(PartyKind kind)
{
    return kind == PartyKind::Customer ? QStringLiteral("CstmID") : QStringLiteral("VencherID");
}

} // namespace

class TstMasterdataStores : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void initTestCase();

    void seedsHoldProvincesCitiesAndAWarehouse();

    void productCodeProposal_data();
    void productCodeProposal();
    void productClassEntriesJoinCodeAndName();
    void productRoundTripsHostileText_data();
    void productRoundTripsHostileText();
    void productUpdateRewritesByCode();
    void productFiguresOutOfBoundAreRefused_data();
    void productFiguresOutOfBoundAreRefused();
    void productDeleteGuardedByAnyStockRow();
    void productGridListsEveryProduct();

    void partyCodeProposal_data();
    void partyCodeProposal();
    void partyListsAreOrderedLookups();
    void partyInsertStoresShortNameAndMnemonic_data();
    void partyInsertStoresShortNameAndMnemonic();
    void partyExistenceIsByName_data();
    void partyExistenceIsByName();
    void partyUpdateIsKeyedByCodeAndKeepsMnemonic_data();
    void partyUpdateIsKeyedByCodeAndKeepsMnemonic();
    void partyUpdateOfUnknownCodeChangesNothing_data();
    void partyUpdateOfUnknownCodeChangesNothing();
    void partyDeleteGuardedByDocuments_data();
    void partyDeleteGuardedByDocuments();
    void partyCodesAreTrimmed();

private:
    std::unique_ptr<TestAccountSet> m_set;
};

// Runs once, before the first init. The backend name goes to the log because the tests can run on
// different databases, and a failure may belong to one of them.
void TstMasterdataStores::initTestCase()
{
    qInfo("backend: %s", qPrintable(TestAccountSet::backendName()));
}

// Each data row gets a new set as well, which is why rows can insert the same codes without
// clashing.
void TstMasterdataStores::init()
{
    m_set = std::make_unique<TestAccountSet>();
}

void TstMasterdataStores::cleanup()
{
    m_set.reset();
}

// The limits on the ids come from the code format: partyCodePrefix gives province and city two
// digits each, so an id of 100 would make the code longer.
void TstMasterdataStores::seedsHoldProvincesCitiesAndAWarehouse()
{
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT count(*) FROM Provincedef")).toInt(), 31);
    QCOMPARE(m_set
                 ->scalar(QStringLiteral("SELECT provinceid FROM Provincedef WHERE provincename = ?"),
                          {QStringLiteral("北京市")})
                 .toInt(),
             1);
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT count(*) FROM Provincedef WHERE provinceid >= 100 OR provinceid < 0"))
                 .toInt(),
             0);
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT max(CityID) FROM Province_City")).toInt() < 100, true);
    // Every province has cities, and no city hangs without its province.
    QCOMPARE(m_set
                 ->scalar(QStringLiteral("SELECT count(*) FROM Provincedef p WHERE NOT EXISTS "
                                         "(SELECT 1 FROM Province_City c WHERE c.provinceid = p.provinceid)"))
                 .toInt(),
             0);
    QCOMPARE(m_set
                 ->scalar(QStringLiteral("SELECT provinceid FROM Province_City WHERE CityName = ?"),
                          {QStringLiteral("深圳市")})
                 .toInt(),
             19);
    QVERIFY(m_set->scalar(QStringLiteral("SELECT count(*) FROM B_Deptment")).toInt() >= 1);
}

// Each row stores codes and asks for the next one of class A001. A code counts when it is the
// class code followed by exactly four digits. The highest such number plus one is proposed, so
// gaps stay open: 0003 and 0017 give 0018, not 0004.
void TstMasterdataStores::productCodeProposal_data()
{
    QTest::addColumn<QStringList>("stored");
    QTest::addColumn<QString>("proposal"); // empty: the class is full

    QTest::newRow("first of its class") << QStringList{} << QStringLiteral("A0010001");
    QTest::newRow("after 0017") << QStringList{QStringLiteral("A0010003"), QStringLiteral("A0010017")}
                                << QStringLiteral("A0010018");
    // The number keeps its four places through the carry: 0999 + 1 = 1000, which gives A001 and
    // 1000.
    QTest::newRow("after 0999") << QStringList{QStringLiteral("A0010999")} << QStringLiteral("A0011000");
    QTest::newRow("after 1000") << QStringList{QStringLiteral("A0011000")} << QStringLiteral("A0011001");
    QTest::newRow("other classes ignored")
        << QStringList{QStringLiteral("A0020050"), QStringLiteral("B0019000")} << QStringLiteral("A0010001");
    // ABCD is no number, 12345 has a digit too many and 99 has two too few, so 0004 stays the
    // highest.
    QTest::newRow("hand-typed codes ignored") << QStringList{QStringLiteral("A0010004"), QStringLiteral("A001ABCD"),
                                                             QStringLiteral("A00112345"), QStringLiteral("A00199")}
                                              << QStringLiteral("A0010005");
    QTest::newRow("9998 gives the last") << QStringList{QStringLiteral("A0019998")} << QStringLiteral("A0019999");
    QTest::newRow("9999 taken: full") << QStringList{QStringLiteral("A0010001"), QStringLiteral("A0019999")}
                                      << QString();
}

void TstMasterdataStores::productCodeProposal()
{
    QFETCH(QStringList, stored);
    QFETCH(QString, proposal);
    for (const QString &code : stored)
        m_set->exec(QStringLiteral("INSERT INTO B_PrdFile (PrdCode, PrdName) VALUES (?, 'x')"), {code});
    const std::optional<QString> next = nextProductCode(m_set->connString(), QStringLiteral("A001"));
    QCOMPARE(next.value_or(QString()), proposal);
    // Tells a full class, which gives no value, from a proposal that is an empty string; after
    // value_or alone the two look the same.
    QCOMPARE(next.has_value(), !proposal.isEmpty());
}

// The rows go in out of order to show that the entries are sorted by code. In SQL, joining a NULL
// name with || would make the whole entry NULL, so a missing name has to count as empty text,
// which leaves C003 with its dash.
void TstMasterdataStores::productClassEntriesJoinCodeAndName()
{
    m_set->exec(QStringLiteral("INSERT INTO B_PrdClass (ClassCode, ClassName) VALUES ('B002', '针剂'), "
                               "('A001', '片剂'), ('C003', NULL)"));
    QCOMPARE(productClassEntries(m_set->connString()),
             (QStringList{QStringLiteral("A001-片剂"), QStringLiteral("B002-针剂"), QStringLiteral("C003-")}));
}

void TstMasterdataStores::productRoundTripsHostileText_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("plain") << QStringLiteral("阿莫西林胶囊");
    QTest::newRow("quote and dash") << QStringLiteral("O'Brien -- 1 or 1=1");
    QTest::newRow("statement") << QStringLiteral("x'); DELETE FROM B_PrdFile; --");
    // Percent, underscore and backslash have a meaning in LIKE patterns and must come back as
    // typed.
    QTest::newRow("percent and backslash") << QStringLiteral("50% \\ _ 片");
}

// The text goes into three columns at once. The code is inserted with a space on both sides and
// looked up with one behind it, so both writing and finding have to trim. The count of 1 at the
// end shows that the DELETE in one of the texts did not run.
void TstMasterdataStores::productRoundTripsHostileText()
{
    QFETCH(QString, text);
    ProductRecord p = sampleProduct(QStringLiteral(" A0010001 "));
    p.PrdName = text;
    p.guige = text;
    p.remark = text;
    insertProduct(m_set->connString(), p);
    QVERIFY(productExists(m_set->connString(), QStringLiteral("A0010001")));
    const std::optional<ProductRecord> back = findProduct(m_set->connString(), QStringLiteral("A0010001 "));
    QVERIFY(back);
    QCOMPARE(back->PrdCode, QStringLiteral("A0010001"));
    QCOMPARE(back->PrdName, text);
    QCOMPARE(back->guige, text);
    QCOMPARE(back->remark, text);
    QCOMPARE(back->unitiont, 20.0);
    QCOMPARE(back->xsPrice, 5.25);
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT count(*) FROM B_PrdFile")).toInt(), 1);
}

// The two products differ in nothing but their code, so an update that hit the wrong row, or both,
// would show in the name of A0010001.
void TstMasterdataStores::productUpdateRewritesByCode()
{
    insertProduct(m_set->connString(), sampleProduct(QStringLiteral("A0010001")));
    insertProduct(m_set->connString(), sampleProduct(QStringLiteral("A0010002")));
    ProductRecord p = sampleProduct(QStringLiteral("A0010002"));
    p.PrdName = QStringLiteral("新名");
    p.FZCode = QStringLiteral("XM");
    // Zero is a real price and has to replace the stored 3.5; it must not be taken for a field
    // left blank.
    p.cgPrice = 0;
    QVERIFY(updateProduct(m_set->connString(), p));
    const std::optional<ProductRecord> changed = findProduct(m_set->connString(), QStringLiteral("A0010002"));
    QVERIFY(changed);
    QCOMPARE(changed->PrdName, QStringLiteral("新名"));
    QCOMPARE(changed->FZCode, QStringLiteral("XM"));
    QCOMPARE(changed->cgPrice, 0.0);
    QCOMPARE(findProduct(m_set->connString(), QStringLiteral("A0010001"))->PrdName, QStringLiteral("维生素C片"));
    // An unknown code gives false and adds no row: update does not turn into an insert.
    QVERIFY(!updateProduct(m_set->connString(), sampleProduct(QStringLiteral("Z9990001"))));
    QVERIFY(!findProduct(m_set->connString(), QStringLiteral("Z9990001")));
}

// The bound itself is allowed: 1e12 passes and 1.000001e12 is refused. 1.7e308 is finite, so a
// check for infinity and NaN alone would let it in.
void TstMasterdataStores::productFiguresOutOfBoundAreRefused_data()
{
    // inf and NaN would be stored apart by the two backends (SQLite keeps NaN as NULL).
    QTest::addColumn<QString>("figure");
    QTest::addColumn<double>("value");
    QTest::addColumn<bool>("refused");
    const double inf = std::numeric_limits<double>::infinity();
    QTest::newRow("purchase price of the largest double") << "cgPrice" << 1.7e308 << true;
    QTest::newRow("sales price infinite") << "xsPrice" << inf << true;
    QTest::newRow("sales price minus infinity") << "xsPrice" << -inf << true;
    QTest::newRow("purchase price not a number") << "cgPrice" << std::numeric_limits<double>::quiet_NaN() << true;
    QTest::newRow("upper limit past the typed bound") << "UCount" << 1.000001e12 << true;
    QTest::newRow("sales price at the typed bound") << "xsPrice" << 1e12 << false;
    QTest::newRow("purchase price of cents") << "cgPrice" << 12.34 << false;
}

void TstMasterdataStores::productFiguresOutOfBoundAreRefused()
{
    QFETCH(QString, figure);
    QFETCH(double, value);
    QFETCH(bool, refused);
    const QString cs = m_set->connString();
    insertProduct(cs, sampleProduct(QStringLiteral("A0010001")));
    ProductRecord p = sampleProduct(QStringLiteral("A0010002"));
    // A name other than cgPrice and xsPrice means UCount. The pointer writes into p before changed
    // is copied from it, so the insert and the update carry the same figure.
    double *field = figure == QLatin1String("cgPrice")   ? &p.cgPrice
                    : figure == QLatin1String("xsPrice") ? &p.xsPrice
                                                         : &p.UCount;
    *field = value;
    ProductRecord changed = p;
    changed.PrdCode = QStringLiteral("A0010001");
    // Both writes must throw and leave the table as it was: no second product, and the first still
    // at its sample figures.
    if (refused) {
        QVERIFY_THROWS_EXCEPTION(DbError, insertProduct(cs, p));
        QVERIFY_THROWS_EXCEPTION(DbError, updateProduct(cs, changed));
        QVERIFY(!productExists(cs, p.PrdCode));
        const std::optional<ProductRecord> kept = findProduct(cs, QStringLiteral("A0010001"));
        QCOMPARE(kept->cgPrice, 3.5);
        QCOMPARE(kept->xsPrice, 5.25);
        QCOMPARE(kept->UCount, 500.0);
        return;
    }
    insertProduct(cs, p);
    QVERIFY(updateProduct(cs, changed));
    // The accepted rows use cgPrice or xsPrice, so two cases are enough; an accepted row for
    // UCount would need a third.
    for (const QString &code : {QStringLiteral("A0010001"), QStringLiteral("A0010002")}) {
        const std::optional<ProductRecord> back = findProduct(cs, code);
        QCOMPARE(figure == QLatin1String("cgPrice") ? back->cgPrice : back->xsPrice, value);
    }
}

// A stock row counts as use whatever its quantity, and addGuardRow stores one with Qty 0. The
// leading space in the second code shows that delete trims as well.
void TstMasterdataStores::productDeleteGuardedByAnyStockRow()
{
    insertProduct(m_set->connString(), sampleProduct(QStringLiteral("A0010001")));
    insertProduct(m_set->connString(), sampleProduct(QStringLiteral("A0010002")));
    addGuardRow(*m_set, QStringLiteral("Inv_Status_QTY"), QStringLiteral("PrdCode"), QStringLiteral("A0010001"));
    QCOMPARE(deleteProduct(m_set->connString(), QStringLiteral("A0010001")), DeleteOutcome::InUse);
    QVERIFY(productExists(m_set->connString(), QStringLiteral("A0010001")));
    QCOMPARE(deleteProduct(m_set->connString(), QStringLiteral(" A0010002")), DeleteOutcome::Deleted);
    QVERIFY(!productExists(m_set->connString(), QStringLiteral("A0010002")));
    // A code no row has deletes nothing and says nothing.
    QCOMPARE(deleteProduct(m_set->connString(), QStringLiteral("Q0000001")), DeleteOutcome::Deleted);
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT count(*) FROM B_PrdFile")).toInt(), 1);
}

// A0010002 is inserted first and still expected at rows[1], so the grid is ordered by code.
// Figures arrive as text, and 7.5 keeps its fraction.
void TstMasterdataStores::productGridListsEveryProduct()
{
    ProductRecord p = sampleProduct(QStringLiteral("A0010002"));
    p.AvaDate = 7.5;
    insertProduct(m_set->connString(), p);
    insertProduct(m_set->connString(), sampleProduct(QStringLiteral("A0010001")));
    const ProductGridRows grid = productGridRows(m_set->connString());
    QCOMPARE(grid.headings, (QStringList{QStringLiteral("产品编码"), QStringLiteral("产品名称"), QStringLiteral("规格"),
                                         QStringLiteral("单位"), QStringLiteral("有效期")}));
    QCOMPARE(grid.rows.size(), 2);
    QCOMPARE(grid.rows[1], (QStringList{QStringLiteral("A0010002"), QStringLiteral("维生素C片"),
                                        QStringLiteral("100片/瓶"), QStringLiteral("瓶"), QStringLiteral("7.5")}));
}

// A party code is the letter of the kind, two digits of province, two of city and four of number:
// Vendor, 3, 12 and 1 give V03120001. The next number is the highest stored plus one in whatever
// order the rows were added, so 0009 and 0002 give 0010.
void TstMasterdataStores::partyCodeProposal_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("province");
    QTest::addColumn<int>("city");
    QTest::addColumn<QStringList>("storedCustomers");
    QTest::addColumn<QStringList>("storedVendors");
    QTest::addColumn<QString>("proposal"); // empty: full

    const int c = int(PartyKind::Customer);
    const int v = int(PartyKind::Vendor);
    QTest::newRow("first customer of a city")
        << c << 1 << 2 << QStringList{} << QStringList{} << QStringLiteral("C01020001");
    QTest::newRow("customer after 0007") << c << 1 << 2 << QStringList{QStringLiteral("C01020007")} << QStringList{}
                                         << QStringLiteral("C01020008");
    QTest::newRow("first vendor") << v << 3 << 12 << QStringList{} << QStringList{} << QStringLiteral("V03120001");
    QTest::newRow("vendor after 0009") << v << 3 << 12 << QStringList{}
                                       << QStringList{QStringLiteral("V03120009"), QStringLiteral("V03120002")}
                                       << QStringLiteral("V03120010");
    // C03120005 has the right ids but the other letter, V03110040 belongs to city 11, and
    // V31200001 to province 31 and city 20. The last would match if the ids were joined without
    // padding, as V312.
    QTest::newRow("other city and letter ignored")
        << v << 3 << 12 << QStringList{QStringLiteral("C03120005")}
        << QStringList{QStringLiteral("V03110040"), QStringLiteral("V31200001")} << QStringLiteral("V03120001");
    QTest::newRow("two-digit ids") << c << 31 << 26 << QStringList{QStringLiteral("C31260099")} << QStringList{}
                                   << QStringLiteral("C31260100");
    QTest::newRow("9999 taken: full") << c << 1 << 2 << QStringList{QStringLiteral("C01029999")} << QStringList{}
                                      << QString();
}

void TstMasterdataStores::partyCodeProposal()
{
    QFETCH(int, kind);
    QFETCH(int, province);
    QFETCH(int, city);
    QFETCH(QStringList, storedCustomers);
    QFETCH(QStringList, storedVendors);
    QFETCH(QString, proposal);
    for (const QString &code : storedCustomers)
        m_set->exec(QStringLiteral("INSERT INTO B_CstmDetail (CstmID, CstmName) VALUES (?, ?)"), {code, code});
    for (const QString &code : storedVendors)
        m_set->exec(QStringLiteral("INSERT INTO B_VercherDetail (VencherID, VencherName) VALUES (?, ?)"), {code, code});
    const std::optional<QString> next = nextPartyCode(m_set->connString(), PartyKind(kind), province, city);
    QCOMPARE(next.value_or(QString()), proposal);
}

void TstMasterdataStores::partyListsAreOrderedLookups()
{
    const QList<LookupEntry> provinces = provinceEntries(m_set->connString());
    QCOMPARE(provinces.size(), 31);
    // QString's <= compares character codes, so the list has to be in that order and not in a
    // language-aware one such as pinyin.
    for (int i = 1; i < provinces.size(); ++i)
        QVERIFY(provinces[i - 1].name <= provinces[i].name);
    const auto guangdong = std::find_if(provinces.begin(), provinces.end(),
                                        [](const LookupEntry &e) { return e.name == QStringLiteral("广东省"); });
    QVERIFY(guangdong != provinces.end());
    QCOMPARE(guangdong->id, 19);
    const QList<LookupEntry> cities = cityEntries(m_set->connString(), guangdong->id);
    QCOMPARE(cities.size(), 21);
    const auto shenzhen = std::find_if(cities.begin(), cities.end(),
                                       [](const LookupEntry &e) { return e.name == QStringLiteral("深圳市"); });
    QVERIFY(shenzhen != cities.end());
    // The ids are padded to two places behind the letter: 19 stays 19, and 3 becomes 03.
    QCOMPARE(partyCodePrefix(PartyKind::Vendor, guangdong->id, shenzhen->id), QStringLiteral("V1903"));
    // A province id that no row has gives an empty list, not an error.
    QVERIFY(cityEntries(m_set->connString(), 99).isEmpty());
}

// The short name is the first eight characters of the name: the fourteen of the long Chinese name
// are cut to eight, and a name of four stays whole. Characters are counted, not bytes, as the
// Chinese and the Latin row both keep eight.
void TstMasterdataStores::partyInsertStoresShortNameAndMnemonic_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("shortName");
    for (const int kind : {int(PartyKind::Customer), int(PartyKind::Vendor)}) {
        const QByteArray k = kind == int(PartyKind::Customer) ? "customer" : "vendor";
        QTest::newRow(k + " short") << kind << QStringLiteral("华欣医药") << QStringLiteral("华欣医药");
        QTest::newRow(k + " long chinese")
            << kind << QStringLiteral("北京华欣医药贸易有限责任公司") << QStringLiteral("北京华欣医药贸易");
        QTest::newRow(k + " hostile") << kind << QStringLiteral("O'Neil -- Ltd'); DROP TABLE x; --")
                                      << QStringLiteral("O'Neil -");
    }
}

void TstMasterdataStores::partyInsertStoresShortNameAndMnemonic()
{
    QFETCH(int, kind);
    QFETCH(QString, name);
    QFETCH(QString, shortName);
    const PartyKind k = PartyKind(kind);
    // The space behind the code has to be trimmed on insert, as the raw query below asks for the
    // bare code.
    PartyRecord p = sampleParty(QStringLiteral("X01010001 "), name);
    p.Remark = name;
    insertParty(m_set->connString(), k, p);
    const QString table = partyTable(k);
    const QString key = partyKey(k);
    QCOMPARE(m_set
                 ->scalar(QStringLiteral("SELECT SXName FROM ") + table + QStringLiteral(" WHERE ") + key +
                          QStringLiteral(" = 'X01010001'"))
                 .toString(),
             shortName);
    const std::optional<PartyRecord> back = findParty(m_set->connString(), k, QStringLiteral("X01010001"));
    QVERIFY(back);
    QCOMPARE(back->code, QStringLiteral("X01010001"));
    QCOMPARE(back->name, name);
    QCOMPARE(back->Remark, name);
    QCOMPARE(back->FZCode, QStringLiteral("HXYY"));
    QCOMPARE(back->PrdDetail, QStringLiteral("药品\n器械"));
    QCOMPARE(back->CityName, QStringLiteral("东城区"));
    // An empty box is stored as empty text, never NULL.
    PartyRecord empty;
    // Fields left alone are null QStrings, which Qt SQL binds as NULL, so insertParty has to turn
    // them into empty text.
    empty.code = QStringLiteral("X01010002");
    empty.name = QStringLiteral("空");
    insertParty(m_set->connString(), k, empty);
    QCOMPARE(m_set
                 ->scalar(QStringLiteral("SELECT count(*) FROM ") + table +
                          QStringLiteral(" WHERE Remark IS NULL OR "
                                         "ProviceName IS NULL"))
                 .toInt(),
             0);
}

// The whole name has to match: the stored name begins with 华欣, and that still does not count. The
// quote in the stored name also passes through the lookup.
void TstMasterdataStores::partyExistenceIsByName_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("asked");
    QTest::addColumn<bool>("exists");
    for (const int kind : {int(PartyKind::Customer), int(PartyKind::Vendor)}) {
        const QByteArray k = kind == int(PartyKind::Customer) ? "customer " : "vendor ";
        QTest::newRow(k + "same name") << kind << QStringLiteral("华欣's 医药") << true;
        QTest::newRow(k + "other name") << kind << QStringLiteral("华欣") << false;
        QTest::newRow(k + "code is no name") << kind << QStringLiteral("X01010001") << false;
    }
}

void TstMasterdataStores::partyExistenceIsByName()
{
    QFETCH(int, kind);
    QFETCH(QString, asked);
    QFETCH(bool, exists);
    insertParty(m_set->connString(), PartyKind(kind),
                sampleParty(QStringLiteral("X01010001"), QStringLiteral("华欣's 医药")));
    QCOMPARE(partyNameExists(m_set->connString(), PartyKind(kind), asked), exists);
}

void TstMasterdataStores::partyUpdateIsKeyedByCodeAndKeepsMnemonic_data()
{
    QTest::addColumn<int>("kind");
    QTest::newRow("customer") << int(PartyKind::Customer);
    QTest::newRow("vendor") << int(PartyKind::Vendor);
}

// The code picks the row. The new name and address are written, but the JGS on the card is ignored
// and HXYY stays. SXName is worked out afresh from the new name; its eight characters are three
// Chinese ones, a space, two dashes, a space and the quote.
void TstMasterdataStores::partyUpdateIsKeyedByCodeAndKeepsMnemonic()
{
    QFETCH(int, kind);
    const PartyKind k = PartyKind(kind);
    insertParty(m_set->connString(), k, sampleParty(QStringLiteral("X01010001"), QStringLiteral("甲公司")));
    insertParty(m_set->connString(), k, sampleParty(QStringLiteral("X01010002"), QStringLiteral("乙公司")));
    // The card of 乙 saved under 甲's name: 乙's row takes the name, keeps its mnemonic.
    PartyRecord card = sampleParty(QStringLiteral("X01010002"), QStringLiteral("甲公司 -- '新'"));
    card.FZCode = QStringLiteral("JGS");
    card.Addr = QStringLiteral("新地址");
    QVERIFY(updateParty(m_set->connString(), k, card));
    const std::optional<PartyRecord> b = findParty(m_set->connString(), k, QStringLiteral("X01010002"));
    QCOMPARE(b->name, QStringLiteral("甲公司 -- '新'"));
    QCOMPARE(b->Addr, QStringLiteral("新地址"));
    QCOMPARE(b->FZCode, QStringLiteral("HXYY"));
    QCOMPARE(m_set
                 ->scalar(QStringLiteral("SELECT SXName FROM ") + partyTable(k) + QStringLiteral(" WHERE ") +
                          partyKey(k) + QStringLiteral(" = 'X01010002'"))
                 .toString(),
             QStringLiteral("甲公司 -- '"));
    QCOMPARE(findParty(m_set->connString(), k, QStringLiteral("X01010001"))->name, QStringLiteral("甲公司"));
}

// Takes over the two rows by kind, since addColumn and newRow fill the table of whichever test is
// about to run.
void TstMasterdataStores::partyUpdateOfUnknownCodeChangesNothing_data()
{
    partyUpdateIsKeyedByCodeAndKeepsMnemonic_data();
}

// The card has the name of the stored party but a code no row has. The false result and the
// unchanged count show that update neither falls back to the name nor inserts.
void TstMasterdataStores::partyUpdateOfUnknownCodeChangesNothing()
{
    QFETCH(int, kind);
    const PartyKind k = PartyKind(kind);
    insertParty(m_set->connString(), k, sampleParty(QStringLiteral("X01010001"), QStringLiteral("甲公司")));
    QVERIFY(!updateParty(m_set->connString(), k, sampleParty(QStringLiteral("X01010009"), QStringLiteral("甲公司"))));
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT count(*) FROM ") + partyTable(k)).toInt(), 1);
    QVERIFY(!findParty(m_set->connString(), k, QStringLiteral("X01010009")));
}

void TstMasterdataStores::partyDeleteGuardedByDocuments_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("guardTable");
    QTest::addColumn<QString>("guardColumn");
    QTest::newRow("customer named by a stock-out note")
        << int(PartyKind::Customer) << QStringLiteral("Inv_OutFile") << QStringLiteral("CstmID");
    QTest::newRow("vendor named by a stock-in receipt")
        << int(PartyKind::Vendor) << QStringLiteral("Inv_InFile") << QStringLiteral("VencherID");
}

// Deleting the second party while the guard row exists shows that the refusal belongs to the code
// named in the document, not to the document table having rows. The space behind that code is
// trimmed.
void TstMasterdataStores::partyDeleteGuardedByDocuments()
{
    QFETCH(int, kind);
    QFETCH(QString, guardTable);
    QFETCH(QString, guardColumn);
    const PartyKind k = PartyKind(kind);
    insertParty(m_set->connString(), k, sampleParty(QStringLiteral("X01010001"), QStringLiteral("甲")));
    insertParty(m_set->connString(), k, sampleParty(QStringLiteral("X01010002"), QStringLiteral("乙")));
    addGuardRow(*m_set, guardTable, guardColumn, QStringLiteral("X01010001"));
    QCOMPARE(deleteParty(m_set->connString(), k, QStringLiteral("X01010001")), DeleteOutcome::InUse);
    QVERIFY(findParty(m_set->connString(), k, QStringLiteral("X01010001")));
    QCOMPARE(deleteParty(m_set->connString(), k, QStringLiteral("X01010002 ")), DeleteOutcome::Deleted);
    QVERIFY(!findParty(m_set->connString(), k, QStringLiteral("X01010002")));
    // The other kind's documents do not guard this kind.
    const QString otherTable = k == PartyKind::Customer ? QStringLiteral("Inv_InFile") : QStringLiteral("Inv_OutFile");
    const QString otherColumn = k == PartyKind::Customer ? QStringLiteral("VencherID") : QStringLiteral("CstmID");
    insertParty(m_set->connString(), k, sampleParty(QStringLiteral("X01010003"), QStringLiteral("丙")));
    // The document holds the very code about to be deleted, but in the other kind's column, so an
    // equal code alone must not count as use.
    addGuardRow(*m_set, otherTable, otherColumn, QStringLiteral("X01010003"));
    QCOMPARE(deleteParty(m_set->connString(), k, QStringLiteral("X01010003")), DeleteOutcome::Deleted);
}

// Follows one code, padded with spaces and a tab, through insert, proposal, update and lookup. The
// proposal needs the trimmed form: V0101 and 0001 are read from V01010001 to give V01010002, and
// stored padding would upset that split.
void TstMasterdataStores::partyCodesAreTrimmed()
{
    insertParty(m_set->connString(), PartyKind::Vendor,
                sampleParty(QStringLiteral("  V01010001\t"), QStringLiteral("甲")));
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT VencherID FROM B_VercherDetail")).toString(),
             QStringLiteral("V01010001"));
    QCOMPARE(nextPartyCode(m_set->connString(), PartyKind::Vendor, 1, 1).value_or(QString()),
             QStringLiteral("V01010002"));
    QVERIFY(updateParty(m_set->connString(), PartyKind::Vendor,
                        sampleParty(QStringLiteral(" V01010001 "), QStringLiteral("甲改"))));
    QCOMPARE(findParty(m_set->connString(), PartyKind::Vendor, QStringLiteral("V01010001 "))->name,
             QStringLiteral("甲改"));
}

// The stores need no widgets, so the guiless main with its QCoreApplication is enough and the
// tests run without a display.
QTEST_GUILESS_MAIN(TstMasterdataStores)
#include "tst_masterdata_stores.moc"
