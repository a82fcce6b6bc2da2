#pragma once

// The clerk's hand for tests that drive real forms: clicks, typing and keys as a person gives them,
// modal dialogs worked from inside their event loop, and message boxes answered from a script.
// ClientDriver (client/app/testing) builds the client's log-in and menus on it; the
// administration program's tests use it directly.

#include "platform/ui/msgbox.h"
#include "platform/ui/testing/msgboxscript.h"

#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QWidget>

#include <functional>
#include <initializer_list>

class FlexGrid;
class QAbstractItemView;
class QComboBox;
class QLineEdit;

class FormDriver {
public:
    FormDriver() = default;
    virtual ~FormDriver() = default;
    FormDriver(const FormDriver &) = delete;
    FormDriver &operator=(const FormDriver &) = delete;

    // A control of the form by its objectName; fails the test when there is none.
    template <class T> T *control(QWidget *form, const QString &name) const
    {
        T *found = form ? form->findChild<T *>(name) : nullptr;
        if (!found)
            QTest::qFail(qPrintable(QStringLiteral("no control ") + name), __FILE__, __LINE__);
        return found;
    }

    // Each event goes to the widget as a click or key would, focus moves included. The clerk clicks
    // and types only where he sees: a control outside the visible part of its window (cut off by
    // its sub-window or by the work area) fails the test; scrollIntoView() brings it into sight.
    // A click into a window that is not active also activates it.
    void click(QWidget *widget, QPoint at = {});
    void doubleClick(QWidget *widget, QPoint at = {});
    // Clicks into the input, selects what it holds and types the text over it.
    void type(QWidget *input, const QString &text);
    void press(QWidget *widget, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    // Presses Tab in the focused widget.
    void tab();
    void clickCell(QAbstractItemView *grid, int row, int column);
    void doubleClickCell(QAbstractItemView *grid, int row, int column);
    // Writes into a grid's cell through its floating editor: Enter opens the editor, Enter writes.
    void typeIntoCell(QAbstractItemView *grid, QLineEdit *editor, int row, int column, const QString &text);
    // Clicks the first item (of a grid, list or tree, its open branches included) that shows the text.
    void clickText(QAbstractItemView *view, const QString &text);
    // Opens the drop-down list and clicks its entry of that text.
    void choose(QComboBox *list, const QString &text);
    // Clicks the button of the form's toolbar (a QToolBar) that carries the caption.
    void clickTool(QWidget *form, const QString &caption);
    QWidget *focusWidget() const;
    // Scrolls the main window's work area with its scroll bars until the control shows (all of it
    // where it fits); fails the test when the control lies in no work area or the area cannot scroll.
    void scrollIntoView(QWidget *control);

    // Saves a picture of the window as name into the folder TRADIVO_SCREENSHOTS names, for a look at the
    // forms; nothing when it is not set.
    static void screenshotIfAsked(QWidget *window, const QString &name);

    // Runs the step on the next modal dialog once it shows (the query dialog of "查询"); the step
    // works the dialog as the clerk does and closes it.
    void whenModal(std::function<void(QWidget *dialog)> step);
    // Runs the step from the event loop as soon as the condition holds: a click that comes while the
    // program works on with the events running, as a list does while it fills.
    static void whenTrue(std::function<bool()> condition, std::function<void()> step);
    // "查询" on the form with one condition "<field> <relation> <value>", added and accepted in the
    // query dialog. The value is typed, or chosen from the dialog's product list where the field
    // shows that.
    void queryWithOneCondition(QWidget *form, const QString &field, const QString &relation, const QString &value);
    // The same answer for the next query dialog, for a "查询" clicked otherwise.
    void answerQuery(const QString &field, const QString &relation, const QString &value);

    // The boxes to come are answered in this order; one that finds no answer fails the test.
    void answer(std::initializer_list<MsgBoxResult> results);
    // The texts of the boxes shown since the last call.
    QStringList takeBoxes();
    const MsgBoxScript &boxes() const { return m_boxes; }

    // Lets posted events and deferred deletions run.
    static void settle();
    // The part of the widget, in its own coordinates, that is not cut off by the widgets it lies in,
    // up to its window, nor by the edge of the screen; empty for a hidden widget.
    static QRect visiblePart(const QWidget *widget);
    // A grid's rows from the first one given, each its cells' texts joined by "|".
    static QStringList gridRows(const FlexGrid *grid, int fromRow = 0);

private:
    MsgBoxScript m_boxes;
    int m_boxesTaken = 0;
};
