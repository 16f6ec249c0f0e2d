/*
 * Supplies the trace window's file and command logic without any user interface. filesOf picks a
 * process's trace files by reading the id in their text, not by their names, and withoutStatements
 * cuts a trace down to its header. The formatter functions resolve the paths from the settings,
 * and formatterCommand turns the finished FormatterRun into arguments and input.
 */
#include "TraceFiles.h"

#include "Paths.h"
#include "TextFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace TraceFiles {

QString processIdText(const QString& spid)
{
    qsizetype zeros = 0;
    // Stopping one short of the end keeps the last digit: "000" gives "0", and an empty id stays
    // empty.
    while (zeros + 1 < spid.size() && spid[zeros] == u'0')
        ++zeros;
    return spid.mid(zeros);
}

bool belongsTo(const QString& text, const QString& pid)
{
    // "id:" is also found inside "pid:". For "pid: 0815, image" and the process id "815", the
    // digits "0815" are cut out and both sides compare as "815"; "8151" would not match.
    const qsizetype at = text.indexOf(QStringLiteral("id:"));
    if (at < 0 || pid.isEmpty()) return false;
    qsizetype from = at + 3;
    while (from < text.size() && text[from] == u' ')
        ++from;
    qsizetype end = from;
    while (end < text.size() && text[end].isDigit())
        ++end;
    // Without the check for at least one digit, a process id of blanks would equal a missing
    // number.
    return end > from && processIdText(text.mid(from, end - from)) == processIdText(pid.trimmed());
}

QStringList filesOf(const QString& folder, const QString& pid)
{
    QStringList matches;
    const QStringList names =
        QDir(folder).entryList({QStringLiteral("*.trc"), QStringLiteral("*.TRC")}, QDir::Files, QDir::Name);
    // Reads each candidate file whole; one that can't be read is left out without an error.
    for (const QString& name : names)
        if (const auto text = win::readTextFile(QDir(folder).filePath(name)); text && belongsTo(*text, pid))
            matches << name;
    return matches;
}

std::optional<QString> withoutStatements(const QString& text)
{
    const QStringList lines = text.split(u'\n');
    for (qsizetype i = 0; i < lines.size(); ++i)
        if (lines[i].contains(QStringLiteral("pid:"))) {
            // Splitting at the line feed leaves a carriage return on Windows lines; it is removed
            // so the result has plain line feeds throughout.
            QStringList head = lines.mid(0, i + 1);
            for (QString& line : head)
                if (line.endsWith(u'\r')) line.chop(1);
            return head.join(u'\n') + QStringLiteral("\n\n");
        }
    return std::nullopt;
}

QString formatterProgram(const QString& setting)
{
    if (win::lastSeparator(setting) >= 0) return setting;
    const QString beside = QDir(QCoreApplication::applicationDirPath()).filePath(setting);
    // The ".exe" is just tested for; the path returned stays without it.
    return QFileInfo::exists(beside) || QFileInfo::exists(beside + QStringLiteral(".exe")) ? beside : setting;
}

QString formatterFile(const QString& setting)
{
    return setting.isEmpty() || !QDir::isRelativePath(setting) ? setting
                                                               : win::joinPath(win::programFolder(), setting);
}

std::optional<FormatterCommand> formatterCommand(const FormatterRun& run)
{
    FormatterCommand command;
    command.program = run.program;
    command.arguments = {run.traceFile, run.outputFile};
    // A record run leaves out the explain and sort options even when they are set.
    if (run.record) {
        command.arguments << QStringLiteral("record=") + run.recordFile;
    } else {
        if (run.explain) {
            // The password reaches the formatter on its standard input only.
            command.arguments << QStringLiteral("explain=") + run.user + u'@' + run.server;
            command.input = run.password.toUtf8() + '\n';
        }
        if (!run.sort.isEmpty()) command.arguments << QStringLiteral("sort=(") + run.sort + u')';
    }
    if (run.print != u"ALL") {
        bool number = false;
        // toInt just checks the text, which is passed on as typed; empty text fails, and so does a
        // number beyond the int range.
        run.print.toInt(&number);
        if (!number) return std::nullopt;
        command.arguments << QStringLiteral("print=") + run.print;
    }
    if (!run.sys) command.arguments << QStringLiteral("sys=no");
    if (!run.aggregate) command.arguments << QStringLiteral("aggregate=no");
    return command;
}

} // namespace TraceFiles
