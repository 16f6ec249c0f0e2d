// The worksheet's command ring, its user's server history, the plan and the statistics.
#include "CThemedDBGrid.h"
#include "Dialogs.h"
#include "IGridUtils.h"
#include "PasswordMask.h"
#include "CodeEditor.h"
#include "TField.h"
#include "TOracleDataSet.h"
#include "TOracleQuery.h"
#include "TOracleSession.h"
#include "fmWorkSheet.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QToolButton>

namespace {

// The owner's rows of the server ring, head first.
const QStringList kHistoryRows = {QStringLiteral("select * from zorv_util.zorv_hist"),
                                  QStringLiteral("where hist_user=:owner order by hist_zpst")};

// Writes the number of the entry written last into the owner's head.
const QStringList kRepairHead = {QStringLiteral("update zorv_util.zorv_hist set hist_ukaz=:zadnji"),
                                 QStringLiteral("where hist_user=:owner and hist_zpst=0")};

// The history page: the first line of each entry, "  ..." when it has more.
const QStringList kHistoryList = {
    QStringLiteral("select decode(instr(hist_ukaz,chr(10)),0,hist_ukaz,"
                   "substr(hist_ukaz,1,instr(hist_ukaz,chr(10))-1)||'  ...') SQL,"),
    QStringLiteral("        hist_ukaz,hist_zpst"),
    QStringLiteral(" from zorv_util.zorv_hist"),
    QStringLiteral("    where hist_user=:lastnik and length(hist_ukaz)>5"),
    QStringLiteral(" order by hist_zpst")};

const QStringList kUpdateHistory = {QStringLiteral("update zorv_util.zorv_hist set hist_ukaz=:ukaz"),
                                    QStringLiteral("  where hist_user=user and hist_zpst=:zapst")};

// Deletes an entry of the user's ring: the newer entries move down by one in ring order
// (also across entry 100 to 1), the newest place is emptied and the head goes back by one
// (to 100 when the ring has wrapped).
const QString kDeleteHistory = QStringLiteral(
    "declare\n"
    "  zadUkaz number;\n"
    "  k number := :zapUkaz;\n"
    "  src number;\n"
    "  besedilo varchar2(4000);\n"
    "begin\n"
    "  select to_number(hist_ukaz) into zadUkaz from zorv_util.zorv_hist\n"
    "   where hist_user=user and hist_zpst=0 for update;\n"
    "  if zadUkaz between 1 and 100 and k between 1 and 100 then\n"
    "    while k <> zadUkaz loop\n"
    "      src := mod(k, 100) + 1;\n"
    "      select hist_ukaz into besedilo from zorv_util.zorv_hist where hist_user=user and hist_zpst=src;\n"
    "      update zorv_util.zorv_hist set hist_ukaz=besedilo where hist_user=user and hist_zpst=k;\n"
    "      k := src;\n"
    "    end loop;\n"
    "    update zorv_util.zorv_hist set hist_ukaz=null where hist_user=user and hist_zpst=zadUkaz;\n"
    "    zadUkaz := zadUkaz - 1;\n"
    "    if zadUkaz = 0 then\n"
    "      select decode(count(*),0,0,100) into zadUkaz from zorv_util.zorv_hist\n"
    "       where hist_user=user and hist_zpst=100 and hist_ukaz is not null;\n"
    "    end if;\n"
    "    update zorv_util.zorv_hist set hist_ukaz=to_char(zadUkaz) where hist_user=user and hist_zpst=0;\n"
    "  end if;\n"
    "end;");

// Writes the text into the entry after the head's, making the user's 101 rows at the first
// save; commits.
const QString kPutInHistory = QStringLiteral(
    "declare\n"
    "  glava varchar2(4000);\n"
    "  naslednji number;\n"
    "begin\n"
    "  begin\n"
    "    select hist_ukaz into glava from zorv_util.zorv_hist where hist_user=user and hist_zpst=0 for update;\n"
    "  exception when no_data_found then\n"
    "    insert into zorv_util.zorv_hist (hist_zpst, hist_ukaz, hist_user) values (0, '0', user);\n"
    "    for i in 1 .. 100 loop\n"
    "      insert into zorv_util.zorv_hist (hist_zpst, hist_ukaz, hist_user) values (i, null, user);\n"
    "    end loop;\n"
    "    select hist_ukaz into glava from zorv_util.zorv_hist where hist_user=user and hist_zpst=0 for update;\n"
    "  end;\n"
    "  if to_number(glava) = 100 then\n"
    "    naslednji := 1;\n"
    "  else\n"
    "    naslednji := to_number(glava) + 1;\n"
    "  end if;\n"
    "  update zorv_util.zorv_hist set hist_ukaz=to_char(naslednji) where hist_user=user and hist_zpst=0;\n"
    "  update zorv_util.zorv_hist set hist_ukaz=:niz where hist_user=user and hist_zpst=naslednji;\n"
    "  commit;\n"
    "end;");

// This worksheet's plan, as a tree from its row with id 0.
const QStringList kExplainRows = {
    QStringLiteral("select substr(rtrim(rpad(' ', 6*level) || operation || decode(id, 0, '  Cost=' || position))"),
    QStringLiteral("              || ' ' || rtrim(options) || ' ' || object_name, 1, 300) zaporedje"),
    QStringLiteral("  from zorv_util.zorv_plan_table"),
    QStringLiteral(" where statement_id = :id"),
    QStringLiteral(" start with id = 0 and statement_id = :id"),
    QStringLiteral(" connect by prior id = parent_id and statement_id = :id")};
const QString kDeletePlan = QStringLiteral("delete from zorv_util.zorv_plan_table where statement_id = :id");

const QString kSessionIo = QStringLiteral("select * from v$sess_io where sid=:sid");

// The number the head holds: its first three characters, trailing blanks removed.
std::optional<int> headNumber(const QString& text)
{
    if (text.isEmpty()) return 0;
    bool number = false;
    const int last = text.left(3).trimmed().toInt(&number);
    return number ? std::optional<int>(last) : std::nullopt;
}

} // namespace

