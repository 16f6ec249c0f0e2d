/*
 * Runs the performance window and its Session page. readStat loads the chosen statistic numbers
 * into nizStat and their names into cbOrder, and has to come before btSessionClick, which sorts
 * the sessions by the statistic selected there. btSessionClick binds the filters, reopens the
 * list, finds the earlier row again and, while a filter is set, sums up the listed sessions. It
 * ends in showSessionDetails, which also runs when a row is clicked and relies on the percent
 * limit that btSessionClick has bound. cChangeFilter carries the state of the filter boxes from
 * typing to the next refresh.
 */
#include "PerfSistem.h"

#include "CThemedDBGrid.h"
#include "ChooseStat.h"
#include "Dialogs.h"
#include "FormWidgets.h"
#include "MonitorForms.h"
#include "MonitorNumbers.h"
#include "ReturnKey.h"
#include "SistemTab.h"
#include "TOracleDataSet.h"
#include "TOracleQuery.h"
#include "fmMonitor.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

using FormWidgets::named;

TfmPerfSistem::TfmPerfSistem(TfmMonitor& monitor, QWidget* parent) : QWidget(parent), monitor_(monitor)
{
    setObjectName(QStringLiteral("fmPerfSistem"));
    setWindowTitle(QStringLiteral("PERFORMANCE  MONITOR"));
    pcPerf = named<QTabWidget>("pcPerf", this);
    tabSession = buildSessionPage();
    tabSqlArea = buildSqlAreaPage();
    tabBlockBuffers = buildBlockBuffersPage();
    tabPGA = buildPgaPage();
    tabEmpty = named<QWidget>("tabEmpty");
    pcPerf->addTab(tabSession, QStringLiteral("Session"));
    pcPerf->addTab(tabSqlArea, QStringLiteral("SQL Area"));
    pcPerf->addTab(tabBlockBuffers, QStringLiteral("DB_BLOCK_BUFFERS"));
    pcPerf->addTab(tabPGA, QStringLiteral("PGA"));
    pcPerf->addTab(tabEmpty, QString());
    // The empty page stays in the widget but its tab cannot be picked.
    pcPerf->setTabVisible(pcPerf->indexOf(tabEmpty), false);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(pcPerf);
    resize(1000, 640);

    // With the empty page current, choosing a real tab counts as a change, the Session tab
    // included, and so loads its data. The signal is connected only afterwards, so setting up the
    // tabs starts no queries.
    pcPerf->setCurrentWidget(tabEmpty);
    connect(pcPerf, &QTabWidget::currentChanged, this, &TfmPerfSistem::pcPerfChange);
    // Done after the pages are built, since buildBlockBuffersPage creates this box.
    edOwner->setText(monitor.currUser);
    FormWidgets::guarded([this] {
        readStat();
        btSessionClick();
    });
}

// Loads a page again each time its tab is chosen. The SQL Area and the empty page have no branch
// here and start no query.
void TfmPerfSistem::pcPerfChange(int index)
{
    QWidget* page = pcPerf->widget(index);
    if (page == tabSession) FormWidgets::guarded([this] { btSessionClick(); });
    if (page == tabBlockBuffers) FormWidgets::guarded([this] { btRefreshBlockBuffersClick(); });
    if (page == tabPGA) FormWidgets::guarded([this] { btPgaRefreshClick(); });
}

StatisticList::Contents TfmPerfSistem::readStatistics(const QString& folder, const QString& fileName) const
{
    return StatisticList::readStatistics(folder, fileName);
}

