/*
 * Lists the database sessions with filters and a sort order, and shows statistics or the current
 * statement of the chosen one. refresh() completes the query text, binds the filters, reopens the
 * list and returns to the session that was current before. Each move in the list leads to
 * sessionChanged(), which reloads the part below it. The buttons kill the marked sessions, switch
 * tracing for the current one, or open the trace window for its server process. The sort order is
 * kept in the monitor object, so a title click stores it there and the next refresh reads it back.
 */
#include "SistemSessions.h"

#include "CThemedDBGrid.h"
#include "Dialogs.h"
#include "FormWidgets.h"
#include "OpenCur.h"
#include "ReturnKey.h"
#include "Sistem.h"
#include "TOracleDataSet.h"
#include "TOracleQuery.h"
#include "Trace.h"
#include "TraceFiles.h"
#include "fmMonitor.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

namespace {

// The lines of the session list; three of them change before each refresh.
constexpr int kSelectLine = 1;
// Counted from 0 in kSessionQuery, like kSelectLine. Adding or removing a line above the join
// means changing this number too.
constexpr int kJoinLine = 12;

// The blank entries hold places that refresh() fills by index or through last(), so the ORDER BY
// must stay the final entry. Each filter is switched off by the value 'ALL'. Substring columns
// carry the prefix i_, which keeps them apart from the real column names; sbgSessionTitleClick()
// removes it again.
const QStringList kSessionQuery = {
    QStringLiteral("select"),
    QString(), // the first columns
    QStringLiteral("LOGON_TIME,TERMINAL,substr(program,1,50) i_PROGRAM,TADDR,"),
    QStringLiteral("substr(machine,1,20) i_MACHINE,substr(module,1,20) i_MODULE,STATUS,"),
    QStringLiteral(
        "rawtohex(SADDR) SADDR,SERIAL#,AUDSID,rawtohex(PADDR) PADDR,USER#,COMMAND,LOCKWAIT,SERVER,SCHEMA#,"),
    QStringLiteral("substr(schemaname,1,10) i_SCHEMANAME,"),
    QStringLiteral("PROCESS,TYPE,rawtohex(SQL_ADDRESS) SQL_ADDRESS,SQL_HASH_VALUE,"),
    QStringLiteral("rawtohex(PREV_SQL_ADDR) PREV_SQL_ADDR,PREV_HASH_VALUE,MODULE_HASH,"),
    QStringLiteral("ACTION,ACTION_HASH,CLIENT_INFO,FIXED_TABLE_SEQUENCE,"),
    QStringLiteral("ROW_WAIT_OBJ#,ROW_WAIT_FILE#,ROW_WAIT_ROW#,LAST_CALL_ET"),
    QStringLiteral("from"),
    QStringLiteral("v$session"),
    QString(), // the join to the login log
    QStringLiteral("where username is not null"),
    QStringLiteral("and (:active = 'ALL' or (status = 'ACTIVE' and last_call_et <> 0))"),
    QStringLiteral("and (:upor = 'ALL' or upper(username) like :upor)"),
    QStringLiteral("and (:OSupor = 'ALL' or upper(osuser) like :OSupor)"),
    QStringLiteral("and (:prog = 'ALL' or upper(program) like :prog)"),
    QString(), // ORDER BY
};

// SID appears in both column lists, because refresh() and the actions of the tab look it up by
// name.
const QString kPlainColumns =
    QStringLiteral("substr(username,1,25) i_USERNAME,SID,substr(osUser,1,25) i_OSUSER,");
const QString kLogColumns = QStringLiteral(
    "substr(username,1,25) i_USERNAME,log.log_zpluser, log.log_datefrom,SID,substr(osUser,1,25) i_OSUSER,");
// The test for an open log entry belongs to the join condition: a session whose log entries are
// all closed stays in the list with empty log columns, whereas a WHERE test would drop it. A
// session with two open entries is listed twice.
const QString kLogJoin = QStringLiteral(" left outer join zarn.zsec_log log on log.log_station = terminal "
                                        "and log.log_conn = sid and log_dateto is null");

// The columns of the list a session order may name.
const QStringList kOrderColumns = {
    QStringLiteral("USERNAME"),
    QStringLiteral("SID"),
    QStringLiteral("OSUSER"),
    QStringLiteral("LOGON_TIME"),
    QStringLiteral("TERMINAL"),
    QStringLiteral("PROGRAM"),
    QStringLiteral("TADDR"),
    QStringLiteral("MACHINE"),
    QStringLiteral("MODULE"),
    QStringLiteral("STATUS"),
    QStringLiteral("SADDR"),
    QStringLiteral("SERIAL#"),
    QStringLiteral("AUDSID"),
    QStringLiteral("PADDR"),
    QStringLiteral("USER#"),
    QStringLiteral("COMMAND"),
    QStringLiteral("LOCKWAIT"),
    QStringLiteral("SERVER"),
    QStringLiteral("SCHEMA#"),
    QStringLiteral("SCHEMANAME"),
    QStringLiteral("PROCESS"),
    QStringLiteral("TYPE"),
    QStringLiteral("SQL_ADDRESS"),
    QStringLiteral("SQL_HASH_VALUE"),
    QStringLiteral("PREV_SQL_ADDR"),
    QStringLiteral("PREV_HASH_VALUE"),
    QStringLiteral("MODULE_HASH"),
    QStringLiteral("ACTION"),
    QStringLiteral("ACTION_HASH"),
    QStringLiteral("CLIENT_INFO"),
    QStringLiteral("FIXED_TABLE_SEQUENCE"),
    QStringLiteral("ROW_WAIT_OBJ#"),
    QStringLiteral("ROW_WAIT_FILE#"),
    QStringLiteral("ROW_WAIT_ROW#"),
    QStringLiteral("LAST_CALL_ET"),
};
// Valid only while the log is joined, since these columns do not exist in the plain query.
const QStringList kLogOrderColumns = {QStringLiteral("LOG_ZPLUSER"), QStringLiteral("LOG_DATEFROM")};

QLineEdit* statisticBox(QWidget* parent, const char* name)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setReadOnly(true);
    return box;
}

} // namespace

