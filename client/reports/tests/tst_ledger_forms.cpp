/*
 * Tests the query dialogs and the ledgers without the main window, by way of the form registry and
 * an MDI area of the test's own. The menu caption in PubVar tells a dialog which ledger is wanted;
 * on OK it stores the picked codes in PubVar, closes and opens that ledger, which loads by those
 * codes. PubVar and the registry are shared by the whole process, so init() sets the former anew
 * and cleanup() unloads every form. Closing is deferred, so the tests call settle() before they
 * look at what is open.
 */
#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>

#include "client/reports/ledger_query_dialog.h"
#include "client/reports/ledgerform.h"
#include "client/reports/reportforms.h"
#include "client/reports/tests/ledger_fixture.h"
#include "client/shell/procedures/pubvar.h"
#include "platform/ui/flexgrid.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/testing/formdriver.h"
#include "platform/ui/twips.h"
#include "schema/testing/testaccountset.h"

#include <memory>

using shell::PubVar;

using namespace reports;

using namespace ledgerfixture;

class TstLedgerForms : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void pickerListsByMnemonic_data();
    void pickerListsByMnemonic();
    void apostropheKeyIsRefused();
    void incompletePickStoresNothing();
    void moneyLedgerNeedsVendorOnly();
    void captionOfAnotherFamilyDoesNothing();
    void resetEmptiesPickers_data();
    void resetEmptiesPickers();

    void ledgerShowsOpeningMovementsAndTotals();
    void failingLoadShowsTrapMessage();
    void reChosenLedgerShowsNewPicks();
    void findReopensDialogModeless();

private:
    // Puts the caption into PubVar before asking for the form, because what the dialog enables and
    // opens depends on it. The registry keeps the form; the caller must not delete it.
    LedgerQueryDialog *dialog(const QString &form, const QString &caption);
    void take(QComboBox *picker, const QString &typed, const QString &entry);
    // Null when the form is not open or does not sit in a sub-window. Asking does not create it.
    QMdiSubWindow *subWindowOf(const QString &form) const;

    std::unique_ptr<TestAccountSet> m_set;
    std::unique_ptr<FormDriver> m_driver;
    std::unique_ptr<QMdiArea> m_area;
};

namespace {

const QString kTitle = QStringLiteral("帐务查询");

// Sorted, so that comparisons do not depend on the order in which the database returns the
// entries.
QStringList items(const QComboBox *combo)
{
    QStringList out;
    for (int i = 0; i < combo->count(); ++i)
        out << combo->itemText(i);
    out.sort();
    return out;
}

// Year and period keep Doc's own defaults. The dates passed in all lie in May 2024, the period
// init() sets.
Doc doc(const char *code, const char *party, const char *date)
{
    Doc d;
    d.code = QString::fromUtf8(code);
    d.party = QString::fromUtf8(party);
    d.date = QString::fromUtf8(date);
    return d;
}

} // namespace

void TstLedgerForms::initTestCase()
{
    // Done once, as the registry is a single object that keeps its registrations across the tests;
    // cleanup() unloads forms only.
    registerReportForms();
}

void TstLedgerForms::init()
{
    m_set = std::make_unique<TestAccountSet>();
    m_driver = std::make_unique<FormDriver>();
    m_area = std::make_unique<QMdiArea>();
    m_area->resize(1200, 800);
    m_area->show();
    // Has to be set before a ledger is opened, since ledgers are placed in this area as
    // sub-windows.
    FormRegistry::instance().setMdiArea(m_area.get());
    PubVar.ConnString = m_set->connString();
    PubVar.CurYear = 2024;
    PubVar.CurPeriod = 5;
    PubVar.BusinessDate = QStringLiteral("2024-05-15");
    // A marker that is no real code. A test that finds it afterwards knows the dialog stored
    // nothing, which an empty text could not tell from a stored empty pick.
    PubVar.QueryVendorCode = QStringLiteral("before");
    PubVar.QueryCustomerCode = QStringLiteral("before");
    PubVar.QueryProductCode = QStringLiteral("before");
    // The mnemonics cover the search: "xAbx" has the letters in the middle and in mixed case, "ab"
    // is an exact match, "cd" must not match "ab", and NULL is listed by no text, not even an
    // empty one.
    addVendor(*m_set, "V001", "甲供应商", "xAbx");
    addVendor(*m_set, "V002", "乙供应商", "ab");
    addVendor(*m_set, "V003", "丙供应商", "cd");
    addVendor(*m_set, "V004", "丁供应商", QVariant());
    addCustomer(*m_set, "C001", "甲客户", "kh");
    addProduct(*m_set, "P001", "螺丝", "ls");
    addProduct(*m_set, "P002", "螺母", "lm");
}