// ---------------------------------------------------------------- command ring

void TfmWorkSheet::spBackClick()
{
    if (const auto text = ring.Previous()) setEditorText(*text);
}

void TfmWorkSheet::spNextClick()
{
    if (const auto text = ring.Next()) setEditorText(*text);
}

void TfmWorkSheet::setEditorText(const QString& text)
{
    QString lines = text;
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    meWork->setPlainText(lines);
}

// ---------------------------------------------------------------- server history

bool TfmWorkSheet::readHistory(const QString& owner, int& last, std::vector<CommandRing::HistoryEntry>& entries)
{
    quTmp->Close();
    quTmp->SetSQL(kHistoryRows);
    quTmp->DeclareVariable(QStringLiteral("owner"), otString);
    quTmp->SetVariable(QStringLiteral("owner"), owner);
    quTmp->Open();
    last = 0;
    entries.clear();
    if (quTmp->IsEmpty()) return true;
    const std::optional<int> head = headNumber(quTmp->FieldByName(QStringLiteral("hist_ukaz")).AsString());
    for (quTmp->Next(); !quTmp->Eof(); quTmp->Next())
        entries.emplace_back(int(quTmp->FieldByName(QStringLiteral("hist_zpst")).AsInteger()),
                             quTmp->FieldByName(QStringLiteral("hist_ukaz")).AsString());
    if (!head) return false;
    last = *head;
    return true;
}

