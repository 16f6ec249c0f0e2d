// The browser's controls, their layout and the language routine.
#include "CThemedDBGrid.h"
#include "ColumnFitting.h"
#include "DBControls.h"
#include "DBNavigator.h"
#include "FormWidgets.h"
#include "IGridUtils.h"
#include "Main.h"
#include "MainLink.h"
#include "tableStru.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QSplitter>
#include <QTabWidget>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace FormWidgets;

namespace {

// An editable box that turns typed text into upper case. setEditText raises the same signal again,
// but that time the text equals its upper case form and the handler stops: "emp" becomes "EMP"
// after one extra call.
QComboBox* upperCombo(QWidget* owner, const char* name)
{
    auto* box = named<QComboBox>(name, owner);
    box->setEditable(true);
    QObject::connect(box, &QComboBox::editTextChanged, box, [box](const QString& text) {
        if (text != text.toUpper()) box->setEditText(text.toUpper());
    });
    return box;
}

// A read-only grid with one column for each given width, so the length of the list also sets how
// many header labels and cells fit. Whole rows are selected, one at a time; a page that needs
// something else changes it afterwards.
QTableWidget* stringGrid(QWidget* owner, const char* name, const std::vector<int>& widths, int rowHeight)
{
    auto* grid = named<QTableWidget>(name, owner);
    grid->setColumnCount(int(widths.size()));
    for (int column = 0; column < int(widths.size()); ++column)
        grid->setColumnWidth(column, widths[column]);
    grid->verticalHeader()->setDefaultSectionSize(rowHeight);
    grid->verticalHeader()->hide();
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The widths given are for a smaller font: a text they would cut widens its column.
    WidenColumnsWhenFilled(grid);
    return grid;
}

// The grid only gets a pointer to the data set and takes no part in creating it. Grids and memos
// given the same data set share its current row.
TThemedDBGrid* dataGrid(QWidget* owner, const char* name, TOracleDataSet* dataSet)
{
    auto* grid = new TThemedDBGrid(owner);
    grid->setObjectName(QString::fromLatin1(name));
    grid->SetDataSet(dataSet);
    return grid;
}

// Binds a memo to one field of the data set's current row, so that moving in a grid on the same
// data set changes the text shown.
TDBMemo* boundMemo(QWidget* owner, const char* name, TOracleDataSet* dataSet, const QString& field)
{
    auto* memo = named<TDBMemo>(name, owner);
    memo->SetDataSet(dataSet);
    memo->SetDataField(field);
    return memo;
}

// The layout installs itself on the page and is owned by it, which is why callers may use the
// result once and drop it.
QVBoxLayout* pageLayout(QWidget* page)
{
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(2, 2, 2, 2);
    return layout;
}

} // namespace

