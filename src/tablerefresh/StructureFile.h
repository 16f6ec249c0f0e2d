#pragma once

#include "Tipi.h"

#include <QList>
#include <QStringList>
#include <functional>

// A transfer structure file (".str" or ".mst") as read from its lines.
struct StructureFile
{
    QString tabela;
    QList<tipKljuc> aKljuc;
    QList<tipKolone> aKolone;
    QString poljeAuto;
    QString sekAuto;
    // Every column name the file names (keys, numbered column, transferred columns), in the
    // order read; each must exist in the table.
    QStringList namedColumns;
};

// Reads the lines of a structure file. `substitute` turns the owner prefixes of a header
// value into the installation's schemas. A length or decimals that is not an integer throws
// EZorvError.
StructureFile readStructureFile(const QStringList& lines, const std::function<QString(const QString&)>& substitute);

// The table of a TABELA value split into owner and table; `defaultOwner` when it names no owner.
void splitStructureTable(const QString& tabela, const QString& defaultOwner, QString& owner, QString& table);


// The DBF field of a structure column: the ".str" mapping (numbers as text with room for
// the sign, dates as 19 characters, LONG/CLOB/BLOB as memos) or the ".mst" one (real dates,
// long VARCHAR2 and LONG/BLOB as memos).
tipDBFStruktura dbfFieldOfColumn(const QString& polje, const QString& oracleType, int length, int decimals,
                                 bool masterDetail);

// The fields of a structure's DBF file: POPRAVI first for a ".str" structure, then one per
// column.
QList<tipDBFStruktura> structureDbfFields(const StructureFile& structure, bool masterDetail);

// MEMO, CLOB and LONG columns: long texts, kept in the side file when they do not fit.
bool isLongTextType(const QString& type);
