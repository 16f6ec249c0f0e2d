#pragma once

#include <QDialog>
#include <QPointer>
#include <QString>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class TOracleSession;

// The workbench's logon dialog: logs a session on with the user, password and database
// typed, checks the user's rights in the business schema's rights table and records an
// accepted logon in the main window (for its own session) or in the asking worksheet's
// caption. A refused logon leaves the session disconnected and the dialog open.
class TfmConnect : public QDialog
{
    Q_OBJECT

public:
    explicit TfmConnect(QWidget* parent = nullptr);

    void FormActivate();
    void btConnectClick();
    void btExitClick();
    void tiAutoTimer();

    bool aiSaveLoginData() const { return FSaveLoginData; }
    void setAiSaveLoginData(bool save) { FSaveLoginData = save; }

    // Exit was pressed on the main session's logon: the program ends.
    bool programExitRequested() const { return exitProgram_; }

    // The technical schema users whose logons skip the rights check.
    static bool isTechnicalUser(const QString& user);

    QLabel* laUser = nullptr;
    QLineEdit* edUser = nullptr;
    QLabel* laPassword = nullptr;
    QLineEdit* edPassword = nullptr;
    QLabel* laDatabase = nullptr;
    QComboBox* cbDatabases = nullptr;
    QPushButton* btConnect = nullptr;
    QPushButton* btExit = nullptr;
    QCheckBox* cbConnect = nullptr;
    QCheckBox* cbSysdba = nullptr;
    QTimer* tiAuto = nullptr;

    // The session to log on, and the window that asked.
    TOracleSession* doaOracle = nullptr;
    QPointer<QWidget> connForm;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormCreate();
    bool isMainSession() const;
    QString connectString(const QString& alias) const;
    // Logs on and checks the rights; the reason of a refusal, or nothing.
    std::optional<QString> logOnAndCheck();
    void acceptLogon();

    QString napakaConn;
    QString refusal_; // why the last Connect was refused
    bool FSaveLoginData = false;
    bool exitProgram_ = false;
    bool activated_ = false;
};