// Builds the whole form. The data sets must exist before this runs, since the page builders pass
// their pointers on at once. pcTable comes first because each page adds itself to it, and the
// order of the calls is the order of the tabs. setLanguageTexts can run only afterwards, as it
// writes to the controls made here.
void TfmTableStru::buildLayout()
{
    pcTable = named<QTabWidget>("pcTable", this);
    buildTablesPage();
    buildDataPage();
    buildColumnsPage();
    buildIndexPages();
    buildTreePages();
    buildEnableDisablePage();
    buildViewsPage();

    // The selection panel keeps its fixed width and the tabs take the rest. While the panel is
    // hidden it takes no room, so the tabs fill the full width.
    auto* body = new QHBoxLayout;
    body->addWidget(buildSelectionPanel());
    body->addWidget(pcTable, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(buildHeader());
    layout->addLayout(body, 1);
    resize(1000, 620);
}

// Two rows above the pages: the search fields with the execute button, and below them the name of
// the current table with refresh and exit. The controls are children of the header; the layouts
// only place them.
QWidget* TfmTableStru::buildHeader()
{
    auto* header = named<QWidget>("paHeader", this);
    laOwner = label(header, "laOwner", QStringLiteral("Owner:"));
    cbUser = upperCombo(header, "cbUser");
    cbUser->setMinimumWidth(140);
    laTable = label(header, "laTable", QStringLiteral("Table:"));
    edTabela = upperEdit(header, "edTabela");
    laCol = label(header, "laCol", QStringLiteral("Column:"));
    edKolona = upperEdit(header, "edKolona");
    cbCol = named<QCheckBox>("cbCol", QStringLiteral("Search columns"), header);
    cbDBLink = upperCombo(header, "cbDBLink");
    cbDBLink->setMinimumWidth(100);
    btStru = pushButton(header, "btStru", QString(), QStringLiteral("Execute"));
    btStru->setIcon(style()->standardIcon(QStyle::SP_MediaPlay));
    btRefresh = pushButton(header, "btRefresh", QStringLiteral("&Refresh"));
    btExit = pushButton(header, "btExit", QStringLiteral("E&xit"));
    SpeedButton1 =
        toolButton(header, "SpeedButton1", QStyle::SP_FileDialogListView, QStringLiteral("Selection ON/OFF"));
    spUpdate = toolButton(header, "spUpdate", QStyle::SP_FileDialogDetailedView, QString());
    laCurrTable = label(header, "laCurrTable", QString());
    // The label's own font is enlarged, so it follows the desktop setting: 10 points become 13.
    QFont font = laCurrTable->font();
    font.setPointSizeF(font.pointSizeF() * 1.3);
    font.setBold(true);
    laCurrTable->setFont(font);
    // The style sheet names only the colour, so the size and weight set above remain.
    laCurrTable->setStyleSheet(QStringLiteral("color: blue"));

    auto* top = new QHBoxLayout;
    top->addWidget(SpeedButton1);
    top->addWidget(laOwner);
    top->addWidget(cbUser);
    top->addWidget(laTable);
    top->addWidget(edTabela);
    top->addWidget(cbCol);
    top->addWidget(laCol);
    top->addWidget(edKolona);
    // This label is not kept in a member, so setLanguageTexts cannot reach it and it reads the
    // same in both languages.
    top->addWidget(label(header, "laDBLink", QStringLiteral("DB_link:")));
    top->addWidget(cbDBLink);
    top->addWidget(btStru);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(spUpdate);
    // The stretch gives the table name all spare width and pushes the two buttons to the right
    // edge.
    bottom->addWidget(laCurrTable, 1);
    bottom->addWidget(btRefresh);
    bottom->addWidget(btExit);
    auto* layout = new QVBoxLayout(header);
    // The form's outer layout already has margins; a second set would indent the header against
    // the pages.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(top);
    layout->addLayout(bottom);
    return header;
}

// The list of remembered tables with its save, delete and insert buttons. The tree starts empty
// here and is filled through TableSelection::add.
QWidget* TfmTableStru::buildSelectionPanel()
{
    paSelected = named<QWidget>("paSelected", this);
    paSelected->setFixedWidth(120);
    laSelection = label(paSelected, "laSelection", QStringLiteral("Selection"));
    tvSelected = named<QTreeWidget>("tvSelected", paSelected);
    tvSelected->setHeaderHidden(true);
    // The node texts are data that TableSelection splits and stores, so they are not to be typed
    // over in place.
    tvSelected->setEditTriggers(QAbstractItemView::NoEditTriggers);
    btSaveSelected = pushButton(paSelected, "btSaveSelected", QStringLiteral("Save"));
    spDelete = toolButton(paSelected, "spDelete", QStyle::SP_TrashIcon, QString());
    // A new tree has no entry to delete, so the button starts disabled.
    spDelete->setEnabled(false);
    spInsert = toolButton(paSelected, "spInsert", QStyle::SP_FileDialogNewFolder, QString());
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btSaveSelected, 1);
    buttons->addWidget(spDelete);
    buttons->addWidget(spInsert);
    auto* layout = new QVBoxLayout(paSelected);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(laSelection);
    layout->addWidget(tvSelected, 1);
    layout->addLayout(buttons);
    // Hidden explicitly, so showing the form does not bring the panel up. SpeedButton1Click
    // switches it, and adding a table from either grid of the Tables page shows it.
    paSelected->hide();
    return paSelected;
}

