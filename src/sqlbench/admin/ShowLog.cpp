/*
 * Shows the login log that a stored procedure returns for the filters on the form, and compares
 * its open sessions with v$session. Showing runs one way: btShowClick turns the boxes into a
 * status and a mode, readLog fetches the rows, LoginLogGrid::build arranges them and fillGrid
 * writes them to the table. The table is also the working state of the later steps, since
 * IsStillConnected and btCheckClick read their keys back from its cells. A change of column order
 * or cell text therefore reaches the database calls too.
 */
#include "ShowLog.h"

#include "Dialogs.h"
#include "FormWidgets.h"
#include "MainLink.h"
#include "ReturnKey.h"
#include "TOracleQuery.h"
#include "TOracleSession.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

using FormWidgets::label;
using FormWidgets::named;
using FormWidgets::pushButton;
using LoginLogGrid::Mode;

namespace {

// Dates the form proposes are bound to the procedure as text, so this layout is part of what the
// procedure receives.
const char* const kDateFormat = "dd.MM.yyyy";

// A prefix to look for, or every value.
QString prefixOrAll(const QString& text)
{
    // "ABC" becomes "ABC%", while an empty box sends the word ALL and not a bare "%".
    return text.isEmpty() ? QStringLiteral("ALL") : text + u'%';
}

QString fieldText(const TOracleQuery& query, const char* name)
{
    // A column the cursor does not deliver gives an empty text instead of an error.
    const int index = query.FieldIndex(QString::fromLatin1(name));
    if (index < 0) return {};
    // Dates are written in a fixed layout instead of the session's own. It matches the to_date
    // mask in quJeLogiran, which parses the LoginFrom cell, so the two must change together.
    if (query.FieldType(index) == ftDateTime)
        return query.FieldIsNull(index)
                   ? QString()
                   : query.FieldAsDate(index).toString(QStringLiteral("dd.MM.yyyy HH:mm:ss"));
    return query.FieldAsString(index);
}

} // namespace

// buildLayout has to come first, because the start date and the language texts go into widgets it
// creates. The log itself is not read until a button asks for it.
TfmShowLog::TfmShowLog(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("fmShowLog"));
    buildLayout();
    resize(900, 520);
    edDatum->setText(QDate::currentDate().toString(QString::fromLatin1(kDateFormat)));
    SetLanguage();
}

