/*
 * Samples chosen Oracle statistics on a timer and keeps each sample as one text in a fixed buffer,
 * from which the chart is drawn. The constructor builds the pages and menu, fills the grid of
 * statistics, then applies the remembered parameter file, which needs that grid to mark its rows.
 * btStartClick turns the marked rows into a query and takes the first sample; after that each tick
 * of tiSessInfo runs takeSample and then plotNewSamples. Sampling ends in btStopClick, reached
 * from the button, from a full buffer or when the data is cleared.
 */
#include "Mon.h"

#include "Dialogs.h"
#include "FormWidgets.h"
#include "MonitorNumbers.h"
#include "Paths.h"
#include "TOracleQuery.h"
#include "TextFile.h"
#include "fmMonitor.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

using FormWidgets::named;

namespace {

// A row counts as chosen only when its first cell equals this text exactly; any other text, also
// an empty one, means unmarked.
const QString kMarked = QStringLiteral("Yes");
const QString kUnmarked = QStringLiteral(" ");

QTableWidget* markGrid(QWidget* owner, const char* name, const QStringList& titles, const QList<int>& widths)
{
    auto* grid = named<QTableWidget>(name, 0, int(titles.size()), owner);
    grid->setHorizontalHeaderLabels(titles);
    grid->verticalHeader()->hide();
    grid->verticalHeader()->setDefaultSectionSize(18);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    for (int column = 0; column < widths.size(); ++column)
        grid->setColumnWidth(column, widths[column]);
    grid->horizontalHeader()->setStretchLastSection(true);
    return grid;
}

void setCell(QTableWidget* grid, int row, int column, const QString& text)
{
    grid->setItem(row, column, new QTableWidgetItem(text));
}

QString cell(const QTableWidget* grid, int row, int column)
{
    const QTableWidgetItem* item = grid->item(row, column);
    return item ? item->text() : QString();
}

} // namespace

TfmMon::TfmMon(TfmMonitor& monitor, QWidget* parent)
    : QWidget(parent), monitor_(monitor), p_bufPonovitve(MonSamples::kMaxSamples),
      p_bufPonovitveDat(MonSamples::kMaxSamples)
{
    setObjectName(QStringLiteral("fmMon"));
    setWindowTitle(QStringLiteral("Monitoring"));
    quMon = named<TOracleQuery>("quMon", this);
    quMon->SetSession(monitor.osOracle);
    tiSessInfo = named<QTimer>("tiSessInfo", this);
    // The same period as the starting text 2 in edIntMin, 2 x 500 ms; the edit's change signal is
    // connected after that text is set, so it does not set the timer itself.
    tiSessInfo->setInterval(1000);
    tiPrinting = named<QTimer>("tiPrinting", this);
    tiPrinting->setInterval(10000);
    connect(tiSessInfo, &QTimer::timeout, this, [this] {
        // A tick whose error box is still open lets the next ticks pass.
        if (ticking_) return;
        ticking_ = true;
        FormWidgets::guarded([this] {
            takeSample();
            plotNewSamples();
        });
        ticking_ = false;
    });
    connect(tiPrinting, &QTimer::timeout, this, &TfmMon::printingDone);

    pcMon = named<QTabWidget>("pcMon", this);
    tabMonitor = buildSettingsPage();
    tabGraf = buildChartPage();
    TabMonServer = buildServerPage();
    tabMonServerSettings = buildServerSettingsPage();
    pcMon->addTab(tabMonitor, QStringLiteral("Settings"));
    pcMon->addTab(tabGraf, QStringLiteral("Graf"));
    pcMon->addTab(TabMonServer, QStringLiteral("Server"));
    pcMon->addTab(tabMonServerSettings, QStringLiteral("Server Settings"));
    pcMon->tabBar()->hide();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setMenuBar(buildMenu());
    layout->addWidget(pcMon);
    resize(980, 620);

    laPrinting->clear();
    laPonovitve->clear();
    laAction->setText(QStringLiteral("Action"));
    FormWidgets::guarded([this] { fillStatistics(); });
    edPix->setText(monitor.currMonPix.isEmpty() ? QStringLiteral("20") : monitor.currMonPix);
    if (!monitor.currMonInitFile.isEmpty())
        loadParameters(win::joinPath(monitor.currMonInitDir, monitor.currMonInitFile));
    FormWidgets::guarded([this] {
        openDefinitions();
        btJobRefreshClick();
    });
    pcMon->setCurrentWidget(TabMonServer);
}

TfmMon::~TfmMon() = default;

