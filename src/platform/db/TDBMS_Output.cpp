#include "TDBMS_Output.h"

#include "TOracleQuery.h"
#include "TOracleSession.h"

TDBMS_Output::TDBMS_Output(TOracleSession* session, QObject* parent) : QObject(parent), session_(session) {}

TOracleSession& TDBMS_Output::session() const
{
    if (!session_) throw EDatabaseError(QStringLiteral("Server output has no session"));
    return *session_;
}

void TDBMS_Output::Enable()
{
    TOracleQuery query;
    query.SetSession(&session());
    query.SetSQLText(QStringLiteral("begin dbms_output.enable(:buffer_size); end;"));
    query.DeclareVariable(QStringLiteral("buffer_size"), otInteger);
    query.SetVariable(QStringLiteral("buffer_size"),
                      bufferSize_ > 0 ? ora::Value(bufferSize_) : ora::Value());
    query.Execute();
}

void TDBMS_Output::Disable()
{
    TOracleQuery query;
    query.SetSession(&session());
    query.SetSQLText(QStringLiteral("begin dbms_output.disable; end;"));
    query.Execute();
}

TOracleQuery& TDBMS_Output::reader()
{
    if (!reader_) {
        reader_ = new TOracleQuery(this);
        reader_->SetSQLText(QStringLiteral("begin dbms_output.get_line(:line, :status); end;"));
        reader_->DeclareVariable(QStringLiteral("line"), otString);
        reader_->DeclareVariable(QStringLiteral("status"), otInteger);
    }
    reader_->SetSession(&session());
    return *reader_;
}

bool TDBMS_Output::GetLine(QString& line)
{
    TOracleQuery& query = reader();
    query.Execute();
    const ora::Value status = query.GetVariable(QStringLiteral("status"));
    if (status.isNull() || status.asInt() != 0) return false;
    const ora::Value text = query.GetVariable(QStringLiteral("line"));
    line = text.isText() ? text.asText() : QString();
    return true;
}

QStringList TDBMS_Output::GetLines()
{
    QStringList lines;
    QString line;
    while (GetLine(line))
        lines << line;
    return lines;
}
