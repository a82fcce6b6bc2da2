/*
 * Drives the product, customer and vendor master-file forms through their own widgets and checks
 * the message boxes, the boxes on the form and the rows left in the database. Each test gets its
 * own account set from init(), puts rows in with SQL, builds a form, queues the message box
 * answers and then triggers a toolbar action. The answers have to be queued before the action,
 * because the boxes come up while it runs. The customer and vendor tests share one body and take
 * the kind as test data, with small helpers turning the kind into table, column and widget names.
 * Forms must be gone before the account set is, and cleanup() keeps that order.
 */
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include "client/masterdata/frmcstm.h"
#include "client/masterdata/frmprd.h"
#include "client/masterdata/frmvendmgt.h"
#include "client/masterdata/masterdata_forms.h"
#include "client/query/frmsearch.h"
#include "client/query/searchexchange.h"
#include "client/shell/procedures/mdllogin.h"
#include "client/shell/procedures/pubvar.h"
#include "platform/ui/flexgrid.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/testing/msgboxscript.h"
#include "schema/testing/testaccountset.h"

#include <memory>

using shell::PubVar;

using namespace masterdata;

namespace {

// The toolbar's general failure message. The product save shows it for a figure it cannot accept,
// and the vendor save shows it when the database refuses the row.
const QString kTrap = QStringLiteral("未名错误请检查单据是否完整或者数据库连接是否正常！");
// Holds a quote, a closing bracket, a second statement and an SQL comment mark. It can only be
// read back unchanged if the save passes it as a value and does not join it into the statement
// text.
const QString kHostile = QStringLiteral("O'Brien -- 1'); DELETE FROM B_PrdFile; --");

// Finds the action by its visible caption, so a changed caption fails here. trigger() runs the
// handler without moving the focus, so a box that is being edited does not get its leaving step. A
// disabled action ignores trigger().
void click(query::ToolbarForm &form, const QString &caption)
{
    for (QAction *a : form.Toolbar1->actions()) {
        if (a->text() == caption) {
            a->trigger();
            return;
        }
    }
    // QFAIL returns from this helper only. The calling test goes on, although it is already marked
    // as failed.
    QFAIL(qPrintable(QStringLiteral("no button ") + caption));
}

// Picks an entry as a user would. The text must match an entry of the list, such as "A001-片剂" with
// code and name together.
void choose(QComboBox *combo, const QString &text)
{
    const int index = combo->findText(text);
    // Stops before an index of -1 could be set, which would clear the choice instead of making
    // one.
    QVERIFY2(index >= 0, qPrintable(text));
    combo->setCurrentIndex(index);
    // setCurrentIndex() does not emit activated(), which Qt keeps for a choice made by the user.
    // Without this line a handler on that signal would not run.
    emit combo->activated(index);
}

// The box had the focus and the clerk moves on with Tab.
void leave(QLineEdit *box)
{
    // Focus only takes effect in an active window, so the form has to be shown and active before
    // setFocus(). The two hasFocus() checks then prove that the box really had the focus and
    // really lost it.
    QWidget *form = box->window();
    form->show();
    form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form));
    box->setFocus();
    QVERIFY(box->hasFocus());
    QTest::keyClick(box, Qt::Key_Tab);
    QVERIFY(!box->hasFocus());
}

// Answers the next query dialog with "<field> like <value>" and OK, or with Cancel.
void answerSearch(int field, const QString &value, bool ok = true)
{
    // Has to be called before the click that opens the dialog. That click does not return until
    // the dialog is closed, so the zero timer is what gets to run inside the dialog's own event
    // loop.
    QTimer::singleShot(0, [field, value, ok] {
        auto *dlg = qobject_cast<query::frmsearch *>(QApplication::activeModalWidget());
        // With no dialog to answer, the run is aborted at once. The captures are by value because
        // the timer fires after answerSearch() has returned.
        if (!dlg)
            qFatal("the query dialog is not showing");
        if (ok) {
            // The condition is put together from the field's index, the operator and the value,
            // and Command1 is clicked once all three are set. On Cancel none of this is filled in.
            dlg->findChild<QComboBox *>(QStringLiteral("Combo1"))->setCurrentIndex(field);
            dlg->findChild<QComboBox *>(QStringLiteral("Combo2"))->setCurrentText(QStringLiteral("like"));
            dlg->findChild<QLineEdit *>(QStringLiteral("DjId"))->setText(value);
            dlg->findChild<QPushButton *>(QStringLiteral("Command1"))->click();
        }
        // The last step closes the dialog, Command3 for OK and Command4 for Cancel, and so lets
        // the waiting click in the test return.
        dlg->findChild<QPushButton *>(ok ? QStringLiteral("Command3") : QStringLiteral("Command4"))->click();
    });
}

void doubleClickRow(FlexGrid *grid, int row)
{
    // DblClick() carries no row, so the current row has to be set before the signal is emitted.
    grid->setRow(row);
    emit grid->DblClick();
}

// Fills every typed box with values that the save accepts, so a test can then spoil a single one.
// The class is not set here. Call this after choose() on ClassName, since choosing a class empties
// the boxes.
void fillProduct(FrmPrd &f, const QString &code, const QString &name)
{
    f.PrdCode->setText(code);
    f.PrdName->setText(name);
    f.guige->setText(QStringLiteral("100片"));
    f.unit->setText(QStringLiteral("瓶"));
    f.unitiont->setText(QStringLiteral("20"));
    f.AvaDate->setText(QStringLiteral("24"));
    f.LCount->setText(QStringLiteral("10"));
    f.UCount->setText(QStringLiteral("500"));
    f.TxtcgPrice->setText(QStringLiteral("3.5"));
    f.TxtxsPrice->setText(QStringLiteral("5.25"));
    f.remark->setPlainText(QStringLiteral("常温"));
}

// Table and column names cannot be bound as SQL parameters, so these three helpers supply them for
// joining into the statement. Values still go in through "?".
QString partyTable(PartyKind k)
{
    return k == PartyKind::Customer ? QStringLiteral("B_CstmDetail") : QStringLiteral("B_VercherDetail");
}

// The vendor table is spelled with "Vercher" and its columns with "Vencher". Both spellings have
// to be kept as the schema has them.
QString partyKey(PartyKind k)
{
    return k == PartyKind::Customer ? QStringLiteral("CstmID") : QStringLiteral("VencherID");
}

// The same string is also the object name of the name box on the form, so it serves both in SQL
// and in findChild().
QString partyName(PartyKind k)
{
    return k == PartyKind::Customer ? QStringLiteral("CstmName") : QStringLiteral("VencherName");
}

} // namespace

