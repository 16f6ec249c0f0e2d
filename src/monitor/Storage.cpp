/*
 * Manages the tablespaces, datafiles and rollback segments of an Oracle database from a tree of
 * names and a stack of pages. A click on a tree root lists its family in the grid of quShow; a
 * click on a name loads its dictionary row into a page and keeps a snapshot of the controls. The
 * apply buttons read the page again and hand it with that snapshot to StorageApply, whose plan
 * runPlan executes statement by statement. currNew and currName tell which object the page holds,
 * so a show method has to run before an apply.
 */
#include "Storage.h"

#include "CThemedDBGrid.h"
#include "DdlNames.h"
#include "DebugDisplay.h"
#include "Dialogs.h"
#include "EOracleError.h"
#include "FormWidgets.h"
#include "MonitorQueries.h"
#include "PasswordMask.h"
#include "SistemTab.h"
#include "StorageSizeEdit.h"
#include "TOracleDataSet.h"
#include "TOracleQuery.h"
#include "fmMonitor.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

using FormWidgets::named;
using namespace DdlNames;

namespace {

const QString kTablespace = QStringLiteral("Tablespace");
const QString kDatafile = QStringLiteral("Datafile");
const QString kRollback = QStringLiteral("RollbackSegment");

QString flag(bool on)
{
    return on ? QStringLiteral("T") : QStringLiteral("F");
}

} // namespace

// The order matters: quShow exists before the grid that shows it, the pages are built before
// fillTablespaceCombos fills their combo boxes, and the tree is loaded before its names are
// measured.
TfmStorage::TfmStorage(TfmMonitor& monitor, QWidget* parent) : QWidget(parent), monitor_(monitor)
{
    setObjectName(QStringLiteral("fmStorage"));
    setWindowTitle(QStringLiteral("Upravljalec uskladiščenja"));
    quShow = new TOracleDataSet(this);
    quShow->setObjectName(QStringLiteral("quShow"));
    quShow->SetSession(monitor.osOracle);
    quShow->SetReadOnly(true);
    quShow->SetQueryAllRecords(true);

    tvStorage = named<QTreeWidget>("tvStorage", this);
    tvStorage->setHeaderHidden(true);
    // Names are shown whole; a name wider than the pane scrolls.
    tvStorage->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // Stretching the last section would override ResizeToContents, as the tree's single column is
    // also its last.
    tvStorage->header()->setStretchLastSection(false);
    // familyOf tells the families apart by comparing pointers with these three roots, so loadTree
    // replaces only their children.
    tnTS = new QTreeWidgetItem(tvStorage, {QStringLiteral("Tablespaces")});
    tnDF = new QTreeWidgetItem(tvStorage, {QStringLiteral("DataFiles")});
    tnRB = new QTreeWidgetItem(tvStorage, {QStringLiteral("Rollback Segments")});
    tvStorage->setContextMenuPolicy(Qt::ActionsContextMenu);
    mnCreate = new QAction(QStringLiteral("Create"), tvStorage);
    mnCreate->setObjectName(QStringLiteral("mnCreate"));
    mnDelete = new QAction(QStringLiteral("Delete"), tvStorage);
    mnDelete->setObjectName(QStringLiteral("mnDelete"));
    tvStorage->addActions({mnCreate, mnDelete});
    mmSQL = FormWidgets::textBox(this, "mmSQL", true);
    mmSQL->setVisible(false);
    mmSQL->setMaximumHeight(90);

    pcStorage = named<QStackedWidget>("pcStorage", this);
    tabShow = new QWidget(this);
    tabShow->setObjectName(QStringLiteral("tabShow"));
    dbgShow = fittedGrid(tabShow, quShow, "dbgShow");
    dbgShow->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbgShow->setSelectionBehavior(QAbstractItemView::SelectRows);
    auto* showLayout = new QVBoxLayout(tabShow);
    showLayout->setContentsMargins(0, 0, 0, 0);
    showLayout->addWidget(dbgShow);
    TabTablespace = buildTablespacePage();
    TabDatafile = buildDatafilePage();
    TabRollback = buildRollbackPage();
    tabEmpty = new QWidget(this);
    for (QWidget* page : {tabShow, TabDatafile, TabRollback, TabTablespace, tabEmpty})
        pcStorage->addWidget(page);
    pcStorage->setCurrentWidget(tabEmpty);

    auto* left = new QWidget(this);
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->addWidget(tvStorage, 1);
    leftLayout->addWidget(mmSQL);
    splitter = new QSplitter(this);
    splitter->addWidget(left);
    splitter->addWidget(pcStorage);
    splitter->setStretchFactor(1, 1);
    auto* layout = new QVBoxLayout(this);
    auto* bar = new QMenuBar(this);
    bar->setNativeMenuBar(false);
    layout->setMenuBar(bar);
    layout->addWidget(splitter);
    buildMenus(bar);
    resize(920, 560);

    connect(tvStorage, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* item) { FormWidgets::guarded([this, item] { tvStorageClick(item); }); });
    connect(mnCreate, &QAction::triggered, this, [this] { FormWidgets::guarded([this] { createClick(); }); });
    connect(mnDelete, &QAction::triggered, this, [this] { FormWidgets::guarded([this] { deleteClick(); }); });

    loadTree();
    fillTablespaceCombos();
    // The pane of names as wide as its widest name, up to half the window.
    int names = 0;
    for (const QTreeWidgetItem* root : {tnTS, tnDF, tnRB})
        for (int i = 0; i < root->childCount(); ++i)
            names = std::max(names, tvStorage->fontMetrics().horizontalAdvance(root->child(i)->text(0)));
    names += 2 * tvStorage->indentation() + 2 * tvStorage->frameWidth() + 8;
    // std::clamp needs a lower bound no greater than the upper one, so the resize to 920 has to
    // come first: the bounds are then 260 and 460, and a names width of 600 is cut to 460.
    const int pane = std::clamp(names, 260, width() / 2);
    splitter->setSizes({pane, width() - pane});
}

