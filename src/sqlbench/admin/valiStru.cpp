/*
 * Analyzes the structure of one selected table or of all listed tables and shows what is wrong
 * with them. Problems come from two sources: the error text analyzeTable returns, kept in
 * failures, and the rows of the table invalid_rows, read through quNapake. Both run buttons go
 * through startRun, checkTable and showResult, which switches the grid from the table list to the
 * invalid rows when there is something to show; btRefreshClick switches it back. In an unattended
 * run tiStartTimer does the refresh and the full analysis, and the result goes to the run log and
 * the run outcome.
 */
#include "valiStru.h"

#include "CThemedDBGrid.h"
#include "Dialogs.h"
#include "FormWidgets.h"
#include "IGridUtils.h"
#include "Main.h"
#include "MdiPlacement.h"
#include "RunLog.h"
#include "RunOutcome.h"
#include "TOracleDataSet.h"
#include "TOracleQuery.h"
#include "TOracleSession.h"
#include "ToolWindows.h"
#include "UnattendedDialogs.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

using namespace FormWidgets;

namespace {

// The same name is used to ask whether the window is available and to create it, so the button's
// state and its action agree.
const QString kRepairWindow = QStringLiteral("TfmRepairTable");

} // namespace

// Without a main window the base gets a null session. FormCreate comes last because it uses the
// widgets and queries set up before it.
TfmValiStru::TfmValiStru(QWidget* parent)
    : ValiStruBase(fmMain ? fmMain->osOracle : nullptr, QStringLiteral("all_tables"), parent)
{
    btRepair = pushButton(this, "btRepair", QStringLiteral("&Repair"));
    btRepair->setEnabled(ToolWindows::isAvailable(kRepairWindow));
    buttonRow->insertWidget(0, btRepair);
    tiStart = named<QTimer>("tiStart", this);
    tiStart->setInterval(500);
    tiStart->setSingleShot(true);
    quNapake = named<TOracleDataSet>("quNapake", this);
    quNapake->SetReadOnly(true);
    // Shares the session of quDyn, so the unqualified name invalid_rows means the same table here
    // as in prepareInvalidRows.
    quNapake->SetSession(quDyn->Session());
    quNapake->SetSQL({QStringLiteral("select * from invalid_rows")});

    onClick(btRefresh, this, &TfmValiStru::btRefreshClick);
    onClick(btAnal, this, &TfmValiStru::btAnalClick);
    onClick(btAnalAll, this, &TfmValiStru::btAnalAllClick);
    onClick(btRepair, this, &TfmValiStru::btRepairClick);
    connect(tiStart, &QTimer::timeout, this, [this] { tiStartTimer(); });
    FormCreate();
}

void TfmValiStru::FormCreate()
{
    laAnalTable->clear();
    if (fmMain) edUser->setText(fmMain->currOwner.toUpper());
    pAuto = false;
    setLanguageTexts();
    guarded([this] { prepareInvalidRows(); });
}

void TfmValiStru::setLanguageTexts()
{
    nizKonec = QStringLiteral("END OF ANALYZING TABLES");
    if (!fmMain || fmMain->currLanguage != u"SLO") return;
    nizKonec = QStringLiteral("KONEC ANALIZIRANJA TABEL");
    laEnaTabela->setText(QStringLiteral("ANALIZIRANJE TABELE:"));
    laOwner->setText(QStringLiteral("Lastnik:"));
    cbCascade->setText(QStringLiteral("Kaskadno"));
    btAnal->setText(QStringLiteral("Analiza izbrane tabele"));
    btAnalAll->setText(QStringLiteral("Analiza vseh tabel"));
    btExit->setText(QStringLiteral("&Izhod"));
    btCancel->setText(QStringLiteral("Prekini"));
    btRepair->setText(QStringLiteral("&Popravi"));
}

// Truncating comes first because it is enough when the table already exists. Any error there is
// taken to mean that the table is missing, and it is created; if that fails too, the exception
// goes on to the caller. This runs once per window, from FormCreate.
void TfmValiStru::prepareInvalidRows()
{
    try {
        quDyn->SetSQL({QStringLiteral("truncate table invalid_rows")});
        quDyn->Execute();
    } catch (const std::exception&) {
        quDyn->SetSQL(
            {QStringLiteral(" create table INVALID_ROWS (  owner_name         varchar2(30),  table_name  "
                            "       varchar2(30),  partition_name     varchar2(30),  subpartition_name  "
                            "varchar2(30),  head_rowid         rowid,  analyze_timestamp  date )")});
        quDyn->Execute();
    }
}

