/*
 * Provides the tabs that consist of one query, a row of filters and a grid. The base tab builds
 * the layout and reads the query, while each concrete tab brings its SQL, declares the bind
 * variables, adds its filter boxes and supplies a callback that copies the boxes into the binds.
 * The callback runs on every refresh between closing and opening the dataset, so a changed filter
 * takes effect with the next refresh and not while typing. Tabs that need more add to the same
 * frame: a text box under the grid, a second grid, or a window of their own.
 */
#include "SistemViews.h"

#include "CThemedDBGrid.h"
#include "Dialogs.h"
#include "FormWidgets.h"
#include "OpenCur.h"
#include "Pregled.h"
#include "Sistem.h"
#include "TOracleDataSet.h"
#include "fmMonitor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

QueryTab::QueryTab(TfmSistem& sistem, const QString& name, const char* dataSetName, const QStringList& sql)
    : SistemTab(sistem, name)
{
    // The dataset is only prepared here. It must not be opened yet, because the derived
    // constructors and the factory functions declare its bind variables afterwards; the first read
    // comes with refresh().
    query = dataset(dataSetName, sql);
    dbgQuery = grid(query, "dbgQuery");
    btOsvezi = button(QStringLiteral("&Osveži"), "btOsvezi", [this] { refresh(); });
    // The filters have a layout of their own in front of the stretch, so boxes added later line up
    // on the left while the button stays on the right.
    filters_ = new QHBoxLayout;
    auto* top = new QHBoxLayout;
    top->addLayout(filters_);
    top->addStretch();
    top->addWidget(btOsvezi);
    // Tabs with more than the grid extend this layout through body(): the SQL area adds a text
    // box, the dictionary replaces the grid by a splitter.
    body_ = new QVBoxLayout;
    body_->addWidget(dbgQuery, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(body_, 1);
}

void QueryTab::refresh()
{
    query->Close();
    // The binds are filled while the dataset is closed, so that Open() runs with the current
    // filters. A tab without filters has no callback and is simply read again.
    if (variables_) variables_();
    query->Open();
}

// Filters appear from left to right in the order of the calls. The box is only returned, not
// linked to a bind; the tab's callback has to read it.
QLineEdit* QueryTab::addFilter(const QString& label, const char* name, bool upperCase)
{
    filters_->addWidget(new QLabel(label, this));
    QLineEdit* box = edit(name, upperCase);
    box->setMaximumWidth(180);
    filters_->addWidget(box);
    return box;
}

// ---------------------------------------------------------------- Kazalci

CursorsTab::CursorsTab(TfmSistem& sistem)
    : QueryTab(
          sistem, QStringLiteral("tabCursors"), "quCursors",
          {QStringLiteral("select substr(user_name,1,30) UserName, sql_text Tekst"),
           QStringLiteral("from v$open_cursor"),
           QStringLiteral("where upper(sql_text) like upper(:tekst) and upper(user_name) like upper(:upor)")})
{
    query->DeclareVariable(QStringLiteral("tekst"), otString);
    query->DeclareVariable(QStringLiteral("upor"), otString);
    edCursorsTekst = addFilter(QStringLiteral("Iskanje teksta:"), "edCursorsTekst");
    edCursorsUpor = addFilter(QStringLiteral("Uporabnik:"), "edCursorsUpor", true);
    btPrestej = button(QStringLiteral("Preštej odprte kazalce"), "btPrestej", [this] { btPrestejClick(); });
    filters()->addWidget(btPrestej);
    // Both sides of the comparisons are converted to upper case, so case does not matter. The
    // pattern is open only at its end: "select" finds statements that begin with it, "%orders"
    // finds the word anywhere.
    setVariables([this] {
        query->SetVariable(QStringLiteral("tekst"), likePattern(edCursorsTekst));
        query->SetVariable(QStringLiteral("upor"), likePattern(edCursorsUpor));
    });
}

void CursorsTab::btPrestejClick()
{
    auto* window = new TfmOpenCur(sistem().monitor());
    // The window gets fixed values and nothing from the current row or the filters of this tab.
    // They are set before openChild() takes the window.
    window->currSID = 0;
    window->currType = QStringLiteral("ALL");
    sistem().openChild(window);
}

// ---------------------------------------------------------------- SQL-področje

SqlAreaTab::SqlAreaTab(TfmSistem& sistem)
    : QueryTab(sistem, QStringLiteral("tabSQLArea"), "quSQLArea",
               {QStringLiteral("select substr(sql_text,1,50) TEXT, executions EXEC, loads LOADS,"),
                QStringLiteral("rows_processed ROWS_PROC, parse_calls PARSE_C, disk_reads, buffer_gets,"),
                QStringLiteral("sql_text SQL_TEXT_CEL"), QStringLiteral("from v$sqlarea"),
                QStringLiteral("where parsing_user_id <> 0 and lower(sql_text) not like '%v$%'"),
                QStringLiteral("and executions >= :exec and loads <> 0 and executions <> 0"),
                QStringLiteral("and decode(executions, 0, 0, loads / executions) * 100 >= :proc"),
                QStringLiteral("and (:text = 'CEL_TEXT' or upper(sql_text) like upper(:text))"),
                QStringLiteral("order by exec desc")})
{
    // The proc bind is a percentage of loads per execution: 5 loads in 200 executions give 2.5,
    // which passes a limit of 2 but not of 3. The decode avoids a division by zero even if the
    // database evaluates it before the test for executions <> 0. Statements that mention v$ are
    // left out, and with them the monitor's own queries on those views.
    query->DeclareVariable(QStringLiteral("exec"), otInteger);
    query->DeclareVariable(QStringLiteral("proc"), otInteger);
    query->DeclareVariable(QStringLiteral("text"), otString);
    edText = addFilter(QStringLiteral("Išči v tekstu :"), "edText");
    edExec = addFilter(QStringLiteral("Izvajanj>="), "edExec");
    edExec->setText(QStringLiteral("1000"));
    edProc = addFilter(QStringLiteral("Nalaganj>="), "edProc");
    edProc->setText(QStringLiteral("0"));
    filters()->addWidget(new QLabel(QStringLiteral("%"), this));
    meSQLText = new QPlainTextEdit(this);
    meSQLText->setObjectName(QStringLiteral("meSQLText"));
    meSQLText->setReadOnly(true);
    meSQLText->setMaximumHeight(110);
    body()->addWidget(meSQLText);
    setVariables([this] {
        // Numbers pass through the two filter functions, so an unreadable entry gives a default
        // and not an error.
        query->SetVariable(QStringLiteral("exec"), executionsFilter(edExec->text()));
        query->SetVariable(QStringLiteral("proc"), loadsFilter(edProc->text()));
        // CEL_TEXT is the marker for no text filter. It cannot be confused with something typed,
        // since a pattern from likePattern() always ends in "%".
        query->SetVariable(QStringLiteral("text"),
                           edText->text().isEmpty() ? QStringLiteral("CEL_TEXT") : likePattern(edText));
    });
    // The grid's TEXT column holds only the first 50 characters, so the box below shows
    // SQL_TEXT_CEL for the current row. An empty result clears the box, which would otherwise keep
    // the statement of an earlier read.
    query->AfterScroll = [this](TOracleDataSet& rows) {
        meSQLText->setPlainText(rows.IsEmpty() ? QString()
                                               : rows.FieldByName(QStringLiteral("SQL_TEXT_CEL")).AsString());
    };
}

// Returns a limit of at least 1: "1000" gives 1000, while an empty box, "0", "-5", "abc" or a
// number too large for an int gives 1.
int SqlAreaTab::executionsFilter(const QString& text)
{
    bool number = false;
    const int value = text.trimmed().toInt(&number);
    return number && value > 0 ? value : 1;
}

// Unlike the executions filter this accepts 0, which lets every load percentage through. An empty
// box, "-1", "2.5" or other text that is not a whole number gives 10, so clearing the box does not
// switch the filter off.
int SqlAreaTab::loadsFilter(const QString& text)
{
    bool number = false;
    const int value = text.trimmed().toInt(&number);
    return number && value >= 0 ? value : 10;
}

// ---------------------------------------------------------------- Predpomnenje

QueryTab* newCachingTab(TfmSistem& sistem)
{
    // The query has no binds, so the plain base tab is enough. The ratios are turned into
    // percentages as text with one decimal: 0.987 is shown as 98.7. The tab is created without a
    // parent, and the caller has to place it.
    return new QueryTab(
        sistem, QStringLiteral("tabCaching"), "quCaching",
        {QStringLiteral("select namespace,gets,to_char(gethitratio*100,'999.9') GETHITRATIO,"),
         QStringLiteral("  pins,to_char(pinhitratio*100,'999.9') PINHITRATIO,"),
         QStringLiteral("  reloads,invalidations,DLM_LOCK_REQUESTS,DLM_PIN_REQUESTS,"),
         QStringLiteral(" DLM_PIN_RELEASES,DLM_INVALIDATION_REQUESTS,"), QStringLiteral(" DLM_INVALIDATIONS"),
         QStringLiteral(" from v$libraryCache")});
}

// ---------------------------------------------------------------- HitRazmerje

HitRatioTab::HitRatioTab(TfmSistem& sistem)
    : QueryTab(sistem, QStringLiteral("tabHitRatio"), "quHitRatio",
               {QStringLiteral("select s.username, substr(s.program,1,30) program, i.physical_reads Reads,"),
                QStringLiteral("to_char((i.block_gets+i.consistent_gets)/"
                               "(i.block_gets+i.consistent_gets+i.physical_reads),'9.9999') HitRatio,"),
                QStringLiteral("s.status"), QStringLiteral("from V$Session s, V$Sess_io i"),
                QStringLiteral("where i.sid = s.sid and s.status in ('ACTIVE','INACTIVE')"),
                QStringLiteral("and i.block_gets+i.consistent_gets+i.physical_reads > 0"),
                QStringLiteral(
                    "and upper(s.schemaname) like upper(:shema) and upper(s.program) like upper(:program)")})
{
    // The ratio is the share of block and consistent gets in the sum of gets and physical reads:
    // 300 + 600 gets and 100 reads give 900 / 1000 = 0.9. Sessions where that sum is 0 are
    // excluded by the query, as the division would fail for them.
    query->DeclareVariable(QStringLiteral("shema"), otString);
    query->DeclareVariable(QStringLiteral("program"), otString);
    edHitUser = addFilter(QStringLiteral("Uporabnik:"), "edHitUser", true);
    edHitProgram = addFilter(QStringLiteral("Išči program::"), "edHitProgram");
    setVariables([this] {
        // The user box is compared with the session's schema name, while the grid shows its user
        // name; the two can differ.
        query->SetVariable(QStringLiteral("shema"), likePattern(edHitUser));
        query->SetVariable(QStringLiteral("program"), likePattern(edHitProgram));
    });
}

// ---------------------------------------------------------------- Predpomnjenje OBJ

ObjCacheTab::ObjCacheTab(TfmSistem& sistem)
    : QueryTab(
          sistem, QStringLiteral("tabObjCache"), "quObjCache",
          {QStringLiteral("select substr(owner,1,12) OWNER, substr(name,1,12) NAME, substr(type,1,12) TYPE,"),
           QStringLiteral(
               "sharable_mem SHR_MEM, loads, executions EXEC, locks, to_char(pins,'9999') PINS, kept"),
           QStringLiteral("from v$db_object_cache"),
           QStringLiteral("where ((:upor = 'NIL' and owner <> 'SYS') or owner like :upor)"),
           QStringLiteral("and (:imeTabele is null or name like :imeTabele)"),
           QStringLiteral("and (:tip is null or type = :tip)")})
{
    // The query compares owner and name without converting case, so both boxes are created as
    // upper-case edits to match names stored in capitals.
    query->DeclareVariable(QStringLiteral("upor"), otString);
    query->DeclareVariable(QStringLiteral("imeTabele"), otString);
    query->DeclareVariable(QStringLiteral("tip"), otString);
    edObjCacheUpor = addFilter(QStringLiteral("Uporabnik:"), "edObjCacheUpor", true);
    edObjCacheIme = addFilter(QStringLiteral("Objekt:"), "edObjCacheIme", true);
    filters()->addWidget(new QLabel(QStringLiteral("Tip:"), this));
    cbObjCacheTip = new QComboBox(this);
    cbObjCacheTip->setObjectName(QStringLiteral("cbObjCacheTip"));
    // The first entry becomes the initial choice, so the tab starts with tables only. Apart from
    // ALL the entries are compared with the type column as they stand and must keep the spelling
    // of the database; PACKAGE does not include PACKAGE BODY.
    cbObjCacheTip->addItems({QStringLiteral("TABLE"), QStringLiteral("TRIGGER"), QStringLiteral("VIEW"),
                             QStringLiteral("PACKAGE"), QStringLiteral("PACKAGE BODY"),
                             QStringLiteral("PROCEDURE"), QStringLiteral("FUNCTION"), QStringLiteral("ALL")});
    filters()->addWidget(cbObjCacheTip);
    setVariables([this] {
        // NIL marks an empty box and lists the objects of every owner except SYS. To see those of
        // SYS the name has to be typed; "SYS" becomes "SYS%" and brings SYSTEM as well. A typed
        // NIL becomes "NIL%" and is not taken for the marker.
        query->SetVariable(QStringLiteral("upor"), edObjCacheUpor->text().isEmpty()
                                                       ? QStringLiteral("NIL")
                                                       : likePattern(edObjCacheUpor));
        // Here an empty box needs no marker: the bind is null and the query skips the condition.
        // The same holds for the type below when ALL is chosen.
        query->SetVariable(QStringLiteral("imeTabele"),
                           edObjCacheIme->text().isEmpty() ? QString() : likePattern(edObjCacheIme));
        const QString type = cbObjCacheTip->currentText();
        query->SetVariable(QStringLiteral("tip"), type == u"ALL" ? QString() : type);
    });
}

// ---------------------------------------------------------------- Slovar

DictTab::DictTab(TfmSistem& sistem)
    : QueryTab(sistem, QStringLiteral("TabDict"), "quDict",
               {QStringLiteral("select table_name TableName,substr(comments,1,80) Comments  from dict"),
                QStringLiteral("where (:cTable is null or table_name like upper(:cTable))"),
                QStringLiteral("and (:cComm is null or upper(comments) like upper(:cComm))"),
                QStringLiteral("order by table_name")})
{
    query->DeclareVariable(QStringLiteral("cTable"), otString);
    query->DeclareVariable(QStringLiteral("cComm"), otString);
    // The details of the current dictionary row, bound by its table name. Being made by dataset(),
    // it is closed together with the main query when the tab is left.
    quColumns =
        dataset("quColumns", {QStringLiteral("select substr(column_name,1,15) COLUMN_NAME, data_type,"),
                              QStringLiteral("data_length, nullable from DBA_TAB_COLUMNS"),
                              QStringLiteral("where owner = 'SYS' and table_name = :TableName"),
                              QStringLiteral("order by column_id")});
    quColumns->DeclareVariable(QStringLiteral("TableName"), otString);
    edDictFilter = addFilter(QStringLiteral("Filter:"), "edDictFilter");
    cbTabela = checkBox(QStringLiteral("Tabela"), "cbTabela");
    cbTabela->setChecked(true);
    cbKolone = checkBox(QStringLiteral("Kolone"), "cbKolone");
    filters()->addWidget(cbTabela);
    filters()->addWidget(cbKolone);
    dbgColumns = grid(quColumns, "dbgColumns");
    dbgColumns->hide();
    // The base constructor has already put the grid into the body layout. It is taken out first,
    // because from here on the splitter manages its place and size.
    body()->removeWidget(dbgQuery);
    auto* split = new QSplitter(Qt::Horizontal, this);
    split->addWidget(dbgQuery);
    split->addWidget(dbgColumns);
    body()->addWidget(split, 1);
    setVariables([this] {
        // One box serves two searches. With the check box set it filters the table names,
        // otherwise the comments; the other bind stays null, which switches its condition off.
        const bool names = cbTabela->isChecked();
        query->SetVariable(QStringLiteral("cTable"), names ? likePattern(edDictFilter) : QString());
        query->SetVariable(QStringLiteral("cComm"), names ? QString() : likePattern(edDictFilter));
    });
    // The columns follow the current row even while their grid is hidden, so showing the grid
    // needs no further read.
    query->AfterScroll = [this](TOracleDataSet&) { FormWidgets::guarded([this] { reopenColumns(); }); };
    connect(cbKolone, &QCheckBox::clicked, this, &DictTab::cbKoloneClick);
    connect(dbgQuery, &QAbstractItemView::doubleClicked, this,
            [this] { FormWidgets::guarded([this] { dbgDictDblClick(); }); });
}

void DictTab::refresh()
{
    QueryTab::refresh();
    // Makes the columns fit the list just read, also when the filter found nothing and there is no
    // row to move to.
    reopenColumns();
}

// Closing comes first, so when the list is closed or empty no columns of the previous table remain
// on screen.
void DictTab::reopenColumns()
{
    quColumns->Close();
    if (!query->Active() || query->IsEmpty()) return;
    quColumns->SetVariable(QStringLiteral("TableName"),
                           query->FieldByName(QStringLiteral("TABLENAME")).AsString());
    quColumns->Open();
}

// Changes only the visibility; the column dataset is kept up to date by reopenColumns().
void DictTab::cbKoloneClick()
{
    dbgColumns->setVisible(cbKolone->isChecked());
}

void DictTab::dbgDictDblClick()
{
    if (!query->Active() || query->IsEmpty()) return;
    // The viewer is a local object, so the modal call has to finish before this method returns and
    // destroys it.
    TfmPregled viewer(sistem().monitor(), this);
    // A table name cannot be passed as a bind variable, so it becomes part of the statement. It is
    // taken from the current row of the dictionary and not from the filter box.
    viewer.quPregled->SetSQLText(QStringLiteral("select * from ") +
                                 query->FieldByName(QStringLiteral("TABLENAME")).AsString());
    viewer.quPregled->Open();
    Dialogs::execModal(viewer);
}

// ---------------------------------------------------------------- Parameteri

QueryTab* newParamTab(TfmSistem& sistem)
{
    // Needs only binds and two filters, so it sets up a base tab from outside and not through a
    // class of its own. Both conditions have to hold: "db" under the name and "8" under the text
    // list the parameters whose name begins with DB and whose value begins with 8.
    auto* tab = new QueryTab(sistem, QStringLiteral("TabParam"), "quParam",
                             {QStringLiteral("select name, substr(value,1,50) value from v$parameter"),
                              QStringLiteral("where upper(name) like upper(:isciIme)"),
                              QStringLiteral("and upper(value) like upper(:isciVred)"),
                              QStringLiteral("order by name")});
    tab->query->DeclareVariable(QStringLiteral("isciIme"), otString);
    tab->query->DeclareVariable(QStringLiteral("isciVred"), otString);
    QLineEdit* name = tab->addFilter(QStringLiteral("Ime:"), "edIme");
    QLineEdit* value = tab->addFilter(QStringLiteral("Tekst:"), "edTekst");
    // The callback runs long after this function has returned, so it captures the pointers by
    // value. The boxes are children of the tab whose refresh() calls it.
    tab->setVariables([tab, name, value] {
        tab->query->SetVariable(QStringLiteral("isciIme"), likePattern(name));
        tab->query->SetVariable(QStringLiteral("isciVred"), likePattern(value));
    });
    return tab;
}