SessionsTab::SessionsTab(TfmSistem& sistem) : SistemTab(sistem, QStringLiteral("TabSession"))
{
    quSession = dataset("quSession", kSessionQuery);
    // The whole list is fetched on opening, because refresh() searches it by RecordCount() for the
    // session that was current before.
    quSession->SetQueryAllRecords(true);
    // The names must match the placeholders in kSessionQuery; refresh() gives all four a value
    // before each opening.
    for (const char* name : {"active", "upor", "OSupor", "prog"})
        quSession->DeclareVariable(QString::fromLatin1(name), otString);
    quSessIO = dataset("quSessIO",
                       {QStringLiteral("select * from v$sess_io"), QStringLiteral("where sid= :sess_sid")});
    quSessIO->DeclareVariable(QStringLiteral("sess_sid"), otInteger);
    // Joins the counters by statistic number, so each line sets the session's value beside the
    // total of the whole instance. The quoted aliases serve as column titles.
    quSesStat =
        dataset("quSesStat", {QStringLiteral("select y.name \"Statistic Name\", y.value \"System Value\", "
                                             "t.value \"Session Value\""),
                              QStringLiteral("from v$sesstat t, v$sysstat y"),
                              QStringLiteral("where t.statistic# = y.statistic# and t.sid = :sess_sid"),
                              QStringLiteral("order by y.name")});
    quSesStat->DeclareVariable(QStringLiteral("sess_sid"), otInteger);
    quSQL = new TOracleQuery(this);
    quSQL->setObjectName(QStringLiteral("quSQL"));
    quSQL->SetSession(sistem.monitor().osOracle);
    quSQL->SetSQL(
        {QStringLiteral("select sql_text from v$sql"), QStringLiteral("where hash_value=:hashVal")});
    // A float, since hash values can exceed the range of a signed 32-bit integer.
    quSQL->DeclareVariable(QStringLiteral("hashVal"), otFloat);

    sbgSession = grid(quSession, "sbgSession");
    // Lets btPrekiniClick() kill several sessions at once; the other actions use the current
    // record alone.
    sbgSession->SetMultiSelect(true);
    sbgSession->SetAllowTitleClick(true);
    sbgSession->setToolTip(QStringLiteral("Double Click - Open Cursors"));
    dbgSesStat = grid(quSesStat, "dbgSesStat");

    edUpor = edit("edUpor", true);
    edUporOS = edit("edUporOS", true);
    edProg = edit("edProg", true);
    cbAktivni = checkBox(QStringLiteral("Aktivni"), "cbAktivni");
    cbAktivni->setToolTip(QStringLiteral("Only Active Sessions are listed"));
    cbTakoj = checkBox(QStringLiteral("Takoj"), "cbTakoj");
    cbTakoj->setChecked(true);
    cbPrikazUserja = checkBox(QStringLiteral("Prikaz userja"), "cbPrikazUserja");
    cbPrikazUserja->setToolTip(QStringLiteral("Podatek 'LOG_ZPLUSER' glede na tabelo ZSEC_LOG"));
    btRefresh = button(QStringLiteral("Osveži"), "btRefresh", [this] { refresh(); });
    btRefresh->setToolTip(QStringLiteral("Refresh"));
    ReturnKey::setDefaultButton(*this, btRefresh);
    btPrekini = button(QStringLiteral("&Prekini sejo"), "btPrekini", [this] { btPrekiniClick(); });
    btZacni = button(QStringLiteral("&Začni"), "btZacni", [this] { setSessionTrace(true); });
    btZacni->setToolTip(QStringLiteral("Trace Session ON"));
    btUstavi = button(QStringLiteral("&Ustavi"), "btUstavi", [this] { setSessionTrace(false); });
    btUstavi->setToolTip(QStringLiteral("Trace Session OFF"));
    btAnaliziraj = button(QStringLiteral("&Analiziraj"), "btAnaliziraj", [this] { btAnalizirajClick(); });
    btAnaliziraj->setToolTip(QStringLiteral("Analyze Trace"));

    auto* filters = new QHBoxLayout;
    // Naming std::pair in the first entry fixes the element type, so the other entries can be
    // plain braces.
    for (const auto& [label, box] : {std::pair{"Upor:", edUpor}, {"UporOS:", edUporOS}, {"Prog:", edProg}}) {
        filters->addWidget(new QLabel(QString::fromLatin1(label), this));
        filters->addWidget(box);
    }
    // The type is spelled out because check boxes and a button have different pointer types, from
    // which no common one would be deduced.
    for (QWidget* widget : std::initializer_list<QWidget*>{cbAktivni, cbTakoj, cbPrikazUserja, btRefresh})
        filters->addWidget(widget);
    filters->addStretch();
    auto* actions = new QHBoxLayout;
    for (QPushButton* action : {btPrekini, btZacni, btUstavi, btAnaliziraj})
        actions->addWidget(action);
    actions->addStretch();

    paStatistics = new QWidget(this);
    paStatistics->setObjectName(QStringLiteral("paStatistics"));
    auto* io = new QFormLayout;
    edBlockGets = statisticBox(paStatistics, "edBlockGets");
    edConsistentGets = statisticBox(paStatistics, "edConsistentGets");
    edPhysicalReads = statisticBox(paStatistics, "edPhysicalReads");
    edBlockChanges = statisticBox(paStatistics, "edBlockChanges");
    edConsistentChanges = statisticBox(paStatistics, "edConsistentChanges");
    io->addRow(QStringLiteral("Block Gets:"), edBlockGets);
    io->addRow(QStringLiteral("Consistent Gets:"), edConsistentGets);
    io->addRow(QStringLiteral("Physical Reads:"), edPhysicalReads);
    io->addRow(QStringLiteral("Block Changes:"), edBlockChanges);
    io->addRow(QStringLiteral("Consistent Changes:"), edConsistentChanges);
    auto* statistics = new QHBoxLayout(paStatistics);
    statistics->setContentsMargins(0, 0, 0, 0);
    statistics->addLayout(io);
    // The grid moves into paStatistics so that it is hidden and shown together with the boxes
    // beside it.
    dbgSesStat->setParent(paStatistics);
    statistics->addWidget(dbgSesStat, 1);
    meSQL = new QPlainTextEdit(this);
    meSQL->setObjectName(QStringLiteral("meSQL"));
    meSQL->setReadOnly(true);
    // Starts hidden because cbAktivni starts unchecked; cbAktivniClick() later shows either this
    // box or paStatistics.
    meSQL->hide();

    auto* below = new QWidget(this);
    auto* belowLayout = new QVBoxLayout(below);
    belowLayout->setContentsMargins(0, 0, 0, 0);
    belowLayout->addWidget(paStatistics);
    belowLayout->addWidget(meSQL);
    auto* split = new QSplitter(Qt::Vertical, this);
    split->addWidget(sbgSession);
    split->addWidget(below);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(filters);
    layout->addWidget(split, 1);
    layout->addLayout(actions);

    // Reacts to clicked, which a user's click emits and setChecked() does not.
    connect(cbAktivni, &QCheckBox::clicked, this,
            [this] { FormWidgets::guarded([this] { cbAktivniClick(); }); });
    connect(cbPrikazUserja, &QCheckBox::clicked, this,
            [this] { FormWidgets::guarded([this] { refresh(); }); });
    connect(sbgSession, &TThemedDBGrid::TitleClick, this,
            [this](int column) { FormWidgets::guarded([this, column] { sbgSessionTitleClick(column); }); });
    connect(sbgSession, &QAbstractItemView::doubleClicked, this,
            [this] { FormWidgets::guarded([this] { sbgSessionDblClick(); }); });
    // Assigned last, when all the widgets that sessionChanged() writes to exist.
    quSession->AfterScroll = [this](TOracleDataSet&) { FormWidgets::guarded([this] { sessionChanged(); }); };
}

