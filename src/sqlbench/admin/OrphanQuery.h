#pragma once

#include <QString>
#include <QStringList>

// The query that finds the orphan rows of a foreign key: the child rows whose key columns
// are all filled and whose key has no row in the parent table.
namespace OrphanQuery {

struct Key
{
    QString owner;
    QString table;
    QStringList columns; // in position order
};

// The key's columns pair with the parent's by position; the names go in as quoted
// identifiers. Empty when either side has no columns or they do not pair up.
QString text(const Key& child, const Key& parent);

} // namespace OrphanQuery