// Reads the statistic list from its file, then asks the server for the names of the listed
// numbers. The combo box is refilled from that answer, so numbers unknown to this server do not
// appear in it.
void TfmPerfSistem::readStat()
{
    const StatisticList::Contents list = readStatistics(monitor_.currDir, monitor_.currStat);
    nizStat = list.listText;
    nizKomentar = list.comment;
    cbOrder->clear();
    TOracleQuery query;
    query.SetSession(monitor_.osOracle);
    query.SetSQL({QStringLiteral("select statistic#,name from v$sysstat"),
                  QStringLiteral("where instr(:statistike, ',' || to_char(statistic# || ','))>0")});
    query.DeclareVariable(QStringLiteral("statistike"), otString);
    // The commas around the list let its first and last numbers match as whole entries. If the
    // list reads 12,40 the variable becomes ,12,40, and the search for ,12, succeeds while ,2,
    // finds nothing.
    query.SetVariable(QStringLiteral("statistike"), u',' + nizStat + u',');
    query.Execute();
    for (; !query.Eof(); query.Next())
        cbOrder->addItem(StatisticList::itemText(query.FieldAsInteger(0), query.FieldAsString(1)));
    // The first statistic becomes the sort order; with an empty list nothing is selected and
    // btSessionClick uses its fallback.
    cbOrder->setCurrentIndex(cbOrder->count() > 0 ? 0 : -1);
}

// --- Session page

