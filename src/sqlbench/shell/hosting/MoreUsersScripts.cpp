// The scripts the installations ran or miss, and the deletion of old script rows.
#include "CThemedDBGrid.h"
#include "DBControls.h"
#include "Dialogs.h"
#include "Main.h"
#include "MdiPlacement.h"
#include "MoreUsers.h"
#include "Script.h"
#include "TOracleDataSet.h"
#include "TOracleQuery.h"
#include "TOracleSession.h"
#include "ToolWindows.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QListWidget>
#include <QRadioButton>

namespace {

// A script name of the period, run by some installation, that the owner `i` has no row of.
const QString kMissingFor = QStringLiteral(
    "not exists (select 1 from zorv_util.zorv_exs own where own.script_owner = i.username"
    " and own.script_name = s.script_name and own.script_date >= to_date(:datum))");

// Names of the scripts that any installation ran since the given date. The alias s also serves
// kMissingFor, which refers to it when the two are combined. to_date has no format mask, so the
// date must be written in the session's date format.
const QString kPeriodScripts = QStringLiteral(
    "select distinct s.script_name from zorv_util.zorv_exs s where s.script_owner is not null"
    " and s.script_date >= to_date(:datum) and s.script_name like :skripte");

// Turns a choice of cbZap into a column name. The name becomes part of the statement's text, since
// a column to sort by can't be passed as a bind variable.
QString sortColumn(const QString& key)
{
    if (key == u"INDEX") return QStringLiteral("UserIndex");
    if (key == u"UPORABNIK") return QStringLiteral("userName");
    if (key == u"ZADNJA SKRIPTA") return QStringLiteral("LastScriptDate");
    if (key == u"INSTANCA") return QStringLiteral("Instance");
    return {};
}

// Sets the two variables that the script queries share. The callers add "%" to the script text, so
// "AU2" finds every name beginning with AU2.
void setVariables(TOracleDataSet& dataSet, const QString& date, const QString& scripts)
{
    dataSet.SetVariable(QStringLiteral("datum"), date);
    dataSet.SetVariable(QStringLiteral("skripte"), scripts);
}

} // namespace

// Joins the letters of the ticked boxes into one text, which the queries search with instr. For
// "XE" a row with status E is found at position 2 and kept, while N gives 0 and is left out.
QString TfmMoreUsers::statusText() const
{
    QString status;
    if (cbIzvedeno->isChecked()) status += u'X';
    if (cbZNapakami->isChecked()) status += u'E';
    if (cbNeizvedeno->isChecked()) status += u'N';
    return status;
}

// Refreshes all three lists from the filters. openExecutedScripts loads the installations and ends
// by calling refreshScriptRows, so the detail rows follow without a separate call.
void TfmMoreUsers::btOsveziClick()
{
    const QString date = eddatumOD->text();
    const QString scripts = edSkripte->text() + u'%';
    quSkripte->Close();
    setVariables(*quSkripte, date, scripts);
    quSkripte->Open();
    dbgSkripte->setVisible(true);
    openExecutedScripts();
}

