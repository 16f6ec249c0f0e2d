#include "DevTools.h"

#include "CheckVersion.h"
#include "DebugDisplay.h"
#include "Dialogs.h"
#include "EditPL.h"
#include "GrantAll.h"
#include "MasterDetail.h"
#include "ObjectStatus.h"
#include "Project.h"
#include "SQLPart.h"
#include "fmWorkSheet.h"
#include "plSQLStru.h"

void registerDevTools()
{
    registerErrorsWindow();
    registerCheckVersionWindow();
    registerGrantWindow();
    registerEditorWindow();
    registerBrowserWindow();
    registerWorkSheetWindow();
    registerSQLPartWindow();
    registerProjectWindow();
    registerMasterDetailWindow();
    // A statement run with its Debug switch on shows its text and binds before it runs.
    ora::setDebugDisplay([](const QString& text) { Dialogs::showMessage(text); });
}
