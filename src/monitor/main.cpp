// zorv_mon: the monitor.
#include "IDialogs.h"
#include "fmMonitor.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    initMessageDialogDefaults();

    TfmMonitor monitor(QCoreApplication::arguments().mid(1));
    monitor.show();
    return application.exec();
}
