#include "platform/ui/msgbox.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

namespace {

QString g_programTitle = QStringLiteral("Tradivo");
MsgBoxHook g_hook;

QMessageBox::Icon qtIcon(MsgBoxIcon icon)
{
    switch (icon) {
    case MsgBoxIcon::Information:
        return QMessageBox::Information;
    case MsgBoxIcon::Exclamation:
        return QMessageBox::Warning;
    case MsgBoxIcon::Critical:
        return QMessageBox::Critical;
    case MsgBoxIcon::Question:
        return QMessageBox::Question;
    case MsgBoxIcon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

// A box takes the focus from its window for as long as it shows and gives it back to the control that
// had it. Left to the window system, the focus comes back late, elsewhere (the main window's shortcut
// bar) or not at all.
class BoxFocus {
public:
    BoxFocus() : m_window(QApplication::activeWindow()), m_input(QApplication::focusWidget()) {}
    BoxFocus(const BoxFocus &) = delete;
    BoxFocus &operator=(const BoxFocus &) = delete;

    // A box answered by a test's script shows nothing, yet its window loses the focus all the same.
    void takeWithoutBox()
    {
        m_scripted = true;
        if (m_window)
            QApplication::setActiveWindow(nullptr);
    }

    ~BoxFocus()
    {
        if (!m_window || !m_window->isVisible())
            return;
        // In a window not active yet, this only marks the control that its activation focuses.
        if (m_input && m_input->window() == m_window && m_input->isVisible() && m_input->isEnabled())
            m_input->setFocus(Qt::ActiveWindowFocusReason);
        if (QApplication::activeWindow() == m_window)
            return;
        if (m_scripted)
            QApplication::setActiveWindow(m_window);
        else
            m_window->activateWindow();
    }

private:
    QPointer<QWidget> m_window;
    QPointer<QWidget> m_input;
    bool m_scripted = false;
};

} // namespace

void setProgramTitle(const QString &title)
{
    g_programTitle = title;
}

QString programTitle()
{
    return g_programTitle;
}

MsgBoxHook installMsgBoxHook(MsgBoxHook hook)
{
    MsgBoxHook previous = std::move(g_hook);
    g_hook = std::move(hook);
    return previous;
}

MsgBoxResult MsgBox(const QString &text, MsgBoxButtons buttons, MsgBoxIcon icon, const QString &title)
{
    const MsgBoxRecord record{text, title.isEmpty() ? g_programTitle : title, buttons, icon};
    BoxFocus focus;
    if (g_hook) {
        focus.takeWithoutBox();
        return g_hook(record);
    }

    QMessageBox box(qtIcon(icon), record.title, text, QMessageBox::NoButton, QApplication::activeWindow());
    QPushButton *first = nullptr;
    auto add = [&](QMessageBox::StandardButton b, const QString &caption) {
        QPushButton *button = box.addButton(b);
        button->setText(caption);
        if (!first)
            first = button;
    };
    switch (buttons) {
    case MsgBoxButtons::Ok:
        add(QMessageBox::Ok, QStringLiteral("确定"));
        break;
    case MsgBoxButtons::OkCancel:
        add(QMessageBox::Ok, QStringLiteral("确定"));
        add(QMessageBox::Cancel, QStringLiteral("取消"));
        break;
    case MsgBoxButtons::YesNo:
        add(QMessageBox::Yes, QStringLiteral("是(&Y)"));
        add(QMessageBox::No, QStringLiteral("否(&N)"));
        break;
    case MsgBoxButtons::YesNoCancel:
        add(QMessageBox::Yes, QStringLiteral("是(&Y)"));
        add(QMessageBox::No, QStringLiteral("否(&N)"));
        add(QMessageBox::Cancel, QStringLiteral("取消"));
        break;
    case MsgBoxButtons::RetryCancel:
        add(QMessageBox::Retry, QStringLiteral("重试(&R)"));
        add(QMessageBox::Cancel, QStringLiteral("取消"));
        break;
    }
    box.setDefaultButton(first);
    box.exec();
    switch (box.standardButton(box.clickedButton())) {
    case QMessageBox::Ok:
        return MsgBoxResult::Ok;
    case QMessageBox::Yes:
        return MsgBoxResult::Yes;
    case QMessageBox::No:
        return MsgBoxResult::No;
    case QMessageBox::Retry:
        return MsgBoxResult::Retry;
    default:
        break;
    }
    // The close box answers as the box's escape button would.
    return buttons == MsgBoxButtons::YesNo ? MsgBoxResult::No
           : buttons == MsgBoxButtons::Ok  ? MsgBoxResult::Ok
                                           : MsgBoxResult::Cancel;
}
