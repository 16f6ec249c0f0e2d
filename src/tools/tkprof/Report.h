#pragma once

#include "Options.h"
#include "TraceReader.h"

#include <functional>

namespace tkprof {

// The statements the report lists: one per text, user and depth (each parse on its own
// without aggregation), without the recursive statements of SYS when sys=no, in the
// order of the sum of the sort keys (highest first; trace order without keys), the
// first print=n of them.
std::vector<TracedStatement> listedStatements(const TraceContents& trace, const Options& options);

// The value of a sort key of a statement (times in seconds).
double sortValue(const TracedStatement& statement, const QString& key);

// What the report learns of the database when it explains: the plan lines of a
// statement (or its error), and the name of a user.
struct Explainer
{
    std::function<QStringList(const TracedStatement&)> plan;
    std::function<QString(std::int64_t user)> userName;
};

// The formatted report of a trace file.
QString report(const TraceContents& trace, const Options& options, const Explainer* explainer);

// The non-recursive statements of the trace, in its order, as a script: SQL ended by ";",
// PL/SQL by a line "/".
QString recordScript(const TraceContents& trace);

} // namespace tkprof