void TstLedgerForms::cleanup()
{
    // The forms go first, and settle() lets their deferred deletion finish while the area and the
    // database they use still exist.
    FormRegistry::instance().unloadAll();
    FormDriver::settle();
    m_area.reset();
    m_driver.reset();
    m_set.reset();
}

LedgerQueryDialog *TstLedgerForms::dialog(const QString &form, const QString &caption)
{
    PubVar.ReportMenuCaption = caption;
    auto *d = FormRegistry::instance().form<LedgerQueryDialog>(form);
    d->show();
    return d;
}

// The entry can be chosen only after typing has brought it into the list.
void TstLedgerForms::take(QComboBox *picker, const QString &typed, const QString &entry)
{
    m_driver->type(picker, typed);
    m_driver->choose(picker, entry);
}

QMdiSubWindow *TstLedgerForms::subWindowOf(const QString &form) const
{
    QWidget *w = FormRegistry::instance().existing(form);
    return w ? qobject_cast<QMdiSubWindow *>(w->parentWidget()) : nullptr;
}

void TstLedgerForms::pickerListsByMnemonic_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("ab, any case") << "ab" << QStringList{"V001  |  甲供应商", "V002  |  乙供应商"};
    QTest::newRow("AB typed upper") << "AB" << QStringList{"V001  |  甲供应商", "V002  |  乙供应商"};
    QTest::newRow("empty: every mnemonic not NULL")
        << "" << QStringList{"V001  |  甲供应商", "V002  |  乙供应商", "V003  |  丙供应商"};
    // A pasted apostrophe stays in the text, unlike a typed one, and has to give an empty list
    // without an error box.
    QTest::newRow("pasted apostrophe") << "a'b" << QStringList{};
    // "_" stands for any one character, so "a_" finds the "Ab" in "xAbx" as well as "ab", but not
    // "cd".
    QTest::newRow("wildcard stays one") << "a_" << QStringList{"V001  |  甲供应商", "V002  |  乙供应商"};
}

void TstLedgerForms::pickerListsByMnemonic()
{
    QFETCH(QString, text);
    QFETCH(QStringList, expected);
    LedgerQueryDialog *d = dialog(QStringLiteral("Frm_采购查询"), QStringLiteral("本期应付期货明细账"));
    // Matches no mnemonic, so the list is empty before the real text is set. It also makes the
    // empty text a change; setting "" on an empty editor would signal nothing and the list would
    // not be filled.
    d->DataCombo1->setEditText(QStringLiteral("zz"));
    // Set as a paste sets it: every character at once.
    d->DataCombo1->setEditText(text);
    QCOMPARE(items(d->DataCombo1), expected);
    // Refilling the list must not replace or complete what the user has typed.
    QCOMPARE(d->DataCombo1->currentText(), text);
    QCOMPARE(m_driver->takeBoxes(), QStringList());
}

// Here the keys arrive one by one: the apostrophe is dropped, and the remaining "kh" finds the
// customer.
void TstLedgerForms::apostropheKeyIsRefused()
{
    LedgerQueryDialog *d = dialog(QStringLiteral("Frm_销售查询"), QStringLiteral("本期应收账款明细账"));
    m_driver->type(d->DataCombo1, QStringLiteral("k'h"));
    QCOMPARE(d->DataCombo1->currentText(), QStringLiteral("kh"));
    QCOMPARE(items(d->DataCombo1), QStringList{"C001  |  甲客户"});
}