// Lists installations in one of two ways: those with rows that match date, status and name, or
// those that lack at least one script run elsewhere in the period. If A, B and C were run by
// anyone and an installation has only A and C, it is listed because of B.
void TfmMoreUsers::openExecutedScripts()
{
    const bool missing = rbManjkajoce->isChecked();
    QStringList sql{QStringLiteral("select i.userindex, i.username, i.fullname, i.instance, i.lastscriptstatus,"
                                   " i.lastscriptdate, i.lastscripterrors"),
                    QStringLiteral("from zorv_util.zorv_instalations i")};
    if (missing)
        sql << QStringLiteral("where exists (select 1 from (") + kPeriodScripts + QStringLiteral(") s where ") +
                   kMissingFor + u')';
    else
        sql << QStringLiteral("where exists (select 1 from zorv_util.zorv_exs e where e.script_owner = i.username"
                              " and e.script_date >= to_date(:datum) and instr(:status, e.script_stat) > 0"
                              " and e.script_name like :skripte)");
    sql << QStringLiteral("order by ") + sortColumn(cbZap->currentText());
    quIzvInst->Close();
    quIzvInst->SetSQL(sql);
    // Oracle refuses a variable that the statement doesn't contain, and only the query for
    // executed scripts has :status. It must therefore be declared or removed whenever the choice
    // changes, before the set is opened.
    if (!missing) quIzvInst->DeclareVariable(QStringLiteral("status"), otString);
    else if (quIzvInst->VariableExists(QStringLiteral("status"))) quIzvInst->DeleteVariable(QStringLiteral("status"));
    setVariables(*quIzvInst, eddatumOD->text(), edSkripte->text() + u'%');
    if (!missing) quIzvInst->SetVariable(QStringLiteral("status"), statusText());
    quIzvInst->Open();
    refreshScriptRows();
}

// Loads the script rows of the current installation. It uses the same filters as
// openExecutedScripts and must follow the same radio button, or the two lists would contradict
// each other. For missing scripts, the one-row select from dual supplies the alias i that
// kMissingFor expects.
void TfmMoreUsers::refreshScriptRows()
{
    const bool missing = rbManjkajoce->isChecked();
    quIzvSkripte->Close();
    if (missing)
        quIzvSkripte->SetSQL({QStringLiteral("select s.script_name from (") + kPeriodScripts + QStringLiteral(") s,"),
                              QStringLiteral("  (select :owner username from dual) i"),
                              QStringLiteral("where ") + kMissingFor, QStringLiteral("order by s.script_name")});
    else
        quIzvSkripte->SetSQL({QStringLiteral("select e.*, e.rowid from zorv_util.zorv_exs e"),
                              QStringLiteral("where e.script_owner = :owner and e.script_date >= to_date(:datum)"),
                              QStringLiteral("  and instr(:status, e.script_stat) > 0 and e.script_name like :skripte"),
                              QStringLiteral("order by e.script_name, e.script_counter")});
    // Both variables are removed and declared anew, so that the set matches the new statement
    // whichever of the two was used before.
    for (const char* name : {"owner", "status"})
        if (quIzvSkripte->VariableExists(QString::fromLatin1(name)))
            quIzvSkripte->DeleteVariable(QString::fromLatin1(name));
    quIzvSkripte->DeclareVariable(QStringLiteral("owner"), otString);
    if (!missing) quIzvSkripte->DeclareVariable(QStringLiteral("status"), otString);
    // The query for missing scripts returns only script_name, so the memos are hidden and detached
    // before it opens; their fields would not exist there.
    for (TDBMemo* memo : {dbmCont, dbmErr}) {
        memo->setVisible(!missing);
        memo->SetDataSet(missing ? nullptr : quIzvSkripte);
    }
    if (!missing) {
        dbmCont->SetDataField(QStringLiteral("SCRIPT_CONT"));
        dbmErr->SetDataField(QStringLiteral("SCRIPT_ERR"));
    }
    // Without an installation there is no owner to ask for, and the set stays closed with its
    // statement already prepared.
    if (!quIzvInst->Active() || quIzvInst->RecordCount() == 0) return;
    setVariables(*quIzvSkripte, eddatumOD->text(), edSkripte->text() + u'%');
    quIzvSkripte->SetVariable(QStringLiteral("owner"), quIzvInst->FieldByName(QStringLiteral("USERNAME")).AsString());
    if (!missing) quIzvSkripte->SetVariable(QStringLiteral("status"), statusText());
    quIzvSkripte->Open();
}

void TfmMoreUsers::rbManjkajoceClick()
{
    openExecutedScripts();
}