// A slot ending in _data() fills the table for the slot of the same name, which then runs once for
// each row. Database state does not carry over from one row to the next, since init() and
// cleanup() run around each of them.
class TstMasterFileForms : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void productClassChoiceProposesCode();
    void productFullClassIsRefused();
    void productNumberBoxesNormaliseOnLeaving_data();
    void productNumberBoxesNormaliseOnLeaving();
    void productSaveInsertsAndRefreshesTheGrid();
    void productSaveOfExistingCodeAsks_data();
    void productSaveOfExistingCodeAsks();
    void productSaveGuards_data();
    void productSaveGuards();
    void productDelete_data();
    void productDelete();
    void productGridClickLoadsStoredMnemonic();
    void productOfAnUnlistedClassIsRefused();
    void classEditorShortcutAsksTheRight_data();
    void classEditorShortcutAsksTheRight();

    void partyCodeFollowsProvinceAndCity_data();
    void partyCodeFollowsProvinceAndCity();
    void partySaveNewCard_data();
    void partySaveNewCard();
    void partySaveByName_data();
    void partySaveByName();
    void partySaveRequiredBoxes_data();
    void partySaveRequiredBoxes();
    void partyDuplicateCodeIsReported_data();
    void partyDuplicateCodeIsReported();
    void partyDeleteGuard_data();
    void partyDeleteGuard();
    void partyLoaderShowsTheCard_data();
    void partyLoaderShowsTheCard();
    void vendorOfAnUnlistedPlaceIsRefused_data();
    void vendorOfAnUnlistedPlaceIsRefused();
    void customerLoaderTurnsOffButtons();
    void vendorCardShortcutAsksTheRight();

    void listOfNRowsHasNPlusTwo_data();
    void listOfNRowsHasNPlusTwo();

private:
    // Returns a pointer that m_party owns. It is valid until the next call or until cleanup().
    PartyFileForm *partyForm(PartyKind kind);
    void addParty(PartyKind kind, const QString &code, const QString &name);

    // Declared before m_party, so that even plain member destruction, which goes in reverse order,
    // takes the form down before the database.
    std::unique_ptr<TestAccountSet> m_set;
    // Holds the party form when a test gets it from partyForm(). Tests that build a form as a
    // local variable leave this empty.
    std::unique_ptr<PartyFileForm> m_party;
};

void TstMasterFileForms::init()
{
    m_set = std::make_unique<TestAccountSet>();
    // The connection string is global state that has to point at the new set before any form is
    // built. The login is reset here too, because some tests switch it to "clerk".
    PubVar.ConnString = m_set->connString();
    PubVar.LoginAccount = QStringLiteral("admin");
    PubVar.SystemName = QStringLiteral("进销存管理");
    // Two classes exist in every test. The tests rely on that number, for instance when they count
    // the entries of ClassName or check that B_PrdClass still has 2 rows.
    m_set->exec(
        QStringLiteral("INSERT INTO B_PrdClass (ClassCode, ClassName) VALUES ('A001', '片剂'), ('B002', '针剂')"));
}

void TstMasterFileForms::cleanup()
{
    // The order matters. The own form goes first, then the forms held by the registry, then
    // whatever was handed to deleteLater(), and the account set last, so that no form outlives the
    // database it was opened on.
    m_party.reset();
    FormRegistry::instance().unloadAll();
    // Deferred deletes are otherwise handled when control returns to the event loop, which would
    // be after m_set is gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_set.reset();
}

PartyFileForm *TstMasterFileForms::partyForm(PartyKind kind)
{
    if (kind == PartyKind::Customer)
        m_party = std::make_unique<Frmcstm>();
    else
        m_party = std::make_unique<FrmVendMGT>();
    return m_party.get();
}

// Stores a card with a fixed place, address and contact. Later checks lean on these values: '旧址'
// shows that an address was not rewritten, and '王明' is what the list query looks for.
void TstMasterFileForms::addParty(PartyKind kind, const QString &code, const QString &name)
{
    m_set->exec(QStringLiteral("INSERT INTO ") + partyTable(kind) + QStringLiteral(" (") + partyKey(kind) +
                    QStringLiteral(", ") + partyName(kind) +
                    QStringLiteral(", FZCode, ProviceName, CityName, Addr, GHLXR) VALUES (?, ?, 'XX', '北京市', "
                                   "'东城区', '旧址', '王明')"),
                {code, name});
}

void TstMasterFileForms::productClassChoiceProposesCode()
{
    // The highest stored number decides the next one: A0010017 leads to A0010018. B0020999 leads
    // to B0021000, which shows the carry into the fourth digit behind the class code.
    m_set->exec(QStringLiteral("INSERT INTO B_PrdFile (PrdCode, PrdName) VALUES ('A0010017', 'x'), ('B0020999', 'y')"));
    FrmPrd f;
    QCOMPARE(f.ClassName->count(), 2);
    // The form opens with no class chosen, and so with no code proposed.
    QCOMPARE(f.ClassName->currentIndex(), -1);
    QVERIFY(f.PrdCode->text().isEmpty());
    // Typed before the class is chosen, to show that choosing a class also empties what was
    // already entered.
    f.PrdName->setText(QStringLiteral("半截输入"));
    choose(f.ClassName, QStringLiteral("A001-片剂"));
    QCOMPARE(f.PrdCode->text(), QStringLiteral("A0010018"));
    QVERIFY(f.PrdName->text().isEmpty());
    choose(f.ClassName, QStringLiteral("B002-针剂"));
    QCOMPARE(f.PrdCode->text(), QStringLiteral("B0021000"));
}

void TstMasterFileForms::productFullClassIsRefused()
{
    // A code is the class code plus four digits, so after 9999 there is no number left for A001.
    // The choice brings up a message and leaves the code box empty, where a five-digit number
    // would break the format.
    m_set->exec(QStringLiteral("INSERT INTO B_PrdFile (PrdCode, PrdName) VALUES ('A0019999', 'x')"));
    MsgBoxScript script;
    FrmPrd f;
    script.answer(MsgBoxResult::Ok);
    choose(f.ClassName, QStringLiteral("A001-片剂"));
    QCOMPARE(script.texts(), QStringList{QStringLiteral("该类别编码已满，不能再增加！")});
    QCOMPARE(script.boxes().at(0).title, QStringLiteral("产品管理"));
    QVERIFY(f.PrdCode->text().isEmpty());
}

void TstMasterFileForms::productNumberBoxesNormaliseOnLeaving_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    // The leading number is kept and the rest dropped. Text without a leading number, and an empty
    // box, become 0.
    QTest::newRow("letters after the number") << QStringLiteral("12ab") << QStringLiteral("12");
    QTest::newRow("chinese unit") << QStringLiteral("3件") << QStringLiteral("3");
    QTest::newRow("trailing zero") << QStringLiteral("7.50") << QStringLiteral("7.5");
    QTest::newRow("empty") << QString() << QStringLiteral("0");
    QTest::newRow("no number") << QStringLiteral("abc") << QStringLiteral("0");
}

void TstMasterFileForms::productNumberBoxesNormaliseOnLeaving()
{
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    FrmPrd f;
    // The four figures besides the prices all follow the same rule, and each is left with Tab
    // because the rewrite happens when the box loses the focus, not while the text changes.
    for (QLineEdit *box : {f.unitiont, f.AvaDate, f.LCount, f.UCount}) {
        box->setText(typed);
        leave(box);
        QCOMPARE(box->text(), shown);
    }
    f.TxtcgPrice->setText(typed);
    leave(f.TxtcgPrice);
    QCOMPARE(f.TxtcgPrice->text(), typed); // prices are not normalised
}

