/*
 * Tests the grid and clipboard helpers on real widgets. FormatGridHeader is checked against widths
 * worked out here from the same font measure; PlaceCellEditor and PlaceCellControl must lay a
 * control over the grid's current cell; EditCopy, EditCut and EditPaste act on the control passed
 * in, or on the focused one when none is. The clipboard is shared by all cases, so those that
 * depend on its earlier content fill it first. Column widths are set in twips but read back in
 * pixels.
 */
#include "client/shell/mainwindow/clipboard.h"
#include "client/shell/procedures/printreport.h"
#include "platform/ui/flexgrid.h"
#include "platform/ui/twips.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDateEdit>
#include <QFontMetricsF>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QStandardItemModel>
#include <QStyle>
#include <QTableView>
#include <QtTest>

#include <cmath>
#include <memory>

using namespace shell;

namespace {

// A grid's column width as FormatGridHeader sets it: the widest text plus four blanks, measured
// with the given font (a blank as wide as a figure), plus 100 twips.
int expectedWidthPixels(const QFont &font, const QStringList &texts)
{
    // A pixel counts as 15 twips. A text that measures 60 pixels with its blanks gives 900 twips,
    // 1000 with the extra 100, and twips() turns the sum back into pixels.
    const QFontMetricsF metrics(font);
    double widest = 0;
    for (const QString &t : texts)
        widest = std::max(widest, 15 * formatTextWidth(metrics, t + QStringLiteral("    ")));
    // Rounded to the nearest twip first, because the cast alone would cut the fraction off and
    // could end a pixel short.
    return twips(static_cast<int>(std::lround(widest + 100)));
}

// The room a grid's cell gives its text: the column less the margins the style keeps on each side.
int textRoom(const FlexGrid *grid, int column)
{
    // This is the margin Qt's own item views keep beside a cell's text. With a frame margin of 2,
    // each side takes 3 pixels, so a column of 80 leaves 74.
    return grid->columnWidth(column) - 2 * (grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 1);
}

QClipboard *clipboard()
{
    return QGuiApplication::clipboard();
}

// A picture that is easy to recognise by its size and colour. On the clipboard it also serves as
// content without any text.
QImage redSquare()
{
    QImage image(8, 8, QImage::Format_ARGB32);
    image.fill(Qt::red);
    return image;
}

} // namespace

class TstGridHelpers : public QObject {
    Q_OBJECT
private slots:
    void formatGridHeaderLook();
    void formatGridHeaderMeasuresWithTheFormsFont();
    void formatGridHeaderInTheGridsOwnFont_data();
    void formatGridHeaderInTheGridsOwnFont();
    void formatGridHeaderLeavesRoomForLaterValues_data();
    void formatGridHeaderLeavesRoomForLaterValues();
    void formatGridHeaderFitsLongColumns_data();
    void formatGridHeaderFitsLongColumns();
    void formatGridHeaderOnShortGrids_data();
    void formatGridHeaderOnShortGrids();
    void placeCellEditor_data();
    void placeCellEditor();
    void placeCellControl_data();
    void placeCellControl();

    void textBox_data();
    void textBox();
    void comboBox_data();
    void comboBox();
    void pictureLabel();
    void listBox();
    void flexGrid();
    void otherControlsAreLeftAlone_data();
    void otherControlsAreLeftAlone();
    void commandsFollowTheFocus();

private:
    // The form owns the grid as its child, so the plain grid pointer is valid only as long as the
    // form is kept.
    struct GridForm {
        std::unique_ptr<QWidget> form = std::make_unique<QWidget>();
        FlexGrid *grid = nullptr;
    };
    static GridForm gridForm(int rows, int cols);
};

TstGridHelpers::GridForm TstGridHelpers::gridForm(int rows, int cols)
{
    GridForm f;
    f.form->resize(600, 400);
    f.grid = new FlexGrid(f.form.get());
    // The grid is set off from the form's corner so that a position given in grid coordinates
    // cannot pass for one in form coordinates.
    f.grid->setGeometry(20, 30, 500, 300);
    f.grid->setRows(rows);
    f.grid->setCols(cols);
    return f;
}

