#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// The texts of the browser's data page: its select, its filter and the filter built by
// clicks on the grid's column titles.
namespace TableDataText {

// The select of the marked columns (all without a mark). On the logged-on database the
// rows carry their ROWID under the alias XX, so they can be edited, with a line break
// after every seventh column; over a link ("@" + link after the table) there is no ROWID.
QString dataSelect(const QStringList& markedColumns, const QString& owner, const QString& table,
                   const QString& link);

// Upper case outside single-quoted literals; what is inside them stays as typed.
QString upperOutsideQuotes(const QString& filter);

// The filter after a click on the title of the field: the field added to a WHERE
// condition ("B=") or to an ORDER BY list. Nothing when the filter is empty or already
// names the field: the click then shows the field's value instead.
std::optional<QString> filterWithTitle(const QString& filter, const QString& field);

} // namespace TableDataText