void TstMasterFileForms::productSaveInsertsAndRefreshesTheGrid()
{
    MsgBoxScript script;
    FrmPrd f;
    QCOMPARE(f.Adodc1->rowCount(), 0);
    choose(f.ClassName, QStringLiteral("A001-片剂"));
    // With no product stored yet, the class choice has proposed A0010001. That code is handed back
    // in, so only the other boxes are really filled.
    fillProduct(f, f.PrdCode->text(), kHostile);
    // An empty purchase price is allowed and is stored as 0, whereas an empty limit is refused, as
    // productSaveGuards() shows. The spaces around the 8 check that a price is trimmed before it
    // is read.
    f.TxtcgPrice->clear();
    f.TxtxsPrice->setText(QStringLiteral(" 8 "));
    // Compared before the save, because the mnemonic follows the name box as it is typed and the
    // save empties that box.
    QCOMPARE(f.FZCode->text(), shell::GetFZCode(kHostile));
    script.answer(MsgBoxResult::Ok);
    click(f, QStringLiteral("存盘"));
    QCOMPARE(script.texts(), QStringList{QStringLiteral("信息成功保存！")});
    QCOMPARE(script.boxes().at(0).icon, MsgBoxIcon::Information);
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT PrdName FROM B_PrdFile WHERE PrdCode = 'A0010001'")).toString(),
             kHostile);
    // The class is stored as the whole list entry, code and name together. No WHERE is needed, as
    // the table has just this one row.
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT ClassName FROM B_PrdFile")).toString(), QStringLiteral("A001-片剂"));
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT cgPrice FROM B_PrdFile")).toDouble(), 0.0);
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT xsPrice FROM B_PrdFile")).toDouble(), 8.0);
    // After a save the code and name are emptied but the class stays chosen.
    QVERIFY(f.PrdCode->text().isEmpty());
    QVERIFY(f.PrdName->text().isEmpty());
    QCOMPARE(f.ClassName->currentText(), QStringLiteral("A001-片剂"));
    // The grid had no rows when the form opened, so a count of 1 shows that the save read the
    // table again.
    QCOMPARE(f.Adodc1->rowCount(), 1);
    QCOMPARE(f.Adodc1->item(0, 0)->text(), QStringLiteral("A0010001"));
}

void TstMasterFileForms::productSaveOfExistingCodeAsks_data()
{
    // "answer" is the reply to the question, "boxes" the messages expected in order, and "stored"
    // the product name in the table afterwards.
    QTest::addColumn<int>("answer");
    QTest::addColumn<QStringList>("boxes");
    QTest::addColumn<QString>("stored");
    QTest::newRow("cancel writes nothing")
        << int(MsgBoxResult::Cancel) << QStringList{QStringLiteral("该产品已经存在是否更新该信息!")}
        << QStringLiteral("旧名");
    QTest::newRow("ok updates") << int(MsgBoxResult::Ok)
                                << QStringList{QStringLiteral("该产品已经存在是否更新该信息!"),
                                               QStringLiteral("信息成功更新！")}
                                << QStringLiteral("新名");
}

void TstMasterFileForms::productSaveOfExistingCodeAsks()
{
    QFETCH(int, answer);
    QFETCH(QStringList, boxes);
    QFETCH(QString, stored);
    m_set->exec(QStringLiteral("INSERT INTO B_PrdFile (PrdCode, PrdName) VALUES ('A0010001', '旧名')"));
    MsgBoxScript script;
    FrmPrd f;
    choose(f.ClassName, QStringLiteral("A001-片剂"));
    // Choosing the class proposes A0010002, since A0010001 is taken. The box is then set back to
    // the stored code, which is what makes the save ask.
    fillProduct(f, QStringLiteral("A0010001"), QStringLiteral("新名"));
    script.answer(MsgBoxResult(answer));
    // Two answers are queued for both rows. On Cancel only the first is used, since no second box
    // appears, and the spare one does no harm.
    script.answer(MsgBoxResult::Ok);
    click(f, QStringLiteral("存盘"));
    QCOMPARE(script.texts(), boxes);
    QCOMPARE(script.boxes().at(0).buttons, MsgBoxButtons::OkCancel);
    QCOMPARE(script.boxes().at(0).icon, MsgBoxIcon::None);
    // Only one row exists, so this reads the stored name directly and would differ if Cancel had
    // written anything.
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT PrdName FROM B_PrdFile")).toString(), stored);
    QVERIFY(f.PrdName->text().isEmpty()); // cleared whatever the answer
}

void TstMasterFileForms::productSaveGuards_data()
{
    // "box" is the object name of the box to spoil, "text" what goes into it, and "message" the
    // one box that must follow. Empty or blank required boxes get the message about missing data,
    // unreadable or oversized figures get kTrap.
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    const QString missing = QStringLiteral("信息不全不能保存！");
    QTest::newRow("code empty") << QStringLiteral("PrdCode") << QString() << missing;
    QTest::newRow("code blank") << QStringLiteral("PrdCode") << QStringLiteral("   ") << missing;
    QTest::newRow("unit empty") << QStringLiteral("unit") << QString() << missing;
    QTest::newRow("limit empty") << QStringLiteral("UCount") << QString() << missing;
    // Leaving this box would turn "12ab" into 12. Here the text is set without a focus change, so
    // the save itself has to refuse it.
    QTest::newRow("package not a number") << QStringLiteral("unitiont") << QStringLiteral("12ab") << kTrap;
    // The bracket and the second statement would take effect if the figure were joined into the
    // SQL. productSaveGuards() counts B_PrdClass to show that its rows are still there.
    QTest::newRow("limit with sql") << QStringLiteral("LCount") << QStringLiteral("1); DELETE FROM B_PrdClass; --")
                                    << kTrap;
    // Prices are read as the other figures are: the whole text, within the bound of a typed figure.
    QTest::newRow("price of the largest double") << QStringLiteral("TxtcgPrice") << QStringLiteral("1.7e308") << kTrap;
    QTest::newRow("price past the typed bound")
        << QStringLiteral("TxtxsPrice") << QStringLiteral("1000000000001") << kTrap;
    QTest::newRow("price inf") << QStringLiteral("TxtxsPrice") << QStringLiteral("inf") << kTrap;
    QTest::newRow("price nan") << QStringLiteral("TxtcgPrice") << QStringLiteral("nan") << kTrap;
    QTest::newRow("price with a unit") << QStringLiteral("TxtxsPrice") << QStringLiteral("8元") << kTrap;
}

void TstMasterFileForms::productSaveGuards()
{
    QFETCH(QString, box);
    QFETCH(QString, text);
    QFETCH(QString, message);
    MsgBoxScript script;
    FrmPrd f;
    choose(f.ClassName, QStringLiteral("A001-片剂"));
    fillProduct(f, f.PrdCode->text(), QStringLiteral("名"));
    // Spoils one box after the rest hold valid values, so the message can only come from that box.
    f.findChild<QLineEdit *>(box)->setText(text);
    script.answer(MsgBoxResult::Ok);
    click(f, QStringLiteral("存盘"));
    QCOMPARE(script.texts(), QStringList{message});
    QCOMPARE(script.boxes().at(0).title, QStringLiteral("产品管理"));
    // Nothing may be inserted, and the two classes from init() must still be there.
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT count(*) FROM B_PrdFile")).toInt(), 0);
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT count(*) FROM B_PrdClass")).toInt(), 2);
    QCOMPARE(f.PrdName->text(), QStringLiteral("名")); // the boxes are kept
}

void TstMasterFileForms::productDelete_data()
{
    // "stockRow" adds a stock record for the product, and "left" is how many products remain
    // afterwards.
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("stockRow");
    QTest::addColumn<QStringList>("boxes");
    QTest::addColumn<int>("left");
    const QString ask = QStringLiteral("您确信删除该信息！");
    QTest::newRow("cancel") << int(MsgBoxResult::Cancel) << false << QStringList{ask} << 1;
    // The mere existence of a stock row blocks the deletion. Its quantity is 0, so a check on
    // quantity would let the product go.
    QTest::newRow("stock row of quantity 0 refuses")
        << int(MsgBoxResult::Ok) << true << QStringList{ask, QStringLiteral("该产品信息已经存在帐务不能删除！")} << 1;
    QTest::newRow("deleted without a message") << int(MsgBoxResult::Ok) << false << QStringList{ask} << 0;
}

