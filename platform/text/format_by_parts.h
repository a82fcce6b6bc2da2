#pragma once

#include <QString>

// Format's number patterns built digit string by digit string: the plain reading of the patterns,
// which Format takes for figures too long for its quick text.
QString formatByParts(double value, const QString &pattern);
