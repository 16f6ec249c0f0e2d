// The worksheet's controls and menus.
#include "CThemedDBGrid.h"
#include "DBControls.h"
#include "DBNavigator.h"
#include "CodeEditor.h"
#include "DatasetModel.h"
#include "FormWidgets.h"
#include "TOracleDataSet.h"
#include "WorkSheetHelp.h"
#include "fmWorkSheet.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QSplitter>
#include <QStackedWidget>
#include <QStyle>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

using FormWidgets::named;
using FormWidgets::toolButton;

namespace {

// Names an object that something else made (a menu's action, a converted grid).
template <typename T>
T* withName(T* object, const char* name)
{
    // Names go through Latin-1, so keep them ASCII. The pointer comes back with its own type,
    // which lets creation, naming and assignment to a member fit in one statement.
    object->setObjectName(QString::fromLatin1(name));
    return object;
}

// Wrapping is off so that one line of output stays one row and columns of text line up; long lines
// scroll sideways instead.
QPlainTextEdit* memo(QWidget* parent, const char* name, bool courier)
{
    auto* edit = named<QPlainTextEdit>(name, parent);
    edit->setLineWrapMode(QPlainTextEdit::NoWrap);
    if (courier) {
        // Where Courier New is not installed, the TypeWriter hint makes Qt look for another
        // typewriter-style font, so aligned output keeps its columns.
        QFont font(QStringLiteral("Courier New"));
        font.setStyleHint(QFont::TypeWriter);
        edit->setFont(font);
    }
    return edit;
}

// Pages are numbered in the order of these calls, and a stacked widget shows the first page added
// until told otherwise. TabRespGrid is therefore the page a new window opens on.
QWidget* page(QStackedWidget* pages, const char* name)
{
    auto* widget = named<QWidget>(name, pages);
    pages->addWidget(widget);
    return widget;
}

// Adds a starting text to the FormWidgets function of the same name. The qualified call is needed:
// this three-argument version hides the other one, and an unqualified call with two arguments
// would not compile.
QLineEdit* upperEdit(QWidget* parent, const char* name, const QString& text)
{
    QLineEdit* edit = FormWidgets::upperEdit(parent, name);
    edit->setText(text);
    return edit;
}

// The grid gets one column per title and no rows, and it starts hidden. Code that fills it must
// add the rows and show it as well.
QTableWidget* stringGrid(QWidget* parent, const char* name, const QStringList& titles)
{
    auto* grid = named<QTableWidget>(name, 0, int(titles.size()), parent);
    grid->setHorizontalHeaderLabels(titles);
    grid->verticalHeader()->hide();
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->hide();
    return grid;
}

} // namespace

// The order of the steps matters: mainMenu must exist before createMenus, pcResp before the two
// page builders and paSQL before createStatementPanel, since each of them hangs its widgets on
// that parent. Everything made here has a Qt parent and is deleted with the window, so the member
// pointers do not own anything.
void TfmWorkSheet::createLayout()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    mainMenu = named<QMenuBar>("mainMenu", this);
    layout->setMenuBar(mainMenu);

    auto* splitter = named<QSplitter>("splitter", Qt::Vertical, this);
    paResp = named<QWidget>("paResp", splitter);
    auto* respLayout = new QVBoxLayout(paResp);
    respLayout->setContentsMargins(2, 2, 2, 2);
    pcResp = named<QStackedWidget>("pcResp", paResp);
    respLayout->addWidget(pcResp);
    createResultPages();
    createToolPages();

    paSQL = named<QWidget>("paSQL", splitter);
    createStatementPanel();
    // Both panels are already children of the splitter. Adding them again moves each to the end in
    // turn, which fixes paResp at index 0 and paSQL at index 1, the indexes the stretch factors
    // use.
    splitter->addWidget(paResp);
    splitter->addWidget(paSQL);
    // The weights favour the results over the statement when the window grows. QSplitter combines
    // them with the initial sizes, so the split need not be exactly 3 to 2.
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 2);
    layout->addWidget(splitter);

    createMenus();
    tiCas = named<QTimer>("tiCas", this);
    // One tick a second refreshes the running time. The timer is not started here: a tick measures
    // from currdt, so startQuery and startStatement set currdt first and start the timer
    // afterwards.
    tiCas->setInterval(1000);
    connect(tiCas, &QTimer::timeout, this, [this] { ShowElapsedTime(false); });
    resize(760, 560);
}

