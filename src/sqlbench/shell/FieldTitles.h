#pragma once

#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

class TOracleDataSet;

namespace FieldTitles {

// Shows only the listed fields (name, title) of an open dataset, under their titles.
void showFields(TOracleDataSet& dataSet, const std::vector<std::pair<QString, QString>>& shown);

// Shows the dates of the named fields with their time of day (DD.MM.YYYY HH24:MI:SS).
void showTimes(TOracleDataSet& dataSet, const QStringList& fields);

} // namespace FieldTitles
