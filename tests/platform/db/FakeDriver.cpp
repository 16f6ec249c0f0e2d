#include "FakeDriver.h"

#include <QRegularExpression>

namespace fake {

namespace {

QString normalName(QString name)
{
    name.remove(u'"');
    return name.trimmed().toUpper();
}

QStringList bindNamesOf(const QString& sql)
{
    static const QRegularExpression bind(QStringLiteral(R"('[^']*'|:(\w+))"));
    QStringList names;
    auto it = bind.globalMatch(sql);
    while (it.hasNext()) {
        const auto match = it.next();
        const QString name = match.captured(1).toUpper();
        if (!name.isEmpty() && !names.contains(name)) names << name;
    }
    return names;
}

EOracleError noTable()
{
    return EOracleError(942, QStringLiteral("ORA-00942: table or view does not exist"));
}

const QRegularExpression::PatternOptions ci =
    QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption;

class Statement : public ora::Statement
{
public:
    Statement(Connection& connection, QString sql) : connection_(connection), sql_(std::move(sql)) {}

    ora::StatementKind kind() const override { return result_.kind; }
    QStringList bindNames() const override { return bindNamesOf(sql_); }
    const std::vector<ora::ColumnInfo>& columns() const override { return result_.columns; }
    std::int64_t rowsProcessed() const override { return result_.rowsProcessed; }
    bool compiledWithErrors() const override { return false; }
    void close() override { result_.rows.clear(); }

    void execute(ora::BindSet& binds) override
    {
        if (connection_.loggedOff())
            throw EOracleError(3114, QStringLiteral("ORA-03114: not connected to ORACLE"));
        connection_.db().executed << sql_;
        result_ = Result();
        next_ = 0;
        generated_ = nullptr;
        if (!runBuiltIn(binds)) {
            if (!connection_.db().handler)
                throw EOracleError(900, QStringLiteral("ORA-00900: invalid SQL statement"), 0);
            auto result = connection_.db().handler(connection_, sql_, binds);
            if (!result) throw EOracleError(900, QStringLiteral("ORA-00900: invalid SQL statement"), 0);
            result_ = std::move(*result);
        }
    }

    int fetch(int maxRows, std::vector<ora::Row>& out) override
    {
        int count = 0;
        const std::int64_t total = generated_ ? generated_->generatedRows : std::int64_t(result_.rows.size());
        while (count < maxRows && next_ < total) {
            if (generated_) {
                const std::int64_t id = next_ + 1;
                out.push_back({ora::Value(id), ora::Value(QStringLiteral("NAME %1").arg(id))});
            } else {
                out.push_back(result_.rows[next_]);
            }
            ++next_;
            ++count;
        }
        if (result_.kind == ora::StatementKind::Query) result_.rowsProcessed = next_;
        return count;
    }

private:
    Table& table(const QString& name)
    {
        QString key = normalName(name);
        if (!key.contains(u'.')) key = connection_.info().sqlUser + u'.' + key;
        auto it = connection_.db().tables.find(key);
        if (it == connection_.db().tables.end()) throw noTable();
        return it->second;
    }

    static int columnIndex(const Table& table, const QString& name)
    {
        for (int i = 0; i < int(table.columns.size()); ++i)
            if (table.columns[i].name == normalName(name)) return i;
        throw EOracleError(904,
                           QStringLiteral("ORA-00904: \"%1\": invalid identifier").arg(normalName(name)));
    }

    static const ora::Value& bindValue(const ora::BindSet& binds, const QString& name)
    {
        auto it = binds.find(name.toUpper());
        if (it == binds.end()) throw EOracleError(1008, QStringLiteral("ORA-01008: not all variables bound"));
        return it->second.value;
    }

    std::pair<QString, ora::Row>* rowById(Table& table, const ora::Value& rowId)
    {
        for (auto& row : table.rows)
            if (rowId.isText() && row.first == rowId.asText()) return &row;
        return nullptr;
    }

