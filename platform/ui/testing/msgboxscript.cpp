/*
 * Keeps a message box hook installed exactly as long as the object lives, then puts the earlier
 * hook back, so nested scripts must be destroyed in reverse order.
 */
#include "platform/ui/testing/msgboxscript.h"

#include <QTest>

MsgBoxScript::MsgBoxScript()
{
    m_previous = installMsgBoxHook([this](const MsgBoxRecord &r) { return onBox(r); });
}

MsgBoxScript::~MsgBoxScript()
{
    installMsgBoxHook(std::move(m_previous));
}

QStringList MsgBoxScript::texts() const
{
    QStringList list;
    for (const MsgBoxRecord &r : m_boxes)
        list.append(r.text);
    return list;
}

MsgBoxResult MsgBoxScript::onBox(const MsgBoxRecord &record)
{
    m_boxes.append(record);
    if (!m_answers.isEmpty())
        return m_answers.dequeue();
    const QByteArray why = "unexpected message box: " + record.text.toUtf8();
    QTest::qFail(why.constData(), __FILE__, __LINE__);
    // qFail only records the failure and returns, so the caller still needs a result.
    return MsgBoxResult::Cancel;
}
