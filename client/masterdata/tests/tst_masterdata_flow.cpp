/*
 * Drives the product, customer and vendor cards from the client's menu as a user would: open the
 * card, fill it, save it, find it again by query and load it from the result list. The steps of a
 * test build on each other, since the search looks for the record that the same test has just
 * saved. takeBoxes hands over the message texts gathered since it was last called, so an empty
 * list shows that the steps in between raised no message.
 */
#include "client/masterdata/frmcstm.h"
#include "client/masterdata/frmprd.h"
#include "client/masterdata/frmvendmgt.h"
#include "client/app/testing/flowtest.h"
#include "platform/ui/flexgrid.h"
#include "schema/testing/testaccountset.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

#include <memory>

using namespace masterdata;

class TstMasterDataFlow : public FlowTest {
    Q_OBJECT
protected:
    // The product card builds its codes from a class, so this row has to be there before
    // productCard chooses one.
    void seed(const TestAccountSet &set) override
    {
        set.exec(QStringLiteral("INSERT INTO B_PrdClass (ClassCode, ClassName) VALUES ('A001', '片剂')"));
    }

private slots:
    void productCard();
    void partyCards_data();
    void partyCards();

private:
    // "查询" with one condition "<field> <relation> <value>", then a double click on the first listed
    // row. The value is typed, or picked from the dialog's product list where the field shows that.
    void findAndLoad(QWidget *form, const QString &field, const QString &relation, const QString &value);
};

// QVERIFY is a plain return on failure, so this helper has to stay void. The list must show after
// the query and hide again once a row is loaded, which is how the card comes back into use.
void TstMasterDataFlow::findAndLoad(QWidget *form, const QString &field, const QString &relation, const QString &value)
{
    ClientDriver &d = *m_driver;
    d.queryWithOneCondition(form, field, relation, value);
    auto *list = d.control<FlexGrid>(form, QStringLiteral("MsgFind"));
    QVERIFY(list->isVisible());
    QVERIFY(list->Rows() >= 3);
    // Results start at row 1, so index 1 is the first record found.
    d.doubleClickCell(list, 1, 0);
    QVERIFY(!list->isVisible());
}

void TstMasterDataFlow::productCard()
{
    ClientDriver &d = *m_driver;
    auto *product = qobject_cast<FrmPrd *>(d.openFromMenu(QStringLiteral("产品信息")));
    QVERIFY(product);
    // Choosing the class proposes the next code: A001 followed by 0001, as no product is stored
    // yet.
    d.choose(product->ClassName, QStringLiteral("A001-片剂"));
    QCOMPARE(product->PrdCode->text(), QStringLiteral("A0010001"));
    d.type(product->PrdName, QStringLiteral("阿司匹林"));
    // The mnemonic is filled in from the typed name, one letter for each of its four characters.
    QCOMPARE(product->FZCode->text(), QStringLiteral("ASPL"));
    d.type(product->guige, QStringLiteral("100片"));
    d.type(product->unit, QStringLiteral("瓶"));
    d.type(product->unitiont, QStringLiteral("20"));
    d.type(product->AvaDate, QStringLiteral("24"));
    d.type(product->LCount, QStringLiteral("10"));
    d.type(product->UCount, QStringLiteral("500"));
    d.type(product->TxtcgPrice, QStringLiteral("3.5"));
    d.answer({MsgBoxResult::Ok});
    d.clickTool(product, QStringLiteral("存盘"));
    QCOMPARE(d.takeBoxes(), QStringList{QStringLiteral("信息成功保存！")});
    // Three fields are joined but two are compared, because a number can turn into text
    // differently by database, such as 500 or 500.0. UCount still matters: || with NULL gives
    // NULL, so a missing value would fail the comparison.
    QCOMPARE(m_set
                 ->scalar(QStringLiteral("SELECT PrdName || '|' || ClassName || '|' || CAST(UCount AS TEXT) FROM "
                                         "B_PrdFile WHERE PrdCode = 'A0010001'"))
                 .toString()
                 .section(QLatin1Char('|'), 0, 1),
             QStringLiteral("阿司匹林|A001-片剂"));
    // Saving clears the card, so what the later checks read has come back from the database.
    QVERIFY(product->PrdName->text().isEmpty());

    // "查询" finds it by code and by name, picked from the dialog's product list, and loads it.
    const QString entry = QStringLiteral("A0010001  |  阿司匹林");
    for (const QString &field : {QStringLiteral("产品编码"), QStringLiteral("产品名称")}) {
        findAndLoad(product, field, QStringLiteral("="), entry);
        QCOMPARE(product->PrdCode->text(), QStringLiteral("A0010001"));
        QCOMPARE(product->PrdName->text(), QStringLiteral("阿司匹林"));
        QCOMPARE(d.takeBoxes(), QStringList());
    }

    // The grid of every product under the card loads the clicked one.
    d.clickText(product->DataGrid1, QStringLiteral("阿司匹林"));
    QCOMPARE(product->PrdCode->text(), QStringLiteral("A0010001"));
    QCOMPARE(product->PrdName->text(), QStringLiteral("阿司匹林"));
    QCOMPARE(product->ClassName->currentText(), QStringLiteral("A001-片剂"));
    QCOMPARE(d.takeBoxes(), QStringList());
}

