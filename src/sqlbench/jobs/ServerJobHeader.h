#pragma once

#include <QString>
#include <QWidget>
#include <functional>

class QLabel;
class QPushButton;
class QTimer;
class TDBEdit;
class TOracleDataSet;
class TOracleQuery;

// One of the business schema's permanent server jobs.
struct ServerJob
{
    QString name;        // scheduler job of ZARN, also the name in the job log
    QString marker;      // in the upper-cased text of its DBMS_JOB job
    QString body;        // the DBMS_JOB job's text
    QString action;      // the scheduler job's action
    QString comment;     // the scheduler job's comment
    QString stopCall;    // asks the running server to end
    bool commitStopCall; // the stop call is followed by a commit
};

// The texts that differ between the consoles' headers, in the console's language.
struct ServerJobTexts
{
    QString btStart;
    QString btStop;
    QString nizStartError;
    QString nizStopError;
    QString nizKillJobYes;
};

// The header of the locking and auditing consoles: the server job's row, up to Oracle 18 a
// DBMS_JOB job and above it a scheduler job, its start, the request that the server stop,
// and its forced stop; each action is confirmed with the operator's name and reason and
// logged in ZARN.JOB_START_LOG. The console sets the texts (its language routine) and
// does the forced stop itself (StopJob), through stopDbmsJob or stopSchedulerJob.
class TServerJobHeader : public QWidget
{
    Q_OBJECT

public:
    TServerJobHeader(QWidget* parent, const ServerJob& job, bool scheduler);

    // The header's texts in the program's language, with the console's own.
    void SetLanguage(const ServerJobTexts& texts);
    void RefreshJobs();
    void btStartClick();
    void btStopClick();
    // Asks for the forced stop of the shown job, when it is the connected user's, and hands
    // name and reason to the console's StopJob; the header is read again after a stop, and
    // after a cancelled one when asked to.
    void btStopJobClick(const std::function<void(const QString&, const QString&)>& StopJob, bool refreshWhenCancelled);
    void stopDbmsJob(const QString& SurnameName, const QString& Reason);
    void stopSchedulerJob(const QString& SurnameName, const QString& Reason);
    // The job field of the header, and the user who runs the job.
    QString job() const;
    QString jobUser() const;

    QLabel* laJob = nullptr;
    QLabel* laUser = nullptr;
    QLabel* laStartDate = nullptr;
    QLabel* laBroken = nullptr;
    QLabel* laJobFailure = nullptr;
    TDBEdit* dbeJob = nullptr;
    TDBEdit* dbeUser = nullptr;
    TDBEdit* dbeStart = nullptr;
    TDBEdit* dbeBroken = nullptr;
    TDBEdit* dbeWhat = nullptr;
    QPushButton* btStart = nullptr;
    QPushButton* btStop = nullptr;
    QPushButton* btJobRefresh = nullptr;
    QPushButton* btStopJob = nullptr;
    QTimer* tiRefreshJobs = nullptr;

    TOracleDataSet* quJobs = nullptr;
    TOracleQuery* quGrant = nullptr;
    TOracleQuery* quStart = nullptr;
    TOracleQuery* quStop = nullptr;
    TOracleQuery* quStopJob = nullptr;
    TOracleQuery* quDyn = nullptr;
    TOracleQuery* quLog = nullptr;

    bool FbRefreshingJobs = false;
    bool p_jobFailure = false;
    QString failureText; // beside "FAILURES" while the job fails

    QString nizStartGrant;
    QString nizStartError;
    QString nizStopError;
    QString nizKillUser;
    QString nizKillJobNo;
    QString nizKillJobYes;

private:
    void buildQueries();
    void buildLayout();
    // Runs the forced stop; done, it is logged, failed, its own message is shown.
    void forceStop(TOracleQuery& stop, const QString& SurnameName, const QString& Reason);
    // One row of the job log, committed; a failure shows its own message.
    void logJob(const QString& action, const QString& SurnameName, const QString& Reason);

    ServerJob job_;
    bool scheduler_;
};
