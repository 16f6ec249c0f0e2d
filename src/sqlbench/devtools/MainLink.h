#pragma once

#include "Main.h"

class QObject;
class QWidget;
class TOracleDataSet;
class TOracleQuery;

// What the development tools read of the workbench's main window.
namespace MainLink {

// The windows speak Slovenian.
inline bool slovenian()
{
    return fmMain && fmMain->currLanguage == u"SLO";
}

inline TOracleSession* session()
{
    return fmMain ? fmMain->osOracle : nullptr;
}

// A read-only dataset or a query of a window, on the main session, named as the window
// knows it.
TOracleDataSet* dataSet(QObject* owner, const char* name, const QStringList& sql);
TOracleQuery* query(QObject* owner, const char* name, const QStringList& sql);

// Shows a new tool window among the main window's children (on its own without one).
void showWindow(QWidget* window);

// A window of an unattended command that leaves work for the operator: its findings fail
// the run (RunOutcome), and where nobody can answer the window it closes itself. True when
// it was closed.
bool leaveFindings(QWidget& window, const QString& command, const QStringList& findings);

} // namespace MainLink
