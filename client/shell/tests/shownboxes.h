#pragma once

#include "platform/ui/testing/msgboxscript.h"

#include <QStringList>

// Every recorded box as "title | icon | text", to compare with a row of a case table.
inline QStringList shownBoxes(const MsgBoxScript &script)
{
    QStringList shown;
    for (const MsgBoxRecord &box : script.boxes()) {
        QString icon;
        switch (box.icon) {
        case MsgBoxIcon::None:
            icon = QStringLiteral("none");
            break;
        case MsgBoxIcon::Information:
            icon = QStringLiteral("information");
            break;
        case MsgBoxIcon::Exclamation:
            icon = QStringLiteral("warning");
            break;
        case MsgBoxIcon::Critical:
            icon = QStringLiteral("error");
            break;
        case MsgBoxIcon::Question:
            icon = QStringLiteral("question");
            break;
        }
        shown.append(box.title + QStringLiteral(" | ") + icon + QStringLiteral(" | ") + box.text);
    }
    return shown;
}

// Answers OK to as many boxes as a case expects; one more fails the test.
inline void expectBoxes(MsgBoxScript &script, qsizetype count)
{
    for (qsizetype i = 0; i < count; ++i)
        script.answer(MsgBoxResult::Ok);
}
