/*
 * Carries out copy, cut and paste on one control through the system clipboard. Each command first
 * lets servedControl step from an inner line edit to the control around it, then lets kindOf class
 * that control and acts by its kind. The commands without an argument pass on the application's
 * focus widget, which may be null; kindOf turns null into Other, for which no control is touched.
 * Cut is a copy followed by removeContent, and each half makes its own tests.
 */
#include "client/shell/mainwindow/clipboard.h"

#include "platform/ui/flexgrid.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace shell {

namespace {

enum class Kind { TextBox, ComboBox, PictureBox, ListBox, FlexGrid, Other };

// The focus may rest on the line edit inside a combo box or a date picker: the box is the control.
QWidget *servedControl(QWidget *focus)
{
    if (auto *line = qobject_cast<QLineEdit *>(focus)) {
        QWidget *owner = line->parentWidget();
        if (qobject_cast<QComboBox *>(owner) || qobject_cast<QAbstractSpinBox *>(owner))
            return owner;
    }
    return focus;
}

// A spin box handed up by servedControl matches none of the casts and ends as Other, so the
// content of a date picker is neither copied nor changed.
Kind kindOf(QWidget *w)
{
    if (!w)
        return Kind::Other;
    if (qobject_cast<QLineEdit *>(w) || qobject_cast<QPlainTextEdit *>(w) || qobject_cast<QTextEdit *>(w))
        return Kind::TextBox;
    if (qobject_cast<QComboBox *>(w))
        return Kind::ComboBox;
    if (qobject_cast<QLabel *>(w))
        return Kind::PictureBox;
    if (qobject_cast<QListWidget *>(w))
        return Kind::ListBox;
    if (qobject_cast<FlexGrid *>(w))
        return Kind::FlexGrid;
    return Kind::Other;
}

bool isPasswordBox(QWidget *w)
{
    auto *line = qobject_cast<QLineEdit *>(w);
    // Every echo mode but Normal counts as a password box, so a box that shows nothing at all is
    // covered too. For a multi-line box the cast gives null and the answer is false.
    return line && line->echoMode() != QLineEdit::Normal;
}

bool isReadOnly(QWidget *w)
{
    if (auto *line = qobject_cast<QLineEdit *>(w))
        return line->isReadOnly();
    if (auto *plain = qobject_cast<QPlainTextEdit *>(w))
        return plain->isReadOnly();
    if (auto *rich = qobject_cast<QTextEdit *>(w))
        return rich->isReadOnly();
    return false;
}

QString selectedText(QWidget *w)
{
    if (auto *line = qobject_cast<QLineEdit *>(w))
        return line->selectedText();
    QTextCursor cursor;
    if (auto *plain = qobject_cast<QPlainTextEdit *>(w))
        cursor = plain->textCursor();
    else if (auto *rich = qobject_cast<QTextEdit *>(w))
        cursor = rich->textCursor();
    // The cursor marks paragraph ends with U+2029.
    return cursor.selectedText().replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
}

// Replaces the selection, or inserts at the caret when nothing is selected.
void replaceSelection(QWidget *w, const QString &text)
{
    // QLineEdit::insert and insertPlainText both delete the selection first, so an empty text just
    // removes it. removeContent relies on this.
    if (auto *line = qobject_cast<QLineEdit *>(w))
        line->insert(text);
    else if (auto *plain = qobject_cast<QPlainTextEdit *>(w))
        plain->insertPlainText(text);
    else if (auto *rich = qobject_cast<QTextEdit *>(w))
        rich->insertPlainText(text);
}

// A drop-down list accepts only one of its own items.
void setComboText(QComboBox *combo, const QString &text)
{
    if (combo->isEditable()) {
        combo->setEditText(text);
        return;
    }
    // findText gives -1 for a text that is not in the list, and the current choice then stays. A
    // cut passes an empty text, so it changes the choice only if the list has an empty item.
    const int index = combo->findText(text, Qt::MatchExactly);
    if (index >= 0)
        combo->setCurrentIndex(index);
}

void removeContent(QWidget *w)
{
    switch (kindOf(w)) {
    case Kind::TextBox:
        // A password box keeps its text on a cut, because EditCopy has not put that text on the
        // clipboard and it would be lost.
        if (!isPasswordBox(w) && !isReadOnly(w))
            replaceSelection(w, QString());
        break;
    case Kind::ComboBox:
        setComboText(qobject_cast<QComboBox *>(w), QString());
        break;
    case Kind::PictureBox:
        qobject_cast<QLabel *>(w)->setPixmap(QPixmap());
        break;
    case Kind::ListBox: {
        auto *list = qobject_cast<QListWidget *>(w);
        // takeItem removes the row from the list and hands the item to the caller, so it must be
        // deleted here.
        if (list->currentRow() >= 0)
            delete list->takeItem(list->currentRow());
        break;
    }
    case Kind::FlexGrid:
        qobject_cast<FlexGrid *>(w)->setText(QString());
        break;
    case Kind::Other:
        break;
    }
}

} // namespace

