/*
 * Builds the auditing console and runs its statements against the connected database. The
 * constructor makes the query objects and widgets but runs none of its own queries; loading
 * happens in FormActivate, through the callback given to ActivationWatch. The click handlers reuse
 * the same load and count methods, so the texts on screen come from one place. Switching triggers
 * goes through SetAuditTriggers, which ends with a new count. The version for the scheduler's job
 * differs in the flag given to the job header and in its override of StopJob.
 */
#include "Audit.h"

#include "ActivationWatch.h"
#include "Dialogs.h"
#include "FormWidgets.h"
#include "MainLink.h"
#include "ServerJobHeader.h"
#include "SqlNames.h"
#include "TOracleQuery.h"
#include "TOracleSession.h"
#include "dmUser.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QVBoxLayout>

using FormWidgets::label;
using FormWidgets::named;
using FormWidgets::pushButton;

namespace {

// The values are matched to the members of ServerJob by position, so their order here must follow
// the order of the declaration there.
const ServerJob kAuditServer{
    QStringLiteral("AUDIT_JOB"),
    QStringLiteral("PCKAUDITSERVER.SERVER"),
    QStringLiteral("begin zarn.pckAuditServer.server; end;"),
    QStringLiteral("BEGIN ZARN.PCKAUDITSERVER.SERVER; END;"),
    QStringLiteral("Job za AUDIT. Stalno tece."),
    QStringLiteral("zarn.PCKAUDITKLIENT.SHUTDOWNAUDIT"),
    false,
};

} // namespace

TfmAudit::TfmAudit(QWidget* parent) : TfmAudit(parent, false) {}

// SetLanguage changes widgets that buildLayout makes, so it has to come after it. FormActivate
// uses the queries and the job header, which exist by the time the watch is created as the last
// step.
TfmAudit::TfmAudit(QWidget* parent, bool scheduler) : QWidget(parent)
{
    setObjectName(QStringLiteral("fmAudit"));
    buildQueries();
    buildLayout(scheduler);
    resize(760, 520);
    SetLanguage();
    FdmUser = new TdmUsers(this);
    new ActivationWatch(*this, [this] { FormActivate(); });
}

void TfmAudit::buildQueries()
{
    quNastaviAuditUpor = MainLink::query(
        this, "quNastaviAuditUpor",
        {QStringLiteral("begin"), QStringLiteral("  zarn.pckAuditKlient.setAuditUser(:upor);"), QStringLiteral("end;")});
    quNastaviAuditUpor->DeclareVariable(QStringLiteral("upor"), otString);
    // Has the same condition as quSaveParam below; change both together, or the console would show
    // one row and save another.
    quParam = MainLink::query(this, "quParam",
                              {QStringLiteral("select val1_107 from zarn.pr107par"),
                               QStringLiteral(" where attr_007='Auditing' and stat_107='1'")});
    quSaveParam = MainLink::query(
        this, "quSaveParam",
        {QStringLiteral("update zarn.pr107par  set val1_107=:val where attr_007='Auditing' and stat_107='1'")});
    quSaveParam->DeclareVariable(QStringLiteral("val"), otString);
    quAuditTables = MainLink::query(this, "quAuditTables",
                                    {QStringLiteral("select * from all_tables where owner = 'ZORV_AUDIT'")});
    // Looks for the audit trigger of one business table; btRefreshClick binds the table name anew
    // for each audit table.
    quAuditTrigger = MainLink::query(this, "quAuditTrigger",
                                     {QStringLiteral("select * from all_triggers"),
                                      QStringLiteral(" where owner='ZARN' and table_name=:tabela and trigger_name like 'AUDIT%'")});
    quAuditTrigger->DeclareVariable(QStringLiteral("tabela"), otString);
    // In LIKE the underscore stands for one arbitrary character, so the name needs at least one
    // more character after AUDIT. The count is not limited to an owner.
    quCountTriggers = MainLink::query(this, "quCountTriggers",
                                      {QStringLiteral("select status, count(*) stevilo from all_triggers"),
                                       QStringLiteral(" where trigger_name like 'AUDIT_%' group by status")});
    // Leaves out triggers that are already in the wanted state. The owner is selected too, because
    // the triggers found may belong to different schemas.
    quAuditTrigg = MainLink::query(this, "quAuditTrigg",
                                   {QStringLiteral("select owner, trigger_name from all_triggers"),
                                    QStringLiteral(" where trigger_name like 'AUDIT_%' and status <> :triggStatus")});
    quAuditTrigg->DeclareVariable(QStringLiteral("triggStatus"), otString);
    // Starts without text: SetAuditTriggers writes a new ALTER TRIGGER statement for each trigger,
    // since DDL takes no bind variables for names.
    quDyn = MainLink::query(this, "quDyn", {});
}