// The order becomes part of the SQL text and cannot be bound, so only names from the fixed lists
// pass. " serial# " becomes SERIAL#, while an unknown or empty setting gives SID. LOG_ZPLUSER also
// falls back to SID once cbPrikazUserja is unchecked, because the join is then gone.
QString SessionsTab::orderColumn(const QString& setting) const
{
    const QString column = setting.trimmed().toUpper();
    if (kOrderColumns.contains(column)) return column;
    if (cbPrikazUserja->isChecked() && kLogOrderColumns.contains(column)) return column;
    return QStringLiteral("SID");
}

void SessionsTab::refresh()
{
    // A reference to the dataset's own lines, so the assignments below change the query itself.
    // Both variable lines are written each time, which removes what an earlier refresh with the
    // log left behind.
    QStringList& sql = quSession->SQL();
    const bool withLog = cbPrikazUserja->isChecked();
    sql[kSelectLine] = withLog ? kLogColumns : kPlainColumns;
    sql[kJoinLine] = withLog ? kLogJoin : QString();
    sql.last() = QStringLiteral("ORDER BY ") + orderColumn(sistem().monitor().currSessionOrder);

    // Read before Close(), while the old record is still there. It stays empty when the list was
    // closed or had no rows.
    std::optional<qlonglong> remembered;
    if (quSession->Active() && !quSession->IsEmpty() &&
        !quSession->FieldByName(QStringLiteral("SID")).IsNull())
        remembered = quSession->FieldByName(QStringLiteral("SID")).AsInteger();
    quSession->Close();
    // Upper case matches the upper() in the query. With "ab" typed, the user filters look for AB%
    // and the program filter for %AB%. Typing "all" gives ALL%, which is an ordinary search and
    // not the value 'ALL' that an empty box sends. A % or _ that the user types works as a
    // wildcard.
    const auto pattern = [](const QLineEdit* box, bool anywhere) {
        if (box->text().isEmpty()) return QStringLiteral("ALL");
        return (anywhere ? QStringLiteral("%") : QString()) + box->text().toUpper() + u'%';
    };
    quSession->SetVariable(QStringLiteral("upor"), pattern(edUpor, false));
    quSession->SetVariable(QStringLiteral("OSupor"), pattern(edUporOS, false));
    quSession->SetVariable(QStringLiteral("prog"), pattern(edProg, true));
    // Any value but 'ALL' turns the condition on. It then also leaves out sessions whose
    // last_call_et is 0, that is, those active for less than a second.
    quSession->SetVariable(QStringLiteral("active"),
                           cbAktivni->isChecked() ? QStringLiteral("ACTIVE") : QStringLiteral("ALL"));
    quSession->Open();
    if (remembered)
        for (int record = 0; record < quSession->RecordCount(); ++record)
            if (const ora::Value sid =
                    quSession->ValueAt(record, quSession->FieldByName(QStringLiteral("SID")).Index());
                sid.isNumber() && qlonglong(sid.asDouble()) == *remembered) {
                // Record numbers start at 1 and the loop at 0. If the old SID is gone, no record
                // is set here.
                quSession->SetRecNo(record + 1);
                break;
            }
    // Called directly, so that the part below fits the new rows even if the old session was not
    // found again.
    sessionChanged();
}