void TstGridHelpers::formatGridHeaderLook()
{
    GridForm f = gridForm(4, 3);
    FlexGrid *g = f.grid;
    const QStringList headings{"编码", "名称", ""};
    for (int c = 0; c < 3; ++c)
        g->setTextMatrix(0, c, headings[c]);
    g->setTextMatrix(1, 0, QStringLiteral("P0001"));
    g->setTextMatrix(2, 0, QStringLiteral("P000000000001"));
    g->setTextMatrix(3, 0, QStringLiteral("合计"));
    // The current cell is put away from row 1, column 0, so the last two checks prove that
    // FormatGridHeader moves it there.
    g->setRow(3);
    g->setCol(2);

    FormatGridHeader(g, f.form.get());

    QCOMPARE(g->font().pointSize(), 10);
    // Measured with the form's font, a size smaller than the grid's, whose texts then need more.
    const QFont gridFont = g->font();
    // Makes sure of the premise: were the form's font the larger one, it would decide the widths
    // and the checks below would compare with the wrong font.
    QVERIFY(f.form->font().pointSizeF() < gridFont.pointSizeF());
    // The widest text decides, the heading and the totals row included.
    QCOMPARE(g->columnWidth(0), expectedWidthPixels(gridFont, {"P000000000001"}));
    // Only the heading: as wide as the heading and four blanks, plus 100.
    QCOMPARE(g->columnWidth(1), expectedWidthPixels(gridFont, {"名称"}));
    // All empty: four blanks plus 100.
    QCOMPARE(g->columnWidth(2), expectedWidthPixels(gridFont, {""}));
    for (int c = 0; c < 3; ++c) {
        // The column's alignment applies to the data, while the heading cells get a centred
        // alignment of their own on top of it.
        QCOMPARE(g->ColAlignment(c), int(FlexGrid::flexAlignLeftCenter));
        QCOMPARE(g->CellForeColor(0, c), QColor(255, 255, 255));
        QCOMPARE(g->CellBackColor(0, c), QColor(67, 169, 218));
        QCOMPARE(g->CellAlignment(0, c), int(FlexGrid::flexAlignCenterCenter));
    }
    QCOMPARE(g->Row(), 1);
    QCOMPARE(g->Col(), 0);
}

void TstGridHelpers::formatGridHeaderMeasuresWithTheFormsFont()
{
    GridForm f = gridForm(2, 1);
    // The reverse of formatGridHeaderLook: the form's font is now much larger than the grid's, so
    // the form's measure has to win.
    QFont big = f.form->font();
    big.setPointSize(30);
    f.form->setFont(big);
    QFont small = f.grid->font();
    // Size 6 does not last, as the formatting sets the grid to size 10. That is still well below
    // the form's 30.
    small.setPointSize(6);
    f.grid->setFont(small);
    f.grid->setTextMatrix(1, 0, QStringLiteral("较长的产品名称"));
    FormatGridHeader(f.grid, f.form.get());
    QCOMPARE(f.grid->columnWidth(0), expectedWidthPixels(big, {"较长的产品名称"}));
    // Guards against a pass by chance, in case both fonts gave the same width.
    QVERIFY(f.grid->columnWidth(0) > expectedWidthPixels(f.grid->font(), {"较长的产品名称"}));
}

void TstGridHelpers::formatGridHeaderInTheGridsOwnFont_data()
{
    QTest::addColumn<bool>("withForm");
    QTest::newRow("no form") << false;
    QTest::newRow("form in the grid's font") << true;
}

