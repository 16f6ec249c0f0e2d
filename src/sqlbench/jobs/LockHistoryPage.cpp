/*
 * Shows the lock log zorv_util.zorv_lock through a filter, derives a print text, the open locks
 * and a statistic from it, and deletes it in part or whole. The constructor creates the queries
 * before the widgets, and FormShow then fills in the dates and the start time. A refresh writes
 * the filter into the statement of quLog and opens it; the print and the list of open locks walk
 * the rows it fetched, while the statistic runs a query of its own. Finished lines leave through
 * the signal resultsReady, together with a Back value for its receiver.
 */
#include "LockHistoryPage.h"

#include "CThemedDBGrid.h"
#include "FieldTitles.h"
#include "FormWidgets.h"
#include "Lock.h"
#include "LockHistory.h"
#include "MainLink.h"
#include "TField.h"
#include "TOracleDataSet.h"
#include "TOracleQuery.h"
#include "TOracleSession.h"
#include "iZorvSQLUtils.h"

#include <QCheckBox>
#include <QDateTime>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QScopeGuard>
#include <QStackedWidget>
#include <QVBoxLayout>

using FormWidgets::label;
using FormWidgets::named;
using FormWidgets::pushButton;

namespace {

// The latest request of today, of the last 30 and 365 days and of the whole log, tried in
// this order.
const char* const kLastLockRanges[] = {
    "/*+ first_rows */ %1 where trunc(lockdate)>=trunc(sysdate)",
    "/*+ first_rows */ %1 where trunc(lockdate)>=trunc(sysdate)-30",
    "/*+ first_rows */ %1 where trunc(lockdate)>=trunc(sysdate)-365",
    "%1",
};

// LOCKDATE has no title here although the statement selects it: LOCKTIME carries the same moment
// as text, and btListOpenClick needs the real date to sort by.
const std::vector<std::pair<QString, QString>> kLogColumns = {
    {QStringLiteral("LOCKTIME"), QStringLiteral("Lock Date")},
    {QStringLiteral("LOCKRESP"), QStringLiteral("Response")},
    {QStringLiteral("LOCKUSER"), QStringLiteral("User")},
    {QStringLiteral("LOCKCONN"), QStringLiteral("Connection")},
    {QStringLiteral("LOCKSEJA"), QStringLiteral("Oracle SID")},
    {QStringLiteral("LOCKMESS"), QStringLiteral("Lock Data")},
    {QStringLiteral("DURATIONINSEC"), QStringLiteral("Duration in sec")},
    {QStringLiteral("LOCKHASH"), QStringLiteral("Hash value")},
    {QStringLiteral("LOCKSERI"), QStringLiteral("Lock Seri")},
};

// The checked state given here is what the first refresh works with, since codeList reads the
// boxes directly.
QCheckBox* codeBox(QWidget* page, const char* name, const char* caption, bool checked)
{
    auto* box = named<QCheckBox>(name, QString::fromUtf8(caption), page);
    box->setChecked(checked);
    return box;
}

// The request's time with its seconds, whatever the session's date format.
QString lockDate(const TOracleDataSet& log)
{
    return log.FieldByName(QStringLiteral("LOCKTIME")).AsString();
}

QLineEdit* box(QWidget* page, const char* name, const QString& text = {})
{
    auto* edit = named<QLineEdit>(name, page);
    edit->setText(text);
    return edit;
}

} // namespace

// The queries must exist before buildFilters, which hands quLog to the grid. SetLanguage(false)
// leaves the English captions alone but fills the two message texts, which would otherwise be
// empty.
TLockHistoryPage::TLockHistoryPage(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("tabHist"));
    buildQueries();
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(buildFilters(), 1);
    layout->addWidget(buildRightPanel());
    SetLanguage(false);
}

