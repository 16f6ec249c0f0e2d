#pragma once

#include "CommandScript.h"
#include "FamilyRoutines.h"
#include "GroupSummary.h"
#include "Tipi.h"
#include "connOn.h"
#include "OraTypes.h"
#include "OraValue.h"
#include "RunOutcome.h"

#include <QDateTime>
#include <QList>
#include <QMainWindow>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class LongTextList;
class QAction;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class QTimer;
class QToolButton;
class TOracleQuery;
class TOracleSession;
class TXBase;
class TfmDBF;
class UnattendedDialogs;

// One installation of a database that hosts several.
struct RfsInstallation
{
    QString instance;
    QString userZarn;
    QString passZarn;
    QString userVuzodi;
    QString passVuzodi;
};

// The table refresh program's main window: the program-wide state that every transfer
// routine reads (settings, run flags, the session, the DBF objects, the report memo), its
// pages of preparations (Oracle to DBF) and refreshes (DBF to Oracle), and the runner of
// command scripts.
class TfmRFS : public QMainWindow, public IConnectOnHost
{
    Q_OBJECT

public:
    // `arguments`: the command line without the program itself.
    explicit TfmRFS(const QStringList& arguments = {}, QWidget* parent = nullptr);
    ~TfmRFS() override;

    // --- settings (MONITOR.INI [RFS])
    QString currUser;
    QString currServer;
    QString currPassword;
    QString currSaveDir;
    QString currDirLog;
    QString currReplSaveDir;
    QString currReplDirLog;
    QString currOwner;
    QString currLargeRBName;
    QString currShrani;
    bool currSamoPreverjanje = false;
    bool currTrigers = false;
    bool currReplikacija = false;

    // --- run state
    bool p_prvicNaFormi = true;
    bool p_autoConnect = false;
    bool pautoG = false;
    bool pAutomatika = false;
    bool p_autoPrepare = false;
    bool declRunParam = false;
    QString runParamType;
    QString runParamvalue1;
    QString runParamvalue2;
    QString runParamvalue3;
    QString runParamvalue4;
    QString runParamvalue5;
    bool pKonec = false;
    bool p_rfsShrani = false;
    QDateTime p_startniCas;
    bool p_replikacija = false;
    QString p_sourceBase;
    QString p_destBase;
    QString currInclude;
    QString currTabela;
    bool currMoreInstall = false;
    QString currInstanceAs;
    QString currUserAsZarn;
    QString currPassAsZarn;
    QString currUserAsVuzodi;
    QString currPassAsVuzodi;
    QString currInitParam;
    QString pOrgMainCaption;
    QString p_nizMain;
    QStringList p_sl;
    const QString p_crlf = QStringLiteral("\r\n");
    // The last error-free refresh of each kind: (kind, "DD.MM.YYYY HH24:MI").
    QList<QPair<QString, QString>> p_aRefrZadnji;
    QList<RfsInstallation> p_installations;

    // --- the structure of the current general table
    QString tabela;
    QList<tipKljuc> aKljuc;
    QList<tipKolone> aKolone;
    QString sekAuto;
    QString poljeAuto;

    // --- components
    TOracleSession* osOracle = nullptr;
    TOracleQuery* quCol = nullptr;
    TOracleQuery* quZORV_RFS = nullptr;
    TOracleQuery* quUpdateZorv_rfs = nullptr;
    TOracleQuery* quTemporary = nullptr;
    TOracleQuery* quTmp = nullptr;
    TOracleQuery* quSQL = nullptr;
    TOracleQuery* quUpdate2 = nullptr;
    TOracleQuery* quDyn = nullptr;
    TXBase* taDBF = nullptr;
    TXBase* taDBF1 = nullptr;
    TXBase* taDBF2 = nullptr;
    TXBase* taDBF3 = nullptr;
    TXBase* taDBF4 = nullptr;
    TXBase* taDBF5 = nullptr;
    TXBase* taDBF6 = nullptr;
    TXBase* taDBF7 = nullptr;
    TXBase* taDBF8 = nullptr;
    TXBase* taDBF9 = nullptr;
    QPlainTextEdit* meDyn = nullptr;
    QPlainTextEdit* meMU = nullptr;
    QPlainTextEdit* mePopr = nullptr;
    QTimer* tiAutoStart = nullptr;
    TfmDBF* fmDBF = nullptr;
    QPointer<TfmConnectOn> fmConnectOn;

