// Invalid objects of the installations' schemas and the repairs after an import.
#include "Dialogs.h"
#include "Errors.h"
#include "HostingStatements.h"
#include "ImportLogRepair.h"
#include "Main.h"
#include "MoreUsers.h"
#include "Paths.h"
#include "SchemaNames.h"
#include "SessionQueries.h"
#include "TOracleDataSet.h"
#include "TOracleQuery.h"
#include "TOracleSession.h"
#include "TextFile.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QToolButton>

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// The audit objects in the order they are compiled; the trigger file comes first, alone.
const QString kAuditTrigger = QStringLiteral("bt107par.sql");
// The order matters, because btPosebnostiClick runs the files exactly in this sequence after
// kAuditTrigger. A file added here also becomes required: that method stops before touching the
// database if one of them can't be read.
const QStringList kAuditFiles = {
    QStringLiteral("PckaudclMU.sql"), QStringLiteral("PcbaudclMU.sql"), QStringLiteral("au101up0.sql"),
    QStringLiteral("AU210REQ.sql"),   QStringLiteral("au231con.sql"),   QStringLiteral("au232po0.sql"),
    QStringLiteral("au260ak0.sql"),   QStringLiteral("AU262ST0.SQL"),   QStringLiteral("AU267PS0.SQL"),
    QStringLiteral("au500DG0.sql"),   QStringLiteral("au500HC0.SQL"),   QStringLiteral("au500lab.sql"),
    QStringLiteral("au513pb0.sql")};

// Finds the file whatever the case of its name, which matters on file systems that tell
// "au500HC0.SQL" from "au500hc0.sql". The result is empty when the file can't be read, so callers
// must test it before use.
std::optional<QString> readFile(const QString& path)
{
    return win::readTextFile(win::resolvePathCaseInsensitive(path));
}

} // namespace

// ---------------------------------------------------------------- invalid objects per owner

void TfmMoreUsers::btNapakeOsveziClick()
{
    reopen(*quLastniki);
    // Without any owner left, the two dependent sets are closed, so that they don't go on showing
    // the objects and lines of an earlier owner.
    if (quLastniki->RecordCount() == 0) {
        quNapake->Close();
        quNapakeVrstice->Close();
    }
}

// Compiles every object listed for the current owner and then reloads the list, so that what
// remains are the objects still invalid. The owner is taken from the variable that quNapake was
// opened with, so it belongs to the rows being read.
void TfmMoreUsers::btPrevediNapakeClick()
{
    if (!quNapake->Active()) return;
    const QString owner = quNapake->GetVariable(QStringLiteral("owner")).isNull()
                              ? QString()
                              : quNapake->GetVariable(QStringLiteral("owner")).asText();
    // The names are copied before the first compilation. The loop below lets the window handle
    // events, and a user who moves in the grid meanwhile would shift the position of the data set.
    std::vector<std::pair<QString, QString>> objects;
    for (quNapake->First(); !quNapake->Eof(); quNapake->Next())
        objects.emplace_back(quNapake->FieldByName(QStringLiteral("OBJECT_NAME")).AsString(),
                             quNapake->FieldByName(QStringLiteral("OBJECT_TYPE")).AsString().trimmed());
    for (const auto& [name, type] : objects) {
        QApplication::processEvents();
        izvediDDL(HostingStatements::compileObject(owner, name, type), false);
    }
    reopen(*quNapake);
}

// ---------------------------------------------------------------- invalid objects of one installation

