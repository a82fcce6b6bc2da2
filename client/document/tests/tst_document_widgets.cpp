/*
 * Tests the shared widgets of the document forms: cell editing and line deletion in the detail
 * grid, the floating editor, and the party tree picker. GridFixture builds a grid with its two
 * editors, and PickerFixture builds a picker on a test database of its own. Message boxes are
 * answered by a MsgBoxScript, which has to be set up before the step that opens the box. The
 * picker tests call loadvend before they click, and they reach nodes by the path of their texts.
 */
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTreeWidget>

#include "client/document/detailgridediting.h"
#include "client/document/floatingcelleditor.h"
#include "client/document/partytreepicker.h"
#include "client/shell/procedures/pubvar.h"
#include "navbutton/navorelbutton.h"
#include "platform/ui/flexgrid.h"
#include "platform/ui/testing/msgboxscript.h"
#include "schema/testing/testaccountset.h"

#include <memory>

using shell::PubVar;

using namespace document;

namespace {

// A detail grid as the contract lays it out: seven columns, the lines, then the empty entry row.
struct GridFixture {
    // The grid and both editors are its children, so they go when the fixture goes.
    QWidget frame;
    FlexGrid *grid = nullptr;
    FloatingCellEditor *txtEdit = nullptr;
    FloatingCellEditor *tqtyEdit = nullptr;
    DetailGridEditing *editing = nullptr;

    explicit GridFixture(const QStringList &codes)
    {
        frame.resize(800, 400);
        grid = new FlexGrid(&frame);
        grid->setObjectName(QStringLiteral("Msg_Detail"));
        grid->setGeometry(10, 10, 700, 300);
        grid->setCols(7);
        grid->setFormatString(QStringLiteral("产品编码 |名称 |规格/单位 |含税价 |数量 |金额 | 运杂费 "));
        // One row for the headings and one for the entry row: three codes give 5 rows, with the
        // codes in rows 1 to 3 and the entry row at 4.
        grid->setRows(codes.size() + 2);
        for (int i = 0; i < codes.size(); ++i) {
            grid->setTextMatrix(i + 1, 0, codes[i]);
            grid->setTextMatrix(i + 1, 3, QStringLiteral("1.5000"));
        }
        txtEdit = new FloatingCellEditor(QStringLiteral("Txt_Edit"), &frame);
        tqtyEdit = new FloatingCellEditor(QStringLiteral("Tqty_Edit"), &frame);
        editing = new DetailGridEditing(grid);
        // Price and quantity share one editor. Columns 1, 2, 5 and 6 get none, which is what the
        // typed key test relies on.
        editing->setColumnEditor(0, txtEdit);
        editing->setColumnEditor(3, tqtyEdit);
        editing->setColumnEditor(4, tqtyEdit);
        // isVisible() is true only when the parents are shown too, so without this the checks for
        // an open editor could not succeed.
        frame.show();
    }

    // Column 0 of the rows below the headings, entry row included, so an intact grid gives a list
    // that ends with an empty text.
    QStringList codes() const
    {
        QStringList list;
        for (int r = 1; r < grid->Rows(); ++r)
            list.append(grid->TextMatrix(r, 0));
        return list;
    }
};

} // namespace

// Qt Test runs the private slots in this order, and a slot ending in _data supplies the rows for
// the test of the same name. The first group covers the grid and its editors, the second the party
// picker.
class TstDocumentWidgets : public QObject {
    Q_OBJECT
private slots:
    void deleteKey_data();
    void deleteKey();
    void typedKeyOpensTheColumnsEditor_data();
    void typedKeyOpensTheColumnsEditor();
    void leavingACellClearsItsHighlight();
    void editorReportsKeysBeforeTyping();

    void emptyPartyTable();
    void treeFillsByProvinceAndCity();
    void provinceIsAskedOnce();
    void partyPick_data();
    void partyPick();
    void escapeAndReopening();
    void failureIsTitledWithTheForm();
};

