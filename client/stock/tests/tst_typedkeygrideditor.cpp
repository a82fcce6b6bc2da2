/*
 * Drives a TypedKeyGridEditor through a real form with a grid and two floating editors, sending
 * key and input method events straight to the widgets. A key sent to the grid opens the editor of
 * the current column, further keys go to that editor, and Enter, Up, Down, Escape or a change of
 * cell ends the edit. The tests then compare grid text, current cell and editor state. Each test
 * and each data row starts with a new form, so an edit left open cannot reach the next case.
 */
#include <QApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QTest>

#include "client/document/floatingcelleditor.h"
#include "client/stock/typedkeygrideditor.h"
#include "platform/ui/flexgrid.h"

#include <memory>

using namespace stock;

namespace {

// A small member: code, name, quantity, price. The quantity needs a code, the price a code and a
// quantity; the name has no editor.
struct Member {
    Member()
    {
        form.resize(600, 300);
        grid = new FlexGrid(&form);
        grid->setFixedCols(0);
        grid->setCols(4);
        grid->setRows(4);
        // The grid is set off from the form's corner, so an editor placed without adding the
        // grid's own position would fail the geometry check.
        grid->setGeometry(10, 10, 560, 250);
        grid->setFormatString(QStringLiteral("编码|名称|数量|单价"));
        // Row 1 is complete, row 2 lacks the code and row 3 has a code but no quantity. The cases
        // that must open nothing depend on these gaps.
        const QStringList rows[] = {{"P1", "螺丝", "5", "1.5"}, {"", "", "", ""}, {"P3", "垫片", "", ""}};
        // Grid row 0 holds the headings, so data row r goes to grid row r + 1.
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 4; ++c)
                grid->setTextMatrix(r + 1, c, rows[r][c]);
        qty = new document::FloatingCellEditor(QStringLiteral("Tqty_Edit"), &form);
        price = new document::FloatingCellEditor(QStringLiteral("Text7"), &form);
        editor = new TypedKeyGridEditor(grid);
        editor->setColumnEditor(2, qty, {0});
        editor->setColumnEditor(3, price, {0, 2});
        form.show();
        grid->setFocus();
    }
    void current(int row, int col)
    {
        grid->setRow(row);
        grid->setCol(col);
    }
    void type(QWidget *target, const QString &text)
    {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, text);
        QApplication::sendEvent(target, &press);
    }

    QWidget form;
    FlexGrid *grid = nullptr;
    document::FloatingCellEditor *qty = nullptr;
    document::FloatingCellEditor *price = nullptr;
    TypedKeyGridEditor *editor = nullptr;
};

} // namespace

class TstTypedKeyGridEditor : public QObject {
    Q_OBJECT
private slots:
    void init() { m = std::make_unique<Member>(); }
    void cleanup() { m.reset(); }

    void typedKeyOpensTheColumnsEditor_data();
    void typedKeyOpensTheColumnsEditor();
    void inputMethodTextOpensTheEditor();
    void enterCommitsAndStaysOnTheCell();
    void escapeKeepsTheOldText();
    void upAndDownCommitAndMoveWithinTheRows_data();
    void upAndDownCommitAndMoveWithinTheRows();
    void leavingTheCellCommits();
    void memberStepsReplaceTheDefaults();
    void cellIndexIsWide();

private:
    std::unique_ptr<Member> m;
};