// Two grids one above the other, tables and columns, with a small memo for the column's default
// value. Both grids are for looking up only, so their cells cannot be edited and a click marks the
// whole row.
void TfmTableStru::buildTablesPage()
{
    tabTables = named<QWidget>("tabTables");
    dbgTables = dataGrid(tabTables, "dbgTables", quTables);
    FitColumnsWhenOpened(dbgTables);
    dbgTables->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbgTables->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbgKolone = dataGrid(tabTables, "dbgKolone", quColumns);
    FitColumnsWhenOpened(dbgKolone);
    dbgKolone->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbgKolone->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Bound to the same data set as dbgKolone, so it shows the default of the column that is
    // current in that grid.
    dbmCol = boundMemo(tabTables, "dbmCol", quColumns, QStringLiteral("DATA_DEFAULT"));
    // The lock is set on the data link, which keeps edits in the memo from reaching the query's
    // field.
    dbmCol->DataLink()->SetReadOnly(true);
    // The two grids share the height equally through their stretch of 1; the limit keeps the memo
    // from taking more than a few lines.
    dbmCol->setMaximumHeight(60);
    auto* layout = pageLayout(tabTables);
    layout->addWidget(dbgTables, 1);
    layout->addWidget(dbgKolone, 1);
    layout->addWidget(dbmCol);
    pcTable->addTab(tabTables, QStringLiteral("Tables"));
}

// The page for the rows themselves. Unlike the other data grids, this one keeps its edit triggers,
// and the navigator on the same data set offers insert, delete and post. The query has no SQL
// until fillData gives it one.
void TfmTableStru::buildDataPage()
{
    tabData = named<QWidget>("tabData");
    dbgData = dataGrid(tabData, "dbgData", quData);
    // The handler runs at each painting of a cell and reads dbgData through the form, so the form
    // must outlive the grid's last paint.
    dbgData->OnDrawColumnCell = [this](QPainter& painter, const QRect& rect, const QModelIndex& index,
                                       const TColumn& column, QStyle::State) {
        DrawNullCell(painter, dbgData, rect, index, column);
    };
    // With this policy Qt builds the context menu from the grid's actions, so adding the action
    // below gives both the menu item and the shortcut.
    dbgData->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto* fit = new QAction(QStringLiteral("Prilagodi stolpce"), dbgData);
    // The keypad modifier limits the shortcut to Ctrl and the plus of the number block; the plus
    // of the main keys does not trigger it.
    fit->setShortcut(QKeySequence(Qt::ControlModifier | Qt::KeypadModifier | Qt::Key_Plus));
    // While a cell is being edited the focus is in a child of the grid, and the shortcut must work
    // there too.
    fit->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    dbgData->addAction(fit);
    connect(fit, &QAction::triggered, this, [this] { guarded([this] { adjustDataColumns(); }); });
    // Gets its data set here but no field. dataTitleClick sets the field of the clicked column and
    // shows the memo, which stays hidden until then.
    dbCelMemo = named<TDBMemo>("dbCelMemo", tabData);
    dbCelMemo->SetDataSet(quData);
    dbCelMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // svHeightCelMemo is read at this moment, so it needs its value before buildLayout is called.
    dbCelMemo->setFixedHeight(svHeightCelMemo);
    dbCelMemo->hide();
    edFilter = named<QLineEdit>("edFilter", tabData);
    btWhere = pushButton(tabData, "btWhere", QString(), QStringLiteral("Filter"));
    btWhere->setIcon(style()->standardIcon(QStyle::SP_DialogApplyButton));
    OracleNavigator1 = named<TDBNavigator>("OracleNavigator1", tabData);
    OracleNavigator1->SetVisibleButtons(
        {nbInsert, nbDelete, nbEdit, nbPost, nbCancel, nbEnterQBE, nbExecuteQBE, nbRefresh});
    OracleNavigator1->SetDataSet(quData);
    // The navigator's language is chosen here and not in setLanguageTexts, so a later call of that
    // routine does not change it.
    if (MainLink::slovenian()) OracleNavigator1->SetLanguage(MsgDlgLanguage::Slovenian);

    auto* filter = new QHBoxLayout;
    filter->addWidget(label(tabData, "laFilter", QStringLiteral("Filter:")));
    filter->addWidget(edFilter, 1);
    filter->addWidget(btWhere);
    filter->addWidget(OracleNavigator1);
    auto* layout = pageLayout(tabData);
    layout->addLayout(filter);
    layout->addWidget(dbgData, 1);
    layout->addWidget(dbCelMemo);
    pcTable->addTab(tabData, QStringLiteral("D A T A"));
}