void TstDocumentWidgets::deleteKey_data()
{
    QTest::addColumn<QStringList>("codes");
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("confirm");
    QTest::addColumn<QStringList>("after");
    QTest::newRow("only line") << QStringList{"A1"} << 1 << true << QStringList{""};
    QTest::newRow("second of three lines") << QStringList{"A1", "A2", "A3"} << 2 << true << QStringList{"A1", "A3", ""};
    // With three codes, row 4 is the entry row: the clerk is asked and confirms, yet the row is
    // still there afterwards.
    QTest::newRow("entry row stays") << QStringList{"A1", "A2", "A3"} << 4 << true << QStringList{"A1", "A2", "A3", ""};
    QTest::newRow("cancel") << QStringList{"A1", "A2", "A3"} << 2 << false << QStringList{"A1", "A2", "A3", ""};
    // No codes give 2 rows, so row 1 is already the entry row.
    QTest::newRow("entry row of an empty grid") << QStringList{} << 1 << true << QStringList{""};
}

// Each row expects exactly one question, on the entry row and on cancel as well; only the codes
// left afterwards differ.
void TstDocumentWidgets::deleteKey()
{
    QFETCH(QStringList, codes);
    QFETCH(int, row);
    QFETCH(bool, confirm);
    QFETCH(QStringList, after);
    GridFixture f(codes);
    f.grid->setRow(row);
    f.grid->setCol(0);
    MsgBoxScript script;
    script.answer(confirm ? MsgBoxResult::Ok : MsgBoxResult::Cancel);
    QTest::keyClick(f.grid, Qt::Key_Delete);
    QCOMPARE(script.boxes().size(), 1);
    QCOMPARE(script.boxes()[0].text, QStringLiteral("是否确信删除该记录？ "));
    QCOMPARE(script.boxes()[0].buttons, MsgBoxButtons::OkCancel);
    QCOMPARE(script.boxes()[0].icon, MsgBoxIcon::None);
    QCOMPARE(script.boxes()[0].title, programTitle());
    QCOMPARE(f.codes(), after);
    // The current cell is in column 0, which has an editor, so this shows that Delete does not
    // count as a typed key that opens it.
    QVERIFY(!f.txtEdit->isVisible());
}

// One row per column of the grid, with the object name of the editor expected to open; an empty
// name stands for a column that is not edited.
void TstDocumentWidgets::typedKeyOpensTheColumnsEditor_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("editor");
    QTest::newRow("product code") << 0 << "Txt_Edit";
    QTest::newRow("name") << 1 << "";
    QTest::newRow("size (guige)") << 2 << "";
    QTest::newRow("price") << 3 << "Tqty_Edit";
    QTest::newRow("quantity") << 4 << "Tqty_Edit";
    QTest::newRow("amount") << 5 << "";
    QTest::newRow("freight share") << 6 << "";
}

void TstDocumentWidgets::typedKeyOpensTheColumnsEditor()
{
    QFETCH(int, column);
    QFETCH(QString, editor);
    GridFixture f({QStringLiteral("A1"), QStringLiteral("A2")});
    f.grid->setTextMatrix(2, column, QStringLiteral("cell"));
    f.grid->setRow(2);
    f.grid->setCol(column);
    QTest::keyClick(f.grid, Qt::Key_X);
    // The cell is highlighted either way.
    QCOMPARE(f.grid->CellBackColor(), QColor(0, 0, 255));
    QCOMPARE(f.grid->CellForeColor(), QColor(255, 0, 0));
    auto *open = f.frame.findChild<FloatingCellEditor *>(editor);
    // Comparing with the expected editor checks both at once: the right one is open and the other
    // stays hidden. If open is null, both have to be hidden.
    QCOMPARE(f.txtEdit->isVisible(), open == f.txtEdit);
    QCOMPARE(f.tqtyEdit->isVisible(), open == f.tqtyEdit);
    if (open) {
        // The cell's text, without the key that opened it, over the cell.
        QCOMPARE(open->text(), QStringLiteral("cell"));
        const QRect cell = f.grid->cellRect(2, column);
        // cellRect is in the grid's coordinates and the editor's position in the frame's, hence
        // the mapping.
        QCOMPARE(open->pos(), f.grid->mapTo(&f.frame, cell.topLeft()));
        QCOMPARE(open->width(), cell.width());
    }
    // Headings, two lines and the entry row: opening an editor must not add a row.
    QCOMPARE(f.grid->Rows(), 4);
}

