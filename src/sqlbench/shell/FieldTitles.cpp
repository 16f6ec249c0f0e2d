#include "FieldTitles.h"

#include "TField.h"
#include "TOracleDataSet.h"

#include <algorithm>

namespace FieldTitles {

void showFields(TOracleDataSet& dataSet, const std::vector<std::pair<QString, QString>>& shown)
{
    for (int i = 0; i < dataSet.FieldCount(); ++i) {
        TField& field = dataSet.Fields(i);
        const auto it = std::find_if(shown.begin(), shown.end(), [&field](const auto& entry) {
            return entry.first == field.FieldName();
        });
        field.SetVisible(it != shown.end());
        if (it != shown.end()) field.SetDisplayLabel(it->second);
    }
}

void showTimes(TOracleDataSet& dataSet, const QStringList& fields)
{
    for (const QString& name : fields)
        if (TField* field = dataSet.FindField(name))
            field->SetDisplayFormat(QStringLiteral("DD.MM.YYYY HH24:MI:SS"));
}

} // namespace FieldTitles