// Where there is no other font to measure with, the grid's own (now size 10) decides alone.
void TstGridHelpers::formatGridHeaderInTheGridsOwnFont()
{
    QFETCH(bool, withForm);
    GridForm f = gridForm(3, 2);
    QFont font = f.grid->font();
    font.setPointSize(10);
    // With the form in the same font at size 10, both measures agree, and the widths must match
    // those of the run without a form.
    f.form->setFont(font);
    f.grid->setTextMatrix(0, 0, QStringLiteral("名称"));
    f.grid->setTextMatrix(1, 0, QStringLiteral("较长的产品名称"));
    // The second column has its only text in the last row, so a measure that stopped short of it
    // would give too narrow a column.
    f.grid->setTextMatrix(2, 1, QStringLiteral("WWWW1234"));
    FormatGridHeader(f.grid, withForm ? f.form.get() : nullptr);
    QCOMPARE(f.grid->font().pointSize(), 10);
    QCOMPARE(f.grid->columnWidth(0), expectedWidthPixels(f.grid->font(), {"名称", "较长的产品名称"}));
    QCOMPARE(f.grid->columnWidth(1), expectedWidthPixels(f.grid->font(), {"WWWW1234"}));
}

void TstGridHelpers::formatGridHeaderLeavesRoomForLaterValues_data()
{
    QTest::addColumn<QString>("heading");
    QTest::addColumn<QString>("value"); // as many half-width places as the heading and its blanks
    QTest::newRow("quantity typed over a heading") << QStringLiteral("本期入库") << QStringLiteral("40.00000000");
    // Two Chinese characters take four half-width places. The four blanks bring that to eight,
    // just what the eight figures of 01010001 need.
    QTest::newRow("code") << QStringLiteral("编码") << QStringLiteral("01010001");
    QTest::newRow("figures only") << QStringLiteral("ID") << QStringLiteral("123456");
}

void TstGridHelpers::formatGridHeaderLeavesRoomForLaterValues()
{
    QFETCH(QString, heading);
    QFETCH(QString, value);
    // The data row stays empty and the value is never written to the grid. Only the heading sets
    // the width, as when a cell is edited after formatting.
    GridForm f = gridForm(2, 1);
    f.grid->setTextMatrix(0, 0, heading);
    FormatGridHeader(f.grid, f.form.get());
    // A value written later (an edited cell) shows whole in the grid's own font.
    QVERIFY2(QFontMetrics(f.grid->font()).horizontalAdvance(value) <= textRoom(f.grid, 0),
             qPrintable(QStringLiteral("%1 in %2").arg(value).arg(textRoom(f.grid, 0))));
}

void TstGridHelpers::formatGridHeaderFitsLongColumns_data()
{
    QTest::addColumn<QStringList>("texts"); // repeated down a long column
    QTest::addColumn<QString>("widest");    // placed once, in the middle
    QTest::newRow("codes") << QStringList{"P0001", "P01", ""} << QStringLiteral("P000000001");
    // The longer text adds one figure to the repeated one, so a result remembered for the shared
    // text must not be used for it.
    QTest::newRow("one text shared down the column")
        << QStringList{"供应商有限公司"} << QStringLiteral("供应商有限公司7");
    // Six Chinese characters outdo eleven Latin letters: they fill twelve half-width places
    // against eleven. Choosing by the number of characters would pick the wrong text.
    QTest::newRow("chinese beats more latin letters")
        << QStringList{"abcdefghijk", "abc"} << QStringLiteral("中文中文中文");
    QTest::newRow("mixed text") << QStringList{"产品A", "ABCDEFG", "产品名称"} << QStringLiteral("产品名称XL");
    QTest::newRow("amounts") << QStringList{"1234.5", "-12.25", "0"} << QStringLiteral("-123456.75");
    // All three texts have six letters, so only a measure of the letters themselves can find the
    // widest.
    QTest::newRow("wide letters of equal count") << QStringList{"iiiiii", "llllll"} << QStringLiteral("WWWWWW");
}