void TstDocumentWidgets::leavingACellClearsItsHighlight()
{
    GridFixture f({QStringLiteral("A1"), QStringLiteral("A2")});
    f.grid->setRow(1);
    f.grid->setCol(1);
    // Highlights cell (1, 1) directly, without a key, so that no editor is involved. Moving the
    // current cell to row 2 must then set the colours of the left cell back.
    f.editing->highlightCurrentCell();
    f.grid->setCurrentCell(2, 1);
    QCOMPARE(f.grid->CellBackColor(1, 1), QColor(Qt::white));
    QCOMPARE(f.grid->CellForeColor(1, 1), QColor(Qt::black));
}

void TstDocumentWidgets::editorReportsKeysBeforeTyping()
{
    QWidget frame;
    auto *editor = new FloatingCellEditor(QStringLiteral("Tqty_Edit"), &frame);
    editor->show();
    QList<int> seen;
    QString textWhenSeen;
    // The slot gets the key by reference and can drop it by setting it to 0, as it does here with
    // the quote.
    connect(editor, &FloatingCellEditor::KeyPress, editor, [&](int &key) {
        seen.append(key);
        textWhenSeen = editor->text();
        if (key == '\'')
            key = 0;
    });
    QTest::keyClicks(editor, QStringLiteral("1'2"));
    QCOMPARE(seen, (QList<int>{'1', '\'', '2'}));
    // Holds the text at the last key. When "2" is reported the editor still reads "1": the quote
    // was dropped and the "2" is not in yet.
    QCOMPARE(textWhenSeen, QStringLiteral("1"));
    QCOMPARE(editor->text(), QStringLiteral("12"));
    QCOMPARE(editor->palette().color(QPalette::Base), QColor(255, 255, 128));
}

namespace {

// A picker for vendors on a form with a code box and a name box. The account set is declared
// before the form, so it is destroyed after the widgets that read from it.
struct PickerFixture {
    TestAccountSet set;
    QWidget form;
    QLineEdit *code = nullptr;
    QLineEdit *name = nullptr;
    PartyTreePicker *picker = nullptr;

    PickerFixture()
    {
        // The picker reads the connection from this global at each query, so it has to point at
        // this fixture's database before the first loadvend.
        PubVar.ConnString = set.connString();
        form.setWindowTitle(QStringLiteral("采购合同"));
        code = new QLineEdit(&form);
        name = new QLineEdit(&form);
        picker = new PartyTreePicker(masterdata::PartyKind::Vendor, QStringLiteral("Label7"), code, name, &form);
        picker->setGeometry(0, 0, 300, 400);
    }

    // Adds a vendor row; the id serves as the vendor's name too, as the tests look at the short
    // name only.
    void vendor(const QString &id, const QVariant &shortName, const QString &province, const QString &city)
    {
        set.exec(QStringLiteral("INSERT INTO B_VercherDetail (VencherID, VencherName, SXName, ProviceName, CityName) "
                                "VALUES (?, ?, ?, ?, ?)"),
                 {id, id, shortName, province, city});
    }

    // Walks down from the roots, one text per level, and returns null as soon as a level has no
    // such node. Because the whole path counts, 朝阳 under 北京 and 朝阳 under 辽宁 are told apart.
    QTreeWidgetItem *node(const QStringList &path) const
    {
        QTreeWidgetItem *found = nullptr;
        for (const QString &text : path) {
            const int count = found ? found->childCount() : picker->TreeView1->topLevelItemCount();
            QTreeWidgetItem *next = nullptr;
            for (int i = 0; i < count && !next; ++i) {
                QTreeWidgetItem *candidate = found ? found->child(i) : picker->TreeView1->topLevelItem(i);
                if (candidate->text(0) == text)
                    next = candidate;
            }
            if (!next)
                return nullptr;
            found = next;
        }
        return found;
    }

    // Emits the tree's signal directly, so no mouse position is needed and the panel may be
    // hidden. A failed check returns from this helper only; the test function itself runs on.
    void click(const QStringList &path)
    {
        QTreeWidgetItem *n = node(path);
        QVERIFY2(n, qPrintable(path.join(QLatin1Char('/'))));
        emit picker->TreeView1->itemClicked(n, 0);
    }

    // An unknown path gives an empty list, just like a node without children.
    QStringList children(const QStringList &path) const
    {
        QStringList texts;
        if (QTreeWidgetItem *n = node(path))
            for (int i = 0; i < n->childCount(); ++i)
                texts.append(n->child(i)->text(0));
        return texts;
    }
};

} // namespace

