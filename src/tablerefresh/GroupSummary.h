#pragma once

#include <QList>
#include <QString>

// The counts of one table's pass of a group import.
struct GroupPassCounts
{
    QString label; // the table as the summary names it
    int all = 0;
    int inserted = 0;
    int updated = 0;
    int errors = 0;
};

// The summary table of a group import: a header, a rule and one line per table, every
// line ended by CR LF; the errors column stays empty for a table without errors.
QString GroupImportSummary(const QList<GroupPassCounts>& passes);