void SessionsTab::leave()
{
    // The session list itself stays open, so refresh() can still find the SID to return to.
    quSessIO->Close();
    quSesStat->Close();
}

void SessionsTab::sessionChanged()
{
    if (!quSession->Active() || quSession->IsEmpty()) return;
    const TField& sid = quSession->FieldByName(QStringLiteral("SID"));
    // Reloaded even while the statement box covers the statistics, so they are current when the
    // user switches back.
    if (!sid.IsNull()) reopenStatistics(sid.AsInteger());
    // isVisible() is also false while a parent is hidden, so the check box is asked as well.
    if (meSQL->isVisible() || cbAktivni->isChecked()) {
        // Emptied first, so a session without a statement, or one whose statement has left v$sql,
        // does not show the text of the session before it.
        meSQL->clear();
        const TField& hash = quSession->FieldByName(QStringLiteral("SQL_HASH_VALUE"));
        if (hash.IsNull()) return;
        quSQL->SetVariable(QStringLiteral("hashVal"), hash.AsFloat());
        quSQL->Execute();
        // v$sql can hold several child cursors for one hash value; the first row is taken.
        if (!quSQL->Eof()) meSQL->setPlainText(quSQL->FieldAsString(0));
    }
}

// Runs both detail queries again for one SID. The first has no grid: its single row is copied into
// the boxes. The second feeds dbgSesStat.
void SessionsTab::reopenStatistics(qlonglong sid)
{
    quSessIO->Close();
    // qlonglong and std::int64_t can be different types, such as long long and long on 64-bit
    // Linux, hence the explicit conversion.
    quSessIO->SetVariable(QStringLiteral("sess_sid"), std::int64_t(sid));
    quSessIO->Open();
    const std::pair<QLineEdit*, const char*> boxes[] = {
        {edBlockGets, "BLOCK_GETS"},
        {edConsistentGets, "CONSISTENT_GETS"},
        {edPhysicalReads, "PHYSICAL_READS"},
        {edBlockChanges, "BLOCK_CHANGES"},
        {edConsistentChanges, "CONSISTENT_CHANGES"},
    };
    // A session that ended after the list was read has no row here, so its boxes are emptied
    // rather than left with old numbers.
    for (const auto& [box, field] : boxes)
        box->setText(quSessIO->IsEmpty() ? QString()
                                         : quSessIO->FieldByName(QString::fromLatin1(field)).AsString());
    quSesStat->Close();
    quSesStat->SetVariable(QStringLiteral("sess_sid"), std::int64_t(sid));
    quSesStat->Open();
}

