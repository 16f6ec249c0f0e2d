#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// What the key-replace generator computes: the columns that hold a table's key value
// (those of the foreign keys that refer to it and the same-named columns of the listed
// owners, of the key's type and length), the operator's corrections kept in the column
// list file, and the block that replaces one key value by another in all of them.
namespace KeyReplace {

struct Column
{
    QString owner;
    QString table;
    QString column;

    // An entry without an owner counts as taken out: it is neither saved nor updated.
    bool removed() const { return owner.isEmpty(); }
    bool operator==(const Column&) const = default;
};

// A column as the dictionary describes it; the length is the precision, or the data
// length when there is none.
struct Candidate
{
    Column column;
    QString dataType;
    QString length;
};

// The key of the key table.
struct Key
{
    QString owner;
    QString table;
    QString type;
    QString length;
};

// The corrections of the column list file.
struct Corrections
{
    QList<Column> removed; // "-" lines
    QList<Column> added;   // "+" lines
};

// "owner table column", the parts separated by blanks; the column is the rest without
// trailing blanks.
Column parseEntry(const QString& text);
// The lines of a column list file; a line's first character is its sign, and any sign but
// "-" adds.
Corrections parseListFile(const QStringList& lines);
// The removed entries, then the added ones, each as its sign and "owner table column".
QStringList listFileLines(const Corrections& corrections);

// A column of the key's type and length outside the key table: CHAR and VARCHAR2 keys
// take both types.
bool fitsKey(const Candidate& candidate, const Key& key);

// The current list: the query's columns that fit the key and were not taken out, then the
// added ones not listed yet.
QList<Column> buildList(const QList<Candidate>& rows, const Key& key, const Corrections& corrections);

// The block that replaces the old value by the new one in every column of the list; the
// values go in as typed (a character key with its quotes).
QStringList block(const Key& key, const QString& oldValue, const QString& newValue,
                  const QList<Column>& columns);

} // namespace KeyReplace
