/*
 * Drives a table browser over the Oracle dictionary: a search fills the table list, and the pages
 * load details of the chosen table when they are shown. The constructor makes the datasets, the
 * layout and the connections before FormCreate, which uses them all. Choosing a table sets
 * currTableName, and pageDispatch then calls the fill method of the page in front. The dictionary
 * pages keep a key with the table they were filled for and skip the query when it matches;
 * clearPageKeys makes them load again. A database link, if chosen, is added to the view names
 * through linkSuffix.
 */
#include "tableStru.h"

#include "CThemedDBGrid.h"
#include "DBControls.h"
#include "Dialogs.h"
#include "FormWidgets.h"
#include "IniFile.h"
#include "KeyDictionarySql.h"
#include "Main.h"
#include "MainLink.h"
#include "ReturnKey.h"
#include "TOracleDataSet.h"
#include "TOracleQuery.h"
#include "TOracleSession.h"
#include "TableSelection.h"
#include "iKript.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QTreeWidget>

using namespace FormWidgets;

namespace {

// The business schemas come first in the owner list; the seventh is the site's own.
const QStringList kBuiltInOwners = {QStringLiteral("ZARN"),           QStringLiteral("VUZODI"),
                                    QStringLiteral("ZORVANT_PRENOS"), QStringLiteral("ZORV_SERVIS"),
                                    QStringLiteral("ZORV_UTIL"),      QStringLiteral("ZORV_AUDIT")};

// Ends directly after the view name so that a link suffix can follow it, as in "all_triggers@X",
// before the where clause is added.
const QString kTriggerColumns =
    QStringLiteral("select trigger_name,status,trigger_type,triggering_event,referencing_names,       "
                   "when_clause,description,trigger_body from all_triggers");

// Declares the bind variables as text, once per query. Later code that replaces the SQL binds
// values by these names without declaring them again.
void declareStrings(TOracleQuery& query, std::initializer_list<const char*> names)
{
    for (const char* name : names)
        query.DeclareVariable(QString::fromLatin1(name), otString);
}

void declareStrings(TOracleDataSet& dataSet, std::initializer_list<const char*> names)
{
    for (const char* name : names)
        dataSet.DeclareVariable(QString::fromLatin1(name), otString);
}

} // namespace

TfmTableStru::TfmTableStru(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("fmTableStru"));
    createDataSets();
    buildLayout();
    connectControls();
    guarded([this] { FormCreate(); });
}

TfmTableStru::~TfmTableStru() = default;