void TfmAudit::buildLayout(bool scheduler)
{
    paJob = new TServerJobHeader(this, kAuditServer, scheduler);
    laParam = label(this, "laParam", QStringLiteral("Auditing param:"));
    cbAudit = named<QComboBox>("cbAudit", this);
    // Editable so that setCurrentText can show a stored value other than TRUE or FALSE; a fixed
    // list would ignore a text it does not contain.
    cbAudit->setEditable(true);
    cbAudit->addItems({QStringLiteral("TRUE"), QStringLiteral("FALSE")});
    btChangeAudit = pushButton(this, "btChangeAudit", QStringLiteral("Change"));
    meAudit = named<QPlainTextEdit>("meAudit", this);
    meAudit->setReadOnly(true);
    meAudit->setLineWrapMode(QPlainTextEdit::NoWrap);
    laEnabledTriggers = label(this, "laEnabledTriggers", {});
    laDisabledTriggers = label(this, "laDisabledTriggers", {});
    btEnableTrigg = pushButton(this, "btEnableTrigg", QStringLiteral("Enable Triggers"));
    btDisableTrigg = pushButton(this, "btDisableTrigg", QStringLiteral("Disable Triggers"));
    btRefresh = pushButton(this, "btRefresh", QStringLiteral("&Refresh"));
    btExit = pushButton(this, "btExit", QStringLiteral("&Exit"));

    auto* param = new QHBoxLayout;
    param->addWidget(laParam);
    param->addWidget(cbAudit);
    param->addWidget(btChangeAudit);
    param->addStretch();
    auto* counts = new QGridLayout;
    counts->addWidget(label(this, "laEnabled", QStringLiteral("Enabled Audit Triggers : ")), 0, 0);
    counts->addWidget(laEnabledTriggers, 0, 1);
    counts->addWidget(label(this, "laDisabled", QStringLiteral("Disabled  Audit Triggers : ")), 1, 0);
    counts->addWidget(laDisabledTriggers, 1, 1);
    auto* right = new QVBoxLayout;
    right->addLayout(counts);
    for (QPushButton* button : {btEnableTrigg, btDisableTrigg, btRefresh})
        right->addWidget(button);
    right->addStretch();
    right->addWidget(btExit);
    auto* body = new QHBoxLayout;
    body->addWidget(meAudit, 1);
    body->addLayout(right);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(paJob);
    layout->addLayout(param);
    layout->addLayout(body, 1);

    FormWidgets::onClick(btChangeAudit, this, &TfmAudit::btChangeAuditClick);
    FormWidgets::onClick(btRefresh, this, &TfmAudit::btRefreshClick);
    FormWidgets::onClick(btEnableTrigg, this, &TfmAudit::btEnableTriggClick);
    FormWidgets::onClick(btDisableTrigg, this, &TfmAudit::btDisableTriggClick);
    FormWidgets::onClick(btExit, this, &TfmAudit::btExitClick);
    // The header's own buttons are connected to this console, so that a stop passes through the
    // virtual StopJob.
    FormWidgets::onClick(paJob->btStopJob, this, &TfmAudit::btStopJobClick);
    FormWidgets::onClick(paJob->btJobRefresh, this, &TfmAudit::btJobRefreshClick);
}

