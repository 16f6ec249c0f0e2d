// The SQL-area page of the performance monitor.
#include "CThemedDBGrid.h"
#include "Dialogs.h"
#include "FormWidgets.h"
#include "MonitorForms.h"
#include "PerfSistem.h"
#include "ReturnKey.h"
#include "SistemTab.h"
#include "SqlAreaText.h"
#include "TOracleDataSet.h"
#include "TOracleQuery.h"
#include "TextFile.h"
#include "fmMonitor.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>

using FormWidgets::named;

namespace {

// The line of the SQL-area query that each refresh replaces with its order.
constexpr int kOrderLine = 16;

// Shows the current statement again when a paging key is released in the grid.
class PagingKeys : public QObject
{
public:
    // The parent owns the filter; passing the watched grid as parent makes both end together.
    PagingKeys(QObject* parent, std::function<void()> shown) : QObject(parent), shown_(std::move(shown)) {}

protected:
    // Passes each event on to the base class, which does not consume it, so the grid still handles
    // its keys itself.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The grid moves its current row on the key press, so by the release the dataset can be
        // read for the new row. Reacting to the press would run before the grid had handled it.
        if (event->type() == QEvent::KeyRelease) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_PageUp || key == Qt::Key_PageDown)
                shown_();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> shown_;
};

// Builds one of the two piece queries. Only the view name differs, and it is pasted into the SQL
// because a bind variable cannot stand for a table name. The order by piece matters, since the
// pieces are joined in the order they arrive.
TOracleQuery* pieceQuery(QObject* owner, TfmMonitor& monitor, const char* name, const QString& view)
{
    auto* query = new TOracleQuery(owner);
    query->setObjectName(QString::fromLatin1(name));
    query->SetSession(monitor.osOracle);
    query->SetSQL({QStringLiteral("select sql_text from %1 where hash_value=:hash ").arg(view),
                   QStringLiteral("order by piece")});
    // A hash value can exceed the range of a signed 32-bit integer, while a double holds whole
    // numbers exactly up to 2^53.
    query->DeclareVariable(QStringLiteral("hash"), otFloat);
    return query;
}

// Runs a piece query for one hash and returns its rows in piece order. A null piece becomes an
// empty string instead of being skipped, so the list has one entry per row; a hash without rows
// gives an empty list.
QStringList pieces(TOracleQuery& query, double hash)
{
    query.SetVariable(QStringLiteral("hash"), hash);
    query.Execute();
    QStringList texts;
    // The raw text: a piece may end with a blank that the field text would drop.
    for (; !query.Eof(); query.Next())
        texts << (query.FieldIsNull(0) ? QString() : query.Field(0).asText());
    query.Close();
    return texts;
}

} // namespace

