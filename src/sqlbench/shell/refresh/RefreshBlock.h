#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The table-refresh block: one PL/SQL block (or a stored procedure) that brings a
// destination table up to date with a source table of the same structure, maybe read
// through a database link. Every source row updates the destination row of the same
// unique key or is inserted; optionally destination rows without a source row are
// deleted. The block reports through a database pipe, or through an error procedure.
namespace RefreshBlock {

// Copied on insert, never compared or updated.
bool isAuditColumn(const QString& column);

struct Column
{
    QString name;
    bool marked = false; // compared, and alone updated, when any column is marked
};

struct Inputs
{
    QString sourceOwner;
    QString sourceTable;
    QString link; // the source is read through it when given
    QString destinationOwner;
    QString destinationTable;
    // Entries "COLUMN TYPE", in key order.
    QStringList uniqueKey;
    // The destination's columns in table order.
    QList<Column> columns;
    bool update = true;
    bool deleteRows = false;
    // The column that inserted rows take from the sequence.
    bool sequence = false;
    QString sequenceField;
    QString sequenceName;
    // A stored procedure of that name instead of an anonymous block.
    bool procedure = false;
    QString procedureName;
    // Progress goes to the pipe; without it, errors go to the error procedure, which
    // saves them in ZORV_UTIL.ZORV_ERR or prints them.
    bool pipe = true;
    QString pipeName = QStringLiteral("REFRESH");
    bool saveErrors = true;
};

// OWNER.TABLE, and "@" and the link for the source.
QString sourceText(const Inputs& inputs);
QString destinationText(const Inputs& inputs);

struct Block
{
    QStringList lines;
    QString error; // why nothing was generated

    bool generated() const { return error.isEmpty(); }
    QString text() const { return lines.join(u'\n'); }
};

// The block, line by line, or the message that stopped generation: no unique key, a
// missing owner or table, the same table on both sides, or a name that cannot go into
// the block.
Block generate(const Inputs& inputs);

} // namespace RefreshBlock
