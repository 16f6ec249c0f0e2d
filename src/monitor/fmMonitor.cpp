#include "fmMonitor.h"

#include "IFileInfo.h"

#include <QCoreApplication>
#include <QMdiArea>

TfmMonitor* fmMonitor = nullptr;

TfmMonitor::TfmMonitor(const QStringList& arguments, QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("fmMonitor"));
    fmMonitor = this;
    mdiArea = new QMdiArea(this);
    mdiArea->setObjectName(QStringLiteral("mdiArea"));
    setCentralWidget(mdiArea);
    setWindowTitle(QStringLiteral("SQL MONITOR/ADMINISTRATOR"));
    resize(900, 600);
    FormCreate(arguments);
}

TfmMonitor::~TfmMonitor()
{
    if (fmMonitor == this) fmMonitor = nullptr;
}

void TfmMonitor::FormCreate(const QStringList& arguments)
{
    currFormCaption = windowTitle() + versionTitle(QCoreApplication::applicationFilePath());
    lBackupForce = !arguments.isEmpty() && arguments.first().toUpper() == u"-B";
    setWindowTitle(currFormCaption);
}
