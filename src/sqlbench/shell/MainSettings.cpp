#include "MainSettings.h"

#include "Dialogs.h"
#include "IniFile.h"
#include "Main.h"
#include "Paths.h"
#include "iKript.h"

#include <QGuiApplication>
#include <QScreen>

namespace {

int integerSetting(const QString& text, int defaultValue)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    if (ok) return value;
    Dialogs::showError(QStringLiteral("'%1' is not a valid integer value").arg(text));
    return defaultValue;
}

QString orProgramFolder(const QString& folder)
{
    return folder.isEmpty() ? win::programFolder() : folder;
}

} // namespace

void readMainSettings(TfmMain& m)
{
    const win::IniFile ini(monitorIniPath());
    const auto plsql = [&ini](const char* key, const char* defaultValue = "") {
        return ini.readString(QStringLiteral("PL/SQL"), QString::fromLatin1(key),
                              QString::fromLatin1(defaultValue));
    };

    m.CurrentEditInitDir = plsql("CURR_DIR");
    m.TmpCurrentEditInitDir = m.CurrentEditInitDir;
    m.currentDateFormat = plsql("CURR_DATE_FORMAT", "DD.MM.YYYY");
    m.CurrentPartFile = plsql("CURR_PART_FILE");
    m.CurrentPartInitDir = plsql("CURR_PART_DIR");
    m.CurrentMDQInitDir = plsql("CURR_MDQ_DIR");
    m.CurrentMDQLast = plsql("CURR_MDQ_LAST");
    m.CurrentCheckInitDir = plsql("CURR_CHECK_DIR");
    m.CurrentActiveProject = plsql("CURR_PROJECT");
    m.CurrentActiveType = plsql("CURR_TYPE");
    m.currentScript = plsql("CURR_SCRIPT");
    m.currentScriptDir = plsql("CURR_SCRIPT_DIR");
    m.currentRefreshDir = plsql("CURR_REFRESH_DIR");
    m.CurrStructureSelected = plsql("CURR_STRU_SELECTED", "D");
    m.CurrentUserZpl = plsql("CURR_USERZPL");
    const QString lastUser = plsql("CURR_USER");
    m.connUser = lastUser.toUpper();
    m.connServer = plsql("CURR_SERVER");
    m.currVerOwner = ini.readString(QStringLiteral("PL/SQL"), QStringLiteral("VER_OWNER"), lastUser);
    m.currLastVer = plsql("VER_LAST");
    m.currVerFile = plsql("VER_FILE");
    m.currVerType = plsql("VER_TYPE", "PROCEDURE,FUNCTION,PACKAGE,PACKAGE BODY,TRIGGER");
    m.currForceOCI = plsql("CURR_FORCE_OCI", "No");
    m.currLargeRBName = plsql("CURR_LARGERB", "LARGERB").toUpper();
    m.currShrani =
        ini.readString(QStringLiteral("MONITOR"), QStringLiteral("CURR_SHRANI"), QStringLiteral("N"));
    m.currDescriptor = plsql("CURR_DESCRIPTOR", ",");
    m.currMacroFile = plsql("CURR_MACRO_FILE", "ZORV_SQL.MCR");
    m.currEditPLFont = plsql("CURR_EDITPL_FONT", "Ms Sans Serif");
    m.currMinimizedMain = plsql("CURR_MINIMIZED", "N");

    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    m.currMinTop = integerSetting(plsql("CURR_MIN_TOP", "0"), 0);
    if (m.currMinTop == 0 || m.currMinTop > screen.height() - 110) m.currMinTop = screen.height() - 110;
    m.currMinLeft = integerSetting(plsql("CURR_MIN_LEFT", "0"), 0);
    const int rightmost = screen.width() - m.frameGeometry().width() - 35;
    if (m.currMinLeft == 0 || m.currMinLeft > rightmost) m.currMinLeft = rightmost;

    m.currCommentsFile = orProgramFolder(plsql("CURR_COMMENT_DIR"));
    m.currShowLogType = plsql("CURR_SHOWLOGTYPE", "LONG");
    m.currOwner = plsql("CURR_OWNER");
    m.currOwnerFile = m.currOwner;
    m.currLoader = plsql("CURR_LOADER", "IMP80");
    m.currLanguage = plsql("CURR_LANGUAGE", "ANG");
    m.currEditWidth = integerSetting(plsql("CURR_EDIT_WIDTH", "0"), 0);
    m.currEditHeight = integerSetting(plsql("CURR_EDIT_HEIGHT", "0"), 0);
    m.currZORVANTDir =
        orProgramFolder(ini.readString(QStringLiteral("ALIAS"), QStringLiteral("CURR_ZORVANT_DIR")));
    m.currUnicode = plsql("CURR_UNICODE", "N") != u"N";
    m.currCharset = plsql("CURR_CHARSET", "EASTEUROPE_CHARSET");
    m.currCubeCompany = plsql("CURR_CUBECOMPANY");
    m.currCubeLink = plsql("CURR_CUBE_LINK", "MDW");
}