    // --- menus
    QMenu* mmPrijavaNastavitev = nullptr;
    QMenu* mmOsvezevanje = nullptr;
    QMenu* mmPriprava = nullptr;
    QAction* mmPrijava = nullptr;
    QAction* mmNastavitev = nullptr;
    QAction* mmActivateLargeRB = nullptr;
    QAction* mmOsvSplosne = nullptr;
    QAction* mmOsvSKS = nullptr;
    QAction* mmOsvOBR = nullptr;
    QAction* mmOsvParametri = nullptr;
    QAction* mmOsvGrupe = nullptr;
    QAction* mmOsvPalete = nullptr;
    QAction* mmOsvAnalize = nullptr;
    QAction* mmOsvGrupe023 = nullptr;
    QAction* mmPrSplosne = nullptr;
    QAction* mmPrMasterDetail = nullptr;
    QAction* mmPrStruktura = nullptr;
    QAction* mmPrMDStruktura = nullptr;
    QAction* mmPrSKS = nullptr;
    QAction* mmPrOBR = nullptr;
    QAction* mmPrParametri = nullptr;
    QAction* mmPrGrupe = nullptr;
    QAction* mmPrPalete = nullptr;
    QAction* mmPrAnalize = nullptr;
    QAction* mmPrGrupe023 = nullptr;
    QAction* mmPomoc = nullptr;
    QAction* mmKonec = nullptr;

    // --- pages (tabs hidden; the menus choose)
    QStackedWidget* pcMain = nullptr;
    QWidget* TabNull = nullptr;
    QWidget* tabNastavi = nullptr;
    QWidget* tabOsSplosno = nullptr;
    QWidget* tabOsveziSKS = nullptr;
    QWidget* tabOsveziOBR = nullptr;
    QWidget* tabOsveziParametri = nullptr;
    QWidget* tabOsveziGrupe = nullptr;
    QWidget* tabOsvPal = nullptr;
    QWidget* tabOsveziAnaMedHC = nullptr;
    QWidget* TabOsvezi023 = nullptr;
    QWidget* tabPrSplosne = nullptr;
    QWidget* tabPripravaSKS = nullptr;
    QWidget* tabPripravaObr = nullptr;
    QWidget* tabPripravaParametri = nullptr;
    QWidget* tabPrGrupe = nullptr;
    QWidget* tabPrPalete = nullptr;
    QWidget* tabPrAnaMedHC = nullptr;
    QWidget* tabPripr023 = nullptr;
    QWidget* tabHelp = nullptr;

