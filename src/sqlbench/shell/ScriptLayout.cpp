// The runner's controls and how they are laid out.
#include "CThemedDBGrid.h"
#include "ColumnFitting.h"
#include "FormWidgets.h"
#include "Script.h"
#include "TOracleDataSet.h"
#include "TOracleQuery.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyle>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

using FormWidgets::label;
using FormWidgets::named;
using FormWidgets::pushButton;
using FormWidgets::toolButton;
using FormWidgets::textBox;
using FormWidgets::upperEdit;

} // namespace

void TfmScript::buildLayout()
{
    // Tool bar.
    tbOpenF =
        toolButton(this, "tbOpenF", QStyle::SP_DialogOpenButton, QStringLiteral("Open script from file"));
    tbRun = toolButton(this, "tbRun", QStyle::SP_MediaPlay, QStringLiteral("Execute script"));
    tbSearch = toolButton(this, "tbSearch", QStyle::SP_FileDialogContentsView, QStringLiteral("Search"));
    tbStat = toolButton(this, "tbStat", QStyle::SP_FileDialogDetailedView, QStringLiteral("Statistics"));
    tbLargeRB = toolButton(this, "tbLargeRB", QStyle::SP_DriveHDIcon, QStringLiteral("Large RB ONLINE"));
    tbLargeRB->setCheckable(true);
    ToolButton2 = toolButton(this, "ToolButton2", QStyle::SP_MessageBoxWarning, QStringLiteral("Errors"));
    tbDeleteMore = toolButton(this, "tbDeleteMore", QStyle::SP_TrashIcon, QStringLiteral("Delete scripts"));
    tbExit = toolButton(this, "tbExit", QStyle::SP_DialogCloseButton, QStringLiteral("Exit"));
    laVerzija = label(this, "laVerzija", QStringLiteral("Last version:"));
    auto* toolBar = new QHBoxLayout;
    for (QToolButton* button :
         {tbOpenF, tbRun, tbSearch, tbStat, tbLargeRB, ToolButton2, tbDeleteMore, tbExit})
        toolBar->addWidget(button);
    toolBar->addSpacing(16);
    toolBar->addWidget(laVerzija);
    toolBar->addStretch();

    // Header: the selector and its filters.
    paHeader = named<QWidget>("paHeader", this);
    laAllScripts = label(paHeader, "laAllScripts", QStringLiteral("ACTIVE SCRIPT:"));
    cbAllScripts = named<QComboBox>("cbAllScripts", paHeader);
    cbAllScripts->setEditable(true);
    cbAllScripts->setInsertPolicy(QComboBox::NoInsert);
    cbAllScripts->setMinimumWidth(140);
    cbAllScripts->setToolTip(QStringLiteral("Delete - delete script"));
    cbAllScripts->setContextMenuPolicy(Qt::CustomContextMenu);
    pmAllScripts = named<QMenu>("pmAllScripts", this);
    miDelete = pmAllScripts->addAction(QStringLiteral("Delete"));
    miDelete->setObjectName(QStringLiteral("miDelete"));
    laStat = label(paHeader, "laStat", QStringLiteral("Type: "));
    cbStat = named<QComboBox>("cbStat", paHeader);
    laFilter = label(paHeader, "laFilter", QStringLiteral("Filter:"));
    edFilter = named<QLineEdit>("edFilter", paHeader);
    edFilter->setMinimumWidth(60);
    laNapaka = label(paHeader, "laNapaka", QStringLiteral("Filt./Error:"));
    edNapaka = upperEdit(paHeader, "edNapaka");
    edNapaka->setMinimumWidth(60);
    spFltScript = pushButton(paHeader, "spFltScript", QStringLiteral("Refresh"));
    auto* header = new QHBoxLayout(paHeader);
    header->setContentsMargins(0, 0, 0, 0);
    for (QWidget* widget : std::initializer_list<QWidget*>{
             laAllScripts, cbAllScripts, laStat, cbStat, laFilter, edFilter, laNapaka, edNapaka, spFltScript})
        header->addWidget(widget);

    pcScript = named<QStackedWidget>("pcScript", this);
    tabEmpty = named<QWidget>("tabEmpty", pcScript);
    tabOpenFile = named<QWidget>("tabOpenFile", pcScript);
    tabExecute = named<QWidget>("tabExecute", pcScript);
    tabDelete = named<QWidget>("tabDelete", pcScript);
    tabSearch = named<QWidget>("tabSearch", pcScript);
    tabStat = named<QWidget>("tabStat", pcScript);
    for (QWidget* page : {tabEmpty, tabOpenFile, tabExecute, tabDelete, tabSearch, tabStat})
        pcScript->addWidget(page);

    // File page.
    laSkripta = label(tabOpenFile, "laSkripta", QStringLiteral("Script:"));
    edSkripta = upperEdit(tabOpenFile, "edSkripta");
    laDir = label(tabOpenFile, "laDir", QStringLiteral("Dir:"));
    edDir = upperEdit(tabOpenFile, "edDir");
    btOpenFile = pushButton(tabOpenFile, "btOpenFile", QStringLiteral("."));
    btOpenFile->setMaximumWidth(30);
    btScriptPut = pushButton(tabOpenFile, "btScriptPut", QStringLiteral("&Put into Table"));
    btSaveScript = pushButton(tabOpenFile, "btSaveScript", QStringLiteral("&Save Script"));
    laLargeRB = label(tabOpenFile, "laLargeRB", QStringLiteral("LARGERB:"));
    laLargeRBStat = label(tabOpenFile, "laLargeRBStat", QString());
    meVse = textBox(tabOpenFile, "meVse", false);
    auto* fileFields = new QHBoxLayout;
    for (QWidget* widget : std::initializer_list<QWidget*>{laSkripta, edSkripta, laDir, edDir, btOpenFile})
        fileFields->addWidget(widget);
    fileFields->setStretchFactor(edDir, 2);
    auto* fileCommands = new QHBoxLayout;
    for (QWidget* widget : std::initializer_list<QWidget*>{btScriptPut, btSaveScript})
        fileCommands->addWidget(widget);
    fileCommands->addStretch();
    fileCommands->addWidget(laLargeRB);
    fileCommands->addWidget(laLargeRBStat);
    auto* filePage = new QVBoxLayout(tabOpenFile);
    filePage->addLayout(fileFields);
    filePage->addLayout(fileCommands);
    filePage->addWidget(meVse);

    // Execution page.
    spExecOne = pushButton(tabExecute, "spExecOne", QStringLiteral("Execute Current Script"),
                           QStringLiteral("Execute Current Script"));
    spExecAllScript = pushButton(tabExecute, "spExecAllScript", QStringLiteral("Execute All"),
                                 QStringLiteral("Execute All"));
    cbStopOnError = named<QCheckBox>("cbStopOnError", QStringLiteral("Break on error"), tabExecute);
    cbStopOnError->setChecked(true);
    cbThread = named<QCheckBox>("cbThread", QStringLiteral("Thread"), tabExecute);
    cbMess = named<QCheckBox>("cbMess", QStringLiteral("Mess"), tabExecute);
    cbMess->setChecked(true);
    btStop = pushButton(tabExecute, "btStop", QStringLiteral("&Stop"));
    btStop->setEnabled(false);
    btCommit = pushButton(tabExecute, "btCommit", QStringLiteral("&Commit"));
    btRollback = pushButton(tabExecute, "btRollback", QStringLiteral("&Rollback"));
    btCommit->setEnabled(false);
    btRollback->setEnabled(false);
    sbNeizvedeno = pushButton(tabExecute, "sbNeizvedeno", QStringLiteral("N"),
                              QStringLiteral("Set status \"NOT EXECUTED\" on choosen scripts"));
    spDelete = pushButton(tabExecute, "spDelete", QStringLiteral("D"),
                          QStringLiteral("Set status to deleted (on current script)"));
    spDeleteAll = pushButton(tabExecute, "spDeleteAll", QStringLiteral("Delete"),
                             QStringLiteral("Delete choosen scripts(permanet)"));
    laShowType = label(tabExecute, "laShowType", QStringLiteral("Type:"));
    cbShowType = named<QComboBox>("cbShowType", tabExecute);
    cbShowType->setEditable(true);
    cbShowType->setInsertPolicy(QComboBox::NoInsert);
    cbShowType->setMinimumWidth(150);
    laToExecute = label(tabExecute, "laToExecute", QString());
    auto* runCommands = new QHBoxLayout;
    for (QWidget* widget : std::initializer_list<QWidget*>{spExecOne, spExecAllScript, btStop, btCommit,
                                                           btRollback, laToExecute})
        runCommands->addWidget(widget);
    runCommands->addStretch();
    auto* listCommands = new QHBoxLayout;
    for (QWidget* widget : std::initializer_list<QWidget*>{cbStopOnError, cbThread, cbMess, sbNeizvedeno,
                                                           spDelete, spDeleteAll, laShowType, cbShowType})
        listCommands->addWidget(widget);
    listCommands->addStretch();

    dbgSkripte = NewDBGrid(tabExecute);
    dbgSkripte->setObjectName(QStringLiteral("dbgSkripte"));
    dbgSkripte->setMinimumWidth(150);
    dbgSkripte->setMaximumWidth(220);
    paProgress = named<QWidget>("paProgress", tabExecute);
    laCurrent = label(paProgress, "laCurrent", QStringLiteral("Current :"));
    laCurrentNo = label(paProgress, "laCurrentNo", QString());
    laScriptNumber = label(paProgress, "laScriptNumber", QStringLiteral("Script number:"));
    laScriptNo = label(paProgress, "laScriptNo", QString());
    laErrors = label(paProgress, "laErrors", QStringLiteral("Errors:"));
    laErrorCount = label(paProgress, "laErrorCount", QString());
    auto* progress = new QFormLayout(paProgress);
    progress->addRow(laCurrent, laCurrentNo);
    progress->addRow(laScriptNumber, laScriptNo);
    progress->addRow(laErrors, laErrorCount);
    paProgress->setMinimumWidth(150);
    paProgress->setMaximumWidth(220);
    paProgress->hide();
    meLong = textBox(tabExecute, "meLong", false);
    dbmError = textBox(tabExecute, "dbmError", true);
    dbmError->setMaximumHeight(90);
    auto* statement = new QVBoxLayout;
    statement->addWidget(meLong, 4);
    statement->addWidget(dbmError, 1);
    auto* rows = new QHBoxLayout;
    rows->addWidget(dbgSkripte);
    rows->addWidget(paProgress);
    rows->addLayout(statement, 1);
    auto* executePage = new QVBoxLayout(tabExecute);
    executePage->addLayout(runCommands);
    executePage->addLayout(listCommands);
    executePage->addLayout(rows, 1);

    // Delete page.
    lbSkripte = named<QListWidget>("lbSkripte", tabDelete);
    lbSkripte->setSelectionMode(QAbstractItemView::ExtendedSelection);
    btDelete = pushButton(tabDelete, "btDelete", QStringLiteral("DELETE CHOSEN SCRIPTS"));
    auto* deletePage = new QVBoxLayout(tabDelete);
    deletePage->addWidget(lbSkripte, 1);
    deletePage->addWidget(btDelete, 0, Qt::AlignLeft);

    // Search page.
    laFindScript = label(tabSearch, "laFindScript", QStringLiteral("Script filter:"));
    edFindScript = upperEdit(tabSearch, "edFindScript");
    laFindFlt = label(tabSearch, "laFindFlt", QStringLiteral("Text filter:"));
    edFindFlt = named<QLineEdit>("edFindFlt", tabSearch);
    laFindErr = label(tabSearch, "laFindErr", QStringLiteral("Filt./Error:"));
    edFindErr = named<QLineEdit>("edFindErr", tabSearch);
    laFindStat = label(tabSearch, "laFindStat", QStringLiteral("Type:"));
    cbFIndStat = named<QComboBox>("cbFIndStat", tabSearch);
    btFind = pushButton(tabSearch, "btFind", QStringLiteral("&Refresh"));
    auto* findFields = new QGridLayout;
    findFields->addWidget(laFindScript, 0, 0);
    findFields->addWidget(edFindScript, 0, 1);
    findFields->addWidget(laFindStat, 0, 2);
    findFields->addWidget(cbFIndStat, 0, 3);
    findFields->addWidget(btFind, 0, 4);
    findFields->addWidget(laFindFlt, 1, 0);
    findFields->addWidget(edFindFlt, 1, 1);
    findFields->addWidget(laFindErr, 1, 2);
    findFields->addWidget(edFindErr, 1, 3);
    findFields->setColumnStretch(5, 1);
    dbgFind = NewDBGrid(tabSearch);
    dbgFind->setObjectName(QStringLiteral("dbgFind"));
    meFindText = textBox(tabSearch, "meFindText", true);
    meFindErr = textBox(tabSearch, "meFindErr", true);
    meFindErr->setMaximumHeight(90);
    auto* found = new QVBoxLayout;
    found->addWidget(meFindText, 4);
    found->addWidget(meFindErr, 1);
    auto* findRows = new QHBoxLayout;
    findRows->addWidget(dbgFind, 1);
    findRows->addLayout(found, 1);
    auto* searchPage = new QVBoxLayout(tabSearch);
    searchPage->addLayout(findFields);
    searchPage->addLayout(findRows, 1);

    // Statistics page.
    laStatScript = label(tabStat, "laStatScript", QStringLiteral("Script filter :"));
    edStatScript = upperEdit(tabStat, "edStatScript");
    cbN = named<QCheckBox>("cbN", QStringLiteral("Scripts with Not Executed"), tabStat);
    cbE = named<QCheckBox>("cbE", QStringLiteral("Script with Errors"), tabStat);
    cbD = named<QCheckBox>("cbD", QStringLiteral("Script with Deleted"), tabStat);
    btStatRefresh = pushButton(tabStat, "btStatRefresh", QStringLiteral("&Refresh"));
    btShowScript = pushButton(tabStat, "btShowScript", QStringLiteral("&Show Script"));
    sgStat = named<QTableWidget>("sgStat", tabStat);
    sgStat->setColumnCount(7);
    sgStat->setEditTriggers(QAbstractItemView::NoEditTriggers);
    sgStat->setSelectionBehavior(QAbstractItemView::SelectRows);
    sgStat->setSelectionMode(QAbstractItemView::SingleSelection);
    sgStat->verticalHeader()->hide();
    auto* statFields = new QHBoxLayout;
    for (QWidget* widget :
         std::initializer_list<QWidget*>{laStatScript, edStatScript, btStatRefresh, btShowScript})
        statFields->addWidget(widget);
    statFields->addStretch();
    auto* statBoxes = new QHBoxLayout;
    for (QWidget* widget : std::initializer_list<QWidget*>{cbN, cbE, cbD})
        statBoxes->addWidget(widget);
    statBoxes->addStretch();
    auto* statPage = new QVBoxLayout(tabStat);
    statPage->addLayout(statFields);
    statPage->addLayout(statBoxes);
    statPage->addWidget(sgStat, 1);

    auto* window = new QVBoxLayout(this);
    window->addLayout(toolBar);
    window->addWidget(paHeader);
    window->addWidget(pcScript, 1);

    quSkripte = named<TOracleDataSet>("quSkripte", this);
    quFind = named<TOracleDataSet>("quFind", this);
    quSql = named<TOracleQuery>("quSql", this);
    quDyn = named<TOracleQuery>("quDyn", this);
    tiClose = named<QTimer>("tiClose", this);
    tiClose->setInterval(1000);
    dbgSkripte->SetDataSet(quSkripte);
    dbgFind->SetDataSet(quFind);
    for (TThemedDBGrid* grid : {dbgSkripte, dbgFind})
        FitColumnsWhenOpened(grid);
    resize(860, 600);
}