void TstLedgerForms::incompletePickStoresNothing()
{
    LedgerQueryDialog *d = dialog(QStringLiteral("Frm_采购查询"), QStringLiteral("本期应付期货明细账"));
    QVERIFY(d->DataCombo2->isEnabled());
    take(d->DataCombo1, QStringLiteral("ab"), QStringLiteral("V002  |  乙供应商"));
    // No product has this mnemonic, so there is text in the picker but no pick. The vendor is
    // complete, which makes the product the only thing lacking.
    m_driver->type(d->DataCombo2, QStringLiteral("abc"));
    m_driver->answer({MsgBoxResult::Ok});
    m_driver->click(d->Command1);
    QCOMPARE(m_driver->takeBoxes(), QStringList{"查询不完整!"});
    QCOMPARE(m_driver->boxes().boxes().last().title, kTitle);
    QCOMPARE(m_driver->boxes().boxes().last().icon, MsgBoxIcon::Information);
    // Neither code is stored, not even that of the valid vendor. The dialog stays open with the
    // typed text, so the user can go on from there.
    QCOMPARE(PubVar.QueryVendorCode, QStringLiteral("before"));
    QCOMPARE(PubVar.QueryProductCode, QStringLiteral("before"));
    QVERIFY(d->isVisible());
    QCOMPARE(d->DataCombo2->currentText(), QStringLiteral("abc"));
    QVERIFY(!FormRegistry::instance().existing(QStringLiteral("Frm_本期应付期货明细账")));
}

// A money ledger is kept by vendor alone: the product picker is off, and OK is accepted without a
// product.
void TstLedgerForms::moneyLedgerNeedsVendorOnly()
{
    LedgerQueryDialog *d = dialog(QStringLiteral("Frm_采购查询"), QStringLiteral("本期应付账款明细账"));
    QVERIFY(!d->DataCombo2->isEnabled());
    take(d->DataCombo1, QStringLiteral("cd"), QStringLiteral("V003  |  丙供应商"));
    m_driver->click(d->Command1);
    FormDriver::settle();
    QCOMPARE(m_driver->takeBoxes(), QStringList());
    QCOMPARE(PubVar.QueryVendorCode, QStringLiteral("V003"));
    // The product code from before is left as it was, not emptied.
    QCOMPARE(PubVar.QueryProductCode, QStringLiteral("before"));
    QVERIFY(!FormRegistry::instance().existing(QStringLiteral("Frm_采购查询")));
    // The ledger is registered under a name with 本月, while its title shows the caption with 本期.
    QMdiSubWindow *sub = subWindowOf(QStringLiteral("Frm_本月应付账款明细账"));
    QVERIFY(sub);
    QCOMPARE(sub->mdiArea(), m_area.get());
    QCOMPARE(sub->widget()->windowTitle(), QStringLiteral("本期应付账款明细账"));
}

// The caption asks for a customer ledger while the purchase dialog is open. Even with both picks
// complete, OK then stores nothing, opens nothing and shows no box.
void TstLedgerForms::captionOfAnotherFamilyDoesNothing()
{
    LedgerQueryDialog *d = dialog(QStringLiteral("Frm_采购查询"), QStringLiteral("本期应收期货明细账"));
    take(d->DataCombo1, QStringLiteral("ab"), QStringLiteral("V001  |  甲供应商"));
    take(d->DataCombo2, QStringLiteral("l"), QStringLiteral("P001  |  螺丝"));
    m_driver->click(d->Command1);
    QCOMPARE(m_driver->takeBoxes(), QStringList());
    QVERIFY(d->isVisible());
    QCOMPARE(PubVar.QueryVendorCode, QStringLiteral("before"));
    QVERIFY(m_area->subWindowList().isEmpty());
}

// Each caption belongs to its dialog and to a ledger kept by product, so that the product picker
// can be typed into.
void TstLedgerForms::resetEmptiesPickers_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("caption");
    QTest::newRow("purchase") << "Frm_采购查询"
                              << "本期应付期货明细账";
    QTest::newRow("sales") << "Frm_销售查询"
                           << "本期应收期货明细账";
    QTest::newRow("stock") << "Frm_库存查询"
                           << "本月库存明细账";
}

void TstLedgerForms::resetEmptiesPickers()
{
    QFETCH(QString, form);
    QFETCH(QString, caption);
    LedgerQueryDialog *d = dialog(form, caption);
    QCOMPARE(d->windowTitle(), kTitle);
    // The stock dialog has no party picker; its pointer is null, so it has to be tested before
    // each use.
    QCOMPARE(d->DataCombo1 == nullptr, form == QStringLiteral("Frm_库存查询"));
    if (d->DataCombo1)
        m_driver->type(d->DataCombo1, QStringLiteral("a"));
    m_driver->type(d->DataCombo2, QStringLiteral("l"));
    // Command2 empties the pickers and leaves the dialog open.
    m_driver->click(d->Command2);
    if (d->DataCombo1)
        QCOMPARE(d->DataCombo1->currentText(), QString());
    QCOMPARE(d->DataCombo2->currentText(), QString());
}

