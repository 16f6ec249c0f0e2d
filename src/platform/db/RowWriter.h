#pragma once

#include "Driver.h"

#include <optional>
#include <vector>

// Writes dataset rows back to their table by ROWID: the table is the one the
// query's ROWID column comes from, and only that table's plain columns are written.
// Statements are built from the server's own names (quoted) and bind every value.
namespace ora {

class RowWriter
{
public:
    // nullopt when the columns hold no ROWID of a table (the rows cannot be written).
    static std::optional<RowWriter> forColumns(const std::vector<ColumnInfo>& columns);

    int rowIdColumn() const { return rowId_; }
    bool writable(int column) const;

    // Each returns the row as the table now holds it (the written columns re-read),
    // merged into values. Throws EOracleError.
    Row update(Connection& connection, const Row& original, const Row& values) const;
    Row insert(Connection& connection, const Row& values) const;
    void remove(Connection& connection, const Row& values) const;

private:
    RowWriter() = default;
    QString table() const;
    Row reread(Connection& connection, const Value& rowId, Row values) const;
    void run(Connection& connection, const QString& sql, BindSet& binds) const;

    QString owner_;
    QString tableName_;
    int rowId_ = -1;
    std::vector<int> columns_; // the table's plain columns, in select order
    std::vector<ColumnInfo> info_;
};

} // namespace ora