QWidget* TfmMon::buildMenu()
{
    auto* bar = named<QMenuBar>("mmMon", this);
    bar->setNativeMenuBar(false);
    QMenu* file = bar->addMenu(QStringLiteral("File"));
    connect(file->addAction(QStringLiteral("Load Parameters")), &QAction::triggered, this,
            [this] { FormWidgets::guarded([this] { loadParametersClick(); }); });
    connect(file->addAction(QStringLiteral("Save Parameters")), &QAction::triggered, this,
            [this] { FormWidgets::guarded([this] { saveParameters(); }); });
    connect(bar->addAction(QStringLiteral("Monitor")), &QAction::triggered, this,
            [this] { pcMon->setCurrentWidget(tabMonitor); });
    QMenu* graf = bar->addMenu(QStringLiteral("Graf"));
    connect(graf->addAction(QStringLiteral("Show")), &QAction::triggered, this,
            [this] { FormWidgets::guarded([this] { showChart(); }); });
    connect(graf->addAction(QStringLiteral("Clear Graf")), &QAction::triggered, this, &TfmMon::clearGraf);
    connect(graf->addAction(QStringLiteral("Clear Data")), &QAction::triggered, this, &TfmMon::clearData);
    mnSettings = graf->addAction(QStringLiteral("Settings ON"));
    connect(mnSettings, &QAction::triggered, this, [this] {
        // btStartClick fills the monitored list, so before that there is nothing to set up.
        // Afterwards the click only flips cbSettings, and its toggled signal shows or hides the
        // panel and renames this action.
        if (sgShow->rowCount() == 0) {
            Dialogs::showMessage(QStringLiteral("Define watch parameters and start monitoring"));
            return;
        }
        cbSettings->setChecked(!cbSettings->isChecked());
    });
    QMenu* server = bar->addMenu(QStringLiteral("Server"));
    connect(server->addAction(QStringLiteral("View")), &QAction::triggered, this,
            [this] { FormWidgets::guarded([this] { serverView(); }); });
    connect(server->addAction(QStringLiteral("Settings")), &QAction::triggered, this, &TfmMon::serverSettings);
    connect(bar->addAction(QStringLiteral("Exit")), &QAction::triggered, this,
            [this] { FormWidgets::closeToolWindow(*this); });
    return bar;
}

// --- settings page

QWidget* TfmMon::buildSettingsPage()
{
    auto* page = named<QWidget>("tabMonitor");
    sgParams = markGrid(page, "sgParams", {QStringLiteral("Show"), QStringLiteral("Parameter"),
                                           QStringLiteral("Type"), QStringLiteral("Stat")},
                        {54, 335, 56, 41});
    edIntMin = named<QLineEdit>("edIntMin", QStringLiteral("2"), page);
    edSession = named<QLineEdit>("edSession", page);
    for (QLineEdit* box : {edIntMin, edSession}) box->setMaximumWidth(70);
    cbEachSession = named<QCheckBox>("cbEachSession", QStringLiteral("Each Session"), page);
    btStart = FormWidgets::pushButton(page, "btStart", QStringLiteral("&Start"));
    btStop = FormWidgets::pushButton(page, "btStop", QStringLiteral("Stop"));
    btStop->setEnabled(false);
    laAction = named<QLabel>("laAction", page);
    laAction->setStyleSheet(QStringLiteral("color: red; font-weight: bold"));
    laPonovitve = named<QLabel>("laPonovitve", page);
    laPonovitve->setStyleSheet(QStringLiteral("color: green; font-weight: bold"));

    auto* side = new QVBoxLayout;
    auto* interval = new QHBoxLayout;
    interval->addWidget(new QLabel(QStringLiteral("Interval :"), page));
    interval->addWidget(edIntMin);
    // The period is the edit's value in half-seconds.
    interval->addWidget(new QLabel(QStringLiteral("x 0,5 s"), page));
    auto* session = new QHBoxLayout;
    session->addWidget(new QLabel(QStringLiteral("Session:"), page));
    session->addWidget(edSession);
    session->addStretch();
    side->addLayout(interval);
    side->addLayout(session);
    side->addWidget(cbEachSession);
    side->addWidget(btStart);
    side->addWidget(btStop);
    side->addWidget(laAction);
    side->addWidget(laPonovitve);
    side->addStretch();
    auto* layout = new QHBoxLayout(page);
    layout->addWidget(sgParams, 1);
    layout->addLayout(side);

    connect(sgParams, &QTableWidget::cellClicked, this, [this](int row, int column) {
        if (column == 0) toggleMark(sgParams, row, p_maxMonSel);
    });
    connect(edIntMin, &QLineEdit::textChanged, this, [this] { FormWidgets::guarded([this] { setIntervalFromEdit(); }); });
    connect(edSession, &QLineEdit::textChanged, this, &TfmMon::sessionEdited);
    FormWidgets::onClick(btStart, this, &TfmMon::btStartClick);
    FormWidgets::onClick(btStop, this, &TfmMon::btStopClick);
    return page;
}

