#include "platform/ui/testing/formdriver.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QInputMethodEvent>
#include <QPushButton>
#include <QLineEdit>
#include <QScreen>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTimer>
#include <QToolBar>

#include "platform/ui/flexgrid.h"

#include <optional>

namespace {

QPoint middleOr(const QWidget *widget, QPoint at)
{
    return at.isNull() ? widget->rect().center() : at;
}

// Fails the test unless the clerk sees the point of the widget he is about to use.
bool seenByClerk(const QWidget *widget, QPoint at)
{
    const QString name =
        widget->objectName().isEmpty() ? QString::fromLatin1(widget->metaObject()->className()) : widget->objectName();
    if (!widget->isVisible()) {
        QTest::qFail(qPrintable(name + QStringLiteral(" is not showing")), __FILE__, __LINE__);
        return false;
    }
    if (!FormDriver::visiblePart(widget).contains(at)) {
        QTest::qFail(qPrintable(name + QStringLiteral(" is out of sight (scroll it into view)")), __FILE__, __LINE__);
        return false;
    }
    return true;
}

QMdiArea *workAreaOf(const QWidget *widget)
{
    for (const QWidget *w = widget; w; w = w->parentWidget())
        if (auto *sub = qobject_cast<const QMdiSubWindow *>(w))
            return sub->mdiArea();
    return nullptr;
}

// Moves the scroll bar by as much as the span [low, high] of the view [0, size) needs to show it:
// all of it where it fits, else its start.
void scrollToShow(QScrollBar *bar, int low, int high, int size)
{
    int delta = 0;
    if (high > size - 1)
        delta = high - (size - 1);
    if (low - delta < 0)
        delta = low;
    if (delta == 0)
        return;
    QVERIFY2(bar->isVisible(), "the work area shows no scroll bar to reach the control with");
    bar->setValue(bar->value() + delta);
}

// The cell's centre in the grid's viewport, scrolled into view; nothing (and a failed test) when
// the grid has no such cell.
std::optional<QPoint> cellCentre(QAbstractItemView *grid, int row, int column)
{
    const QModelIndex index = grid ? grid->model()->index(row, column) : QModelIndex();
    if (!index.isValid()) {
        QTest::qFail("no such cell", __FILE__, __LINE__);
        return std::nullopt;
    }
    grid->scrollTo(index);
    return grid->visualRect(index).center();
}

} // namespace

void FormDriver::settle()
{
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

QRect FormDriver::visiblePart(const QWidget *widget)
{
    if (!widget || !widget->isVisible())
        return {};
    QRect part = widget->rect();
    QPoint origin; // the widget's corner in the coordinates of the parent reached so far
    for (const QWidget *w = widget; !w->isWindow() && w->parentWidget(); w = w->parentWidget()) {
        origin += w->pos();
        part &= w->parentWidget()->rect().translated(-origin);
    }
    // And the window itself only where it lies on its screen.
    if (const QScreen *screen = widget->window()->screen()) {
        const QRect desk = screen->geometry();
        part &= QRect(widget->mapFromGlobal(desk.topLeft()), desk.size());
    }
    return part;
}

void FormDriver::click(QWidget *widget, QPoint at)
{
    if (!widget || !seenByClerk(widget, middleOr(widget, at)))
        return;
    QWidget *window = widget->window();
    if (window->isActiveWindow()) {
        QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, middleOr(widget, at));
    } else {
        // A click activates the window it falls into: the press comes first, as the window system
        // delivers it, then the activation, then the release. Nothing else runs in between (a step
        // waiting for the next dialog would).
        QTest::mousePress(widget, Qt::LeftButton, Qt::NoModifier, middleOr(widget, at));
        QApplication::setActiveWindow(window);
        QVERIFY(window->isActiveWindow());
        QTest::mouseRelease(widget, Qt::LeftButton, Qt::NoModifier, middleOr(widget, at));
    }
    settle();
}

void FormDriver::doubleClick(QWidget *widget, QPoint at)
{
    if (!widget || !seenByClerk(widget, middleOr(widget, at)))
        return;
    // A double click comes after the press and release of its first click.
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, middleOr(widget, at));
    QTest::mouseDClick(widget, Qt::LeftButton, Qt::NoModifier, middleOr(widget, at));
    settle();
}