void TfmShowLog::buildLayout()
{
    quProc = MainLink::query(this, "quProc", {});
    cursorQuery = MainLink::query(this, "cursorQuery", {});
    // Oracle gives the sid of an ended session to a new one, so the sid alone proves nothing. The
    // user name and the logon time, exact to the second, must match as well.
    quJeLogiran =
        MainLink::query(this, "quJeLogiran",
                        {QStringLiteral("select count(*) obstaja from v$session"),
                         QStringLiteral("where sid=:povezava and  userName=:userName and"),
                         QStringLiteral("      logon_time=to_date(:datum,'DD.MM.YYYY HH24:MI:SS')")});
    for (const char* name : {"povezava", "userName", "datum"})
        quJeLogiran->DeclareVariable(QString::fromLatin1(name), otString);
    // PL/SQL does not let a function call stand as a statement, so the result goes into a local
    // variable, which is then dropped. A result longer than 100 characters would raise an error.
    quLogOut = MainLink::query(
        this, "quLogOut",
        {QStringLiteral("declare"), QStringLiteral("  rez VARCHAR2(100);"), QStringLiteral("begin"),
         QStringLiteral("  rez:=zarn.pckZorvLog.logOut(:stevec,:status);"), QStringLiteral("end;")});
    quLogOut->DeclareVariable(QStringLiteral("stevec"), otInteger);
    quLogOut->DeclareVariable(QStringLiteral("status"), otString);

    edIpl = FormWidgets::upperEdit(this, "edIpl");
    cbUser = named<QCheckBox>("cbUser", QStringLiteral("Sum"), this);
    cbUser->setToolTip(QStringLiteral("Sumarno po uporabniku"));
    edPostaja = FormWidgets::upperEdit(this, "edPostaja");
    cbPostaja = named<QCheckBox>("cbPostaja", QStringLiteral("Sum"), this);
    cbPostaja->setToolTip(QStringLiteral("sumarno po postaji"));
    edModul = FormWidgets::upperEdit(this, "edModul");
    edDatum = named<QLineEdit>("edDatum", this);
    cbEQ = named<QCheckBox>("cbEQ", QStringLiteral("#"), this);
    cbSort = named<QComboBox>("cbSort", this);
    // These texts are sent unchanged as the procedure's :ord argument, so they are values and must
    // not be translated like captions.
    cbSort->addItems({QStringLiteral("UPORABNIK"), QStringLiteral("POSTAJA"), QStringLiteral("DATUMOD"),
                      QStringLiteral("DATUMDO"), QStringLiteral("MODUL")});
    edDolgo = named<QLineEdit>("edDolgo", this);
    edDolgo->setToolTip(QStringLiteral("Prikaz nedejavnih uporabnikov"));
    // QLineEdit has no clicked signal, so the press is caught in eventFilter.
    edDolgo->installEventFilter(this);

    auto* status = named<QGroupBox>("gbStatus", QStringLiteral("Satus"), this);
    // The five buttons share one parent, which makes Qt keep exactly one of them checked.
    // btShowClick relies on this when it treats "none of the first four" as all.
    rbX = named<QRadioButton>("rbX", QStringLiteral("sistemsko odjavljeni"), status);
    rbK = named<QRadioButton>("rbK", QStringLiteral("nasilno odjavljeni"), status);
    rbO = named<QRadioButton>("rbO", QStringLiteral("normalno odjavljeni"), status);
    rbP = named<QRadioButton>("rbP", QStringLiteral("prijavljeni"), status);
    rbVsi = named<QRadioButton>("rbVsi", QStringLiteral("vsi"), status);
    rbVsi->setChecked(true);
    auto* statusLayout = new QVBoxLayout(status);
    for (QRadioButton* button : {rbX, rbK, rbO, rbP, rbVsi})
        statusLayout->addWidget(button);

    btShow = pushButton(this, "btShow", QStringLiteral("&Prikaži"));
    ReturnKey::setDefaultButton(*this, btShow);
    btCheck = pushButton(this, "btCheck", QStringLiteral("&Preveri prijavljene"));
    btClose = pushButton(this, "btClose", QStringLiteral("Zapri"));

    sgTerminate = named<QTableWidget>("sgTerminate", 1, LoginLogGrid::ColumnCount, this);
    sgTerminate->verticalHeader()->hide();
    sgTerminate->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    sgTerminate->setSelectionBehavior(QAbstractItemView::SelectRows);
    sgTerminate->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The column is hidden but not spare: btCheckClick reads the counter from it to tell quLogOut
    // which log entry to close.
    sgTerminate->setColumnHidden(LoginLogGrid::Counter, true);

    const auto withSum = [this](QLineEdit* edit, QCheckBox* sum) {
        auto* row = new QHBoxLayout;
        row->addWidget(edit);
        row->addWidget(sum);
        return row;
    };
    auto* dateRow = new QHBoxLayout;
    dateRow->addWidget(edDatum);
    dateRow->addWidget(cbEQ);
    auto* filters = new QFormLayout;
    filters->addRow(label(this, "laIpl", QStringLiteral("Uporabnik (ZPL) :")), withSum(edIpl, cbUser));
    filters->addRow(label(this, "laPostaja", QStringLiteral("Postaja: ")), withSum(edPostaja, cbPostaja));
    filters->addRow(label(this, "laModul", QStringLiteral("Modul:")), edModul);
    filters->addRow(label(this, "laDatum", QStringLiteral("Datum od: ")), dateRow);
    filters->addRow(label(this, "laSort", QStringLiteral("Sortiranje:")), cbSort);
    filters->addRow(label(this, "laDolgo", QStringLiteral("Neprijav.OD:")), edDolgo);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(btShow);
    buttons->addWidget(btCheck);
    buttons->addStretch();
    buttons->addWidget(btClose);
    auto* top = new QHBoxLayout;
    top->addLayout(filters);
    top->addWidget(status);
    top->addStretch();
    top->addLayout(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(sgTerminate, 1);

    FormWidgets::onClick(btShow, this, &TfmShowLog::btShowClick);
    FormWidgets::onClick(btCheck, this, &TfmShowLog::btCheckClick);
    FormWidgets::onClick(btClose, this, &TfmShowLog::btCloseClick);
    // The two sums exclude each other, but both may be off, which lists single rows. Only
    // switching on acts, so the toggled(false) that setChecked causes in the other box does not
    // bounce back.
    connect(cbUser, &QCheckBox::toggled, this, [this](bool on) {
        if (on) cbPostaja->setChecked(false);
    });
    connect(cbPostaja, &QCheckBox::toggled, this, [this](bool on) {
        if (on) cbUser->setChecked(false);
    });
    connect(sgTerminate, &QTableWidget::cellClicked, this,
            [this](int row) { FormWidgets::guarded([this, row] { sgTerminateClick(row); }); });
}

// Sets the texts that depend on the language. The button already carries its Slovenian caption
// from buildLayout, so it is changed only for the other case.
void TfmShowLog::SetLanguage()
{
    setWindowTitle(QStringLiteral("Prijava/Odjava"));
    const bool slo = MainLink::slovenian();
    nNoConnection = slo ? QStringLiteral("POVEZAVA NI AKTIVNA") : QStringLiteral("CONNECTION CHANGED");
    if (!slo) btCheck->setText(QStringLiteral("Check connections"));
    const QStringList titles =
        slo ? QStringList{QStringLiteral("Štev"),     QStringLiteral("Upor"),
                          QStringLiteral("OSupor"),   QStringLiteral("Postaja"),
                          QStringLiteral("DatumOD"),  QStringLiteral("DatumDO"),
                          QStringLiteral("Stat"),     QStringLiteral("Modul(Ver)"),
                          QStringLiteral("Trajanje"), QStringLiteral("LoginFrom")}
            : QStringList{QStringLiteral("Cnt"),      QStringLiteral("User"),        QStringLiteral("OSuser"),
                          QStringLiteral("Station"),  QStringLiteral("DateFrom"),    QStringLiteral("DateTO"),
                          QStringLiteral("Stat"),     QStringLiteral("Module(Ver)"), QStringLiteral("Time"),
                          QStringLiteral("LoginFrom")};
    // Labels are placed by position: ten from the list above and seven from here, the last one
    // blank. Their order has to follow the LoginLogGrid columns, and both language lists must stay
    // equally long.
    sgTerminate->setHorizontalHeaderLabels(
        titles + QStringList{QStringLiteral("Block_gets"), QStringLiteral("Block_chg"),
                             QStringLiteral("Cons_gets"), QStringLiteral("Cons_chg"),
                             QStringLiteral("Phy_reads"),
                             slo ? QStringLiteral("Povezava") : QStringLiteral("Log_conn"), QString()});
}

bool TfmShowLog::eventFilter(QObject* watched, QEvent* event)
{
    // The event is passed on after the date is filled in, so the box still takes the focus and the
    // cursor as on a normal click.
    if (watched == edDolgo && event->type() == QEvent::MouseButtonPress) edDolgoClick();
    return QWidget::eventFilter(watched, event);
}

void TfmShowLog::edDolgoClick()
{
    // A date already typed survives the click. Once the box holds text it overrides edDatum in
    // readLog and the status and sum choices in btShowClick, until the user empties it.
    if (edDolgo->text().isEmpty())
        edDolgo->setText(QDate::currentDate().addDays(-365).toString(QString::fromLatin1(kDateFormat)));
}

// A cell that was never filled has no item and reads as empty text. That lets callers ask about
// the blank row of an empty grid, whose status then equals no real one.
QString TfmShowLog::cell(int row, int column) const
{
    const QTableWidgetItem* item = sgTerminate->item(row, column);
    return item ? item->text() : QString();
}

void TfmShowLog::setCell(int row, int column, const QString& text)
{
    // The table takes ownership of the new item and deletes the one it replaces.
    sgTerminate->setItem(row, column, new QTableWidgetItem(text));
}

// Runs the procedure with the form's current filters and copies its cursor into plain rows, so
// that the grid logic needs no database. The status is the caller's choice; the other arguments
// are read from the widgets at the moment of the call.
QList<LoginLogGrid::LogRow> TfmShowLog::readLog(const QString& status)
{
    // The variables are declared anew on each call, so those of the previous call are dropped
    // first.
    quProc->DeleteVariables();
    quProc->SetSQL(
        {QStringLiteral("begin"),
         QStringLiteral("zarn.pckZorvLog.getTerminate(:terminate,:dateFrom,:userZpl,:postaja,:modul,:"
                        "notEQ,:ord,:curs);"),
         QStringLiteral("end;")});
    // All filters travel as strings. A filled inactivity box replaces the start date, and the "#"
    // box becomes D when checked and N otherwise.
    const std::pair<const char*, QString> binds[] = {
        {"terminate", status},
        {"dateFrom", edDolgo->text().isEmpty() ? edDatum->text() : edDolgo->text()},
        {"userZpl", prefixOrAll(edIpl->text())},
        {"postaja", prefixOrAll(edPostaja->text())},
        {"modul", prefixOrAll(edModul->text())},
        {"notEQ", cbEQ->isChecked() ? QStringLiteral("D") : QStringLiteral("N")},
        {"ord", cbSort->currentText()},
    };
    for (const auto& [name, value] : binds) {
        quProc->DeclareVariable(QString::fromLatin1(name), otString);
        quProc->SetVariable(QString::fromLatin1(name), value);
    }
    quProc->DeclareVariable(QStringLiteral("curs"), otCursor);
    // The procedure hands its rows back through a ref cursor. Executing quProc opens it, and the
    // rows are then read from cursorQuery, not from quProc.
    quProc->SetComplexVariable(QStringLiteral("curs"), cursorQuery);
    quProc->Execute();

    QList<LoginLogGrid::LogRow> log;
    // The first row is already current after the execution, so Next comes only after a row has
    // been copied.
    for (; !cursorQuery->Eof(); cursorQuery->Next()) {
        const auto text = [this](const char* name) { return fieldText(*cursorQuery, name); };
        // The texts fill LogRow by position. Nearly all are strings, so two swapped lines would
        // still compile and only show up as wrong columns.
        log << LoginLogGrid::LogRow{text("log_zplUser"),
                                    text("log_osUser"),
                                    text("log_station"),
                                    text("log_dateFrom"),
                                    text("log_dateTo"),
                                    text("log_terminate"),
                                    text("log_module"),
                                    text("log_version"),
                                    text("log_time"),
                                    text("log_loginfrom"),
                                    {text("log_block_gets"), text("log_block_changes"),
                                     text("log_consistent_gets"), text("log_consistent_changes"),
                                     text("log_physical_reads")},
                                    text("log_conn"),
                                    text("log_counter")};
    }
    return log;
}

void TfmShowLog::fillGrid(const LoginLogGrid::Grid& grid)
{
    // clearContents removes the cells but keeps the header labels that SetLanguage set.
    sgTerminate->clearContents();
    // Without any row the grid keeps one empty row.
    sgTerminate->setRowCount(std::max<int>(1, int(grid.rows.size())));
    // Each grid row must hold a text for every column, since the index is not checked here. For an
    // empty grid the loop does not run and the one row stays blank.
    for (int row = 0; row < grid.rows.size(); ++row)
        for (int column = 0; column < LoginLogGrid::ColumnCount; ++column)
            setCell(row, column, grid.rows[row][column]);
    sgTerminate->resizeColumnsToContents();
}

void TfmShowLog::showLog(const QString& status, Mode mode)
{
    const LoginLogGrid::Grid grid = LoginLogGrid::build(readLog(status), mode);
    fillGrid(grid);
    // Row numbers that build reports as unreadable are shown one message at a time, after the grid
    // has been filled.
    for (int row : grid.unreadable)
        Dialogs::showMessage(QString::number(row));
}

// Translates the boxes into the procedure's status letter and the grid's mode. With rbK and
// cbPostaja checked it asks for "K" per station; if edDolgo also holds a date, both are overridden
// to "?" per user.
void TfmShowLog::btShowClick()
{
    Mode mode = cbUser->isChecked() ? Mode::PerUser : cbPostaja->isChecked() ? Mode::PerStation : Mode::Rows;
    // The logged-on status uses the shared constant because the grid's status cells are later
    // compared with the same one.
    QString status = rbX->isChecked()   ? QStringLiteral("X")
                     : rbK->isChecked() ? QStringLiteral("K")
                     : rbO->isChecked() ? QStringLiteral("O")
                     : rbP->isChecked() ? LoginLogGrid::kLoggedOn
                                        : QStringLiteral("A");
    // Inactive users are listed once each.
    if (!edDolgo->text().isEmpty()) {
        status = QStringLiteral("?");
        mode = Mode::PerUser;
    }
    showLog(status, mode);
}

// Takes the session's key from the grid cells, so the row must come from a listing of single log
// rows for the answer to concern one session.
bool TfmShowLog::IsStillConnected(int row)
{
    quJeLogiran->SetVariable(QStringLiteral("povezava"), cell(row, LoginLogGrid::Connection));
    quJeLogiran->SetVariable(QStringLiteral("userName"), cell(row, LoginLogGrid::OsUser));
    quJeLogiran->SetVariable(QStringLiteral("datum"), cell(row, LoginLogGrid::LoginFrom));
    quJeLogiran->Execute();
    // count(*) returns one row even when no session matches, so the field can be read without
    // testing for the end.
    return quJeLogiran->FieldAsInteger(0) > 0;
}

// Only tells the user that the session is gone; the log and the grid stay as they are. Marking it
// as ended is left to btCheckClick.
void TfmShowLog::sgTerminateClick(int row)
{
    if (cell(row, LoginLogGrid::Status) != LoginLogGrid::kLoggedOn) return;
    if (!IsStillConnected(row)) Dialogs::showMessage(nNoConnection);
}

void TfmShowLog::btCheckClick()
{
    // With no user in the first row, as in the blank grid, nothing happens and the boxes keep
    // their state.
    if (cell(0, LoginLogGrid::User).isEmpty()) return;
    // The boxes are set to agree with the list shown next. The date, user, station and module
    // filters still apply in readLog, so the check covers only the sessions that pass them.
    rbP->setChecked(true);
    cbUser->setChecked(false);
    cbPostaja->setChecked(false);
    // The sessions the log holds as logged on, row by row, whatever else the boxes ask.
    showLog(LoginLogGrid::kLoggedOn, Mode::Rows);
    for (int row = 0; row < sgTerminate->rowCount(); ++row) {
        // The status is tested first, so the database is asked only about rows still shown as
        // logged on.
        if (cell(row, LoginLogGrid::Status) != LoginLogGrid::kLoggedOn || IsStillConnected(row)) continue;
        // The cell is changed by hand because the list is not read again after the check. The user
        // thus sees which sessions were just closed, which a new listing of logged-on sessions
        // would leave out.
        setCell(row, LoginLogGrid::Status, QStringLiteral("K"));
        quLogOut->SetVariable(QStringLiteral("stevec"),
                              std::int64_t(cell(row, LoginLogGrid::Counter).toLongLong()));
        quLogOut->SetVariable(QStringLiteral("status"), QStringLiteral("K"));
        quLogOut->Execute();
    }
    // One commit ends the whole pass, and it also runs when no row had to be marked.
    MainLink::session()->Commit();
}

void TfmShowLog::btCloseClick()
{
    FormWidgets::closeToolWindow(*this);
}