    // settings page
    QLineEdit* edNPot = nullptr;
    QLineEdit* edNPotLog = nullptr;
    QLineEdit* edNReplPot = nullptr;
    QLineEdit* edNReplPotLog = nullptr;
    QLineEdit* edOwner = nullptr;
    QCheckBox* cbNSamoPreverjanje = nullptr;
    QCheckBox* cbTrigers = nullptr;
    QCheckBox* cbReplikacija = nullptr;
    QPushButton* btNShrani = nullptr;
    // general tables
    QLabel* laSplosne = nullptr;
    QGroupBox* gbPrSplosne = nullptr;
    QCheckBox* cbDetail = nullptr;
    QToolButton* spGetStr = nullptr;
    QLineEdit* edSplFile = nullptr;
    QLineEdit* edKljuc = nullptr;
    QLineEdit* edAutoPolje = nullptr;
    QLineEdit* edSplosnoFilter = nullptr;
    QLineEdit* edPrStevec = nullptr;
    QPushButton* btPrSplosne = nullptr;
    QPushButton* btPrShrani = nullptr;
    QPushButton* btPregledDBF = nullptr;
    QGroupBox* gbOsSplosno = nullptr;
    QToolButton* sbOsvGetStr = nullptr;
    QLineEdit* edOsvFile = nullptr;
    QLineEdit* edOsvKljuc = nullptr;
    QLineEdit* edOsvAuto = nullptr;
    // The counters of the refresh: records read, new and changed found, inserted, updated, errors.
    QLineEdit* edOsSplStevec = nullptr;
    QLineEdit* edOsSplNovih = nullptr;
    QLineEdit* edOsSplPopr = nullptr;
    QLineEdit* edOsSplInsert = nullptr;
    QLineEdit* edOsSplUpdate = nullptr;
    QLineEdit* edOsSplError = nullptr;
    QList<QLineEdit*> osvCounters; // the six above, in that order
    QCheckBox* cbSamoPregled = nullptr;
    QListWidget* cbUpdateFields = nullptr;
    QPushButton* btOsvSplosne = nullptr;
    // families
    QLineEdit* edFilterSKS = nullptr;
    QPushButton* btPripravaSKS = nullptr;
    QLineEdit* edGlav = nullptr;
    QLineEdit* edVred = nullptr;
    QLineEdit* edPotSKS = nullptr;
    QCheckBox* cbSKSsamoPreverjanje = nullptr;
    QCheckBox* cbSKSbrezSporocil = nullptr;
    QLineEdit* edStGlSKS = nullptr;
    QLineEdit* edInsGlSKS = nullptr;
    QLineEdit* edUpdGlSKS = nullptr;
    QLineEdit* edErrGlSKS = nullptr;
    QLineEdit* edStVrSKS = nullptr;
    QLineEdit* edInsVrSKS = nullptr;
    QLineEdit* edUpdVrSKS = nullptr;
    QLineEdit* edErrVrSKS = nullptr;
    QPushButton* btOsveziSKS = nullptr;
    QLineEdit* edFilterObr = nullptr;
    // Ticked: the exported forms are marked so that the import may update existing ones.
    QCheckBox* cbOBRUpdate = nullptr;
    QLineEdit* ed900PrObr = nullptr;
    QLineEdit* ed901PrObr = nullptr;
    QLineEdit* ed902PrObr = nullptr;
    QPushButton* btPripraviObr = nullptr;
    QLineEdit* edPotOBR = nullptr;
    QCheckBox* cbOBRsamoPreverjanje = nullptr;
    QLineEdit* edSt900 = nullptr;
    QLineEdit* edIns900 = nullptr;
    QLineEdit* edUp900 = nullptr;
    QLineEdit* edErr900 = nullptr;
    QLineEdit* edSt901 = nullptr;
    QLineEdit* edIns901 = nullptr;
    QLineEdit* edUp901 = nullptr;
    QLineEdit* edErr901 = nullptr;
    QLineEdit* edSt902 = nullptr;
    QLineEdit* edIns902 = nullptr;
    QLineEdit* edUp902 = nullptr;
    QLineEdit* edErr902 = nullptr;
    QPushButton* btOsveziOBR = nullptr;
    QLineEdit* edFilterPar = nullptr;
    QLineEdit* edFIlter107 = nullptr;
    QCheckBox* cbSamoDef = nullptr;
    QLineEdit* ed007PrPar = nullptr;
    QLineEdit* ed107PrPar = nullptr;
    QLineEdit* ed207PrPar = nullptr;
    QPushButton* btPripravaPar = nullptr;
    QCheckBox* cbOsveziParametri = nullptr;
    QLineEdit* edSt007 = nullptr;
    QLineEdit* edIns007 = nullptr;
    QLineEdit* edErr007 = nullptr;
    QLineEdit* edSt107 = nullptr;
    QLineEdit* edIns107 = nullptr;
    QLineEdit* edErr107 = nullptr;
    QLineEdit* edSt207 = nullptr;
    QLineEdit* edIns207 = nullptr;
    QLineEdit* edErr207 = nullptr;
    QPushButton* btOsveziParam = nullptr;
    QLineEdit* edAHCFilter = nullptr;
    QCheckBox* cbAHCUpdate = nullptr;
    QLineEdit* edAHC908 = nullptr;
    QLineEdit* edAHCXML = nullptr;
    QPushButton* btAHCPriprava = nullptr;
    QCheckBox* cbAHCTest = nullptr;
    QLineEdit* ed908Vseh = nullptr;
    QLineEdit* ed908Novih = nullptr;
    QLineEdit* ed908Popr = nullptr;
    QLineEdit* ed908Nap = nullptr;
    QLineEdit* edXMLVseh = nullptr;
    QLineEdit* edXMLNovih = nullptr;
    QLineEdit* edXMLPopr = nullptr;
    QLineEdit* edXMLNap = nullptr;
    QPushButton* btAHCOsvezi = nullptr;
    QPlainTextEdit* meGrupInit = nullptr;
    QCheckBox* cbNadrejeniHC = nullptr;
    QPushButton* btPripravaGrupe = nullptr;
    QPushButton* btShraniGrupe = nullptr;
    QPushButton* btOsveziGrupe = nullptr;
    // groups refresh page: per table all, new, updated and errors
    QLineEdit *edGrupeVseh = nullptr, *edGrupeNovih = nullptr, *edGrupePopr = nullptr, *edGrupeNap = nullptr;
    QLineEdit *edAktVseh = nullptr, *edAktNovih = nullptr, *edAktPopr = nullptr, *edAktNap = nullptr;
    QLineEdit *ed061Vseh = nullptr, *ed061Novih = nullptr, *ed061Popr = nullptr, *ed061Nap = nullptr;
    QLineEdit *ed055KVseh = nullptr, *ed055KNovih = nullptr, *ed055KPopr = nullptr, *ed055KNap = nullptr;
    QLineEdit *ed061SVseh = nullptr, *ed061SNovih = nullptr, *ed061SPopr = nullptr, *ed061SNap = nullptr;
    QLineEdit *ed065Vseh = nullptr, *ed065Novih = nullptr, *ed065Popr = nullptr, *ed065Nap = nullptr;
    QLineEdit *ed055SVseh = nullptr, *ed055SNovih = nullptr, *ed055SPopr = nullptr, *ed055SNap = nullptr;
    QLineEdit *ed062Vseh = nullptr, *ed062Novih = nullptr, *ed062Popr = nullptr, *ed062Nap = nullptr;
    QLineEdit *edLabVseh = nullptr, *edLabNovih = nullptr, *edLabPopr = nullptr, *edLabNap = nullptr;
    QLineEdit *edNhhVseh = nullptr, *edNhhNovih = nullptr, *edNhhPopr = nullptr, *edNhhNap = nullptr;
    QPlainTextEdit* meGrupInit023 = nullptr;
    QPushButton* btPripravaGrupe023 = nullptr;
    QPushButton* btShraniGrupe023 = nullptr;
    QPushButton* btOsveziGrupe023 = nullptr;
    QLineEdit* ed023Vseh = nullptr;
    QLineEdit* ed023Novih = nullptr;
    QLineEdit* ed023Popr = nullptr;
    QLineEdit* ed023Nap = nullptr;
    QLineEdit* edPo023Vseh = nullptr;
    QLineEdit* edPo023Novih = nullptr;
    QLineEdit* edPo023Popr = nullptr;
    QLineEdit* edPo023Nap = nullptr;
    QLineEdit* edPo011Vseh = nullptr;
    QLineEdit* edPo011Novih = nullptr;
    QLineEdit* edPo011Popr = nullptr;
    QLineEdit* edPo011Nap = nullptr;
    QPlainTextEdit* mePalInit = nullptr;
    QPushButton* btPripravaPalete = nullptr;
    QPushButton* btShraniPalete = nullptr;
    QPushButton* btOsveziPalete = nullptr;
    // the pallet refresh's counters: pallets, links, services (vseh, novih, popravljenih, napak)
    QLineEdit* edPalVseh = nullptr;
    QLineEdit* edPalNovih = nullptr;
    QLineEdit* edPalPopr = nullptr;
    QLineEdit* edPalNap = nullptr;
    QLineEdit* edPovVseh = nullptr;
    QLineEdit* edPovNovih = nullptr;
    QLineEdit* edPovPopr = nullptr;
    QLineEdit* edPovNap = nullptr;
    QLineEdit* edStoVseh = nullptr;
    QLineEdit* edStoNovih = nullptr;
    QLineEdit* edStoPopr = nullptr;
    QLineEdit* edStoNap = nullptr;

