/*
 * Composes the SELECT that reads a table's data and edits the filter text that goes with such a
 * query. The functions share no state and return new texts.
 */
#include "TableDataText.h"

#include "SqlNames.h"

namespace TableDataText {

namespace {

constexpr int kColumnsPerLine = 7;

} // namespace

QString dataSelect(const QStringList& markedColumns, const QString& owner, const QString& table,
                   const QString& link)
{
    QString columns;
    QString source = owner.toUpper() + u'.' + SqlNames::quoted(table);
    // Over a database link the columns are selected without the XX alias and without ROWID; a
    // local select always ends its column list with ROWID.
    if (!link.isEmpty()) {
        QStringList quoted;
        for (const QString& column : markedColumns)
            quoted << SqlNames::quoted(column);
        columns = markedColumns.isEmpty() ? QStringLiteral("*") : quoted.join(u',');
        source += u'@' + link.toUpper();
    } else if (markedColumns.isEmpty()) {
        // Oracle doesn't accept a bare * next to another column, so the star is qualified by the
        // alias.
        columns = QStringLiteral("XX.*,ROWID");
        source += QStringLiteral(" XX");
    } else {
        for (int i = 0; i < markedColumns.size(); ++i) {
            // The line breaks before every seventh further column: index 7, the eighth column, is
            // the first to start a new line.
            if (i > 0) columns += i % kColumnsPerLine == 0 ? QStringLiteral("\r\n,") : QStringLiteral(",");
            columns += QStringLiteral("XX.") + SqlNames::quoted(markedColumns[i]) + u' ';
        }
        columns += QStringLiteral(",ROWID");
        source += QStringLiteral(" XX");
    }
    return QStringLiteral("SELECT ") + columns + QStringLiteral(" FROM ") + source;
}

QString upperOutsideQuotes(const QString& filter)
{
    QString result;
    result.reserve(filter.size());
    bool inside = false;
    for (const QChar c : filter) {
        // A doubled quote flips the state twice and so stays inside the literal: name='o''Neil'
        // and x becomes NAME='o''Neil' AND X.
        if (c == u'\'') inside = !inside;
        result += inside ? c : c.toUpper();
    }
    return result;
}

// Appends a column to the last clause of the filter, or returns nothing when there is nothing to
// add. "WHERE DEPTNO=10" with ENAME becomes "WHERE DEPTNO=10  AND ENAME=", ready for a value;
// after ORDER BY the column is added without "=".
std::optional<QString> filterWithTitle(const QString& filter, const QString& field)
{
    if (filter.isEmpty()) return std::nullopt;
    const QString upper = filter.toUpper();
    const qsizetype orderBy = upper.indexOf(QStringLiteral("ORDER BY"));
    QString part;
    QString suffix;
    if (orderBy >= 0) {
        // 8 is the length of "ORDER BY", as 5 below is that of "WHERE".
        part = filter.mid(orderBy + 8);
    } else {
        const qsizetype where = upper.indexOf(QStringLiteral("WHERE"));
        part = where >= 0 ? filter.mid(where + 5) : filter.mid(4);
        suffix = QStringLiteral("=");
    }
    QString connector;
    if (part.size() > 7) {
        if (orderBy >= 0)
            connector = QStringLiteral(",");
        else if (part.trimmed().toUpper().endsWith(QStringLiteral("AND")))
            connector = part.at(part.size() - 2) == u' ' ? QString() : QStringLiteral(" ");
        else
            connector = QStringLiteral(" AND ");
    }
    // Just the part after the keyword is searched, so a column used in WHERE can still be added to
    // ORDER BY.
    if (part.contains(field)) return std::nullopt;
    return filter + u' ' + connector + field + suffix;
}

} // namespace TableDataText