void TstTypedKeyGridEditor::typedKeyOpensTheColumnsEditor_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("col");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("editorName"); // empty: nothing opens
    QTest::addColumn<QString>("editorText");
    QTest::addColumn<int>("caret");

    // A printable character replaces the cell's text: the old "5" is gone, and the caret stands
    // behind the new character, ready for more typing.
    QTest::newRow("letter") << 1 << 2 << int(Qt::Key_A) << "A"
                            << "Tqty_Edit"
                            << "A" << 1;
    QTest::newRow("digit") << 1 << 3 << int(Qt::Key_7) << "7"
                           << "Text7"
                           << "7" << 1;
    // Key code 0 stands for text that belongs to no key, so the decision to open has to rest on
    // the event's text.
    QTest::newRow("cjk") << 1 << 2 << 0 << "库"
                         << "Tqty_Edit"
                         << "库" << 1;
    // This character takes two UTF-16 units, so the caret belongs at 2; a caret at 1 would split
    // the pair.
    QTest::newRow("beyond one utf-16 unit") << 1 << 2 << 0 << "𠀀"
                                            << "Tqty_Edit"
                                            << "𠀀" << 2;
    // Space, Backspace and Enter open the editor with the cell's text unchanged and the caret at
    // its end, here 1 for "5" and 3 for "1.5".
    QTest::newRow("space keeps the cell") << 1 << 2 << int(Qt::Key_Space) << " "
                                          << "Tqty_Edit"
                                          << "5" << 1;
    QTest::newRow("backspace keeps the cell") << 1 << 3 << int(Qt::Key_Backspace) << "\b"
                                              << "Text7"
                                              << "1.5" << 3;
    QTest::newRow("enter keeps the cell") << 1 << 2 << int(Qt::Key_Return) << "\r"
                                          << "Tqty_Edit"
                                          << "5" << 1;
    QTest::newRow("empty cell, space") << 3 << 2 << int(Qt::Key_Space) << " "
                                       << "Tqty_Edit"
                                       << "" << 0;
    QTest::newRow("column without editor") << 1 << 1 << int(Qt::Key_A) << "A"
                                           << ""
                                           << "" << 0;
    QTest::newRow("row without code") << 2 << 2 << int(Qt::Key_A) << "A"
                                      << ""
                                      << "" << 0;
    // The code P3 is there but the quantity is empty, so one of the two required columns is not
    // enough.
    QTest::newRow("price with quantity empty") << 3 << 3 << int(Qt::Key_1) << "1"
                                               << ""
                                               << "" << 0;
    // The heading cell has text in the code column too, so the filled-column rule alone would let
    // the editor open here.
    QTest::newRow("heading row") << 0 << 2 << int(Qt::Key_A) << "A"
                                 << ""
                                 << "" << 0;
}

void TstTypedKeyGridEditor::typedKeyOpensTheColumnsEditor()
{
    QFETCH(int, row);
    QFETCH(int, col);
    QFETCH(int, key);
    QFETCH(QString, text);
    QFETCH(QString, editorName);
    QFETCH(QString, editorText);
    QFETCH(int, caret);

    m->current(row, col);
    // Kept for two checks: opening an editor must not write to the grid, and CellWasEmpty() must
    // describe the cell as it was before the key.
    const QString before = m->grid->TextMatrix(row, col);
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(m->grid, &press);

    if (editorName.isEmpty()) {
        QVERIFY(!m->editor->editing());
        // isHidden() reads the widget's own state, whereas isVisible() would also be false when
        // the form itself is not on screen.
        QVERIFY(m->qty->isHidden());
        QVERIFY(m->price->isHidden());
        QCOMPARE(m->grid->TextMatrix(row, col), before);
        return;
    }
    document::FloatingCellEditor *editor = m->editor->activeEditor();
    QVERIFY(editor);
    QCOMPARE(editor->objectName(), editorName);
    QVERIFY(!editor->isHidden());
    QCOMPARE(editor->text(), editorText);
    QCOMPARE(editor->cursorPosition(), caret);
    // The editor is a child of the form and not of the grid, so the cell's rectangle has to be
    // moved by the grid's position.
    QCOMPARE(editor->geometry().topLeft(), m->grid->pos() + m->grid->cellRect(row, col).topLeft());
    QCOMPARE(editor->width(), m->grid->cellRect(row, col).width());
    QCOMPARE(m->editor->CellWasEmpty(), before.isEmpty());
    QCOMPARE(m->grid->TextMatrix(row, col), before);
}

void TstTypedKeyGridEditor::inputMethodTextOpensTheEditor()
{
    m->current(1, 2);
    // Text still being composed must not open anything, or the editor would take over before the
    // input method has finished. The committed string then arrives whole, with the caret after its
    // second character.
    QInputMethodEvent composing(QStringLiteral("pan"), {});
    QApplication::sendEvent(m->grid, &composing);
    QVERIFY(!m->editor->editing());
    QInputMethodEvent done;
    done.setCommitString(QStringLiteral("盘点"));
    QApplication::sendEvent(m->grid, &done);
    QVERIFY(m->editor->editing());
    QCOMPARE(m->qty->text(), QStringLiteral("盘点"));
    QCOMPARE(m->qty->cursorPosition(), 2);
}

void TstTypedKeyGridEditor::enterCommitsAndStaysOnTheCell()
{
    m->current(1, 2);
    // The "1" goes to the grid and opens the editor, the rest goes to the editor itself. The
    // result 12.5 shows that the first key is neither lost nor selected and overwritten.
    QTest::keyClick(m->grid, Qt::Key_1);
    QTest::keyClicks(m->qty, QStringLiteral("2.5"));
    QTest::keyClick(m->qty, Qt::Key_Return);
    QVERIFY(!m->editor->editing());
    QVERIFY(m->qty->isHidden());
    QCOMPARE(m->grid->TextMatrix(1, 2), QStringLiteral("12.5"));
    QCOMPARE(m->grid->Row(), 1);
    QCOMPARE(m->grid->Col(), 2);
}