void TstLedgerForms::ledgerShowsOpeningMovementsAndTotals()
{
    // April is the month before the current period, so its closing quantity of 7 is the opening
    // balance for May.
    addSnapshot(*m_set, "Acc_procure_Prd", 2024, 4, {"V001", "P001"}, 7);
    addReceipt(*m_set, doc("R1", "V001", "2024-05-02"), {{"P001", 10}});
    addPurchaseInvoice(*m_set, doc("F1", "V001", "2024-05-03"), 1.0, 0.0, {{"P001", 4}});
    addReceipt(*m_set, doc("R2", "V001", "2024-05-04"), {{"P001", 5}});
    LedgerQueryDialog *d = dialog(QStringLiteral("Frm_采购查询"), QStringLiteral("本期应付期货明细账"));
    // The text is lower case and the mnemonic is "xAbx", so this pick also depends on the search
    // ignoring case.
    take(d->DataCombo1, QStringLiteral("xab"), QStringLiteral("V001  |  甲供应商"));
    take(d->DataCombo2, QStringLiteral("ls"), QStringLiteral("P001  |  螺丝"));
    m_driver->click(d->Command1);
    FormDriver::settle();
    QCOMPARE(PubVar.QueryVendorCode, QStringLiteral("V001"));
    QCOMPARE(PubVar.QueryProductCode, QStringLiteral("P001"));

    auto *ledger = FormRegistry::instance().form<LedgerForm>(QStringLiteral("Frm_本期应付期货明细账"));
    QVERIFY(ledger && ledger->isVisible());
    const FlexGrid *grid = ledger->MsgFind;
    // The balance runs 7 + 10 = 17, 17 - 4 = 13, 13 + 5 = 18. The totals are those of the
    // movements only: 10 + 5 = 15 and 4.
    QCOMPARE(FormDriver::gridRows(grid),
             (QStringList{"单据日期 |单据编码|借方数量|贷方数量|结余  ", "|||上期结余|7", "2024-05-02|R1|10|0|17",
                          "2024-05-03|F1|0|4|13", "2024-05-04|R2|5|0|18", "||15|4|", "||||"}));
    // The resize after the load: equal shares of the grid, centred headings, cell (1, 1) current.
    QCOMPARE(ledger->Picture1->width(), ledger->width() - twips(100));
    QCOMPARE(grid->width(), ledger->Picture1->width() - twips(100));
    const int share = qRound((toTwips(grid->width()) - 100.0) / 5);
    for (int c = 0; c < 5; ++c) {
        // Widths are kept in whole pixels, and 15 twips are one pixel at 96 dpi, so a column may
        // miss its exact share by that much.
        QVERIFY(qAbs(grid->ColWidth(c) - share) <= 15);
        QCOMPARE(grid->CellAlignment(0, c), int(FlexGrid::flexAlignCenterCenter));
    }
    QCOMPARE(grid->Row(), 1);
    QCOMPARE(grid->Col(), 1);
    QVERIFY(ledger->width() >= 600 && ledger->height() >= 400);
}

void TstLedgerForms::failingLoadShowsTrapMessage()
{
    // PostgreSQL refuses to drop a view that other views use unless CASCADE is given. For any
    // other backend the placeholder is replaced by nothing.
    m_set->exec(QStringLiteral("DROP VIEW Rep_invprd_qty_Total{{CASCADE}}")
                    .replace(QStringLiteral("{{CASCADE}}"),
                             m_set->backend() == Backend::PostgreSQL ? QStringLiteral(" CASCADE") : QString()));
    // The ledger is opened directly and not through the dialog, so the product code has to be put
    // in place by hand.
    PubVar.QueryProductCode = QStringLiteral("P001");
    m_driver->answer({MsgBoxResult::Ok});
    FormRegistry::instance().show(QStringLiteral("Frm_本期库存明细表"));
    QCOMPARE(m_driver->takeBoxes(), QStringList{"未名错误请检查单据是否完整或者数据库连接是否正常！"});
    QCOMPARE(m_driver->boxes().boxes().last().title, QStringLiteral("本期库存明细表"));
    QCOMPARE(m_driver->boxes().boxes().last().icon, MsgBoxIcon::Information);
    auto *ledger = FormRegistry::instance().form<LedgerForm>(QStringLiteral("Frm_本期库存明细表"));
    // The heading, the opening row and the empty row. The load stopped before any movement or
    // totals row, and the opening reads "0.00" where a ledger that loads through shows "0".
    QCOMPARE(ledger->MsgFind->Rows(), 3);
    QCOMPARE(ledger->MsgFind->TextMatrix(1, 3), QStringLiteral("上期结余"));
    QCOMPARE(ledger->MsgFind->TextMatrix(1, 4), QStringLiteral("0.00"));
}

