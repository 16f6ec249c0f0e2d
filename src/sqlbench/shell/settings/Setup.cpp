/*
 * Moves the workbench's settings between the main window's fields, the controls of a dialog and
 * the INI file, and edits one system parameter in the database. The constructor builds the
 * controls, connects them and fills them from fmMain; the edits then wait in the controls, cbSmall
 * apart, until apply copies them back, after a connected session has accepted the date format.
 * Saving to disk runs apply first and then writes largely from the main window's fields. The
 * system parameter takes a path of its own: it is read when its page opens and written through a
 * separate session.
 */
#include "Setup.h"

#include "Dialogs.h"
#include "FormWidgets.h"
#include "IniFile.h"
#include "LastVersion.h"
#include "Main.h"
#include "MainSettings.h"
#include "TOracleQuery.h"
#include "TOracleSession.h"
#include "ToolWindows.h"
#include "iKript.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>

namespace {

const QString kPlsql = QStringLiteral("PL/SQL");
const QString kOracleVersion = QStringLiteral("OracleVersion");

// A folder as the settings keep it: ending with a separator.
QString withTrailingSeparator(const QString& folder)
{
    // Either slash counts as an ending, so C:/notes/ stays as it is, while C:/notes gains the
    // platform's separator, a backslash on Windows.
    if (folder.endsWith(u'\\') || folder.endsWith(u'/')) return folder;
    return folder + QDir::separator();
}

} // namespace

// Order matters: buildLayout creates the widgets that the connects below use, and FormCreate,
// which fills them, comes last. FormCreate reads fmMain unconditionally, so the main window must
// exist before this dialog is made.
TFmSetup::TFmSetup(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FmSetup"));
    buildLayout();
    FormWidgets::onClick(btChangeParam, this, &TFmSetup::btChangeParamClick);
    FormWidgets::onClick(btSaveToDisk, this, &TFmSetup::btSaveToDiskClick);
    connect(btExit, &QPushButton::clicked, this, &QDialog::reject);
    FormWidgets::onClick(cbSmall, this, &TFmSetup::cbSmallClick);
    FormWidgets::onClick(btRead, this, &TFmSetup::btReadClick);
    FormWidgets::onClick(sbNew, this, &TFmSetup::sbNewClick);
    FormWidgets::onClick(sbDelete, this, &TFmSetup::sbDeleteClick);
    FormWidgets::onClick(sbSave, this, &TFmSetup::sbSaveClick);
    FormWidgets::onClick(sysSysSave, this, &TFmSetup::sysSysSaveClick);
    connect(sysExit, &QPushButton::clicked, this, &QDialog::reject);
    connect(edDesc, &QLineEdit::editingFinished, this, [this] { edDescExit(); });
    connect(tiAutoSave, &QTimer::timeout, this, [this] { FormWidgets::guarded([this] { tiAutoSaveTimer(); }); });
    connectMacroHandlers();
    FormCreate();
}

TFmSetup::~TFmSetup() = default;

void TFmSetup::FormCreate()
{
    // Kept before any edit is applied, because applyFields overwrites connUser; btSaveToDiskClick
    // passes both the new user and this earlier one to shraniGeslo.
    trenUser = fmMain->connUser;
    autoSave = false;
    fillControls();
    edShortFile->setText(fmMain->currMacroFile);
    showParameters();
}

