/*
 * Picks one numbered piece out of a delimited text and strips the spaces around it.
 */
#include "client/shell/procedures/splitfield.h"

#include <QStringList>

namespace shell {

namespace {

QString trimBlanks(const QString &text)
{
    // Just the space character is stripped; tabs and line breaks stay.
    qsizetype from = 0;
    qsizetype to = text.size();
    while (from < to && text.at(from) == QLatin1Char(' '))
        ++from;
    while (to > from && text.at(to - 1) == QLatin1Char(' '))
        --to;
    return text.mid(from, to - from);
}

} // namespace

QString SplitField(const QString &text, const QString &delimiter, int part)
{
    if (text.isEmpty() || part < 1)
        return {};
    // Empty pieces keep their number: in "a,,b" part 3 is b. Without a delimiter the whole text is
    // part 1.
    const QStringList parts = delimiter.isEmpty() ? QStringList{text} : text.split(delimiter, Qt::KeepEmptyParts);
    return part <= parts.size() ? trimBlanks(parts.at(part - 1)) : QString();
}

} // namespace shell
