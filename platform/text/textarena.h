#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringView>

// Texts made one after another in shared blocks: each text is a QString of its own that points into
// its block and holds a reference to it, so a block goes when its last text goes, wherever that text
// was copied to. A long list's many new texts then cost no allocation of their own, and they lie
// together in memory instead of spread over the heap.
class TextArena {
public:
    // The text of UTF-8 bytes, as QString::fromUtf8 makes it; trimmed as QString::trimmed trims.
    QString fromUtf8(QByteArrayView utf8, bool trim = false);
    // The text of Latin-1 bytes, as QString::fromLatin1 makes it.
    QString fromLatin1(QByteArrayView latin1);
    // A whole number's digits, as integerText writes them.
    QString integer(qint64 value);
    // A copy of text, null when it is null.
    QString copy(const QString &text);

private:
    // Room for units characters and their terminator in the current block, or nullptr when a text of
    // this size is better made on its own.
    char16_t *room(qsizetype units);
    // The text of size characters at begin, in the current block, and the block's room after it used.
    QString take(char16_t *begin, qsizetype size);

    QString::DataPointer m_block;
    char16_t *m_free = nullptr; // the current block's first unused character
    char16_t *m_end = nullptr;
    qsizetype m_blockUnits = 0; // characters the current block holds
};
