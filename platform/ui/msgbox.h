#pragma once

#include <QString>

#include <functional>

enum class MsgBoxButtons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel };
enum class MsgBoxIcon { None, Information, Exclamation, Critical, Question };
enum class MsgBoxResult { Ok, Cancel, Yes, No, Retry };

// Shows a modal message box and returns the button pressed. An empty title shows the program's title.
MsgBoxResult MsgBox(const QString &text, MsgBoxButtons buttons = MsgBoxButtons::Ok, MsgBoxIcon icon = MsgBoxIcon::None,
                    const QString &title = {});

// The title of boxes shown without one ("Tradivo" in the client).
void setProgramTitle(const QString &title);
QString programTitle();

// What a box asked, as recorded by a test's script.
struct MsgBoxRecord {
    QString text;
    QString title; // as shown: the program's title when none was given
    MsgBoxButtons buttons = MsgBoxButtons::Ok;
    MsgBoxIcon icon = MsgBoxIcon::None;
};

// Replaces the real box, for tests (see MsgBoxScript). Returns the previous hook.
using MsgBoxHook = std::function<MsgBoxResult(const MsgBoxRecord &)>;
MsgBoxHook installMsgBoxHook(MsgBoxHook hook);