void SessionsTab::cbAktivniClick()
{
    // Visibility is switched before refresh(), because sessionChanged() looks at it when deciding
    // whether to load the statement.
    const bool statement = cbAktivni->isChecked();
    meSQL->setVisible(statement);
    paStatistics->setVisible(!statement);
    refresh();
}

void SessionsTab::sbgSessionTitleClick(int column)
{
    QString name = sbgSession->Columns(column).Title.toUpper();
    // Turns a title such as I_USERNAME into USERNAME, the real column, so sorting uses the full
    // value and not the shortened one. Titles without the prefix pass unchanged.
    if (name.startsWith(u"I_")) name = name.mid(2, 50);
    // Stored without a check, because orderColumn() tests the name each time it is used.
    sistem().monitor().currSessionOrder = name;
    refresh();
}

void SessionsTab::sbgSessionDblClick()
{
    if (!quSession->Active() || quSession->IsEmpty()) return;
    auto* window = new TfmOpenCur(sistem().monitor());
    // The session and the cursor type are set before openChild() receives the window.
    window->currSID = int(quSession->FieldByName(QStringLiteral("SID")).AsInteger());
    window->currType = QStringLiteral("OPEN");
    sistem().openChild(window);
}

// Gives the marked rows whose bookmarks are still valid or, if there are none, the current row.
// The result is empty only when there is also no current row, so callers test its size.
std::vector<TBookmark> SessionsTab::selection() const
{
    std::vector<TBookmark> rows;
    TBookmarkList& marked = sbgSession->SelectedRows();
    for (int i = 0; i < marked.Count(); ++i)
        if (quSession->BookmarkValid(marked.Items(i))) rows.push_back(marked.Items(i));
    if (rows.empty() && quSession->Active() && !quSession->IsEmpty())
        rows.push_back(quSession->GetBookmark());
    return rows;
}