void TfmMon::fillStatistics()
{
    TOracleQuery query;
    query.SetSession(monitor_.osOracle);
    query.SetSQLText(QStringLiteral("select *  from v$sysstat"));
    query.Execute();
    for (; !query.Eof(); query.Next()) {
        const int row = sgParams->rowCount();
        sgParams->insertRow(row);
        setCell(sgParams, row, 0, kUnmarked);
        setCell(sgParams, row, 1, query.FieldAsString(QStringLiteral("NAME")));
        setCell(sgParams, row, 2, query.FieldAsString(QStringLiteral("CLASS")));
        setCell(sgParams, row, 3, query.FieldAsString(QStringLiteral("STATISTIC#")));
    }
}

// Unmarking is always allowed. Marking first counts the marked rows and is refused at the limit:
// with a limit of 20 and 20 rows marked, a click on another row shows the message and leaves the
// grid as it was.
void TfmMon::toggleMark(QTableWidget* grid, int row, int limit)
{
    if (cell(grid, row, 0) == kMarked) {
        setCell(grid, row, 0, kUnmarked);
        return;
    }
    int marked = 0;
    for (int r = 0; r < grid->rowCount(); ++r)
        marked += cell(grid, r, 0) == kMarked ? 1 : 0;
    if (marked == limit) {
        Dialogs::showMessage(QStringLiteral("MAX   %1  WATCHING POINTS ENABLED").arg(limit));
        return;
    }
    setCell(grid, row, 0, kMarked);
}

void TfmMon::setIntervalFromEdit()
{
    const qlonglong halves = MonitorNumbers::integerOf(edIntMin->text());
    // No period: the timer does not fire at all.
    if (halves <= 0) {
        // A QTimer with interval 0 would fire on every pass of the event loop, so the timer is
        // stopped; btStartClick reads the stored 0 as a sign not to start it.
        tiSessInfo->stop();
        tiSessInfo->setInterval(0);
        return;
    }
    // The edit counts half-seconds, so 3 gives 1500 ms. setInterval takes an int: 4294967 still
    // fits as 2147483500 ms, and slightly larger values are held at the int maximum.
    tiSessInfo->setInterval(int(std::min<qlonglong>(halves * 500, std::numeric_limits<int>::max())));
}

// A typed session and Each Session exclude one another: text clears and locks the check box, and
// erasing the text unlocks it without checking it again.
void TfmMon::sessionEdited()
{
    const bool typed = !edSession->text().isEmpty();
    if (typed) cbEachSession->setChecked(false);
    cbEachSession->setEnabled(!typed);
}

QStringList TfmMon::markedStatistics() const
{
    QStringList numbers;
    for (int row = 0; row < sgParams->rowCount(); ++row)
        if (cell(sgParams, row, 0) == kMarked) numbers << cell(sgParams, row, 3);
    return numbers;
}

// btStartClick builds its query with this value and plotNewSamples picks the values out of the
// sample texts with it, so both must see the same session. That is why edSession is locked while
// sampling runs.
qlonglong TfmMon::sessionFilter() const
{
    return edSession->text().isEmpty() ? MonSamples::kEverySession : MonitorNumbers::integerOf(edSession->text());
}

// Empties the texts but keeps both buffers at full length, because they are indexed by sample
// number. The sample counter is left to the caller.
void TfmMon::clearSamples()
{
    std::fill(p_bufPonovitve.begin(), p_bufPonovitve.end(), QString());
    std::fill(p_bufPonovitveDat.begin(), p_bufPonovitveDat.end(), QString());
}

// Rows follow the order of the numbers, each with the name looked up in sgParams; a number that is
// not there gets no row. The rows start unmarked, so nothing is chosen for the chart yet.
void TfmMon::fillMonitoredList(const QStringList& numbers)
{
    sgShow->setRowCount(0);
    for (const QString& number : numbers) {
        for (int row = 0; row < sgParams->rowCount(); ++row) {
            if (cell(sgParams, row, 3) != number) continue;
            const int shown = sgShow->rowCount();
            sgShow->insertRow(shown);
            setCell(sgShow, shown, 0, kUnmarked);
            setCell(sgShow, shown, 1, cell(sgParams, row, 1));
            setCell(sgShow, shown, 2, number);
            break;
        }
    }
}