// Counterpart of applyFields. A control that is read there but not filled here would put its blank
// or default text over the setting on the next apply, so a new setting belongs in both.
void TFmSetup::fillControls()
{
    const TfmMain& m = *fmMain;
    cbEditPLFont->setCurrentText(m.currEditPLFont);
    // This combo box is not editable, so setCurrentText only selects an item that matches: a
    // stored value other than Yes or No leaves the first item, Yes, selected.
    cbForceOCI->setCurrentText(m.currForceOCI);
    edUser->setText(m.connUser);
    edPassword->setText(m.connPassword);
    edPasswordUtil->setText(m.connPasswordUtil);
    edServer->setText(m.connServer);
    cbSavePassword->setChecked(m.currShrani == u"DDE5");
    edDateFormat->setText(m.currentDateFormat);
    edZorvantUser->setText(m.CurrentUserZpl);
    edLanguage->setText(m.currLanguage);
    edLastnik->setText(m.currOwnerFile);
    edDesc->setText(m.currDescriptor);
    edMDQDir->setText(m.CurrentMDQInitDir);
    edMDQFile->setText(m.CurrentMDQLast);
    edPartDir->setText(m.CurrentPartInitDir);
    edPartFile->setText(m.CurrentPartFile);
    edPLDir->setText(m.TmpCurrentEditInitDir);
    edPLFont->setText(m.currEditPLFont);
    edVerUser->setText(m.currVerOwner);
    edVerType->setText(m.currVerType);
    edVerFile->setText(m.currVerFile);
    edLastVer->setText(GetLastVer());
    edPrProject->setText(m.CurrentActiveProject);
    edPrType->setText(m.CurrentActiveType);
    edScriptDir->setText(m.currentScriptDir);
    edScriptFile->setText(m.currentScript);
    edMacroFile->setText(m.currMacroFile);
    edRefreshDir->setText(m.currentRefreshDir);
    edCompareDir->setText(m.CurrentCheckInitDir);
    cbSmall->setChecked(m.currMinimizedMain == u"D");
    // The reduced frame's place, or the frame's own while it is not reduced.
    const bool full = m.paMain && m.paMain->isVisible();
    // With paMain visible the stored currMinTop and currMinLeft are shown; with it hidden or null,
    // the window's present y and x. applyFields does not copy these two back: writeSettings takes
    // them straight from the edits.
    edTop->setText(QString::number(full ? m.currMinTop : m.y()));
    edLeft->setText(QString::number(full ? m.currMinLeft : m.x()));
    edComment->setText(m.currCommentsFile);
    edShowLog->setText(m.currShowLogType);
    edLoader->setText(m.currLoader);
    edLargeRB->setText(m.currLargeRBName);
    edZorvantDir->setText(m.currZORVANTDir);
    cbUnicode->setChecked(m.currUnicode);
    cbCharSet->setCurrentText(m.currCharset);
    edCubeCompany->setText(m.currCubeCompany);
}

// A window gets a show event again each time it is hidden and shown, so activated_ limits the
// macro file read and the automatic save to the first one. autoSave has to be set before then.
void TFmSetup::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (activated_) return;
    activated_ = true;
    FormWidgets::guarded([this] { btReadClick(); });
    if (autoSave) tiAutoSave->start();
}

void TFmSetup::tiAutoSaveTimer()
{
    tiAutoSave->stop();
    btSaveToDiskClick();
}

void TFmSetup::cbSmallClick()
{
    fmMain->currMinimizedMain = cbSmall->isChecked() ? QStringLiteral("D") : QStringLiteral("N");
}

// Runs when the edit loses focus or Return is pressed. #9 passes because 9 is a number; #x or a
// lone # shows the message and brings back the main window's value. Text without a leading # is
// taken as it is.
void TFmSetup::edDescExit()
{
    const QString text = edDesc->text();
    if (!text.startsWith(u'#')) return;
    bool number = false;
    (void)text.mid(1, 10).toInt(&number);
    if (number) return;
    Dialogs::showMessage(nizTabNOK);
    edDesc->setText(fmMain->currDescriptor);
}

// --- applying and saving

void TFmSetup::btChangeParamClick()
{
    apply();
}

bool TFmSetup::apply()
{
    TfmMain& m = *fmMain;
    // A session refuses a format it cannot use; without a session the format waits for
    // the next logon, which sets it.
    const QString dateFormat = edDateFormat->text();
    if (m.osOracle->Connected() && !m.changeDateFormat(*m.osOracle, dateFormat)) return false;
    m.currentDateFormat = dateFormat;
    applyFields();
    // accept hides the dialog but the controls live on; writeSettings still reads edTop and edLeft
    // after this.
    accept();
    return true;
}

