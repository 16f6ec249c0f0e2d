#include "Main.h"

#include "IDialogs.h"
#include "IFileInfo.h"
#include "IniFile.h"
#include "iKript.h"

#include <QCoreApplication>
#include <QMdiArea>

TfmMain* fmMain = nullptr;

namespace {

struct LanguageText
{
    QString TfmMain::*field;
    const char* english;
    const char* slovenian; // UTF-8
};

const LanguageText kLanguageTexts[] = {
    {&TfmMain::nizMain, "PL/SQL Editor", "PL/SQL urejevalnik"},
    {&TfmMain::nizError, "ERROR", "NAPAKA"},
    {&TfmMain::nizStart, "Start", "Začni"},
    {&TfmMain::nizStop, "STOP", "STOP"},
    {&TfmMain::nizCommit, "COMMIT", "POTRDI"},
    {&TfmMain::nizRollback, "ROLLBACK", "NAZAJ"},
    {&TfmMain::nizExit, "E&xit", "&Izhod"},
    {&TfmMain::nizSave, "&Save", "&Shrani"},
    {&TfmMain::nizRefresh, "&Refresh", "&Osveži"},
    {&TfmMain::nizErrorRB, "ERROR ON PUTING", "NAPAKA PRI POSTAVLJANJU"},
    {&TfmMain::napakaRestricted, "ERROR ON RESTRICTED SESSION", "NAPAKA PRI DOVOLJENJU ZA PRIJAVO!"},
    {&TfmMain::nizRestricted, "There are non restricted sessions!  Terminate script execution?",
     "Obstajajo nezaželjene prijave! Prekinitev izvajanja skripte?"},
    {&TfmMain::nizWrongVer, "WRONG VERSION", "NAPAČNA VERZIJA"},
    {&TfmMain::nizWrongVerLast, "LAST VERSION:", "ZADNJA VERZIJA:"},
    {&TfmMain::nizWrongVerAll, "ALLOVED VERSIONS:", "DOVOLJENE VERZIJE:"},
    {&TfmMain::nizMissingRights,
     "CHECK  SELECT ANY DICTIONARY(FROM 10G)  or  SELECT ANY TABLE(TILL 10G)  rights !",
     "Preveri  SELECT ANY DICTIONARY(OD 10G)  ali  SELECT ANY TABLE(DO 10G)  pravico !"},
    {&TfmMain::nizDone, "", "Narejeno."},
};

} // namespace

TfmMain::TfmMain(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("fmMain"));
    fmMain = this;
    // The message dialog speaks the workbench's language.
    setMsgDlgLanguageSource(
        [this] { return currLanguage == u"SLO" ? MsgDlgLanguage::Slovenian : MsgDlgLanguage::English; });
    mdiArea = new QMdiArea(this);
    mdiArea->setObjectName(QStringLiteral("mdiArea"));
    setCentralWidget(mdiArea);
    resize(800, 560);
    setWindowTitle(QStringLiteral("PL/SQL Editor"));
    FormCreate();
}

TfmMain::~TfmMain()
{
    setMsgDlgLanguageSource({});
    if (fmMain == this) fmMain = nullptr;
}

void TfmMain::FormCreate()
{
    const win::IniFile ini(monitorIniPath());
    currLanguage =
        ini.readString(QStringLiteral("PL/SQL"), QStringLiteral("CURR_LANGUAGE"), QStringLiteral("ANG"));

    setLanguageTexts();
    mainString = windowTitle();
    setWindowTitle(nizMain + QStringLiteral("    ") + p_verzijaPLSQL);
}

void TfmMain::setLanguageTexts()
{
    const bool slovenian = currLanguage == u"SLO";
    for (const LanguageText& text : kLanguageTexts)
        this->*text.field = QString::fromUtf8(slovenian ? text.slovenian : text.english);
    p_verzijaPLSQL = versionTitle(QCoreApplication::applicationFilePath());
}