    // --- main window (fmRFS.cpp)
    void FormActivate();
    // 0 when every command of an unattended run succeeded and its logon stood.
    int exitCode() const { return outcome_.exitCode(); }
    void showPage(QWidget* page);

    // --- settings (RfsSettings.cpp)
    void PreberiNastavitev();
    void ShraniNastavitev();
    bool CheckDirectory(QLineEdit* field);
    bool CheckDirectories();
    void btNShraniClick();
    // The save directory becomes `directory`; the long-text list follows it.
    void setSaveDir(const QString& directory);
    static void FileDirName(const QString& path, QString& fileName, QString& FileDir);
    // A directory of the settings as a path: a drive default under the home folder, a
    // relative one under the program folder, always ending with a separator.
    static QString resolveDirectory(const QString& configured);

    // --- logon (RfsLogon.cpp)
    void LogOn();
    void InitLogParam();
    void EnableTransferMenus(bool enabled);
    void mmActivateLargeRBClick();
    void NapolniMUuser();
    bool connected() const;
    TOracleSession& logonSession() override { return *osOracle; }
    QString hostUser() const override { return currUser; }
    QString hostPassword() const override { return currPassword; }
    QString hostServer() const override { return currServer; }
    void logonAccepted(const QString& user, const QString& password, const QString& server) override;
    bool autoConnect() const override { return p_autoConnect; }
    void saveSettings() override { ShraniNastavitev(); }
    void runHistoryProbed(bool readable) override { p_rfsShrani = readable; }