    bool runBuiltIn(ora::BindSet& binds)
    {
        static const QRegularExpression select(
            QStringLiteral(
                R"(^\s*select\s+(.+?)\s+from\s+([\w".$#]+)(?:\s+\w+)?(?:\s+where\s+(\w+)\s*=\s*:(\w+))?\s*$)"),
            ci);
        static const QRegularExpression update(
            QStringLiteral(R"(^\s*update\s+([\w".$#]+)\s+set\s+(.+)\s+where\s+rowid\s*=\s*:(\w+)\s*$)"), ci);
        static const QRegularExpression insert(
            QStringLiteral(
                R"(^\s*insert\s+into\s+([\w".$#]+)\s*\((.+)\)\s*values\s*\((.+)\)\s+returning\s+rowid\s+into\s+:(\w+)\s*$)"),
            ci);
        static const QRegularExpression remove(
            QStringLiteral(R"(^\s*delete\s+from\s+([\w".$#]+)\s+where\s+rowid\s*=\s*:(\w+)\s*$)"), ci);

        if (auto m = select.match(sql_); m.hasMatch() && !m.captured(2).startsWith(u'(')) {
            if (m.captured(2).compare(u"dual", Qt::CaseInsensitive) == 0) return false;
            Table& t = table(m.captured(2));
            result_.kind = ora::StatementKind::Query;
            std::vector<int> picked; // -1: ROWID
            for (const QString& item : m.captured(1).split(u',')) {
                const QString name = normalName(item.section(u'.', -1));
                if (name == u"*") {
                    for (int i = 0; i < int(t.columns.size()); ++i)
                        picked.push_back(i);
                } else if (name == u"ROWID") {
                    picked.push_back(-1);
                } else {
                    picked.push_back(columnIndex(t, name));
                }
            }
            for (int index : picked) {
                if (index < 0) {
                    ora::ColumnInfo rowid;
                    rowid.name = QStringLiteral("ROWID");
                    rowid.type = ora::DataType::RowId;
                    rowid.baseOwner = t.owner;
                    rowid.baseTable = t.name;
                    rowid.baseColumn = QStringLiteral("ROWID");
                    result_.columns.push_back(rowid);
                } else {
                    result_.columns.push_back(t.columns[index]);
                }
            }
            if (t.generatedRows > 0) {
                generated_ = &t;
                return true;
            }
            const QString filter = normalName(m.captured(3));
            for (const auto& [rowId, values] : t.rows) {
                if (!filter.isEmpty()) {
                    const ora::Value& wanted = bindValue(binds, m.captured(4));
                    const ora::Value& have =
                        filter == u"ROWID" ? ora::Value(rowId) : values[columnIndex(t, filter)];
                    if (wanted.isNull() || !(have == wanted || (have.isNumber() && wanted.isNumber() &&
                                                                have.asDouble() == wanted.asDouble())))
                        continue;
                }
                ora::Row row;
                for (int index : picked)
                    row.push_back(index < 0 ? ora::Value(rowId) : values[index]);
                result_.rows.push_back(std::move(row));
            }
            return true;
        }
        if (auto m = update.match(sql_); m.hasMatch()) {
            Table& t = table(m.captured(1));
            result_.kind = ora::StatementKind::Dml;
            auto* row = rowById(t, bindValue(binds, m.captured(3)));
            if (!row) return true;
            connection_.touch();
            row = rowById(table(m.captured(1)), bindValue(binds, m.captured(3)));
            for (const QString& assignment : m.captured(2).split(u',')) {
                const QString column = assignment.section(u'=', 0, 0);
                const QString bind = assignment.section(u':', 1).trimmed();
                row->second[columnIndex(t, column)] = bindValue(binds, bind);
            }
            result_.rowsProcessed = 1;
            return true;
        }
        if (auto m = insert.match(sql_); m.hasMatch()) {
            table(m.captured(1));
            connection_.touch();
            Table& t = table(m.captured(1));
            result_.kind = ora::StatementKind::Dml;
            ora::Row values(t.columns.size());
            const QStringList names = m.captured(2).split(u',');
            const QStringList given = m.captured(3).split(u',');
            for (int i = 0; i < names.size(); ++i) {
                const QString value = given[i].trimmed();
                if (value.startsWith(u':')) values[columnIndex(t, names[i])] = bindValue(binds, value.mid(1));
            }
            const QString rowId = connection_.db().insertRow(t, values);
            binds.at(m.captured(4).toUpper()).value = ora::Value(rowId);
            result_.rowsProcessed = 1;
            return true;
        }
        if (auto m = remove.match(sql_); m.hasMatch()) {
            table(m.captured(1));
            result_.kind = ora::StatementKind::Dml;
            const ora::Value rowId = bindValue(binds, m.captured(2));
            Table& probe = table(m.captured(1));
            if (!rowById(probe, rowId)) return true;
            connection_.touch();
            Table& t = table(m.captured(1));
            std::erase_if(t.rows, [&](const auto& row) { return row.first == rowId.asText(); });
            result_.rowsProcessed = 1;
            return true;
        }
        return false;
    }

    Connection& connection_;
    QString sql_;
    Result result_;
    std::int64_t next_ = 0;
    const Table* generated_ = nullptr;
};

} // namespace

Table& Database::addTable(const QString& owner, const QString& name,
                          const std::vector<std::pair<QString, ora::DataType>>& columns)
{
    Table& table = tables[owner + u'.' + name];
    table.owner = owner;
    table.name = name;
    for (const auto& [column, type] : columns) {
        ora::ColumnInfo info;
        info.name = column;
        info.type = type;
        info.size = type == ora::DataType::Varchar2 ? 30 : 0;
        info.precision = type == ora::DataType::Number ? 10 : 0;
        info.baseOwner = owner;
        info.baseTable = name;
        info.baseColumn = column;
        table.columns.push_back(info);
    }
    return table;
}

QString Database::insertRow(Table& table, const ora::Row& values)
{
    const QString rowId = QStringLiteral("AAAF%1").arg(nextRowId++, 14, 10, QLatin1Char('0'));
    table.rows.emplace_back(rowId, values);
    return rowId;
}

std::unique_ptr<ora::Statement> Connection::prepare(const QString& sql)
{
    if (loggedOff_) throw EOracleError(3114, QStringLiteral("ORA-03114: not connected to ORACLE"));
    return std::make_unique<Statement>(*this, sql);
}

void Connection::touch()
{
    if (!snapshot_) snapshot_ = db_->tables;
}

void Connection::commit()
{
    snapshot_.reset();
    savepoints_.clear();
}

void Connection::rollback()
{
    if (snapshot_) db_->tables = std::move(*snapshot_);
    snapshot_.reset();
    savepoints_.clear();
}

void Connection::savepoint(const QString& name)
{
    savepoints_[name.toUpper()] = db_->tables;
}

void Connection::rollbackToSavepoint(const QString& name)
{
    auto it = savepoints_.find(name.toUpper());
    if (it == savepoints_.end())
        throw EOracleError(1086,
                           QStringLiteral("ORA-01086: savepoint '%1' never established").arg(name.toUpper()));
    db_->tables = it->second;
}

void Connection::logoff()
{
    rollback();
    loggedOff_ = true;
}

std::unique_ptr<ora::Connection> Driver::logon(const ora::LogonParams& params)
{
    if (params.password.compare(db_->password, Qt::CaseInsensitive) != 0)
        throw EOracleError(1017, QStringLiteral("ORA-01017: invalid username/password; logon denied"));
    if (!aliases().contains(params.database.toUpper()))
        throw EOracleError(
            12154, QStringLiteral("ORA-12154: TNS:could not resolve the connect identifier specified"));
    ora::SessionInfo info;
    info.logonUser = params.user.toUpper();
    info.sqlUser = params.mode == ora::ConnectMode::SysDba ? QStringLiteral("SYS") : params.user.toUpper();
    info.database = params.database.toUpper();
    info.sid = 7;
    info.serial = 1;
    return std::make_unique<Connection>(db_, info);
}

namespace {
class FixedCursor : public ora::Statement
{
public:
    explicit FixedCursor(Result result) : result_(std::move(result)) {}
    ora::StatementKind kind() const override { return ora::StatementKind::Query; }
    QStringList bindNames() const override { return {}; }
    void execute(ora::BindSet&) override { next_ = 0; }
    const std::vector<ora::ColumnInfo>& columns() const override { return result_.columns; }
    int fetch(int maxRows, std::vector<ora::Row>& out) override
    {
        int count = 0;
        while (count < maxRows && next_ < result_.rows.size()) {
            out.push_back(result_.rows[next_++]);
            ++count;
        }
        return count;
    }
    std::int64_t rowsProcessed() const override { return std::int64_t(next_); }
    bool compiledWithErrors() const override { return false; }
    void close() override {}

private:
    Result result_;
    std::size_t next_ = 0;
};
} // namespace

std::shared_ptr<ora::Statement> cursorOf(Result result)
{
    return std::make_shared<FixedCursor>(std::move(result));
}

std::shared_ptr<Database> install()
{
    auto db = std::make_shared<Database>();
    ora::registerDriver(std::make_shared<Driver>(db));
    return db;
}

ora::Value date(int year, int month, int day, int hour, int minute, int second)
{
    return ora::Value(QDateTime(QDate(year, month, day), QTime(hour, minute, second), Qt::UTC));
}

} // namespace fake