void TLockHistoryPage::buildQueries()
{
    // The statement stays empty until btLRefreshClick writes it. The variables declared here must
    // match the names used in that statement and set there.
    quLog = MainLink::dataSet(this, "quLog", {});
    for (const char* name : {"vrsta", "tip", "vred"})
        quLog->DeclareVariable(QString::fromLatin1(name), otString);
    for (const char* name : {"dol", "traja"})
        quLog->DeclareVariable(QString::fromLatin1(name), otInteger);
    // The titles are applied on opening because quLog has no statement, and so no columns, while
    // the page is being built.
    quLog->AfterOpen = [](TOracleDataSet& set) {
        FieldTitles::showFields(set, kLogColumns);
        FieldTitles::showTimes(set, {QStringLiteral("LOCKDATE")});
    };
    quLastLock = MainLink::query(this, "quLastLock", {});
    // The minutes are compared as text, which agrees with the order of time only while both bounds
    // carry the same date and two-digit hours and minutes: "09:05" sorts before "14:30", "9:05"
    // after it. Minutes without a request form no group, so "<=" doesn't list them either.
    quDetStat = MainLink::query(
        this, "quDetStat",
        {QStringLiteral("select cas, stevilo from"),
         QStringLiteral("  (select to_char(lockDate,'DD.MM.YYYY HH24:MI') cas, count(*) stevilo"),
         QStringLiteral("     from zorv_util.zorv_lock"),
         QStringLiteral("    where to_char(lockDate,'DD.MM.YYYY HH24:MI') between :datumOd and :datumDo"),
         QStringLiteral("      and ((:tipAlarm='D' and substr(lockmess,1,1)='A') or"),
         QStringLiteral("           (:tipSem='D' and substr(lockmess,1,1)<>'A'))"),
         QStringLiteral("    group by to_char(lockDate,'DD.MM.YYYY HH24:MI'))"),
         QStringLiteral(" where (:tip='VECJE' and stevilo>=:stev) or (:tip='MANJSE' and stevilo<=:stev)")});
    for (const char* name : {"datumOd", "datumDo", "tip", "tipAlarm", "tipSem"})
        quDetStat->DeclareVariable(QString::fromLatin1(name), otString);
    quDetStat->DeclareVariable(QStringLiteral("stev"), otInteger);
    // The date is bound as a string, so Oracle converts it by the date format of the session. The
    // comparison is strict: with 15.03.2024 the rows of that day stay and those up to 14.03.2024
    // 23:59:59 go.
    quDeleteLog = MainLink::query(this, "quDeleteLog",
                                  {QStringLiteral("delete from zorv_util.zorv_lock where lockDate < :datum")});
    quDeleteLog->DeclareVariable(QStringLiteral("datum"), otString);
    // TRUNCATE is a DDL statement in Oracle: it commits by itself and can't be rolled back.
    quTruncate = MainLink::query(this, "quTruncate", {QStringLiteral("truncate table zorv_util.zorv_lock")});
}