    // --- command scripts (RfsCommands.cpp)
    void tiAutoStartTimer();
    void RunCommandList();

    // --- run log and history (RfsRunLog.cpp)
    QString logFileName() const;
    void DajVLog();
    void shranivZORVRFS(const QString& vrsta, const QString& napaka);
    void uraStart();
    qint64 uraKonec() const;
    void LoadLastRefreshes();
    void najdizadnjiRefresh(const QString& vrsta, QString& cas) const;
    void infoMessage(const QString& niz);
    // One entry of an unattended run's log (the log file and the error output).
    void writeRunLog(const QString& text);

    // --- long texts (RfsLongText.cpp)
    LongTextList& GetFileStringList();
    // False when the side file could not be written (reported, and the run fails).
    bool SaveFileStringList();
    void ShraniLongText(const QString& AKeyCode, const QString& AValue, QString& result, int AFieldType);
    // False when the marked text has no line in the side file (counted in longTextMisses).
    bool PreberiLongText(const QString& AKeyCode, const QString& AValue, QString& result, int AFieldType);
    int longTextMisses = 0;

    // --- table services (RfsTableServices.cpp)
    void generirajDBF(QObject* Sender, const QString& upor, const QString& tabela);
    bool CreateDBFFromStructure(const QString& path, const QList<tipDBFStruktura>& fields);
    // A preparation is about to replace the DBF file `path` of `table` by one of `fields`: a
    // file there written for other fields is replaced only when an operator agrees; an
    // unattended run is refused (EZorvError), an operator's No is a silent abort.
    void confirmReplaceDbf(const QString& path, const QString& table, const QList<tipDBFStruktura>& fields);
    // The DBF file of a structure file: its path without the extension; a master/detail
    // structure's file name is cut after its first ".".
    static QString structureDbfName(const QString& structurePath, bool masterDetail);
    static tipDBFStruktura prirediTip(const QString& polje, const QString& oracleType, int length, int decimals);
    // The mapping of master/detail (".mst") structures: real DBF dates, long texts as memos.
    static tipDBFStruktura prirediTipMst(const QString& polje, const QString& oracleType, int length, int decimals);
    QString zamenjave(const QString& niz, const QString& tip) const;
    // In replication mode: "DISABLE" switches off the table's triggers that are on and gives
    // their names (a failure switches those back on and is raised); "ENABLE" switches on
    // the ones named in `switchedOff`, so that a trigger that was off before stays off.
    QStringList SetTableTriggers(const QString& owner, const QString& table, const QString& state,
                                 const QStringList& switchedOff = {});
    // The trigger of `owner` exists and is on.
    bool triggerIsOn(const QString& owner, const QString& trigger);
    // Switches a trigger back on; a failure is reported, never raised.
    bool switchTriggerOn(const QString& owner, const QString& trigger);
    static int GetDBFFieldType(TXBase& dbf, const QString& fieldName);
    // Opens a DBF file of the save directory, with a search field when one is named.
    bool OpenSaveDirDBF(TXBase* table, const QString& name, const QString& searchField);

