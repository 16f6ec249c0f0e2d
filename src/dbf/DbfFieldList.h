#pragma once

// Field lines: the text form of a table structure ("NAZIV=C40", "ZNESEK=N12,2") that
// tables are created from and that a table's structure is extracted into.

#include <QString>

namespace dbf {

struct FieldSpec
{
    QString name; // upper case, at most 10 characters
    char type = 'C';
    int length = 0;
    int decimals = 0;
};

// The field a line describes; `index` (from 0) names a field whose line has no "=".
FieldSpec parseFieldLine(const QString& line, int index);

// "NAZIV=C40,0", or with `fixed` "NAZIV     =C040,000".
QString fieldLine(const QString& name, QChar type, int length, int decimals, bool fixed);

} // namespace dbf
