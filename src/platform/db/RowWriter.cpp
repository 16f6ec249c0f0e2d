#include "RowWriter.h"

#include "OraTypes.h"

namespace ora {

namespace {

const QString rowIdBind = QStringLiteral("ZROWID");

bool isRowId(const ColumnInfo& column)
{
    return column.type == DataType::RowId || column.baseColumn.compare(u"ROWID", Qt::CaseInsensitive) == 0 ||
           (column.baseColumn.isEmpty() && column.name.compare(u"ROWID", Qt::CaseInsensitive) == 0);
}

// Names come from the server's describe; a quote inside one cannot be an Oracle name.
QString quoted(const QString& name)
{
    if (name.isEmpty() || name.contains(u'"'))
        throw EDatabaseError(QStringLiteral("Invalid identifier %1").arg(name));
    return u'"' + name + u'"';
}

QString bindName(int index)
{
    return QStringLiteral("V%1").arg(index + 1);
}

BindVariable bindOf(const QString& name, const ColumnInfo& column, const Value& value)
{
    BindVariable bind;
    bind.name = name;
    bind.type = column.type == DataType::Char ? DataType::Varchar2 : column.type;
    bind.direction = BindDirection::In;
    bind.value = value;
    return bind;
}

BindVariable rowIdOf(const Value& value, BindDirection direction)
{
    BindVariable bind;
    bind.name = rowIdBind;
    bind.type = DataType::RowId;
    bind.direction = direction;
    bind.value = value;
    return bind;
}

} // namespace

std::optional<RowWriter> RowWriter::forColumns(const std::vector<ColumnInfo>& columns)
{
    RowWriter writer;
    writer.info_ = columns;
    for (int i = 0; i < int(columns.size()); ++i) {
        if (isRowId(columns[i]) && writer.rowId_ < 0) {
            writer.rowId_ = i;
            writer.owner_ = columns[i].baseOwner;
            writer.tableName_ = columns[i].baseTable;
        }
    }
    if (writer.rowId_ < 0) return std::nullopt;
    if (writer.tableName_.isEmpty()) {
        for (const ColumnInfo& column : columns) {
            if (!column.baseTable.isEmpty() && !isRowId(column)) {
                writer.owner_ = column.baseOwner;
                writer.tableName_ = column.baseTable;
                break;
            }
        }
    }
    if (writer.tableName_.isEmpty()) return std::nullopt;
    for (int i = 0; i < int(columns.size()); ++i) {
        const ColumnInfo& column = columns[i];
        if (!isRowId(column) && !column.baseColumn.isEmpty() &&
            column.baseTable.compare(writer.tableName_, Qt::CaseInsensitive) == 0 &&
            column.baseOwner.compare(writer.owner_, Qt::CaseInsensitive) == 0)
            writer.columns_.push_back(i);
    }
    return writer;
}

bool RowWriter::writable(int column) const
{
    return std::find(columns_.begin(), columns_.end(), column) != columns_.end();
}

QString RowWriter::table() const
{
    return owner_.isEmpty() ? quoted(tableName_) : quoted(owner_) + u'.' + quoted(tableName_);
}

void RowWriter::run(Connection& connection, const QString& sql, BindSet& binds) const
{
    std::unique_ptr<Statement> statement = connection.prepare(sql);
    statement->execute(binds);
    if (statement->kind() == StatementKind::Dml && statement->rowsProcessed() == 0)
        throw EDatabaseError(QStringLiteral("Record not found or changed by another user"));
}

Row RowWriter::reread(Connection& connection, const Value& rowId, Row values) const
{
    if (columns_.empty()) return values;
    QStringList names;
    for (int column : columns_)
        names << quoted(info_[column].baseColumn);
    const QString sql =
        QStringLiteral("select %1 from %2 where rowid = :%3").arg(names.join(u", "), table(), rowIdBind);
    std::unique_ptr<Statement> statement = connection.prepare(sql);
    BindSet binds{{rowIdBind, rowIdOf(rowId, BindDirection::In)}};
    statement->execute(binds);
    std::vector<Row> rows;
    statement->fetch(1, rows);
    statement->close();
    if (rows.empty()) throw EDatabaseError(QStringLiteral("Record not found or changed by another user"));
    for (std::size_t i = 0; i < columns_.size() && i < rows.front().size(); ++i)
        values[columns_[i]] = rows.front()[i];
    values[rowId_] = rowId;
    return values;
}

Row RowWriter::update(Connection& connection, const Row& original, const Row& values) const
{
    QStringList assignments;
    BindSet binds;
    for (int column : columns_) {
        if (values[column] == original[column]) continue;
        assignments << QStringLiteral("%1 = :%2").arg(quoted(info_[column].baseColumn), bindName(column));
        binds.emplace(bindName(column), bindOf(bindName(column), info_[column], values[column]));
    }
    if (assignments.isEmpty()) return values;
    binds.emplace(rowIdBind, rowIdOf(values[rowId_], BindDirection::In));
    run(connection,
        QStringLiteral("update %1 set %2 where rowid = :%3").arg(table(), assignments.join(u", "), rowIdBind),
        binds);
    return reread(connection, values[rowId_], values);
}

Row RowWriter::insert(Connection& connection, const Row& values) const
{
    QStringList names;
    QStringList binding;
    BindSet binds;
    for (int column : columns_) {
        if (values[column].isNull()) continue;
        names << quoted(info_[column].baseColumn);
        binding << u':' + bindName(column);
        binds.emplace(bindName(column), bindOf(bindName(column), info_[column], values[column]));
    }
    if (names.isEmpty() && !columns_.empty()) {
        // A record with every field empty still becomes a row.
        names << quoted(info_[columns_.front()].baseColumn);
        binding << QStringLiteral("NULL");
    }
    binds.emplace(rowIdBind, rowIdOf(Value(), BindDirection::Out));
    run(connection,
        QStringLiteral("insert into %1 (%2) values (%3) returning rowid into :%4")
            .arg(table(), names.join(u", "), binding.join(u", "), rowIdBind),
        binds);
    return reread(connection, binds.at(rowIdBind).value, values);
}

void RowWriter::remove(Connection& connection, const Row& values) const
{
    BindSet binds{{rowIdBind, rowIdOf(values[rowId_], BindDirection::In)}};
    run(connection, QStringLiteral("delete from %1 where rowid = :%2").arg(table(), rowIdBind), binds);
}

} // namespace ora
