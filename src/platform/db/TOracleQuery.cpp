#include "TOracleQuery.h"

#include "FieldText.h"
#include "TOracleSession.h"
#include "ValueText.h"

namespace {
constexpr int fetchSize = 100;
}

TOracleQuery::TOracleQuery(QObject* parent) : TOracleComponent(parent) {}

TOracleQuery::~TOracleQuery()
{
    if (Session()) {
        auto lock = Session()->Lock();
        ReleaseStatement();
    }
}

void TOracleQuery::resetResult()
{
    columns_.clear();
    rows_.clear();
    current_ = 0;
    rowCount_ = 0;
    exhausted_ = true;
    compiledWithErrors_ = false;
}

void TOracleQuery::ReleaseStatement()
{
    cursor_.reset();
    resetResult();
    TOracleComponent::ReleaseStatement();
}

void TOracleQuery::Execute()
{
    executeWith({});
}

void TOracleQuery::ExecuteAndCommit(TOracleQuery& record)
{
    executeWith([this, &record](ora::Statement& statement, ora::BindSet& binds) {
        TOracleSession& session = RequireSession();
        if (record.Session() != &session)
            throw EDatabaseError(
                QStringLiteral("%1: the record belongs to another session").arg(objectName()));
        ora::BindSet recordBinds;
        ora::Statement& recordStatement = record.Prepared(recordBinds);
        session.Connection().executeAndCommit(statement, binds, recordStatement, recordBinds);
        record.Executed(recordBinds);
    });
}

void TOracleQuery::executeWith(const Execution& execute)
{
    TOracleSession& session = RequireSession();
    auto lock = session.Lock();
    if (cursor_) cursor_->close();
    cursor_.reset();
    resetResult();
    ora::Statement& statement = Run(execute);
    kind_ = statement.kind();
    compiledWithErrors_ = statement.compiledWithErrors();
    if (kind_ == ora::StatementKind::Query) {
        cursor_ = statement_;
        columns_ = statement.columns();
        exhausted_ = false;
        fetchBatch();
    }
}

void TOracleQuery::AttachCursor(TOracleSession* session, std::shared_ptr<ora::Statement> cursor)
{
    SetSession(session);
    resetResult();
    cursor_ = std::move(cursor);
    kind_ = ora::StatementKind::Query;
    columns_ = cursor_->columns();
    exhausted_ = false;
    fetchBatch();
}

void TOracleQuery::fetchBatch()
{
    rows_.clear();
    current_ = 0;
    if (exhausted_ || !cursor_) return;
    if (cursor_->fetch(fetchSize, rows_) < fetchSize) exhausted_ = true;
    if (!rows_.empty()) ++rowCount_;
}

void TOracleQuery::Next()
{
    if (Eof()) return;
    if (++current_ < rows_.size()) {
        ++rowCount_;
        return;
    }
    auto lock = RequireSession().Lock();
    fetchBatch();
}

void TOracleQuery::Close()
{
    if (cursor_ && Session()) {
        auto lock = Session()->Lock();
        cursor_->close();
    }
    cursor_.reset();
    resetResult();
}

std::int64_t TOracleQuery::RowsProcessed() const
{
    if (kind_ == ora::StatementKind::Query) return rowCount_;
    return statement_ ? statement_->rowsProcessed() : 0;
}

QString TOracleQuery::FieldName(int index) const
{
    if (index < 0 || index >= FieldCount())
        throw EDatabaseError(QStringLiteral("Field index %1 out of range").arg(index));
    return columns_[index].name;
}

int TOracleQuery::FieldIndex(const QString& name) const
{
    for (int i = 0; i < FieldCount(); ++i)
        if (columns_[i].name.compare(name, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

int TOracleQuery::requireIndex(const QString& name) const
{
    const int index = FieldIndex(name);
    if (index < 0) throw EDatabaseError(QStringLiteral("Field %1 does not exist").arg(name.toUpper()));
    return index;
}

ora::DataType TOracleQuery::FieldOracleType(int index) const
{
    FieldName(index);
    return columns_[index].type;
}

TDBFieldType TOracleQuery::FieldType(int index) const
{
    FieldName(index);
    return ora::fieldType(columns_[index].type, columns_[index].precision, columns_[index].scale);
}

int TOracleQuery::FieldSize(int index) const
{
    FieldName(index);
    return columns_[index].size;
}

const ora::Value& TOracleQuery::current(int index) const
{
    FieldName(index);
    static const ora::Value null;
    if (Eof()) return null;
    const ora::Row& row = rows_[current_];
    return index < int(row.size()) ? row[index] : null;
}

ora::Value TOracleQuery::Field(int index) const
{
    return current(index);
}

QString TOracleQuery::FieldAsString(int index) const
{
    const ora::Value& value = current(index);
    if (value.isLob()) {
        auto lock = RequireSession().Lock();
        return ora::valueText(value, {});
    }
    return ora::valueText(value, value.isDate() ? DateMask() : QString());
}

std::int64_t TOracleQuery::FieldAsInteger(int index) const
{
    const ora::Value& value = current(index);
    if (value.isNull()) return 0;
    return ora::coerce(value, otInteger, {}).asInt();
}

double TOracleQuery::FieldAsFloat(int index) const
{
    const ora::Value& value = current(index);
    if (value.isNull()) return 0;
    return ora::coerce(value, otFloat, {}).asDouble();
}

QDateTime TOracleQuery::FieldAsDate(int index) const
{
    const ora::Value& value = current(index);
    if (value.isNull()) return {};
    return ora::coerce(value, otDate, DateMask()).asDate();
}