void TfmAudit::SetLanguage()
{
    setWindowTitle(QStringLiteral("AUDITING"));
    const bool slovenian = MainLink::slovenian();
    paJob->SetLanguage(slovenian ? ServerJobTexts{QStringLiteral("Start AUDITINGA"), QStringLiteral("Stop AUDITINGA"),
                                                  QStringLiteral("AUDIT zagon NEUSPEŠEN !"),
                                                  QStringLiteral("Ustavljanje auditiranja NEUSPEŠNO !"),
                                                  QStringLiteral("PROCES USTAVLJEN!")}
                                 : ServerJobTexts{QStringLiteral("&Start Audit Server"), QStringLiteral("&Stop Audit Server"),
                                                  QStringLiteral("Cannot start audit server !"),
                                                  QStringLiteral("Cannot stop audit server !"),
                                                  QStringLiteral("JOB JE UGASNJEN!")});
    // Rewrites the caption only when it reads exactly "State:"; a different text set by the header
    // stays as it is.
    if (paJob->laBroken->text() == u"State:") paJob->laBroken->setText(QStringLiteral("State :"));
    // buildLayout has already given the widgets their English captions, so only Slovenian needs
    // more work. The trigger buttons and count captions stay English in both languages.
    if (!slovenian) return;
    btChangeAudit->setText(QStringLiteral("Spremeni"));
    laParam->setText(QStringLiteral("Audit parameter:"));
    btRefresh->setText(QStringLiteral("&Osveži"));
    btExit->setText(QStringLiteral("&Izhod"));
}

// Replaces the plain title from SetLanguage with the connection's user and server, then reloads
// the console. The parameter is read again each time, so a value typed into cbAudit but not saved
// is replaced. An exception in one step leaves the later steps undone.
void TfmAudit::FormActivate()
{
    setWindowTitle(QStringLiteral("AUDIT ") + fmMain->connUser + u'@' + fmMain->connServer);
    paJob->laJobFailure->clear();
    FormWidgets::guarded([this] {
        // With this flag set, the connected user is handed to the audit package before the reads
        // below.
        if (fmMain->currMoreInstall) {
            quNastaviAuditUpor->SetVariable(QStringLiteral("upor"), fmMain->connUser);
            quNastaviAuditUpor->Execute();
        }
        LoadAuditingParam();
        btRefreshClick();
        paJob->RefreshJobs();
        CountAuditTriggers();
    });
}

// Takes the first row; when there is none, the box is emptied, so that no value of an earlier load
// remains.
void TfmAudit::LoadAuditingParam()
{
    quParam->Execute();
    cbAudit->setCurrentText(quParam->Eof() ? QString() : quParam->FieldAsString(0));
}

// The update inserts nothing: when no row meets the condition, nothing is stored. The commit ends
// the transaction so that other sessions see the new value.
void TfmAudit::SaveAuditingParam()
{
    quSaveParam->SetVariable(QStringLiteral("val"), cbAudit->currentText());
    quSaveParam->Execute();
    MainLink::session()->Commit();
}

void TfmAudit::btChangeAuditClick()
{
    // On refusal the table is not touched, but the typed value stays in the box until the next
    // load.
    if (!FdmUser->CanSaveParam()) {
        Dialogs::showMessage(QStringLiteral("Za shranjevanje parametrov je potrebna prijava."));
        return;
    }
    SaveAuditingParam();
}

