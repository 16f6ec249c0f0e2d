#include "FakeServer.h"

#include <QRegularExpression>

namespace {

using ora::DataType;

fake::Result rows(const std::vector<std::pair<QString, DataType>>& columns,
                  const std::vector<ora::Row>& values)
{
    fake::Result result;
    result.kind = ora::StatementKind::Query;
    for (const auto& [name, type] : columns) {
        ora::ColumnInfo column;
        column.name = name;
        column.type = type;
        result.columns.push_back(column);
    }
    result.rows = values;
    return result;
}

fake::Result count(qint64 value)
{
    return rows({{"COUNT", DataType::Number}}, {{ora::Value(std::int64_t(value))}});
}

fake::Result done(ora::StatementKind kind)
{
    fake::Result result;
    result.kind = kind;
    return result;
}

bool likeMatches(const QString& pattern, const QString& text)
{
    QString expression;
    for (const QChar c : pattern)
        expression += c == u'%'   ? QStringLiteral(".*")
                      : c == u'_' ? QStringLiteral(".")
                                  : QRegularExpression::escape(c);
    return QRegularExpression(QRegularExpression::anchoredPattern(expression)).match(text).hasMatch();
}

// A database error as the server words it.
EOracleError oraError(int code, const QString& text)
{
    return EOracleError(code, QStringLiteral("ORA-%1: %2").arg(code, 5, 10, QLatin1Char('0')).arg(text));
}

} // namespace

FakeServer::FakeServer() : db(fake::install())
{
    for (const char* user : {"ADMIN", "USER1", "EMPTY", "ZARN", "VUZODI", "ZORV_UTIL", "SYS", "SYSTEM"})
        db->addTable(QString::fromLatin1(user), QStringLiteral("ALL_TABLES"),
                     {{"OWNER", DataType::Varchar2}, {"TABLE_NAME", DataType::Varchar2}});
    db->handler = [this](fake::Connection& connection, const QString& sql, ora::BindSet& binds) {
        calls_ << Call{sql, binds, connection.info().sqlUser, connection.info().database};
        return answer(connection, sql, binds);
    };
}

void FakeServer::denyDictionary(const QString& user)
{
    db->tables.erase(user + QStringLiteral(".ALL_TABLES"));
}

void FakeServer::setSystemParameter(const QString& name, const QString& value)
{
    const QString key = QStringLiteral("ZORV_UTIL.ZORVANTSYS");
    if (!tables.contains(key)) {
        db->addTable("ZORV_UTIL", "ZORVANTSYS",
                     {{"SYSSPREM", DataType::Varchar2},
                      {"SYSVRED", DataType::Varchar2},
                      {"SYSOPIS", DataType::Varchar2}});
        tables.insert(key);
    }
    db->insertRow(db->tables[key],
                  {ora::Value(name), ora::Value(value), ora::Value(QStringLiteral("opis ") + name)});
}

void FakeServer::setBusinessParameter(const QString& name, const QString& value)
{
    // The fake driver reads this select by itself; its column is named like the select item.
    const QString key = QStringLiteral("ZARN.PR107PAR");
    if (db->tables.find(key) == db->tables.end())
        db->addTable("ZARN", "PR107PAR",
                     {{"ATTR_007", DataType::Varchar2}, {"VAL1_107 VALUE", DataType::Varchar2}});
    db->insertRow(db->tables[key], {ora::Value(name), ora::Value(value)});
}

void FakeServer::dropSystemParameters()
{
    db->tables.erase(QStringLiteral("ZORV_UTIL.ZORVANTSYS"));
    tables.remove(QStringLiteral("ZORV_UTIL.ZORVANTSYS"));
}

QString FakeServer::bind(const Call& call, const char* name)
{
    const auto it = call.binds.find(QString::fromLatin1(name).toUpper());
    return it == call.binds.end() || it->second.value.isNull() ? QString() : it->second.value.asText();
}

QList<FakeServer::Call> FakeServer::callsWith(const QString& fragment) const
{
    QList<Call> found;
    for (const Call& call : calls_)
        if (call.sql.contains(fragment, Qt::CaseInsensitive)) found << call;
    return found;
}

