// The statement list, the script selector and its filters, resetting, setting aside and
// deleting stored statements, the search and the statistics.
#include "CThemedDBGrid.h"
#include "Dialogs.h"
#include "FieldTitles.h"
#include "IDialogs.h"
#include "Main.h"
#include "Script.h"
#include "TField.h"
#include "TOracleDataSet.h"
#include "TOracleSession.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QTableWidget>

namespace {

const QString kRowId = QStringLiteral("ROWID");
const QString kName = QStringLiteral("SCRIPT_NAME");
const QString kCounter = QStringLiteral("SCRIPT_COUNTER");
const QString kStatus = QStringLiteral("SCRIPT_STAT");
const QString kError = QStringLiteral("SCRIPT_ERR");
const QString kText = QStringLiteral("SCRIPT_CONT");

ScriptStore::Row rowOf(const TOracleDataSet& dataSet)
{
    return {dataSet.FieldByName(kRowId).AsString(),         dataSet.FieldByName(kName).AsString(),
            int(dataSet.FieldByName(kCounter).AsInteger()), dataSet.FieldByName(kStatus).AsString(),
            dataSet.FieldByName(kText).AsString(),          dataSet.FieldByName(kError).AsString()};
}

void setItem(QTableWidget& grid, int row, int column, const QString& text)
{
    grid.setItem(row, column, new QTableWidgetItem(text));
}

QString countText(int count)
{
    return count > 0 ? QString::number(count) : QString();
}

} // namespace

// --- the statement list

QString TfmScript::statusOf(const QComboBox* box) const
{
    const QString text = box->currentText().trimmed();
    if (text.isEmpty() || text == texts_.all) return QStringLiteral("A");
    return text.left(1).toUpper();
}

ScriptStore::Filter TfmScript::listFilter() const
{
    ScriptStore::Filter filter;
    filter.script = fmMain->currentScript;
    filter.status = statusOf(cbShowType);
    filter.error = edNapaka->text();
    filter.text = edFilter->text().trimmed();
    filter.owner = ownerFilter();
    return filter;
}

void TfmScript::openList(const ScriptStore::Filter& filter)
{
    shownFilter_ = filter;
    quSkripte->Close();
    ScriptStore::prepareRowQuery(*quSkripte, filter);
    quSkripte->Open();
    FieldTitles::showFields(*quSkripte, {{kCounter, QStringLiteral("COUNTER")}, {kStatus, QStringLiteral("Stat")}});
}

void TfmScript::refreshList()
{
    if (!fmMain || fmMain->currentScript.isEmpty() || busy()) return;
    openList(listFilter());
    showRowText(true);
}

std::optional<ScriptStore::Row> TfmScript::currentRow() const
{
    if (!quSkripte->Active() || quSkripte->IsEmpty()) return std::nullopt;
    return rowOf(*quSkripte);
}

void TfmScript::showRowText(bool force)
{
    const auto row = currentRow();
    const QString key = row ? row->script + u'/' + QString::number(row->counter) : QString();
    if (!force && key == zadnjaSkripta) return;
    zadnjaSkripta = key;
    shownRowId_ = row ? row->rowId : QString();
    meLong->setPlainText(row ? row->text : QString());
    dbmError->setPlainText(row ? row->error : QString());
    tekocaScr = meLong->toPlainText();
}

void TfmScript::saveEditedText()
{
    const QString text = meLong->toPlainText();
    if (text == tekocaScr || shownRowId_.isEmpty() || busy()) return;
    ScriptStore::writeText(session(), shownRowId_, text);
    session().Commit();
    tekocaScr = text;
    quSkripte->Refresh();
    showRowText(true);
}

// --- the selector

void TfmScript::fillSelector()
{
    ScriptStore::Filter filter;
    filter.owner = ownerFilter();
    const QString typed = cbAllScripts->currentText();
    const QSignalBlocker quiet(cbAllScripts);
    cbAllScripts->clear();
    for (const ScriptStore::Script& script : ScriptStore::scripts(session(), filter))
        cbAllScripts->addItem(script.name, script.rows);
    cbAllScripts->setEditText(typed);
}

void TfmScript::cbAllScriptsClick()
{
    const QString script = cbAllScripts->currentText().toUpper();
    cbAllScripts->setEditText(script);
    fmMain->currentScript = script;
    if (pcScript->currentWidget() == tabOpenFile) return;
    if (cbShowType->currentText() == u"NOT EXECUTED") {
        const QSignalBlocker quiet(cbShowType);
        cbShowType->setEditText(texts_.type(u'A'));
    }
    showPage(tabExecute);
    refreshList();
}