void EditCopy(QWidget *control)
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    // Cleared before the control is looked at, so one with nothing to give leaves the clipboard
    // empty instead of holding an earlier copy.
    clipboard->clear();
    QWidget *w = servedControl(control);
    switch (kindOf(w)) {
    case Kind::TextBox:
        if (!isPasswordBox(w))
            clipboard->setText(selectedText(w));
        break;
    case Kind::ComboBox:
        clipboard->setText(qobject_cast<QComboBox *>(w)->currentText());
        break;
    case Kind::PictureBox: {
        const QPixmap picture = qobject_cast<QLabel *>(w)->pixmap();
        if (!picture.isNull())
            clipboard->setPixmap(picture);
        break;
    }
    case Kind::ListBox: {
        const QListWidgetItem *item = qobject_cast<QListWidget *>(w)->currentItem();
        // A list can have rows and still no current item; an empty text is copied then.
        clipboard->setText(item ? item->text() : QString());
        break;
    }
    case Kind::FlexGrid:
        clipboard->setText(qobject_cast<FlexGrid *>(w)->Text());
        break;
    case Kind::Other:
        break;
    }
}

void EditCut(QWidget *control)
{
    // The copy must come first, since removeContent destroys the selection or row that it reads.
    EditCopy(control);
    removeContent(servedControl(control));
}

void EditPaste(QWidget *control)
{
    const QClipboard *clipboard = QGuiApplication::clipboard();
    QWidget *w = servedControl(control);
    switch (kindOf(w)) {
    case Kind::TextBox:
        // Only the read-only state is tested here, so a password box does accept a paste.
        if (!isReadOnly(w))
            replaceSelection(w, clipboard->text());
        break;
    case Kind::ComboBox:
        setComboText(qobject_cast<QComboBox *>(w), clipboard->text());
        break;
    case Kind::PictureBox:
        qobject_cast<QLabel *>(w)->setPixmap(QPixmap::fromImage(clipboard->image()));
        break;
    case Kind::ListBox:
        // The text becomes a new last row, even if the list already has the same text; the current
        // row is not replaced.
        qobject_cast<QListWidget *>(w)->addItem(clipboard->text());
        break;
    case Kind::FlexGrid:
        qobject_cast<FlexGrid *>(w)->setText(clipboard->text());
        break;
    case Kind::Other:
        break;
    }
}

void EditCopy()
{
    // The focus widget is asked for at the moment of the command, so a menu or button that starts
    // it must not take the focus for itself.
    EditCopy(QApplication::focusWidget());
}

void EditCut()
{
    EditCut(QApplication::focusWidget());
}

void EditPaste()
{
    EditPaste(QApplication::focusWidget());
}

} // namespace shell
