#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>
#include <initializer_list>
#include <map>

class QHBoxLayout;
class QPushButton;
class QLabel;
class TDBEdit;
class TOracleDataSet;
class TOracleQuery;

// A read-only grey control of a job header showing a field of the job's row.
TDBEdit* jobField(QWidget* parent, const QString& name, TOracleDataSet* jobs, const char* field);

// The header of a console that looks after one DBMS_JOB job of the server: the job's row
// of the job dictionary in read-only grey controls, and the start and forced stop that
// every such console does alike.
class TJobHeader : public QWidget
{
    Q_OBJECT

public:
    struct Field
    {
        const char* name;  // column of the job row
        QString caption;   // label beside it; none for the job text
    };

    // The job rows of `view` (dba_jobs or all_jobs) whose text contains `marker`, the
    // first shown; the fields stand in the given order, the job text on a row of its own.
    TJobHeader(QWidget* parent, const QString& view, const QString& marker, std::initializer_list<Field> fields);

    // The job dictionary to read: dba_jobs, which lists the jobs of every user, where the
    // connected user may read it, else all_jobs.
    static QString readableJobs();

    // Reopens the job row.
    void refresh();
    // Reads the header again; when the console's job exists already, under any user the
    // header can see, shows `refusal` with its number (%1) and user (%2) and gives true.
    bool refuseSecondJob(const QString& refusal);
    bool hasJob() const;
    QString jobText(const char* field) const;

    // The connected user may start jobs: ZARN always, any other user only with EXECUTE ANY
    // PROCEDURE granted to it directly; refused, `refusal` is shown.
    bool mayStart(const QString& refusal);

    struct StopTexts
    {
        QString otherUser; // the job is another user's
        QString question;  // asked before the stop
        QString stopped;   // shown after a stop, when given
        QString notStopped; // shown after the failure's own message, when given
    };
    enum class Stop
    {
        NoJob,     // nothing shown, nothing asked
        OtherUser, // refused with texts.otherUser
        Declined,  // answered No
        Stopped,
        Failed,    // the failure's own message was shown
    };
    // Breaks and removes the job, committed, when the connected user is the job's user
    // and answers Yes.
    Stop stop(const StopTexts& texts);
    // After a stop that asked its question, the console reads the header again.
    static bool asked(Stop outcome) { return outcome != Stop::NoJob && outcome != Stop::OtherUser; }

    // The row of a console's "&Start Job", "&Stop Job" and "Refresh" buttons.
    struct Buttons
    {
        QPushButton* start;
        QPushButton* stop;
        QPushButton* refresh;
        QHBoxLayout* row;
    };
    static Buttons jobButtons(QWidget* page);

    TDBEdit* edit(const char* field) const { return edits_.at(field); }
    QLabel* label(const char* field) const { return labels_.at(field); }

    TOracleDataSet* quJobs = nullptr;
    TOracleQuery* quGrant = nullptr;
    TOracleQuery* quDyn = nullptr;

private:
    std::map<QString, TDBEdit*> edits_;
    std::map<QString, QLabel*> labels_;
};
