#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace tkprof {

// The command line of the formatter: the trace file, the output file and options.
struct Options
{
    QString traceFile;
    QString outputFile;
    QString recordFile;  // record=: the non-recursive statements as a script
    QString explainUser; // explain=user@alias; the password comes on standard input
    QString explainDatabase;
    QStringList sortKeys;     // sort=(k1,k2,...) or sort=k1,k2
    std::optional<int> print; // print=n: the first n statements only
    bool sys = true;          // sys=no leaves out recursive statements of SYS
    bool aggregate = true;    // aggregate=no lists each parse on its own
};

// The options of the arguments (without the program); the reason when they are wrong.
std::optional<Options> parseOptions(const QStringList& arguments, QString& error);

// The sort keys the formatter knows.
const QStringList& sortKeyNames();

} // namespace tkprof
