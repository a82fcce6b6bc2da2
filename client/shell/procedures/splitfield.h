#pragma once

#include <QString>

namespace shell {

// The part-th piece (from 1) of the text cut at every delimiter, blanks around it removed; empty
// when there is no such piece.
QString SplitField(const QString &text, const QString &delimiter, int part);

} // namespace shell