void TfmStorage::buildMenus(QWidget* barWidget)
{
    auto* bar = static_cast<QMenuBar*>(barWidget);
    QMenu* file = bar->addMenu(QStringLiteral("&Datoteka"));
    connect(file->addAction(QStringLiteral("Izhod")), &QAction::triggered, this,
            [this] { FormWidgets::closeToolWindow(*this); });
    const std::tuple<QString, QString, QString, Family> families[] = {
        {QStringLiteral("Tablespace"), QStringLiteral("&Kreiranje"), QStringLiteral("&Brisanje"),
         Family::Tablespace},
        {QStringLiteral("Datafile"), QStringLiteral("Kreiranje"), QStringLiteral("Brisanje"),
         Family::Datafile},
        {QStringLiteral("Rollback Segment"), QStringLiteral("Kreiranje"), QStringLiteral("Brisanje"),
         Family::RollbackSegment},
    };
    for (const auto& [title, create, drop, family] : families) {
        QMenu* menu = bar->addMenu(title);
        // family is copied into the lambdas because the families array is gone by the time a menu
        // entry is chosen.
        connect(menu->addAction(create), &QAction::triggered, this,
                [this, family] { FormWidgets::guarded([this, family] { createOf(family); }); });
        connect(menu->addAction(drop), &QAction::triggered, this,
                [this] { FormWidgets::guarded([this] { deleteClick(); }); });
    }
}

// The first row of a query as column name to text, with one bind variable, or none when variable
// is empty. Callers look columns up in upper case with value(), which gives an empty text for a
// name not in the map.
QMap<QString, QString> TfmStorage::record(const QString& sql, const QString& variable, const QString& value)
{
    return MonitorQueries::firstRow(monitor_, sql,
                                    variable.isEmpty() ? MonitorQueries::Binds{}
                                                       : MonitorQueries::Binds{{variable, value}});
}

