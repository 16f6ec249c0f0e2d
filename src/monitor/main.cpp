// zorv_mon: the monitor.
#include "IDialogs.h"
#include "driver/EmbeddedDriver.h"
#include "fmMonitor.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    initMessageDialogDefaults();
    inst::registerEmbeddedDriver();

    TfmMonitor monitor(QCoreApplication::arguments().mid(1));
    monitor.show();
    return application.exec();
}
