#pragma once

#include <QtGlobal>

class QLocale;
class QString;

// A count of the report written with the digits and group separators of a locale, e.g.
// 2,246,400. This is the toolkit's own text except where that text is malformed: Qt 6.4
// leaves the leading digits of a number with more than one group ungrouped in locales that
// do not group four-digit numbers ("1154.649.600" in Spanish), and there the leading digits
// are grouped here with the locale's own separator and group size. Counts are never negative.
QString groupedNumber(qint64 count, const QLocale &locale);