// Adds six pages to pcResp, indexes 0 to 5: grid, output, errors, explain, session statistics and
// history. The run code fills them through the member pointers and switches with showPage, which
// takes the page itself, so nothing there depends on the index.
void TfmWorkSheet::createResultPages()
{
    TabRespGrid = page(pcResp, "TabRespGrid");
    auto* gridLayout = new QVBoxLayout(TabRespGrid);
    gridLayout->setContentsMargins(0, 0, 0, 0);
    dbgSelect = withName(NewDBGrid(TabRespGrid), "dbgSelect");
    // A LONG column (DESC's DATA_DEFAULT) shows its value.
    dbgSelect->Model()->SetMemoText(true);
    dbgSelect->setToolTip(QStringLiteral("DblClick-Show/Load Blob"));
    // With this policy Qt builds the right-click menu from the grid's own actions. Adding
    // miAdjustColumns to the grid is enough; no menu object or request handler is needed.
    dbgSelect->setContextMenuPolicy(Qt::ActionsContextMenu);
    miAdjustColumns = named<QAction>("miAdjustColumns", QStringLiteral("Prilagodi stolpce"), dbgSelect);
    dbgSelect->addAction(miAdjustColumns);
    // The memo must start hidden, because dbgSelectTitleClick reads the hidden state to decide
    // whether a click opens or closes it. The height limit leaves most of the page to the grid.
    dbmMemo = named<TDBMemo>("dbmMemo", TabRespGrid);
    dbmMemo->setMaximumHeight(90);
    dbmMemo->hide();
    spConvertToAscii = toolButton(TabRespGrid, "spConvertToAscii", QStyle::SP_FileDialogDetailedView,
                                  QStringLiteral("Convert select results into string"));
    auto* gridBar = new QHBoxLayout;
    gridBar->addWidget(spConvertToAscii);
    gridBar->addStretch();
    // The grid takes all spare height. A hidden memo gets no room in the layout, so the grid fills
    // its place until the memo is shown.
    gridLayout->addWidget(dbgSelect, 1);
    gridLayout->addWidget(dbmMemo);
    gridLayout->addLayout(gridBar);

    TabRespSQL = page(pcResp, "TabRespSQL");
    auto* sqlLayout = new QVBoxLayout(TabRespSQL);
    sqlLayout->setContentsMargins(0, 0, 0, 0);
    // startStatement clears this memo or adds a blank line to it, and ReadServerOutput appends the
    // server's lines here unless asked for the error page.
    meRespSQL = memo(TabRespSQL, "meRespSQL", true);
    spClear = toolButton(TabRespSQL, "spClear", QStyle::SP_DialogResetButton, QStringLiteral("Clear Contents"));
    auto* sqlBar = new QHBoxLayout;
    sqlBar->addWidget(spClear);
    sqlBar->addStretch();
    sqlLayout->addWidget(meRespSQL, 1);
    sqlLayout->addLayout(sqlBar);

    TabRespError = page(pcResp, "TabRespError");
    auto* errorLayout = new QVBoxLayout(TabRespError);
    errorLayout->setContentsMargins(0, 0, 0, 0);
    // Emptied at the start of each run by spExeClick, then written by ShowStatementError,
    // ShowCreateErrors or ReadServerOutput.
    meRespError = memo(TabRespError, "meRespError", true);
    errorLayout->addWidget(meRespError);

    tabExplain = page(pcResp, "tabExplain");
    auto* explainLayout = new QVBoxLayout(tabExplain);
    explainLayout->setContentsMargins(0, 0, 0, 0);
    meExplain = memo(tabExplain, "meExplain", true);
    explainLayout->addWidget(meExplain);

    tabSesStat = page(pcResp, "tabSesStat");
    auto* statLayout = new QGridLayout(tabSesStat);
    laStatTitle = named<QLabel>("laStatTitle", QStringLiteral("STATISTICS:"), tabSesStat);
    laStatTitle->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    statLayout->addWidget(laStatTitle, 0, 0, 1, 2);
    // Each entry holds the address of a label member, so the loop can create the label and store
    // it there. The names array runs parallel and must keep the same order and length, as must the
    // loop bound of 5. For i = 1 the caption "Consistent gets:" goes to row 2 and the new label
    // lands in laConsGets under that same name.
    const std::pair<const char*, QLabel**> counters[] = {{" Block gets :", &laBlocks},
                                                         {"Consistent gets:", &laConsGets},
                                                         {"Physical reads:", &laPhReads},
                                                         {"Consistent changes:", &laConsChanges},
                                                         {"Block changes:", &laBlockChanges}};
    const char* const names[] = {"laBlocks", "laConsGets", "laPhReads", "laConsChanges", "laBlockChanges"};
    for (int i = 0; i < 5; ++i) {
        statLayout->addWidget(new QLabel(QString::fromLatin1(counters[i].first), tabSesStat), i + 1, 0);
        *counters[i].second = named<QLabel>(names[i], QStringLiteral("XXXXXXX"), tabSesStat);
        statLayout->addWidget(*counters[i].second, i + 1, 1);
    }
    // Column 2 and row 6 are empty and take all spare space, which keeps the table in the top left
    // corner. Row 6 follows the title in row 0 and the counters in rows 1 to 5, so another counter
    // would move it to 7.
    statLayout->setColumnStretch(2, 1);
    statLayout->setRowStretch(6, 1);

    tabHist = page(pcResp, "tabHist");
    auto* histLayout = new QVBoxLayout(tabHist);
    histLayout->setContentsMargins(0, 0, 0, 0);
    auto* histBar = new QHBoxLayout;
    edOwner = upperEdit(tabHist, "edOwner", QString());
    spRefreshHist = toolButton(tabHist, "spRefreshHist", QStyle::SP_BrowserReload, QStringLiteral("Refresh History"));
    spUpdateHist = toolButton(tabHist, "spUpdateHist", QStyle::SP_DialogApplyButton,
                              QStringLiteral("Update Current  History Sentence"));
    spDeleteHist =
        toolButton(tabHist, "spDeleteHist", QStyle::SP_TrashIcon, QStringLiteral("Delete Last History Sentence"));
    edOwner->setMaximumWidth(220);
    histBar->addWidget(edOwner);
    histBar->addWidget(spRefreshHist);
    histBar->addWidget(spUpdateHist);
    histBar->addWidget(spDeleteHist);
    histBar->addStretch();
    dbgHist = withName(NewDBGrid(tabHist), "dbgHist");
    // Keys and clicks cannot open a cell editor here, so a history record is not changed in place.
    dbgHist->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // A click marks the whole record rather than a single cell.
    dbgHist->setSelectionBehavior(QAbstractItemView::SelectRows);
    histLayout->addLayout(histBar);
    histLayout->addWidget(dbgHist, 1);
}

