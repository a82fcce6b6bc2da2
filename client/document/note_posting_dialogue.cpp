/*
 * Shows the boxes before and after a note is posted; the posting itself is the caller's work, to
 * be done only when confirmNotePosting returns true.
 */
#include "client/document/note_posting_dialogue.h"

#include "platform/ui/msgbox.h"

namespace document {

bool confirmNotePosting(bool warehouseSelected, const QString &caption)
{
    // Without a warehouse the clerk is refused before the question is asked.
    if (!warehouseSelected) {
        MsgBox(QStringLiteral("信息不全不能保存！"), MsgBoxButtons::Ok, MsgBoxIcon::Information, caption);
        return false;
    }
    return MsgBox(QStringLiteral("记账后的单据无法修改，您是否确认对该单据记账！"), MsgBoxButtons::OkCancel,
                  MsgBoxIcon::None, QStringLiteral("系统记账")) == MsgBoxResult::Ok;
}

void tellNotePosted()
{
    MsgBox(QStringLiteral("系统成功记账！"), MsgBoxButtons::Ok, MsgBoxIcon::Information, QStringLiteral("系统记账"));
}

} // namespace document
