#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

// The worksheet's two conversions: a string expression of program source code back into
// SQL lines, and a query result into plain text lines.
namespace TextConversions {

// 'select *'#$D#$A'from dual' gives the lines "select *" and "from dual": each quoted
// piece before a line-break code (#$D#$A or #$A) is one line. Nothing when the text holds
// no #$D#$A.
std::optional<QStringList> SourceStringLines(const QString& text);

// ">>>", the field labels each followed by three blanks, a rule of 80 "-", and one line per
// row with its values joined by the separator.
QStringList ResultLines(const QStringList& labels, const std::vector<QStringList>& rows, const QString& separator);
// The same without the ">>>" line.
QStringList RowLines(const QStringList& labels, const std::vector<QStringList>& rows, const QString& separator);

} // namespace TextConversions