// Adds three more pages after those of createResultPages, at indexes 6 to 8: help, the procedure
// and function browser, and the table browser. They only build widgets; the grids on the last two
// stay hidden until they are filled.
void TfmWorkSheet::createToolPages()
{
    TabHelp = page(pcResp, "TabHelp");
    auto* helpLayout = new QVBoxLayout(TabHelp);
    helpLayout->setContentsMargins(0, 0, 0, 0);
    shHelpHint = toolButton(TabHelp, "shHelpHint", QStyle::SP_MessageBoxInformation,
                            QStringLiteral("SQL optimization hints"));
    spSelExp = toolButton(TabHelp, "spSelExp", QStyle::SP_FileDialogContentsView, QStringLiteral("Select Examples"));
    auto* helpBar = new QHBoxLayout;
    helpBar->addWidget(shHelpHint);
    helpBar->addWidget(spSelExp);
    helpBar->addStretch();
    pcHelp = named<QStackedWidget>("pcHelp", TabHelp);
    TabHelpHints = memo(pcHelp, "TabHelpHints", true);
    // The text is loaded once, when the window is built. Read-only still allows selecting and
    // copying, so a hint can be taken over into the statement.
    TabHelpHints->setPlainText(WorkSheetHelp::OptimizerHints());
    TabHelpHints->setReadOnly(true);
    tabHelpSelect = memo(pcHelp, "tabHelpSelect", true);
    tabHelpSelect->setPlainText(WorkSheetHelp::SelectExamples());
    tabHelpSelect->setReadOnly(true);
    pcHelp->addWidget(TabHelpHints);
    pcHelp->addWidget(tabHelpSelect);
    // The hints were added first and would be the page shown, so the examples are chosen
    // explicitly. This has to follow addWidget, because only a page already in the stack can
    // become current.
    pcHelp->setCurrentWidget(tabHelpSelect);
    helpLayout->addLayout(helpBar);
    helpLayout->addWidget(pcHelp, 1);

    tabProcFunc = page(pcResp, "tabProcFunc");
    auto* procLayout = new QGridLayout(tabProcFunc);
    laUser = named<QLabel>("laUser", QStringLiteral("User:"), tabProcFunc);
    edUser = upperEdit(tabProcFunc, "edUser", QStringLiteral("ZARN"));
    laName = named<QLabel>("laName", QStringLiteral("Name:"), tabProcFunc);
    edFilter = upperEdit(tabProcFunc, "edFilter", QString());
    btRefresh = named<QPushButton>("btRefresh", QStringLiteral("&Refresh"), tabProcFunc);
    btInsert = named<QPushButton>("btInsert", QStringLiteral("&Prepare Statement"), tabProcFunc);
    tvSQL = named<QTreeWidget>("tvSQL", tabProcFunc);
    tvSQL->setHeaderHidden(true);
    // Giving the tree as parent inserts these three top-level nodes and hands them to the tree.
    // Calling tvSQL->clear() would delete them and leave tnProc, tnFunc and tnPck dangling, so a
    // refill must remove only their children.
    tnProc = new QTreeWidgetItem(tvSQL, {QStringLiteral("PROCEDURE")});
    tnFunc = new QTreeWidgetItem(tvSQL, {QStringLiteral("FUNCTION")});
    tnPck = new QTreeWidgetItem(tvSQL, {QStringLiteral("PACKAGE")});
    // Code that reads or fills this grid depends on the column order: 0 parameter, 1 data type, 2
    // direction, 3 value.
    sgParams = stringGrid(tabProcFunc, "sgParams", {QStringLiteral("Parameter"), QStringLiteral("Data_Type"),
                                                    QStringLiteral("In/Out"), QStringLiteral("Value")});
    auto* procBar = new QHBoxLayout;
    // The element type is spelled out because the list mixes labels, edits and push buttons, from
    // which the compiler cannot deduce a common type.
    for (QWidget* widget : std::initializer_list<QWidget*>{laUser, edUser, laName, edFilter, btRefresh, btInsert})
        procBar->addWidget(widget);
    procBar->addStretch();
    // The bar spans both columns, while the tree and the parameter grid share the width below it
    // equally through the two stretch factors.
    procLayout->addLayout(procBar, 0, 0, 1, 2);
    procLayout->addWidget(tvSQL, 1, 0);
    procLayout->addWidget(sgParams, 1, 1);
    procLayout->setColumnStretch(0, 1);
    procLayout->setColumnStretch(1, 1);

    tabTabela = page(pcResp, "tabTabela");
    auto* tableLayout = new QVBoxLayout(tabTabela);
    laName1 = named<QLabel>("laName1", QStringLiteral("User:"), tabTabela);
    edUserTabela = upperEdit(tabTabela, "edUserTabela", QStringLiteral("ZARN"));
    edFilterTabela = upperEdit(tabTabela, "edFilterTabela", QStringLiteral("%"));
    laTebela = named<QLabel>("laTebela", QStringLiteral("Table:"), tabTabela);
    cbTabela = named<QComboBox>("cbTabela", tabTabela);
    // A table name can be typed even when the list is empty or does not contain it. The minimum
    // length keeps room for about 24 characters before the list has any entries.
    cbTabela->setEditable(true);
    cbTabela->setMinimumContentsLength(24);
    cbLive = named<QCheckBox>("cbLive", QStringLiteral("Live query"), tabTabela);
    cbLive->setChecked(true);
    btStavek = named<QPushButton>("btStavek", QStringLiteral("Statement"), tabTabela);
    // Nine columns, from 0 "Show" to 8 "Filter". Inserting a title in the middle shifts the index
    // of those after it.
    sgColumns = stringGrid(tabTabela, "sgColumns",
                           {QStringLiteral("Show"), QStringLiteral("Column name"), QStringLiteral("Type"),
                            QStringLiteral("Len"), QStringLiteral("Prec"), QStringLiteral("Scale"),
                            QStringLiteral("Null"), QStringLiteral("Default"), QStringLiteral("Filter")});
    auto* tableBar = new QHBoxLayout;
    tableBar->addWidget(laName1);
    tableBar->addWidget(edUserTabela);
    tableBar->addWidget(new QLabel(QStringLiteral("Filter:"), tabTabela));
    tableBar->addWidget(edFilterTabela);
    tableBar->addWidget(laTebela);
    tableBar->addWidget(cbTabela, 1);
    tableBar->addWidget(cbLive);
    tableBar->addWidget(btStavek);
    tableLayout->addLayout(tableBar);
    tableLayout->addWidget(sgColumns, 1);
    tableLayout->addStretch(); // keeps the bar on top while the grid is hidden
}

