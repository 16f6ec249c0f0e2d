#pragma once

#include "MacroStore.h"

#include <QDialog>
#include <QString>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenuBar;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class QTableWidget;
class QTimer;
class QToolButton;

// The workbench's settings window: the main window's settings in edit controls, applied
// back to it and written to MONITOR.INI; the macro file of the editors (shortcut keys and
// popup macros); and the system parameter OracleVersion of the utility schema. Its pages
// have no tabs: the window's menu switches them. With autoSave it saves everything half a
// second after it is shown and closes.
class TFmSetup : public QDialog
{
    Q_OBJECT

public:
    explicit TFmSetup(QWidget* parent = nullptr);
    ~TFmSetup() override;

    bool autoSave = false;
    QString trenUser; // the main window's user when the window was made

    // --- handlers
    // Applies the edits to the main window and closes.
    void btChangeParamClick();
    // Applies, writes every setting to MONITOR.INI and closes.
    void btSaveToDiskClick();
    void tiAutoSaveTimer();
    void edDescExit();
    void cbSmallClick();
    // The macro file named in edShortFile into the two lists.
    void btReadClick();
    void sbNewClick();
    void sbDeleteClick();
    // Writes the two lists to the file named in edShortFile.
    void sbSaveClick();
    // Moves a popup macro, its body with it (a drag in the list).
    void moveMacro(int from, int to);
    void showParameters();
    void showShortcuts();
    void showMacros();
    void showSystemParameter();
    // Writes OracleVersion with the edit's value, commits and closes.
    void sysSysSaveClick();

    // --- language texts
    QString nizTrenDir;
    QString nizTrenDat;
    QString nizMcrOK;
    QString nizMcrErr;
    QString nizShortcuts;
    QString nizMacro;
    QString nizErrNiTabele;
    QString nizTabNOK;

    // --- pages
    QMenuBar* mmSetup = nullptr;
    QStackedWidget* pcSetup = nullptr;
    QWidget* TabParam = nullptr;
    QWidget* TabSM = nullptr;
    QWidget* TabSys = nullptr;

    // --- parameters page
    QLineEdit* edUser = nullptr;
    QLineEdit* edPassword = nullptr;
    QLineEdit* edPasswordUtil = nullptr;
    QLineEdit* edServer = nullptr;
    QCheckBox* cbSavePassword = nullptr;
    QLineEdit* edDateFormat = nullptr;
    QLineEdit* edZorvantUser = nullptr;
    QLineEdit* edLanguage = nullptr;
    QLineEdit* edLastnik = nullptr;
    QComboBox* cbEditPLFont = nullptr;
    QComboBox* cbForceOCI = nullptr;
    QLineEdit* edDesc = nullptr;
    QLineEdit* edMDQDir = nullptr;
    QLineEdit* edMDQFile = nullptr;
    QLineEdit* edPartDir = nullptr;
    QLineEdit* edPartFile = nullptr;
    QLineEdit* edPLDir = nullptr;
    QLineEdit* edPLFont = nullptr;
    QLineEdit* edVerUser = nullptr;
    QLineEdit* edVerType = nullptr;
    QLineEdit* edVerFile = nullptr;
    QLineEdit* edLastVer = nullptr;
    QLineEdit* edPrProject = nullptr;
    QLineEdit* edPrType = nullptr;
    QLineEdit* edScriptDir = nullptr;
    QLineEdit* edScriptFile = nullptr;
    QLineEdit* edMacroFile = nullptr;
    QLineEdit* edRefreshDir = nullptr;
    QLineEdit* edCompareDir = nullptr;
    QCheckBox* cbSmall = nullptr;
    QLineEdit* edTop = nullptr;
    QLineEdit* edLeft = nullptr;
    QLineEdit* edComment = nullptr;
    QLineEdit* edShowLog = nullptr;
    QLineEdit* edLoader = nullptr;
    QLineEdit* edLargeRB = nullptr;
    QLineEdit* edZorvantDir = nullptr;
    QCheckBox* cbUnicode = nullptr;
    QComboBox* cbCharSet = nullptr;
    QLineEdit* edCubeCompany = nullptr;
    QPushButton* btChangeParam = nullptr;
    QPushButton* btSaveToDisk = nullptr;
    QPushButton* btExit = nullptr;

    // --- shortcuts and macros page
    QStackedWidget* pcSM = nullptr;
    QWidget* tsShortcuts = nullptr;
    QWidget* tsMacros = nullptr;
    QLineEdit* edShortFile = nullptr;
    QPushButton* btRead = nullptr;
    QToolButton* sbNew = nullptr;
    QToolButton* sbDelete = nullptr;
    QToolButton* sbSave = nullptr;
    QLabel* laStat = nullptr;
    QTableWidget* sgMacro = nullptr;
    QListWidget* sgMC = nullptr;
    QPlainTextEdit* meMacro = nullptr;

    // --- system parameter page
    QLineEdit* edSysVersion = nullptr;
    QPushButton* sysSysSave = nullptr;
    QPushButton* sysExit = nullptr;

    QTimer* tiAutoSave = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildLayout();
    void buildParameterPage();
    void buildMacroPage();
    void buildSystemPage();
    void buildMenu();
    void setLanguageTexts(bool slovenian);
    void FormCreate();
    void connectMacroHandlers();
    // Applies the edits to the main window, the date format first: a format the session
    // refuses applies nothing and keeps the window open. True when applied; the window
    // then closes.
    bool apply();
    void fillControls();
    void applyFields();
    void writeSettings();
    // The popup macro whose body the memo shows.
    void showMacroBody();
    QList<MacroEntry> macroEntries() const;
    // The first body line that would read back as a header, as a message; empty when none.
    QString headerLikeLine(const QList<MacroEntry>& entries) const;

    bool activated_ = false;
};

// Makes TFmSetup a tool window; the field "autoSave" saves and closes it.
void registerSetupWindow();