void TFmSetup::applyFields()
{
    TfmMain& m = *fmMain;
    m.currEditPLFont = cbEditPLFont->currentText();
    m.currForceOCI = cbForceOCI->currentText();
    // Upper case here is what lets btSaveToDiskClick compare the user with ZORV_UTIL: zorv_util
    // typed in the edit matches.
    m.connUser = edUser->text().toUpper();
    m.connPassword = edPassword->text();
    m.connPasswordUtil = edPasswordUtil->text();
    m.connServer = edServer->text();
    m.CurrentMDQInitDir = edMDQDir->text();
    m.CurrentMDQLast = edMDQFile->text();
    m.CurrentPartInitDir = edPartDir->text();
    m.CurrentPartFile = edPartFile->text();
    // One edit sets both owners: fillControls shows currOwnerFile, while writeSettings stores
    // currOwner as CURR_OWNER.
    m.currOwner = edLastnik->text();
    m.currOwnerFile = edLastnik->text();
    m.currVerOwner = edVerUser->text();
    ShraniLastVer(edLastVer->text());
    m.currVerFile = edVerFile->text();
    m.currVerType = edVerType->text();
    m.CurrentActiveProject = edPrProject->text();
    m.CurrentActiveType = edPrType->text();
    m.currLargeRBName = edLargeRB->text().toUpper();
    m.currLanguage = edLanguage->text();
    m.currLoader = edLoader->text();
    m.currZORVANTDir = edZorvantDir->text();
    m.TmpCurrentEditInitDir = edPLDir->text();
    m.currEditPLFont = edPLFont->text();
    m.currentScript = edScriptFile->text();
    m.currentScriptDir = edScriptDir->text();
    m.CurrentCheckInitDir = edCompareDir->text();
    m.currentRefreshDir = edRefreshDir->text();
    m.CurrentUserZpl = edZorvantUser->text();
    m.currMacroFile = edMacroFile->text();
    m.currShowLogType = edShowLog->text();
    m.currDescriptor = edDesc->text();
    m.currUnicode = cbUnicode->isChecked();
    m.currCharset = cbCharSet->currentText();
    m.currCommentsFile = withTrailingSeparator(edComment->text());
    m.currShrani = cbSavePassword->isChecked() ? QStringLiteral("DDE5") : QStringLiteral("N");
    m.currCubeCompany = edCubeCompany->text();
}

void TFmSetup::btSaveToDiskClick()
{
    if (!apply()) return;
    writeSettings();
    const TfmMain& m = *fmMain;
    if (m.currShrani == u"DDE5") {
        const bool utility = m.connUser == u"ZORV_UTIL";
        TKript::shraniGeslo(m.connServer, m.connUser, trenUser, utility ? m.connPasswordUtil : m.connPassword);
    }
}

void TFmSetup::writeSettings()
{
    const TfmMain& m = *fmMain;
    win::IniFile ini(monitorIniPath());
    const std::pair<const char*, QString> keys[] = {
        {"CURR_DIR", m.TmpCurrentEditInitDir},
        {"CURR_PART_DIR", m.CurrentPartInitDir},
        {"CURR_MDQ_DIR", m.CurrentMDQInitDir},
        {"CURR_MDQ_LAST", m.CurrentMDQLast},
        {"CURR_PART_FILE", m.CurrentPartFile},
        {"CURR_CHECK_DIR", m.CurrentCheckInitDir},
        {"CURR_PROJECT", m.CurrentActiveProject},
        {"CURR_TYPE", m.CurrentActiveType},
        {"CURR_SCRIPT", m.currentScript},
        {"CURR_SCRIPT_DIR", m.currentScriptDir},
        {"CURR_REFRESH_DIR", m.currentRefreshDir},
        {"VER_OWNER", m.currVerOwner},
        {"VER_LAST", m.currLastVer},
        {"VER_FILE", m.currVerFile},
        {"VER_TYPE", m.currVerType},
        {"CURR_MACRO_FILE", m.currMacroFile},
        {"CURR_EDITPL_FONT", m.currEditPLFont},
        {"CURR_FORCE_OCI", m.currForceOCI},
        {"CURR_DATE_FORMAT", m.currentDateFormat},
        {"CURR_USERZPL", m.CurrentUserZpl},
        {"CURR_USER", m.connUser},
        {"CURR_SERVER", m.connServer},
        {"CURR_MIN_TOP", edTop->text()},
        {"CURR_MIN_LEFT", edLeft->text()},
        {"CURR_LANGUAGE", m.currLanguage},
        {"CURR_COMMENT_DIR", m.currCommentsFile},
        {"CURR_LARGERB", m.currLargeRBName},
        {"CURR_SHOWLOGTYPE", m.currShowLogType},
        {"CURR_DESCRIPTOR", m.currDescriptor},
        {"CURR_STRU_SELECTED", m.CurrStructureSelected},
        {"CURR_LOADER", m.currLoader},
        {"CURR_OWNER", m.currOwner},
        {"CURR_ZORVANT_DIR", m.currZORVANTDir},
        {"CURR_CUBECOMPANY", m.currCubeCompany},
        {"CURR_EDIT_WIDTH", QString::number(m.currEditWidth)},
        {"CURR_EDIT_HEIGHT", QString::number(m.currEditHeight)},
        // Passwords never reach the file.
        {"CURR_PASSWORD", QStringLiteral("xxxxx")},
        {"CURR_PASSWORDUTIL", QStringLiteral("xxxxx")},
        {"CURR_MINIMIZED", m.currMinimizedMain},
        {"CURR_SHRANI", m.currShrani},
        {"CURR_CHARSET", m.currCharset},
        {"CURR_UNICODE", m.currUnicode ? QStringLiteral("Y") : QStringLiteral("N")},
    };
    for (const auto& [key, value] : keys) {
        const QString name = QString::fromLatin1(key);
        // Two keys live in sections of their own; a key added to the table above goes to PL/SQL
        // unless it is named here.
        const QString section = name == u"CURR_SHRANI"        ? QStringLiteral("MONITOR")
                                : name == u"CURR_ZORVANT_DIR" ? QStringLiteral("ALIAS")
                                                              : kPlsql;
        ini.writeString(section, name, value);
    }
}