QWidget* TLockHistoryPage::buildFilters()
{
    auto* page = new QWidget(this);
    rbLSemaphor = named<QRadioButton>("rbLSemaphor", QStringLiteral("Semaphor"), page);
    // The button checked at the start must agree with the page of pcCodes shown first, which is
    // index 0, the semaphores.
    rbLSemaphor->setChecked(true);
    rbLAlarm = named<QRadioButton>("rbLAlarm", QStringLiteral("Alarm"), page);
    pcCodes = named<QStackedWidget>("pcCodes", page);
    auto* semaphores = new QWidget(pcCodes);
    // The three codes ticked at the start, Z, O and D, are the ones LockHistory::openLocks
    // evaluates, so the default filter suits the list of open locks.
    cbLock = codeBox(semaphores, "cbLock", "Lock (Z#)", true);
    cbUnlock = codeBox(semaphores, "cbUnlock", "Unlock (O#)", true);
    cbUnlockI = codeBox(semaphores, "cbUnlockI", "Unlock Immediate (D#)", true);
    cbUnlockAll = codeBox(semaphores, "cbUnlockAll", "Unlock All (F#)", false);
    cbCheck = codeBox(semaphores, "cbCheck", "Check (S#)", false);
    cbShow = codeBox(semaphores, "cbShow", "Show (P#)", false);
    cbEnd = codeBox(semaphores, "cbEnd", "End (K#)", false);
    auto* alarms = new QWidget(pcCodes);
    cbAInterest = codeBox(alarms, "cbAInterest", "Interest (AI#)", true);
    cbADelete = codeBox(alarms, "cbADelete", "Delete (AB#)", true);
    cbAEnable = codeBox(alarms, "cbAEnable", "Enable Alarm (AE#)", false);
    cbADisable = codeBox(alarms, "cbADisable", "DisableAlarm (AD#)", false);
    cbAShow = codeBox(alarms, "cbAShow", "Show (AS#)", false);
    cbANotify = codeBox(alarms, "cbANotify", "Notify (AA#)", false);
    // Fills the grid column by column with four boxes each: the sixth box, i = 5, lands in row 1
    // of column 1.
    const auto codeGrid = [](QWidget* owner, std::initializer_list<QCheckBox*> boxes) {
        auto* grid = new QGridLayout(owner);
        grid->setContentsMargins(0, 0, 0, 0);
        int i = 0;
        for (QCheckBox* box : boxes) {
            grid->addWidget(box, i % 4, i / 4);
            ++i;
        }
    };
    codeGrid(semaphores, {cbLock, cbUnlock, cbUnlockI, cbUnlockAll, cbCheck, cbShow, cbEnd});
    codeGrid(alarms, {cbAInterest, cbADelete, cbAEnable, cbADisable, cbAShow, cbANotify});
    // The order of these two calls sets the page indexes, 0 for semaphores and 1 for alarms, that
    // the click methods of the radio buttons use.
    pcCodes->addWidget(semaphores);
    pcCodes->addWidget(alarms);

    edLConn = box(page, "edLConn");
    edLType = box(page, "edLType");
    edLValue = box(page, "edLValue");
    // A duration of 0 switches the duration condition off in the statement.
    edLTraja = box(page, "edLTraja", QStringLiteral("0"));
    edLDate = box(page, "edLDate");
    edTimeFrom = box(page, "edTimeFrom");
    edTimeTo = box(page, "edTimeTo");
    edLUser = FormWidgets::upperEdit(page, "edLUser");
    btLRefresh = pushButton(page, "btLRefresh", QStringLiteral("&Refresh"));
    spPrint = pushButton(page, "spPrint", QStringLiteral("Prepare"), QStringLiteral("Prepare fro print"));
    FormWidgets::widthFor(edLDate, QStringLiteral("00.00.0000"));
    for (QLineEdit* time : {edTimeFrom, edTimeTo})
        FormWidgets::widthFor(time, QStringLiteral("00:00:00"));
    dbgLog = new TThemedDBGrid(page, TGridOrigin::Converted);
    dbgLog->setObjectName(QStringLiteral("dbgLog"));
    dbgLog->setToolTip(QStringLiteral("Double click - take value"));
    dbgLog->SetDataSet(quLog);
    // The hidden grid also serves as a flag: prepared takes it to mean that there has been no
    // successful refresh yet. Showing it anywhere else would let the print and the open locks run
    // without data.
    dbgLog->hide();

    auto* kinds = new QVBoxLayout;
    kinds->addWidget(rbLSemaphor);
    kinds->addWidget(rbLAlarm);
    kinds->addStretch();
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(btLRefresh);
    buttons->addWidget(spPrint);
    buttons->addStretch();
    auto* top = new QHBoxLayout;
    top->addLayout(kinds);
    top->addWidget(pcCodes, 1);
    top->addLayout(buttons);
    auto* fields = new QGridLayout;
    // captions and edits belong together by position, and the loop below counts to 8, so a new
    // field needs a change in all three places. Each row takes four pairs of label and box: i = 5
    // puts "Ura od :" in row 1, column 2, and edTimeFrom beside it in column 3.
    const std::pair<const char*, const char*> captions[] = {
        {"laLconn", "Connection :"}, {"laLType", "Type :"},     {"laLValue", "Value:"},    {"lalTraja", "Duration>="},
        {"laLdate", "Date :"},       {"laTimeFrom", "Ura od :"}, {"laTimeTo", "Ura do :"}, {"laLUser", "User:"},
    };
    QLineEdit* const edits[] = {edLConn, edLType, edLValue, edLTraja, edLDate, edTimeFrom, edTimeTo, edLUser};
    for (int i = 0; i < 8; ++i) {
        fields->addWidget(label(page, captions[i].first, QString::fromUtf8(captions[i].second)), i / 4, (i % 4) * 2);
        fields->addWidget(edits[i], i / 4, (i % 4) * 2 + 1);
        fields->setColumnStretch((i % 4) * 2 + 1, 1);
    }
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(top);
    layout->addLayout(fields);
    layout->addWidget(dbgLog, 1);

    FormWidgets::onClick(rbLSemaphor, this, &TLockHistoryPage::rbLSemaphorClick);
    FormWidgets::onClick(rbLAlarm, this, &TLockHistoryPage::rbLAlarmClick);
    FormWidgets::onClick(btLRefresh, this, &TLockHistoryPage::btLRefreshClick);
    FormWidgets::onClick(spPrint, this, &TLockHistoryPage::spPrintClick);
    connect(dbgLog, &QAbstractItemView::doubleClicked, this,
            [this] { FormWidgets::guarded([this] { dbgLogDblClick(); }); });
    return page;
}