// showDatafile needs this to turn a count of blocks into bytes. An empty or unreadable value
// parses as 0 and falls back to 8192, so the result is always positive.
qint64 TfmStorage::blockSize()
{
    const qint64 size =
        record(QStringLiteral("select value from v$parameter where name = 'db_block_size'"), {}, {})
            .value(QStringLiteral("VALUE"))
            .toLongLong();
    return size > 0 ? size : 8192;
}

// Refills both boxes yet keeps what was chosen in them. Where a box is not editable and its former
// choice is gone from the list, setCurrentText changes nothing and the blank first entry stays
// selected.
void TfmStorage::fillTablespaceCombos()
{
    const QStringList names = MonitorQueries::column(
        monitor_, QStringLiteral("select tablespace_name from dba_tablespaces order by 1"));
    for (QComboBox* box : {cbDFTablespace, cbRBTablespace}) {
        const QString chosen = box->currentText();
        box->clear();
        box->addItem(QString());
        box->addItems(names);
        box->setCurrentText(chosen);
    }
}

// Replaces the names under all three roots. The old child items are deleted, so a pointer to one
// of them taken before the call must not be used after it.
void TfmStorage::loadTree()
{
    const std::pair<QTreeWidgetItem*, QString> families[] = {
        {tnTS, QStringLiteral("select tablespace_name name from dba_tablespaces order by tablespace_name")},
        {tnDF, QStringLiteral("select name from v$datafile order by name")},
        {tnRB, QStringLiteral("select segment_name name from dba_rollback_segs order by segment_name")},
    };
    for (const auto& [root, sql] : families) {
        qDeleteAll(root->takeChildren());
        for (const QString& name : MonitorQueries::column(monitor_, sql))
            new QTreeWidgetItem(root, {name});
        root->setExpanded(true);
    }
}

// An empty name gives the root of the family. Names are compared exactly, case included, and a
// name that is not in the tree gives nullptr.
QTreeWidgetItem* TfmStorage::node(Family family, const QString& name) const
{
    QTreeWidgetItem* root = family == Family::Tablespace ? tnTS : family == Family::Datafile ? tnDF : tnRB;
    if (name.isEmpty()) return root;
    for (int i = 0; i < root->childCount(); ++i)
        if (root->child(i)->text(0) == name) return root->child(i);
    return nullptr;
}

// The tree has two levels, so an item without a parent is itself a root. The item must not be
// null; whatever belongs to neither tnTS nor tnDF counts as a rollback segment.
TfmStorage::Family TfmStorage::familyOf(const QTreeWidgetItem* item) const
{
    const QTreeWidgetItem* root = item->parent() ? item->parent() : item;
    return root == tnTS ? Family::Tablespace : root == tnDF ? Family::Datafile : Family::RollbackSegment;
}

void TfmStorage::tvStorageClick(QTreeWidgetItem* item)
{
    if (!item) return;
    tvStorage->setCurrentItem(item);
    if (!item->parent()) {
        showList(familyOf(item));
        return;
    }
    const QString name = item->text(0);
    switch (familyOf(item)) {
    case Family::Tablespace:
        showTablespace(name, false);
        break;
    case Family::Datafile:
        showDatafile(name, false);
        break;
    case Family::RollbackSegment:
        showRollbackSegment(name, false);
        break;
    }
}

