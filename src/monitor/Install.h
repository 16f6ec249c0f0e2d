#pragma once

#include "MonitorWindows.h"

#include <QWidget>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class TfmMonitor;

// "Instalacija": runs the install script of the monitor's server objects statement by
// statement on the main session, logged on as ZORV_UTIL. Failing DROP statements pass
// without a question; any other failure asks whether to go on.
class TfmInstall : public QWidget, public IMonitorChild
{
    Q_OBJECT

public:
    explicit TfmInstall(TfmMonitor& monitor, QWidget* parent = nullptr);

    void FormActivate() override;
    void btInstalacijaClick();

    // The script: in the current folder, else in the program folder.
    static QString scriptPath(const QString& name);

    QLineEdit* edFile = nullptr;
    QLineEdit* edUser = nullptr;
    QPlainTextEdit* meMessage = nullptr;
    QPlainTextEdit* meUkaz = nullptr;
    QPushButton* btInstalacija = nullptr;
    QPushButton* btIzhod = nullptr;

private:
    // Runs the statements; true when one failed that was no DROP.
    bool runStatements(const QStringList& statements);

    TfmMonitor& monitor_;
};
