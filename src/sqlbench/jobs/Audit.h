#pragma once

#include <QString>
#include <QWidget>

class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class TOracleQuery;
class TServerJobHeader;
class TdmUsers;

// The auditing console: the audit server's job, the audit tables with the audit triggers
// of their business tables, the counts of enabled and disabled audit triggers with their
// switch, and the Auditing parameter. Up to Oracle 18 the audit server is a DBMS_JOB job.
class TfmAudit : public QWidget
{
    Q_OBJECT

public:
    explicit TfmAudit(QWidget* parent = nullptr);

    // Removes the audit server's job by force and logs it.
    virtual void StopJob(const QString& SurnameName, const QString& Reason);

    void FormActivate();
    void btChangeAuditClick();
    void btRefreshClick();
    void btEnableTriggClick();
    void btDisableTriggClick();
    void btStopJobClick();
    void btJobRefreshClick();
    void btExitClick();

    TServerJobHeader* paJob = nullptr;
    QLabel* laParam = nullptr;
    QComboBox* cbAudit = nullptr;
    QPushButton* btChangeAudit = nullptr;
    QPlainTextEdit* meAudit = nullptr;
    QLabel* laEnabledTriggers = nullptr;
    QLabel* laDisabledTriggers = nullptr;
    QPushButton* btEnableTrigg = nullptr;
    QPushButton* btDisableTrigg = nullptr;
    QPushButton* btRefresh = nullptr;
    QPushButton* btExit = nullptr;
    TdmUsers* FdmUser = nullptr;

    TOracleQuery* quNastaviAuditUpor = nullptr;
    TOracleQuery* quParam = nullptr;
    TOracleQuery* quSaveParam = nullptr;
    TOracleQuery* quAuditTables = nullptr;
    TOracleQuery* quAuditTrigger = nullptr;
    TOracleQuery* quCountTriggers = nullptr;
    TOracleQuery* quAuditTrigg = nullptr;
    TOracleQuery* quDyn = nullptr;

protected:
    // The console of the scheduler's audit job (above Oracle 18).
    TfmAudit(QWidget* parent, bool scheduler);

private:
    void buildQueries();
    void buildLayout(bool scheduler);
    void SetLanguage();
    void LoadAuditingParam();
    void SaveAuditingParam();
    void CountAuditTriggers();
    void SetAuditTriggers(const QString& status);
};

// The auditing console above Oracle 18: the audit server is the scheduler job
// ZARN.AUDIT_JOB.
class TfmAuditOra19 : public TfmAudit
{
    Q_OBJECT

public:
    explicit TfmAuditOra19(QWidget* parent = nullptr);

    void StopJob(const QString& SurnameName, const QString& Reason) override;
};