void TfmStorage::showList(Family family)
{
    // The sums are built per tablespace before the join; joining files and free extents directly
    // would count a file once per free extent. The outer joins keep a tablespace without files or
    // free space, and nvl shows it with 0. Dividing by 1048576 gives megabytes: 10485760 bytes
    // appear as 10.00.
    static const QStringList tablespaces = {
        QStringLiteral("select ts.tablespace_name tablespace, ts.status,"),
        QStringLiteral("  to_char(nvl(df.bytes, 0) / 1048576, '999,999.99') \"  size (M)\","),
        QStringLiteral("  to_char(nvl(fs.bytes, 0) / 1048576, '999,999.99') \"  free (M)\""),
        QStringLiteral("from dba_tablespaces ts,"),
        QStringLiteral(
            "  (select tablespace_name, sum(bytes) bytes from dba_data_files group by tablespace_name) df,"),
        QStringLiteral(
            "  (select tablespace_name, sum(bytes) bytes from dba_free_space group by tablespace_name) fs"),
        QStringLiteral("where df.tablespace_name(+) = ts.tablespace_name and fs.tablespace_name(+) = "
                       "ts.tablespace_name"),
        QStringLiteral("order by nvl(df.bytes, 0) desc")};
    static const QStringList datafiles = {
        QStringLiteral("select substr(file_name, 1, 50) file_name,"),
        QStringLiteral("  to_char(bytes / 1048576, '999,999.99') \" SIZE (M)\", status"),
        QStringLiteral("from dba_data_files order by bytes desc")};
    static const QStringList segments = {QStringLiteral("select segment_name,status from dba_rollback_segs")};
    quShow->Close();
    quShow->SetDebug(monitor_.debugFlag);
    quShow->SetSQL(family == Family::Tablespace ? tablespaces
                   : family == Family::Datafile ? datafiles
                                                : segments);
    quShow->Open();
    pcStorage->setCurrentWidget(tabShow);
}

void TfmStorage::fillTablespaceFiles(const QString& name)
{
    sgTSDataFiles->setRowCount(0);
    if (name.isEmpty()) return;
    const auto files = MonitorQueries::rows(
        monitor_,
        QStringLiteral("select file_name, bytes, blocks from dba_data_files where tablespace_name = :ts "
                       "order by file_name"),
        {{QStringLiteral("ts"), name}});
    for (const QStringList& file : files) {
        const int row = sgTSDataFiles->rowCount();
        sgTSDataFiles->insertRow(row);
        // The size is in whole megabytes, as the division drops the rest: 1572864 bytes show as 1.
        const QString cells[] = {file.value(0), QString::number(file.value(1).toLongLong() / 1048576),
                                 file.value(2)};
        for (int column = 0; column < 3; ++column)
            sgTSDataFiles->setItem(row, column, new QTableWidgetItem(cells[column]));
    }
}

// Fills the page from the dictionary, or with defaults when the name is empty, which the callers
// here pass together with isNew. The snapshot rTS is taken last, once the controls are set, so
// that btTSIzvediClick can pass on the loaded state beside the edited one.
void TfmStorage::showTablespace(const QString& name, bool isNew)
{
    pcStorage->setCurrentWidget(TabTablespace);
    edTSName->setText(name);
    edTSName->setEnabled(isNew);
    btDodaj->setEnabled(isNew);
    if (!name.isEmpty()) {
        const auto ts = record(QStringLiteral("select * from dba_tablespaces where tablespace_name = :name"),
                               QStringLiteral("name"), name);
        // READ ONLY stands in STATUS in place of ONLINE, so it checks rbTSOnline as well as
        // cbReadOnly.
        const QString status = ts.value(QStringLiteral("STATUS"));
        (status == u"READ ONLY" || status == u"ONLINE" ? rbTSOnline : rbTSOffline)->setChecked(true);
        cbReadOnly->setChecked(status == u"READ ONLY");
        (ts.value(QStringLiteral("CONTENTS")) == u"PERMANENT" ? rbPermanent : rbTemporary)->setChecked(true);
        seTSInitial->setBytes(ts.value(QStringLiteral("INITIAL_EXTENT")));
        seTSNext->setBytes(ts.value(QStringLiteral("NEXT_EXTENT")));
        edTSInc->setText(ts.value(QStringLiteral("PCT_INCREASE")));
        edTSMin->setText(ts.value(QStringLiteral("MIN_EXTENTS")));
        const QString maximum = ts.value(QStringLiteral("MAX_EXTENTS"));
        // A limit above 1000000000 counts as unlimited: 2147483645 checks rbTSUnlimited and
        // empties the box, while 249 checks rbTSValue and is shown.
        const bool unlimited = maximum.toLongLong() > 1000000000;
        (unlimited ? rbTSUnlimited : rbTSValue)->setChecked(true);
        edTSValue->setText(unlimited ? QString() : maximum);
    } else {
        rbTSOnline->setChecked(true);
        cbReadOnly->setChecked(false);
        rbPermanent->setChecked(true);
        for (StorageSizeEdit* size : {seTSInitial, seTSNext})
            size->clear();
        for (QLineEdit* box : {edTSInc, edTSMin})
            box->clear();
        rbTSUnlimited->setChecked(true);
        // A file clause collected for an earlier new tablespace must not end up in this one.
        currDFNiz.clear();
    }
    fillTablespaceFiles(name);
    currAction = kTablespace;
    currNew = isNew;
    currName = name;
    rTS = readTablespace();
}