// Creates the filter row, the queries and the grid with its text box, then connects them. Nothing
// is read here: the SQL is only prepared, and the first refresh opens it.
QWidget* TfmPerfSistem::buildSqlAreaPage()
{
    auto* page = named<QWidget>("tabSqlArea");
    edSqlAreaText = named<QLineEdit>("edSqlAreaText", page);
    edExecOD = named<QLineEdit>("edExecOD", QStringLiteral("1"), page);
    edExecDo = named<QLineEdit>("edExecDo", QStringLiteral("99999999"), page);
    edSqlAreaProc = named<QLineEdit>("edSqlAreaProc", QStringLiteral("0"), page);
    edRPerExec = named<QLineEdit>("edRPerExec", QStringLiteral("100"), page);
    for (QLineEdit* box : {edExecOD, edExecDo, edSqlAreaProc, edRPerExec}) box->setMaximumWidth(80);
    cbSort = named<QComboBox>("cbSort", page);
    // These texts go straight into the order by clause, so each must be a column alias of the
    // select list below. The first one matches the order the query starts with.
    cbSort->addItems({QStringLiteral("R_PER_EXEC"), QStringLiteral("EXEC"), QStringLiteral("DISK_READS"),
                      QStringLiteral("ROWS_PROC"), QStringLiteral("BUFFER_GETS"), QStringLiteral("PARSE_C"),
                      QStringLiteral("LOADS")});
    cbAll = named<QCheckBox>("cbAll", QStringLiteral("All"), page);
    btSqlAreaRefresh = FormWidgets::pushButton(page, "btSqlAreaRefresh", QStringLiteral("&Refresh"));
    ReturnKey::setDefaultButton(*this, btSqlAreaRefresh);
    // Return in a filter box clicks the button, so both ways run the same refresh.
    for (QLineEdit* box : {edSqlAreaText, edExecOD, edExecDo, edSqlAreaProc, edRPerExec})
        connect(box, &QLineEdit::returnPressed, btSqlAreaRefresh, &QPushButton::click);
    SpeedButton1 = FormWidgets::toolButton(page, "SpeedButton1", QStyle::SP_DialogSaveButton, QString());
    spFirst = FormWidgets::toolButton(page, "spFirst", QStyle::SP_FileDialogInfoView,
                                      QStringLiteral("Time of first query"));
    spClipboard = FormWidgets::toolButton(page, "spClipboard", QStyle::SP_FileDialogContentsView,
                                          QStringLiteral("Vstavi v Clipboard"));

    auto* filters = new QHBoxLayout;
    filters->addWidget(new QLabel(QStringLiteral("Search:"), page));
    filters->addWidget(edSqlAreaText, 1);
    filters->addWidget(new QLabel(QStringLiteral("Exec : "), page));
    filters->addWidget(edExecOD);
    filters->addWidget(edExecDo);
    filters->addWidget(new QLabel(QStringLiteral("Loads>="), page));
    filters->addWidget(edSqlAreaProc);
    filters->addWidget(new QLabel(QStringLiteral("%"), page));
    filters->addWidget(new QLabel(QStringLiteral("R.Per.Exec>"), page));
    filters->addWidget(edRPerExec);
    filters->addWidget(cbSort);
    filters->addWidget(cbAll);
    filters->addWidget(btSqlAreaRefresh);
    auto* tools = new QHBoxLayout;
    for (QToolButton* tool : {SpeedButton1, spFirst, spClipboard})
        tools->addWidget(tool);
    tools->addStretch();

    quSQLArea = MonitorForms::dataset(
        this, monitor_, "quSQLArea",
        {QStringLiteral("select substr(sql_text,1,50) TEXT,"),
         QStringLiteral("  to_char(executions,'99,999,999') EXEC,"),
         QStringLiteral("  round(decode(disk_reads,0,1,disk_reads)/decode(executions,0,1,executions)) r_per_exec,"),
         QStringLiteral("  to_char(disk_reads,'99,999,999,999') disk_reads,"),
         QStringLiteral("  to_char(rows_processed,'9,999,999,999') ROWS_PROC,"),
         QStringLiteral("  to_char(buffer_gets,'99,999,999,999') buffer_gets,"),
         QStringLiteral("  to_char(parse_calls,'99,999,999') PARSE_C,"),
         QStringLiteral("  to_char(loads,'99,999,999') LOADS,"),
         QStringLiteral("  sql_text SQL_TEXT_CEL, hash_value"), QStringLiteral(" from v$sqlarea"),
         QStringLiteral(" where (:text = 'CEL_TEXT' or upper(sql_text) like upper(:text))"),
         QStringLiteral("   and instr(lower(sql_text),'v$') = 0"),
         QStringLiteral("   and executions between :exec and :execDo"),
         QStringLiteral("   and (loads/decode(executions,0,1,executions))*100 >= :proc"),
         QStringLiteral("   and decode(disk_reads,0,1,disk_reads)/decode(executions,0,1,executions) > :RPerExec"),
         QStringLiteral("   and loads <> 0 and executions <> 0"), QStringLiteral("order by R_PER_EXEC desc")});
    // The variable names must match the placeholders in the SQL above; the refresh gives each of
    // them a value before it opens the dataset.
    quSQLArea->DeclareVariable(QStringLiteral("text"), otString);
    for (const char* name : {"exec", "execDo"})
        quSQLArea->DeclareVariable(QString::fromLatin1(name), otInteger);
    for (const char* name : {"proc", "RPerExec"})
        quSQLArea->DeclareVariable(QString::fromLatin1(name), otFloat);
    quCelText = pieceQuery(this, monitor_, "quCelText", QStringLiteral("v$sqltext"));
    quCelTextNL = pieceQuery(this, monitor_, "quCelTextNL", QStringLiteral("v$sqltext_with_newlines"));
    quFirst = new TOracleQuery(this);
    quFirst->setObjectName(QStringLiteral("quFirst"));
    quFirst->SetSession(monitor_.osOracle);
    quFirst->SetSQLText(QStringLiteral("select min(first_load_time) first  from v$sqlarea"));

    dbgSQLArea = fittedGrid(page, quSQLArea, "dbgSQLArea");
    meText = FormWidgets::textBox(page, "meText", true);
    auto* split = new QSplitter(Qt::Vertical, page);
    split->addWidget(dbgSQLArea);
    split->addWidget(meText);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 1);
    // Grid and text stay hidden until the first refresh, and the report button takes the hidden
    // grid as a sign that there is nothing to save.
    dbgSQLArea->hide();
    meText->hide();
    auto* layout = new QVBoxLayout(page);
    layout->addLayout(filters);
    layout->addLayout(tools);
    layout->addWidget(split, 1);

    // One handler serves both mouse and keyboard, so the text box follows the row whichever way it
    // was reached.
    const auto shown = [this] { FormWidgets::guarded([this] { showCurrentSqlText(); }); };
    connect(dbgSQLArea, &QAbstractItemView::clicked, this, shown);
    dbgSQLArea->installEventFilter(new PagingKeys(dbgSQLArea, shown));
    FormWidgets::onClick(btSqlAreaRefresh, this, &TfmPerfSistem::btSqlAreaRefreshClick);
    FormWidgets::onClick(SpeedButton1, this, &TfmPerfSistem::SpeedButton1Click);
    FormWidgets::onClick(spFirst, this, &TfmPerfSistem::spFirstClick);
    FormWidgets::onClick(spClipboard, this, &TfmPerfSistem::spClipboardClick);
    return page;
}