void TstDocumentWidgets::emptyPartyTable()
{
    PickerFixture f;
    f.picker->loadvend();
    QCOMPARE(f.picker->TreeView1->topLevelItemCount(), 0);
    f.form.show();
    // The picker hid itself when built, so showing the form does not bring it up.
    QVERIFY(!f.picker->isVisible());
    f.picker->showPanel();
    QVERIFY(f.picker->isVisible());
    QCOMPARE(f.picker->caption->text(), QStringLiteral("[供应商助选栏]"));
    emit f.picker->NavorelButton4->Click();
    QVERIFY(!f.picker->isVisible());
}

// Two provinces have a city of the same name with one vendor each. Each city must list only the
// vendor of its own province, which fails if the query filters by city alone.
void TstDocumentWidgets::treeFillsByProvinceAndCity()
{
    PickerFixture f;
    f.vendor(QStringLiteral("V11010001"), QStringLiteral("京朝"), QStringLiteral("北京"), QStringLiteral("朝阳"));
    f.vendor(QStringLiteral("V21130001"), QStringLiteral("辽朝"), QStringLiteral("辽宁"), QStringLiteral("朝阳"));
    f.picker->loadvend();
    QCOMPARE(f.picker->TreeView1->topLevelItemCount(), 2);
    QTreeWidgetItem *beijing = f.node({"北京"});
    QCOMPARE(PartyTreePicker::tagOf(beijing), QStringLiteral("big"));
    QCOMPARE(PartyTreePicker::imageOf(beijing), QStringLiteral("closed"));

    // Puts something in the box first, so that the empty text checked below can only come from the
    // click.
    f.code->setText(QStringLiteral("keep?"));
    f.click({"北京"});
    QCOMPARE(f.children({"北京"}), QStringList{"朝阳"});
    QCOMPARE(PartyTreePicker::imageOf(beijing), QStringLiteral("open"));
    QCOMPARE(f.code->text(), QString()); // a province click empties the boxes
    f.click({"北京", "朝阳"});
    f.click({"辽宁"});
    f.click({"辽宁", "朝阳"});
    QCOMPARE(f.children({"北京", "朝阳"}), QStringList{"V11010001|京朝"});
    QCOMPARE(f.children({"辽宁", "朝阳"}), QStringList{"V21130001|辽朝"});
    QCOMPARE(PartyTreePicker::tagOf(f.node({"辽宁", "朝阳", "V21130001|辽朝"})), QStringLiteral("xiao"));
}

void TstDocumentWidgets::provinceIsAskedOnce()
{
    PickerFixture f;
    f.vendor(QStringLiteral("V11010001"), QStringLiteral("京朝"), QStringLiteral("北京"), QStringLiteral("朝阳"));
    f.picker->loadvend();
    f.click({"北京"});
    // Added after the province was first opened. The second click finds a child already there and
    // does not query, so 海淀 must not appear.
    f.vendor(QStringLiteral("V11020001"), QStringLiteral("京海"), QStringLiteral("北京"), QStringLiteral("海淀"));
    f.click({"北京"});
    QCOMPARE(f.children({"北京"}), QStringList{"朝阳"});
    // Expanding and collapsing changes a province's image only.
    QTreeWidgetItem *beijing = f.node({"北京"});
    beijing->setExpanded(true);
    // The click had already set the image to "open" without expanding the node, so "closed" at the
    // end proves that collapsing sets it.
    beijing->setExpanded(false);
    QCOMPARE(PartyTreePicker::imageOf(beijing), QStringLiteral("closed"));
}

// Each row gives the stored short name, the node text it must lead to and the name a pick must
// write.
void TstDocumentWidgets::partyPick_data()
{
    QTest::addColumn<QVariant>("shortName");
    QTest::addColumn<QString>("node");
    QTest::addColumn<QString>("name");
    QTest::newRow("short name") << QVariant(QStringLiteral("华东")) << "V31010001|华东"
                                << "华东";
    // The tree shows the short name in full, while the name box gets the second field only:
    // "V31010001|华|东" splits into V31010001, 华 and 东.
    QTest::newRow("bar in the short name") << QVariant(QStringLiteral("华|东")) << "V31010001|华|东"
                                           << "华";
    // The bar stays even when nothing follows it, so the second field is there but empty.
    QTest::newRow("no short name") << QVariant(QString()) << "V31010001|"
                                   << "";
    QTest::newRow("quote in the short name") << QVariant(QStringLiteral("O'Neil")) << "V31010001|O'Neil"
                                             << "O'Neil";
}

