#pragma once

#include <QString>

// The log of unattended runs: what the run did, what failed, and the messages that only
// inform, each line with its time; any thread may write. It goes to the file
// ZORV_SQL_RUN.LOG of the program folder (appended, UTF-8) and to the error output.
namespace RunLog {

QString path();
void write(const QString& text);

} // namespace RunLog
