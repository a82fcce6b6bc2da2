#pragma once

#include "platform/ui/msgbox.h"

#include <QList>
#include <QQueue>

// For tests: records every box instead of showing it, and answers from a queue. A box that finds
// the queue empty was not expected and fails the running test.
class MsgBoxScript {
public:
    MsgBoxScript();
    ~MsgBoxScript();
    MsgBoxScript(const MsgBoxScript &) = delete;
    MsgBoxScript &operator=(const MsgBoxScript &) = delete;

    void answer(MsgBoxResult result) { m_answers.enqueue(result); }
    const QList<MsgBoxRecord> &boxes() const { return m_boxes; }
    QStringList texts() const;
    void clear() { m_boxes.clear(); }

private:
    MsgBoxResult onBox(const MsgBoxRecord &record);

    QQueue<MsgBoxResult> m_answers;
    QList<MsgBoxRecord> m_boxes;
    MsgBoxHook m_previous;
};