void TfmStorage::clearDatafilePage()
{
    edDFName->clear();
    rbDFOnline->setChecked(true);
    rbUseExisting->setChecked(true);
    seDFSize->clear();
    seDFSize->setEnabled(false);
    cbAutoExtend->setChecked(false);
    seDFIncrement->clear();
    seDFIncrement->setEnabled(false);
}

void TfmStorage::showDatafile(const QString& name, bool isNew)
{
    // Ends the mode that btDodajClick starts; otherwise btDFIzvediClick would collect a clause for
    // a new tablespace instead of running statements.
    datafileForTablespace_ = false;
    pcStorage->setCurrentWidget(TabDatafile);
    clearDatafilePage();
    edDFName->setText(name);
    if (!name.isEmpty()) {
        // The online state comes from v$datafile, matched by file name. Oracle folds the unquoted
        // alias statOnline to upper case, hence the key STATONLINE. The status SYSTEM marks a file
        // of the system tablespace and counts as online.
        const auto df =
            record(QStringLiteral("select df.*, vdf.status statOnline from dba_data_files df, v$datafile vdf "
                                  "where df.file_name = :name and vdf.name = df.file_name"),
                   QStringLiteral("name"), name);
        seDFSize->setBytes(df.value(QStringLiteral("BYTES")));
        (df.value(QStringLiteral("STATONLINE")) == u"ONLINE" ||
                 df.value(QStringLiteral("STATONLINE")) == u"SYSTEM"
             ? rbDFOnline
             : rbDFOffline)
            ->setChecked(true);
        cbDFTablespace->setCurrentText(df.value(QStringLiteral("TABLESPACE_NAME")));
        if (df.value(QStringLiteral("AUTOEXTENSIBLE")) == u"YES") {
            cbAutoExtend->setChecked(true);
            // INCREMENT_BY counts blocks. With blocks of 8192 bytes, 1280 of them are 10485760
            // bytes and select the unit M, while 16 are 131072 bytes and select K.
            const qint64 increment = df.value(QStringLiteral("INCREMENT_BY")).toLongLong() * blockSize();
            seDFIncrement->setUnit(increment >= 1048576 ? u'M' : u'K');
            seDFIncrement->setBytes(QString::number(increment));
            // From 4194302 blocks on the file counts as unlimited; below that MAXBYTES fills
            // seDFValue.
            const bool unlimited = df.value(QStringLiteral("MAXBLOCKS")).toLongLong() >= 4194302;
            (unlimited ? rbDFUnlimited : rbDFValue)->setChecked(true);
            if (!unlimited) seDFValue->setBytes(df.value(QStringLiteral("MAXBYTES")));
        }
    }
    edDFName->setEnabled(isNew);
    cbDFTablespace->setEnabled(isNew);
    for (QRadioButton* button : {rbDFOnline, rbDFOffline})
        button->setEnabled(true);
    currAction = kDatafile;
    currNew = isNew;
    currName = name;
    rDF = readDatafile();
}