QWidget* TLockHistoryPage::buildRightPanel()
{
    auto* panel = named<QWidget>("paRight", this);
    edDateDelete = box(panel, "edDateDelete");
    btLogDelete = pushButton(panel, "btLogDelete", QStringLiteral("OK"));
    btTruncateTable = pushButton(panel, "btTruncateTable", QStringLiteral("&Delete complete Log"));
    btListOpen = pushButton(panel, "btListOpen", QStringLiteral("&List all open Locks"));
    edDatum = box(panel, "edDatum");
    // Unlike the duration box, this one may not be left empty, because btDetStatClick passes it
    // straight to LockHistory::wholeNumber. With 0 and ">=" each minute that has a request is
    // listed.
    edNr = box(panel, "edNr", QStringLiteral("0"));
    // Radio buttons of one parent exclude each other. This pair sits on the panel and the Semaphor
    // and Alarm pair on the filter page, so neither affects the other.
    rbVecje = named<QRadioButton>("rbVecje", QStringLiteral(">="), panel);
    rbVecje->setChecked(true);
    rbManjse = named<QRadioButton>("rbManjse", QStringLiteral("<="), panel);
    // The hours and minutes are joined into the text bounds of quDetStat as typed, hence the
    // two-digit form of the defaults.
    edOdUra = box(panel, "edOdUra", QStringLiteral("14"));
    edOdMin = box(panel, "edOdMin", QStringLiteral("30"));
    edDoUra = box(panel, "edDoUra", QStringLiteral("16"));
    edDoMin = box(panel, "edDoMin", QStringLiteral("00"));
    cbSemaphor = codeBox(panel, "cbSemaphor", "Semaphor", true);
    cbAlarm = codeBox(panel, "cbAlarm", "Alarm", true);
    btDetStat = pushButton(panel, "btDetStat", QStringLiteral("&Detailed statistic"));
    for (QLineEdit* date : {edDateDelete, edDatum})
        FormWidgets::widthFor(date, QStringLiteral("00.00.0000"));

    // The layout is created without a parent; the addRow or addLayout call that receives it takes
    // over the ownership.
    const auto row = [](std::initializer_list<QWidget*> widgets) {
        auto* line = new QHBoxLayout;
        for (QWidget* widget : widgets)
            line->addWidget(widget);
        return line;
    };
    auto* statistic = new QFormLayout;
    statistic->addRow(label(panel, "laDatum", QStringLiteral("Date:")), edDatum);
    statistic->addRow(label(panel, "laNr", QStringLiteral("Nr.:")), row({edNr, rbVecje, rbManjse}));
    statistic->addRow(label(panel, "laOd", QStringLiteral("From:")),
                      row({edOdUra, label(panel, "laOdColon", QStringLiteral(":")), edOdMin}));
    statistic->addRow(label(panel, "laDo", QStringLiteral("To:")),
                      row({edDoUra, label(panel, "laDoColon", QStringLiteral(":")), edDoMin}));
    statistic->addRow(row({cbSemaphor, cbAlarm}));
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(label(panel, "laDeleteLog", QStringLiteral("Delete log <")));
    layout->addLayout(row({edDateDelete, btLogDelete}));
    layout->addWidget(btTruncateTable);
    layout->addWidget(btListOpen);
    layout->addSpacing(12);
    layout->addLayout(statistic);
    layout->addWidget(btDetStat);
    layout->addStretch();

    FormWidgets::onClick(btLogDelete, this, &TLockHistoryPage::btLogDeleteClick);
    FormWidgets::onClick(btTruncateTable, this, &TLockHistoryPage::btTruncateTableClick);
    FormWidgets::onClick(btListOpen, this, &TLockHistoryPage::btListOpenClick);
    FormWidgets::onClick(btDetStat, this, &TLockHistoryPage::btDetStatClick);
    return panel;
}

