#pragma once

#include "AdminRules.h"
#include "MonitorWindows.h"

#include <QWidget>
#include <vector>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTabWidget;
class TOracleDataSet;
class TOracleQuery;
class TThemedDBGrid;
class TfmMonitor;

// "Users,roles,rights": the instance's users with seven tabs that create a user, grant
// and revoke its roles, change its password, drop it, set its tablespaces, grant and
// revoke system privileges, and create and drop roles; every change is DDL built as text.
// The import/export panel creates users from a file or writes the listed names to one.
class TfmAdmin : public QWidget, public IMonitorChild
{
    Q_OBJECT

public:
    explicit TfmAdmin(TfmMonitor& monitor, QWidget* parent = nullptr);

    void FormActivate() override;

    // Runs one statement; on an error shows it, its passwords masked, with the server's
    // message and the hint, and returns false.
    bool execDDL(const QString& statement, const QString& hint);

    void btRefreshClick();
    void btNoviShraniClick();
    void btPrekiniClick();
    void edImeExit();
    void btRoleShraniClick();
    void btGesloShraniClick();
    void btBrisiClick();
    void btTSShraniClick();
    void btVseClick();
    void btPrivShraniClick();
    void btRolaShraniClick();
    void btRolaBrisiClick();
    void spStartClick();

    // The name of the user the grid stands on (empty when none).
    QString currentUser() const;
    void showImportExport(bool visible);
    // The privilege list's entries with their states.
    const std::vector<AdminRules::Privilege>& privileges() const { return privileges_; }

    QLineEdit* edSQLUpor = nullptr;
    QLineEdit* edSQLGrupa = nullptr;
    QPushButton* btRefresh = nullptr;
    QPushButton* btZapri = nullptr;
    TThemedDBGrid* dbgUser = nullptr;
    QLabel* laAkcija = nullptr;
    QTabWidget* pcAdmin = nullptr;
    // "Novi upor."
    QWidget* tsNovi = nullptr;
    QLineEdit* edIme = nullptr;
    QLineEdit* edGeslo1 = nullptr;
    QLineEdit* edGeslo2 = nullptr;
    QComboBox* cbNoviDefTS = nullptr;
    QComboBox* cbNoviTempTS = nullptr;
    QListWidget* clbNoveRole = nullptr;
    QPushButton* btNoviShrani = nullptr;
    QPushButton* btPrekini = nullptr;
    // "Role"
    QWidget* tsRole = nullptr;
    QLineEdit* edRoleUser = nullptr;
    QLineEdit* edRoleDefTS = nullptr;
    QLineEdit* edRoleTempTS = nullptr;
    QListWidget* clbRole = nullptr;
    QPushButton* btRoleShrani = nullptr;
    // "Geslo"
    QWidget* tsGeslo = nullptr;
    QLineEdit* edGesloUser = nullptr;
    QLineEdit* edNovoGeslo = nullptr;
    QLineEdit* edPotrditev = nullptr;
    QPushButton* btGesloShrani = nullptr;
    // "Brisanje"
    QWidget* tsBrisanje = nullptr;
    QLineEdit* edBrisUser = nullptr;
    QCheckBox* cbKaskadno = nullptr;
    QPushButton* btBrisi = nullptr;
    TThemedDBGrid* dbgObjekti = nullptr;
    // "priv.TS"
    QWidget* tsPrivTS = nullptr;
    QLineEdit* edTSUser = nullptr;
    QComboBox* cbTSDef = nullptr;
    QComboBox* cbTSTemp = nullptr;
    QPushButton* btTSShrani = nullptr;
    // "Sis.priv."
    QWidget* tsSisPriv = nullptr;
    QListWidget* clbPriv = nullptr;
    QCheckBox* cbAdmin = nullptr;
    QPushButton* btVse = nullptr;
    QPushButton* btPrivShrani = nullptr;
    // "Sist.role"
    QWidget* tsSisRole = nullptr;
    TThemedDBGrid* dbgRole = nullptr;
    QLineEdit* edNovaRola = nullptr;
    QPushButton* btRolaShrani = nullptr;
    QPushButton* btRolaBrisi = nullptr;
    // import/export
    QGroupBox* pnImpExp = nullptr;
    QLineEdit* edImpExp = nullptr;
    QRadioButton* rbUvoz = nullptr;
    QRadioButton* rbIzvoz = nullptr;
    QPushButton* spStart = nullptr;

    TOracleDataSet* quUpor = nullptr;
    TOracleDataSet* quRole = nullptr;
    TOracleDataSet* quObjekti = nullptr;

private:
    struct Filled
    {
        bool Roles = false;
        bool Pass = false;
        bool DelUser = false;
        bool DefTS = false;
        bool SysPrivs = false;
    };

    QWidget* buildUserSide();
    QWidget* buildNewUserTab();
    QWidget* buildRoleTab();
    QWidget* buildPasswordTab();
    QWidget* buildDropTab();
    QWidget* buildTablespaceTab();
    QWidget* buildPrivilegeTab();
    QWidget* buildSystemRoleTab();
    QWidget* buildImportExport();
    void FormCreate();

    QStringList column(const QString& sql, const QString& variable = {}, const QString& value = {});
    QString currentField(const QString& field) const;
    void loadRoles();
    void fillTablespaceCombos();
    void fillRoleTab();
    void loadPrivileges();
    void showPrivileges();
    void fillActiveTab();
    void userChanged();
    void tabChanged(int index);
    void moveToUser(const QString& name);
    QString tablespaceClause(const QComboBox* defaultTs, const QComboBox* temporaryTs) const;
    void grantPrivileges(const QString& user, const QStringList& names);
    void reloadRoles();
    void exportUsers(const QString& path);
    void importUsers(const QString& path);

    TfmMonitor& monitor_;
    TOracleQuery* quDDL_ = nullptr;
    QStringList roles_;
    std::vector<bool> roleSnapshot_;
    std::vector<AdminRules::Privilege> privileges_;
    Filled recTabZe;
    bool filling_ = false;
};