// The grid that fillColumns fills and whose first column holds the marks for the data select. Its
// nine widths belong to the nine cells of a row and to the nine header labels; a new column has to
// be added in all three places.
void TfmTableStru::buildColumnsPage()
{
    TabColumns = named<QWidget>("TabColumns");
    sgColumns = stringGrid(TabColumns, "sgColumns", {35, 118, 90, 37, 37, 43, 354, 35, 91}, 18);
    // Replaces the row selection set by stringGrid, so that a click picks a single cell of the
    // row.
    sgColumns->setSelectionBehavior(QAbstractItemView::SelectItems);
    cbColOrder = named<QComboBox>("cbColOrder", TabColumns);
    // These are column names of ALL_TAB_COLUMNS in the form that fillColumns appends to "order by
    // tabCol.". They must stay valid names and therefore must not be translated.
    cbColOrder->addItems({QStringLiteral("Column_name"), QStringLiteral("Column_id"),
                          QStringLiteral("Data_length"), QStringLiteral("Data_type"),
                          QStringLiteral("Nullable")});
    // Without this the first item, Column_name, would be current. Column_id is also the order
    // tvSelectedClick asks for.
    cbColOrder->setCurrentText(QStringLiteral("Column_id"));
    auto* sort = new QHBoxLayout;
    sort->addWidget(label(TabColumns, "laSort", QStringLiteral("Sort: ")));
    sort->addWidget(cbColOrder);
    sort->addStretch();
    auto* layout = pageLayout(TabColumns);
    layout->addLayout(sort);
    layout->addWidget(sgColumns, 1);
    pcTable->addTab(TabColumns, QStringLiteral("Columns"));
}

// Three pages whose rows can be changed from a context menu: indexes, constraints and triggers.
// The menus are children of the form and not of the grids, and their actions run through guarded.
void TfmTableStru::buildIndexPages()
{
    tabIndexs = named<QWidget>("tabIndexs");
    sgIndex = stringGrid(tabIndexs, "sgIndex", {213, 355}, 20);
    // With this policy the grid shows no menu by itself but only emits a signal with the position;
    // whoever receives it has to open pmIndex.
    sgIndex->setContextMenuPolicy(Qt::CustomContextMenu);
    pmIndex = named<QMenu>("pmIndex", this);
    connect(pmIndex->addAction(QStringLiteral("Drop")), &QAction::triggered, this,
            [this] { guarded([this] { dropIndex(); }); });
    pageLayout(tabIndexs)->addWidget(sgIndex);
    pcTable->addTab(tabIndexs, QStringLiteral("Indexes"));

    tabConstr = named<QWidget>("tabConstr");
    sgConstraint = stringGrid(tabConstr, "sgConstraint", {232, 236, 37, 61}, 20);
    sgConstraint->setContextMenuPolicy(Qt::CustomContextMenu);
    pmConstraints = named<QMenu>("pmConstraints", this);
    connect(pmConstraints->addAction(QStringLiteral("Drop")), &QAction::triggered, this,
            [this] { guarded([this] { dropConstraint(); }); });
    // This action is kept in a member, unlike Drop, so that other code of the form can reach it
    // after the menu is built.
    pmEnDis = pmConstraints->addAction(QStringLiteral("Enable/Disable"));
    pmEnDis->setObjectName(QStringLiteral("pmEnDis"));
    connect(pmEnDis, &QAction::triggered, this, [this] { guarded([this] { switchConstraint(); }); });
    pageLayout(tabConstr)->addWidget(sgConstraint);
    pcTable->addTab(tabConstr, QStringLiteral("Constraints"));

    tabTrigg = named<QWidget>("tabTrigg");
    dbgTrigger = dataGrid(tabTrigg, "dbgTrigger", quTrigg);
    FitColumnsWhenOpened(dbgTrigger);
    dbgTrigger->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbgTrigger->setContextMenuPolicy(Qt::CustomContextMenu);
    pmTrigger = named<QMenu>("pmTrigger", this);
    // Both actions call switchTrigger and differ only in the flag: false for Disable, true for
    // Enable.
    connect(pmTrigger->addAction(QStringLiteral("Disable")), &QAction::triggered, this,
            [this] { guarded([this] { switchTrigger(false); }); });
    connect(pmTrigger->addAction(QStringLiteral("Enable")), &QAction::triggered, this,
            [this] { guarded([this] { switchTrigger(true); }); });
    // Shares quTrigg with the grid above it, so the body shown is that of the current trigger. It
    // is read-only, as the triggers are changed through the menu alone.
    DBMemo1 = boundMemo(tabTrigg, "DBMemo1", quTrigg, QStringLiteral("TRIGGER_BODY"));
    DBMemo1->DataLink()->SetReadOnly(true);
    // The splitter lets the user divide the height between the list and the body, which can be
    // long.
    auto* split = new QSplitter(Qt::Vertical, tabTrigg);
    split->addWidget(dbgTrigger);
    split->addWidget(DBMemo1);
    pageLayout(tabTrigg)->addWidget(split);
    pcTable->addTab(tabTrigg, QStringLiteral("Triggers"));
}

