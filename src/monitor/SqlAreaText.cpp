/*
 * Parses the filter texts of the SQL-area page, joins a statement's text from its pieces and lays
 * out the report, all from the values passed in, without state or database access.
 */
#include "SqlAreaText.h"

#include <QRegularExpression>

namespace SqlAreaText {

ExecutionsRange executionsRange(const QString& fromText, const QString& toText)
{
    ExecutionsRange range;
    bool valid = false;
    const qlonglong from = fromText.trimmed().toLongLong(&valid);
    if (valid && from > 0) range.from = from;
    const qlonglong to = toText.trimmed().toLongLong(&valid);
    if (valid && to > 0) range.to = to;
    // Checked once both defaults have settled: "500" and "20" give 500 to 500, while "500" and "x"
    // give 500 to 99999999.
    if (range.to < range.from) range.to = range.from;
    return range;
}

double loadsPercent(const QString& text)
{
    bool valid = false;
    const double percent = text.trimmed().toDouble(&valid);
    return valid && percent >= 0 ? percent : 10;
}

namespace {

// Looks up the text after the piece's last line break in the plain twin and appends what follows
// it there. For a piece of "A", a line break and "FROM", with "A FROM T" as its twin, the tail
// "FROM" is found at 2 and " T" is added.
QString completedPiece(QString piece, const QString& plain)
{
    const int breaks = int(piece.count(u'\r'));
    if (breaks == 0) return piece;
    // The 2 steps over the carriage return and the line feed after it.
    const QString tail = piece.mid(piece.lastIndexOf(u'\r') + 2).left(100);
    const int found = int(plain.lastIndexOf(tail, plain.size() - tail.size()));
    if (found < 0) return piece;
    const QString rest = plain.mid(found + tail.size(), 100);
    // Nothing is missing when the plain piece ends with the same text.
    if (rest.isEmpty()) return piece;
    return piece + rest + QString(std::max(0, breaks - int(rest.size())), u' ');
}

} // namespace

QString rebuildText(const QStringList& plainPieces, const QStringList& newlinePieces)
{
    QString result;
    // The plain pieces set the count; where no newline piece exists at an index, the plain one
    // stands in.
    for (int i = 0; i < plainPieces.size(); ++i) {
        const QString piece = i < newlinePieces.size() ? newlinePieces[i] : plainPieces[i];
        result += completedPiece(piece, plainPieces[i]);
    }
    return result;
}

QStringList reportLines(const ReportHeader& header, const std::vector<ReportStatement>& statements)
{
    const QString hashes(97, u'#');
    QStringList lines = {
        QStringLiteral("Search in text    : ") + header.search,
        QStringLiteral("Executions between: ") + header.executionsFrom + QStringLiteral(" - ") +
            header.executionsTo,
        QStringLiteral("Loads >           : ") + header.loads,
        QStringLiteral("Sort on           : ") + header.sortOn,
        hashes,
        QStringLiteral("       EXEC R_PER_EXEC  DISK_READS        ROWS_PROC       BUFFER_GETS       PARSE_C"
                       "         LOADS"),
        hashes,
        QString(),
    };
    for (const ReportStatement& statement : statements) {
        lines << statement.values.join(QStringLiteral(" , "));
        // The two-character line end comes first in the pattern, or it would yield an extra empty
        // line.
        lines << statement.text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
        lines << QString(84, u'-');
    }
    return lines;
}

} // namespace SqlAreaText
