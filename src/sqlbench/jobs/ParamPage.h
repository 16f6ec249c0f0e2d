#pragma once

#include <QString>

class QObject;
class QWidget;
class TDBNavigator;
class TOracleDataSet;

// The one parameter row of the utility schema's jobs (ZORV_UTIL.ZMON_PARAM), editable in
// bound controls; a posted change is committed at once.
TOracleDataSet* paramRow(QObject* owner);
// Its navigator `onParam`: Post, Cancel and Refresh.
TDBNavigator* paramNavigator(QWidget* page, TOracleDataSet* row);

// A control of the page bound to a field of the row.
template <typename Control> Control* boundTo(QWidget* page, const char* name, TOracleDataSet* row, const char* field)
{
    auto* control = new Control(page);
    control->setObjectName(QString::fromLatin1(name));
    control->SetDataSet(row);
    control->SetDataField(QString::fromLatin1(field));
    return control;
}
