#pragma once

#include "ValiStruBase.h"

#include <QStringList>

class QTimer;

// The workbench's structure validation: checks the tables of an owner with
// "ANALYZE TABLE ... VALIDATE STRUCTURE" and shows the rows the server recorded in the
// logged-on user's INVALID_ROWS, which the window empties (or creates) when it opens, and
// the tables whose check failed. The CHECK_TABLES command starts it by its timer; it
// closes itself when nothing was found, otherwise the findings go to the run log and the
// run fails.
class TfmValiStru : public ValiStruBase
{
    Q_OBJECT

public:
    explicit TfmValiStru(QWidget* parent = nullptr);

    bool pAuto = false;

    void btRefreshClick();
    void btAnalClick();
    void btAnalAllClick();
    void btRepairClick();
    void tiStartTimer();

    QPushButton* btRepair = nullptr;
    QTimer* tiStart = nullptr;
    TOracleDataSet* quNapake = nullptr;
    QString nizKonec;

    // The tables whose check failed in the last run, each with the server's message.
    QStringList failures;

private:
    void FormCreate();
    void setLanguageTexts();
    void prepareInvalidRows();
    void startRun();
    void checkTable(const QString& table);
    void showResult();
    // The findings of an unattended run, for the run log; the run fails.
    void reportFindings();
};
