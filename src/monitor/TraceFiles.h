#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

// What the trace window does with the server's trace files and the formatter.
namespace TraceFiles {

// A process id without its leading zeros ("00012" gives "12"); an id of zeros only keeps
// its last one.
QString processIdText(const QString& spid);

// Whether a trace file belongs to the process: the whole number after the first "id:" of
// its text is the process id.
bool belongsTo(const QString& text, const QString& pid);

// The names of the "*.trc" files of the folder that belong to the process, in name order.
QStringList filesOf(const QString& folder, const QString& pid);

// The text of a trace file emptied of its traced statements: its lines up to and including
// the first that holds "pid:", and one empty line; nothing when no line holds it.
std::optional<QString> withoutStatements(const QString& text);

// The choices of the trace window for one run of the formatter.
struct FormatterRun
{
    QString program;
    QString traceFile;
    QString outputFile;
    bool record = false;
    QString recordFile;
    bool explain = false;
    QString user;
    QString password;
    QString server;
    QString sort;
    QString print = QStringLiteral("ALL");
    bool sys = false;
    bool aggregate = true;
};

// The formatter's arguments and what goes to its standard input.
struct FormatterCommand
{
    QString program;
    QStringList arguments;
    QByteArray input;
};

// The formatter named by the setting: a bare name is the program of that name beside the
// monitor when there is one there.
QString formatterProgram(const QString& setting);
// A file of the formatter's settings: a relative name lies in the program folder.
QString formatterFile(const QString& setting);

// The command of a run; nothing when the print count is neither "ALL" nor a whole number.
std::optional<FormatterCommand> formatterCommand(const FormatterRun& run);

} // namespace TraceFiles
