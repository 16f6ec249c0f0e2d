#include "DbfRecordIndex.h"

#include "XBase1.h"

QHash<QString, QList<quint32>> recordsByFieldText(TXBase& dbf, const QString& field)
{
    QHash<QString, QList<quint32>> records;
    for (quint32 record = 1; record <= dbf.RecordCount(); ++record) {
        dbf.GotoRecord(record);
        records[dbf.GetFieldStr(field).trimmed()] << record;
    }
    return records;
}