void FormDriver::type(QWidget *input, const QString &text)
{
    if (!input)
        return;
    // A hidden box, or one out of sight, takes no typing from the clerk; keys sent to it anyway
    // would pass unnoticed.
    if (!seenByClerk(input, input->rect().center()))
        return;
    QWidget *target = input;
    if (auto *area = qobject_cast<QAbstractScrollArea *>(input))
        target = area->viewport();
    if (QApplication::focusWidget() != input)
        click(target);
    QTest::keyClick(input, Qt::Key_A, Qt::ControlModifier);
    if (text.isEmpty())
        QTest::keyClick(input, Qt::Key_Delete);
    // Letters and digits come as keys; Chinese text as the input method commits it.
    for (qsizetype i = 0; i < text.size();) {
        qsizetype end = i;
        const bool keys = text.at(i).unicode() < 128;
        while (end < text.size() && (text.at(end).unicode() < 128) == keys)
            ++end;
        const QString run = text.mid(i, end - i);
        if (keys) {
            QTest::keyClicks(input, run);
        } else {
            QInputMethodEvent commit;
            commit.setCommitString(run);
            QCoreApplication::sendEvent(input, &commit);
        }
        i = end;
    }
    settle();
}

void FormDriver::press(QWidget *widget, Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    if (!widget)
        return;
    QTest::keyClick(widget, key, modifiers);
    settle();
}

void FormDriver::tab()
{
    QWidget *focused = QApplication::focusWidget();
    QVERIFY2(focused, "nothing has the focus");
    press(focused, Qt::Key_Tab);
}

void FormDriver::clickCell(QAbstractItemView *grid, int row, int column)
{
    if (const std::optional<QPoint> at = cellCentre(grid, row, column))
        click(grid->viewport(), *at);
}

void FormDriver::doubleClickCell(QAbstractItemView *grid, int row, int column)
{
    if (const std::optional<QPoint> at = cellCentre(grid, row, column))
        doubleClick(grid->viewport(), *at);
}

void FormDriver::screenshotIfAsked(QWidget *window, const QString &name)
{
    const QString folder = qEnvironmentVariable("TRADIVO_SCREENSHOTS");
    if (!folder.isEmpty())
        QVERIFY(window->grab().save(QDir(folder).filePath(name), "PNG"));
}

void FormDriver::whenModal(std::function<void(QWidget *dialog)> step)
{
    QTimer::singleShot(0, [step = std::move(step)] {
        QWidget *dialog = QApplication::activeModalWidget();
        QVERIFY2(dialog, "no modal dialog is showing");
        step(dialog);
    });
}

void FormDriver::clickText(QAbstractItemView *view, const QString &text)
{
    if (!view)
        return;
    QAbstractItemModel *model = view->model();
    const QModelIndexList found =
        model->match(model->index(0, 0), Qt::DisplayRole, text, 1, Qt::MatchExactly | Qt::MatchRecursive);
    QModelIndex index = found.value(0);
    // match() walks the first column only; a grid's text may stand in any column.
    for (int r = 0; !index.isValid() && r < model->rowCount(); ++r)
        for (int c = 0; !index.isValid() && c < model->columnCount(); ++c)
            if (model->index(r, c).data().toString() == text)
                index = model->index(r, c);
    if (!index.isValid()) {
        QTest::qFail(qPrintable(QStringLiteral("nothing shows ") + text), __FILE__, __LINE__);
        return;
    }
    view->scrollTo(index);
    click(view->viewport(), view->visualRect(index).center());
}

