// zorv_mon: the monitor.
#include "IDialogs.h"
#include "driver/EmbeddedDriver.h"
#include "Utils.h"
#include "fmMonitor.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    initMessageDialogDefaults();
    inst::registerEmbeddedDriver();

    TfmMonitor monitor(QCoreApplication::arguments().mid(1));
    // The deletion dialog of stored readings exists, hidden, from the start.
    TfmUtils utils(monitor, &monitor);
    utils.hide();
    monitor.show();
    return application.exec();
}
