// zorv_rfs: the table refresh program.
#include "IDialogs.h"
#include "driver/EmbeddedDriver.h"
#include "fmRFS.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    initMessageDialogDefaults();
    inst::registerEmbeddedDriver();

    TfmRFS rfs(QCoreApplication::arguments().mid(1));
    rfs.show();
    const int result = application.exec();
    return result != 0 ? result : rfs.exitCode();
}