void TstGridHelpers::formatGridHeaderFitsLongColumns()
{
    QFETCH(QStringList, texts);
    QFETCH(QString, widest);
    constexpr int kRows = 3000;
    // Row 0 is the heading, rows 1 to 3000 hold the texts and the last row stays empty.
    GridForm f = gridForm(kRows + 2, 1);
    f.grid->setTextMatrix(0, 0, QStringLiteral("名称"));
    // The texts take turns down the column. With three of them, row 1 gets the second, row 2 the
    // third and row 3 the first.
    for (int r = 1; r <= kRows; ++r)
        f.grid->setTextMatrix(r, 0, texts[r % texts.size()]);
    // Overwrites row 1500, far from both ends, so looking only at the first or last rows would
    // miss the widest text.
    f.grid->setTextMatrix(kRows / 2, 0, widest);

    FormatGridHeader(f.grid, f.form.get());

    // As wide as the widest text of all, the heading included, in the larger of the two fonts.
    const QStringList all = texts + QStringList{widest, "名称"};
    // Each font is measured over all texts on its own, because the widest text in one font need
    // not be the widest in the other.
    QCOMPARE(f.grid->columnWidth(0),
             std::max(expectedWidthPixels(f.form->font(), all), expectedWidthPixels(f.grid->font(), all)));
}

void TstGridHelpers::formatGridHeaderOnShortGrids_data()
{
    QTest::addColumn<int>("fixedRows");
    QTest::addColumn<int>("rows");
    QTest::newRow("heading only") << 1 << 1;
    QTest::newRow("no row at all") << 0 << 0;
}

void TstGridHelpers::formatGridHeaderOnShortGrids()
{
    QFETCH(int, fixedRows);
    QFETCH(int, rows);
    GridForm f = gridForm(2, 2);
    f.grid->setFixedRows(fixedRows);
    f.grid->setRows(rows);
    // Confirms that the grid really shrank. If it kept a heading row, the case without rows would
    // only repeat the other one.
    QCOMPARE(f.grid->Rows(), rows);
    // Without rows this cell does not exist. The width check below shows that the text then counts
    // for nothing.
    f.grid->setTextMatrix(0, 0, QStringLiteral("编码"));
    const int rowBefore = f.grid->Row();

    FormatGridHeader(f.grid, f.form.get());

    // On a longer grid the formatting selects row 1. There is none here, so the current row must
    // stay as it was.
    QCOMPARE(f.grid->Row(), rowBefore);
    QCOMPARE(f.grid->font().pointSize(), 10);
    // Without rows no column gets the data alignment, and each is 100 twips wide.
    const int alignment = rows > 0 ? FlexGrid::flexAlignLeftCenter : FlexGrid::flexAlignCenterCenter;
    QCOMPARE(f.grid->ColAlignment(1), alignment);
    // The four blanks belong to a cell's text, so with no cell to measure only the fixed 100 twips
    // are left.
    if (rows == 0)
        QCOMPARE(f.grid->columnWidth(1), twips(100));
    else
        QCOMPARE(f.grid->CellBackColor(0, 0), QColor(67, 169, 218));
}

void TstGridHelpers::placeCellEditor_data()
{
    QTest::addColumn<QString>("cellText");
    QTest::newRow("text") << QStringLiteral("12.5");
    // The editor starts with the text "old", so this row fails if an empty cell is skipped and not
    // copied.
    QTest::newRow("empty cell empties the editor") << QString();
}

void TstGridHelpers::placeCellEditor()
{
    QFETCH(QString, cellText);
    GridForm f = gridForm(4, 3);
    // Created before the grid, so it would lie under it unless raised.
    auto *editor = new QLineEdit(f.form.get());
    editor->setText(QStringLiteral("old"));
    editor->setGeometry(0, 0, 40, 23);
    editor->hide();
    editor->lower();
    // At 15 twips a pixel this is 100 pixels, clearly wider than the editor's 40, so the width
    // check cannot pass unless the editor is resized.
    f.grid->setColWidth(1, 1500);
    f.grid->setTextMatrix(2, 1, cellText);
    f.grid->setRow(2);
    f.grid->setCol(1);
    f.form->show();
    // The editor can only take the focus in an active window.
    QVERIFY(QTest::qWaitForWindowActive(f.form.get()));

    PlaceCellEditor(f.grid, editor, 13);

    QCOMPARE(editor->text(), cellText);
    const QRect cell = f.grid->cellRect(2, 1);
    // The cell's rectangle is relative to the grid, but the editor is a child of the form. The
    // grid's position has to be added: a cell at 100, 60 puts the editor at 120, 90.
    QCOMPARE(editor->pos(), f.grid->pos() + cell.topLeft());
    QCOMPARE(editor->width(), cell.width());
    // Only the width follows the cell; the editor keeps its own height.
    QCOMPARE(editor->height(), 23);
    QVERIFY(editor->isVisible());
    QVERIFY(editor->hasFocus());
    // childAt returns the topmost child at a point, so this proves that the editor was raised
    // above the grid.
    QCOMPARE(f.form->childAt(editor->geometry().center()), editor);
}