QWidget* TfmPerfSistem::buildSessionPage()
{
    auto* page = named<QWidget>("tabSession");
    edUpor = FormWidgets::upperEdit(page, "edUpor");
    edOSUpor = FormWidgets::upperEdit(page, "edOSUpor");
    edProg = FormWidgets::upperEdit(page, "edProg");
    edProcent = named<QLineEdit>("edProcent", QStringLiteral("0"), page);
    cbOrder = named<QComboBox>("cbOrder", page);
    cbOrder->setMinimumContentsLength(28);
    btSession = FormWidgets::pushButton(page, "btSession", QStringLiteral("Refresh"));
    ReturnKey::setDefaultButton(*this, btSession);
    spLoadStat = named<QToolButton>("spLoadStat", page);
    spLoadStat->setText(QStringLiteral("Load Statistics"));
    for (QLineEdit* box : {edUpor, edOSUpor, edProg, edProcent}) box->setMaximumWidth(130);

    auto* filters = new QHBoxLayout;
    const std::pair<const char*, QWidget*> fields[] = {
        {"User:", edUpor}, {"OSUser:", edOSUpor}, {"Prog:", edProg}, {"Percent session >=", edProcent},
        {"Order: ", cbOrder}};
    for (const auto& [caption, widget] : fields) {
        filters->addWidget(new QLabel(QString::fromLatin1(caption), page));
        filters->addWidget(widget);
    }
    filters->addWidget(btSession);
    filters->addWidget(spLoadStat);
    filters->addStretch();

    // The word ALL switches a condition off. A typed filter cannot be mistaken for it, because
    // btSessionClick adds a percent sign: typing ALL gives ALL%, which is matched as a pattern.
    // Joining on one statistic number gives one row per session.
    quSession = MonitorForms::dataset(
        this, monitor_, "quSession",
        {QStringLiteral("select substr(username,1,17) USERNAME,substr(sess.SID,1,6) SID,substr(osUser,1,17) OSUSER,"),
         QStringLiteral("  USER#,PROGRAM ,LOGON_TIME,stat.VALUE"),
         QStringLiteral(" from v$session sess,v$sesstat stat"), QStringLiteral(" where username is not null"),
         QStringLiteral("   and (:upor = 'ALL' or upper(username) like :upor)"),
         QStringLiteral("   and (:OSupor = 'ALL' or upper(OSUser) like :OSupor)"),
         QStringLiteral("   and (:prog = 'ALL' or upper(program) like :prog)"),
         QStringLiteral("   and stat.sid = sess.sid and stat.statistic# = :stat"),
         QStringLiteral(" order by stat.value desc")});
    for (const char* name : {"upor", "OSupor", "prog"})
        quSession->DeclareVariable(QString::fromLatin1(name), otString);
    quSession->DeclareVariable(QStringLiteral("stat"), otInteger);
    quSessInfo = MonitorForms::dataset(this, monitor_, "quSessInfo",
                                       {QStringLiteral("select * from v$sess_io"),
                                        QStringLiteral("where sid= :sess_sid")});
    quSessInfo->DeclareVariable(QStringLiteral("sess_sid"), otInteger);
    // The share of a value in its system value, in percent.
    const QString share = QStringLiteral(
        "case when %1 = 0 then 0 else round(%1 * 100 / case when sy.value = 0 then 1 else sy.value end, 2) end");
    // The inner select is needed because proc is a column alias, which Oracle does not accept in
    // the where clause of the same select.
    quAllSessInfo = MonitorForms::dataset(
        this, monitor_, "quAllSessInfo",
        {QStringLiteral("select * from ("),
         QStringLiteral("select substr(sy.name,1,35) \"Statistic Name\", sy.value \"System Value\","),
         QStringLiteral("  se.value \"Session Value\", ") + share.arg(QStringLiteral("se.value")) +
             QStringLiteral(" proc"),
         QStringLiteral(" from v$sysstat sy, v$sesstat se"),
         QStringLiteral(" where se.sid = :sess_sid and se.statistic# = sy.statistic#"),
         QStringLiteral("   and instr(:nizStat, ',' || to_char(sy.statistic#) || ',') > 0"),
         QStringLiteral(") where proc >= :procent")});
    quAllSessInfo->DeclareVariable(QStringLiteral("sess_sid"), otInteger);
    quAllSessInfo->DeclareVariable(QStringLiteral("nizStat"), otString);
    quAllSessInfo->DeclareVariable(QStringLiteral("procent"), otFloat);
    // The same comparison as above, but over the sum of several sessions. Grouping by statistic
    // and system value gives one row per statistic, and the outer select filters on the finished
    // sum.
    quPartSession = MonitorForms::dataset(
        this, monitor_, "quPartSession",
        {QStringLiteral("select * from ("),
         QStringLiteral("select substr(sy.name,1,35) \"Statistic Name\", sy.value \"System Value\","),
         QStringLiteral("  sum(se.value) \"Sum.Value\", ") + share.arg(QStringLiteral("sum(se.value)")) +
             QStringLiteral(" proc"),
         QStringLiteral(" from v$sysstat sy, v$sesstat se"),
         QStringLiteral(" where instr(:cSidi, ',' || to_char(se.sid) || ',') > 0"),
         QStringLiteral("   and se.statistic# = sy.statistic#"),
         QStringLiteral("   and instr(:nizStat, ',' || to_char(sy.statistic#) || ',') > 0"),
         QStringLiteral(" group by sy.statistic#, sy.name, sy.value"), QStringLiteral(") where proc >= :procent")});
    quPartSession->DeclareVariable(QStringLiteral("cSidi"), otString);
    quPartSession->DeclareVariable(QStringLiteral("nizStat"), otString);
    quPartSession->DeclareVariable(QStringLiteral("procent"), otFloat);

    sbgSession = fittedGrid(page, quSession, "sbgSession");
    dbgAllSessInfo = fittedGrid(page, quAllSessInfo, "dbgAllSessInfo");
    dbgSum = fittedGrid(page, quPartSession, "dbgSum");
    connect(sbgSession, &QAbstractItemView::clicked, this,
            [this] { FormWidgets::guarded([this] { showSessionDetails(); }); });

    auto* details = new QFormLayout;
    // Holds the addresses of the members, because the boxes do not exist yet: the loop below
    // creates each one and stores it through its pointer.
    const std::pair<const char*, QLineEdit**> shown[] = {
        {"Block Gets:", &edBlockGets},       {"Consistent Gets:", &edConsistentGets},
        {"Physical Reads:", &edPhysicalReads}, {"Block Changes:", &edBlockChanges},
        {"Consistent Changes:", &edConsistentChanges}, {"Logon Time:", &edLogonTime}};
    int index = 0;
    // Must stay in the same order as the table above, since the loop pairs the two by position.
    static const char* const names[] = {"edBlockGets",    "edConsistentGets",    "edPhysicalReads",
                                        "edBlockChanges", "edConsistentChanges", "edLogonTime"};
    for (const auto& [caption, edit] : shown) {
        *edit = MonitorForms::shownValue(page, names[index++]);
        details->addRow(QString::fromLatin1(caption), *edit);
    }
    auto* detailPane = new QWidget(page);
    auto* detailLayout = new QVBoxLayout(detailPane);
    detailLayout->setContentsMargins(0, 0, 0, 0);
    detailLayout->addLayout(details);
    detailLayout->addWidget(dbgAllSessInfo, 1);

    paSummary = named<QWidget>("paSummary", page);
    edProcentSum = named<QLineEdit>("edProcentSum", QStringLiteral("0"), paSummary);
    edProcentSum->setMaximumWidth(80);
    auto* summaryTop = new QHBoxLayout;
    summaryTop->addWidget(new QLabel(QStringLiteral("Percent summary >="), paSummary));
    summaryTop->addWidget(edProcentSum);
    summaryTop->addStretch();
    auto* summaryLayout = new QVBoxLayout(paSummary);
    summaryLayout->setContentsMargins(0, 0, 0, 0);
    summaryLayout->addLayout(summaryTop);
    summaryLayout->addWidget(dbgSum, 1);
    // Stays hidden until btSessionClick runs with a filter set.
    paSummary->hide();

    auto* across = new QSplitter(Qt::Horizontal, page);
    across->addWidget(sbgSession);
    across->addWidget(detailPane);
    across->setStretchFactor(0, 3);
    across->setStretchFactor(1, 2);
    auto* down = new QSplitter(Qt::Vertical, page);
    down->addWidget(across);
    down->addWidget(paSummary);
    down->setStretchFactor(0, 3);
    down->setStretchFactor(1, 1);
    auto* layout = new QVBoxLayout(page);
    layout->addLayout(filters);
    layout->addWidget(down, 1);

    FormWidgets::onClick(btSession, this, &TfmPerfSistem::btSessionClick);
    FormWidgets::onClick(spLoadStat, this, &TfmPerfSistem::spLoadStatClick);
    // Typing only updates the filter state; the queries wait for the button or the Enter key. The
    // percent boxes are connected as well, but filterChanged looks at the three text filters
    // alone.
    for (QLineEdit* box : {edUpor, edOSUpor, edProg, edProcent, edProcentSum}) {
        connect(box, &QLineEdit::textChanged, this, &TfmPerfSistem::filterChanged);
        // Enter presses the page's default button.
        connect(box, &QLineEdit::returnPressed, btSession, &QPushButton::click);
    }
    return page;
}

