/*
 * Formats the contents of a trace as a text report, or as a script of its statements. The report
 * has a header, a section for each statement listedStatements() returns, and closing totals. Those
 * totals are taken from the whole trace, so sys=no, aggregation and print= change the sections but
 * not the sums. Call figures sit in arrays indexed by Parse, Execute and Fetch, and the loops from
 * Parse to Fetch need these to be consecutive. Times stay in microseconds until they are printed
 * or sorted by.
 */
#include "Report.h"

#include <QDateTime>
#include <algorithm>
#include <map>
#include <tuple>

namespace tkprof {

namespace {

const QString kStars = QString(80, u'*');

// Both conditions count: what SYS (user 0) runs directly stays in the report, and so do recursive
// statements of other users.
bool leftOut(const TracedStatement& statement, const Options& options)
{
    return !options.sys && statement.recursive() && statement.user == 0;
}

// Merges repeated statements into their first occurrence, which keeps its place in the trace order
// and its other fields. The depth is part of the key, so a text run both directly and recursively
// stays two entries.
std::vector<TracedStatement> aggregated(const std::vector<TracedStatement>& statements)
{
    std::vector<TracedStatement> result;
    std::map<std::tuple<QString, std::int64_t, int>, std::size_t> seen;
    for (const TracedStatement& statement : statements) {
        const auto key = std::make_tuple(statement.text, statement.user, statement.depth);
        const auto found = seen.find(key);
        if (found == seen.end()) {
            // Stores the index the statement is about to get. A pointer would not do, as the
            // vector moves its elements when it grows.
            seen[key] = result.size();
            result.push_back(statement);
            continue;
        }
        for (int call = Parse; call <= Fetch; ++call)
            result[found->second].calls[call] += statement.calls[call];
    }
    return result;
}

// Two decimals: 1500000 gives "1.50", and 4999 gives "0.00".
QString seconds(std::int64_t micros)
{
    return QString::number(double(micros) / 1e6, 'f', 2);
}

// The widths match the dashes of the rule in callTable() and have to change with it. A negative
// width aligns left; a longer value is not cut but pushes the rest of its line to the right.
QString tableLine(const QString& name, const CallTotals& t)
{
    return QStringLiteral("%1 %2  %3 %4 %5 %6 %7  %8\n")
        .arg(name, -7)
        .arg(t.count, 6)
        .arg(seconds(t.cpu), 8)
        .arg(seconds(t.elapsed), 10)
        .arg(t.disk, 10)
        .arg(t.query, 10)
        .arg(t.current, 10)
        .arg(t.rows, 10);
}

QString callTable(const std::array<CallTotals, 3>& calls)
{
    const QString rule =
        QStringLiteral("------- ------  -------- ---------- ---------- ---------- ----------  ----------\n");
    CallTotals total;
    for (const CallTotals& call : calls)
        total += call;
    return QStringLiteral(
               "call     count       cpu    elapsed       disk      query    current        rows\n") +
           rule + tableLine(QStringLiteral("Parse"), calls[Parse]) +
           tableLine(QStringLiteral("Execute"), calls[Execute]) +
           tableLine(QStringLiteral("Fetch"), calls[Fetch]) + rule +
           tableLine(QStringLiteral("total"), total);
}

// Writes no line for a count of zero. Misses of fetch calls are not shown.
QString misses(const std::array<CallTotals, 3>& calls)
{
    QString text;
    if (calls[Parse].misses > 0)
        text += QStringLiteral("Misses in library cache during parse: %1\n").arg(calls[Parse].misses);
    if (calls[Execute].misses > 0)
        text += QStringLiteral("Misses in library cache during execute: %1\n").arg(calls[Execute].misses);
    return text;
}

bool explainable(const TracedStatement& statement)
{
    // Queries, inserts, updates and deletes of the session itself.
    return !statement.recursive() && (statement.command == 2 || statement.command == 3 ||
                                      statement.command == 6 || statement.command == 7);
}

QString statementSection(const TracedStatement& statement, const Explainer* explainer, int& explained)
{
    QString text = QStringLiteral("\n") + statement.text + QStringLiteral("\n\n") +
                   callTable(statement.calls) + QStringLiteral("\n") + misses(statement.calls);
    QString user = QString::number(statement.user);
    if (explainer && explainer->userName) {
        // Asked anew for each section, so with a session behind it every listed statement costs a
        // query.
        const QString name = explainer->userName(statement.user);
        if (!name.isEmpty()) user += QStringLiteral("  (") + name + u')';
    }
    text += QStringLiteral("Parsing user id: ") + user + u'\n';
    if (statement.recursive()) text += QStringLiteral("Recursive depth: %1\n").arg(statement.depth);
    // The explainer may be null, and either of its functions may be empty.
    if (explainer && explainer->plan && explainable(statement)) {
        text += QStringLiteral("\nExecution Plan\n---------------------------------------------------\n");
        for (const QString& line : explainer->plan(statement))
            text += line + u'\n';
        // Counts attempts: a statement whose plan is just an error line is included.
        ++explained;
    }
    return text + u'\n' + kStars + u'\n';
}

} // namespace

double sortValue(const TracedStatement& statement, const QString& key)
{
    // Any prefix other than PRS and EXE is read as fetch, so the key is expected to have passed
    // parseOptions().
    const Call call = key.startsWith(QStringLiteral("PRS"))   ? Parse
                      : key.startsWith(QStringLiteral("EXE")) ? Execute
                                                              : Fetch;
    const CallTotals& t = statement.calls[call];
    const QString what = key.mid(3);
    if (what == u"CNT") return double(t.count);
    if (what == u"CPU") return double(t.cpu) / 1e6;
    if (what == u"ELA") return double(t.elapsed) / 1e6;
    if (what == u"DSK") return double(t.disk);
    if (what == u"QRY") return double(t.query);
    if (what == u"CU") return double(t.current);
    if (what == u"MIS") return double(t.misses);
    if (what == u"ROW") return double(t.rows);
    return 0;
}

// The order of the steps matters: merging comes before sorting so that the sums cover all the
// merged calls, and the cut comes last so that print= keeps the highest.
std::vector<TracedStatement> listedStatements(const TraceContents& trace, const Options& options)
{
    std::vector<TracedStatement> statements;
    for (const TracedStatement& statement : trace.statements)
        if (!leftOut(statement, options)) statements.push_back(statement);
    if (options.aggregate) statements = aggregated(statements);
    if (!options.sortKeys.isEmpty()) {
        // Adds figures of different units as they are: with EXECPU and EXEDSK, 1.5 seconds and 200
        // pages make 201.5, so the pages dominate.
        const auto sum = [&](const TracedStatement& statement) {
            double total = 0;
            for (const QString& key : options.sortKeys)
                total += sortValue(statement, key);
            return total;
        };
        // Being stable, it leaves statements with equal sums in trace order. The comparison must
        // stay a strict ">", since ">=" would break what the sort requires of it.
        std::stable_sort(statements.begin(), statements.end(),
                         [&](const TracedStatement& a, const TracedStatement& b) { return sum(a) > sum(b); });
    }
    // The first test asks whether print= was given, so print=0 still empties the list. A number
    // beyond the size changes nothing.
    if (options.print && std::size_t(*options.print) < statements.size())
        statements.resize(std::size_t(*options.print));
    return statements;
}

QString report(const TraceContents& trace, const Options& options, const Explainer* explainer)
{
    // One arg() call fills the three places in a single pass, so a "%3" in the file name is not
    // replaced.
    QString text =
        QStringLiteral("zorv_tkprof: %1\n\nTrace file: %2\nSort options: %3\n")
            .arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")),
                 options.traceFile,
                 options.sortKeys.isEmpty() ? QStringLiteral("default") : options.sortKeys.join(u' '));
    text += kStars +
            QStringLiteral("\n"
                           "count    = number of times the call was made\n"
                           "cpu      = cpu time in seconds spent in the call\n"
                           "elapsed  = elapsed time in seconds spent in the call\n"
                           "disk     = number of pages read from disk\n"
                           "query    = number of pages read for consistent reads\n"
                           "current  = number of pages written in current mode\n"
                           "rows     = number of rows processed by the call\n") +
            kStars + u'\n';