void TfmScript::spFltScriptClick()
{
    ScriptStore::Filter filter;
    filter.script = cbAllScripts->currentText().toUpper();
    filter.scriptPrefix = true;
    filter.status = statusOf(cbStat);
    filter.error = edNapaka->text();
    filter.text = edFilter->text().trimmed();
    filter.owner = ownerFilter();
    const auto scripts = ScriptStore::scripts(session(), filter);
    {
        const QSignalBlocker quiet(cbAllScripts);
        cbAllScripts->clear();
        for (const ScriptStore::Script& script : scripts)
            cbAllScripts->addItem(script.name, script.rows);
        // The typed name itself when it is stored, else the first that begins with it.
        if (scripts.empty())
            cbAllScripts->setEditText(filter.script);
        else
            cbAllScripts->setCurrentIndex(
                std::max(0, cbAllScripts->findText(filter.script, Qt::MatchFixedString)));
    }
    if (!cbStat->currentText().isEmpty()) {
        const QSignalBlocker quiet(cbShowType);
        cbShowType->setEditText(cbStat->currentText());
    }
    cbAllScriptsClick();
}

bool TfmScript::selectorHasSelection() const
{
    const int index = cbAllScripts->currentIndex();
    return index >= 0 &&
           cbAllScripts->itemText(index).compare(cbAllScripts->currentText(), Qt::CaseInsensitive) == 0;
}

void TfmScript::deleteFromSelector()
{
    {
        const QSignalBlocker quiet(cbShowType);
        cbShowType->setEditText(texts_.type(u'A'));
    }
    if (!selectorHasSelection()) {
        Dialogs::showMessage(texts_.notSelected);
        return;
    }
    const QString script = cbAllScripts->currentText().toUpper();
    fmMain->currentScript = script;
    cbAllScripts->setEditText(script);
    spDeleteAllClick();
    cbAllScripts->setEditText(p_zadVnosFilterSkripta);
}

// --- resetting, setting aside, deleting

void TfmScript::sbNeizvedenoClick()
{
    const QString script = cbAllScripts->currentText().trimmed().toUpper();
    if (script.isEmpty()) {
        Dialogs::showMessage(texts_.noActiveScript);
        return;
    }
    if (!confirm(texts_.reset)) return;
    ScriptStore::reset(session(), scriptRows(script));
    // Reported as done, so kept: a later rollback must not undo it.
    session().Commit();
    showPage(tabExecute);
    refreshList();
}

void TfmScript::spDeleteClick()
{
    const auto row = currentRow();
    if (!row) return;
    ScriptStore::writeStatus(session(), row->rowId,
                             row->status == u"D" ? QStringLiteral("N") : QStringLiteral("D"));
    session().Commit();
    btCommit->setEnabled(true);
    btRollback->setEnabled(true);
    quSkripte->Refresh();
    showRowText(true);
}

void TfmScript::spDeleteAllClick()
{
    const bool all = statusOf(cbShowType) == u"A";
    // The rows of the active script, or those its list shows; nothing without a script.
    if ((all ? fmMain->currentScript : shownFilter_.script).trimmed().isEmpty()) {
        Dialogs::showMessage(texts_.noActiveScript);
        return;
    }
    if (!confirm(texts_.deletePermanent)) return;
    edFilter->clear();
    if (all) {
        ScriptStore::remove(session(), scriptRows(fmMain->currentScript));
        session().Commit();
        refreshList();
        fillSelector();
        cbAllScripts->setFocus();
        return;
    }
    for (const ScriptStore::Row& row : ScriptStore::rows(session(), shownFilter_))
        ScriptStore::removeRow(session(), row.rowId);
    session().Commit();
    refreshList();
}

void TfmScript::fillScriptList()
{
    ScriptStore::Filter filter;
    filter.owner = ownerFilter();
    lbSkripte->clear();
    for (const ScriptStore::Script& script : ScriptStore::scripts(session(), filter))
        lbSkripte->addItem(script.name);
}

void TfmScript::btDeleteClick()
{
    const QList<QListWidgetItem*> chosen = lbSkripte->selectedItems();
    if (chosen.isEmpty()) {
        Dialogs::showMessage(texts_.nothingChosen);
        return;
    }
    if (!confirm(texts_.deleteChosen + QStringLiteral(" : ") + QString::number(chosen.size()) +
                 QStringLiteral(" ?")))
        return;
    for (const QListWidgetItem* item : chosen) {
        ScriptStore::remove(session(), scriptRows(item->text()));
        session().Commit();
    }
    fillScriptList();
    fillSelector();
}