QString TfmMoreUsers::objectText(const QString& owner, const QString& name, const QString& type) const
{
    TOracleSession& main = *fmMain->osOracle;
    TOracleQuery query;
    if (type == u"TRIGGER") {
        // The owner is compared with that of the table, not of the trigger. The description column
        // already holds the trigger's name, event and table, so only the leading words have to be
        // put before it.
        SessionQueries::run(query, main,
                 {QStringLiteral("select description, trigger_body from all_triggers"),
                  QStringLiteral("where table_owner = :owner and trigger_name = :name")},
                 {{QStringLiteral("owner"), owner}, {QStringLiteral("name"), name}});
        if (query.Eof()) return {};
        return QStringLiteral("CREATE OR REPLACE TRIGGER ") + query.FieldAsString(0) + kCrLf + query.FieldAsString(1);
    }
    if (type == u"VIEW") {
        SessionQueries::run(query, main,
                 {QStringLiteral("select view_name, text from all_views where owner = :owner and view_name = :name")},
                 {{QStringLiteral("owner"), owner}, {QStringLiteral("name"), name}});
        if (query.Eof()) return {};
        const QString view = query.FieldAsString(0);
        const QString text = query.FieldAsString(1);
        // The view keeps the names of its columns.
        TOracleQuery columns;
        SessionQueries::run(columns, main,
                 {QStringLiteral("select column_name from all_tab_columns where owner = :owner and table_name = :name"),
                  QStringLiteral("order by column_id")},
                 {{QStringLiteral("owner"), owner}, {QStringLiteral("name"), name}});
        // Columns made from expressions may have no usable name in the view's text, so the stored
        // names are written out. Columns ID and NAME give "CREATE OR REPLACE VIEW V (ID, NAME) AS
        // select ...". If no columns are found, the brackets are left out too.
        QStringList names;
        for (; !columns.Eof(); columns.Next())
            names << columns.FieldAsString(0);
        const QString list = names.isEmpty() ? QString() : QStringLiteral(" (") + names.join(QStringLiteral(", ")) + u')';
        return QStringLiteral("CREATE OR REPLACE VIEW ") + view + list + QStringLiteral(" AS ") + text;
    }
    SessionQueries::run(query, main,
             {QStringLiteral("select text from all_source where owner = :owner and name = :name and type = :type"),
              QStringLiteral("order by line")},
             {{QStringLiteral("owner"), owner}, {QStringLiteral("name"), name}, {QStringLiteral("type"), type}});
    if (query.Eof()) return {};
    // The stored source begins with the type, for example "PROCEDURE X", so these words in front
    // complete the statement.
    QString text = QStringLiteral("CREATE OR REPLACE ");
    for (; !query.Eof(); query.Next()) {
        QString line = query.FieldAsString(0);
        // A source line usually carries its own line end. It is cut off first, so that every line
        // ends in exactly one CR LF: both "begin\n" and "begin" become "begin\r\n".
        while (line.endsWith(u'\n') || line.endsWith(u'\r'))
            line.chop(1);
        text += line + kCrLf;
    }
    return text;
}

// Shows the source of the current object in quInvalidni. The box is cleared first, so a closed or
// empty list leaves it blank and not with the text of the previous object.
void TfmMoreUsers::showObjectText()
{
    meProcedura->clear();
    if (!quInvalidni->Active() || quInvalidni->RecordCount() == 0) return;
    const QString owner = quInvalidni->GetVariable(QStringLiteral("owner")).isNull()
                              ? QString()
                              : quInvalidni->GetVariable(QStringLiteral("owner")).asText();
    meProcedura->setPlainText(objectText(owner, quInvalidni->FieldByName(QStringLiteral("OBJECT_NAME")).AsString(),
                                         quInvalidni->FieldByName(QStringLiteral("OBJECT_TYPE")).AsString()));
}