std::optional<fake::Result> FakeServer::answer(fake::Connection& connection, const QString& sql,
                                               ora::BindSet&)
{
    const Call& call = calls_.last();
    const auto has = [&sql](const char* fragment) {
        return sql.contains(QLatin1String(fragment), Qt::CaseInsensitive);
    };
    const bool onDemo = call.database == u"DEMO";

    if (has("ZARN.ZSEC_USERS")) {
        if (!onDemo) throw oraError(942, QStringLiteral("table or view does not exist"));
        if (!rightsFunctionValid)
            throw oraError(4063, QStringLiteral("package body \"ZARN.PCKZORVLOG\" has errors"));
        const auto row = rights.constFind(bind(call, "USERNAME").toUpper());
        if (row == rights.constEnd()) return rows({{"USERADMI", DataType::Number}}, {});
        return rows({{"USERNAME", DataType::Varchar2}, {"USERADMI", DataType::Number}},
                    {{ora::Value(row.key()), *row ? ora::Value(std::int64_t(**row)) : ora::Value()}});
    }
    if (has("count(*) stevilo from all_tables"))
        return count(tables.contains(bind(call, "lastnik") + u'.' + bind(call, "tabela")));
    if (has("count(*) vseh from all_tables")) {
        qint64 found = 0;
        for (const QString& table : tables)
            if (table.section(u'.', 0, 0) == bind(call, "lastnik") &&
                likeMatches(bind(call, "vzorec"), table.section(u'.', 1)))
                ++found;
        return count(found);
    }
    if (has("V$VERSION")) {
        if (banner.isEmpty()) throw oraError(942, QStringLiteral("table or view does not exist"));
        return rows({{"BANNER", DataType::Varchar2}}, {{ora::Value(banner)}});
    }
    if (has("v$parameter")) {
        if (compatible.isEmpty()) throw oraError(942, QStringLiteral("table or view does not exist"));
        return rows({{"VALUE", DataType::Varchar2}}, {{ora::Value(compatible)}});
    }
    if (has("nls_date_format")) {
        for (const QString& bad : badDateFormats)
            if (sql.contains(bad)) throw oraError(1821, QStringLiteral("date format not recognized"));
        if (transactionAfterDateFormat) connection.touch();
        return done(ora::StatementKind::Session);
    }
    if (has("object_name='PCKLOGPARAM'")) {
        std::vector<ora::Row> found;
        for (const QString& status : packageStatus.value(bind(call, "lastnik")))
            found.push_back({ora::Value(status)});
        return rows({{"STATUS", DataType::Varchar2}}, found);
    }
    if (has("InitParam")) return done(ora::StatementKind::PlSql);
    if (has("CanUseLargeRB")) {
        if (largeRollbackAnswer.isEmpty())
            throw oraError(904, QStringLiteral("\"CANUSELARGERB\": invalid identifier"));
        return rows({{"LARGERB", DataType::Varchar2}}, {{ora::Value(largeRollbackAnswer)}});
    }
    if (has("activateLARGERB")) {
        if (largeRollbackFails) throw oraError(1598, QStringLiteral("rollback segment is not online"));
        return done(ora::StatementKind::PlSql);
    }
    if (has("RESTRICTED SESSION")) {
        if (restrictedFails) throw oraError(1031, QStringLiteral("insufficient privileges"));
        return done(ora::StatementKind::Other);
    }
    if (has("from v$session")) {
        std::vector<ora::Row> found;
        for (const SessionRow& row : unrestricted)
            found.push_back({ora::Value(row.user), ora::Value(row.osUser), ora::Value(row.terminal),
                             ora::Value(row.program)});
        return rows({{"USERNAME", DataType::Varchar2},
                     {"OSUSER", DataType::Varchar2},
                     {"TERMINAL", DataType::Varchar2},
                     {"PROGRAM", DataType::Varchar2}},
                    found);
    }
    if (has("zorv_util.zorv_exs")) {
        qint64 found = 0;
        for (const QString& script : appliedScripts)
            if (bind(call, "dovoljeno").contains(script + u',')) ++found;
        return count(found);
    }
    if (has("insert into dnevnik")) {
        connection.touch();
        fake::Result result = done(ora::StatementKind::Dml);
        result.rowsProcessed = 1;
        return result;
    }
    return std::nullopt;
}