// --- the system parameter

void TFmSetup::showSystemParameter()
{
    // Read anew each time the page is opened, so an unsaved edit is replaced. value starts empty,
    // and the edit is blank if BeriParameter leaves it so.
    QString value;
    QString description;
    fmMain->BeriParameter(kOracleVersion, value, description);
    edSysVersion->setText(value);
    pcSetup->setCurrentWidget(TabSys);
}

void TFmSetup::sysSysSaveClick()
{
    TOracleSession& session = *fmMain->osOracle;
    // A probe for the table: the count is never read. count(*) returns a row even when nothing
    // matches, so a parameter not yet stored is no error here, but a failing query, as with a
    // missing table, ends the save with a message.
    TOracleQuery count;
    count.SetSession(&session);
    count.SetSQL({QStringLiteral("select count(*) from zorv_util.zorvantSys"), QStringLiteral("where sysSprem=:sprem")});
    count.DeclareVariable(QStringLiteral("sprem"), otString);
    count.SetVariable(QStringLiteral("sprem"), kOracleVersion);
    try {
        count.Execute();
    } catch (const std::exception&) {
        Dialogs::showMessage(nizErrNiTabele);
        return;
    }
    // Written and committed on a session of its own with the main logon: other sessions
    // read the version at their logon, and whatever the main session has open stays its own.
    TOracleSession own;
    own.SetLogonDatabase(session.LogonDatabase());
    own.SetLogonUsername(session.LogonUsername());
    own.SetLogonPassword(session.LogonPassword());
    own.SetConnectAs(session.ConnectAs());
    own.LogOn();
    TOracleQuery write;
    write.SetSession(&own);
    // One block does the update or the insert: on the first save the update finds no row, rowcount
    // is 0 and the insert runs; on the next the update changes that row and the insert is skipped.
    write.SetSQL({QStringLiteral("begin"),
                  QStringLiteral("  update zorv_util.zorvantSys set sysVred=:vred, sysOpis=:opis where sysSprem=:sprem;"),
                  QStringLiteral("  if sql%rowcount = 0 then"),
                  QStringLiteral("    insert into zorv_util.zorvantSys (sysSprem, sysVred, sysOpis) values (:sprem, "
                                 ":vred, :opis);"),
                  QStringLiteral("  end if;"), QStringLiteral("end;")});
    // Each name stands twice in the block but is declared and set once.
    for (const QString& name : {QStringLiteral("sprem"), QStringLiteral("vred"), QStringLiteral("opis")})
        write.DeclareVariable(name, otString);
    write.SetVariable(QStringLiteral("sprem"), kOracleVersion);
    write.SetVariable(QStringLiteral("vred"), edSysVersion->text());
    write.SetVariable(QStringLiteral("opis"), QString());
    // If this throws, neither the commit nor accept is reached, and the window stays open.
    write.Execute();
    own.Commit();
    own.LogOff();
    accept();
}

void registerSetupWindow()
{
    ToolWindows::registerWindow(QStringLiteral("TFmSetup"), [](const QVariantMap& fields) {
        auto* window = new TFmSetup;
        // Set after construction, because FormCreate clears it, and before the window is shown,
        // because showEvent tests it once. An absent field gives an invalid QVariant, which toBool
        // reads as false.
        window->autoSave = fields.value(QStringLiteral("autoSave")).toBool();
        return window;
    });
}
