#pragma once

#include <QString>

// Numbers typed into the monitor's boxes. A text that is no number raises the conversion
// error that the default error box shows.
namespace MonitorNumbers {

qlonglong integerOf(const QString& text);
// A decimal number with either "," or "." as its separator.
double decimalOf(const QString& text);
// The number, or `fallback` when the text is none.
qlonglong integerOr(const QString& text, qlonglong fallback);

} // namespace MonitorNumbers