void TstGridHelpers::placeCellControl_data()
{
    QTest::addColumn<bool>("ownWidth");
    QTest::newRow("width 0 takes the cell's") << false;
    QTest::newRow("the control's own width keeps it") << true;
}

void TstGridHelpers::placeCellControl()
{
    QFETCH(bool, ownWidth);
    GridForm f = gridForm(3, 3);
    auto *combo = new QComboBox(f.form.get());
    combo->addItems({"P0001  |  螺丝", "P0002  |  螺母"});
    // The second item is chosen while the cell will hold the code of the first. The selection must
    // survive, since this helper, unlike PlaceCellEditor, leaves the control's content alone.
    combo->setCurrentIndex(1);
    combo->setGeometry(0, 0, 210, 25);
    combo->hide();
    f.grid->setTextMatrix(1, 2, QStringLiteral("P0001"));
    f.grid->setRow(1);
    f.grid->setCol(2);
    f.form->show();
    QVERIFY(QTest::qWaitForWindowActive(f.form.get()));

    // The width is passed in twips, so the 210 pixels are converted on the way in and must come
    // back unchanged. Zero asks for the width of the cell.
    PlaceCellControl(f.grid, combo, ownWidth ? toTwips(combo->width()) : 0);

    const QRect cell = f.grid->cellRect(1, 2);
    QCOMPARE(combo->pos(), f.grid->pos() + cell.topLeft());
    QCOMPARE(combo->width(), ownWidth ? 210 : cell.width());
    QCOMPARE(combo->height(), 25);
    QCOMPARE(combo->currentIndex(), 1);
    QVERIFY(combo->isVisible());
    QVERIFY(combo->hasFocus());
}

// A start of 1 and a length of 3 select "bcd" in "abcdef" and leave "aef" when removed. The rows
// also fix the less obvious rules: copying without a selection empties the clipboard, and a
// password never reaches it.
void TstGridHelpers::textBox_data()
{
    QTest::addColumn<QString>("kind"); // "line", "password", "readonly", "multiline"
    QTest::addColumn<QString>("command");
    QTest::addColumn<int>("selStart");
    QTest::addColumn<int>("selLength"); // 0: caret at selStart
    QTest::addColumn<bool>("clipboardHasText");
    QTest::addColumn<QString>("textAfter");
    QTest::addColumn<QString>("clipboardAfter");
    // The box holds "abcdef"; the clipboard holds "XY" or only a picture.
    QTest::newRow("copy selection") << "line"
                                    << "copy" << 1 << 3 << true << "abcdef"
                                    << "bcd";
    QTest::newRow("copy nothing selected empties clipboard") << "line"
                                                             << "copy" << 2 << 0 << true << "abcdef"
                                                             << "";
    QTest::newRow("cut selection") << "line"
                                   << "cut" << 1 << 3 << true << "aef"
                                   << "bcd";
    QTest::newRow("paste over selection") << "line"
                                          << "paste" << 1 << 3 << true << "aXYef"
                                          << "XY";
    QTest::newRow("paste at caret") << "line"
                                    << "paste" << 2 << 0 << true << "abXYcdef"
                                    << "XY";
    // The picture has no text, so the selection is replaced by an empty text.
    QTest::newRow("paste of a picture deletes selection") << "line"
                                                          << "paste" << 1 << 3 << false << "aef"
                                                          << "";
    QTest::newRow("password copy gives nothing") << "password"
                                                 << "copy" << 0 << 6 << true << "abcdef"
                                                 << "";
    QTest::newRow("password cut keeps the box") << "password"
                                                << "cut" << 0 << 6 << true << "abcdef"
                                                << "";
    QTest::newRow("password paste") << "password"
                                    << "paste" << 0 << 6 << true << "XY"
                                    << "XY";
    QTest::newRow("read-only copy") << "readonly"
                                    << "copy" << 1 << 3 << true << "abcdef"
                                    << "bcd";
    QTest::newRow("read-only cut copies only") << "readonly"
                                               << "cut" << 1 << 3 << true << "abcdef"
                                               << "bcd";
    // The box refuses the text, and the clipboard must still hold it afterwards.
    QTest::newRow("read-only paste changes nothing") << "readonly"
                                                     << "paste" << 1 << 3 << true << "abcdef"
                                                     << "XY";
    QTest::newRow("multi-line cut") << "multiline"
                                    << "cut" << 1 << 3 << true << "aef"
                                    << "bcd";
    QTest::newRow("multi-line paste") << "multiline"
                                      << "paste" << 6 << 0 << true << "abcdefXY"
                                      << "XY";
}

