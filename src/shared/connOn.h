#pragma once

#include <QDialog>
#include <QString>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class TOracleSession;

// What the logon dialog reads and writes of the main window that shows it.
class IConnectOnHost
{
public:
    virtual ~IConnectOnHost() = default;

    // The program's one session, which the dialog logs on.
    virtual TOracleSession& logonSession() = 0;
    // What the dialog starts with.
    virtual QString hostUser() const = 0;
    virtual QString hostPassword() const = 0;
    virtual QString hostServer() const = 0;
    // A logon was accepted with these values, as typed.
    virtual void logonAccepted(const QString& user, const QString& password, const QString& server) = 0;

    // The table-refresh program only: connect by itself 500 ms after the dialog is shown,
    // when a password is filled in.
    virtual bool autoConnect() const { return false; }
    // The table-refresh program only: write the program's settings ("Shrani nastavitev").
    virtual void saveSettings() {}
    // The table-refresh program only: whether its run-history table answered at logon.
    virtual void runHistoryProbed(bool readable) { (void)readable; }
};

// The two programs that carry the dialog.
enum class ConnectOnVariant
{
    Monitor, // zorv_mon: SYSDBA box and the rights check of the rights table
    Refresh, // zorv_rfs: auto-connect timer, settings save and the run-history probe
};

// The logon dialog of the monitor and of the table-refresh program: puts user, password
// and database on the host's session. The monitor's variant admits only users that the
// rights table allows (or the instance's own technical users); the refresh program's
// variant can connect by itself on a timer and save its settings and the password.
// btConnectClick works whether or not the dialog is shown.
class TfmConnectOn : public QDialog
{
    Q_OBJECT

public:
    TfmConnectOn(ConnectOnVariant variant, IConnectOnHost& host, QWidget* parent = nullptr);

    ConnectOnVariant variant() const { return variant_; }

    void FormActivate();
    void btConnectClick();
    void btExitClick();
    void tiAutoTimer();

    // The box's text becomes the database, also one the alias list does not hold yet (the
    // refresh program's command runner names its database so).
    void setDatabaseText(const QString& alias);

    // The last press of the connect button ended with an accepted logon.
    bool connected() const { return lConnect; }

    // Monitor variant: connect at activation when a password is present.
    bool autoConnect = false;
    // The password box starts empty instead of with the host's password (a logon again).
    bool emptyPassword = false;

    QLabel* laUser = nullptr;
    QLineEdit* edUser = nullptr;
    QLabel* laPassword = nullptr;
    QLineEdit* edPassword = nullptr;
    QLabel* laDatabase = nullptr;
    QComboBox* cbDatabases = nullptr;
    QPushButton* btConnect = nullptr;
    QPushButton* btExit = nullptr;
    QCheckBox* cbSysdba = nullptr;           // monitor variant
    QCheckBox* cbShraniNastavitev = nullptr; // refresh variant
    QTimer* tiAuto = nullptr;                // refresh variant

protected:
    void showEvent(QShowEvent* event) override;

private:
    void fillDatabases();
    void connectMonitor();
    void connectRefresh();
    // Logs the session off after a failed attempt; a broken session ends by itself.
    void disconnectQuietly();

    ConnectOnVariant variant_;
    IConnectOnHost& host_;
    bool lConnect = false;
    bool activated_ = false;
};