// Only the two empty trees are made here, one for references and one for dependencies. Each has a
// single column, so the header would only show a number and is hidden.
void TfmTableStru::buildTreePages()
{
    tabRef = named<QWidget>("tabRef");
    tvRef = named<QTreeWidget>("tvRef", tabRef);
    tvRef->setHeaderHidden(true);
    pageLayout(tabRef)->addWidget(tvRef);
    pcTable->addTab(tabRef, QStringLiteral("References"));
    tabDep = named<QWidget>("tabDep");
    tvDep = named<QTreeWidget>("tvDep", tabDep);
    tvDep->setHeaderHidden(true);
    pageLayout(tabDep)->addWidget(tvDep);
    pcTable->addTab(tabDep, QStringLiteral("Dependencies"));
}

// Two text boxes side by side below a row of buttons. The stretch between the buttons keeps the
// drop option and the prepare button on the left, apart from the two that act on references.
void TfmTableStru::buildEnableDisablePage()
{
    tabEnDis = named<QWidget>("tabEnDis");
    meBrisi = textBox(tabEnDis, "meBrisi", false);
    meNazaj = textBox(tabEnDis, "meNazaj", false);
    cbDrop = named<QCheckBox>("cbDrop", QStringLiteral("Drop option"), tabEnDis);
    btPrepare = pushButton(tabEnDis, "btPrepare", QStringLiteral("Prepare Script"));
    btDisable = pushButton(tabEnDis, "btDisable", QStringLiteral("Disable  References"));
    // Both reference buttons start disabled, so at first only btPrepare can be pressed.
    btDisable->setEnabled(false);
    btEnable = pushButton(tabEnDis, "btEnable", QStringLiteral("Enable References"));
    btEnable->setEnabled(false);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cbDrop);
    buttons->addWidget(btPrepare);
    buttons->addStretch();
    buttons->addWidget(btDisable);
    buttons->addWidget(btEnable);
    auto* memos = new QHBoxLayout;
    memos->addWidget(meBrisi);
    memos->addWidget(meNazaj);
    auto* layout = pageLayout(tabEnDis);
    layout->addLayout(buttons);
    layout->addLayout(memos, 1);
    pcTable->addTab(tabEnDis, QStringLiteral("Enable/Disable"));
}

// A read-only list of views with the text of the current one below it; grid and memo follow each
// other through quViews. The check box stands outside the splitter, so dragging the divider does
// not affect it.
void TfmTableStru::buildViewsPage()
{
    tabView = named<QWidget>("tabView");
    dbgViews = dataGrid(tabView, "dbgViews", quViews);
    FitColumnsWhenOpened(dbgViews);
    dbgViews->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBMemo2 = boundMemo(tabView, "DBMemo2", quViews, QStringLiteral("TEXT"));
    DBMemo2->DataLink()->SetReadOnly(true);
    cbMaterlaizedView = named<QCheckBox>("cbMaterlaizedView", QStringLiteral("Materlaized View"), tabView);
    auto* split = new QSplitter(Qt::Vertical, tabView);
    split->addWidget(dbgViews);
    split->addWidget(DBMemo2);
    auto* layout = pageLayout(tabView);
    layout->addWidget(cbMaterlaizedView);
    layout->addWidget(split, 1);
    pcTable->addTab(tabView, QStringLiteral("VIEWS"));
}

