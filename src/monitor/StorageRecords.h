#pragma once

#include <QString>
#include <QStringList>

// What the storage manager's pages hold, as text, and the statements an Apply sends: in
// mode "Modify" only the clauses of the fields that differ from the snapshot taken when
// the page was filled. Flags are "T" or "F"; a size carries its unit, 'K' or 'M'.

struct TaTS
{
    QString Name, Online, ReadOnly, Permanent, IniSize, NextSize, Inc, Min, Unlimited, Value;
    QChar iniUnit = u'K', nextUnit = u'K';
};

struct TaDF
{
    QString Name, Online, TableSpace, UseExisting, FileSize, EnableAuto, Increment, Unlimited, Value;
    QChar sizeUnit = u'M', incrementUnit = u'M', valueUnit = u'M';
};

struct TaRB
{
    QString Name, Online, TableSpace, IniSize, NextSize, OptSize, MinNum, Max;
    QChar iniUnit = u'K', nextUnit = u'K', optUnit = u'K';
};

// The statements of one Apply, run in order until one fails, and the message of success;
// `refusal` instead when the page lacks what the Apply needs (nothing is run).
struct StoragePlan
{
    QStringList statements;
    QString success;
    QString refusal;
};

namespace StorageApply {

// `datafileClause`: the DATAFILE clause prepared for a new tablespace.
StoragePlan tablespace(const TaTS& page, const TaTS& snapshot, bool isNew, const QString& datafileClause);

// The DATAFILE clause of a new tablespace's file (" DATAFILE 'name' SIZE 10M ...").
QString newTablespaceFile(const TaDF& page, QString* refusal);

// A data file added to a tablespace (new) or changed (modify).
StoragePlan datafile(const TaDF& page, const TaDF& snapshot, bool isNew, bool autoExtendChecked);

StoragePlan rollbackSegment(const TaRB& page, const TaRB& snapshot, bool isNew);

} // namespace StorageApply
