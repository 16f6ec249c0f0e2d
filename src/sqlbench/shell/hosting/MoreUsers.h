#pragma once

#include <QString>
#include <QWidget>
#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QToolButton;
class TDBEdit;
class TDBMemo;
class TDBNavigator;
class TOracleComponent;
class TOracleDataSet;
class TOracleQuery;
class TOracleSession;
class TThemedDBGrid;

// The hosted installations of the database: their list and schema users, their
// application users and rights, the scripts each has run or misses, the deletion of old
// script rows, their invalid objects, and the repairs after an import (triggers from the
// import logs, the audit objects, the imported script table).
class TfmMoreUsers : public QWidget
{
    Q_OBJECT

public:
    explicit TfmMoreUsers(QWidget* parent = nullptr);
    ~TfmMoreUsers() override;

    // One installation's row: its number, owner tag, database and the two substitutes.
    struct Installation
    {
        int index = 0;
        QString userName;
        QString instance;
        QString userZarn, passZarn, userVuzodi, passVuzodi;
    };

    // --- shared steps
    // Logs osOracleTMP on as the current lower-list installation's user of the kind
    // ("ZARN" or "VUZODI") with the credentials of the main window; shows the failure.
    bool prijaviTMP(const QString& kind);
    // Runs a statement on the main session; a failure is shown as "NAPAKA: " + statement
    // when `report` is set, and then false is returned.
    bool izvediDDL(const QString& statement, bool report);
    // The current lower-list installation's credentials go to the main window, and the
    // owner of the invalid-object tab follows the owner buttons.
    void izberiLastnika();
    // "GRUPE" (group role, its grantees and the owners' objects) or "USERJI" (the
    // installation's application users get the group); false when a logon of the step was
    // refused (and said so).
    bool nastaviPravice(const QString& kind, const Installation& installation);
    // The first password of new application users; empty when it is not set, and then
    // no user is made.
    static QString firstUserPassword();

    // --- installations
    void DBNavigator1Click(int button);
    void brBrisanjeClick();
    // --- users
    void btRfsUporClick();
    void BtPraviceClick();
    void btPrepisiClick();
    // --- executed and missing scripts
    void btOsveziClick();
    void rbManjkajoceClick();
    void dbgNapakeDblClick();
    void refreshScriptRows();
    // --- script deletion
    void btPrikaziClick();
    void btBrisanjeSkriptClick();
    // --- invalid objects
    void btNapakeOsveziClick();
    void btPrevediNapakeClick();
    void btInvalidOsveziClick();
    void btPrevediVseClick();
    void showObjectText();
    // --- repairs
    void btPreberiClick();
    void btPopraviLogClick();
    void btPosebnostiClick();
    void btPrepisiExsClick();

    void pcMUChange();

    Installation installationOf(TOracleDataSet& dataSet) const;

    // state of the installation grid: "NONE", "INSERT" or "EDIT"
    QString trenStateUser = QStringLiteral("NONE");
    QString trenStaroGesloZarn;
    QString trenStaroGesloVuzodi;
    QString trenutniLastnik;

    std::unique_ptr<TOracleSession> osOracleTMP;
    TOracleDataSet* quInstal = nullptr;
    TOracleDataSet* quInst = nullptr;
    TOracleDataSet* quInstUpor = nullptr;
    TOracleDataSet* quIzvInst = nullptr;
    TOracleDataSet* quIzvSkripte = nullptr;
    TOracleDataSet* quSkripte = nullptr;
    TOracleDataSet* quBrisi = nullptr;
    TOracleDataSet* quLastniki = nullptr;
    TOracleDataSet* quNapake = nullptr;
    TOracleDataSet* quNapakeVrstice = nullptr;
    TOracleDataSet* quInvalidni = nullptr;

    QTabWidget* pcMU = nullptr;
    QWidget* tsIzvedene = nullptr;
    QWidget* tsBrisi = nullptr;
    QWidget* tsInstalacije = nullptr;
    QWidget* tsUporabniki = nullptr;
    QWidget* tsNapake = nullptr;
    QWidget* tsInvalidni = nullptr;
    QWidget* tsLog = nullptr;