void TstMasterFileForms::productDelete()
{
    QFETCH(int, answer);
    QFETCH(bool, stockRow);
    QFETCH(QStringList, boxes);
    QFETCH(int, left);
    m_set->exec(QStringLiteral("INSERT INTO B_PrdFile (PrdCode, PrdName, FZCode, ClassName) VALUES "
                               "('A0010001', '维C', 'WC', 'A001-片剂')"));
    if (stockRow)
        m_set->exec(QStringLiteral("INSERT INTO Inv_Status_QTY (Invid, PrdCode, Qty) VALUES (1, 'A0010001', 0)"));
    MsgBoxScript script;
    FrmPrd f;
    // Builds the list by hand instead of running a query. loadvendinfor() takes the code from
    // column 0 of the current row, so both the cell and the row have to be set before the call.
    f.MsgFind->setRows(3);
    f.MsgFind->setTextMatrix(1, 0, QStringLiteral("A0010001"));
    f.MsgFind->setRow(1);
    f.loadvendinfor();
    QCOMPARE(f.PrdName->text(), QStringLiteral("维C"));
    script.answer(MsgBoxResult(answer));
    script.answer(MsgBoxResult::Ok);
    click(f, QStringLiteral("删除"));
    QCOMPARE(script.texts(), boxes);
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT count(*) FROM B_PrdFile")).toInt(), left);
    // The code box is emptied only if the product was really deleted. After a cancel or a refusal
    // the card stays as it was.
    QCOMPARE(f.PrdCode->text().isEmpty(), left == 0);

    // With the key box empty "删除" does nothing at all.
    f.PrdCode->clear();
    click(f, QStringLiteral("删除"));
    // The number of boxes has not grown since the first click, so not even the question was asked.
    QCOMPARE(script.boxes().size(), boxes.size());
}

void TstMasterFileForms::productGridClickLoadsStoredMnemonic()
{
    // 'MANUAL' is not what the name would give as a mnemonic, so the test can tell the stored
    // value from a computed one.
    m_set->exec(QStringLiteral("INSERT INTO B_PrdFile (PrdCode, PrdName, FZCode, guige, unit, unitiont, AvaDate, "
                               "LCount, UCount, ClassName, remark, cgPrice, xsPrice) VALUES ('B0020003', '维生素', "
                               "'MANUAL', '10ml', '支', 5, 12, 1, 9, 'B002-针剂', '注', 2.5, 4)"));
    FrmPrd f;
    QCOMPARE(f.Adodc1->rowCount(), 1);
    // Clicks the second column on purpose of the check: the code must come from the clicked row,
    // not from the cell under the mouse.
    emit f.DataGrid1->clicked(f.Adodc1->index(0, 1));
    QCOMPARE(f.ClassName->currentText(), QStringLiteral("B002-针剂"));
    QCOMPARE(f.PrdCode->text(), QStringLiteral("B0020003"));
    QCOMPARE(f.PrdName->text(), QStringLiteral("维生素"));
    // Setting the name recomputes the mnemonic, so the stored one has to be what remains in the
    // box once loading is done.
    QCOMPARE(f.FZCode->text(), QStringLiteral("MANUAL"));
    QCOMPARE(f.unitiont->text(), QStringLiteral("5"));
    QCOMPARE(f.TxtcgPrice->text(), QStringLiteral("2.5"));
    QCOMPARE(f.remark->toPlainText(), QStringLiteral("注"));

    // A product deleted meanwhile clears the boxes.
    m_set->exec(QStringLiteral("DELETE FROM B_PrdFile"));
    // The grid still shows the product, because it was not read again after the DELETE. The click
    // therefore looks up a code that no row has.
    emit f.DataGrid1->clicked(f.Adodc1->index(0, 0));
    QVERIFY(f.PrdCode->text().isEmpty());
    QVERIFY(f.PrdName->text().isEmpty());
}

void TstMasterFileForms::productOfAnUnlistedClassIsRefused()
{
    // 'C003-胶囊' is not among the two classes from init(), so the list has no entry for the second
    // product.
    m_set->exec(QStringLiteral("INSERT INTO B_PrdFile (PrdCode, PrdName, FZCode, guige, unit, unitiont, AvaDate, "
                               "LCount, UCount, ClassName) VALUES "
                               "('A0010001', '阿司匹林', 'ASPL', '10片', '盒', 1, 12, 1, 9, 'A001-片剂'), "
                               "('C0030001', '维生素E', 'WSSE', '10粒', '盒', 1, 12, 1, 9, 'C003-胶囊')"));
    FrmPrd f;
    // Looks the row up by its code in column 0, so the test does not depend on the order of the
    // grid.
    const auto clickProduct = [&f](const QString &code) {
        const QList<QStandardItem *> found = f.Adodc1->findItems(code);
        QVERIFY(!found.isEmpty());
        emit f.DataGrid1->clicked(found.first()->index());
    };
    // The listed product comes first so that a class is already chosen. If the next click left it
    // standing, a save would move the second product into A001.
    clickProduct(QStringLiteral("A0010001"));
    QCOMPARE(f.ClassName->currentText(), QStringLiteral("A001-片剂"));
    // The class was renamed away: the product shows no class rather than the one chosen before.
    clickProduct(QStringLiteral("C0030001"));
    QCOMPARE(f.ClassName->currentIndex(), -1);
    QCOMPARE(f.PrdName->text(), QStringLiteral("维生素E"));
    MsgBoxScript script;
    script.answer(MsgBoxResult::Ok);
    // With no class chosen the save stops at the missing data check, and the stored class stays
    // C003.
    f.actionByKey(QStringLiteral("add"))->trigger();
    QCOMPARE(script.texts(), QStringList{QStringLiteral("信息不全不能保存！")});
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT ClassName FROM B_PrdFile WHERE PrdCode = 'C0030001'")).toString(),
             QStringLiteral("C003-胶囊"));
}

void TstMasterFileForms::classEditorShortcutAsksTheRight_data()
{
    QTest::addColumn<QString>("account");
    QTest::addColumn<bool>("opens");
    QTest::newRow("admin") << QStringLiteral("admin") << true;
    QTest::newRow("clerk without the right") << QStringLiteral("clerk") << false;
}

void TstMasterFileForms::classEditorShortcutAsksTheRight()
{
    QFETCH(QString, account);
    QFETCH(bool, opens);
    // Opening a form by name needs its registration, so this has to come before the click on the
    // label.
    registerMasterDataForms();
    PubVar.LoginAccount = account;
    MsgBoxScript script;
    // An answer is queued only where a message is expected. The admin row must produce no box at
    // all.
    if (!opens)
        script.answer(MsgBoxResult::Ok);
    FrmPrd f;
    // The release is sent straight to the label, so the form need not be shown. Opening the class
    // editor hangs on the release of the left button.
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QCoreApplication::sendEvent(f.Label19, &release);
    // existing() is used to look for the form without opening it, so the refused clerk must leave
    // no FrmPrdClass behind.
    QCOMPARE(FormRegistry::instance().existing(QStringLiteral("FrmPrdClass")) != nullptr, opens);
    QCOMPARE(script.texts(), opens ? QStringList{} : QStringList{QStringLiteral("您没有该模块的使用权限！")});
}