// Fills the page from dba_rollback_segs, or with defaults for a new segment, and takes the
// snapshot rRB last. Sizes and extent counts are cleared up front, so the branch for a new segment
// only sets status and tablespace.
void TfmStorage::showRollbackSegment(const QString& name, bool isNew)
{
    pcStorage->setCurrentWidget(TabRollback);
    edRBName->setText(name);
    for (StorageSizeEdit* size : {seRBInitial, seRBNext, seRBOptimal})
        size->clear();
    edRBMin->clear();
    edRBMax->clear();
    if (!isNew) {
        // v$rollstat is read in a scalar subquery, so a segment without a row there still returns
        // its dba_rollback_segs row, with OPTSIZE_NOW empty.
        const auto rb = record(QStringLiteral("select r.*, (select s.optsize from v$rollstat s where s.usn = "
                                              "r.segment_id) optsize_now from dba_rollback_segs r where "
                                              "r.segment_name = :name"),
                               QStringLiteral("name"), name);
        (rb.value(QStringLiteral("STATUS")) == u"ONLINE" ? rbRBOnline : rbRBOffline)->setChecked(true);
        cbRBTablespace->setCurrentText(rb.value(QStringLiteral("TABLESPACE_NAME")));
        seRBInitial->setBytes(rb.value(QStringLiteral("INITIAL_EXTENT")));
        seRBNext->setBytes(rb.value(QStringLiteral("NEXT_EXTENT")));
        // An offline segment has no statistics: its optimal size is the one it was given.
        const QString optimal = rb.value(QStringLiteral("OPTSIZE_NOW"));
        seRBOptimal->setBytes(optimal.isEmpty() ? rb.value(QStringLiteral("OPTSIZE")) : optimal);
        edRBMin->setText(rb.value(QStringLiteral("MIN_EXTENTS")));
        edRBMax->setText(rb.value(QStringLiteral("MAX_EXTENTS")));
    } else {
        rbRBOffline->setChecked(true);
        cbRBTablespace->setCurrentIndex(0);
    }
    // Oracle cannot alter INITIAL and MINEXTENTS of an existing segment, so these are open only
    // for a new one, like name and tablespace. The list type is spelled out because the controls
    // differ in class.
    for (QWidget* control : std::initializer_list<QWidget*>{edRBName, cbRBTablespace, seRBInitial, edRBMin})
        control->setEnabled(isNew);
    cbDFTablespace->setEnabled(true);
    for (QRadioButton* button : {rbDFOnline, rbDFOffline})
        button->setEnabled(true);
    currAction = kRollback;
    currNew = isNew;
    currName = name;
    rRB = readRollback();
}

// Takes the page as typed, with each size kept apart from its unit. It yields both the snapshot in
// showTablespace and the later state in btTSIzvediClick, so the two have the same form.
TaTS TfmStorage::readTablespace() const
{
    TaTS ts;
    ts.Name = edTSName->text();
    ts.Online = flag(rbTSOnline->isChecked());
    ts.ReadOnly = flag(cbReadOnly->isChecked());
    ts.Permanent = flag(rbPermanent->isChecked());
    ts.IniSize = seTSInitial->text();
    ts.NextSize = seTSNext->text();
    ts.Inc = edTSInc->text().trimmed();
    ts.Min = edTSMin->text().trimmed();
    ts.Unlimited = flag(rbTSUnlimited->isChecked());
    ts.Value = edTSValue->text().trimmed();
    ts.iniUnit = seTSInitial->unit();
    ts.nextUnit = seTSNext->unit();
    return ts;
}

TaDF TfmStorage::readDatafile() const
{
    TaDF df;
    df.Name = edDFName->text();
    df.Online = flag(rbDFOnline->isChecked());
    df.TableSpace = cbDFTablespace->currentText();
    df.UseExisting = flag(!rbUseExisting->isChecked());
    df.FileSize = seDFSize->text();
    df.EnableAuto = flag(cbAutoExtend->isChecked());
    df.Increment = seDFIncrement->text();
    df.Unlimited = flag(rbDFUnlimited->isChecked());
    df.Value = seDFValue->text();
    df.sizeUnit = seDFSize->unit();
    df.incrementUnit = seDFIncrement->unit();
    df.valueUnit = seDFValue->unit();
    return df;
}