// Opens a script window with the name from the current row already chosen.
void TfmMoreUsers::dbgNapakeDblClick()
{
    if (!quIzvSkripte->Active() || quIzvSkripte->RecordCount() == 0) return;
    const QString script = quIzvSkripte->FieldByName(QStringLiteral("SCRIPT_NAME")).AsString();
    auto* runner =
        qobject_cast<TfmScript*>(ToolWindows::create(QStringLiteral("TfmScript"), {{QStringLiteral("p_auto"), false}}));
    if (!runner) return;
    // Putting text into the box doesn't count as a click, so the handler is called by hand to make
    // the window take up the script.
    runner->cbAllScripts->setEditText(script);
    runner->cbAllScriptsClick();
    openMdiChild(*fmMain->mdiArea, runner);
}

// ---------------------------------------------------------------- deleting script rows

QString TfmMoreUsers::deleteFilter() const
{
    const auto set = [](const QLineEdit* edit) { return !edit->text().isEmpty() && edit->text() != u"%"; };
    QStringList conditions;
    if (set(edManjse)) conditions << QStringLiteral("script_name <= :manjse");
    if (set(edEnaka)) conditions << QStringLiteral("script_name like :enaka || '%'");
    if (set(edBrisiDatum)) conditions << QStringLiteral("script_date <= to_date(:datum)");
    return conditions.join(QStringLiteral(" and "));
}

// Declares a variable for exactly those fields that deleteFilter turned into conditions. The two
// tests must stay alike, because the statement and its variables would otherwise not match.
void TfmMoreUsers::bindDeleteFilter(TOracleComponent& query) const
{
    const std::pair<const char*, const QLineEdit*> variables[] = {
        {"manjse", edManjse}, {"enaka", edEnaka}, {"datum", edBrisiDatum}};
    for (const auto& [name, edit] : variables) {
        if (edit->text().isEmpty() || edit->text() == u"%") continue;
        query.DeclareVariable(QString::fromLatin1(name), otString);
        query.SetVariable(QString::fromLatin1(name), edit->text());
    }
}

// Lists the script names that the current filter would delete; without a filter it lists them all.
void TfmMoreUsers::btPrikaziClick()
{
    const QString filter = deleteFilter();
    quBrisi->Close();
    // Variables from the previous listing are removed first, since this filter may no longer use
    // them.
    quBrisi->DeleteVariables();
    quBrisi->SetSQL({QStringLiteral("select distinct script_name from zorv_util.zorv_exs"),
                     filter.isEmpty() ? QString() : QStringLiteral("where ") + filter,
                     QStringLiteral("order by script_name")});
    bindDeleteFilter(*quBrisi);
    quBrisi->Open();
    lbBrisi->clear();
    for (quBrisi->First(); !quBrisi->Eof(); quBrisi->Next())
        lbBrisi->addItem(quBrisi->FieldByName(QStringLiteral("SCRIPT_NAME")).AsString());
}

void TfmMoreUsers::btBrisanjeSkriptClick()
{
    const QString filter = deleteFilter();
    // The guard that keeps the delete from running without a where clause and emptying the table.
    if (filter.isEmpty()) return;
    if (Dialogs::messageBox(QStringLiteral("ALI ZARES HOČETE BRISATI IZBRANE SKRIPTE?  PAZLJIVO !!!"), mtWarning,
                            {mbYes, mbNo}) != mrYes)
        return;
    TOracleQuery remove;
    remove.SetSession(fmMain->osOracle);
    remove.SetSQL({QStringLiteral("delete from zorv_util.zorv_exs"), QStringLiteral("where ") + filter});
    bindDeleteFilter(remove);
    remove.Execute();
    fmMain->osOracle->Commit();
    Dialogs::showMessage(QStringLiteral("Skripte so brisane"));
    // The filter is reset after the deletion, so the new listing shows all remaining scripts, and
    // a second press of the button finds no condition and does nothing.
    for (QLineEdit* edit : {edManjse, edEnaka, edBrisiDatum})
        edit->setText(QStringLiteral("%"));
    btPrikaziClick();
}