void TstMasterFileForms::partyCodeFollowsProvinceAndCity_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QStringList>("stored");
    QTest::addColumn<QString>("province");
    QTest::addColumn<QString>("city");
    QTest::addColumn<QString>("code");
    const int c = int(PartyKind::Customer);
    const int v = int(PartyKind::Vendor);
    // A code is the kind's letter, two digits for the province, two for the city and a four-digit
    // number. 北京市 with 西城区 gives C, 01, 02 and 0001. V03090009 is followed by V03090010, so the
    // number keeps its leading zeros.
    QTest::newRow("first customer") << c << QStringList{} << QStringLiteral("北京市") << QStringLiteral("西城区")
                                    << QStringLiteral("C01020001");
    QTest::newRow("next customer") << c << QStringList{QStringLiteral("C01020007")} << QStringLiteral("北京市")
                                   << QStringLiteral("西城区") << QStringLiteral("C01020008");
    QTest::newRow("first vendor") << v << QStringList{} << QStringLiteral("河北省") << QStringLiteral("沧州市")
                                  << QStringLiteral("V03090001");
    QTest::newRow("next vendor") << v << QStringList{QStringLiteral("V03090009")} << QStringLiteral("河北省")
                                 << QStringLiteral("沧州市") << QStringLiteral("V03090010");
}

void TstMasterFileForms::partyCodeFollowsProvinceAndCity()
{
    QFETCH(int, kind);
    QFETCH(QStringList, stored);
    QFETCH(QString, province);
    QFETCH(QString, city);
    QFETCH(QString, code);
    for (const QString &s : stored)
        addParty(PartyKind(kind), s, s);
    PartyFileForm *f = partyForm(PartyKind(kind));
    QCOMPARE(f->Combo1->currentIndex(), -1);
    QCOMPARE(f->Combo2->count(), 0);
    // The city list is empty until a province is chosen, so the order of the two choices matters.
    choose(f->Combo1, province);
    QVERIFY(f->Combo2->count() > 0);
    choose(f->Combo2, city);
    QCOMPARE(f->findChild<QLineEdit *>(kind == int(PartyKind::Customer) ? QStringLiteral("TCstmID")
                                                                        : QStringLiteral("TVencherID"))
                 ->text(),
             code);
    // Choosing a province again empties the code and the city list.
    choose(f->Combo1, QStringLiteral("上海市"));
    QVERIFY(f->findChild<QLineEdit *>(kind == int(PartyKind::Customer) ? QStringLiteral("TCstmID")
                                                                       : QStringLiteral("TVencherID"))
                ->text()
                .isEmpty());
    QCOMPARE(f->Combo2->currentIndex(), -1);
    QCOMPARE(f->Combo2->count(), 16);
}

void TstMasterFileForms::partySaveNewCard_data()
{
    // partyDuplicateCodeIsReported_data() and partyLoaderShowsTheCard_data() call this too, so a
    // column added here turns up in those tests as well.
    QTest::addColumn<int>("kind");
    QTest::newRow("customer") << int(PartyKind::Customer);
    QTest::newRow("vendor") << int(PartyKind::Vendor);
}

void TstMasterFileForms::partySaveNewCard()
{
    QFETCH(int, kind);
    const PartyKind k = PartyKind(kind);
    MsgBoxScript script;
    PartyFileForm *f = partyForm(k);
    choose(f->Combo1, QStringLiteral("北京市"));
    choose(f->Combo2, QStringLiteral("东城区"));
    auto *key =
        f->findChild<QLineEdit *>(k == PartyKind::Customer ? QStringLiteral("TCstmID") : QStringLiteral("TVencherID"));
    auto *name = f->findChild<QLineEdit *>(partyName(k));
    // Long enough to tell the full name from the shorter SXName, and with quotes and a comment
    // mark to check that it is passed as a value.
    const QString longName = QStringLiteral("北京华欣医药贸易有限责任公司 'x' --");
    name->setText(longName);
    QCOMPARE(f->TxtFZCode->text(), shell::GetFZCode(longName));
    // One letter for each of the fourteen characters of the name proper, B for 北, J for 京 and so
    // on. This guards against the comparison above passing with two empty results.
    QVERIFY(f->TxtFZCode->text().startsWith(QStringLiteral("BJHXYYMYYXZRGS")));
    f->Addr->setText(kHostile);
    f->GMP->setPlainText(QStringLiteral("第一行\n第二行"));
    script.answer(MsgBoxResult::Ok);
    click(*f, QStringLiteral("存盘"));
    QCOMPARE(script.texts(), QStringList{QStringLiteral("信息成功保存！")});
    QCOMPARE(script.boxes().at(0).title, f->member().caption);
    // The tail shared by the queries below. The code is bound to its "?", and only names from the
    // helpers are joined in.
    const QString where =
        QStringLiteral(" FROM ") + partyTable(k) + QStringLiteral(" WHERE ") + partyKey(k) + QStringLiteral(" = ?");
    const QString code = k == PartyKind::Customer ? QStringLiteral("C01010001") : QStringLiteral("V01010001");
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT ") + partyName(k) + where, {code}).toString(), longName);
    // The short name holds the first eight characters of this name, without being typed anywhere
    // on the form.
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT SXName") + where, {code}).toString(),
             QStringLiteral("北京华欣医药贸易"));
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT Addr") + where, {code}).toString(), kHostile);
    // Joining the two columns lets a single scalar check both the province and the city.
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT ProviceName || '/' || CityName") + where, {code}).toString(),
             QStringLiteral("北京市/东城区"));
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT FZCode") + where, {code}).toString(), shell::GetFZCode(longName));
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT GMP") + where, {code}).toString(), QStringLiteral("第一行\n第二行"));
    // The code and the lists stay; the card is cleared from the name down.
    QCOMPARE(key->text(), code);
    QCOMPARE(f->Combo2->currentText(), QStringLiteral("东城区"));
    QVERIFY(name->text().isEmpty());
    QVERIFY(f->TxtFZCode->text().isEmpty());
    QVERIFY(f->Addr->text().isEmpty());
    QVERIFY(f->GMP->toPlainText().isEmpty());
}

void TstMasterFileForms::partySaveByName_data()
{
    // "code" is what the code box holds, which may differ from the code of the row that has the
    // typed name. "cleared" tells whether the card is emptied, and "addrOfOther" is the address
    // expected in the second row.
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("code");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QStringList>("boxes");
    QTest::addColumn<bool>("cleared");
    QTest::addColumn<QString>("addrOfOther");
    const QString ask = QStringLiteral("该供应商已经存在是否更新该信息!");
    for (const int kind : {int(PartyKind::Customer), int(PartyKind::Vendor)}) {
        // The prefix keeps the row names distinct, since the same three cases are added for both
        // kinds.
        const QByteArray k = kind == int(PartyKind::Customer) ? "customer: " : "vendor: ";
        const QString other =
            kind == int(PartyKind::Customer) ? QStringLiteral("C01010002") : QStringLiteral("V01010002");
        QTest::newRow(k + "cancel writes nothing")
            << kind << other << int(MsgBoxResult::Cancel) << QStringList{ask} << true << QStringLiteral("旧址");
        QTest::newRow(k + "ok rewrites the row of the code")
            << kind << other << int(MsgBoxResult::Ok) << QStringList{ask, QStringLiteral("信息成功更新！")} << true
            << QStringLiteral("新址");
        // X99990001 belongs to no row, so the update changes nothing. The user is told so and the
        // entries are kept, unlike after a cancel, where the card is emptied.
        QTest::newRow(k + "ok with a code no row has keeps the card")
            << kind << QStringLiteral("X99990001") << int(MsgBoxResult::Ok)
            << QStringList{ask, QStringLiteral("未找到该编码的记录，未能更新！")} << false << QStringLiteral("旧址");
    }
}

