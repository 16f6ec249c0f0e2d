#pragma once

#include <QString>
#include <QStringList>
#include <vector>

// The triggers that an import log reports as failed, rebuilt from the log's wrapped lines.
namespace ImportLogRepair {

struct Statement
{
    QString text;      // the whole CREATE TRIGGER statement
    QString firstLine; // its first line, for the report of a failure
};

// A line longer than this was wrapped by the import, and the next line continues it.
constexpr int kWrapWidth = 76;

// Every statement that begins on a line holding "CREATE TRIGGER" and ends where the END;
// closes its outermost BEGIN. Double quotes are dropped; a wrapped line's continuation is
// joined without a line break. A statement the log leaves unfinished is not returned.
std::vector<Statement> failedTriggers(const QStringList& lines);

} // namespace ImportLogRepair
