#pragma once

#include <QMainWindow>
#include <QString>
#include <QStringList>

class QMdiArea;

// The monitor's main window: the MDI frame of every other window of zorv_mon.
class TfmMonitor : public QMainWindow
{
    Q_OBJECT

public:
    // `arguments`: the program's command-line arguments without the program itself.
    explicit TfmMonitor(const QStringList& arguments, QWidget* parent = nullptr);
    ~TfmMonitor() override;

    QMdiArea* mdiArea = nullptr;

    // The caption with the version text, built at creation
    QString currFormCaption;
    // The command line asked for the backup window ("-B")
    bool lBackupForce = false;

private:
    void FormCreate(const QStringList& arguments);
};

extern TfmMonitor* fmMonitor;
