#include "CommandLine.h"

#include "Paths.h"
#include "TextFile.h"

#include <QRegularExpression>

namespace CommandLine {

namespace {

QString dropLeadingBlanks(const QString& text)
{
    qsizetype start = 0;
    while (start < text.size() && text[start] == u' ')
        ++start;
    return text.mid(start);
}

// The commands of a list and the pre-commands that act before the first logon.
const QStringList kCommands = {
    QStringLiteral("CONNECT"),         QStringLiteral("OWNER"),         QStringLiteral("LARGERB"),
    QStringLiteral("RESTRICTEDLOGIN"), QStringLiteral("SCRIPT"),        QStringLiteral("GRANT"),
    QStringLiteral("COMPARE"),         QStringLiteral("CHECK_TABLES"),  QStringLiteral("SISTEM"),
    QStringLiteral("IZVEDISQL"),       QStringLiteral("REFRESH"),       QStringLiteral("LASTVERSIONCHECK"),
    QStringLiteral("IMPORT"),          QStringLiteral("VERSION"),       QStringLiteral("ERRORS"),
    QStringLiteral("SHOWLOG"),         QStringLiteral("SAVELOGINDATA"), QStringLiteral("USELOGINDATA"),
    QStringLiteral("CLEARLOGINDATA"),  QStringLiteral("LANGUAGE"),
};

// The longest piece of an unknown word the log shows.
constexpr qsizetype kShownLength = 60;

QString quotedWhenNeeded(const QString& parameter)
{
    return parameter.isEmpty() || parameter.contains(u' ') ? u'"' + parameter + u'"' : parameter;
}

} // namespace

bool vzemiEnParameter(QString& rest, QString& parameter)
{
    QString text = rest;
    qsizetype end = -1;
    if (text.startsWith(u'"')) {
        text = dropLeadingBlanks(text.mid(1));
        end = text.indexOf(u'"');
    } else {
        end = text.indexOf(u' ');
    }
    // A quote never closed runs to the end rather than being lost.
    if (end < 0) end = text.size();
    parameter = text.left(end).trimmed().toUpper();
    rest = dropLeadingBlanks(text.mid(end + 1));
    return !rest.isEmpty();
}

Command parseCommandLine(const QString& line)
{
    const QString text = line.trimmed() + u' ';
    const qsizetype blank = text.indexOf(u' ');
    Command command;
    command.command = text.left(blank).trimmed().toUpper();
    // Blanks between the command and its first parameter do not make it an empty one.
    QString rest = dropLeadingBlanks(text.mid(blank + 1));
    if (vzemiEnParameter(rest, command.p1) && vzemiEnParameter(rest, command.p2))
        vzemiEnParameter(rest, command.p3);
    return command;
}

bool isCommand(const QString& word)
{
    return kCommands.contains(word);
}

QString unknownCommand(const QString& place, const Command& command)
{
    if (command.command.isEmpty() || isCommand(command.command)) return {};
    QString shown;
    for (const QChar c : QStringView(command.command).left(kShownLength))
        shown += c.isPrint() ? QString(c) : QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
    if (command.command.size() > kShownLength)
        shown += QStringLiteral("... (%1 characters)").arg(command.command.size());
    return QStringLiteral("%1: unknown command %2").arg(place, shown);
}

bool isSelectorCode(const QString& text)
{
    return !text.isEmpty() && QStringLiteral("12345XY").contains(text.toUpper());
}

Parameters Parameters::from(const QStringList& arguments)
{
    return {arguments.value(0), arguments.value(1), arguments.value(2), arguments.value(3)};
}

bool Parameters::isCommandFile() const
{
    return p0.startsWith(u'@');
}

bool Parameters::isMultiInstallation() const
{
    return isCommandFile() && win::fileNamePart(p0.mid(1)).toUpper().startsWith(u"MU_");
}

QString Parameters::commandFile() const
{
    return win::resolvePathCaseInsensitive(p0.mid(1));
}

QString Parameters::actionLine() const
{
    QStringList parts = {p0, v1, v2, v3};
    while (!parts.isEmpty() && parts.last().isEmpty())
        parts.removeLast();
    for (qsizetype i = 1; i < parts.size(); ++i)
        parts[i] = quotedWhenNeeded(parts[i]);
    return parts.join(u' ');
}

std::optional<QStringList> Parameters::list() const
{
    if (isCommandFile()) return readCommandFile(commandFile());
    const QString line = actionLine();
    return QStringList{isSelectorCode(v1) ? QStringLiteral("CONNECT ") + line : line};
}

std::optional<QStringList> readCommandFile(const QString& path)
{
    const auto text = win::readTextFile(path);
    if (!text) return std::nullopt;
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    QStringList lines = text->split(lineBreak);
    // A line break ends the last line; it starts no further one.
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    return lines;
}

} // namespace CommandLine
