/*
 * Shows one DBMS_JOB job of the server and carries out the checks, questions and removal around
 * it. The answers of hasJob, jobText and stop come from the row loaded by the last refresh, so a
 * console must call refresh first and again after a change. Starting is left to the console, which
 * asks mayStart or refuseSecondJob beforehand.
 */
#include "JobHeader.h"

#include "DBControls.h"
#include "Dialogs.h"
#include "FormWidgets.h"
#include "MainLink.h"
#include "TField.h"
#include "TOracleDataSet.h"
#include "TOracleQuery.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>

namespace {

const char* const kJobText = "WHAT";

} // namespace

TDBEdit* jobField(QWidget* parent, const QString& name, TOracleDataSet* jobs, const char* field)
{
    auto* edit = new TDBEdit(parent);
    edit->setObjectName(name);
    edit->SetDataSet(jobs);
    edit->SetDataField(QString::fromLatin1(field));
    edit->DataLink()->SetReadOnly(true);
    QPalette grey = edit->palette();
    // Gives the field the window's background colour, so it does not look open for typing.
    grey.setColor(QPalette::Base, grey.color(QPalette::Window));
    edit->setPalette(grey);
    return edit;
}

TJobHeader::TJobHeader(QWidget* parent, const QString& view, const QString& marker,
                       std::initializer_list<Field> fields)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("paJob"));
    // The text of the job is upper-cased for the comparison, so the marker must be given in upper
    // case. View and marker become part of the statement itself.
    quJobs = MainLink::dataSet(this, "quJobs",
                               {QStringLiteral("select * from ") + view,
                                QStringLiteral("where upper(what) like '%") + marker + QStringLiteral("%'")});
    quGrant = MainLink::query(this, "quGrant",
                              {QStringLiteral("select count(*) stevilo from dba_sys_privs"),
                               QStringLiteral("   where grantee= :upor  and"),
                               QStringLiteral("             privilege='EXECUTE ANY PROCEDURE'")});
    quGrant->DeclareVariable(QStringLiteral("upor"), otString);
    // Marking the job broken and committing keeps the job queue from starting it again before it
    // is removed. The one variable serves both calls.
    quDyn = MainLink::query(this, "quDyn",
                            {QStringLiteral("begin dbms_job.broken(:job,true); commit; "
                                            "dbms_job.remove(:job); commit; end;")});
    quDyn->DeclareVariable(QStringLiteral("job"), otInteger);

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    int slot = 0;
    for (const Field& field : fields) {
        TDBEdit* edit = jobField(this, QStringLiteral("dbe") + QString::fromLatin1(field.name), quJobs, field.name);
        edits_[QString::fromLatin1(field.name)] = edit;
        // The job text gets no label and takes no slot, so label("WHAT") would throw, while
        // edit("WHAT") works.
        if (QLatin1String(field.name) == QLatin1String(kJobText)) continue;
        QLabel* caption = FormWidgets::label(this, field.name, field.caption);
        caption->setObjectName(QStringLiteral("la") + QString::fromLatin1(field.name));
        caption->setBuddy(edit);
        labels_[QString::fromLatin1(field.name)] = caption;
        // Two fields share a row, each as a caption and a control: slot 5 goes to row 2, columns 2
        // and 3.
        grid->addWidget(caption, slot / 2, (slot % 2) * 2);
        grid->addWidget(edit, slot / 2, (slot % 2) * 2 + 1);
        ++slot;
    }
    // Rounds up to the first free row: seven or eight labelled fields fill rows 0 to 3, so the job
    // text goes to row 4, across four columns.
    if (const auto what = edits_.find(QString::fromLatin1(kJobText)); what != edits_.end())
        grid->addWidget(what->second, (slot + 1) / 2, 0, 1, 4);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
}

TJobHeader::Buttons TJobHeader::jobButtons(QWidget* page)
{
    Buttons buttons{FormWidgets::pushButton(page, "btStart", QStringLiteral("&Start Job")),
                    FormWidgets::pushButton(page, "btStop", QStringLiteral("&Stop Job")),
                    FormWidgets::pushButton(page, "btJobRefresh", QStringLiteral("Refresh")), new QHBoxLayout};
    for (QPushButton* button : {buttons.start, buttons.stop, buttons.refresh})
        buttons.row->addWidget(button);
    buttons.row->addStretch();
    return buttons;
}

QString TJobHeader::readableJobs()
{
    TOracleQuery probe;
    probe.SetSession(MainLink::session());
    // The condition is never true, so no jobs are counted; the statement merely tests whether the
    // view can be read. Whatever error it raises leads to all_jobs.
    probe.SetSQLText(QStringLiteral("select count(*) from dba_jobs where 1 = 0"));
    try {
        probe.Execute();
        return QStringLiteral("dba_jobs");
    } catch (const std::exception&) {
        return QStringLiteral("all_jobs");
    }
}

void TJobHeader::refresh()
{
    // Closing first makes Open run the query again instead of keeping the rows already fetched.
    quJobs->Close();
    quJobs->Open();
}

bool TJobHeader::refuseSecondJob(const QString& refusal)
{
    // Reads again first, because a job may have been submitted since the header was last loaded.
    refresh();
    if (!hasJob()) return false;
    Dialogs::showMessage(refusal.arg(jobText("JOB"), jobText("LOG_USER")));
    return true;
}

bool TJobHeader::hasJob() const
{
    // The order matters: the field is read only when the data set is open and has a row.
    return quJobs->Active() && !quJobs->IsEmpty() && !quJobs->FieldByName(QStringLiteral("JOB")).IsNull();
}

QString TJobHeader::jobText(const char* field) const
{
    return quJobs->Active() && !quJobs->IsEmpty() ? quJobs->FieldByName(QString::fromLatin1(field)).AsString()
                                                  : QString();
}

bool TJobHeader::mayStart(const QString& refusal)
{
    const QString user = fmMain->connUser;
    if (user == u"ZARN") return true;
    quGrant->SetVariable(QStringLiteral("upor"), user);
    quGrant->Execute();
    // A count without grouping returns exactly one row, so no check for an empty result is needed.
    if (quGrant->FieldAsInteger(0) > 0) return true;
    Dialogs::showMessage(refusal);
    return false;
}

TJobHeader::Stop TJobHeader::stop(const StopTexts& texts)
{
    // The checks run from silent to costly: without a job nothing is shown, another user's job is
    // refused before the question, and the database is touched only after Yes.
    if (!hasJob()) return Stop::NoJob;
    if (jobText("LOG_USER") != fmMain->connUser) {
        Dialogs::showMessage(texts.otherUser);
        return Stop::OtherUser;
    }
    if (!fmMain->sporocilo(texts.question)) return Stop::Declined;
    try {
        // Takes the number from the row on display, so the job removed is the one the user was
        // asked about.
        quDyn->SetVariable(QStringLiteral("job"), ora::Value(quJobs->FieldByName(QStringLiteral("JOB")).AsInteger()));
        quDyn->Execute();
    } catch (const std::exception& error) {
        Dialogs::showException(error);
        if (!texts.notStopped.isEmpty()) Dialogs::showMessage(texts.notStopped);
        return Stop::Failed;
    }
    if (!texts.stopped.isEmpty()) Dialogs::showMessage(texts.stopped);
    return Stop::Stopped;
}
