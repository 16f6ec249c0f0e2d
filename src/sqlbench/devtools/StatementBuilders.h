#pragma once

#include <QString>
#include <QStringList>
#include <vector>

// The statements the worksheet writes for the operator instead of running them: a SELECT
// from a table's marked columns and their filters, and an anonymous block that calls a
// stored routine with named parameters.
namespace StatementBuilders {

// One row of the select builder's column grid.
struct ColumnChoice
{
    bool show = false; // marked "+"
    QString name;      // as the dictionary names it
    QString type;      // data_type
    QString filter;    // typed by the operator, used as SQL
};

// The editor lines of the SELECT: "select ", the select list in lines of at most 90
// characters, " from owner.table" (with the alias xxx and the rowid when live) and the
// WHERE clause of the filters, if any.
QStringList SelectStatement(const QString& owner, const QString& table, const std::vector<ColumnChoice>& columns,
                            bool live);

// One row of the routine's parameter grid; a row without a name is a function's return.
struct Parameter
{
    QString name;
    QString type;  // data_type, as the grid shows it
    QString inOut; // IN, OUT, IN/OUT
    QString value; // typed by the operator
};

// The block that calls the routine (its full name, "owner.pkg.routine" for a packaged one):
// a comment line with the name, DECLARE with a variable for every OUT parameter, and the
// call with each parameter by name; a function's value is printed through DBMS_OUTPUT
// (with to_char unless it is a character type). Lines joined with `lineBreak`. Without a
// parameter list (`parametersShown` false) the routine is called with "()".
QString CallTemplate(const QString& name, bool parametersShown, const std::vector<Parameter>& parameters,
                     const QString& lineBreak);

} // namespace StatementBuilders
