#pragma once

#include <QString>

// A file written beside its target under a hidden name that marks it as unfinished, and moved over the
// target only when complete, so that the target is either the older file or the whole new one. Its
// writer holds a lock on it as long as it lives: a writer killed midway leaves an unlocked file, and
// the next one made in that folder removes it.
class PartialFile {
public:
    // Removes the folder's unfinished files that no living writer holds, then makes this one.
    explicit PartialFile(const QString &target);
    // Removes the file unless it was committed.
    ~PartialFile();
    Q_DISABLE_COPY(PartialFile)

    // False when the file could not be made; error() says why.
    bool isOpen() const { return m_fd >= 0; }
    QString error() const { return m_error; }
    // Where to write, while the file is open.
    QString path() const { return m_path; }

    // Moves the file over the target. On failure it removes the file, says why in error() and leaves
    // the target as it was.
    bool commit();
    void discard();

    // Whether a file name is one that a PartialFile gives.
    static bool isPartialName(const QString &fileName);
    // Removes the folder's unfinished files whose writers are gone.
    static void removeAbandoned(const QString &folder);

private:
    // Makes the file under a fresh name; isOpen() or error() says how it went.
    void create();

    QString m_target;
    QString m_path;
    QString m_error;
    int m_fd = -1;
};
