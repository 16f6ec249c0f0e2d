#pragma once

#include "TOracleComponent.h"

#include <QDateTime>
#include <vector>

// A statement with named bind variables: Execute runs it; a query's rows are then
// read one at a time with Eof/Next and the Field accessors.
class TOracleQuery : public TOracleComponent
{
    Q_OBJECT

public:
    explicit TOracleQuery(QObject* parent = nullptr);
    ~TOracleQuery() override;

    void Execute();
    // Executes, then `record` (DML of the same session that records the success),
    // and commits both with one durable commit of the server; also a statement
    // that commits by itself (DDL) shares that commit where the server can. A
    // failure leaves nothing of the record (Connection::executeAndCommit).
    void ExecuteAndCommit(TOracleQuery& record);
    void Close();

    bool Eof() const { return current_ >= rows_.size(); }
    void Next();
    // Rows read so far.
    std::int64_t RowCount() const { return rowCount_; }
    // Rows changed by DML, or fetched so far by a query.
    std::int64_t RowsProcessed() const;
    ora::StatementKind StatementType() const { return kind_; }
    // A CREATE of a stored unit that succeeded with compilation errors.
    bool CompiledWithErrors() const { return compiledWithErrors_; }

    int FieldCount() const { return int(columns_.size()); }
    QString FieldName(int index) const;
    // -1 when the query has no such field.
    int FieldIndex(const QString& name) const;
    ora::DataType FieldOracleType(int index) const;
    TDBFieldType FieldType(int index) const;
    int FieldSize(int index) const;

    ora::Value Field(int index) const;
    ora::Value Field(const QString& name) const { return Field(requireIndex(name)); }
    bool FieldIsNull(int index) const { return Field(index).isNull(); }
    bool FieldIsNull(const QString& name) const { return Field(name).isNull(); }
    QString FieldAsString(int index) const;
    QString FieldAsString(const QString& name) const { return FieldAsString(requireIndex(name)); }
    std::int64_t FieldAsInteger(int index) const;
    std::int64_t FieldAsInteger(const QString& name) const { return FieldAsInteger(requireIndex(name)); }
    double FieldAsFloat(int index) const;
    double FieldAsFloat(const QString& name) const { return FieldAsFloat(requireIndex(name)); }
    QDateTime FieldAsDate(int index) const;
    QDateTime FieldAsDate(const QString& name) const { return FieldAsDate(requireIndex(name)); }

    void AttachCursor(TOracleSession* session, std::shared_ptr<ora::Statement> cursor) override;

protected:
    void ReleaseStatement() override;

private:
    void executeWith(const Execution& execute);
    int requireIndex(const QString& name) const;
    const ora::Value& current(int index) const;
    void fetchBatch();
    void resetResult();

    std::shared_ptr<ora::Statement> cursor_; // the statement whose rows are read
    std::vector<ora::ColumnInfo> columns_;
    std::vector<ora::Row> rows_;
    std::size_t current_ = 0;
    std::int64_t rowCount_ = 0;
    bool exhausted_ = true;
    ora::StatementKind kind_ = ora::StatementKind::Other;
    bool compiledWithErrors_ = false;
};