    // --- structure files (RfsStructure.cpp)
    void spGetStrClick();
    void sbOsvGetStrClick();
    void preberiStrukturo();
    void fillUpdateFields();
    bool IsFieldCheckedForUpdate(const QString& AFieldName) const;
    // Reads the structure file held in meDyn into the structure state: the number of columns,
    // or -1 when a column it names does not exist.
    int ParseStructureFile();
    // Column "#####" prepares the test for the owner and table; any other column is tested.
    bool CheckStructureColumn(const QString& owner, const QString& table, const QString& column, bool showMessage);

    // --- family SKS (RfsSKS.cpp, RfsSKSRefresh.cpp)
    void PrepareSKS();
    void RefreshSKS();
    // Binds a DBF field's text (NULL when empty) to the statement variable of its name.
    static void SetVariableFromDBF(TOracleQuery& query, TXBase* dbf, const QString& name);
    // Numbers of DBF texts: blanks trimmed, empty is 0; a text that is no number is refused.
    static std::int64_t TrimmedStrToInt(const QString& text);
    // Every digit of the text kept (a NUMBER of the client layer's forms).
    static ora::Value TrimmedStrToFloat(const QString& text);
    // The head condition of an SKS filter: a comma list of LIKE patterns.
    static QString sksFilterCondition(const QString& filter);
    // Appends a record marked POPRAVI "*" with the named fields of quDyn's current row.
    void PutFamilyRecord(TXBase* dbf, const QStringList& fields);
    // The same with the current row of another query and the given mark.
    void PutFamilyRecord(TXBase* dbf, const QStringList& fields, TOracleQuery& row,
                         const QString& mark = QStringLiteral("*"));
    // A column's text as a family DBF holds it: dates as DD.MM.YYYY hh:mm:ss.
    static QString FamilyFieldText(TOracleQuery& row, const QString& field);
    // Runs a family query on quDyn and writes each row into the DBF; the rows written.
    int ExportFamilyQuery(TXBase* dbf, const QStringList& sql, const QStringList& fields);

    // --- transfers of the group and pallet families (RfsTransferRow.cpp)
    // Bind a file text as a number; an empty text binds NULL, one that is no number is refused.
    static void SetIntegerVariable(TOracleQuery& query, const QString& name, const QString& text);
    static void SetFloatVariable(TOracleQuery& query, const QString& name, const QString& text);
    // A statement of a transfer on the window's session, rewritten for the installation,
    // with its text and integer variables.
    void PrepareTransferStatement(TOracleQuery& query, const QStringList& sql, const QStringList& texts,
                                  const QStringList& integers = {}) const;
    // Executes one prepared insert or update of a transfer and commits it. A failure is
    // rolled back, counted (the new count is returned and shown in `errorBox`), written to
    // `log` as "<label>:<message>", and an operator's No clears `goOn`; unattended runs go
    // on and end as failed.
    int ExecuteTransferRow(TOracleQuery& query, const QString& label, int errorCount, QPlainTextEdit* log, bool& goOn,
                           QLineEdit* errorBox);
    // Runs a trigger switch statement; a failure is reported and gives false.
    bool ExecuteTriggerStatement(const QString& statement);
    // A failure that does not stop the window: the run fails with it in its log
    // (RunOutcome), and an operator sees it.
    void reportFailure(const QString& text);
    // The same for an error that ends a command or the run: an operator sees an error box.
    void failRun(const QString& text);

