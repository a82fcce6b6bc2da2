#include "platform/ui/msgbox.h"

#include <QApplication>
#include <QMessageBox>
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
    if (g_hook)
        return g_hook(record);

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