void TstTypedKeyGridEditor::escapeKeepsTheOldText()
{
    m->current(1, 2);
    QTest::keyClick(m->grid, Qt::Key_9);
    QTest::keyClick(m->qty, Qt::Key_Escape);
    QVERIFY(!m->editor->editing());
    QVERIFY(m->qty->isHidden());
    QCOMPARE(m->grid->TextMatrix(1, 2), QStringLiteral("5"));
    // A later focus change writes nothing either.
    m->editor->commit();
    QCOMPARE(m->grid->TextMatrix(1, 2), QStringLiteral("5"));
}

void TstTypedKeyGridEditor::upAndDownCommitAndMoveWithinTheRows_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("rowAfter");

    // The rows that can be reached are 1 to 3. Up on row 1 must not enter the heading row and Down
    // on row 3 must not leave the grid, but the text is committed in both cases.
    QTest::newRow("up on row 1") << 1 << int(Qt::Key_Up) << 1;
    QTest::newRow("down on the last row") << 3 << int(Qt::Key_Down) << 3;
    // Row 2 has no code, so no editor could open there, yet it can still become the current row.
    QTest::newRow("down on row 1") << 1 << int(Qt::Key_Down) << 2;
    QTest::newRow("up on the last row") << 3 << int(Qt::Key_Up) << 2;
}

void TstTypedKeyGridEditor::upAndDownCommitAndMoveWithinTheRows()
{
    QFETCH(int, row);
    QFETCH(int, key);
    QFETCH(int, rowAfter);

    m->current(row, 2);
    QTest::keyClick(m->grid, Qt::Key_8);
    QTest::keyClick(m->qty, Qt::Key(key));
    QVERIFY(!m->editor->editing());
    QCOMPARE(m->grid->TextMatrix(row, 2), QStringLiteral("8"));
    QCOMPARE(m->grid->Row(), rowAfter);
    QCOMPARE(m->grid->Col(), 2);
}

void TstTypedKeyGridEditor::leavingTheCellCommits()
{
    m->current(1, 2);
    QTest::keyClick(m->grid, Qt::Key_4);
    // The clerk clicks another cell: the grid leaves the edited one first.
    m->grid->setCurrentCell(3, 1);
    // The new cell is in another row and in a column without editor, so the text must go to the
    // cell where the edit began and not to the current one.
    QVERIFY(!m->editor->editing());
    QCOMPARE(m->grid->TextMatrix(1, 2), QStringLiteral("4"));
}

void TstTypedKeyGridEditor::memberStepsReplaceTheDefaults()
{
    QStringList commits;
    int enters = 0;
    // These callbacks refer to locals of this function while the editor lives until cleanup(), so
    // the edit has to be finished before the function returns.
    m->editor->setCommit([&](int row, int col, const QString &text) {
        commits << QStringLiteral("%1,%2:%3").arg(row).arg(col).arg(text);
    });
    // The member's own Enter step has to call commit() itself, as it takes the place of the
    // default one.
    m->editor->setEnterStep([&] {
        ++enters;
        m->editor->commit();
    });
    // Returning true means that the member has dealt with the key: the period opens nothing, while
    // the 3 gets false and opens the editor as usual.
    m->editor->setGridKey([](int keyAscii) { return keyAscii == '.'; });

    m->current(1, 2);
    QTest::keyClick(m->grid, Qt::Key_Period);
    QVERIFY(!m->editor->editing());
    QTest::keyClick(m->grid, Qt::Key_3);
    QTest::keyClick(m->qty, Qt::Key_Return);
    QCOMPARE(enters, 1);
    // Exactly one entry also shows that the Enter step and the closing of the editor do not commit
    // the same text twice.
    QCOMPARE(commits, QStringList{QStringLiteral("1,2:3")});
    QCOMPARE(m->grid->TextMatrix(1, 2), QStringLiteral("5")); // the member writes, not the editor
}

void TstTypedKeyGridEditor::cellIndexIsWide()
{
    // The index is row times column count plus column: 2 * 7 + 5 = 19. The second case, 5000 * 7 +
    // 3 = 35003, lies above 32767 and would not fit a signed 16-bit number.
    QCOMPARE(TypedKeyGridEditor::Fgi(2, 5, 7), qint64(19));
    QCOMPARE(TypedKeyGridEditor::Fgi(5000, 3, 7), qint64(35003));
}

// Widgets need a QApplication, which this macro creates before it runs the tests.
QTEST_MAIN(TstTypedKeyGridEditor)
#include "tst_typedkeygrideditor.moc"