void TstMasterFileForms::partySaveByName()
{
    QFETCH(int, kind);
    QFETCH(QString, code);
    QFETCH(int, answer);
    QFETCH(QStringList, boxes);
    QFETCH(bool, cleared);
    QFETCH(QString, addrOfOther);
    const PartyKind k = PartyKind(kind);
    const QString first = k == PartyKind::Customer ? QStringLiteral("C01010001") : QStringLiteral("V01010001");
    const QString second = k == PartyKind::Customer ? QStringLiteral("C01010002") : QStringLiteral("V01010002");
    // The two rows differ in name and code. The form then shows the name of the first with the
    // code of the second, so the test can see which of the two decides what is written.
    addParty(k, first, QStringLiteral("甲公司"));
    addParty(k, second, QStringLiteral("乙公司"));
    MsgBoxScript script;
    PartyFileForm *f = partyForm(k);
    f->findChild<QLineEdit *>(k == PartyKind::Customer ? QStringLiteral("TCstmID") : QStringLiteral("TVencherID"))
        ->setText(code);
    // The name finds the first row and makes the save ask. The code box then picks the row to
    // update: with C01010002 the second customer gets '新址'.
    f->findChild<QLineEdit *>(partyName(k))->setText(QStringLiteral("甲公司"));
    f->Addr->setText(QStringLiteral("新址"));
    script.answer(MsgBoxResult(answer));
    script.answer(MsgBoxResult::Ok);
    click(*f, QStringLiteral("存盘"));
    QCOMPARE(script.texts(), boxes);
    QCOMPARE(script.boxes().at(0).icon, MsgBoxIcon::None);
    QCOMPARE(script.boxes().at(0).buttons, MsgBoxButtons::OkCancel);
    QCOMPARE(m_set
                 ->scalar(QStringLiteral("SELECT Addr FROM ") + partyTable(k) + QStringLiteral(" WHERE ") +
                              partyKey(k) + QStringLiteral(" = ?"),
                          {second})
                 .toString(),
             addrOfOther);
    // The matched row by name is never the one written.
    QCOMPARE(m_set
                 ->scalar(QStringLiteral("SELECT Addr FROM ") + partyTable(k) + QStringLiteral(" WHERE ") +
                              partyKey(k) + QStringLiteral(" = ?"),
                          {first})
                 .toString(),
             QStringLiteral("旧址"));
    // A name that is already stored leads to an update or to nothing, so no third row may appear.
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT count(*) FROM ") + partyTable(k)).toInt(), 2);
    QCOMPARE(f->Addr->text().isEmpty(), cleared);
}

void TstMasterFileForms::partySaveRequiredBoxes_data()
{
    // "box" is the object name of the box left empty, and "refused" whether the save must then
    // stop.
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("box");
    QTest::addColumn<bool>("refused");
    const int c = int(PartyKind::Customer);
    const int v = int(PartyKind::Vendor);
    QTest::newRow("customer without code") << c << QStringLiteral("TCstmID") << true;
    QTest::newRow("customer without name") << c << QStringLiteral("CstmName") << true;
    // The address is required for a customer but not for a vendor. A missing mnemonic does not
    // stop the customer's save.
    QTest::newRow("customer without address") << c << QStringLiteral("Addr") << true;
    QTest::newRow("customer without mnemonic") << c << QStringLiteral("TxtFZCode") << false;
    QTest::newRow("vendor without code") << v << QStringLiteral("TVencherID") << true;
    QTest::newRow("vendor without name") << v << QStringLiteral("VencherName") << true;
    QTest::newRow("vendor without address") << v << QStringLiteral("Addr") << false;
}

void TstMasterFileForms::partySaveRequiredBoxes()
{
    QFETCH(int, kind);
    QFETCH(QString, box);
    QFETCH(bool, refused);
    const PartyKind k = PartyKind(kind);
    MsgBoxScript script;
    PartyFileForm *f = partyForm(k);
    f->findChild<QLineEdit *>(k == PartyKind::Customer ? QStringLiteral("TCstmID") : QStringLiteral("TVencherID"))
        ->setText(QStringLiteral("X01010001"));
    f->findChild<QLineEdit *>(partyName(k))->setText(QStringLiteral("甲"));
    f->Addr->setText(QStringLiteral("地址"));
    // Clears the one box last. Setting the name fills the mnemonic, so an earlier clear of
    // TxtFZCode would be undone.
    f->findChild<QLineEdit *>(box)->clear();
    script.answer(MsgBoxResult::Ok);
    click(*f, QStringLiteral("存盘"));
    // X01010001 and the name are both new to the table, so a save that is not refused is an insert
    // and leaves exactly one row.
    QCOMPARE(script.texts(),
             QStringList{refused ? QStringLiteral("信息不全不能保存！") : QStringLiteral("信息成功保存！")});
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT count(*) FROM ") + partyTable(k)).toInt(), refused ? 0 : 1);
}

void TstMasterFileForms::partyDuplicateCodeIsReported_data()
{
    partySaveNewCard_data();
}

void TstMasterFileForms::partyDuplicateCodeIsReported()
{
    QFETCH(int, kind);
    const PartyKind k = PartyKind(kind);
    const QString code = k == PartyKind::Customer ? QStringLiteral("C01010001") : QStringLiteral("V01010001");
    addParty(k, code, QStringLiteral("甲"));
    MsgBoxScript script;
    PartyFileForm *f = partyForm(k);
    f->findChild<QLineEdit *>(k == PartyKind::Customer ? QStringLiteral("TCstmID") : QStringLiteral("TVencherID"))
        ->setText(code);
    // The name must differ from the stored one, otherwise the save would ask whether to update.
    // This way it goes on to the insert and meets the code that is already taken.
    f->findChild<QLineEdit *>(partyName(k))->setText(QStringLiteral("乙"));
    f->Addr->setText(QStringLiteral("地址"));
    script.answer(MsgBoxResult::Ok);
    click(*f, QStringLiteral("存盘"));
    QCOMPARE(script.boxes().size(), 1);
    // The customer's save shows the database's own words, the vendor's the toolbar's message.
    if (k == PartyKind::Customer)
        QVERIFY(script.texts().at(0) != kTrap && !script.texts().at(0).isEmpty());
    else
        QCOMPARE(script.texts().at(0), kTrap);
    QCOMPARE(script.boxes().at(0).title, f->member().caption);
    // After a failed save the entries stay on the form, and the stored row keeps its name.
    QCOMPARE(f->Addr->text(), QStringLiteral("地址"));
    QCOMPARE(
        m_set->scalar(QStringLiteral("SELECT ") + partyName(k) + QStringLiteral(" FROM ") + partyTable(k)).toString(),
        QStringLiteral("甲"));
}