void TfmTableStru::createDataSets()
{
    // Created without SQL because the statement depends on the chosen link; btStruClick sets the
    // text before it opens the dataset.
    quTables = MainLink::dataSet(this, "quTables", {});
    declareStrings(*quTables, {"upor", "tabela"});
    quColumns = MainLink::dataSet(this, "quColumns", {});
    declareStrings(*quColumns, {"upor", "tabela", "kolona"});
    quTabCol = MainLink::query(this, "quTabCol", {});
    declareStrings(*quTabCol, {"upor", "tabela"});
    quData = MainLink::dataSet(this, "quData", {});
    // This dataset holds the table rows the user may edit, so it is made writable, unlike the
    // others set up here.
    quData->SetReadOnly(false);
    quData->SetReadBuffer(50);
    // Each posted change is committed at once.
    quData->AfterPost = [](TOracleDataSet& data) { data.Session()->Commit(); };
    // A deletion is committed as well, so a later rollback cannot bring the row back.
    quData->AfterDelete = [](TOracleDataSet& data) { data.Session()->Commit(); };
    quIdx = MainLink::query(this, "quIdx", {});
    declareStrings(*quIdx, {"upor", "tabela"});
    quIdxCol = MainLink::query(this, "quIdxCol", {});
    declareStrings(*quIdxCol, {"owner", "index_name"});
    quConstraint = MainLink::query(this, "quConstraint", {});
    declareStrings(*quConstraint, {"upor", "tabela"});
    quTrigg = MainLink::dataSet(
        this, "quTrigg", {kTriggerColumns + QStringLiteral("  where owner=:upor and table_name=:tabela")});
    declareStrings(*quTrigg, {"upor", "tabela"});
    // With "*" the first half of the OR is true and the name filter is off. The function still has
    // to exist for the statement to be accepted, which probeViews tests at start-up.
    quViews = MainLink::dataSet(
        this, "quViews",
        {QStringLiteral("select * from all_views"), QStringLiteral("where owner like :upor"),
         QStringLiteral("and (:tabela='*' or "
                        "zarn.pckZorvMemo.instrAllViews(all_views.owner,all_views.view_name,:tabela)>0)")});
    declareStrings(*quViews, {"upor", "tabela"});
    // Takes the same two variables as quViews, so fillViews can bind either dataset in the same
    // way.
    quMViews = MainLink::dataSet(
        this, "quMViews",
        {QStringLiteral("select * from all_Mviews"), QStringLiteral("where owner like :upor"),
         QStringLiteral(
             "and (:tabela='*' or "
             "zarn.pckZorvMemo.instrAllViews(all_mviews.owner,all_mviews.mview_name,:tabela)>0)")});
    declareStrings(*quMViews, {"upor", "tabela"});
    // Goes from the primary key of the table to the foreign keys that refer to it, in whatever
    // schema the user can see, and on to their columns. Keys that refer to a unique constraint are
    // not included. btPrepareClick needs this order: it groups neighbouring rows into one key and
    // takes the columns in the order they arrive.
    quAllFK = MainLink::query(
        this, "quAllFK",
        {QStringLiteral(
             "select fk.owner,fk.table_name,fk.constraint_name,fk.delete_rule,fk.deferrable,fk.deferred,"),
         QStringLiteral("       fk.status,col.column_name,col.position"),
         QStringLiteral("from all_constraints pk, all_constraints fk, all_cons_columns col"),
         QStringLiteral("where pk.owner=:upor and pk.table_name=:tabela and pk.constraint_type='P'"),
         QStringLiteral("  and fk.constraint_type='R' and fk.r_owner=pk.owner and "
                        "fk.r_constraint_name=pk.constraint_name"),
         QStringLiteral("  and col.owner=fk.owner and col.constraint_name=fk.constraint_name"),
         QStringLiteral("order by fk.owner,fk.constraint_name,col.position")});
    declareStrings(*quAllFK, {"upor", "tabela"});
    // Shared by execDyn and runScript, which set its SQL anew right before each Execute.
    quDyn = MainLink::query(this, "quDyn", {});
    keys_ = std::make_unique<KeyDictionarySql>(this, MainLink::session(), QStringLiteral("upor"));
}