// Takes the filter boxes into the query, reopens it and shows the text of the row it lands on.
// Boxes are normalized on the way, so they show the limits that were applied.
void TfmPerfSistem::btSqlAreaRefreshClick()
{
    dbgSQLArea->show();
    meText->show();
    // This condition is put in front of the order by on the same line, where it still continues
    // the where clause. With EXEC chosen the line reads "and
    // instr(sql_text,'NESTED_TABLE_GET_REFS')=0   order by EXEC desc"; with the box checked only
    // the order by remains.
    const QString extra =
        cbAll->isChecked() ? QString() : QStringLiteral(" and instr(sql_text,'NESTED_TABLE_GET_REFS')=0   ");
    const SqlAreaText::ExecutionsRange range = SqlAreaText::executionsRange(edExecOD->text(), edExecDo->text());
    edExecOD->setText(QString::number(range.from));
    edExecDo->setText(QString::number(range.to));
    const double loads = SqlAreaText::loadsPercent(edSqlAreaProc->text());
    // The dataset is closed first, because its SQL and variables are about to change.
    quSQLArea->Close();
    quSQLArea->SQL()[kOrderLine] = extra + QStringLiteral("order by ") + cbSort->currentText() + QStringLiteral(" desc");
    // CEL_TEXT is the marker that switches the text condition off in the SQL. Other input gets a
    // trailing percent sign and so matches the start of a statement: "select" becomes "select%"
    // and, as both sides are put in upper case, finds "SELECT * FROM ...". To search inside a
    // statement the user types a leading percent sign.
    quSQLArea->SetVariable(QStringLiteral("text"), edSqlAreaText->text().isEmpty()
                                                       ? QStringLiteral("CEL_TEXT")
                                                       : edSqlAreaText->text() + u'%');
    quSQLArea->SetVariable(QStringLiteral("exec"), std::int64_t(range.from));
    quSQLArea->SetVariable(QStringLiteral("execDo"), std::int64_t(range.to));
    quSQLArea->SetVariable(QStringLiteral("proc"), loads);
    // The conversion expects a decimal point, so "2,5" counts as invalid, as does an empty box.
    // The limit then falls back to 0 and the box shows it.
    bool valid = false;
    const double perExecution = edRPerExec->text().trimmed().toDouble(&valid);
    if (!valid) edRPerExec->setText(QStringLiteral("0"));
    quSQLArea->SetVariable(QStringLiteral("RPerExec"), valid ? perExecution : 0.0);
    quSQLArea->Open();
    // With no rows the text comes back empty, which clears what the last refresh had shown.
    showCurrentSqlText();
}

