#pragma once

#include <QString>
#include <QStringList>
#include <vector>

// The pure parts of the performance monitor's SQL-area page: the filter values, the full
// statement text from its pieces and the lines of the report file (*.rep).
namespace SqlAreaText {

struct ExecutionsRange
{
    qlonglong from = 1;
    qlonglong to = 99999999;
};
// From a non-number or a value of 0 or less gives 1, to gives 99999999; a "to" below
// "from" becomes "from".
ExecutionsRange executionsRange(const QString& fromText, const QString& toText);
// The loads percent; a non-number or a negative value gives 10.
double loadsPercent(const QString& text);

// The statement text from its pieces: those of v$sqltext (line breaks as blanks) and of
// v$sqltext_with_newlines, in piece order. A piece with line breaks that the server cut
// shorter than its plain twin gets the plain piece's remainder (padded with a blank per
// line break it lacks).
QString rebuildText(const QStringList& plainPieces, const QStringList& newlinePieces);

struct ReportHeader
{
    QString search;
    QString executionsFrom;
    QString executionsTo;
    QString loads;
    QString sortOn;
};
struct ReportStatement
{
    QStringList values; // EXEC, R_PER_EXEC, DISK_READS, ROWS_PROC, BUFFER_GETS, PARSE_C, LOADS
    QString text;
};
QStringList reportLines(const ReportHeader& header, const std::vector<ReportStatement>& statements);

} // namespace SqlAreaText