// Goes one way for the captions: English is what the build methods wrote, so a call with false
// after one with true changes only the two message texts back.
void TLockHistoryPage::SetLanguage(bool slovenian)
{
    nizPrepare = slovenian ? QStringLiteral("Najprej pripravi podatke z gumbom Osveži !")
                           : QStringLiteral("First, prepare data with Refresh button !");
    nizWrongDate = slovenian ? QStringLiteral("Napačen datum !") : QStringLiteral("Wrong DATE !");
    if (!slovenian) return;
    // The first strings are the object names given in the build methods. Renaming a widget there
    // means renaming it here too, or its caption is no longer found.
    const std::pair<const char*, const char*> captions[] = {
        {"rbLSemaphor", "Semafor"},
        {"laLconn", "Povezava:"},
        {"laLType", "Tip:"},
        {"laLValue", "Vrednost:"},
        {"laLdate", "Datum>="},
        {"lalTraja", "Trajanje>="},
        {"btLRefresh", "Osveži"},
        {"spPrint", "Pripravi"},
        {"laDeleteLog", "Briši log <"},
        {"btLogDelete", "Briši"},
        {"btTruncateTable", "Brisanje celotnih logov"},
        {"btListOpen", "Prikaz odprtih semaforjev"},
        {"cbLock", "Zakleni (Z#)"},
        {"cbUnlock", "Odkleni (O#)"},
        {"cbUnlockI", "Odkleni nasilno (D#)"},
        {"cbUnlockAll", "Odkleni vse  (F#)"},
        {"cbCheck", "Preveri status semaforjev (S#)"},
        {"cbShow", "Prikaz semaforjev  (P#)"},
        {"cbEnd", " (K#)"},
        {"cbAInterest", "Notifikacija (AI#)"},
        {"cbADelete", "Brisanje notifikacije (AB#)"},
        {"cbAEnable", "Alarmi vklopljeni (AE#)"},
        {"cbADisable", "Alarmi izklopljeni (AD#)"},
        {"cbAShow", "Prikaz alarmov (AS#)"},
    };
    LockConsole::setCaptions(*this, captions);
}

// The current date and time go in first as a fallback; FindLastLockTime then replaces some of them
// only if the log has a request.
void TLockHistoryPage::FormShow()
{
    const QDateTime now = QDateTime::currentDateTime();
    const QString today = now.toString(QStringLiteral("dd.MM.yyyy"));
    for (QLineEdit* date : {edDateDelete, edDatum, edLDate})
        date->setText(today);
    edTimeFrom->setText(now.toString(QStringLiteral("HH:mm:ss")));
    FindLastLockTime();
}