// Keeps cChangeFilter at 0 while the user, OS user and program boxes are all empty, and otherwise
// at 1. Without a filter the summary would cover every session, so its pane is hidden at once; it
// comes back only with the next refresh.
void TfmPerfSistem::filterChanged()
{
    if (edUpor->text().isEmpty() && edOSUpor->text().isEmpty() && edProg->text().isEmpty()) {
        cChangeFilter = QStringLiteral("0");
        paSummary->hide();
    } else {
        cChangeFilter = QStringLiteral("1");
    }
}

// Gives the SID of the current row as trimmed text, or an empty string when the list is closed or
// has no rows. Callers use the empty string as the sign that there is no session.
QString TfmPerfSistem::currentSid() const
{
    if (!quSession->Active() || quSession->IsEmpty()) return {};
    return quSession->FieldByName(QStringLiteral("SID")).AsString().trimmed();
}

void TfmPerfSistem::btSessionClick()
{
    const double procent = MonitorNumbers::decimalOf(edProcent->text());
    // Bound here and not in showSessionDetails, so clicking another row keeps the limit of the
    // last refresh.
    quAllSessInfo->SetVariable(QStringLiteral("procent"), procent);
    // Must be read before the list is reopened, because reopening loses the current row.
    const QString remembered = currentSid();
    // The user filters match from the start of the name and the program filter anywhere in it: SCO
    // becomes SCO%, while SQL in the program box becomes %SQL%. An empty box becomes ALL, which
    // the query takes as no filter.
    const auto pattern = [](const QString& text, const QString& before) {
        return text.isEmpty() ? QStringLiteral("ALL") : before + text + u'%';
    };
    quSession->SetVariable(QStringLiteral("upor"), pattern(edUpor->text(), {}));
    quSession->SetVariable(QStringLiteral("OSupor"), pattern(edOSUpor->text(), {}));
    quSession->SetVariable(QStringLiteral("prog"), pattern(edProg->text(), QStringLiteral("%")));
    const std::optional<qlonglong> order = StatisticList::itemNumber(cbOrder->currentText());
    // Statistic 1 is used when the combo box holds no number, for instance when the statistic list
    // is empty.
    quSession->SetVariable(QStringLiteral("stat"), std::int64_t(order.value_or(1)));
    MonitorForms::reopen(quSession);
    // The remembered session is found again by its whole SID.
    if (!remembered.isEmpty()) {
        for (int row = 0; row < quSession->RecordCount(); ++row) {
            if (quSession->DisplayTextAt(row, quSession->FieldByName(QStringLiteral("SID")).Index()).trimmed() ==
                remembered) {
                // Rows are counted from zero and record numbers from one. If the session has
                // ended, no row matches and the list stays where reopening left it.
                quSession->SetRecNo(row + 1);
                break;
            }
        }
    }
    if (cChangeFilter != QStringLiteral("0")) {
        paSummary->show();
        // Each SID gets a comma on both sides: sessions 12 and 57 give ,12,57, so SID 7 is not
        // found inside 57. With no sessions listed the text is a single comma, which matches none.
        QString sids = QStringLiteral(",");
        const int sidField = quSession->FieldByName(QStringLiteral("SID")).Index();
        for (int row = 0; row < quSession->RecordCount(); ++row)
            sids += quSession->DisplayTextAt(row, sidField).trimmed() + u',';
        quPartSession->SetVariable(QStringLiteral("cSidi"), sids);
        quPartSession->SetVariable(QStringLiteral("procent"), MonitorNumbers::decimalOf(edProcentSum->text()));
        quPartSession->SetVariable(QStringLiteral("nizStat"), nizStat);
        MonitorForms::reopen(quPartSession);
        dbgSum->show();
        // X marks a filter whose summary has been built. It still differs from 0, so another
        // refresh with the same filter builds the summary again.
        cChangeFilter = QStringLiteral("X");
    } else {
        // Without a filter the old sums are dropped, so they cannot be taken for those of the new
        // list.
        quPartSession->Close();
        dbgSum->hide();
    }
    showSessionDetails();
}