// The same ledger is asked for twice with different vendors. The second run must not leave V001's
// rows in the grid or open a second window.
void TstLedgerForms::reChosenLedgerShowsNewPicks()
{
    addPurchaseInvoice(*m_set, doc("F1", "V001", "2024-05-03"), 10.0, 0.0);
    addPurchaseInvoice(*m_set, doc("F2", "V002", "2024-05-04"), 20.0, 0.5);
    for (const char *entry : {"V001  |  甲供应商", "V002  |  乙供应商"}) {
        LedgerQueryDialog *d = dialog(QStringLiteral("Frm_采购查询"), QStringLiteral("本期应付账款明细账"));
        take(d->DataCombo1, QStringLiteral("ab"), QString::fromUtf8(entry));
        m_driver->click(d->Command1);
        FormDriver::settle();
    }
    QCOMPARE(m_area->subWindowList().size(), 1);
    auto *ledger = FormRegistry::instance().form<LedgerForm>(QStringLiteral("Frm_本月应付账款明细账"));
    // Only V002's invoice is there, its two amounts added up: 20 + 0.5 = 20.5.
    QCOMPARE(FormDriver::gridRows(ledger->MsgFind).mid(1),
             (QStringList{"|||上期结余|0", "2024-05-04|F2|20.5|0|20.5", "||20.5|0|", "||||"}));
}

void TstLedgerForms::findReopensDialogModeless()
{
    // Set by hand, as dialog() is not used to get here. The dialog that "查询" opens later needs it
    // to know which ledger to return to.
    PubVar.ReportMenuCaption = QStringLiteral("库存日报表");
    PubVar.QueryProductCode = QStringLiteral("P001");
    FormRegistry::instance().show(QStringLiteral("Frm_库存日报表"));
    auto *ledger = FormRegistry::instance().form<LedgerForm>(QStringLiteral("Frm_库存日报表"));
    QCOMPARE(ledger->MsgFind->Cols(), 4);
    // No snapshot and no documents: the opening is 0, and the totals row is there all the same
    // with two zeros.
    QCOMPARE(FormDriver::gridRows(ledger->MsgFind),
             (QStringList{"单据编码 |借方数量|贷方数量| 结余  ", "||上期结余|0", "|0|0|", "|||"}));
    // "存盘" and "删除" leave it as it is.
    m_driver->clickTool(ledger, QStringLiteral("存盘"));
    m_driver->clickTool(ledger, QStringLiteral("删除"));
    QCOMPARE(ledger->MsgFind->Rows(), 4);

    // The ledger closes itself and leaves the dialog in its place, this time without blocking, so
    // the test can work on it directly and needs no modal handler.
    m_driver->clickTool(ledger, QStringLiteral("查询"));
    FormDriver::settle();
    QVERIFY(!FormRegistry::instance().existing(QStringLiteral("Frm_库存日报表")));
    auto *d = qobject_cast<LedgerQueryDialog *>(FormRegistry::instance().existing(QStringLiteral("Frm_库存查询")));
    QVERIFY(d && d->isVisible());
    QVERIFY(!d->isModal());
    take(d->DataCombo2, QStringLiteral("lm"), QStringLiteral("P002  |  螺母"));
    m_driver->click(d->Command1);
    FormDriver::settle();
    QCOMPARE(PubVar.QueryProductCode, QStringLiteral("P002"));
    // The new pick has been stored and the ledger is open again, which closes the circle from
    // ledger to dialog and back.
    QVERIFY(FormRegistry::instance().existing(QStringLiteral("Frm_库存日报表")));
}

QTEST_MAIN(TstLedgerForms)
#include "tst_ledger_forms.moc"