void TfmWorkSheet::LoadHistory()
{
    const QString owner = edOwner->text().toUpper();
    int last = 0;
    std::vector<CommandRing::HistoryEntry> entries;
    try {
        bool readable = readHistory(owner, last, entries);
        if (!readable) {
            // The head names the entry before the first empty one; written once, read again.
            int written = 0;
            for (const auto& [number, text] : entries) {
                if (text.isEmpty()) break;
                written = number;
            }
            const bool repairable = std::any_of(entries.begin(), entries.end(),
                                                [](const auto& entry) { return entry.second.isEmpty(); });
            if (repairable) {
                TOracleQuery repair;
                repair.SetSession(currDataBase);
                repair.SetSQL(kRepairHead);
                repair.DeclareVariable(QStringLiteral("zadnji"), otString);
                repair.DeclareVariable(QStringLiteral("owner"), otString);
                repair.SetVariable(QStringLiteral("zadnji"), QString::number(written));
                repair.SetVariable(QStringLiteral("owner"), owner);
                repair.Execute();
                currDataBase->Commit();
                readable = readHistory(owner, last, entries);
            }
        }
        quTmp->Close();
        if (!readable) {
            Dialogs::showMessage(nizErrHistHead);
            return;
        }
    } catch (const std::exception&) {
        quTmp->Close();
        Dialogs::showMessage(nizErrHist);
        return;
    }
    ring.LoadHistory(last, entries);
    if (last > 0) {
        spBack->setEnabled(true);
        spNext->setEnabled(true);
    }
}

void TfmWorkSheet::mmHistoryClick()
{
    quHistory->Close();
    quHistory->SetSQL(kHistoryList);
    quHistory->DeclareVariable(QStringLiteral("lastnik"), otString);
    quHistory->SetVariable(QStringLiteral("lastnik"), edOwner->text().toUpper());
    quHistory->Open();
    for (const char* hidden : {"HIST_UKAZ", "HIST_ZPST"})
        if (TField* field = quHistory->FindField(QString::fromLatin1(hidden))) field->SetVisible(false);
    AdjustGridColumns(dbgHist, 100, 0);
    showPage(tabHist);
}

void TfmWorkSheet::dsHistoryDataChange()
{
    if (!quHistory->Active() || quHistory->IsEmpty() || quHistory->ControlsDisabled()) return;
    setEditorText(quHistory->FieldByName(QStringLiteral("hist_ukaz")).AsString());
}

void TfmWorkSheet::spUpdateHistClick()
{
    if (!quHistory->Active() || quHistory->IsEmpty()) return;
    quUpdateHist->SetSQL(kUpdateHistory);
    quUpdateHist->DeclareVariable(QStringLiteral("ukaz"), otString);
    quUpdateHist->DeclareVariable(QStringLiteral("zapst"), otInteger);
    quUpdateHist->SetVariable(QStringLiteral("zapst"), quHistory->FieldByName(QStringLiteral("hist_zpst")).AsInteger());
    quUpdateHist->SetVariable(QStringLiteral("ukaz"), meWork->toPlainText());
    quUpdateHist->Execute();
    ownWork_ = true;
    SetTransactionButtons(true);
}

void TfmWorkSheet::spDeleteHistClick()
{
    if (!quHistory->Active() || quHistory->IsEmpty()) return;
    quDeleteHistory->SetSQLText(kDeleteHistory);
    quDeleteHistory->DeclareVariable(QStringLiteral("zapUkaz"), otInteger);
    quDeleteHistory->SetVariable(QStringLiteral("zapUkaz"),
                                 quHistory->FieldByName(QStringLiteral("hist_zpst")).AsInteger());
    quDeleteHistory->Execute();
    ownWork_ = true;
    SetTransactionButtons(true);
    mmHistoryClick();
}

void TfmWorkSheet::spSaveHistClick()
{
    if (currDataBase->InTransaction()) {
        Dialogs::showMessage(nizErrExp);
        return;
    }
    quPutInHistory->SetSQLText(kPutInHistory);
    quPutInHistory->DeclareVariable(QStringLiteral("niz"), otString);
    quPutInHistory->SetVariable(QStringLiteral("niz"), meWork->toPlainText());
    quPutInHistory->Execute();
    currDataBase->Commit();
}

// ---------------------------------------------------------------- plan