void TLockHistoryPage::FindLastLockTime()
{
    // The subtraction is in days, so 15/(24*60) is a quarter of an hour: if the latest request
    // came at 10:07, the time reads 09:52 and the rows just before it fall into the filter as
    // well.
    const QString latest = QStringLiteral(
        "select to_char(max(lockdate)-15/(24*60),'HH24:MI') time, to_char(max(lockdate),'DD.MM.YYYY') ldate "
        "from zorv_util.zorv_lock");
    // The short ranges come first, so that the whole log is searched only when the last 365 days
    // hold nothing.
    for (const char* range : kLastLockRanges) {
        // mid(7) takes off the leading "select " so that it can be put back in front of the hint,
        // which Oracle accepts only directly after that keyword.
        quLastLock->SetSQLText(QStringLiteral("select ") + QString::fromLatin1(range).arg(latest.mid(7)));
        quLastLock->Execute();
        // max without a group by returns one row even when nothing matches, with nulls in it. Eof
        // alone would therefore not reveal an empty range; the empty date does.
        if (quLastLock->Eof() || quLastLock->FieldAsString(1).isEmpty()) continue;
        edTimeFrom->setText(quLastLock->FieldAsString(0));
        edDatum->setText(quLastLock->FieldAsString(1));
        return;
    }
}

void TLockHistoryPage::rbLSemaphorClick()
{
    pcCodes->setCurrentIndex(0);
}

void TLockHistoryPage::rbLAlarmClick()
{
    pcCodes->setCurrentIndex(1);
}

// Returns the ticked codes run together, such as "Z#O#D#", for the variable vrsta. With no box
// ticked it returns "*", which lets through requests of every kind, semaphores and alarms alike.
QString TLockHistoryPage::codeList() const
{
    const bool alarms = rbLAlarm->isChecked();
    const std::pair<QCheckBox*, const char*> codes[] = {
        {cbLock, "Z#"},       {cbUnlock, "O#"},   {cbUnlockI, "D#"},  {cbUnlockAll, "F#"},
        {cbCheck, "S#"},      {cbShow, "P#"},     {cbEnd, "K#"},      {cbAInterest, "AI#"},
        {cbADelete, "AB#"},   {cbAEnable, "AE#"}, {cbADisable, "AD#"}, {cbAShow, "AS#"},
        {cbANotify, "AA#"},
    };
    QString list;
    // Alarm codes are told apart by their leading "A"; ticks on the page that isn't shown are
    // ignored.
    for (const auto& [box, code] : codes)
        if (box->isChecked() && (code[0] == 'A') == alarms) list += QLatin1String(code);
    return list.isEmpty() ? QStringLiteral("*") : list;
}

