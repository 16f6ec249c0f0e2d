#include "ScriptLoader.h"

#include "ScriptFiles.h"
#include "ScriptStatements.h"
#include "ScriptStore.h"
#include "TOracleQuery.h"
#include "TOracleSession.h"

#include <memory>
#include <vector>

namespace ScriptLoader {

namespace {

using ScriptStatements::trimBlanks;

const QString kCrLf = QStringLiteral("\r\n");

bool isSeparator(const QString& line)
{
    for (const QChar c : line)
        if (c.unicode() > 32) return c == u'/';
    return false;
}

struct Variable
{
    QString name; // upper case
    QString value;
};

// "#DECLARE name value": the value is the text between the first two double quotes, or
// the rest of the line.
std::optional<Variable> declaration(const QString& text)
{
    QString rest = text.mid(9, 200);
    qsizetype start = 0;
    while (start < rest.size() && rest[start] == u' ')
        ++start;
    rest = rest.mid(start);
    const qsizetype blank = rest.indexOf(u' ');
    const QString name = blank < 0 ? rest : rest.left(blank);
    if (name.isEmpty()) return std::nullopt;
    const QString source = blank < 0 ? QString() : rest.mid(blank + 1);
    const qsizetype quote = source.indexOf(u'"');
    if (quote < 0) return Variable{name.toUpper(), source};
    const qsizetype closing = source.indexOf(u'"', quote + 1);
    return Variable{name.toUpper(), source.mid(quote + 1, closing < 0 ? -1 : closing - quote - 1)};
}

// One pass from left to right: each ":NAME:" of a declared name becomes its value (the
// first declaration wins); inserted values are not searched again.
QString substitute(const QString& text, const std::vector<Variable>& variables)
{
    QString result;
    result.reserve(text.size());
    qsizetype at = 0;
    while (at < text.size()) {
        const Variable* found = nullptr;
        if (text[at] == u':') {
            for (const Variable& variable : variables) {
                const qsizetype end = at + 1 + variable.name.size();
                if (end < text.size() && text[end] == u':' &&
                    QStringView(text)
                            .mid(at + 1, variable.name.size())
                            .compare(variable.name, Qt::CaseInsensitive) == 0) {
                    found = &variable;
                    break;
                }
            }
        }
        if (found) {
            result += found->value;
            at += found->name.size() + 2;
        } else {
            result += text[at++];
        }
    }
    return result;
}

// A condition that ran without error; with REZULTAT in its text, also a first column
// other than 0.
bool conditionHolds(TOracleSession& session, const QString& condition)
{
    try {
        TOracleQuery query;
        query.SetSession(&session);
        query.SetSQLText(condition);
        query.Execute();
        bool holds = true;
        if (condition.contains(QStringLiteral("REZULTAT"), Qt::CaseInsensitive))
            holds = !query.Eof() && query.FieldAsInteger(0) != 0;
        query.Close();
        session.Commit();
        return holds;
    } catch (const std::exception&) {
        return false;
    }
}

// The state of one load.
class Loader
{
public:
    explicit Loader(const Settings& settings) : settings_(settings) {}

    Result run(const QStringList& lines)
    {
        QStringList buffer;
        for (const QString& line : lines) {
            if (isSeparator(line)) {
                process(buffer);
                buffer.clear();
                if (result_.failed) break;
            } else if (!line.startsWith(QStringLiteral("--"))) {
                buffer << line;
            }
        }
        return result_;
    }

private:
    void process(const QStringList& lines)
    {
        QString text;
        for (const QString& line : lines)
            text += line + kCrLf;
        text = trimBlanks(text);

        bool isDeclaration = false;
        if (text.left(8).toUpper() == u"#DECLARE") {
            isDeclaration = true;
            if (const auto variable = declaration(text)) variables_.push_back(*variable);
        }
        if (text.contains(QStringLiteral(":VAR_")) && !variables_.empty())
            text = substitute(text, variables_);
        // After the placeholders: a value that names a business schema is rewritten too.
        if (settings_.rewriteSchemas)
            text = ScriptStatements::withInstallationSchemas(text, settings_.rewriteSchemas);
        if (text.left(3).toUpper() == u"#IF") text = evaluateCondition(text);
        if (range_ <= 0) store_ = true;
        if (text.startsWith(QStringLiteral("#PL/SQL#")) && settings_.normaliseFileBlock) normaliseFile(text);
        if (store_ && !isDeclaration && text.size() > 5) insert(text, lines);
        if (range_ > 0) --range_;
    }

    // Runs the condition of "#IF<n>"/"#IFNOT<n>" and returns the statement it governs.
    QString evaluateCondition(const QString& text)
    {
        const bool inverted = text.left(6).toUpper() == u"#IFNOT";
        QString rest = text.mid(inverted ? 6 : 3);
        qsizetype digits = 0;
        while (digits < rest.size() && rest[digits].unicode() > 32)
            ++digits;
        bool isNumber = false;
        const int count = rest.left(digits).toInt(&isNumber);
        rest = rest.mid(digits);

        const qsizetype endif = rest.indexOf(QStringLiteral("#ENDIF"), 0, Qt::CaseInsensitive);
        const QString condition = endif < 0 ? QString() : trimBlanks(rest.left(endif));
        const QString statement = endif < 0 ? QString() : trimBlanks(rest.mid(endif + 8));
        const bool holds = !condition.isEmpty() && conditionHolds(*settings_.session, condition);
        store_ = holds != inverted;
        range_ = isNumber ? count : 1;
        return statement;
    }

    void normaliseFile(const QString& text)
    {
        const QString path =
            ScriptFiles::locate(ScriptStatements::fileBlockName(text), settings_.scriptFolder);
        const auto content = ScriptFiles::read(path);
        if (!content) return;
        const QString normalised = settings_.normaliseFileBlock(content->text);
        if (normalised != content->text) ScriptFiles::write(path, normalised, *content);
    }

    void insert(const QString& text, const QStringList& lines)
    {
        const int number = result_.stored + 1;
        try {
            ScriptStore::insert(*settings_.session, {settings_.script, number, text, settings_.owner});
            // Committed without waiting for the disk: the durable commit of the first
            // statement that runs takes the stored rows along.
            if (!commit_) {
                commit_ = std::make_unique<TOracleQuery>();
                commit_->SetSession(settings_.session);
                commit_->SetSQLText(QStringLiteral("commit write nowait"));
            }
            commit_->Execute();
            result_.stored = number;
        } catch (const std::exception& error) {
            try {
                settings_.session->Rollback();
            } catch (const std::exception&) {
                // The failure reported is the insert's.
            }
            result_.failed = true;
            result_.failedNumber = number;
            result_.failedLines = lines.join(kCrLf);
            result_.message = QString::fromUtf8(error.what());
        }
    }

    const Settings& settings_;
    std::unique_ptr<TOracleQuery> commit_;
    Result result_;
    std::vector<Variable> variables_;
    int range_ = 0;
    bool store_ = true;
};

} // namespace

Result load(const QStringList& lines, const Settings& settings)
{
    return Loader(settings).run(lines);
}

} // namespace ScriptLoader