// The extent counts stay trimmed text, so an empty box remains distinct from 0.
TaRB TfmStorage::readRollback() const
{
    TaRB rb;
    rb.Name = edRBName->text();
    rb.Online = flag(rbRBOnline->isChecked());
    rb.TableSpace = cbRBTablespace->currentText();
    rb.IniSize = seRBInitial->text();
    rb.NextSize = seRBNext->text();
    rb.OptSize = seRBOptimal->text();
    rb.MinNum = edRBMin->text().trimmed();
    rb.Max = edRBMax->text().trimmed();
    rb.iniUnit = seRBInitial->unit();
    rb.nextUnit = seRBNext->unit();
    rb.optUnit = seRBOptimal->unit();
    return rb;
}

// Runs one statement. An Oracle error is shown to the user and gives false; exceptions of other
// types pass through to the caller. The masked statement stays in mmSQL until the caller hides the
// box, which the callers do after their messages.
bool TfmStorage::runStorageStatement(const QString& text)
{
    mmSQL->setPlainText(ora::maskedStatement(text));
    mmSQL->setVisible(true);
    if (monitor_.debugFlag) ora::showDebug(text, {});
    try {
        TOracleQuery query;
        query.SetSession(monitor_.osOracle);
        query.SetSQLText(text);
        query.Execute();
        return true;
    } catch (const EOracleError& error) {
        Dialogs::showError(error.Message());
        return false;
    }
}

// A refusal stops the plan before anything runs. Otherwise the statements run in order up to the
// first failure, and those already executed are not undone here. A plan with neither refusal nor
// statements counts as success.
bool TfmStorage::runPlan(const StoragePlan& plan)
{
    if (!plan.refusal.isEmpty()) {
        Dialogs::showMessage(plan.refusal);
        return false;
    }
    for (const QString& statement : plan.statements)
        if (!runStorageStatement(statement)) return false;
    return true;
}

void TfmStorage::btTSIzvediClick()
{
    const StoragePlan plan = StorageApply::tablespace(readTablespace(), rTS, currNew, currDFNiz);
    // After a failure rTS and currDFNiz keep their values, so the page can be corrected and
    // applied again. After a success rTS takes over the page, so that the next run starts from the
    // state just applied.
    if (runPlan(plan)) {
        if (currNew) {
            loadTree();
            currDFNiz.clear();
        }
        rTS = readTablespace();
        fillTablespaceCombos();
        Dialogs::showMessage(plan.success);
    }
    mmSQL->setVisible(false);
}

// Borrows the datafile page for a file of the tablespace being created. No statement runs yet: the
// flag set at the end makes btDFIzvediClick turn the page into a clause, which btTSIzvediClick
// later hands to StorageApply.
void TfmStorage::btDodajClick()
{
    cbDFTablespace->setEnabled(false);
    for (QRadioButton* button : {rbDFOnline, rbDFOffline})
        button->setEnabled(false);
    pcStorage->setCurrentWidget(TabDatafile);
    clearDatafilePage();
    edDFName->setEnabled(true);
    currDFNiz.clear();
    rDF = readDatafile();
    datafileForTablespace_ = true;
}