void FormDriver::choose(QComboBox *list, const QString &text)
{
    if (!list)
        return;
    // The clerk clicks the arrow: the middle of an editable list is its text box, which opens nothing.
    QStyleOptionComboBox option;
    option.initFrom(list);
    option.editable = list->isEditable();
    const QRect arrow = list->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, list);
    click(list, arrow.isValid() ? arrow.center() : QPoint());
    QAbstractItemView *entries = list->view();
    QVERIFY2(entries->isVisible(), "the list did not open");
    // The open list takes no click for a moment, as a double click might still come: the clerk
    // moves to the entry with the arrow keys and takes it with Enter instead.
    const int index = list->findText(text, Qt::MatchExactly);
    QVERIFY2(index >= 0, qPrintable(QStringLiteral("the list holds no ") + text));
    entries->setCurrentIndex(entries->model()->index(index, list->modelColumn()));
    press(entries, Qt::Key_Return);
    QVERIFY(!entries->isVisible());
    QCOMPARE(list->currentText(), text);
}

void FormDriver::whenTrue(std::function<bool()> condition, std::function<void()> step)
{
    auto *poll = new QTimer(qApp);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, condition = std::move(condition), step = std::move(step)] {
        if (!condition())
            return;
        poll->stop();
        step();
        poll->deleteLater();
    });
    poll->start(0);
}

void FormDriver::queryWithOneCondition(QWidget *form, const QString &field, const QString &relation,
                                       const QString &value)
{
    answerQuery(field, relation, value);
    clickTool(form, QStringLiteral("查询"));
}

void FormDriver::answerQuery(const QString &field, const QString &relation, const QString &value)
{
    whenModal([this, field, relation, value](QWidget *dialog) {
        choose(control<QComboBox>(dialog, QStringLiteral("Combo1")), field);
        choose(control<QComboBox>(dialog, QStringLiteral("Combo2")), relation);
        auto *products = dialog->findChild<QComboBox *>(QStringLiteral("DCPrd"));
        if (products && products->isVisible())
            choose(products, value);
        else
            type(control<QLineEdit>(dialog, QStringLiteral("DjId")), value);
        click(control<QPushButton>(dialog, QStringLiteral("Command1")));
        click(control<QPushButton>(dialog, QStringLiteral("Command3")));
    });
}

void FormDriver::clickTool(QWidget *form, const QString &caption)
{
    auto *bar = form ? form->findChild<QToolBar *>() : nullptr;
    QVERIFY2(bar, "the form has no toolbar");
    for (QAction *a : bar->actions()) {
        if (a->text() == caption) {
            QWidget *button = bar->widgetForAction(a);
            QVERIFY(button);
            click(button);
            return;
        }
    }
    QTest::qFail(qPrintable(QStringLiteral("no toolbar button ") + caption), __FILE__, __LINE__);
}

QWidget *FormDriver::focusWidget() const
{
    return QApplication::focusWidget();
}

void FormDriver::scrollIntoView(QWidget *control)
{
    QMdiArea *area = workAreaOf(control);
    QVERIFY2(area, "the control lies in no work area");
    QWidget *view = area->viewport();
    const QRect r(control->mapTo(view, QPoint(0, 0)), control->size());
    scrollToShow(area->horizontalScrollBar(), r.left(), r.right(), view->width());
    if (QTest::currentTestFailed())
        return;
    scrollToShow(area->verticalScrollBar(), r.top(), r.bottom(), view->height());
    settle();
}

void FormDriver::answer(std::initializer_list<MsgBoxResult> results)
{
    for (MsgBoxResult r : results)
        m_boxes.answer(r);
}

QStringList FormDriver::takeBoxes()
{
    const QStringList all = m_boxes.texts();
    const QStringList fresh = all.mid(m_boxesTaken);
    m_boxesTaken = int(all.size());
    return fresh;
}

void FormDriver::typeIntoCell(QAbstractItemView *grid, QLineEdit *editor, int row, int column, const QString &text)
{
    clickCell(grid, row, column);
    press(grid, Qt::Key_Return);
    QVERIFY(editor->isVisible());
    type(editor, text);
    press(editor, Qt::Key_Return);
}

QStringList FormDriver::gridRows(const FlexGrid *grid, int fromRow)
{
    QStringList rows;
    for (int r = fromRow; grid && r < grid->Rows(); ++r) {
        QStringList cells;
        for (int c = 0; c < grid->Cols(); ++c)
            cells << grid->TextMatrix(r, c);
        rows << cells.join(QLatin1Char('|'));
    }
    return rows;
}