void TfmPerfSistem::showCurrentSqlText()
{
    meText->setPlainText(fullSqlText());
}

// Returns the text of the row the dataset stands on, or an empty string when the dataset is closed
// or has no rows. It does not move the cursor, so the report loop can call it for each row.
QString TfmPerfSistem::fullSqlText()
{
    if (!quSQLArea->Active() || quSQLArea->IsEmpty()) return {};
    const QString text = quSQLArea->FieldByName(QStringLiteral("SQL_TEXT_CEL")).AsString();
    // A text of up to 100 characters is returned as it is, without another query. Anything longer
    // is read again in pieces, because v$sqlarea keeps only the first 1000 characters of a
    // statement.
    if (text.size() <= 100) return text;
    const double hash = quSQLArea->FieldByName(QStringLiteral("HASH_VALUE")).AsFloat();
    // Both piece lists belong to the same hash; rebuildText gets the plain pieces first and those
    // with newlines second.
    const QStringList plain = pieces(*quCelText, hash);
    return SqlAreaText::rebuildText(plain, pieces(*quCelTextNL, hash));
}

// Collects the rows of the grid with their full texts, then asks for a file and writes the report.
// A long statement costs two more queries per row, and they have already run when the file dialog
// appears.
void TfmPerfSistem::SpeedButton1Click()
{
    // isHidden tells whether the grid itself was hidden, not whether its page is in front, so this
    // stops only before the first refresh.
    if (dbgSQLArea->isHidden()) return;
    std::vector<SqlAreaText::ReportStatement> statements;
    // The order here is the order of the values in each report statement.
    static const char* const columns[] = {"EXEC",        "R_PER_EXEC", "DISK_READS", "ROWS_PROC",
                                          "BUFFER_GETS", "PARSE_C",    "LOADS"};
    if (quSQLArea->Active() && !quSQLArea->IsEmpty()) {
        quSQLArea->First();
        while (!quSQLArea->Eof()) {
            SqlAreaText::ReportStatement statement;
            for (const char* column : columns)
                statement.values << quSQLArea->FieldByName(QString::fromLatin1(column)).DisplayText();
            // Relies on the cursor standing on this row, so it must come before Next.
            statement.text = fullSqlText();
            statements.push_back(statement);
            quSQLArea->Next();
        }
        // The loop ends behind the last row; this brings the dataset back to a row that can be
        // shown.
        quSQLArea->First();
    }
    const QStringList lines = SqlAreaText::reportLines(
        {edSqlAreaText->text(), edExecOD->text(), edExecDo->text(), edSqlAreaProc->text(), cbSort->currentText()},
        statements);
    QString path = Dialogs::getSaveFileName(this, QStringLiteral("Save"), monitor_.currDir,
                                            QStringLiteral("rep (*.rep)"));
    if (path.isEmpty()) return;
    // Only a name without a suffix is extended: "top" becomes "top.rep", while "top.txt" stays.
    if (QFileInfo(path).suffix().isEmpty()) path += QStringLiteral(".rep");
    // An empty result means the file was written; otherwise it is the message to show.
    const QString problem = win::writeAnsiLines(path, lines);
    if (!problem.isEmpty()) Dialogs::showError(problem);
}

// An aggregate without group by gives one row even when nothing matches, so the end-of-data test
// is only a precaution before reading the field.
void TfmPerfSistem::spFirstClick()
{
    quFirst->Execute();
    const QString first = quFirst->Eof() ? QString() : quFirst->FieldAsString(0);
    quFirst->Close();
    Dialogs::showMessage(QStringLiteral("FIRST LOAD TIME : ") + first);
}

// Copies what the text box shows and does not query the server again.
void TfmPerfSistem::spClipboardClick()
{
    QApplication::clipboard()->setText(meText->toPlainText());
}
