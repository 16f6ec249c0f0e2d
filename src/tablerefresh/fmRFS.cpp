#include "fmRFS.h"

#include "IDialogs.h"
#include "IFileInfo.h"

#include <QCoreApplication>

TfmRFS* fmRFS = nullptr;

TfmRFS::TfmRFS(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("fmRFS"));
    fmRFS = this;
    // This program speaks Slovenian only, its message dialog too.
    setMsgDlgLanguageSource([] { return MsgDlgLanguage::Slovenian; });
    setWindowTitle(QStringLiteral("OSVEŽEVANJE TABEL"));
    resize(760, 540);
    FormCreate();
}

TfmRFS::~TfmRFS()
{
    setMsgDlgLanguageSource({});
    if (fmRFS == this) fmRFS = nullptr;
}

void TfmRFS::FormCreate()
{
    p_nizMain = windowTitle();
    pOrgMainCaption = windowTitle() + versionTitle(QCoreApplication::applicationFilePath());
    setWindowTitle(pOrgMainCaption);
}
