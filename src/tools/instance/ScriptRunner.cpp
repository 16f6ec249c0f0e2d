#include "ScriptRunner.h"

#include "EOracleError.h"
#include "ResultPrinter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>

namespace tools {

namespace {

QString firstWord(const QString& line)
{
    static const QRegularExpression word("^\\s*([A-Za-z@]+)");
    const auto m = word.match(line);
    return m.hasMatch() ? m.captured(1).toUpper() : QString();
}

// SET TRANSACTION, SET ROLE and SET CONSTRAINTS are SQL for the server; other SETs are settings of the tool.
bool isSqlSet(const QString& trimmed)
{
    static const QRegularExpression sql("^\\s*SET\\s+(TRANSACTION|ROLE|CONSTRAINTS?)\\b",
                                        QRegularExpression::CaseInsensitiveOption);
    return sql.match(trimmed).hasMatch();
}

bool isSkipped(const QString& trimmed)
{
    if (trimmed.startsWith("--")) return true;
    const QString w = firstWord(trimmed);
    return w == "REM" || w == "REMARK" || (w == "SET" && !isSqlSet(trimmed)) || w == "SPOOL" || w == "COLUMN" ||
           w == "COL" || w == "WHENEVER";
}

// The text after the comments and blanks a statement starts with; a null
// string while a leading /* comment is still open.
QString afterLeadingComments(const QString& statement)
{
    int i = 0;
    const int n = int(statement.size());
    for (;;) {
        while (i < n && statement[i].isSpace())
            ++i;
        if (statement.mid(i, 2) == "--") {
            const int end = int(statement.indexOf('\n', i));
            if (end < 0) return QStringLiteral("");
            i = end + 1;
        } else if (statement.mid(i, 2) == "/*") {
            const int end = int(statement.indexOf("*/", i + 2));
            if (end < 0) return QString();
            i = end + 2;
        } else {
            return statement.mid(i);
        }
    }
}

// PL/SQL ends only with "/": blocks and stored units.
bool isPlsql(const QString& statement)
{
    static const QRegularExpression unit(
        "^(DECLARE|BEGIN|CREATE\\s+(OR\\s+REPLACE\\s+)?((NON)?EDITIONABLE\\s+)?"
        "(PROCEDURE|FUNCTION|PACKAGE|TRIGGER|TYPE)\\b)",
        QRegularExpression::CaseInsensitiveOption);
    return unit.match(afterLeadingComments(statement)).hasMatch();
}

// SET SERVEROUTPUT ON|OFF [SIZE n|UNLIMITED] [FORMAT ...]
const QRegularExpression& serverOutputCommand()
{
    static const QRegularExpression set("^\\s*SET\\s+SERVEROUT(PUT)?\\s+(ON|OFF)(\\s+SIZE\\s+(\\d+|UNLIMITED))?\\b",
                                        QRegularExpression::CaseInsensitiveOption);
    return set;
}

QString readScript(const QString& path, bool* ok)
{
    QFile f(path);
    *ok = f.open(QIODevice::ReadOnly);
    if (!*ok) return {};
    const QByteArray bytes = f.readAll();
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8.decode(bytes);
    if (utf8.hasError()) {
        QStringDecoder cp1250("windows-1250");
        text = cp1250.isValid() ? cp1250.decode(bytes) : QString::fromLatin1(bytes);
    }
    return text;
}

} // namespace

ScriptRunner::ScriptRunner(ora::Driver& driver, QTextStream& out, QTextStream& err, ScriptOptions options)
    : driver_(driver), out_(out), err_(err), options_(options)
{
}

ScriptRunner::~ScriptRunner()
{
    finish();
}

void ScriptRunner::finish()
{
    if (!connection_) return;
    try {
        connection_->commit();
        connection_->logoff();
    } catch (const EOracleError& e) {
        fail(e.Message(), "COMMIT");
    }
    connection_.reset();
}

bool ScriptRunner::connect(const QString& user, const QString& password, const QString& alias, bool sysdba)
{
    ora::LogonParams p;
    p.user = user;
    p.password = password;
    p.database = alias.isEmpty() ? alias_ : alias;
    p.mode = sysdba ? ora::ConnectMode::SysDba : ora::ConnectMode::Normal;
    p.program = "zorv_instance";
    try {
        finish();
        connection_ = driver_.logon(p);
        alias_ = p.database;
        if (serverOutput_) enableServerOutput();
        return true;
    } catch (const EOracleError& e) {
        fail(e.Message(), QString("CONNECT %1").arg(user));
        return false;
    }
}

void ScriptRunner::fail(const QString& message, const QString& where)
{
    ++failures_;
    err_ << message << '\n';
    if (!where.isEmpty()) err_ << "  at " << where << '\n';
    err_.flush();
    if (options_.stopOnError) stopped_ = true;
}

void ScriptRunner::printResult(ora::Statement& st)
{
    if (options_.csv)
        printCsv(st, out_);
    else
        printTable(st, out_);
    out_.flush();
}

void ScriptRunner::enableServerOutput()
{
    std::unique_ptr<ora::Statement> st = connection_->prepare("begin dbms_output.enable(:buffer_size); end;");
    ora::BindSet binds;
    binds["BUFFER_SIZE"] = ora::BindVariable{"BUFFER_SIZE", ora::DataType::Number, ora::BindDirection::In,
                                             serverOutputSize_ > 0 ? ora::Value(std::int64_t(serverOutputSize_)) : ora::Value()};
    st->execute(binds);
}

// SET SERVEROUTPUT: the session buffers DBMS_OUTPUT, printed after each call.
void ScriptRunner::setServerOutput(const QString& line, const QString& where)
{
    const auto m = serverOutputCommand().match(line);
    serverOutput_ = m.captured(2).toUpper() == "ON";
    const QString size = m.captured(4).toUpper();
    if (!size.isEmpty()) serverOutputSize_ = size == "UNLIMITED" ? 0 : size.toLongLong();
    if (!connection_) return;
    try {
        ora::BindSet none;
        if (serverOutput_)
            enableServerOutput();
        else
            connection_->prepare("begin dbms_output.disable; end;")->execute(none);
    } catch (const EOracleError& e) {
        fail(e.Message(), where);
    }
}

void ScriptRunner::printServerOutput()
{
    if (!serverOutput_ || !connection_) return;
    std::unique_ptr<ora::Statement> st = connection_->prepare("begin dbms_output.get_line(:line, :status); end;");
    ora::BindSet binds;
    binds["LINE"] = ora::BindVariable{"LINE", ora::DataType::Varchar2, ora::BindDirection::Out, {}};
    binds["STATUS"] = ora::BindVariable{"STATUS", ora::DataType::Number, ora::BindDirection::Out, {}};
    for (;;) {
        st->execute(binds);
        const ora::Value& status = binds["STATUS"].value;
        if (status.isNull() || status.asInt() != 0) break;
        const ora::Value& line = binds["LINE"].value;
        out_ << (line.isText() ? line.asText() : QString()) << '\n';
    }
    out_.flush();
}

void ScriptRunner::execute(const QString& statement, const QString& where)
{
    if (afterLeadingComments(statement).trimmed().isEmpty()) return;
    if (!connection_) {
        fail("ORA-01012: not logged on", where);
        return;
    }
    try {
        std::unique_ptr<ora::Statement> st = connection_->prepare(statement);
        ora::BindSet binds;
        for (const QString& name : st->bindNames())
            binds[name] = ora::BindVariable{name, ora::DataType::Varchar2, ora::BindDirection::InOut, {}};
        st->execute(binds);
        if (st->kind() == ora::StatementKind::Query) printResult(*st);
        if (st->compiledWithErrors()) fail("Warning: created with compilation errors.", where);
    } catch (const EOracleError& e) {
        fail(e.Message(), where);
    }
    try {
        printServerOutput();
    } catch (const EOracleError& e) {
        fail(e.Message(), where);
    }
}

void ScriptRunner::command(const QString& line, const QString& folder)
{
    const QString trimmed = line.trimmed();
    const QString word = firstWord(trimmed);
    if (word == "PROMPT") {
        out_ << trimmed.mid(6).trimmed() << '\n';
        out_.flush();
        return;
    }
    if (trimmed.startsWith('@')) {
        QString file = trimmed.mid(trimmed.startsWith("@@") ? 2 : 1).trimmed();
        if (file.endsWith(';')) file.chop(1);
        if (QFileInfo(file).suffix().isEmpty()) file += ".sql";
        const QString path = QFileInfo(file).isAbsolute() ? file : QDir(folder).filePath(file);
        runFile(path);
        return;
    }
    // CONNECT user/password[@alias] [AS SYSDBA]
    static const QRegularExpression connectLine("^(CONN|CONNECT)\\s+([^/\\s]+)/([^@\\s]*)(@(\\S+))?(\\s+AS\\s+SYSDBA)?\\s*;?$",
                                            QRegularExpression::CaseInsensitiveOption);
    const auto m = connectLine.match(trimmed);
    if (!m.hasMatch()) {
        fail("Invalid CONNECT command.", trimmed);
        return;
    }
    connect(m.captured(2), m.captured(3), m.captured(5), !m.captured(6).isEmpty());
}

void ScriptRunner::runText(const QString& text, const QString& folder, const QString& name)
{
    const QStringList lines = text.split('\n');
    QString buffer;
    int startLine = 0;
    auto where = [&](int line) { return QString("%1:%2").arg(name).arg(line); };
    for (int i = 0; i < lines.size() && !stopped_; ++i) {
        QString line = lines[i];
        if (line.endsWith('\r')) line.chop(1);
        const QString trimmed = line.trimmed();
        if (buffer.isEmpty()) {
            if (serverOutputCommand().match(trimmed).hasMatch()) {
                setServerOutput(trimmed, where(i + 1));
                continue;
            }
            if (trimmed.isEmpty() || isSkipped(trimmed) || trimmed == "/") continue;
            const QString w = firstWord(trimmed);
            if (w == "EXIT" || w == "QUIT") return;
            if (w == "PROMPT" || w == "CONN" || w == "CONNECT" || trimmed.startsWith('@')) {
                command(line, folder);
                continue;
            }
            startLine = i + 1;
        }
        if (trimmed == "/") {
            execute(buffer, where(startLine));
            buffer.clear();
            continue;
        }
        buffer += (buffer.isEmpty() ? "" : "\n") + line;
        const bool inComment = afterLeadingComments(buffer).isNull();
        if (!inComment && !isPlsql(buffer) && trimmed.endsWith(';')) {
            QString statement = buffer;
            const int semicolon = statement.lastIndexOf(';');
            statement.truncate(semicolon);
            execute(statement, where(startLine));
            buffer.clear();
        }
    }
    if (!buffer.trimmed().isEmpty() && !stopped_) execute(buffer, where(startLine));
}

bool ScriptRunner::runFile(const QString& path)
{
    bool ok = false;
    const QString text = readScript(path, &ok);
    if (!ok) {
        fail(QString("unable to open file \"%1\"").arg(path), QString());
        return false;
    }
    if (++depth_ > 20) {
        --depth_;
        fail("scripts may only be nested to a depth of 20", path);
        return false;
    }
    runText(text, QFileInfo(path).absolutePath(), QFileInfo(path).fileName());
    --depth_;
    return true;
}

} // namespace tools
