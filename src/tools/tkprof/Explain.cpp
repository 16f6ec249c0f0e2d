/*
 * Gets execution plans and user names from a database session for the report. A PlanTable should
 * live around the use of the Explainer, since its constructor makes sure the plan table exists and
 * its destructor drops a table it created. Each plan request writes rows under one fixed statement
 * id, reads them back and rolls back, so that the next request starts without them. Database
 * errors do not leave these functions: they turn into a line of the plan, an empty name or a table
 * that is missing when the plans are asked for.
 */
#include "Explain.h"

#include "TOracleQuery.h"
#include "TOracleSession.h"

#include <map>

namespace tkprof {

namespace {

const QString kStatementId = QStringLiteral("ZORV_TKPROF");
const QString kPlanTable = QStringLiteral("ZORV_TKPROF_PLAN");

// Runs a statement whose result is not needed; errors pass to the caller, and each caller here
// catches them.
void run(TOracleSession& session, const QString& sql)
{
    TOracleQuery statement;
    statement.SetSession(&session);
    statement.SetSQLText(sql);
    statement.Execute();
}

QStringList planOf(TOracleSession& session, const QString& text)
{
    QStringList lines;
    try {
        // The statement is appended after arg() has filled the placeholders, so a "%1" inside its
        // own text stays as it is.
        run(session, QStringLiteral("EXPLAIN PLAN SET STATEMENT_ID = '%1' INTO %2 FOR ")
                             .arg(kStatementId, kPlanTable) +
                         text);
        TOracleQuery plan;
        plan.SetSession(&session);
        plan.SetSQLText(QStringLiteral("select id, parent_id, operation, options, object_name from %1 "
                                       "where statement_id = :id order by id")
                            .arg(kPlanTable));
        plan.DeclareVariable(QStringLiteral("id"), otString);
        plan.SetVariable(QStringLiteral("id"), kStatementId);
        plan.Execute();
        std::map<std::int64_t, int> depth;
        for (; !plan.Eof(); plan.Next()) {
            // The depth comes from the parent's, which works because the order by id brings a
            // parent before its children. Id 0 without a parent gets level 0 and 2 blanks, id 1
            // under 0 gets level 1 and 4 blanks, id 2 under 1 gets 6.
            const std::int64_t id = plan.FieldAsInteger(0);
            const int level = plan.FieldIsNull(1) ? 0 : depth[plan.FieldAsInteger(1)] + 1;
            depth[id] = level;
            QString line = QString(2 * level + 2, u' ') + plan.FieldAsString(2);
            if (!plan.FieldAsString(3).isEmpty()) line += u' ' + plan.FieldAsString(3);
            if (!plan.FieldAsString(4).isEmpty())
                line += QStringLiteral(" OF '") + plan.FieldAsString(4) + u'\'';
            lines << line;
        }
    } catch (const std::exception& error) {
        // Lines read before the error are kept, with the error after them.
        lines << QStringLiteral("Error in explain: ") + QString::fromUtf8(error.what());
    }
    // Runs after a failure too. Rows left behind would show up in the next statement's plan, as
    // the id is the same. It also undoes any other uncommitted work on this session.
    try {
        session.Rollback();
    } catch (const std::exception&) {
        // Nothing of the explain user's is kept either way.
    }
    return lines;
}

} // namespace

PlanTable::PlanTable(TOracleSession& session) : session_(session)
{
    try {
        TOracleQuery exists;
        exists.SetSession(&session);
        exists.SetSQLText(
            QStringLiteral("select count(*) from user_tables where table_name = '%1'").arg(kPlanTable));
        exists.Execute();
        // A table that was already there leaves created_ false, so the destructor does not drop
        // it.
        if (exists.FieldAsInteger(0) > 0) return;
        run(session,
            QStringLiteral("create table %1 (statement_id varchar2(30), timestamp date, operation "
                           "varchar2(30), options varchar2(255), object_owner varchar2(128), object_name "
                           "varchar2(128), id number, parent_id number, position number, cost number, "
                           "cardinality number)")
                .arg(kPlanTable));
        created_ = true;
    } catch (const std::exception&) {
        // Each statement then reports why it has no plan.
    }
}

// An exception leaving a destructor would end the program, so a failing drop is swallowed.
PlanTable::~PlanTable()
{
    if (!created_) return;
    try {
        run(session_, QStringLiteral("drop table %1").arg(kPlanTable));
    } catch (const std::exception&) {
        // The table stays behind for the next run, which uses it.
    }
}

// Both functions hold the session by reference, so it must outlive the Explainer and its copies.
Explainer sessionExplainer(TOracleSession& session)
{
    Explainer explainer;
    explainer.plan = [&session](const TracedStatement& statement) { return planOf(session, statement.text); };
    explainer.userName = [&session](std::int64_t user) {
        try {
            TOracleQuery query;
            query.SetSession(&session);
            query.SetSQLText(QStringLiteral("select username from all_users where user_id = :id"));
            query.DeclareVariable(QStringLiteral("id"), otInteger);
            query.SetVariable(QStringLiteral("id"), user);
            query.Execute();
            // An unknown id gives an empty name, and the report then prints the bare number.
            return query.Eof() ? QString() : query.FieldAsString(0);
        } catch (const std::exception&) {
            return QString();
        }
    };
    return explainer;
}

} // namespace tkprof
