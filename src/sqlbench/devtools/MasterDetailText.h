#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <optional>
#include <vector>

// What the master-detail window computes from texts: its definition files (*.mdq), the
// variables of the master query and the select list that the column grid edits.
namespace MasterDetailText {

struct LevelDefinition
{
    QString owner;
    QString master; // the table of an earlier level it hangs on; empty for level 1
    QString table;
    QString query;  // lines joined with LF
};
using Definitions = std::array<LevelDefinition, 3>;

// The file's lines: per level owner, master, table, the query's lines (one empty line
// for an empty query) and "#".
QStringList FileLines(const Definitions& levels);
// The definitions of a file's lines; nothing when it has fewer than three blocks.
std::optional<Definitions> ReadFile(const QStringList& lines);

struct Variable
{
    QString name; // upper case, with its type letter
    bool integer = false;
    QString defaultValue() const { return integer ? QStringLiteral("0") : QStringLiteral("%"); }
    QString label() const { return name.mid(1) + u':'; }
};
constexpr int kMaxVariables = 3;

// The variables of the master query, each once in the order met. A colon in a literal,
// a quoted name or a comment is none; a name ends at the first character that cannot be
// in an identifier and must begin with I (integer) or S (string).
struct Scan
{
    std::vector<Variable> variables;
    enum class Problem { None, WrongLetter, TooMany } problem = Problem::None;
};
Scan ScanVariables(const QString& query);

// The select list with the column added, or taken out when it is one of the list's
// comma-separated names; "*" stands for all columns and comes back when the list empties.
QString ToggleColumn(const QString& list, const QString& column);

// The query of all a table's columns, with the WHERE clause of its link when given.
QStringList TableQuery(const QString& owner, const QString& table, const QString& where);

} // namespace MasterDetailText
