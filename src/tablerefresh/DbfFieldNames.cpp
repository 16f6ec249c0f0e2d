#include "DbfFieldNames.h"

#include "XBase1.h"

std::optional<QStringList> existingDbfFieldNames(const QString& path)
{
    TXBase file;
    file.SetFilename(path);
    try {
        file.Open();
    } catch (const std::exception&) {
        return std::nullopt;
    }
    QStringList names;
    for (int n = 1; n <= file.FieldCount(); ++n) names << file.GetFieldName(n).toUpper();
    file.Close();
    return names;
}

QStringList dbfFieldNames(const QList<tipDBFStruktura>& fields)
{
    QStringList names;
    for (const tipDBFStruktura& field : fields) names << field.polje.toUpper();
    return names;
}

bool sameDbfFields(QStringList first, QStringList second)
{
    first.sort();
    second.sort();
    return first == second;
}