void TstMasterDataFlow::partyCards_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("table");
    QTest::newRow("customer") << QStringLiteral("客户信息") << QStringLiteral("C") << QStringLiteral("B_CstmDetail");
    QTest::newRow("vendor") << QStringLiteral("供货商管理") << QStringLiteral("V") << QStringLiteral("B_VercherDetail");
}

void TstMasterDataFlow::partyCards()
{
    QFETCH(QString, caption);
    QFETCH(QString, code);
    QFETCH(QString, table);
    ClientDriver &d = *m_driver;
    auto *card = qobject_cast<PartyFileForm *>(d.openFromMenu(caption));
    QVERIFY(card);
    const bool customer = code == QStringLiteral("C");
    // Both cards share PartyFileForm, but their code and name boxes have different object names
    // and are looked up by them.
    auto *key = d.control<QLineEdit>(card, customer ? QStringLiteral("TCstmID") : QStringLiteral("TVencherID"));
    auto *name = d.control<QLineEdit>(card, customer ? QStringLiteral("CstmName") : QStringLiteral("VencherName"));
    // The province comes first because the city list depends on it, and the code needs both.
    d.choose(card->Combo1, QStringLiteral("北京市"));
    d.choose(card->Combo2, QStringLiteral("东城区"));
    QVERIFY(key->text().startsWith(code));
    const QString partyCode = key->text();
    d.type(name, QStringLiteral("华北医药有限公司"));
    d.type(card->Addr, QStringLiteral("东城区一号"));
    d.type(card->GHLXR, QStringLiteral("王明"));
    d.answer({MsgBoxResult::Ok});
    d.clickTool(card, QStringLiteral("存盘"));
    QCOMPARE(d.takeBoxes(), QStringList{QStringLiteral("信息成功保存！")});
    const QString key0 = customer ? QStringLiteral("CstmID") : QStringLiteral("VencherID");
    // Table and column names cannot be bound as parameters, so they are joined in from the test's
    // fixed values, while the code is bound.
    QCOMPARE(m_set
                 ->scalar(QStringLiteral("SELECT ProviceName || '|' || CityName || '|' || Addr FROM ") + table +
                              QStringLiteral(" WHERE ") + key0 + QStringLiteral(" = ?"),
                          {partyCode})
                 .toString(),
             QStringLiteral("北京市|东城区|东城区一号"));
    QVERIFY(name->text().isEmpty());

    findAndLoad(card, QStringLiteral("联系人"), QStringLiteral("like"), QStringLiteral("王明"));
    // Loading also sets the province and city boxes, and that must not propose a new code over the
    // stored one.
    QCOMPARE(key->text(), partyCode);
    QCOMPARE(name->text(), QStringLiteral("华北医药有限公司"));
    QCOMPARE(card->GHLXR->text(), QStringLiteral("王明"));
    QCOMPARE(card->Combo2->currentText(), QStringLiteral("东城区"));
    QCOMPARE(d.takeBoxes(), QStringList());
}

QTEST_MAIN(TstMasterDataFlow)
#include "tst_masterdata_flow.moc"