// Has two uses. After btDodajClick it only collects the file clause in currDFNiz and goes back to
// the tablespace page; otherwise it applies the page to the database through a plan.
void TfmStorage::btDFIzvediClick()
{
    const TaDF page = readDatafile();
    if (datafileForTablespace_) {
        QString refusal;
        const QString clause = StorageApply::newTablespaceFile(page, &refusal);
        // The flag stays set on a refusal, so the page can be corrected and tried again in the
        // same mode.
        if (!refusal.isEmpty()) {
            Dialogs::showMessage(refusal);
            return;
        }
        currDFNiz = clause;
        datafileForTablespace_ = false;
        pcStorage->setCurrentWidget(TabTablespace);
        const int row = sgTSDataFiles->rowCount();
        sgTSDataFiles->insertRow(row);
        sgTSDataFiles->setItem(row, 0, new QTableWidgetItem(page.Name.trimmed()));
        // Joins size and unit, so 10 and M show as 10M; the column for blocks is left empty.
        sgTSDataFiles->setItem(row, 1, new QTableWidgetItem(page.FileSize + page.sizeUnit));
        return;
    }
    const StoragePlan plan = StorageApply::datafile(page, rDF, currNew, cbAutoExtend->isChecked());
    if (runPlan(plan)) {
        loadTree();
        Dialogs::showMessage(plan.success);
        rDF = readDatafile();
    }
    mmSQL->setVisible(false);
    // Loads the selected item afresh, whether or not the plan succeeded. The current item is
    // fetched only now because loadTree has deleted the former child items.
    if (QTreeWidgetItem* selected = tvStorage->currentItem()) tvStorageClick(selected);
}

void TfmStorage::btRBIzvediClick()
{
    const StoragePlan plan = StorageApply::rollbackSegment(readRollback(), rRB, currNew);
    if (runPlan(plan)) {
        loadTree();
        // An existing segment is read back from the database, which also renews the snapshot rRB.
        if (!currNew) showRollbackSegment(currName, false);
        Dialogs::showMessage(plan.success);
    }
    mmSQL->setVisible(false);
}

// The empty name with isNew set makes the show methods skip the dictionary and offer a blank page.
void TfmStorage::createOf(Family family)
{
    switch (family) {
    case Family::Tablespace:
        showTablespace({}, true);
        break;
    case Family::Datafile:
        showDatafile({}, true);
        break;
    case Family::RollbackSegment:
        showRollbackSegment({}, true);
        break;
    }
}

// A name serves as well as a root here, since familyOf reduces both to the family to create in.
void TfmStorage::createClick()
{
    QTreeWidgetItem* selected = tvStorage->currentItem();
    if (!selected) {
        Dialogs::showMessage(QStringLiteral("Choose Action !"));
        return;
    }
    createOf(familyOf(selected));
}

void TfmStorage::deleteClick()
{
    QTreeWidgetItem* selected = tvStorage->currentItem();
    if (!selected) return;
    const Family family = familyOf(selected);
    if (!selected->parent()) {
        Dialogs::showMessage(QStringLiteral("Chose ") +
                             (family == Family::Tablespace ? QStringLiteral("TABLESPACES")
                              : family == Family::Datafile ? QStringLiteral("DATAFILES")
                                                           : QStringLiteral("ROLLBACK SEGMENT")));
        return;
    }
    const QString word = selected->parent()->text(0).toUpper();
    const QString name = selected->text(0);
    // Only mrYes goes on, so any other way out of the box deletes nothing.
    if (Dialogs::messageBox(QStringLiteral("DELETE ") + word + QStringLiteral("   ") + name, mtInformation,
                            {mbYes, mbNo}) != mrYes)
        return;
    bool dropped = false;
    switch (family) {
    case Family::Tablespace:
        // Without INCLUDING CONTENTS Oracle refuses to drop a tablespace that still holds objects;
        // the error is then shown and dropped stays false.
        dropped = runStorageStatement(QStringLiteral("DROP TABLESPACE ") + dictionaryName(name));
        break;
    case Family::Datafile:
        Dialogs::showMessage(QStringLiteral("YOU CAN DELETE DATAFILE ONLY WITH DROP TABLESPACE STATEMENT"));
        break;
    case Family::RollbackSegment:
        dropped = runStorageStatement(QStringLiteral("DROP ROLLBACK SEGMENT ") + dictionaryName(name));
        break;
    }
    mmSQL->setVisible(false);
    // The page may still describe the dropped object, so it gives way to the empty one. When
    // nothing was dropped, tree and page stay as they are.
    if (dropped) {
        loadTree();
        fillTablespaceCombos();
        pcStorage->setCurrentWidget(tabEmpty);
    }
}