void TstMasterFileForms::partyDeleteGuard_data()
{
    // "document" adds a stock document that names the party, and "left" is how many cards remain.
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("document");
    QTest::addColumn<QStringList>("boxes");
    QTest::addColumn<int>("left");
    const QString askC = QStringLiteral("您确信删除该客户！");
    const QString askV = QStringLiteral("您确信删除该供应商！");
    const int c = int(PartyKind::Customer);
    const int v = int(PartyKind::Vendor);
    QTest::newRow("customer cancel") << c << int(MsgBoxResult::Cancel) << false << QStringList{askC} << 1;
    QTest::newRow("customer on a stock-out note")
        << c << int(MsgBoxResult::Ok) << true << QStringList{askC, QStringLiteral("该客户存在帐务不能删除!")} << 1;
    QTest::newRow("customer deleted") << c << int(MsgBoxResult::Ok) << false << QStringList{askC} << 0;
    QTest::newRow("vendor cancel") << v << int(MsgBoxResult::Cancel) << false << QStringList{askV} << 1;
    QTest::newRow("vendor on a receipt") << v << int(MsgBoxResult::Ok) << true
                                         << QStringList{askV, QStringLiteral("该供应商存在帐务不能删除!")} << 1;
    QTest::newRow("vendor deleted") << v << int(MsgBoxResult::Ok) << false << QStringList{askV} << 0;
}

void TstMasterFileForms::partyDeleteGuard()
{
    QFETCH(int, kind);
    QFETCH(int, answer);
    QFETCH(bool, document);
    QFETCH(QStringList, boxes);
    QFETCH(int, left);
    const PartyKind k = PartyKind(kind);
    const QString code = k == PartyKind::Customer ? QStringLiteral("C01010001") : QStringLiteral("V01010001");
    addParty(k, code, QStringLiteral("甲"));
    // A stock-out note names the customer, a receipt the vendor; a header needs its period and number.
    const QString table = k == PartyKind::Customer ? QStringLiteral("Inv_OutFile") : QStringLiteral("Inv_InFile");
    if (document)
        m_set->exec(QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (iyear, iperiod, numid, ") + partyKey(k) +
                        QStringLiteral(") VALUES (2024, 1, 1, ?)"),
                    {code});
    MsgBoxScript script;
    PartyFileForm *f = partyForm(k);
    auto *key =
        f->findChild<QLineEdit *>(k == PartyKind::Customer ? QStringLiteral("TCstmID") : QStringLiteral("TVencherID"));
    // The boxes are filled by hand and not with loadvendinfor(), which turns off several toolbar
    // actions on the customer form. A disabled action would ignore the click.
    key->setText(code);
    f->findChild<QLineEdit *>(partyName(k))->setText(QStringLiteral("甲"));
    script.answer(MsgBoxResult(answer));
    script.answer(MsgBoxResult::Ok);
    click(*f, QStringLiteral("删除"));
    QCOMPARE(script.texts(), boxes);
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT count(*) FROM ") + partyTable(k)).toInt(), left);
    // The code stays in its box in all cases. Only the card from the name down is emptied, and
    // only after a real deletion.
    QCOMPARE(key->text(), code);
    QCOMPARE(f->findChild<QLineEdit *>(partyName(k))->text().isEmpty(), left == 0);
}

void TstMasterFileForms::partyLoaderShowsTheCard_data()
{
    partySaveNewCard_data();
}

void TstMasterFileForms::partyLoaderShowsTheCard()
{
    QFETCH(int, kind);
    const PartyKind k = PartyKind(kind);
    const QString code = k == PartyKind::Customer ? QStringLiteral("C19030004") : QStringLiteral("V19030004");
    // 'STORED' is a mnemonic the name could not give, so it shows whether the box gets the stored
    // value or a computed one.
    m_set->exec(QStringLiteral("INSERT INTO ") + partyTable(k) + QStringLiteral(" (") + partyKey(k) +
                    QStringLiteral(", ") + partyName(k) +
                    QStringLiteral(", FZCode, ProviceName, CityName, Addr, Remark) VALUES (?, '华欣医药', 'STORED', "
                                   "'广东省', '深圳市', '南山', '备')"),
                {code});
    PartyFileForm *f = partyForm(k);
    auto *key =
        f->findChild<QLineEdit *>(k == PartyKind::Customer ? QStringLiteral("TCstmID") : QStringLiteral("TVencherID"));
    f->loadvendinfor(code);
    QCOMPARE(f->Combo1->currentText(), QStringLiteral("广东省"));
    // The city list depends on the province, so the loader has to set the province first. A choice
    // of province by hand empties the code, so the stored code must also be in place at the end.
    QCOMPARE(f->Combo2->currentText(), QStringLiteral("深圳市"));
    QCOMPARE(key->text(), code);
    QCOMPARE(f->findChild<QLineEdit *>(partyName(k))->text(), QStringLiteral("华欣医药"));
    QCOMPARE(f->TxtFZCode->text(), QStringLiteral("HXYY")); // recomputed, not the stored one
    QCOMPARE(f->Addr->text(), QStringLiteral("南山"));
    QCOMPARE(
        f->findChild<QPlainTextEdit *>(k == PartyKind::Customer ? QStringLiteral("remark") : QStringLiteral("Remark"))
            ->toPlainText(),
        QStringLiteral("备"));

    // A code no row has empties the card from the name down, silently; the code box keeps its text.
    MsgBoxScript script;
    key->setText(QStringLiteral("X00000000"));
    f->loadvendinfor(QStringLiteral("X00000000"));
    // The script has no answers queued, as no message is expected for an unknown code.
    QVERIFY(script.boxes().isEmpty());
    QCOMPARE(key->text(), QStringLiteral("X00000000"));
    QVERIFY(f->findChild<QLineEdit *>(partyName(k))->text().isEmpty());
    QVERIFY(f->TxtFZCode->text().isEmpty());
    QVERIFY(f->Addr->text().isEmpty());
    QCOMPARE(f->Combo1->currentText(), QStringLiteral("广东省"));
}

void TstMasterFileForms::vendorOfAnUnlistedPlaceIsRefused_data()
{
    QTest::addColumn<QString>("province");
    QTest::addColumn<QString>("city");
    // In the first row neither list has an entry to show. In the second the province is known and
    // only the city is missing.
    QTest::newRow("province gone") << QStringLiteral("旧省") << QStringLiteral("旧市");
    QTest::newRow("city gone") << QStringLiteral("北京市") << QStringLiteral("旧城区");
}

void TstMasterFileForms::vendorOfAnUnlistedPlaceIsRefused()
{
    QFETCH(QString, province);
    QFETCH(QString, city);
    addParty(PartyKind::Vendor, QStringLiteral("V01010001"), QStringLiteral("甲"));
    m_set->exec(QStringLiteral("INSERT INTO B_VercherDetail (VencherID, VencherName, ProviceName, CityName) VALUES "
                               "('V99990001', '乙', ?, ?)"),
                {province, city});
    FrmVendMGT f;
    // Loads a card with a listed place first, so that 北京市 and 东城区 are chosen before the second
    // card comes in. A choice left over from it would show up in the next checks.
    f.loadvendinfor(QStringLiteral("V01010001"));
    QCOMPARE(f.Combo2->currentText(), QStringLiteral("东城区"));
    f.loadvendinfor(QStringLiteral("V99990001"));
    QCOMPARE(f.Combo2->currentIndex(), -1);
    // The province is shown as unchosen only in the row where it is unknown. A known province
    // stays selected even though its city is gone.
    QCOMPARE(f.Combo1->currentIndex() < 0, province != QStringLiteral("北京市"));
    QCOMPARE(f.VencherName->text(), QStringLiteral("乙"));
    MsgBoxScript script;
    script.answer(MsgBoxResult::Ok);
    f.actionByKey(QStringLiteral("add"))->trigger();
    QCOMPARE(script.texts(), QStringList{QStringLiteral("信息不全不能保存！")});
    // If the earlier city had stayed chosen, the save would have written it over the stored one.
    // The refusal leaves both place columns as they were.
    QCOMPARE(m_set
                 ->scalar(QStringLiteral("SELECT ProviceName || '/' || CityName FROM B_VercherDetail WHERE "
                                         "VencherID = 'V99990001'"))
                 .toString(),
             province + QLatin1Char('/') + city);
}

void TstMasterFileForms::customerLoaderTurnsOffButtons()
{
    addParty(PartyKind::Customer, QStringLiteral("C01010001"), QStringLiteral("甲"));
    Frmcstm f;
    f.loadvendinfor(QStringLiteral("C01010001"));
    QCOMPARE(f.CstmName->text(), QStringLiteral("甲"));
    // Collected in toolbar order, so the comparison below depends on the order of the actions as
    // well as on which are off.
    QStringList off;
    for (QAction *a : f.Toolbar1->actions())
        if (!a->isEnabled())
            off << a->objectName();
    // The extra parentheses keep the preprocessor from splitting the list at its commas into
    // several macro arguments.
    QCOMPARE(off, (QStringList{QStringLiteral("add"), QStringLiteral("kill"), QStringLiteral("print"),
                               QStringLiteral("Export")}));
    FrmVendMGT v;
    addParty(PartyKind::Vendor, QStringLiteral("V01010001"), QStringLiteral("甲"));
    v.loadvendinfor(QStringLiteral("V01010001"));
    QCOMPARE(v.VencherName->text(), QStringLiteral("甲"));
    // Loading a vendor leaves the whole toolbar enabled, so a loaded vendor can be saved again, as
    // vendorOfAnUnlistedPlaceIsRefused() does.
    for (QAction *a : v.Toolbar1->actions())
        QVERIFY(a->isEnabled());
}

void TstMasterFileForms::vendorCardShortcutAsksTheRight()
{
    registerMasterDataForms();
    addParty(PartyKind::Vendor, QStringLiteral("V01010001"), QStringLiteral("甲"));
    PubVar.LoginAccount = QStringLiteral("clerk");
    {
        // The inner block ends the script before the allowed calls that follow, in which no
        // message is expected.
        MsgBoxScript script;
        script.answer(MsgBoxResult::Ok);
        showVendorCard(QStringLiteral("V01010001"));
        QCOMPARE(script.texts(), QStringList{QStringLiteral("您没有该模块的使用权限！")});
        // A refusal must come before the form is created, not after.
        QVERIFY(!FormRegistry::instance().existing(QStringLiteral("FrmVendMGT")));
    }
    PubVar.LoginAccount = QStringLiteral("admin");
    showVendorCard(QStringLiteral("V01010001"));
    // The registry owns this form, and cleanup() unloads it. The cast gives null both for a
    // missing form and for one of another type.
    auto *f = qobject_cast<FrmVendMGT *>(FormRegistry::instance().existing(QStringLiteral("FrmVendMGT")));
    QVERIFY(f);
    QCOMPARE(f->VencherName->text(), QStringLiteral("甲"));
    // The customer file asks no right.
    PubVar.LoginAccount = QStringLiteral("clerk");
    addParty(PartyKind::Customer, QStringLiteral("C01010001"), QStringLiteral("乙"));
    showCustomerCard(QStringLiteral("C01010001"));
    auto *c = qobject_cast<Frmcstm *>(FormRegistry::instance().existing(QStringLiteral("Frmcstm")));
    QVERIFY(c);
    QCOMPARE(c->CstmName->text(), QStringLiteral("乙"));
}

void TstMasterFileForms::listOfNRowsHasNPlusTwo_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("rows");
    for (const int kind : {int(PartyKind::Customer), int(PartyKind::Vendor)}) {
        const QByteArray k = kind == int(PartyKind::Customer) ? "customers: " : "vendors: ";
        // Zero covers the empty result, one the smallest list, and three a list where the last row
        // is not also the first.
        for (int n : {0, 1, 3})
            QTest::newRow(k + QByteArray::number(n)) << kind << n;
    }
}