void TstGridHelpers::textBox()
{
    QFETCH(QString, kind);
    QFETCH(QString, command);
    QFETCH(int, selStart);
    QFETCH(int, selLength);
    QFETCH(bool, clipboardHasText);
    QFETCH(QString, textAfter);
    QFETCH(QString, clipboardAfter);
    if (clipboardHasText)
        clipboard()->setText(QStringLiteral("XY"));
    else
        clipboard()->setImage(redSquare());

    QWidget form;
    QWidget *box = nullptr;
    // Gives the common checks at the end one way to read the text, whichever kind of box was made.
    std::function<QString()> text;
    if (kind == QStringLiteral("multiline")) {
        auto *edit = new QPlainTextEdit(QStringLiteral("abcdef"), &form);
        QTextCursor cursor = edit->textCursor();
        // The first call sets both ends of the selection and the second moves only one. For start
        // 1 and length 3 the anchor stays at 1 and the caret goes to 4.
        cursor.setPosition(selStart);
        cursor.setPosition(selStart + selLength, QTextCursor::KeepAnchor);
        edit->setTextCursor(cursor);
        box = edit;
        text = [edit] { return edit->toPlainText(); };
    } else {
        auto *edit = new QLineEdit(QStringLiteral("abcdef"), &form);
        edit->setEchoMode(kind == QStringLiteral("password") ? QLineEdit::Password : QLineEdit::Normal);
        edit->setReadOnly(kind == QStringLiteral("readonly"));
        // A selection of length zero is a caret, which needs its own call.
        if (selLength > 0)
            edit->setSelection(selStart, selLength);
        else
            edit->setCursorPosition(selStart);
        box = edit;
        text = [edit] { return edit->text(); };
    }

    // The box is passed in directly, so the form need not be shown or focused.
    if (command == QStringLiteral("copy"))
        EditCopy(box);
    else if (command == QStringLiteral("cut"))
        EditCut(box);
    else
        EditPaste(box);

    QCOMPARE(text(), textAfter);
    QCOMPARE(clipboard()->text(), clipboardAfter);
}