void TfmTableStru::connectControls()
{
    onClick(btStru, this, &TfmTableStru::btStruClick);
    onClick(btRefresh, this, &TfmTableStru::btRefreshClick);
    connect(btExit, &QPushButton::clicked, this, [this] { closeToolWindow(*this); });
    onClick(cbCol, this, &TfmTableStru::cbColClick);
    // The signal comes with every keystroke and also when code changes the text, so cbDBLinkChange
    // has to cope with half-typed link names.
    connect(cbDBLink, &QComboBox::editTextChanged, this, [this] { guarded([this] { cbDBLinkChange(); }); });
    connect(cbUser, &QComboBox::editTextChanged, this, [this](const QString& text) { currOwner = text; });
    // Also sent when code changes the page with setCurrentWidget, but not when that page is
    // already in front.
    connect(pcTable, &QTabWidget::currentChanged, this, [this] { guarded([this] { pcTableChange(); }); });
    connect(quTables, &TOracleDataSet::CurrentChanged, this, [this] {
        guarded([this] {
            if (quTables->Active() && !quTables->IsEmpty()) takeCurrentTable();
        });
    });
    connect(quColumns, &TOracleDataSet::CurrentChanged, this, [this] {
        // Without the focus test, record changes made by code, such as opening quColumns in
        // btStruClick, could replace the current table. The test limits this to moves made while
        // the user is in the column grid.
        if (!dbgKolone->hasFocus() || !quColumns->Active() || quColumns->IsEmpty()) return;
        showCurrentTable(quColumns->FieldByName(QStringLiteral("TABLE_NAME")).AsString());
    });
    connect(dbgTables, &QAbstractItemView::clicked, this,
            [this] { guarded([this] { dbgTablesCellClick(); }); });
    connect(dbgKolone, &QAbstractItemView::doubleClicked, this,
            [this] { guarded([this] { dbgKoloneDblClick(); }); });
    // The memo is watched twice because focus events arrive at the memo itself, while mouse events
    // of a scrolling widget go to its viewport.
    for (QObject* watched : std::initializer_list<QObject*>{edTabela, cbUser, edFilter, sgColumns, dbCelMemo,
                                                            dbCelMemo->viewport()})
        watched->installEventFilter(this);
    // Qt presses a default button on Return within a QDialog; this window is a plain QWidget and
    // gets no such handling by itself.
    ReturnKey::pressesDefaultButton(*this);

    // Calls fillColumns directly, without the ctTabCol test, because a new order needs a refill
    // for the same table.
    connect(cbColOrder, &QComboBox::currentTextChanged, this,
            [this](const QString& order) { guarded([this, order] { fillColumns(order); }); });
    connect(sgColumns, &QTableWidget::cellClicked, this, [this](int row, int column) {
        if (column == 0) toggleColumnMark(row);
    });
    onClick(btWhere, this, &TfmTableStru::btWhereClick);
    connect(dbgData, &TThemedDBGrid::TitleClick, this, [this](int column) {
        guarded([this, column] { dataTitleClick(dbgData->Columns(column).FieldName); });
    });

    onClick(btSaveSelected, this, &TfmTableStru::btSaveSelectedClick);
    onClick(spInsert, this, &TfmTableStru::spInsertClick);
    onClick(spDelete, this, &TfmTableStru::spDeleteClick);
    onClick(SpeedButton1, this, &TfmTableStru::SpeedButton1Click);
    connect(tvSelected, &QTreeWidget::itemClicked, this, [this] { guarded([this] { tvSelectedClick(); }); });
    connect(tvSelected, &QTreeWidget::itemSelectionChanged, this,
            [this] { spDelete->setEnabled(!tvSelected->selectedItems().isEmpty()); });

    // For a scrolling widget the position is relative to the viewport, so the viewport has to do
    // the mapping to screen coordinates.
    connect(sgIndex, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { pmIndex->popup(sgIndex->viewport()->mapToGlobal(at)); });
    connect(sgConstraint, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        // The caption is worked out at each opening, since the status of the current row may have
        // changed. Without a current row the old caption stays.
        const QString caption = constraintSwitchCaption(sgConstraint->currentRow());
        if (!caption.isEmpty()) pmEnDis->setText(caption);
        pmConstraints->popup(sgConstraint->viewport()->mapToGlobal(at));
    });
    connect(dbgTrigger, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { pmTrigger->popup(dbgTrigger->viewport()->mapToGlobal(at)); });
    onClick(cbMaterlaizedView, this, &TfmTableStru::cbMaterlaizedViewClick);
    onClick(spUpdate, this, &TfmTableStru::spUpdateClick);

    onClick(btPrepare, this, &TfmTableStru::btPrepareClick);
    onClick(btDisable, this, &TfmTableStru::btDisableClick);
    onClick(btEnable, this, &TfmTableStru::btEnableClick);
    onClick(cbDrop, this, &TfmTableStru::cbDropClick);
}

void TfmTableStru::FormCreate()
{
    setLanguageTexts();
    edTabela->setFocus();
    // Kept in a member because dbgTablesCellClick builds the title again as table name plus this
    // text. User A on server B gives "  (A@B)"; without a main window it is empty.
    caption_ = fmMain ? QStringLiteral("  (%1@%2)").arg(fmMain->connUser, fmMain->connServer) : QString();
    setWindowTitle(windowTitle() + caption_);
    paSelected->setVisible(fmMain && fmMain->CurrStructureSelected == u"D");
    clearPageKeys();
    laCurrTable->clear();
    // Called directly to bring the grids and the column box in line with the initial state of the
    // checkbox.
    cbColClick();
    pcTable->setCurrentWidget(tabTables);
    for (const TableSelection::Entry& entry : TableSelection::read(win::IniFile(monitorIniPath())))
        TableSelection::add(*tvSelected, entry);
    fillOwnerList();
    // Has to follow fillOwnerList, because clearing and refilling the box changes its edit text.
    cbUser->setEditText(fmMain ? fmMain->currOwner.toUpper() : QString());
    currOwner = cbUser->currentText();
    // Must run before the first fillViews, which decides by p_viewAll whether tabela may be bound.
    probeViews();
    fillLinkList();
}

