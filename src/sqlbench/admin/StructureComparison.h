#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// One difference of a structure comparison: the object type and name from the block
// header, and the difference text (several lines joined by CR LF).
struct tipError
{
    QString tip;
    QString ime;
    QString napaka;
};

// The comparison of two structure texts (the content of *.sfg files): a block per object,
// headed "###<TYPE>#<NAME>#", the text ending with "###END##". Each block of the reference
// is looked up by its header in the current text and their bodies compared: a table line
// by line (constraints after "#CON", indexes after "#IND", names the database generated
// skipped), an index whole, any other object by its length. Lines match whole, whatever
// line breaks the texts use.
namespace StructureComparison {

struct Texts
{
    QString neObstaja; // the object or line is missing from the current text
    QString niEnako;   // an object other than a table or index differs
};

// The window keeps no more differences than this; one more stops the comparison.
inline constexpr int kMaxDifferences = 500;

struct Result
{
    QList<tipError> differences; // in the order of the reference's blocks
    bool tooMany = false;        // a difference beyond the limit stopped the comparison
};

Result compare(const QString& reference, const QString& current, const Texts& texts);

// The object type and name of a block header.
void headerTypeAndName(const QString& header, QString& type, QString& name);

// What the result grid shows of a difference: its first line, followed by " ....." when
// it has more.
QString firstLine(const QString& napaka);

// The lines of a difference file: the report header, then per difference its type and
// name and each line of its text indented by six blanks.
QStringList differenceFileLines(const QStringList& header, const QList<tipError>& differences);

} // namespace StructureComparison
