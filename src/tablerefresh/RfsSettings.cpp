// The settings of section [RFS] of MONITOR.INI and the directories they name.
#include "fmRFS.h"

#include "Dialogs.h"
#include "IDialogs.h"
#include "IniFile.h"
#include "LongTextList.h"
#include "Paths.h"
#include "TextServices.h"
#include "iKript.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>

namespace {

const QString kRfs = QStringLiteral("RFS");

// Any value but "N" (in either case) is on.
bool isOn(const QString& value)
{
    return value.compare(QStringLiteral("N"), Qt::CaseInsensitive) != 0;
}

QString yesNo(bool on)
{
    return on ? QStringLiteral("D") : QStringLiteral("N");
}

} // namespace

QString TfmRFS::resolveDirectory(const QString& configured)
{
    if (configured.trimmed().isEmpty()) return {};
    QString path = win::mapDriveDefault(configured.trimmed());
    path.replace(u'\\', u'/');
    if (QDir::isRelativePath(path)) path = win::programFolder() + path;
    if (!path.endsWith(u'/')) path += u'/';
    return path;
}

void TfmRFS::PreberiNastavitev()
{
    const win::IniFile ini(monitorIniPath());
    currUser = ini.readString(kRfs, QStringLiteral("CURR_USER"));
    currServer = ini.readString(kRfs, QStringLiteral("CURR_SERVER")).toUpper();
    configured_.saveDir = ini.readString(kRfs, QStringLiteral("CURR_SAVE_DIR"), QStringLiteral("d:\\zorvant\\rfs\\"));
    configured_.dirLog = ini.readString(kRfs, QStringLiteral("CURR_DIR_LOG"), QStringLiteral("d:\\zorvant\\"));
    configured_.replSaveDir =
        ini.readString(kRfs, QStringLiteral("CURR_REPL_SAVE_DIR"), QStringLiteral("d:\\zorvant\\repl\\"));
    configured_.replDirLog =
        ini.readString(kRfs, QStringLiteral("CURR_REPL_DIR_LOG"), QStringLiteral("d:\\zorvant\\repl\\log\\"));
    currOwner = ini.readString(kRfs, QStringLiteral("CURR_OWNER"));
    currReplikacija = isOn(ini.readString(kRfs, QStringLiteral("CURR_REPLIKACIJA"), QStringLiteral("N")));
    currSamoPreverjanje = isOn(ini.readString(kRfs, QStringLiteral("CURR_SAMO_PREVERJANJE"), QStringLiteral("N")));
    currTrigers = isOn(ini.readString(kRfs, QStringLiteral("CURR_TRIGGERS"), QStringLiteral("N")));
    currLargeRBName = ini.readString(QStringLiteral("PL/SQL"), QStringLiteral("CURR_LARGERB"), QStringLiteral("LARGERB")).toUpper();
    currShrani = ini.readString(QStringLiteral("MONITOR"), QStringLiteral("CURR_SHRANI"), QStringLiteral("N"));

    const QString saveDir = resolveDirectory(configured_.saveDir);
    currDirLog = resolveDirectory(configured_.dirLog);
    currReplSaveDir = resolveDirectory(configured_.replSaveDir);
    currReplDirLog = resolveDirectory(configured_.replDirLog);
    for (QLineEdit* path : {edPotSKS, edPotOBR}) path->setText(saveDir);
    edNPot->setText(configured_.saveDir);
    for (QCheckBox* box : {cbSamoPregled, cbNSamoPreverjanje, cbSKSsamoPreverjanje, cbOBRsamoPreverjanje})
        box->setChecked(currSamoPreverjanje);
    cbTrigers->setChecked(currTrigers);
    cbReplikacija->setChecked(currReplikacija);
    if (currReplikacija) {
        setSaveDir(currReplSaveDir);
        currDirLog = currReplDirLog;
    } else {
        setSaveDir(saveDir);
    }
    if (currShrani == u"DDE5") currPassword = TKript::vzemiGeslo(currServer, currUser.toUpper());
}

void TfmRFS::ShraniNastavitev()
{
    win::IniFile ini(monitorIniPath());
    ini.writeString(kRfs, QStringLiteral("CURR_USER"), currUser);
    ini.writeString(kRfs, QStringLiteral("CURR_SERVER"), currServer);
    ini.writeString(kRfs, QStringLiteral("CURR_PASSWORD"), QStringLiteral("xxxxx"));
    ini.writeString(kRfs, QStringLiteral("CURR_SAVE_DIR"), configured_.saveDir);
    ini.writeString(kRfs, QStringLiteral("CURR_DIR_LOG"), configured_.dirLog);
    ini.writeString(kRfs, QStringLiteral("CURR_REPL_SAVE_DIR"), configured_.replSaveDir);
    ini.writeString(kRfs, QStringLiteral("CURR_REPL_DIR_LOG"), configured_.replDirLog);
    ini.writeString(kRfs, QStringLiteral("CURR_OWNER"), currOwner);
    ini.writeString(kRfs, QStringLiteral("CURR_REPLIKACIJA"), yesNo(currReplikacija));
    ini.writeString(kRfs, QStringLiteral("CURR_SAMO_PREVERJANJE"), yesNo(currSamoPreverjanje));
    ini.writeString(kRfs, QStringLiteral("CURR_TRIGGERS"), yesNo(currTrigers));
}

bool TfmRFS::CheckDirectory(QLineEdit* field)
{
    const QString directory = resolveDirectory(field->text());
    for (;;) {
        if (directory.isEmpty() || QFileInfo(directory).isDir()) return !directory.isEmpty();
        const QString question = QStringLiteral("Direktorij %1 ne obstaja!       Generiraj ?").arg(field->text());
        if (MsgDlg(question, mtWarning, {mbYes, mbNo}, 0) != mrYes) return false;
        // Each level in turn, so that the message names the one that cannot be made.
        QString soFar;
        for (const QString& part : directory.split(u'/')) {
            soFar += part + u'/';
            if (part.isEmpty() || QFileInfo(soFar).isDir()) continue;
            if (!QDir().mkdir(soFar)) {
                Dialogs::showMessage(QStringLiteral("Direktorija %1 NE MOREM KREIRATI!").arg(soFar));
                return false;
            }
        }
    }
}

bool TfmRFS::CheckDirectories()
{
    return CheckDirectory(edNPot) && CheckDirectory(edNPotLog);
}

void TfmRFS::btNShraniClick()
{
    if (!CheckDirectories()) return;
    configured_ = {edNPot->text(), edNPotLog->text(), edNReplPot->text(), edNReplPotLog->text()};
    currSamoPreverjanje = cbNSamoPreverjanje->isChecked();
    currTrigers = cbTrigers->isChecked();
    currReplikacija = cbReplikacija->isChecked();
    currOwner = edOwner->text();
    ShraniNastavitev();
    PreberiNastavitev();
    showPage(TabNull);
}

void TfmRFS::setSaveDir(const QString& directory)
{
    if (FFileStringList && directory != longTextDir_) {
        // The side-file list belongs to its directory.
        SaveFileStringList();
        FFileStringList.reset();
    }
    currSaveDir = directory;
}

void TfmRFS::FileDirName(const QString& path, QString& fileName, QString& FileDir)
{
    ::FileDirName(path, fileName, FileDir);
}