void TstDocumentWidgets::partyPick()
{
    QFETCH(QVariant, shortName);
    QFETCH(QString, node);
    QFETCH(QString, name);
    PickerFixture f;
    // Province and city have the same text here, so the level in the path is what tells the two
    // nodes apart.
    f.vendor(QStringLiteral("V31010001"), shortName, QStringLiteral("上海"), QStringLiteral("上海"));
    f.picker->loadvend();
    f.form.show();
    f.picker->showPanel();
    QString pickedCode;
    // The slot takes only the first of the signal's three arguments, which Qt allows.
    connect(f.picker, &PartyTreePicker::picked, f.picker, [&](const QString &code) { pickedCode = code; });
    f.click({"上海"});
    f.click({"上海", "上海"});
    // Opening a province and a city must leave the panel up; only the click on the party below
    // closes it.
    QVERIFY(f.picker->isVisible());
    QCOMPARE(f.children({"上海", "上海"}), QStringList{node});
    f.click({"上海", "上海", node});
    QCOMPARE(f.code->text(), QStringLiteral("V31010001"));
    QCOMPARE(f.name->text(), name);
    QCOMPARE(pickedCode, QStringLiteral("V31010001"));
    QVERIFY(!f.picker->isVisible());
}

void TstDocumentWidgets::escapeAndReopening()
{
    PickerFixture f;
    f.vendor(QStringLiteral("V11010001"), QStringLiteral("京朝"), QStringLiteral("北京"), QStringLiteral("朝阳"));
    f.picker->loadvend();
    f.form.show();
    f.picker->showPanel();
    f.click({"北京"});
    f.click({"北京", "朝阳"});
    // Clicks emitted by hand do not expand a node, so it is expanded here to have a state that can
    // survive the closing.
    f.node({"北京"})->setExpanded(true);
    // Set after the clicks, because a click on a province or city empties both boxes.
    f.code->setText(QStringLiteral("V99"));
    f.name->setText(QStringLiteral("kept"));
    QTest::keyClick(f.picker->TreeView1, Qt::Key_Escape);
    QVERIFY(!f.picker->isVisible());
    QCOMPARE(f.code->text(), QStringLiteral("V99"));
    QCOMPARE(f.name->text(), QStringLiteral("kept"));
    // showPanel only shows and raises the panel. Nodes and expansion come back because nothing has
    // reloaded the tree.
    f.picker->showPanel();
    QVERIFY(f.node({"北京"})->isExpanded());
    QCOMPARE(f.children({"北京", "朝阳"}), QStringList{"V11010001|京朝"});
}

void TstDocumentWidgets::failureIsTitledWithTheForm()
{
    // As in the main window: the form is a child, not a window of its own.
    QWidget mainWindow;
    mainWindow.setWindowTitle(QStringLiteral("Tradivo"));
    auto *form = new QWidget(&mainWindow);
    form->setWindowTitle(QStringLiteral("采购合同"));
    // An untitled widget between picker and form: the search for a title has to pass over it, stop
    // at the form's 采购合同 and not go on to the main window.
    auto *body = new QWidget(form);
    auto *picker = new PartyTreePicker(masterdata::PartyKind::Vendor, QStringLiteral("Label7"), new QLineEdit(form),
                                       new QLineEdit(form), body);
    // The file lies in a directory that does not exist, so the database cannot be opened and
    // loadvend has to report it.
    PubVar.ConnString = QStringLiteral("Provider=SQLite;Data Source=/nonexistent/tradivo;Initial Catalog=none");
    MsgBoxScript script;
    script.answer(MsgBoxResult::Ok);
    picker->loadvend();
    QCOMPARE(script.boxes().size(), 1);
    QCOMPARE(script.boxes()[0].title, QStringLiteral("采购合同"));
}

// Creates the QApplication that widgets need and runs the test class. As the Q_OBJECT class is
// declared in a source file, its moc output is included below.
QTEST_MAIN(TstDocumentWidgets)
#include "tst_document_widgets.moc"
