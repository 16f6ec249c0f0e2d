#include "CursorStatement.h"

#include "engine/Values.h"

namespace inst::plsql {

namespace {

class CursorStatementImpl : public ora::Statement
{
public:
    explicit CursorStatementImpl(std::shared_ptr<CursorState> c) : cursor_(std::move(c))
    {
        for (size_t i = 0; i < cursor_->columnNames.size(); ++i) {
            ora::ColumnInfo info;
            info.name = QString::fromStdString(cursor_->columnNames[i]);
            const SqlType t = i < cursor_->columnTypes.size() ? cursor_->columnTypes[i] : SqlType::Text;
            info.type = dataTypeOf(t, "");
            columns_.push_back(info);
        }
    }

    ora::StatementKind kind() const override { return ora::StatementKind::Query; }
    QStringList bindNames() const override { return {}; }
    void execute(ora::BindSet&) override {}
    const std::vector<ora::ColumnInfo>& columns() const override { return columns_; }
    int fetch(int maxRows, std::vector<ora::Row>& out) override
    {
        int n = 0;
        std::vector<Value> row;
        while (n < maxRows && cursor_->open && cursor_->fetch(row)) {
            ora::Row r;
            for (const Value& v : row)
                r.push_back(toOra(v));
            out.push_back(std::move(r));
            ++n;
        }
        return n;
    }
    std::int64_t rowsProcessed() const override { return cursor_->rowCount; }
    bool compiledWithErrors() const override { return false; }
    void close() override { cursor_->close(); }

private:
    std::shared_ptr<CursorState> cursor_;
    std::vector<ora::ColumnInfo> columns_;
};

} // namespace

std::shared_ptr<ora::Statement> cursorStatement(std::shared_ptr<CursorState> cursor)
{
    return std::make_shared<CursorStatementImpl>(std::move(cursor));
}

} // namespace inst::plsql