void TLockHistoryPage::btLRefreshClick()
{
    quLog->Close();
    const QString connection = edLConn->text().trimmed();
    const QString user = edLUser->text().trimmed();
    // Throws on a missing or unreadable date or time, at a point where quLog is already closed but
    // its statement not yet rewritten.
    const QString dateLine = LockHistory::BuildDateFilter(edLDate->text(), edTimeFrom->text(), edTimeTo->text());
    const QString traja = edLTraja->text().trimmed();
    // The optional conditions carry their own "and": those before the duration end with it, those
    // after it begin with it, so a line left empty keeps the statement valid. Connection and user
    // enter the statement text through String2SQlString; type, value and duration are bound as
    // variables. With a duration above 0, rows without a lockrespdate drop out, as their
    // difference is null.
    quLog->SetSQL({
        QStringLiteral("select /*+ first_rows */ lockDate, to_char(lockDate,'DD.MM.YYYY HH24:MI:SS') lockTime,"),
        QStringLiteral("       lockResp, lockUser, lockConn, lockSeja, lockMess,"),
        QStringLiteral("       (lockrespdate-lockdate)*(24*60*60) durationInSec, lockHash, lockseri"),
        QStringLiteral("  from zorv_util.zorv_lock"),
        QStringLiteral(" where (:vrsta='*' or instr(:vrsta,substr(lockmess,1,:dol))>0) and"),
        connection.isEmpty() ? QString()
                             : QStringLiteral(" lockConn in (") + TZorvSqlHelper::String2SQlString(connection, u',') +
                                   QStringLiteral(") and"),
        QStringLiteral("(:tip='*' or instr(lockmess,:tip)>0) and"),
        QStringLiteral("(:vred='*' or instr(lockmess,:vred)>0) and"),
        dateLine,
        QStringLiteral("(:traja=0 or lockrespdate-lockdate>=:traja/(24*60*60))"),
        user.isEmpty() ? QString()
                       : QStringLiteral(" and lockUser in (") + TZorvSqlHelper::String2SQlString(user, u',') +
                             u')',
        LockHistory::orderLine(edLDate->text(), QDate::currentDate()),
    });
    quLog->SetVariable(QStringLiteral("vrsta"), codeList());
    // The length of a code with its "#": two characters for "Z#", three for "AI#". The statement
    // cuts that many from the front of the message and looks for them in vrsta, so "O#" is found
    // in "Z#O#D#" and an alarm's "AI" is not.
    quLog->SetVariable(QStringLiteral("dol"), ora::Value(std::int64_t(rbLAlarm->isChecked() ? 3 : 2)));
    // The "#" on both sides makes the type match a whole field only. The value below is searched
    // without them, so "1003" also finds 10037.
    quLog->SetVariable(QStringLiteral("tip"),
                       edLType->text().isEmpty() ? QStringLiteral("*") : u'#' + edLType->text() + u'#');
    quLog->SetVariable(QStringLiteral("vred"), edLValue->text().isEmpty() ? QStringLiteral("*") : edLValue->text());
    // An empty box counts as 0; any other text that isn't a whole number throws before the query
    // is opened.
    quLog->SetVariable(QStringLiteral("traja"),
                       ora::Value(std::int64_t(traja.isEmpty() ? 0 : LockHistory::wholeNumber(traja))));
    quLog->Open();
    if (dbgLog->isHidden()) {
        // The time and the request message are wide; later widths are the operator's.
        for (int i = 0; i < dbgLog->ColumnCount(); ++i) {
            if (dbgLog->Columns(i).FieldName == u"LOCKTIME") dbgLog->SetColumnWidths({{i, 140}});
            if (dbgLog->Columns(i).FieldName == u"LOCKMESS") dbgLog->SetColumnWidths({{i, 450}});
        }
    }
    // Reached only if Open succeeded; from here on prepared returns true.
    dbgLog->show();
}

// Copies the value of the current row into the filter without refreshing, so the operator can
// change other fields before the next query.
void TLockHistoryPage::dbgLogDblClick()
{
    if (!quLog->Active() || quLog->IsEmpty()) return;
    edLValue->setText(LockHistory::SplitLockMessage(quLog->FieldByName(QStringLiteral("LOCKMESS")).AsString()).value);
}

bool TLockHistoryPage::prepared()
{
    // isHidden reports only an explicit hide. isVisible would also be false whenever a parent of
    // the grid is not shown.
    if (!dbgLog->isHidden()) return true;
    LockConsole::ShowNotice(nizPrepare);
    return false;
}

void TLockHistoryPage::spPrintClick()
{
    if (!prepared()) return;
    QStringList lines{QStringLiteral("DATE    \t\t\tTYPE\tCONN\tUSER\tKIND\tVALUE\t\t\t\tRESPONSE"), QString(220, u'-')};
    // The walk starts at the current row, which is the first one after a refresh, and leaves quLog
    // at its end.
    for (; !quLog->Eof(); quLog->Next())
        lines << LockHistory::printLine(lockDate(*quLog),
                                        quLog->FieldByName(QStringLiteral("LOCKMESS")).AsString(),
                                        quLog->FieldByName(QStringLiteral("LOCKRESP")).AsString());
    emit resultsReady(lines, Back::CurrentActions);
}