// Sets the message texts and the grid headers for both languages. The English texts are assigned
// first and replaced when the language is Slovenian. Captions of buttons, labels and tabs are
// touched only in the Slovenian branch, because the builders already gave them their English
// wording.
void TfmTableStru::setLanguageTexts()
{
    nizDrop = QStringLiteral("Drop References");
    nizCreate = QStringLiteral("Create References");
    nizDisable = QStringLiteral("Disable References");
    nizEnable = QStringLiteral("Enable References");
    nizBack = QStringLiteral("Script is saved into ");
    nizSucc = QStringLiteral("SUCCESFULL");
    nizUnSucc = QStringLiteral("UNSUCCESFULL");
    // The order must match the cells that fillColumns writes: the mark first, then name and type,
    // and the default value last.
    QStringList columns = {
        QStringLiteral("Show"),    QStringLiteral("Column name"), QStringLiteral("Type"),
        QStringLiteral("Len"),     QStringLiteral("Prec"),        QStringLiteral("Null"),
        QStringLiteral("Comment"), QStringLiteral("id"),          QStringLiteral("Default")};
    QStringList indexes = {QStringLiteral("Index Name"), QStringLiteral("Columns")};
    QStringList constraints = {QStringLiteral("Constraint Name"), QStringLiteral("Primary Key / Value"),
                               QStringLiteral("Type"), QStringLiteral("Status")};
    setWindowTitle(QStringLiteral("Table structure"));
    if (MainLink::slovenian()) {
        setWindowTitle(QStringLiteral("TABELE-strukture,podatki..."));
        laOwner->setText(QStringLiteral("Upor.:"));
        laTable->setText(QStringLiteral("Tabela:"));
        laCol->setText(QStringLiteral("Polje:"));
        cbCol->setText(QStringLiteral("Iskanje kolon"));
        // These three captions are taken from the main form, so fmMain must exist when the
        // language is Slovenian.
        btRefresh->setText(fmMain->nizRefresh);
        btExit->setText(fmMain->nizExit);
        btSaveSelected->setText(fmMain->nizSave);
        laSelection->setText(QStringLiteral("Izbira"));
        // Each text is tied to its page and not to a tab number, so the order of the calls in
        // buildLayout can change without changing this table. A page that is not listed, such as
        // tabView, keeps its caption.
        const std::pair<QWidget*, const char*> tabs[] = {
            {tabTables, "Tabele"},      {TabColumns, "Struktura"}, {tabConstr, "Konstrainti"},
            {tabData, "P O D A T K I"}, {tabDep, "Odvisnosti"},    {tabEnDis, "Ukini/Dovoli"},
            {tabIndexs, "Indeksi"},     {tabRef, "Reference"},     {tabTrigg, "Trigerji"}};
        // The texts are plain character pointers and are read as UTF-8; indexOf finds the present
        // place of the page.
        for (const auto& [page, text] : tabs)
            pcTable->setTabText(pcTable->indexOf(page), QString::fromUtf8(text));
        cbDrop->setText(QStringLiteral("Tip brisanja"));
        btPrepare->setText(QStringLiteral("Pripravi skripto"));
        btDisable->setText(QStringLiteral("Izklopi reference"));
        btEnable->setText(QStringLiteral("Vklopi reference"));
        // The same nine places as in the English list, since the headers are assigned by position.
        columns = {QStringLiteral("Prik."),    QStringLiteral("Ime polja"), QStringLiteral("Tip"),
                   QStringLiteral("Dol"),      QStringLiteral("Dec"),       QStringLiteral("Prazno"),
                   QStringLiteral("Komentar"), QStringLiteral("Zap.št"),    QStringLiteral("Prednast.")};
        indexes = {QStringLiteral("Indeks"), QStringLiteral("Polje")};
        constraints = {QStringLiteral("Konstraint"), QStringLiteral("Primarni ključ /Vrednost"),
                       QStringLiteral("Tip"), QStringLiteral("Status")};
        nizDrop = QStringLiteral("Briši reference");
        nizCreate = QStringLiteral("Kreiraj reference");
        nizDisable = QStringLiteral("Izklopi reference");
        nizEnable = QStringLiteral("Vklopi reference");
        nizBack = QStringLiteral("Skripta je shranjena v datoteko ");
        nizSucc = QStringLiteral("USPEŠNO");
        nizUnSucc = QStringLiteral("NEUSPEŠNO");
    }
    // Done last, so one call for each grid serves both languages. The columns must exist by then,
    // because Qt ignores labels beyond the column count; stringGrid created them. Emptying the
    // rows later leaves these headers in place.
    sgColumns->setHorizontalHeaderLabels(columns);
    sgIndex->setHorizontalHeaderLabels(indexes);
    sgConstraint->setHorizontalHeaderLabels(constraints);
}