void TfmAudit::btRefreshClick()
{
    meAudit->clear();
    QStringList lines;
    // The trigger lookup inside the loop needs a query object of its own, because this one still
    // stands on its current row.
    for (quAuditTables->Execute(); !quAuditTables->Eof(); quAuditTables->Next()) {
        const QString owner = quAuditTables->FieldAsString(QStringLiteral("OWNER"));
        const QString table = quAuditTables->FieldAsString(QStringLiteral("TABLE_NAME"));
        // Skips the first four characters and takes at most ten: XYZ_CUSTOMER gives CUSTOMER,
        // XYZ_CUSTOMER_ORDERS gives CUSTOMER_O. A name of four characters or fewer gives an empty
        // text.
        const QString base = table.mid(4, 10);
        quAuditTrigger->SetVariable(QStringLiteral("tabela"), base);
        quAuditTrigger->Execute();
        QString line = owner + u'.' + table;
        // Shows the first trigger found; an audit table without one is listed by its name alone.
        if (!quAuditTrigger->Eof())
            line += QStringLiteral("\t\t") + base + QStringLiteral("\t\ttrigger:") +
                    quAuditTrigger->FieldAsString(QStringLiteral("TRIGGER_NAME")) + QStringLiteral(" (") +
                    quAuditTrigger->FieldAsString(QStringLiteral("STATUS")) + u')';
        lines << line;
    }
    meAudit->setPlainText(lines.join(u'\n'));
}

void TfmAudit::CountAuditTriggers()
{
    // The grouped query returns no row for a status that no trigger has, so that label stays empty
    // rather than showing 0. Without clearing, it would keep the old number.
    laEnabledTriggers->clear();
    laDisabledTriggers->clear();
    for (quCountTriggers->Execute(); !quCountTriggers->Eof(); quCountTriggers->Next()) {
        const QString status = quCountTriggers->FieldAsString(0);
        if (status == u"ENABLED") laEnabledTriggers->setText(quCountTriggers->FieldAsString(1));
        if (status == u"DISABLED") laDisabledTriggers->setText(quCountTriggers->FieldAsString(1));
    }
}

// Takes the verb of the statement, ENABLE or DISABLE, and derives the dictionary's status from it
// by adding a D: ENABLE gives ENABLED, and the query then finds the triggers whose status differs
// from that.
void TfmAudit::SetAuditTriggers(const QString& status)
{
    quAuditTrigg->SetVariable(QStringLiteral("triggStatus"), status + u'D');
    QStringList triggers;
    // The names are collected first, so that the query over all_triggers is read to its end before
    // the statements below change the status it filters on.
    for (quAuditTrigg->Execute(); !quAuditTrigg->Eof(); quAuditTrigg->Next())
        triggers << SqlNames::qualified(quAuditTrigg->FieldAsString(0), quAuditTrigg->FieldAsString(1));
    for (const QString& trigger : triggers) {
        // Oracle commits with each DDL statement, so when one fails, the triggers altered before
        // it keep their new state and the count below is not reached.
        quDyn->SetSQLText(QStringLiteral("ALTER TRIGGER ") + trigger + u' ' + status);
        quDyn->Execute();
    }
    CountAuditTriggers();
}

void TfmAudit::btEnableTriggClick()
{
    SetAuditTriggers(QStringLiteral("ENABLE"));
}

void TfmAudit::btDisableTriggClick()
{
    SetAuditTriggers(QStringLiteral("DISABLE"));
}

void TfmAudit::btStopJobClick()
{
    // The lambda calls StopJob virtually, so the same handler removes a DBMS_JOB job here and a
    // scheduler job in TfmAuditOra19.
    paJob->btStopJobClick([this](const QString& name, const QString& reason) { StopJob(name, reason); }, false);
}

void TfmAudit::btJobRefreshClick()
{
    paJob->RefreshJobs();
}

void TfmAudit::StopJob(const QString& SurnameName, const QString& Reason)
{
    paJob->stopDbmsJob(SurnameName, Reason);
}

void TfmAudit::btExitClick()
{
    FormWidgets::closeToolWindow(*this);
}

// The flag reaches the job header through buildLayout; queries, layout and handlers are those of
// the base class.
TfmAuditOra19::TfmAuditOra19(QWidget* parent) : TfmAudit(parent, true) {}

void TfmAuditOra19::StopJob(const QString& SurnameName, const QString& Reason)
{
    paJob->stopSchedulerJob(SurnameName, Reason);
}