// Checks the choice before it changes any state, then resets counters, buffers and chart, locks
// the inputs, builds one of three queries and takes the first sample without waiting for the
// timer.
void TfmMon::btStartClick()
{
    const QStringList numbers = markedStatistics();
    if (numbers.isEmpty()) {
        Dialogs::showMessage(QStringLiteral("Choose at least one parameter!"));
        return;
    }
    const qlonglong session = sessionFilter();
    p_ponovitve = 0;
    p_stevecGraf = 1;
    clearSamples();
    // The monitored list is made anew, so the chart waits for the next Paint.
    p_grafActive = false;
    clearSeries();
    fillMonitoredList(numbers);
    // Commas on both sides make each number a whole token: 12 and 40 give ,12,40, and the search
    // for ,2, finds nothing in it. One bind variable thus carries the whole choice.
    sampledList_ = u',' + numbers.join(u',') + u',';
    laPonovitve->clear();
    laAction->setText(QStringLiteral("MONITORING"));
    btStart->setEnabled(false);
    sgParams->setEnabled(false);
    edSession->setEnabled(false);
    btStop->setEnabled(true);

    const QString picked = QStringLiteral("instr(:list, ',' || to_char(statistic#) || ',') > 0");
    // A sess variable left from an earlier run would not fit the forms of the statement that have
    // no :sess.
    quMon->DeleteVariables();
    if (session != MonSamples::kEverySession) {
        // A typed session samples that session alone.
        quMon->SetSQL({QStringLiteral("select sid,statistic#,value from v$sesstat"),
                       QStringLiteral(" where sid = :sess and ") + picked, QStringLiteral(" order by statistic#")});
        quMon->DeclareVariable(QStringLiteral("sess"), otInteger);
        quMon->SetVariable(QStringLiteral("sess"), std::int64_t(session));
    } else if (cbEachSession->isChecked()) {
        quMon->SetSQL({QStringLiteral("select sid,statistic#,value from v$sesstat"), QStringLiteral(" where ") + picked,
                       QStringLiteral(" order by sid, statistic#")});
    } else {
        // A sum over sessions has no sid of its own; the constant keeps three columns, so
        // takeSample can read columns 0 and 2 in each form of the query.
        quMon->SetSQL({QStringLiteral("select 999999 sid,statistic#,sum(value) value from v$sesstat"),
                       QStringLiteral(" where ") + picked, QStringLiteral(" group by statistic#"),
                       QStringLiteral(" order by statistic#")});
    }
    quMon->DeclareVariable(QStringLiteral("list"), otString);
    quMon->SetVariable(QStringLiteral("list"), sampledList_);
    takeSample();
    if (tiSessInfo->interval() > 0) tiSessInfo->start();
    // No row of the new list is marked yet, so this also opens the panel where the lines are
    // chosen.
    showChart();
}

// Leaves samples, counter and chart untouched, so the data can still be painted after the stop.
// takeSample calls this when the buffer is full and clearData before it empties the buffers.
void TfmMon::btStopClick()
{
    laAction->setText(QStringLiteral("STOP MONITORING"));
    btStart->setEnabled(true);
    edIntMin->setEnabled(true);
    sgParams->setEnabled(true);
    edSession->setEnabled(true);
    btStop->setEnabled(false);
    tiSessInfo->stop();
}

// Runs the prepared query and stores its rows as one text. The counter rises only after the rows
// are read, so an exception from the query leaves no empty sample and no gap in the numbering.
void TfmMon::takeSample()
{
    if (p_ponovitve >= MonSamples::kMaxSamples) return;
    std::vector<std::pair<QString, QString>> rows;
    quMon->Execute();
    // Column 1, the statistic number, is not kept: a value is later found by its place among the
    // rows, which is why the queries are ordered.
    for (; !quMon->Eof(); quMon->Next())
        rows.emplace_back(quMon->FieldAsString(0), quMon->FieldAsString(2));
    quMon->Close();
    ++p_ponovitve;
    laPonovitve->setText(QString::number(p_ponovitve));
    p_bufPonovitve[p_ponovitve - 1] = MonSamples::sampleText(rows);
    // At the limit sampling stops by itself; the tick that took this last sample still goes on to
    // plot it.
    if (p_ponovitve == MonSamples::kMaxSamples) btStopClick();
}
