/*
 * Shows the DBMS_JOB job whose text contains ZORV_ANALYZE and lets the operator submit it or
 * remove it by force. buildLayout creates the job header, the submitting query and the buttons,
 * and SetLanguage then words them, so the constructor must keep that order. Starting passes
 * through a privilege check and a confirmation before quStart runs; its PL/SQL block reports back
 * through the variable rez. After a start attempt or an accepted stop, paJob is read again, so the
 * screen follows the database rather than a state kept here.
 */
#include "ZORV_ANALYZE.h"

#include "Dialogs.h"
#include "FormWidgets.h"
#include "JobHeader.h"
#include "MainLink.h"
#include "TOracleQuery.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

using FormWidgets::pushButton;

TfmAly::TfmAly(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("fmAly"));
    buildLayout();
    resize(620, 260);
    SetLanguage();
}

void TfmAly::buildLayout()
{
    // The column names double as keys: SetLanguage fetches the captions back with
    // paJob->label("JOB") and the like, so a key renamed here must be renamed there too. WHAT gets
    // an empty caption.
    paJob = new TJobHeader(this, QStringLiteral("dba_jobs"), QStringLiteral("ZORV_ANALYZE"),
                           {{"JOB", QStringLiteral("JOB : ")},
                            {"BROKEN", QStringLiteral("Broken :")},
                            {"LOG_USER", QStringLiteral("User : ")},
                            {"LAST_DATE", QStringLiteral("Start Date: ")},
                            {"NEXT_DATE", QStringLiteral("Next Date: ")},
                            {"TOTAL_TIME", QStringLiteral("Total time: ")},
                            {"WHAT", {}}});
    // Submits the job this console watches, unless one is there already.
    quStart = MainLink::query(this, "quStart",
                              {QStringLiteral("declare"), QStringLiteral("  n number;"),
                               QStringLiteral("  st binary_integer;"), QStringLiteral("begin"),
                               QStringLiteral("  select count(*) into n from dba_jobs"),
                               QStringLiteral("   where upper(what) like '%ZORV_ANALYZE%';"),
                               QStringLiteral("  if n > 0 then"), QStringLiteral("    :rez := 'NOK';"),
                               QStringLiteral("  else"),
                               QStringLiteral("    dbms_job.submit(st, 'begin zorv_util.zorv_analyze; end;', sysdate);"),
                               QStringLiteral("    commit;"), QStringLiteral("    :rez := 'OK';"),
                               QStringLiteral("  end if;"), QStringLiteral("end;")});
    quStart->DeclareVariable(QStringLiteral("rez"), otString);

    btStart = pushButton(this, "btStart", QStringLiteral("&Start ZORV_ANALYZE"));
    btStop = pushButton(this, "btStop", QStringLiteral("&Stop ZORV_ANALYZE"));
    btJobRefresh = pushButton(this, "btJobRefresh", QStringLiteral("Refresh"));
    btStopJob = pushButton(this, "btStopJob", QStringLiteral("Stop job"));
    // Escape presses the forced stop while this window is active; a second Escape shortcut here
    // would make the key ambiguous, and Qt would then click neither button.
    btStopJob->setShortcut(QKeySequence(Qt::Key_Escape));
    btChangeAudit = pushButton(this, "btChangeAudit", QStringLiteral("Change"));
    edNextDate = FormWidgets::named<QLineEdit>("edNextDate", this);

    auto* change = new QHBoxLayout;
    change->addWidget(FormWidgets::label(this, "laNextDate2", QStringLiteral("Next Date: ")));
    change->addWidget(edNextDate);
    change->addWidget(btChangeAudit);
    change->addStretch();
    auto* buttons = new QHBoxLayout;
    for (QPushButton* button : {btStart, btStop, btJobRefresh, btStopJob})
        buttons->addWidget(button);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(paJob);
    layout->addLayout(change);
    layout->addStretch();
    layout->addLayout(buttons);

    FormWidgets::onClick(btStart, this, &TfmAly::btStartClick);
    FormWidgets::onClick(btStopJob, this, &TfmAly::btStopJobClick);
    FormWidgets::onClick(btJobRefresh, this, &TfmAly::btJobRefreshClick);
}

void TfmAly::SetLanguage()
{
    setWindowTitle(QStringLiteral("Analyze"));
    // Without a main window the user name stays empty and the text is still built.
    const QString user = fmMain ? fmMain->connUser : QString();
    nizStartGrant = QStringLiteral("User ") + user + QStringLiteral(" need EXECUTE ANY PROCEDURE privilegee");
    // English needs nothing more: the captions from buildLayout and the initial values in the
    // class already are English. Only nizStartGrant is built for both languages, because it
    // contains the user's name.
    if (!MainLink::slovenian()) return;
    nizStartGrant = QStringLiteral("Uporabnik ") + user + QStringLiteral(" potrebuje EXECUTE ANY PROCEDURE pravico");
    nizStartError = QStringLiteral("Zagon ZORV_ANALYZE NEUSPEŠEN !");
    nizKillMess = QStringLiteral("ALI ZARES NASILNO USTAVLJAŠ PROCESS?");
    nizKillUser = QStringLiteral("PROCESS LAHKO USTAVI SAMO UPORABNIK, KI GA JE KREIRAL !");
    nizKillJobYes = QStringLiteral("PROCES USTAVLJEN !");
    nizKillJobNo = QStringLiteral("PROCES NI USTAVLJEN!");
    btStart->setText(QStringLiteral("Start ZORV_ANALYZE"));
    btStop->setText(QStringLiteral("Stop ZORV_ANALYZE"));
    paJob->label("JOB")->setText(QStringLiteral("OPRAVILO:"));
    paJob->label("LOG_USER")->setText(QStringLiteral("Uporabnik :"));
    paJob->label("BROKEN")->setText(QStringLiteral("Ukinjen :"));
    btJobRefresh->setText(QStringLiteral("Osveži"));
    btStopJob->setText(QStringLiteral("Nasilno ustavi"));
    btChangeAudit->setText(QStringLiteral("Spremeni"));
}

void TfmAly::btJobRefreshClick()
{
    paJob->refresh();
}

void TfmAly::btStartClick()
{
    if (!paJob->mayStart(nizStartGrant)) return;
    if (!fmMain->sporocilo(QStringLiteral("POTRDI ZAGON ZORV_ANALYZE !"))) return;
    try {
        quStart->Execute();
        // NOK means that a matching job was already queued and nothing was submitted; it shares
        // its message with a failed call.
        if (quStart->GetVariable(QStringLiteral("rez")).asText() == u"NOK") Dialogs::showMessage(nizStartError);
    } catch (const std::exception&) {
        Dialogs::showMessage(nizStartError);
    }
    // Placed after the try block so that the header is read again after success, NOK and an
    // exception alike.
    paJob->refresh();
}

void TfmAly::btStopJobClick()
{
    // The texts go in the order refusal for another user, question, done, not done; swapping two
    // of them would still compile.
    if (TJobHeader::asked(paJob->stop({nizKillUser, nizKillMess, nizKillJobYes, nizKillJobNo}))) paJob->refresh();
}