// Fills paSQL from top to bottom: the button column beside the editor, which takes all spare
// space, then a fixed row with the elapsed time, the transaction buttons and the navigator.
void TfmWorkSheet::createStatementPanel()
{
    auto* layout = new QVBoxLayout(paSQL);
    layout->setContentsMargins(2, 2, 2, 2);
    auto* middle = new QHBoxLayout;
    paSQLLeft = named<QWidget>("paSQLLeft", paSQL);
    auto* buttons = new QVBoxLayout(paSQLLeft);
    buttons->setContentsMargins(0, 0, 0, 0);
    spExe = toolButton(paSQLLeft, "spExe", QStyle::SP_MediaPlay, QStringLiteral("Execute"));
    // spExeClick depends on the toggle. From idle a click leaves the button down and starts a run;
    // a click during the run brings it up, and that up state is read as the request to break.
    spExe->setCheckable(true);
    spBack = toolButton(paSQLLeft, "spBack", QStyle::SP_ArrowBack, QStringLiteral("Previous"));
    spNext = toolButton(paSQLLeft, "spNext", QStyle::SP_ArrowForward, QStringLiteral("Next"));
    spClearMemo = toolButton(paSQLLeft, "spClearMemo", QStyle::SP_DialogDiscardButton, QStringLiteral("Clear"));
    spExplain = toolButton(paSQLLeft, "spExplain", QStyle::SP_FileDialogInfoView, QStringLiteral("Explain"));
    btLive = toolButton(paSQLLeft, "btLive", QStyle::SP_BrowserReload, QStringLiteral("Make Query Live"));
    spSaveHist = toolButton(paSQLLeft, "spSaveHist", QStyle::SP_DialogSaveButton,
                            QStringLiteral("Save command to history"));
    for (QToolButton* button : {spExe, spBack, spNext, spClearMemo, spExplain, btLive, spSaveHist})
        buttons->addWidget(button);
    buttons->addStretch();
    meWork = named<CodeEditor>("meWork", paSQL);
    pmWorkMacros = named<QMenu>("pmWorkMacros", meWork);
    middle->addWidget(paSQLLeft);
    middle->addWidget(meWork, 1);

    paRespBottom = named<QWidget>("paRespBottom", paSQL);
    auto* bottom = new QHBoxLayout(paRespBottom);
    bottom->setContentsMargins(0, 0, 0, 0);
    laTimeCaption = named<QLabel>("laTimeCaption", QStringLiteral("Time:"), paRespBottom);
    laTime = named<QLabel>("laTime", paRespBottom);
    // The reserved width keeps the row steady while the time text appears and grows; the label is
    // empty before the first run.
    laTime->setMinimumWidth(90);
    btCommit = named<QPushButton>("btCommit", QStringLiteral("&Commit"), paRespBottom);
    btRollback = named<QPushButton>("btRollback", QStringLiteral("&Rollback"), paRespBottom);
    oNavigator = named<TDBNavigator>("oNavigator", paRespBottom);
    // Four buttons are offered. oNavigatorClick treats insert, delete and edit as the start of a
    // change and lets refresh fall to its default branch.
    oNavigator->SetVisibleButtons({nbInsert, nbDelete, nbEdit, nbRefresh});
    bottom->addWidget(laTimeCaption);
    bottom->addWidget(laTime);
    bottom->addStretch();
    bottom->addWidget(btCommit);
    bottom->addWidget(btRollback);
    bottom->addWidget(oNavigator);
    layout->addLayout(middle, 1);
    layout->addWidget(paRespBottom);
}

