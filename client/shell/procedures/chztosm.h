#pragma once

#include <QString>
#include <QStringEncoder>

#include <functional>

namespace shell {

// Turns Chinese text into pinyin initials through the letter table GB2312SM.Lib,
// indexed by each character's GBK double-byte code.
class cHztoSM {
public:
    // Shows a failed load to the operator: text and title of the warning box.
    using LoadFailureReporter = std::function<void(const QString &text, const QString &title)>;

    explicit cHztoSM(LoadFailureReporter reportLoadFailure = {});
    Q_DISABLE_COPY(cHztoSM)

    bool LoadLibSuccess() const { return m_loaded; }
    // Loads the table from the file beside the program.
    void LoadLibFile();
    void LoadLibFile(const QString &fileName);
    // The initial of the text's first character; the character itself when it has none.
    QString HZtoSM(const QString &text) const;
    QString HZtoSMEx(const QString &text) const;

    static QString defaultLibPath();
    static QString loadFailureText(const QString &fileName);
    static QString loadFailureTitle();

private:
    QString m_table;
    bool m_loaded = false;
    LoadFailureReporter m_reportLoadFailure;
    mutable QStringEncoder m_gbk;
};

} // namespace shell