    // The end of a group import (RfsGroupImportEnd.cpp): the summary of the passes joins
    // the run's messages in `log`, which go to `fileName` in the current directory; the
    // program log gets "<date> REFRESH <kind> : " and the summary; an operator sees the
    // messages, or is told that the run ended.
    void FinishGroupImport(QPlainTextEdit* log, const QList<GroupPassCounts>& passes, const QString& kind,
                           const QString& fileName);
    // The same with a summary text (lines ended by CR LF) and the closing message of the family.
    void FinishTransferImport(QPlainTextEdit* log, const QString& summaryText, const QString& kind,
                              const QString& fileName, const QString& closingText);

    // --- group files (RfsGroupFiles.cpp)
    // Opens the ten group files of the save directory at their first record, emptied when
    // `Empty` (export). A missing file is refused (EZorvError) before any file is emptied.
    bool OpenGroupDBFs(bool Empty);
    void CloseGroupDBFs();

    // --- family GRUPE, import (RfsGroupsRefresh.cpp, RfsGroupLinks.cpp)
    // Imports the ten group files, deletes the links they no longer hold, and writes the
    // summary to `Log`, "napGrupe.txt" and the program log.
    void RefreshGroups(QPlainTextEdit* Log);
    // Deletes the links of the listed groups that the link files no longer hold, committed
    // together; on an error nothing of it stays and the error is raised.
    void DeleteMissingGroupLinks();

    // --- family GRUPE023 (RfsGroups023.cpp, RfsGroups023Refresh.cpp)
    void PrepareGroups023();
    void RefreshGroups023(QPlainTextEdit* Log);
    // The codes of meGrupInit023, one a line, as ",G1,G2,": each code stands between commas.
    QString ReadGroup023List() const;
    // Opens the three groups-023 files of the save directory; `Empty` empties them. A
    // missing file raises.
    bool OpenGroup023DBFs(bool Empty);

    // --- family GRUPE, export (RfsGroupsExport.cpp)
    void PrepareGroups();

    // --- family OBR (RfsOBR.cpp, RfsOBRRefresh.cpp)
    void PrepareOBR();
    void RefreshOBR();
    // The head condition of an OBR filter: "%" or empty takes every form, otherwise a comma
    // list of form keys, each of which must be an integer.
    static QString obrFilterCondition(const QString& filter);

    // --- families PARAM and ANALIZEHC (RfsParam*.cpp, RfsAnalizeHC*.cpp)
    void PrepareParam();
    void RefreshParam();
    void PrepareAnalizeHC();
    void RefreshAnalizeHC();
    // Alters the named PARAM triggers of the installation's ZARN to the state (DISABLE or
    // ENABLE); one that cannot be altered is left as it is (reported when it stays off).
    // The triggers altered.
    QStringList SetParamTriggers(const QString& state, const QStringList& triggers = kParamTriggers);
    static const QStringList kParamTriggers;
    // The side-file key of the XML document of that I_XML_X03 key.
    static QString analizeHCSideKey(const QString& xmlKey);
    // A new key from a sequence statement "begin :naslednji:=zarn.getSequence(..); end;".
    static std::int64_t nextSequenceKey(TOracleQuery& sequence);

    // --- pallet family (RfsPallets.cpp, RfsPalletsRefresh.cpp)
    // The pallets, their links and their services, in the save directory; opened in that
    // order by taDBF, taDBF1 and taDBF2.
    static const QStringList kPalletFiles;
    // Opens the three pallet files, emptied when asked; a missing one raises the DBF error.
    void OpenPalletDBFs(bool empty);
    void ClosePalletDBFs();
    void PreparePallets();
    // Imports the pallet files; `report` collects the run's messages and its summary.
    void RefreshPallets(QPlainTextEdit* report);