    // Raised by statementSection() through its reference parameter and printed near the end.
    int explained = 0;
    for (const TracedStatement& statement : listedStatements(trace, options))
        text += statementSection(statement, explainer, explained);

    std::array<CallTotals, 3> user{}, internal{};
    int userCount = 0, internalCount = 0;
    // Goes over trace.statements instead of the listed ones. Each parsed entry counts, so a
    // statement parsed three times adds 3 to its count.
    for (const TracedStatement& statement : trace.statements) {
        auto& totals = statement.recursive() ? internal : user;
        ++(statement.recursive() ? internalCount : userCount);
        for (int call = Parse; call <= Fetch; ++call)
            totals[call] += statement.calls[call];
    }
    text += QStringLiteral("\nOVERALL TOTALS FOR ALL NON-RECURSIVE STATEMENTS\n\n") + callTable(user) +
            u'\n' + misses(user);
    text += QStringLiteral("\nOVERALL TOTALS FOR ALL RECURSIVE STATEMENTS\n\n") + callTable(internal) +
            u'\n' + misses(internal);
    text += QStringLiteral("\n%1  user  SQL statements in session.\n"
                           "%2  internal SQL statements in session.\n"
                           "%3  SQL statements in session.\n")
                .arg(userCount, 5)
                .arg(internalCount, 5)
                .arg(userCount + internalCount, 5);
    // Left out without an explainer, which keeps "0 statements" for a run that explained but found
    // nothing to explain.
    if (explainer) text += QStringLiteral("%1  statements EXPLAINed in this session.\n").arg(explained, 5);
    text += kStars + QStringLiteral("\nTrace file: ") + options.traceFile + u'\n';
    // Merged afresh from the whole trace, whatever the options say. The same text under two users
    // or at two depths counts twice.
    text += QStringLiteral("%1  unique SQL statements in trace file.\n%2  lines in trace file.\n")
                .arg(int(aggregated(trace.statements).size()), 5)
                .arg(trace.lines, 5);
    return text;
}

// Nothing is merged here: a statement parsed twice appears twice, so the script repeats the work
// in its order.
QString recordScript(const TraceContents& trace)
{
    QString text;
    for (const TracedStatement& statement : trace.statements) {
        if (statement.recursive()) continue;
        // PL/SQL has semicolons of its own, so it needs the separate "/" line as its end.
        text += statement.text + (statement.plsql() ? QStringLiteral("\n/\n") : QStringLiteral(" ;\n"));
    }
    return text;
}

} // namespace tkprof
