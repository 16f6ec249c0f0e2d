#include "MainLink.h"

#include "FormWidgets.h"
#include "MdiPlacement.h"
#include "RunLog.h"
#include "RunOutcome.h"
#include "TOracleDataSet.h"
#include "TOracleQuery.h"
#include "UnattendedDialogs.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStringList>
#include <QWidget>

namespace MainLink {

TOracleDataSet* dataSet(QObject* owner, const char* name, const QStringList& sql)
{
    auto* set = FormWidgets::named<TOracleDataSet>(name, owner);
    set->SetSession(session());
    set->SetSQL(sql);
    set->SetReadOnly(true);
    return set;
}

TOracleQuery* query(QObject* owner, const char* name, const QStringList& sql)
{
    auto* result = FormWidgets::named<TOracleQuery>(name, owner);
    result->SetSession(session());
    result->SetSQL(sql);
    return result;
}

void showWindow(QWidget* window)
{
    if (fmMain)
        openMdiChild(*fmMain->mdiArea, window);
    else
        window->show();
}

bool leaveFindings(QWidget& window, const QString& command, const QStringList& findings)
{
    window.setProperty("p_napaka", true);
    for (const QString& finding : findings)
        RunOutcome::fail(command + QStringLiteral(": ") + finding);
    if (findings.isEmpty()) RunOutcome::fail(command + QStringLiteral(": the window leaves work for the operator."));
    if (!UnattendedDialogs::withoutOperator()) return false;
    RunLog::write(QStringLiteral("%1: no operator to look at the window \"%2\": it is closed.")
                      .arg(command, window.windowTitle()));
    FormWidgets::closeToolWindow(window);
    return true;
}

} // namespace MainLink