// Creates again all invalid objects of the chosen owner, logged on as that owner in the temporary
// session. For the time of the work quInvalidni is moved to that session, and afterwards it must
// go back to the main one, whether the work succeeds or throws.
void TfmMoreUsers::btPrevediVseClick()
{
    const Installation installation = installationOf(*quInst);
    // Both user names are kept before the logon and put back by restore, so that this run leaves
    // the main window's current users as they were.
    const QString zarnBefore = fmMain->currUserAsZarn;
    const QString vuzodiBefore = fmMain->currUserAsVuzodi;
    const bool asZarn = trenutniLastnik == fmMain->currUserAsZarn;
    const QString user = asZarn ? fmMain->currUserAsZarn : fmMain->currUserAsVuzodi;
    const QString password = asZarn ? fmMain->currPassAsZarn : fmMain->currPassAsVuzodi;
    // Nothing has been changed up to here, so a failed logon can simply return without restoring.
    if (!logOnTmp(installation.instance, user, password)) return;
    const auto restore = [&] {
        osOracleTMP->LogOff();
        quInvalidni->SetSession(fmMain->osOracle);
        fmMain->currUserAsZarn = zarnBefore;
        fmMain->currUserAsVuzodi = vuzodiBefore;
    };
    try {
        quInvalidni->Close();
        quInvalidni->SetSession(osOracleTMP.get());
        // Oracle stores unquoted names in upper case, and the dictionary is searched for an exact
        // match, so "vudo1" must be passed as "VUDO1".
        quInvalidni->SetVariable(QStringLiteral("owner"), user.toUpper());
        quInvalidni->Open();
        // The list is copied first, because rebuilding one object can change the validity of
        // others and events are handled between the steps.
        std::vector<std::pair<QString, QString>> objects;
        for (quInvalidni->First(); !quInvalidni->Eof(); quInvalidni->Next())
            objects.emplace_back(quInvalidni->FieldByName(QStringLiteral("OBJECT_NAME")).AsString(),
                                 quInvalidni->FieldByName(QStringLiteral("OBJECT_TYPE")).AsString());
        for (const auto& [name, type] : objects) {
            const QString text = objectText(user.toUpper(), name, type);
            if (text.isEmpty()) continue;
            QApplication::processEvents();
            // Each object gets a fresh query, so no variables or text from the previous statement
            // remain in it. An exception here ends the loop and goes to the handler below.
            TOracleQuery rebuild;
            rebuild.SetSession(osOracleTMP.get());
            rebuild.SetSQLText(fmMain->zamenjave(text, QStringLiteral("SKRIPTA")));
            rebuild.Execute();
        }
        reopen(*quInvalidni);
    } catch (...) {
        // The session is restored before the list is opened again, as the temporary session is
        // logged off by then. The exception is passed on afterwards, so the caller still learns of
        // the failure.
        restore();
        openInvalidObjects(trenutniLastnik);
        throw;
    }
    restore();
    fmMain->pAutoG = false;
    openInstallations();
    openInvalidObjects(trenutniLastnik);
    meProcedura->clear();
}

// ---------------------------------------------------------------- repairs after an import

bool TfmMoreUsers::repairFromLog(const QString& file, const QString& kind)
{
    const std::optional<QString> log = readFile(file);
    if (!log) return false;
    meLog->setPlainText(*log);
    if (!prijaviTMP(kind)) return false;
    // The triggers are made on the installation's own session.
    const QStringList lines = log->split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
    for (const ImportLogRepair::Statement& trigger : ImportLogRepair::failedTriggers(lines))
        if (!SessionQueries::tryStatement(*osOracleTMP, fmMain->zamenjave(trigger.text, QStringLiteral("SKRIPTA"))))
            meRezultat->appendPlainText(QStringLiteral("NOK:  ") + trigger.firstLine);
    osOracleTMP->LogOff();
    return true;
}

// Handles the two logs of an installation one after the other, each under its own user. The
// results are not tested, so a missing first log doesn't keep the second from being processed.
// meLog ends up with the log read last, while meRezultat gathers lines from both.
void TfmMoreUsers::btPopraviLogClick()
{
    meRezultat->clear();
    const QString folder = edLogDir->text();
    repairFromLog(win::joinPath(folder, fmMain->currUserAsZarn + QStringLiteral(".log")), QStringLiteral("ZARN"));
    repairFromLog(win::joinPath(folder, SchemaNames::hostedInstallationName(u'f', fmMain->currUserAsVuzodi) +
                                            QStringLiteral(".log")),
                  QStringLiteral("VUZODI"));
    Dialogs::showMessage(QStringLiteral("KONEC PREVAJANJA NAPAK IZ LOG DATOTEKE!"));
}

// Only shows the log of the ZARN user, without a logon or repairs. If the file can't be read, the
// earlier text stays in the box.
void TfmMoreUsers::btPreberiClick()
{
    const std::optional<QString> log =
        readFile(win::joinPath(edLogDir->text(), fmMain->currUserAsZarn + QStringLiteral(".log")));
    if (log) meLog->setPlainText(*log);
}

QString TfmMoreUsers::auditFolder() const
{
    return win::resolvePathCaseInsensitive(win::joinPath(win::programFolder(), QStringLiteral("MU_proc")));
}