void TfmTableStru::fillOwnerList()
{
    QStringList owners = kBuiltInOwners;
    const QString siteOwner = win::IniFile(monitorIniPath())
                                  .readString(QStringLiteral("PL/SQL"), QStringLiteral("CURR_SITE_OWNER"));
    if (!siteOwner.isEmpty()) owners << siteOwner.toUpper();
    TOracleQuery users;
    users.SetSession(MainLink::session());
    users.SetSQL({QStringLiteral("select username from all_users order by username")});
    for (users.Execute(); !users.Eof(); users.Next()) {
        const QString user = users.FieldAsString(0);
        // The built-in owners and the site owner keep their places at the top; users already
        // listed are not repeated, whatever their case.
        if (!owners.contains(user, Qt::CaseInsensitive)) owners << user;
    }
    cbUser->clear();
    cbUser->addItems(owners);
}

void TfmTableStru::fillLinkList()
{
    TOracleQuery links;
    links.SetSession(MainLink::session());
    links.SetSQL({QStringLiteral("select db_link,userName from ALL_db_links")});
    bDbaLinks_user.clear();
    // Adding the first item changes the edit text. Unblocked, that would run cbDBLinkChange, which
    // hides pages and overwrites the owner box.
    const QSignalBlocker quiet(cbDBLink);
    for (links.Execute(); !links.Eof(); links.Next()) {
        // The two lists run in parallel: entry n here is the user of item n in the box.
        // cbDBLinkChange looks the user up by that index, so both must be filled in the same
        // order.
        bDbaLinks_user << links.FieldAsString(1);
        cbDBLink->addItem(links.FieldAsString(0));
    }
    // An empty text stands for the local database.
    cbDBLink->setEditText(QString());
}

void TfmTableStru::clearPageKeys()
{
    // An empty key differs from the name of any chosen table, so the next visit to a page loads it
    // again. Nothing is read at this point.
    for (QString* key : {&ctTabCol, &ctData, &ctIndexes, &ctConstraints, &ctTriggers, &ctReferences,
                         &ctDependencies, &ctViews})
        key->clear();
}

// Runs one statement and turns an exception into a message and a false result, so callers can
// refresh on success alone. The text is sent as given; putting names into proper form is the
// caller's task.
bool TfmTableStru::execDyn(const QString& niz)
{
    quDyn->SetSQL({niz});
    try {
        quDyn->Execute();
        return true;
    } catch (const std::exception& error) {
        Dialogs::showMessage(QString::fromUtf8(error.what()));
        return false;
    }
}

QString TfmTableStru::linkSuffix() const
{
    const QString link = cbDBLink->currentText();
    return link.isEmpty() ? QString() : u'@' + link;
}

void TfmTableStru::btStruClick()
{
    pcTable->setCurrentWidget(tabTables);
    const QString view = QStringLiteral("ALL_TABLES") + linkSuffix();
    // The list is closed before its SQL is replaced, because the view name may now carry another
    // link.
    quTables->Close();
    quTables->SetSQL(
        {QStringLiteral("SELECT owner,table_name,tablespace_name FROM  %1 WHERE OWNER like :upor AND "
                        "TABLE_NAME like :tabela  order by owner,table_name")
             .arg(view)});
    // The typed text is a prefix: "ORD" becomes "ORD%", and an empty box becomes "%" and matches
    // everything. An underscore in it stands for any one character, as usual with LIKE.
    quTables->SetVariable(QStringLiteral("upor"), cbUser->currentText() + u'%');
    quTables->SetVariable(QStringLiteral("tabela"), edTabela->text() + u'%');
    quTables->Open();
    if (cbCol->isChecked()) {
        quColumns->Close();
        // For NUMBER columns, precision and scale take the places of length and precision.
        // NUMBER(10,2) shows 10 and 2, while VARCHAR2(30) shows its length 30 and no precision.
        quColumns->SetSQL(
            {QStringLiteral(
                 "select OWNER,TABLE_NAME,COLUMN_NAME,DATA_TYPE,"
                 "decode(DATA_TYPE,'NUMBER',DATA_PRECISION,DATA_LENGTH) DATA_LENGTH,"
                 "decode(DATA_TYPE,'NUMBER',DATA_SCALE,DATA_PRECISION) DATA_PRECISION,NULLABLE,COLUMN_ID,"
                 "DATA_DEFAULT from %1 where OWNER like :upor and TABLE_NAME like :tabela and "
                 "column_name like :kolona order by owner,table_name,column_id")
                 .arg(QStringLiteral("ALL_TAB_COLUMNS") + linkSuffix())});
        quColumns->SetVariable(QStringLiteral("upor"), cbUser->currentText());
        quColumns->SetVariable(QStringLiteral("tabela"), edTabela->text() + u'%');
        quColumns->SetVariable(QStringLiteral("kolona"), edKolona->text() + u'%');
        quColumns->Open();
        // With the focus here, the handler of quColumns starts to follow the grid, so moving
        // through the columns also changes the current table.
        dbgKolone->setFocus();
    } else {
        dbgTables->setFocus();
    }
}

