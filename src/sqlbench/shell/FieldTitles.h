#pragma once

#include <QString>
#include <utility>
#include <vector>

class TOracleDataSet;

namespace FieldTitles {

// Shows only the listed fields (name, title) of an open dataset, under their titles.
void showFields(TOracleDataSet& dataSet, const std::vector<std::pair<QString, QString>>& shown);

} // namespace FieldTitles