void SessionsTab::btPrekiniClick()
{
    const std::vector<TBookmark> rows = selection();
    const int n = int(rows.size());
    if (n == 0) return;
    // Several sessions are confirmed once, as a group. With one session no question is asked here,
    // and killSession() gets true as its second argument instead of false.
    if (n > 1 && Dialogs::messageBox(QStringLiteral("KILL %1 SESSIONS?").arg(n), mtConfirmation,
                                     {mbYes, mbNo}) != mrYes)
        return;
    // Each failure has told its own; the summary claims only what all happened.
    bool allKilled = true;
    // Each bookmark makes its row current, since the SID and the serial number are read from the
    // current record.
    for (TBookmark row : rows) {
        quSession->GotoBookmark(row);
        // The call stands to the left of &&, so it runs for every row. The other way round, the
        // first failure would stop the remaining sessions from being killed.
        allKilled = sistem().killSession(quSession->FieldByName(QStringLiteral("SID")).AsString(), n < 2,
                                         quSession->FieldByName(QStringLiteral("SERIAL#")).AsString()) &&
                    allKilled;
    }
    if (n > 1 && allKilled) Dialogs::showMessage(QStringLiteral("SESSIONS WERE KILLED."));
}

void SessionsTab::setSessionTrace(bool on)
{
    if (!quSession->Active() || quSession->IsEmpty()) return;
    const QString question = on ? QStringLiteral("Vklop SLEDENJA?") : QStringLiteral("Izklop SLEDENJA ?");
    if (Dialogs::messageBox(question, mtConfirmation, {mbYes, mbNo}) != mrYes) return;
    // Both numbers are needed, because Oracle gives the SID of an ended session to a new one and
    // the serial number tells them apart.
    const qlonglong sid = quSession->FieldByName(QStringLiteral("SID")).AsInteger();
    const qlonglong serial = quSession->FieldByName(QStringLiteral("SERIAL#")).AsInteger();
    try {
        TOracleQuery& dyn = *sistem().quDyn;
        // Each arg() fills the lowest number still open, so SID 12 with serial 345 gives
        // set_sql_trace_in_session(12,345,TRUE). The order of the calls must follow the order of
        // the parameters.
        dyn.SetSQL({QStringLiteral("begin"),
                    QStringLiteral("sys.dbms_system.set_sql_trace_in_session(%1,%2,%3);")
                        .arg(sid)
                        .arg(serial)
                        .arg(on ? QStringLiteral("TRUE") : QStringLiteral("FALSE")),
                    QStringLiteral("end;")});
        dyn.Execute();
    } catch (const std::exception&) {
        Dialogs::showMessage((on ? QStringLiteral("BEGIN") : QStringLiteral("END")) +
                             QStringLiteral(" OF TRACING NOT SUCCEDED!"));
        // Returns here so that the message of success below follows only a call that went through.
        return;
    }
    Dialogs::showMessage(QStringLiteral("TRACE ") +
                         (on ? QStringLiteral("ACTIVATED") : QStringLiteral("STOPED")));
}

void SessionsTab::btAnalizirajClick()
{
    if (!quSession->Active() || quSession->IsEmpty()) return;
    // A local query, closed with the method, since a single value is needed from it.
    TOracleQuery process;
    process.SetSession(sistem().monitor().osOracle);
    // The session list holds PADDR as hexadecimal text from rawtohex(), so hextoraw() turns it
    // back into the raw address that v$process stores.
    process.SetSQL(
        {QStringLiteral("select spid from v$process "), QStringLiteral("where addr=hextoraw(:adresa)")});
    process.DeclareVariable(QStringLiteral("adresa"), otString);
    process.SetVariable(QStringLiteral("adresa"), quSession->FieldByName(QStringLiteral("PADDR")).AsString());
    process.Execute();
    auto* trace = new TfmTrace(sistem().monitor(), &sistem().monitor());
    // If the server process has ended in the meantime, no row comes back and processIdText()
    // receives an empty text. The id is set before the window is shown.
    trace->tracePid = TraceFiles::processIdText(process.Eof() ? QString() : process.FieldAsString(0));
    trace->show();
}
