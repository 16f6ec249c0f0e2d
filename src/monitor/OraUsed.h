#pragma once

#include "MonitorWindows.h"
#include "OraBatches.h"

#include <QDialog>
#include <QWidget>

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTableWidget;
class TOracleDataSet;
class TThemedDBGrid;
class TfmMonitor;

// The instance's data files, control files and redo log members, in kind, status and name
// order.
std::vector<OraFile> oracleFiles(TfmMonitor& monitor);

// "Oracle datoteke": the file list and the verification and copy batches written from it.
class TfmOraUsed : public QWidget, public IMonitorChild
{
    Q_OBJECT

public:
    explicit TfmOraUsed(TfmMonitor& monitor, QWidget* parent = nullptr);

    void FormActivate() override;
    void btVerPripraviClick();
    void btSavePripraviClick();
    // Writes a memo into the batch file chosen in the save dialog.
    void saveBatch(QPlainTextEdit* memo, const QString& proposedName);

    QTabWidget* pcFiles = nullptr;
    TOracleDataSet* quFiles = nullptr;
    TThemedDBGrid* dbgFiles = nullptr;
    QPlainTextEdit* meFiles = nullptr;
    QLineEdit* edProgram = nullptr;
    QPushButton* btVerPripravi = nullptr;
    QPushButton* btVerShrani = nullptr;
    QPlainTextEdit* meSave = nullptr;
    QLineEdit* edPot = nullptr;
    QCheckBox* cbShrani = nullptr;
    QPushButton* btSavePripravi = nullptr;
    QPushButton* btSaveShrani = nullptr;

private:
    std::vector<OraFile> listedFiles();

    TfmMonitor& monitor_;
};

// "Shranjevanje  (Oraclovih datotek)": checks that every file of the instance exists on
// this computer. It copies nothing.
class TfmBackup : public QDialog
{
    Q_OBJECT

public:
    explicit TfmBackup(TfmMonitor& monitor, QWidget* parent = nullptr);

    void btShranjevanjeClick();
    void btIzhodClick();

    QTableWidget* sgFIle = nullptr;
    QPushButton* btShranjevanje = nullptr;
    QPushButton* btIzhod = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void logOnAgain();

    TfmMonitor& monitor_;
};