void TfmTableStru::cbColClick()
{
    const bool columns = cbCol->isChecked();
    // The two grids take turns: one is visible when the other is not. The column filter is emptied
    // when it goes out of use.
    edKolona->setEnabled(columns);
    dbgKolone->setVisible(columns);
    dbmCol->setVisible(columns);
    dbgTables->setVisible(!columns);
    if (!columns) edKolona->clear();
}

void TfmTableStru::showCurrentTable(const QString& table)
{
    // This is the name the page keys are compared with. The method itself loads nothing; the
    // caller decides which page to fill.
    currTableName = table;
    laCurrTable->setText(table);
    btPrepare->setEnabled(true);
}

void TfmTableStru::emptyScripts()
{
    // The scripts belong to the table they were prepared for, so they go when another table is
    // taken.
    meBrisi->clear();
    meNazaj->clear();
}

void TfmTableStru::takeCurrentTable()
{
    showCurrentTable(quTables->FieldByName(QStringLiteral("TABLE_NAME")).AsString());
    emptyScripts();
    edFilter->clear();
    // The columns are loaded whichever page is in front, and this is why TabColumns is left out of
    // the dispatch below.
    if (ctTabCol != currTableName) fillColumns(QStringLiteral("Column_id"));
    if (pcTable->currentWidget() != TabColumns) pageDispatch();
}

void TfmTableStru::dbgTablesCellClick()
{
    if (!quTables->Active() || quTables->IsEmpty()) return;
    showCurrentTable(quTables->FieldByName(QStringLiteral("TABLE_NAME")).AsString());
    currOwner = cbUser->currentText();
    emptyScripts();
    // Lets waiting events, such as repaints, run before the data query, which can take long on a
    // big table. Other handlers may therefore run at this point.
    QCoreApplication::processEvents();
    pcTable->setCurrentWidget(tabData);
    setWindowTitle(currTableName + caption_);
    // Changing the page leads to fillData through pageDispatch, but no signal comes if tabData was
    // already in front; this call covers that case.
    fillData();
}

void TfmTableStru::cbUserExit()
{
    if (cbUser->currentText() == currOwner) return;
    clearPageKeys();
    currOwner = cbUser->currentText();
}

void TfmTableStru::pcTableChange()
{
    // isHidden tells whether the memo itself was hidden. isVisible would not do, as it is also
    // false when a parent is out of sight. Clearing the field first detaches the memo from the
    // data.
    if (pcTable->currentWidget() != tabData && !dbCelMemo->isHidden()) {
        dbCelMemo->SetDataField(QString());
        dbCelMemo->hide();
    }
    if (pcTable->currentWidget() == tabTables) currOwner = cbUser->currentText();
    pageDispatch();
}

void TfmTableStru::pageDispatch()
{
    QWidget* page = pcTable->currentWidget();
    // The VIEWS page can list views without a table; the other pages have nothing to show until
    // one is chosen.
    if (currTableName.isEmpty() && page != tabView) return;
    // Return starts the table search again after a page change, until edFilter gets the focus and
    // makes btWhere the default.
    btStru->setDefault(true);
    btWhere->setDefault(false);
    if (page == tabIndexs)
        fillIndexes();
    else if (page == tabTrigg)
        fillTriggers();
    else if (page == tabRef)
        fillReferences();
    else if (page == tabDep)
        fillDependencies();
    else if (page == tabConstr)
        fillConstraints();
    else if (page == tabData)
        fillData();
    else if (page == TabColumns) {
        // The key is tested here and not left to fillColumns, which cbColOrder also calls for an
        // unchanged table.
        if (ctTabCol != currTableName) fillColumns(QStringLiteral("Column_id"));
    } else if (page == tabView)
        fillViews();
}

