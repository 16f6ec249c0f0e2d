#include "PasswordMask.h"

#include <QRegularExpression>
#include <cctype>

namespace ora {

namespace {

bool isWordChar(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$' || c == '#';
}

bool isBlank(char c)
{
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

// The word starting at `at`, compared without regard to case.
bool wordAt(std::string_view text, size_t at, std::string_view word)
{
    if (at + word.size() > text.size()) return false;
    for (size_t i = 0; i < word.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(text[at + i])) != word[i]) return false;
    const size_t end = at + word.size();
    return end == text.size() || !isWordChar(text[end]);
}

size_t skipBlanks(std::string_view text, size_t at)
{
    while (at < text.size() && isBlank(text[at]))
        ++at;
    return at;
}

// The end of the password that starts at `at`: a quoted name, a literal (after
// VALUES), or a run of characters up to a blank, quote, parenthesis or ";".
size_t passwordEnd(std::string_view text, size_t at)
{
    if (at >= text.size()) return at;
    const char open = text[at];
    if (open == '"' || open == '\'') {
        // Inside a literal a quote is doubled; both forms end at the next lone quote.
        size_t i = at + 1;
        while (i < text.size() && text[i] != open)
            ++i;
        return i < text.size() ? i + 1 : i;
    }
    size_t i = at;
    while (i < text.size() && !isBlank(text[i]) && text[i] != '\'' && text[i] != '"' && text[i] != ';' &&
           text[i] != '(' && text[i] != ')')
        ++i;
    return i;
}

// The start of the password after a keyword (and the blanks that must follow it, unless
// the password is quoted), or npos when the keyword is not there.
size_t passwordAfter(std::string_view text, size_t at, std::string_view keyword)
{
    if (!wordAt(text, at, keyword)) return std::string_view::npos;
    const size_t after = at + keyword.size();
    const size_t start = skipBlanks(text, after);
    const bool quoted = start < text.size() && (text[start] == '"' || text[start] == '\'');
    return start > after || quoted ? start : std::string_view::npos;
}

} // namespace

std::string maskedStatement(std::string_view text)
{
    std::string out;
    size_t copied = 0;
    auto hide = [&](size_t start, size_t end) {
        out.append(text.substr(copied, start - copied));
        out += '*';
        copied = end;
    };
    for (size_t i = 0; i < text.size(); ++i) {
        if ((i > 0 && isWordChar(text[i - 1])) || !wordAt(text, i, "IDENTIFIED")) continue;
        const size_t by = skipBlanks(text, i + 10);
        if (by == i + 10) continue;
        size_t at = passwordAfter(text, by, "BY");
        if (at == std::string_view::npos) continue;
        if (const size_t hash = passwordAfter(text, at, "VALUES"); hash != std::string_view::npos) at = hash;
        size_t end = passwordEnd(text, at);
        if (end == at) continue;
        hide(at, end);
        // ALTER USER ... IDENTIFIED BY new REPLACE old
        const size_t replace = skipBlanks(text, end);
        if (const size_t old = passwordAfter(text, replace, "REPLACE");
            replace > end && old != std::string_view::npos) {
            end = passwordEnd(text, old);
            if (end > old) hide(old, end);
        }
        i = end - 1;
    }
    if (copied == 0) return std::string(text);
    out.append(text.substr(copied));
    return out;
}

QString maskedStatement(const QString& text)
{
    if (!text.contains(QLatin1String("IDENTIFIED"), Qt::CaseInsensitive)) return text;
    const QByteArray utf8 = text.toUtf8();
    return QString::fromStdString(maskedStatement(std::string_view(utf8.constData(), size_t(utf8.size()))));
}

QString maskedCommandLine(const QString& commandLine)
{
    static const QRegularExpression logon(
        QStringLiteral("(^|\\s)((?:USERID=)?[A-Z][A-Z0-9_$#]*)/[^/@\\s]+(?=@|\\s|$)"),
        QRegularExpression::CaseInsensitiveOption);
    QString masked = commandLine;
    masked.replace(logon, QStringLiteral("\\1\\2/*****"));
    return masked;
}

} // namespace ora
