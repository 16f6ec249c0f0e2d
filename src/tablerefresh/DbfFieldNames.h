#pragma once

#include "Tipi.h"

#include <QList>
#include <QStringList>
#include <optional>

// The field names of a DBF file as it stands, upper-cased; none when there is no such file
// or it cannot be read as one.
std::optional<QStringList> existingDbfFieldNames(const QString& path);

// The field names of a field list, upper-cased.
QStringList dbfFieldNames(const QList<tipDBFStruktura>& fields);

// The two lists name the same fields, in any order.
bool sameDbfFields(QStringList first, QStringList second);