// Only the rows of the last refresh are replayed. If the filter leaves out unlock requests, their
// locks appear as open, and a lock taken before the from time does not appear at all.
void TLockHistoryPage::btListOpenClick()
{
    if (!prepared()) return;
    std::vector<LockHistory::LogRow> rows;
    {
        // Keeps the grid from following each step of the walk. The guard switches the controls on
        // again even if reading a field throws, and the inner block ends it before the signal is
        // sent.
        quLog->DisableControls();
        const auto enable = qScopeGuard([this] { quLog->EnableControls(); });
        for (quLog->First(); !quLog->Eof(); quLog->Next())
            rows.push_back({quLog->FieldByName(QStringLiteral("LOCKDATE")).AsDateTime(),
                            lockDate(*quLog),
                            quLog->FieldByName(QStringLiteral("LOCKMESS")).AsString()});
    }
    emit resultsReady(LockHistory::openLocks(std::move(rows)), Back::Unchanged);
}

void TLockHistoryPage::btDetStatClick()
{
    // One date serves both bounds, which the text comparison in quDetStat relies on.
    const QString date = edDatum->text();
    quDetStat->SetVariable(QStringLiteral("datumOd"), date + u' ' + edOdUra->text() + u':' + edOdMin->text());
    quDetStat->SetVariable(QStringLiteral("datumDo"), date + u' ' + edDoUra->text() + u':' + edDoMin->text());
    quDetStat->SetVariable(QStringLiteral("stev"), ora::Value(std::int64_t(LockHistory::wholeNumber(edNr->text()))));
    // These words and the "D" below are compared literally in the statement of quDetStat, so both
    // places must change together. With neither kind ticked no row matches, and the result is just
    // the sum of 0.
    quDetStat->SetVariable(QStringLiteral("tip"), rbVecje->isChecked() ? QStringLiteral("VECJE") : QStringLiteral("MANJSE"));
    quDetStat->SetVariable(QStringLiteral("tipAlarm"), cbAlarm->isChecked() ? QStringLiteral("D") : QStringLiteral("N"));
    quDetStat->SetVariable(QStringLiteral("tipSem"), cbSemaphor->isChecked() ? QStringLiteral("D") : QStringLiteral("N"));
    std::vector<std::pair<QString, qint64>> minutes;
    for (quDetStat->Execute(); !quDetStat->Eof(); quDetStat->Next())
        minutes.emplace_back(quDetStat->FieldAsString(0), quDetStat->FieldAsInteger(1));
    emit resultsReady(LockHistory::statisticLines(minutes), Back::History);
}

void TLockHistoryPage::btLogDeleteClick()
{
    if (!LockConsole::AskYesNo(QStringLiteral("POTRDI BRISANJE DATOTEKE LOGOV !"))) return;
    // Whatever exception the delete raises is shown as the notice about a wrong date, since the
    // typed text is converted only when the statement runs.
    try {
        quDeleteLog->SetVariable(QStringLiteral("datum"), edDateDelete->text());
        quDeleteLog->Execute();
    } catch (const std::exception&) {
        LockConsole::ShowNotice(nizWrongDate);
    }
    // The delete becomes permanent here, before the refresh, which may itself throw on an
    // unreadable filter.
    MainLink::session()->Commit();
    btLRefreshClick();
}

void TLockHistoryPage::btTruncateTableClick()
{
    if (!LockConsole::AskYesNo(QStringLiteral("POTRDI BRISANJE DATOTEKE LOGOV !"))) return;
    quTruncate->Execute();
    // No commit is needed before this, as the truncation has already committed. The refresh also
    // shows the grid if it was still hidden.
    btLRefreshClick();
}