    // --- general tables (RfsGeneralTables.cpp, RfsGeneralRefresh.cpp)
    void PrepareGeneralTable();
    void RefreshGeneralTable();
    // The statement variable of an Oracle column type.
    static TOracleType OracleTypeToVariableType(const QString& type);
    // Binds the current DBF record's value of a column to the statement variable of its name.
    void SetVariableFromField(TOracleQuery& statement, const tipKolone& column);

    // --- pages (RfsPages.cpp)
    void btPrSplosneClick();
    void btPregledDBFClick();
    void btOsvSplosneClick();
    void btOsveziSKSClick();
    void btOsveziOBRClick();
    void btOsveziParamClick();
    void btAHCOsveziClick();
    void btOsveziGrupeClick();
    void btOsveziGrupe023Click();
    void btOsveziPaleteClick();
    void mmPrSplosneClick();
    void mmPrMasterDetailClick();
    void mmPrGrupeClick();
    void mmPrPaleteClick();
    void mmPrGrupe023Click();
    void runFamily(FamilyRoutine routine);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void FormCreate(const QStringList& arguments);
    void firstActivation();
    void buildMenus();
    void buildPages();
    QWidget* buildSettingsPage();
    QWidget* buildGeneralPreparePage();
    QWidget* buildGeneralRefreshPage();
    QWidget* buildHelpPage();
    // The counters of the groups refresh page, a row per table.
    QWidget* buildGroupCounters(QWidget* page);
    void readCommandLine(const QStringList& arguments);
    bool stepsBeforeLogon();
    void stepsAfterLogon();
    void installUnattended();
    void waitForAutoConnect(TfmConnectOn& dialog);
    bool loadScript(const QString& parameter, QStringList& lines);
    void loadInstallations();
    void runCommand(const CommandWords& words, const QString& line);
    bool commandConnect(const CommandWords& words, const QString& logged);
    void commandLargeRB(const CommandWords& words);
    // What a command presses for a family: its path field (set to the command's folder),
    // its check-only box (unchecked), its menu item and its button.
    struct FamilyStep
    {
        QLineEdit* path;
        QCheckBox* checkOnly;
        bool automatic;
        QAction* menu;
        QPushButton* button;
    };
    void pressFamily(const FamilyStep& step, const QString& folder);
    void commandRefresh(const CommandWords& words);
    void commandPrepare(const CommandWords& words);
    void commandSql(const CommandWords& words);
    void commandReplikacija();
    void alterTrigger(const QString& owner, const QString& trigger, const QString& state);
    void setTransferCaption();
    void saveMemo(QPlainTextEdit* memo, const QString& fileName);
    void loadMemo(QPlainTextEdit* memo, const QString& fileName);
    // A family's settings file of the save directory into its memo.
    void loadSettingsFile(QPlainTextEdit* memo, const QString& fileName, bool clearWhenMissing);
    void runFamilyGuarded(FamilyRoutine routine);
    void parseStructureInto(const QString& file);
    // The DBF file of the loaded structure file.
    QString generalTableDbfName() const;
    // The side-file key of a long text of the current row: table, column and key values.
    QString generalTableSideKey(const QString& column, const std::function<QString(const QString&)>& keyValue) const;
    // The current DBF record's value of a column as bound: NULL when empty, numbers
    // converted, long texts restored from the side file.
    ora::Value dbfColumnValue(const tipKolone& column);

    // The directories as the settings hold them (the fields hold them resolved, or the
    // replication or command-line ones in their place).
    struct ConfiguredDirs
    {
        QString saveDir;
        QString dirLog;
        QString replSaveDir;
        QString replDirLog;
    } configured_;
    // Every failure of the run reaches the exit code through it (RunOutcome::fail).
    RunOutcome outcome_{[this](const QString& text) { writeRunLog(text); }};
    bool largeRbToSwitchOff_ = false;
    bool skipToConnect_ = false;
    // A transfer routine failed: the command list stops.
    bool stopList_ = false;
    std::unique_ptr<LongTextList> FFileStringList;
    QString longTextDir_;
    // The table that CheckStructureColumn tests columns of.
    QString checkOwner_;
    QString checkTable_;
    std::unique_ptr<UnattendedDialogs> unattended_;
};

extern TfmRFS* fmRFS;