void TfmTableStru::btRefreshClick()
{
    clearPageKeys();
    if (pcTable->currentWidget() == tabData) quData->SQL().clear();
    // Reloads the page in front at once; the others follow when they are next opened, as their
    // keys are now empty.
    pageDispatch();
}

void TfmTableStru::cbDBLinkChange()
{
    const QString link = cbDBLink->currentText();
    // These pages are offered for the local database alone and disappear as soon as the link box
    // holds any text.
    for (QWidget* page : {tabConstr, tabDep, tabEnDis, tabRef, tabView})
        pcTable->setTabVisible(pcTable->indexOf(page), link.isEmpty());
    quTrigg->Close();
    // The link is part of the statement text, so the text is rebuilt at each change. fillTriggers
    // later binds the variables and opens it.
    quTrigg->SetSQL(
        {kTriggerColumns + linkSuffix() + QStringLiteral("  where owner=:upor and table_name=:tabela")});
    if (link.isEmpty()) {
        cbUser->setEditText(QString());
        return;
    }
    // MatchFixedString compares the whole text without regard to case. The size test guards the
    // lookup in the parallel list of users.
    const int listed = cbDBLink->findText(link, Qt::MatchFixedString);
    if (listed >= 0 && listed < bDbaLinks_user.size()) {
        cbUser->setEditText(bDbaLinks_user.at(listed));
        return;
    }
    // Without the focus the text was set by code and not typed, so the remote server is not asked.
    if (!cbDBLink->hasFocus()) return;
    // A typed link that is not listed: its own users, or the server's word why not.
    TOracleQuery users;
    users.SetSession(MainLink::session());
    users.SetSQL({QStringLiteral("select username from all_users%1 order by username").arg(linkSuffix())});
    // Runs before the box is cleared: if the link does not work, the exception leaves the present
    // owner list in place.
    users.Execute();
    cbUser->clear();
    for (; !users.Eof(); users.Next())
        cbUser->addItem(users.FieldAsString(0));
    // The first item added to an empty box becomes its text, so it is cleared to leave the choice
    // to the user.
    cbUser->setEditText(QString());
}

bool TfmTableStru::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (watched == edTabela && type == QEvent::FocusIn) btStru->setDefault(true);
    // Leaving the name box takes the current record of the list as the chosen table. The scripts
    // are emptied, but no page is loaded here.
    if (watched == edTabela && type == QEvent::FocusOut && quTables->Active() && !quTables->IsEmpty())
        guarded([this] {
            showCurrentTable(quTables->FieldByName(QStringLiteral("TABLE_NAME")).AsString());
            currOwner = cbUser->currentText();
            emptyScripts();
        });
    if (watched == cbUser && type == QEvent::FocusOut) cbUserExit();
    if (watched == edFilter && type == QEvent::FocusIn) {
        // An empty filter starts with the keyword, so the user can go on with the condition; text
        // already there is kept.
        if (edFilter->text().isEmpty()) edFilter->setText(QStringLiteral("WHERE "));
        btWhere->setDefault(true);
        btStru->setDefault(false);
    }
    if (watched == edFilter && type == QEvent::FocusOut) btWhere->setDefault(false);
    if (watched == sgColumns && type == QEvent::FocusOut) guarded([this] { sgColumnsExit(); });
    if (watched == sgColumns && type == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space && sgColumns->currentRow() >= 0) {
        toggleColumnMark(sgColumns->currentRow());
        // Marks the key as handled, so the grid does not react to the space bar as well.
        return true;
    }
    if (watched == dbCelMemo && type == QEvent::FocusIn) {
        // The old height is saved so that losing the focus can restore it: a memo of 60 grows to
        // 200 and goes back to 60.
        svHeightCelMemo = dbCelMemo->height();
        dbCelMemo->setFixedHeight(svHeightCelMemo + 140);
    }
    if (watched == dbCelMemo && type == QEvent::FocusOut) dbCelMemo->setFixedHeight(svHeightCelMemo);
    // A double click inside the memo closes it, with the field detached first as in pcTableChange.
    if (watched == dbCelMemo->viewport() && type == QEvent::MouseButtonDblClick) {
        dbCelMemo->SetDataField(QString());
        dbCelMemo->hide();
    }
    // Apart from the space bar above, events are passed on, so the watched controls keep their
    // normal behaviour.
    return QWidget::eventFilter(watched, event);
}