// Undoes what showResult did for a run with findings: the grid gets the table list back and the
// hidden panel returns.
void TfmValiStru::btRefreshClick()
{
    quNapake->Close();
    dbgTables->SetDataSet(quTables);
    paGumbi->show();
    laAnalTable->clear();
    openTableList();
}

void TfmValiStru::startRun()
{
    failures.clear();
    meNapake->clear();
}

// A failure is recorded and not thrown, so a run over all tables goes on to the next one. Each
// failing table adds one entry, such as EMP: followed by the error text, and reportFindings relies
// on this when it gives the size of the list as the number of failed tables.
void TfmValiStru::checkTable(const QString& table)
{
    const QString failure = analyzeTable(table);
    if (failure.isEmpty()) return;
    failures << table + QStringLiteral(": ") + failure;
    appendFailure(*meNapake, failures.last());
}

void TfmValiStru::btAnalClick()
{
    const QString table = currentTable();
    startRun();
    checkTable(table);
    showResult();
}

void TfmValiStru::btAnalAllClick()
{
    startRun();
    forEachListedTable([this](const QString& table) { checkTable(table); });
    showResult();
}

void TfmValiStru::showResult()
{
    quNapake->Open();
    // Both sources must be empty for a good result, since a table whose analysis failed need not
    // have left any row in invalid_rows. The unattended run then logs one line and closes the
    // window, while an operator gets a message.
    if (quNapake->IsEmpty() && failures.isEmpty()) {
        quNapake->Close();
        if (pAuto) {
            RunLog::write(QStringLiteral("CHECK_TABLES %1: no invalid rows.").arg(edUser->text()));
            FormWidgets::closeToolWindow(*this);
        } else {
            Dialogs::showMessage(nizKonec);
        }
        return;
    }
    dbgTables->SetDataSet(quNapake);
    AdjustGridColumns(dbgTables, 100, 0);
    // The panel stays hidden while the grid shows invalid rows instead of tables, until
    // btRefreshClick shows it again.
    paGumbi->hide();
    if (pAuto) reportFindings();
}

void TfmValiStru::reportFindings()
{
    for (const QString& failure : std::as_const(failures))
        RunLog::write(QStringLiteral("CHECK_TABLES: ") + failure);
    int rows = 0;
    // The loop header counts the rows while the body logs them. With two failed tables and three
    // rows, the outcome reads 2 tables failed, 3 invalid rows.
    for (quNapake->First(); !quNapake->Eof(); quNapake->Next(), ++rows)
        RunLog::write(QStringLiteral("CHECK_TABLES: invalid row %1.%2 %3")
                          .arg(quNapake->FieldByName(QStringLiteral("OWNER_NAME")).AsString(),
                               quNapake->FieldByName(QStringLiteral("TABLE_NAME")).AsString(),
                               quNapake->FieldByName(QStringLiteral("HEAD_ROWID")).AsString()));
    // The loop left the dataset at its end; this puts the grid back on the first row for an
    // operator who looks at the window.
    quNapake->First();
    RunOutcome::fail(QStringLiteral("CHECK_TABLES %1: %2 tables failed, %3 invalid rows.")
                         .arg(edUser->text())
                         .arg(failures.size())
                         .arg(rows));
    if (UnattendedDialogs::withoutOperator()) FormWidgets::closeToolWindow(*this);
}

void TfmValiStru::btRepairClick()
{
    QWidget* repair = ToolWindows::create(kRepairWindow);
    if (!repair) return;
    if (fmMain)
        openMdiChild(*fmMain->mdiArea, repair);
    else
        repair->show();
}

// The refresh comes first because it opens the table list that the analysis goes through. Both
// methods are called directly, so their exceptions arrive here, and an unattended run records them
// as its outcome before the window may close.
void TfmValiStru::tiStartTimer()
{
    tiStart->stop();
    try {
        btRefreshClick();
        btAnalAllClick();
    } catch (const std::exception& error) {
        Dialogs::showException(error);
        if (!pAuto) return;
        RunOutcome::fail(QStringLiteral("CHECK_TABLES: ") + QString::fromUtf8(error.what()));
        if (UnattendedDialogs::withoutOperator()) FormWidgets::closeToolWindow(*this);
    }
}