// Replaces the audit trigger and package of the chosen installation and compiles the remaining
// audit files. The work goes in the order read files, log on, drop, create, so that the drops
// happen only when every text is in memory and the session is open.
void TfmMoreUsers::btPosebnostiClick()
{
    // Every file is read before anything is dropped: a missing one changes nothing.
    QStringList texts;
    for (const QString& name : QStringList{kAuditTrigger} + kAuditFiles) {
        const QString path = win::joinPath(auditFolder(), name);
        const std::optional<QString> text = readFile(path);
        if (!text) throw EZorvError(QStringLiteral("Datoteke ni mogoče prebrati: ") + path);
        texts << *text;
    }
    const Installation installation = installationOf(*quInst);
    const QString user = fmMain->currUserAsZarn;
    if (!logOnTmp(installation.instance, user, fmMain->currPassAsZarn)) return;
    int errors = 0;
    // Counts failures and doesn't stop at them, so one bad file doesn't prevent the rest from
    // being run. The two drops go through izvediDDL and are not part of this count.
    const auto runFile = [this, &errors](const QString& text) {
        const QString statement = fmMain->zamenjave(text, QStringLiteral("SKRIPTA"));
        QApplication::processEvents();
        if (!SessionQueries::tryStatement(*osOracleTMP, statement)) ++errors;
    };
    try {
        const QString owner = HostingStatements::userName(user);
        izvediDDL(QStringLiteral("DROP TRIGGER ") + owner + QStringLiteral(".BTPR107PAR"), false);
        // Takes the trigger's text out of the list, which leaves just the texts of kAuditFiles for
        // the loop below. This works because kAuditTrigger was put in front when the files were
        // read.
        runFile(texts.takeFirst());
        izvediDDL(QStringLiteral("drop package ") + owner + QStringLiteral(".PCKAUDITSERVER"), false);
        for (const QString& text : texts)
            runFile(text);
    } catch (...) {
        osOracleTMP->LogOff();
        throw;
    }
    openLowerList();
    osOracleTMP->LogOff();
    QString done = QStringLiteral("Prevedene procedure in triggerji za Audit  ");
    if (errors > 0) done += QStringLiteral(" z ") + QString::number(errors) + QStringLiteral(" napak");
    Dialogs::showMessage(done);
}

// Moves the installation's own zorv_exs rows into the shared table in zorv_util and then drops the
// old table. It needs an installation with an index other than 0.
void TfmMoreUsers::btPrepisiExsClick()
{
    const Installation installation = installationOf(*quInst);
    if (installation.index == 0) return;
    if (!prijaviTMP(QStringLiteral("ZARN"))) return;
    TOracleQuery present;
    SessionQueries::run(present, *osOracleTMP,
             {QStringLiteral("select count(*) from zorv_util.zorv_exs where script_owner = :owner")},
             {{QStringLiteral("owner"), installation.userName}});
    // Rows already present for this owner mean the copy was made before, and a second one would
    // double them, so nothing is inserted.
    if (present.FieldAsInteger(0) > 0) {
        Dialogs::showMessage(QStringLiteral("Podatki že obstajajo v ZORV_UTIL.ZORV_EXS !!!"));
        return;
    }
    TOracleQuery copy;
    // The unqualified zorv_exs is the table of the user logged on. An error in the insert ends the
    // block before the drop, so the source is lost only after its rows are committed. PL/SQL can
    // run a drop only through execute immediate. The copied rows get sysdate as script_date, not
    // their former date.
    SessionQueries::run(copy, *osOracleTMP,
             {QStringLiteral("begin"),
              QStringLiteral("  insert into zorv_util.zorv_exs (script_name, script_counter, script_stat, script_cont,"),
              QStringLiteral("                                 script_err, script_owner, script_date)"),
              QStringLiteral("    select script_name, script_counter, script_stat, script_cont, script_err, :owner, sysdate"),
              QStringLiteral("      from zorv_exs;"),
              QStringLiteral("  commit;"),
              QStringLiteral("  execute immediate 'drop table zorv_exs';"),
              QStringLiteral("  commit;"),
              QStringLiteral("end;")},
             {{QStringLiteral("owner"), installation.userName}});
    Dialogs::showMessage(QStringLiteral("Tabela ZORV_EXS prepisana"));
}
