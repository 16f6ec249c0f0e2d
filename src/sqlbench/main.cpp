// zorv_sql: the workbench.
#include "Main.h"

#include "AdminWindows.h"
#include "DevTools.h"
#include "IDialogs.h"
#include "JobConsoles.h"
#include "MaintenanceWindows.h"
#include "TableWindows.h"
#include "driver/EmbeddedDriver.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    initMessageDialogDefaults();
    inst::registerEmbeddedDriver();
    registerDevTools();
    registerMaintenanceWindows();
    registerJobConsoles();
    registerAdminWindows();
    registerTableWindows();

    TfmMain main(QCoreApplication::arguments().mid(1));
    main.show();
    return application.exec();
}