    // installations
    TThemedDBGrid* dbUsers = nullptr;
    TDBNavigator* DBNavigator1 = nullptr;
    TDBEdit* dbeIme = nullptr;
    TDBEdit* dbeInstance = nullptr;
    TDBEdit* dbeUserZarn = nullptr;
    TDBEdit* dbePassZarn = nullptr;
    TDBEdit* dbeUserVuzodi = nullptr;
    TDBEdit* dbePassVuzodi = nullptr;
    QPushButton* brBrisanje = nullptr;
    // users
    QLineEdit* edInst = nullptr;
    QPushButton* btRfsUpor = nullptr;
    TThemedDBGrid* dbgInst = nullptr;
    TThemedDBGrid* dbgUpor = nullptr;
    TDBNavigator* DBNavigator2 = nullptr;
    QPushButton* BtPravice = nullptr;
    QPushButton* btPrepisi = nullptr;
    // executed scripts
    QPushButton* btOsvezi = nullptr;
    TThemedDBGrid* dbgInstall = nullptr;
    TThemedDBGrid* dbgNapake = nullptr;
    QLineEdit* edSkripte = nullptr;
    QLineEdit* eddatumOD = nullptr;
    QComboBox* cbZap = nullptr;
    QCheckBox* cbIzvedeno = nullptr;
    QCheckBox* cbZNapakami = nullptr;
    QCheckBox* cbNeizvedeno = nullptr;
    QRadioButton* rbManjkajoce = nullptr;
    QRadioButton* rbIzvedene = nullptr;
    TThemedDBGrid* dbgSkripte = nullptr;
    TDBMemo* dbmCont = nullptr;
    TDBMemo* dbmErr = nullptr;
    // script deletion
    QLineEdit* edManjse = nullptr;
    QLineEdit* edEnaka = nullptr;
    QLineEdit* edBrisiDatum = nullptr;
    QPushButton* btPrikazi = nullptr;
    QPushButton* btBrisanjeSkript = nullptr;
    QListWidget* lbBrisi = nullptr;
    // invalid objects per owner
    TThemedDBGrid* dbgLastniki = nullptr;
    TThemedDBGrid* dbgNapakeObj = nullptr;
    TThemedDBGrid* dbgNapakeVrstice = nullptr;
    QPushButton* btNapakeOsvezi = nullptr;
    QPushButton* btPrevediNapake = nullptr;
    // invalid objects of one installation
    TThemedDBGrid* dbgPrevedi = nullptr;
    TThemedDBGrid* DBGUserNapake = nullptr;
    QPlainTextEdit* meProcedura = nullptr;
    QLabel* laLastnik = nullptr;
    QToolButton* spInvalidZarn = nullptr;
    QToolButton* spInvalidVuzodi = nullptr;
    QCheckBox* samoInvalidni = nullptr;
    QPushButton* btInvalidOsvezi = nullptr;
    QPushButton* btPrevediVse = nullptr;
    // repairs
    TThemedDBGrid* dbgLog = nullptr;
    QLabel* laUpor = nullptr;
    QLineEdit* edLogDir = nullptr;
    QPushButton* btPreberi = nullptr;
    QPushButton* btPopraviLog = nullptr;
    QPushButton* btPosebnosti = nullptr;
    QPushButton* btPrepisiExs = nullptr;
    QPlainTextEdit* meLog = nullptr;
    QPlainTextEdit* meRezultat = nullptr;

private:
    void buildLayout();
    QWidget* buildInstallationsTab();
    QWidget* buildUsersTab();
    QWidget* buildExecutedTab();
    QWidget* buildDeleteTab();
    QWidget* buildErrorsTab();
    QWidget* buildInvalidTab();
    QWidget* buildRepairTab();
    void connectHandlers();
    void createDataSets();

    void quInstalAfterPost();
    void createSubstitute(const QString& user, const QString& password);
    void quInstUporBeforePost();
    void quInstUporBeforeDelete();
    void openInstallations();
    void openLowerList();
    void openInvalidObjects(const QString& owner);
    void openExecutedScripts();
    QString statusText() const;
    QString deleteFilter() const;
    void bindDeleteFilter(TOracleComponent& query) const;
    // The text that recreates an invalid object, read on the main session.
    QString objectText(const QString& owner, const QString& name, const QString& type) const;
    bool logOnTmp(const QString& instance, const QString& user, const QString& password);
    bool repairFromLog(const QString& file, const QString& kind);
    QString auditFolder() const;
    void closeWindow();
    static void reopen(TOracleDataSet& dataSet);
};

void registerHostingWindow();
