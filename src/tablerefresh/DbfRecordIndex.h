#pragma once

#include <QHash>
#include <QList>
#include <QString>

class TXBase;

// The records of a DBF file by the text of one field (padding removed), in file order: the
// rows of each head of a family's detail file, wherever they stand.
QHash<QString, QList<quint32>> recordsByFieldText(TXBase& dbf, const QString& field);