// A combo box is handled as a whole: copy and cut take the entire text, not a selected part. A
// plain list can only show one of its items, which limits what cut and paste may change.
void TstGridHelpers::comboBox_data()
{
    QTest::addColumn<bool>("editable");
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("clipboardBefore");
    QTest::addColumn<QString>("textAfter");
    QTest::addColumn<QString>("clipboardAfter");
    // The box shows "北京" of the items 北京, 上海.
    QTest::newRow("copy takes the whole text") << true << "copy"
                                               << "x"
                                               << "北京"
                                               << "北京";
    QTest::newRow("cut empties an editable box") << true << "cut"
                                                 << "x"
                                                 << ""
                                                 << "北京";
    // The text still goes to the clipboard although the list keeps its item.
    QTest::newRow("cut leaves a drop-down list") << false << "cut"
                                                 << "x"
                                                 << "北京"
                                                 << "北京";
    QTest::newRow("paste sets the text") << true << "paste"
                                         << "广州"
                                         << "广州"
                                         << "广州";
    QTest::newRow("paste of an item into a list") << false << "paste"
                                                  << "上海"
                                                  << "上海"
                                                  << "上海";
    // 广州 is not among the items, so the list stays on 北京.
    QTest::newRow("paste refused by a list") << false << "paste"
                                             << "广州"
                                             << "北京"
                                             << "广州";
}

void TstGridHelpers::comboBox()
{
    QFETCH(bool, editable);
    QFETCH(QString, command);
    QFETCH(QString, clipboardBefore);
    QFETCH(QString, textAfter);
    QFETCH(QString, clipboardAfter);
    clipboard()->setText(clipboardBefore);
    QComboBox combo;
    combo.setEditable(editable);
    combo.addItems({"北京", "上海"});
    combo.setCurrentIndex(0);
    if (command == QStringLiteral("copy"))
        EditCopy(&combo);
    else if (command == QStringLiteral("cut"))
        EditCut(&combo);
    else
        EditPaste(&combo);
    QCOMPARE(combo.currentText(), textAfter);
    QCOMPARE(clipboard()->text(), clipboardAfter);
}

void TstGridHelpers::pictureLabel()
{
    QLabel label;
    label.setPixmap(QPixmap::fromImage(redSquare()));
    // The old text lets the check below prove that a copied picture replaces the clipboard's
    // content and is not added beside it.
    clipboard()->setText(QStringLiteral("old"));
    EditCopy(&label);
    QCOMPARE(clipboard()->image().size(), QSize(8, 8));
    QVERIFY(clipboard()->text().isEmpty());

    EditCut(&label);
    // The picture must outlive the label's own copy, which the cut has just removed. The paste
    // below puts it back.
    QCOMPARE(clipboard()->image().pixelColor(0, 0), QColor(Qt::red));
    QVERIFY(label.pixmap().isNull());

    EditPaste(&label);
    QCOMPARE(label.pixmap().size(), QSize(8, 8));
    // Copy of an empty picture leaves the clipboard empty.
    QLabel empty;
    // The clipboard still holds the red square at this point, so finding no picture afterwards
    // shows that it was cleared.
    EditCopy(&empty);
    QVERIFY(clipboard()->image().isNull());
}

void TstGridHelpers::listBox()
{
    QListWidget list;
    list.addItems({"甲", "乙", "丙"});
    list.setCurrentRow(1);
    EditCopy(&list);
    QCOMPARE(clipboard()->text(), QStringLiteral("乙"));
    // Removes the middle item, leaving 甲 and 丙, which the joined text below checks together with
    // their order.
    EditCut(&list);
    QCOMPARE(clipboard()->text(), QStringLiteral("乙"));
    QCOMPARE(list.count(), 2);
    QCOMPARE(list.item(0)->text() + list.item(1)->text(), QStringLiteral("甲丙"));

    // Pasting appends at the end and does not return to the place of the cut, hence index 2.
    EditPaste(&list);
    QCOMPARE(list.item(2)->text(), QStringLiteral("乙"));
    clipboard()->setImage(redSquare());
    // A clipboard without text still adds an item, an empty one, which brings the count from 3 to
    // 4.
    EditPaste(&list);
    QCOMPARE(list.count(), 4);
    QCOMPARE(list.item(3)->text(), QString());

    // No selected item: cut copies an empty text and removes nothing.
    list.setCurrentRow(-1);
    EditCut(&list);
    QCOMPARE(list.count(), 4);
    QCOMPARE(clipboard()->text(), QString());
}