bool TfmWorkSheet::RunWithMessage(const QString& text, TOracleQuery& query)
{
    try {
        query.SetSQLText(text);
        query.Execute();
        query.Close();
        return true;
    } catch (const std::exception& error) {
        Dialogs::showMessage(nizErrOn + u' ' + ora::maskedStatement(text) + QStringLiteral("\n\n") +
                             QString::fromUtf8(error.what()));
        return false;
    }
}

QString TfmWorkSheet::planStatementId() const
{
    return QStringLiteral("ZORVWS%1_%2").arg(currDataBase->SessionId()).arg(WorkStevec);
}

void TfmWorkSheet::spExplainClick()
{
    if (currDataBase->InTransaction()) {
        Dialogs::showMessage(nizErrExp);
        SetTransactionButtons(true);
        return;
    }
    showPage(tabExplain);
    const QString id = planStatementId();
    TOracleQuery plan;
    plan.SetSession(currDataBase);
    plan.DeclareVariable(QStringLiteral("id"), otString);
    plan.SetVariable(QStringLiteral("id"), id);
    if (!RunWithMessage(kDeletePlan, plan)) return;
    // The editor's line breaks stay, so that a "--" comment ends at its line.
    const QString explain = QStringLiteral("EXPLAIN PLAN SET STATEMENT_ID = '%1' INTO ZORV_UTIL.ZORV_PLAN_TABLE FOR\n")
                                .arg(id) +
                            meWork->toPlainText();
    quExplain->Close();
    TOracleQuery statement;
    statement.SetSession(currDataBase);
    if (!RunWithMessage(explain, statement)) return;

    quExplain->SetSQL(kExplainRows);
    quExplain->DeclareVariable(QStringLiteral("id"), otString);
    quExplain->SetVariable(QStringLiteral("id"), id);
    quExplain->Execute();
    meExplain->clear();
    for (; !quExplain->Eof(); quExplain->Next())
        meExplain->appendPlainText(quExplain->FieldAsString(QStringLiteral("zaporedje")));
    quExplain->Close();
    currDataBase->Commit();
    meExplain->setFocus();
}

// ---------------------------------------------------------------- statistics

void TfmWorkSheet::ReadSessionStatistics(qint64& blockGets, qint64& consistentGets, qint64& consistentChanges,
                                         qint64& blockChanges, qint64& physicalReads)
{
    if (!mmStatisticsView->isEnabled()) return;
    try {
        quSesStat->SetSQLText(kSessionIo);
        quSesStat->DeclareVariable(QStringLiteral("sid"), otInteger);
        quSesStat->SetVariable(QStringLiteral("sid"), ORACLESid);
        quSesStat->Execute();
        blockGets = quSesStat->FieldAsInteger(QStringLiteral("BLOCK_GETS"));
        consistentGets = quSesStat->FieldAsInteger(QStringLiteral("CONSISTENT_GETS"));
        consistentChanges = quSesStat->FieldAsInteger(QStringLiteral("CONSISTENT_CHANGES"));
        blockChanges = quSesStat->FieldAsInteger(QStringLiteral("BLOCK_CHANGES"));
        physicalReads = quSesStat->FieldAsInteger(QStringLiteral("PHYSICAL_READS"));
        quSesStat->Close();
    } catch (const std::exception&) {
        quSesStat->Close();
        Dialogs::showMessage(nizErrStat);
        mmStatisticsView->setEnabled(false);
        mmStatistics->setEnabled(false);
        mmStatistics->setChecked(false);
        blockGets = consistentGets = consistentChanges = blockChanges = physicalReads = 0;
    }
}

void TfmWorkSheet::mmStatisticsClick()
{
    // The check mark has already flipped.
    if (mmStatistics->isChecked()) {
        showPage(tabSesStat);
        return;
    }
    if (pcResp->currentWidget() != tabSesStat) {
        showPage(tabSesStat);
        return;
    }
    if (zadnjiEkran == u"GRID")
        showPage(TabRespGrid);
    else if (zadnjiEkran == u"MEMO")
        showPage(TabRespSQL);
    else
        showPage(TabRespError);
}