void TfmScript::btCommitClick()
{
    session().Commit();
    btCommit->setEnabled(false);
    btRollback->setEnabled(false);
}

void TfmScript::btRollbackClick()
{
    session().Rollback();
    btCommit->setEnabled(false);
    btRollback->setEnabled(false);
    refreshList();
}

// --- search

void TfmScript::btFindClick()
{
    searched_ = true;
    ScriptStore::Filter filter;
    filter.script = edFindScript->text().toUpper();
    filter.scriptPrefix = true;
    filter.status = statusOf(cbFIndStat);
    filter.error = edFindErr->text();
    filter.errorIgnoresCase = false;
    filter.text = edFindFlt->text().trimmed();
    filter.owner = ownerFilter();
    quFind->Close();
    ScriptStore::prepareRowQuery(*quFind, filter);
    quFind->Open();
    FieldTitles::showFields(*quFind, {{kName, QStringLiteral("Script")},
                         {kCounter, QStringLiteral("COUNTER")},
                         {kStatus, QStringLiteral("Stat")}});
    showFoundRow();
}

void TfmScript::showFoundRow()
{
    const bool any = quFind->Active() && !quFind->IsEmpty();
    meFindText->setPlainText(any ? quFind->FieldByName(kText).AsString() : QString());
    meFindErr->setPlainText(any ? quFind->FieldByName(kError).AsString() : QString());
}

void TfmScript::dbgFindDblClick()
{
    if (!quFind->Active() || quFind->IsEmpty()) return;
    const ScriptStore::Row found = rowOf(*quFind);
    {
        const QSignalBlocker quiet(cbShowType);
        cbShowType->setEditText(QStringLiteral("A-VSI"));
    }
    cbAllScripts->setEditText(found.script);
    cbAllScriptsClick();
    moveListTo(found.counter);
}

void TfmScript::moveListTo(int counter)
{
    if (!quSkripte->Active()) return;
    for (quSkripte->First(); !quSkripte->Eof(); quSkripte->Next())
        if (quSkripte->FieldByName(kCounter).AsInteger() == counter) break;
    showRowText(false);
}

// --- statistics

void TfmScript::btStatRefreshClick()
{
    ScriptStore::Filter filter;
    filter.script = edStatScript->text().toUpper();
    filter.scriptPrefix = true;
    filter.owner = ownerFilter();
    const auto scripts = ScriptStore::statistics(session(), filter, p_owner, p_scriptDateOwner);
    const bool anyBox = cbN->isChecked() || cbE->isChecked() || cbD->isChecked();
    sgStat->setRowCount(0);
    for (const ScriptStore::Statistics& script : scripts) {
        if (anyBox && !((cbN->isChecked() && script.pending > 0) || (cbE->isChecked() && script.failed > 0) ||
                        (cbD->isChecked() && script.deleted > 0)))
            continue;
        const int row = sgStat->rowCount();
        sgStat->insertRow(row);
        setItem(*sgStat, row, 0, script.script);
        setItem(*sgStat, row, 1, script.owner);
        setItem(*sgStat, row, 2,
                script.date.isValid() ? script.date.toString(QStringLiteral("dd.MM.yyyy HH:mm:ss"))
                                      : QString());
        setItem(*sgStat, row, 3, countText(script.executed));
        setItem(*sgStat, row, 4, countText(script.pending));
        setItem(*sgStat, row, 5, countText(script.failed));
        setItem(*sgStat, row, 6, countText(script.deleted));
    }
    sgStat->resizeColumnsToContents();
    if (sgStat->rowCount() > 0) sgStat->selectRow(0);
}

void TfmScript::btShowScriptClick()
{
    const int row = sgStat->currentRow();
    if (row < 0 || !sgStat->item(row, 0)) return;
    showPage(tabExecute);
    cbAllScripts->setEditText(sgStat->item(row, 0)->text());
    QString type;
    for (const auto& [box, status] : {std::pair{cbD, u'D'}, std::pair{cbN, u'N'}, std::pair{cbE, u'E'}})
        if (box->isChecked()) type = texts_.type(status);
    if (!type.isEmpty()) {
        // The selector's filter copies its status into the list's: both take the choice.
        const QSignalBlocker quietStat(cbStat);
        const QSignalBlocker quietType(cbShowType);
        cbStat->setCurrentText(type);
        cbShowType->setEditText(type);
    }
    spFltScriptClick();
}