// Menus and entries appear in the order they are created here, and mainMenu must already exist.
// The English captions set here are the ones SetLanguage replaces for Slovenian.
void TfmWorkSheet::createMenus()
{
    const auto item = [this](QMenu* menu, const char* name, const QString& caption) {
        QAction* action = withName(menu->addAction(caption), name);
        return action;
    };
    // An action must be checkable before it can be checked. The run code reads the check state at
    // the moment it needs it, so mmStatistics, for instance, counts as it stands when a statement
    // ends, not when it started.
    const auto check = [](QAction* action, bool checked) {
        action->setCheckable(true);
        action->setChecked(checked);
        return action;
    };
    mmFile = withName(mainMenu->addMenu(QStringLiteral("&File ")), "mmFile");
    mmConnect = item(mmFile, "mmConnect", QStringLiteral("&Connect"));
    mmDisconnect = item(mmFile, "mmDisconnect", QStringLiteral("&Disconnect"));
    mmFile->addSeparator();
    Open2 = item(mmFile, "Open2", QStringLiteral("&Open"));
    Save2 = item(mmFile, "Save2", QStringLiteral("&Save"));
    SaveAs1 = item(mmFile, "SaveAs1", QStringLiteral("Save &As"));

    mmView = withName(mainMenu->addMenu(QStringLiteral("&View")), "mmView");
    SelectGrid1 = item(mmView, "SelectGrid1", QStringLiteral("Data"));
    mmStatisticsView = item(mmView, "mmStatisticsView", QStringLiteral("Statistics"));
    Response1 = item(mmView, "Response1", QStringLiteral("Output"));

    mmSetup = withName(mainMenu->addMenu(QStringLiteral("&Setup ")), "mmSetup");
    mmStatistics = check(item(mmSetup, "mmStatistics", QStringLiteral("Statistics Screen ON")), false);
    mmQueryAllRecords = check(item(mmSetup, "mmQueryAllRecords", QStringLiteral("QueryAllRecords")), false);
    mmQueryByExample = check(item(mmSetup, "mmQueryByExample", QStringLiteral("QueryByExample")), false);
    mmDBMS_Output = check(item(mmSetup, "mmDBMS_Output", QStringLiteral("DBMS_Output")), false);
    // The one option that starts switched on: each statement begins with an empty output page.
    // When it is off, startStatement adds to the earlier output.
    mmClearOutputON = check(item(mmSetup, "mmClearOutputON", QStringLiteral("Clear Output ON")), true);
    mmEchoON = check(item(mmSetup, "mmEchoON", QStringLiteral("Echo ON")), false);

    mmUtilities = withName(mainMenu->addMenu(QStringLiteral("&Utilities")), "mmUtilities");
    PrepareSelectStatement1 = item(mmUtilities, "PrepareSelectStatement1", QStringLiteral("Prepare Select Statement"));
    ExecuteFunction1 = item(mmUtilities, "ExecuteFunction1", QStringLiteral("Func/Proc/Package parameters"));
    CovertDelphiString1 = item(mmUtilities, "CovertDelphiString1", QStringLiteral("CovertDelphiString"));
    MakeQueryLive1 = item(mmUtilities, "MakeQueryLive1", QStringLiteral("Make Query Live"));
    LargeRBONLINE = check(item(mmUtilities, "LargeRBONLINE", QStringLiteral("Large RB ONLINE")), false);

    // These three are actions placed directly on the bar, so a click triggers them at once and no
    // menu drops down.
    mmHistory = withName(mainMenu->addAction(QStringLiteral("&History ")), "mmHistory");
    Help1 = withName(mainMenu->addAction(QStringLiteral("&Help ")), "Help1");
    Exit1 = withName(mainMenu->addAction(QStringLiteral("&Exit")), "Exit1");
}