// Fills the figures and the statistics table for the current row of the session list.
// btSessionClick must have run before, since the percent limit of quAllSessInfo is bound there.
void TfmPerfSistem::showSessionDetails()
{
    const QString sid = currentSid();
    // Without a current session there is no SID to bind, so no query is run.
    if (sid.isEmpty()) return;
    const std::int64_t number = MonitorNumbers::integerOf(sid);
    quSessInfo->SetVariable(QStringLiteral("sess_sid"), number);
    MonitorForms::reopen(quSessInfo);
    const std::pair<QLineEdit*, const char*> figures[] = {{edBlockGets, "BLOCK_GETS"},
                                                          {edConsistentGets, "CONSISTENT_GETS"},
                                                          {edPhysicalReads, "PHYSICAL_READS"},
                                                          {edBlockChanges, "BLOCK_CHANGES"},
                                                          {edConsistentChanges, "CONSISTENT_CHANGES"}};
    // A session that ended after the list was read may have no row in v$sess_io; its boxes are
    // then emptied and do not keep another session's figures.
    for (const auto& [edit, field] : figures)
        edit->setText(quSessInfo->IsEmpty() ? QString()
                                            : quSessInfo->FieldByName(QString::fromLatin1(field)).DisplayText());
    // The logon time comes from the session list itself, so it is there even when v$sess_io has no
    // row.
    edLogonTime->setText(quSession->FieldByName(QStringLiteral("LOGON_TIME")).DisplayText());
    quAllSessInfo->SetVariable(QStringLiteral("sess_sid"), number);
    quAllSessInfo->SetVariable(QStringLiteral("nizStat"), nizStat);
    MonitorForms::reopen(quAllSessInfo);
}

void TfmPerfSistem::spLoadStatClick()
{
    {
        // The block destroys the dialog before the queries below run.
        TfmChooseStat dialog(*this, this);
        Dialogs::execModal(dialog);
    }
    showSessionDetails();
    // Refills cbOrder, which puts the sort order back to the first statistic. The session list
    // itself is not queried again until the next refresh.
    readStat();
}
