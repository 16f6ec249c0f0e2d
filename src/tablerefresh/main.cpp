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

    TfmRFS rfs;
    rfs.show();
    return application.exec();
}