// The commands work on the grid's current cell alone. The value is cut from row 1, column 1 and
// pasted over "keep" in the next column.
void TstGridHelpers::flexGrid()
{
    FlexGrid grid;
    grid.setRows(3);
    grid.setCols(3);
    grid.setTextMatrix(1, 1, QStringLiteral("12.5"));
    grid.setTextMatrix(1, 2, QStringLiteral("keep"));
    grid.setRow(1);
    grid.setCol(1);
    EditCopy(&grid);
    QCOMPARE(clipboard()->text(), QStringLiteral("12.5"));
    EditCut(&grid);
    QCOMPARE(grid.TextMatrix(1, 1), QString());
    grid.setCol(2);
    EditPaste(&grid);
    QCOMPARE(grid.TextMatrix(1, 2), QStringLiteral("12.5"));
    // The cell that was cut must stay empty after the paste.
    QCOMPARE(grid.TextMatrix(1, 1), QString());
}

void TstGridHelpers::otherControlsAreLeftAlone_data()
{
    QTest::addColumn<QString>("command");
    QTest::newRow("copy") << QStringLiteral("copy");
    QTest::newRow("cut") << QStringLiteral("cut");
    QTest::newRow("paste") << QStringLiteral("paste");
}

// Date pickers, table views and a null control are left unchanged by all three commands. The
// picker's inner line edit is a QLineEdit too, yet it must not be treated as an ordinary text box.
void TstGridHelpers::otherControlsAreLeftAlone()
{
    QFETCH(QString, command);
    QDateEdit date(QDate(2006, 8, 15));
    // The focus of a date picker rests on its inner line edit.
    auto *dateText = date.findChild<QLineEdit *>();
    QVERIFY(dateText);
    // Gives cut and copy something to take, and makes a lost selection visible in the check below.
    dateText->selectAll();
    // Declared before the view, which does not own it, so the model is destroyed after the view.
    QStandardItemModel model(2, 2);
    model.setData(model.index(0, 0), QStringLiteral("cell"));
    QTableView dataGrid;
    dataGrid.setModel(&model);
    dataGrid.setCurrentIndex(model.index(0, 0));
    const QList<QWidget *> controls{&date, dateText, &dataGrid, nullptr};
    for (QWidget *w : controls) {
        // Refilled for each control because copy and cut empty it. The text is a date other than
        // the picker's, so a paste that got through would be seen.
        clipboard()->setText(QStringLiteral("2001-01-01"));
        if (command == QStringLiteral("copy"))
            EditCopy(w);
        else if (command == QStringLiteral("cut"))
            EditCut(w);
        else
            EditPaste(w);
        // Copy and cut empty the clipboard whatever the control; paste leaves it.
        QCOMPARE(clipboard()->text(), command == QStringLiteral("paste") ? QStringLiteral("2001-01-01") : QString());
        QCOMPARE(date.date(), QDate(2006, 8, 15));
        QCOMPARE(dateText->selectedText(), dateText->text());
        QCOMPARE(model.data(model.index(0, 0)).toString(), QStringLiteral("cell"));
    }
}

// Calls the commands without a control, so the focused one has to be found. The text travels from
// the combo box to the line edit through the clipboard.
void TstGridHelpers::commandsFollowTheFocus()
{
    QWidget form;
    auto *first = new QLineEdit(QStringLiteral("first"), &form);
    auto *combo = new QComboBox(&form);
    combo->setEditable(true);
    combo->setEditText(QStringLiteral("组合框"));
    combo->move(0, 40);
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));

    combo->setFocus();
    // A focus change may need a few turns of the event loop, so the check is retried instead of
    // made once.
    QTRY_VERIFY(combo->hasFocus());
    EditCopy();
    QCOMPARE(clipboard()->text(), QStringLiteral("组合框"));

    first->setFocus();
    QTRY_VERIFY(first->hasFocus());
    // With everything selected the paste replaces "first" completely; at a caret the two texts
    // would be joined.
    first->selectAll();
    EditPaste();
    QCOMPARE(first->text(), QStringLiteral("组合框"));
}

QTEST_MAIN(TstGridHelpers)
#include "tst_gridhelpers.moc"