void TstMasterFileForms::listOfNRowsHasNPlusTwo()
{
    QFETCH(int, kind);
    QFETCH(int, rows);
    const PartyKind k = PartyKind(kind);
    const QString letter = k == PartyKind::Customer ? QStringLiteral("C") : QStringLiteral("V");
    for (int i = 1; i <= rows; ++i)
        addParty(k, letter + QStringLiteral("0101000%1").arg(i), QStringLiteral("名%1").arg(i));
    // This party has another contact and must be left out by the query. It makes the row count
    // depend on the condition, since without it the grid would have one row more.
    addParty(k, letter + QStringLiteral("02010001"), QStringLiteral("外人"));
    m_set->exec(QStringLiteral("UPDATE ") + partyTable(k) + QStringLiteral(" SET GHLXR = '李四' WHERE ") + partyKey(k) +
                QStringLiteral(" LIKE '%0201%'"));
    PartyFileForm *f = partyForm(k);
    // Has to come before the click, which waits for the dialog. Field 2 with '王明' matches the
    // contact that addParty() stores.
    answerSearch(2, QStringLiteral("王明"));
    click(*f, QStringLiteral("查询"));
    // The two extra rows are the heading at the top and an empty row at the end. Three matches
    // give 5 rows, no match gives 2.
    QCOMPARE(f->MsgFind->Rows(), rows + 2);
    QVERIFY(f->listShown());
    QCOMPARE(f->closeAction()->text(), QStringLiteral("返回"));
    // With no match there is no listed row to double click.
    if (rows == 0)
        return;
    QCOMPARE(f->MsgFind->TextMatrix(1, 0), letter + QStringLiteral("01010001"));
    QCOMPARE(f->MsgFind->TextMatrix(1, 6), QStringLiteral("北京市"));
    // Row rows + 1 is the empty last row, so the matches take up rows 1 to rows.
    QVERIFY(f->MsgFind->TextMatrix(rows + 1, 0).isEmpty());

    // A double click on a listed row loads it and returns to the card.
    doubleClickRow(f->MsgFind, rows);
    QVERIFY(!f->listShown());
    QCOMPARE(f->closeAction()->text(), QStringLiteral("退出"));
    QCOMPARE(f->findChild<QLineEdit *>(partyName(k))->text(), QStringLiteral("名%1").arg(rows));

    // "查询" then Cancel leaves the list emptied to its heading and one empty row.
    answerSearch(0, {}, false);
    // Loading a customer turns off some actions, but the query is not among them, so it can be run
    // again for both kinds.
    click(*f, QStringLiteral("查询"));
    QCOMPARE(f->MsgFind->Rows(), 2);
}

// Builds a QApplication, which widgets need. The include after it brings in the moc output for the
// Q_OBJECT class declared in this source.
QTEST_MAIN(TstMasterFileForms)
#include "tst_masterfileforms.moc"
