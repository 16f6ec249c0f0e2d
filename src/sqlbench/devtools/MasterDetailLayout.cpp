// The master-detail window's controls and captions.
#include "CThemedDBGrid.h"
#include "ColumnFitting.h"
#include "FormWidgets.h"
#include "MainLink.h"
#include "MasterDetail.h"
#include "TOracleDataSet.h"

#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QToolButton>

using FormWidgets::label;
using FormWidgets::named;
using FormWidgets::toolButton;

namespace {

QComboBox* editableBox(QWidget* parent, const char* name)
{
    auto* box = named<QComboBox>(name, parent);
    box->setEditable(true);
    box->setMinimumWidth(180);
    return box;
}

} // namespace

void TfmMasterDetail::buildLayout()
{
    tbLoad = toolButton(this, "tbLoad", QStyle::SP_DialogOpenButton, QString());
    tbSave = toolButton(this, "tbSave", QStyle::SP_DialogSaveButton, QString());
    tbClear = toolButton(this, "tbClear", QStyle::SP_DialogResetButton, QString());
    tbGrid = toolButton(this, "tbGrid", QStyle::SP_FileDialogListView, QString());
    tbD1 = toolButton(this, "tbD1", QStyle::SP_ArrowRight, QString());
    tbD2 = toolButton(this, "tbD2", QStyle::SP_ArrowDown, QString());
    tbD3 = toolButton(this, "tbD3", QStyle::SP_ArrowDown, QString());
    tbHelp = toolButton(this, "ToolButton3", QStyle::SP_DialogHelpButton, QStringLiteral("Help"));
    tbExit = toolButton(this, "tbExit", QStyle::SP_DialogCloseButton, QString());
    tbD1->setText(QStringLiteral("1"));
    tbD2->setText(QStringLiteral("2"));
    tbD3->setText(QStringLiteral("3"));
    auto* toolBar = new QHBoxLayout;
    for (QToolButton* button : {tbLoad, tbSave, tbClear, tbGrid, tbD1, tbD2, tbD3, tbHelp})
        toolBar->addWidget(button);
    toolBar->addStretch();
    toolBar->addWidget(tbExit);

    pages = named<QStackedWidget>("pages", this);
    TabNull = named<QWidget>("TabNull", pages);
    tabHelp = named<QWidget>("tabHelp", pages);
    tabGrid = named<QWidget>("tabGrid", pages);
    auto* grids = new QVBoxLayout(tabGrid);
    grids->setContentsMargins(0, 0, 0, 0);
    paD1Ost = named<QWidget>("paD1Ost", tabGrid);
    auto* level2 = new QVBoxLayout(paD1Ost);
    level2->setContentsMargins(0, 0, 0, 0);
    paD2Ost = named<QWidget>("paD2Ost", paD1Ost);
    auto* level3 = new QVBoxLayout(paD2Ost);
    level3->setContentsMargins(0, 0, 0, 0);
    for (size_t level = 0; level < dbgD.size(); ++level) {
        QWidget* owner = level == 0 ? tabGrid : level == 1 ? paD1Ost : paD2Ost;
        dbgD[level] = NewDBGrid(owner);
        dbgD[level]->setObjectName(QStringLiteral("dbgD%1").arg(level + 1));
        dbgD[level]->SetDataSet(quD[level]);
        FitColumnsWhenOpened(dbgD[level]);
    }
    level3->addWidget(dbgD[2]);
    level2->addWidget(dbgD[1], 1);
    level2->addWidget(paD2Ost, 1);
    grids->addWidget(dbgD[0], 1);
    grids->addWidget(paD1Ost, 2);

    tabMakeQuery = named<QWidget>("tabMakeQuery", pages);
    laOwner = label(tabMakeQuery, "laOwner", QString());
    cbUser = editableBox(tabMakeQuery, "cbUser");
    laMaster = label(tabMakeQuery, "laMaster", QString());
    cbMaster = editableBox(tabMakeQuery, "cbMaster");
    laTable = label(tabMakeQuery, "laTable", QString());
    cbTabela = editableBox(tabMakeQuery, "cbTabela");
    BtKolone = toolButton(tabMakeQuery, "BtKolone", QStyle::SP_FileDialogDetailedView, QString());
    BtKolone->setEnabled(false);
    sgMastCol = named<QTableWidget>("sgMastCol", 0, 2, tabMakeQuery);
    sgMastCol->setHorizontalHeaderLabels({QStringLiteral("Column"), QStringLiteral("Type")});
    sgMastCol->verticalHeader()->hide();
    sgMastCol->setEditTriggers(QAbstractItemView::NoEditTriggers);
    sgMastCol->horizontalHeader()->setStretchLastSection(true);
    meMastQuery = named<QPlainTextEdit>("meMastQuery", tabMakeQuery);
    meMastQuery->setLineWrapMode(QPlainTextEdit::NoWrap);
    btMastExecute = FormWidgets::pushButton(tabMakeQuery, "btMastExecute", QString());
    tbCloseQuery = FormWidgets::pushButton(tabMakeQuery, "tbCloseQuery", QString());
    spLive = toolButton(tabMakeQuery, "spLive", QStyle::SP_BrowserReload, QStringLiteral("\"Live\" query"));
    auto* boxes = new QFormLayout;
    boxes->addRow(laOwner, cbUser);
    boxes->addRow(laMaster, cbMaster);
    auto* table = new QHBoxLayout;
    table->addWidget(cbTabela, 1);
    table->addWidget(BtKolone);
    boxes->addRow(laTable, table);
    auto* left = new QVBoxLayout;
    left->addLayout(boxes);
    left->addWidget(sgMastCol, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btMastExecute);
    buttons->addWidget(tbCloseQuery);
    buttons->addWidget(spLive);
    buttons->addStretch();
    auto* right = new QVBoxLayout;
    right->addWidget(meMastQuery, 1);
    right->addLayout(buttons);
    auto* definitionLayout = new QHBoxLayout(tabMakeQuery);
    definitionLayout->addLayout(left, 1);
    definitionLayout->addLayout(right, 2);
    for (QWidget* page : {TabNull, tabGrid, tabMakeQuery, tabHelp})
        pages->addWidget(page);

    paBott = named<QWidget>("paBott", this);
    auto* bottom = new QHBoxLayout(paBott);
    bottom->setContentsMargins(2, 2, 2, 2);
    for (size_t slot = 0; slot < laGet.size(); ++slot) {
        laGet[slot] = label(paBott, QStringLiteral("laGet%1").arg(slot + 1).toLatin1().constData(), QString());
        edGet[slot] = named<QLineEdit>(QStringLiteral("edGet%1").arg(slot + 1).toLatin1().constData(), paBott);
        edGet[slot]->setText(QStringLiteral("%"));
        bottom->addWidget(laGet[slot]);
        bottom->addWidget(edGet[slot]);
        laGet[slot]->hide();
        edGet[slot]->hide();
    }
    btRefresh = FormWidgets::pushButton(paBott, "btRefresh", QStringLiteral("Refresh"));
    spCommit = toolButton(paBott, "spCommit", QStyle::SP_DialogApplyButton, QString());
    spRollback = toolButton(paBott, "spRollback", QStyle::SP_DialogCancelButton, QString());
    bottom->addStretch();
    bottom->addWidget(btRefresh);
    bottom->addWidget(spCommit);
    bottom->addWidget(spRollback);
    paBott->hide();

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(toolBar);
    layout->addWidget(pages, 1);
    layout->addWidget(paBott);
    resize(780, 580);
    UpdateDetailPanels();
}

void TfmMasterDetail::connectHandlers()
{
    using FormWidgets::onClick;
    onClick(tbLoad, this, &TfmMasterDetail::tbLoadClick);
    onClick(tbSave, this, &TfmMasterDetail::tbSaveClick);
    onClick(tbClear, this, &TfmMasterDetail::tbClearClick);
    onClick(tbGrid, this, &TfmMasterDetail::tbGridClick);
    onClick(tbD1, this, &TfmMasterDetail::tbD1Click);
    onClick(tbD2, this, &TfmMasterDetail::tbD2Click);
    onClick(tbD3, this, &TfmMasterDetail::tbD3Click);
    onClick(BtKolone, this, &TfmMasterDetail::BtKoloneClick);
    onClick(tbCloseQuery, this, &TfmMasterDetail::tbCloseQueryClick);
    onClick(btRefresh, this, &TfmMasterDetail::btRefreshClick);
    onClick(spCommit, this, &TfmMasterDetail::spCommitClick);
    onClick(spRollback, this, &TfmMasterDetail::spRollbackClick);
    onClick(spLive, this, &TfmMasterDetail::spLiveClick);
    connect(btMastExecute, &QPushButton::clicked, this, [this] { FormWidgets::guarded([this] { ExecuteLevel(); }); });
    connect(tbHelp, &QToolButton::clicked, this, [this] { pages->setCurrentWidget(tabHelp); });
    connect(tbExit, &QToolButton::clicked, this, [this] { FormWidgets::closeToolWindow(*this); });
    connect(cbTabela, &QComboBox::editTextChanged, this, [this] { BtKolone->setEnabled(true); });
    // Checked once the operator picks a table or leaves the box, not at every keystroke.
    connect(cbMaster, &QComboBox::activated, this, [this] { FormWidgets::guarded([this] { cbMasterExit(); }); });
    connect(sgMastCol, &QTableWidget::cellClicked, this, [this](int row) { sgMastColClick(row); });
    cbTabela->installEventFilter(this);
    cbMaster->installEventFilter(this);
    for (TOracleDataSet* dataSet : quD)
        connect(dataSet, &TOracleDataSet::StateChanged, this, [this](TDataSetState state) {
            if ((state == dsEdit || state == dsInsert) && !spCommit->isEnabled()) SetTransactionButtons(true);
        });
}

bool TfmMasterDetail::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == cbTabela && event->type() == QEvent::FocusIn)
        FormWidgets::guarded([this] { cbTabelaEnter(); });
    if (watched == cbTabela && event->type() == QEvent::FocusOut && BtKolone->isEnabled())
        FormWidgets::guarded([this] { BtKoloneClick(); });
    if (watched == cbMaster && event->type() == QEvent::FocusOut)
        FormWidgets::guarded([this] { cbMasterExit(); });
    return QWidget::eventFilter(watched, event);
}

void TfmMasterDetail::SetLanguage()
{
    const bool slo = MainLink::slovenian();
    const auto text = [slo](const char* english, const char* slovenian) {
        return QString::fromUtf8(slo ? slovenian : english);
    };
    nizErrVar = text("VARIABLE MUST BEGIN WITH I(integer),S(string)!", "Prva črka spremenljivke je I(število),S(niz)!");
    nizCommit = text("Commit current transaction?", "Potrdi transakcijo?");
    setWindowTitle(text("Browse (Master-Detail)", "Pregledovanje (\"master-detail\")"));
    laOwner->setText(text("Owner:", "Upor.:"));
    laMaster->setText(text("Master:", "Oče:"));
    laTable->setText(text("Table:", "Tabela"));
    btMastExecute->setText(text("&Execute", "&Izvedi"));
    tbCloseQuery->setText(text("&Close", "&Zapri"));
    const std::pair<QWidget*, std::pair<const char*, const char*>> hints[] = {
        {btRefresh, {"Refresh", "Osveži"}},     {spCommit, {"Commit", "Potrdi"}},
        {spRollback, {"Rollback", "Prekliči"}}, {tbLoad, {"Load ", "Naloži"}},
        {tbSave, {"Save", "Shrani"}},           {tbClear, {"Clear all", "Počisti"}},
        {tbGrid, {"Grid", "Pregled"}},          {tbD1, {"Master", "Glavna poizvedba"}},
        {tbD2, {"Detail I.", "Poizvedba 1"}},   {tbD3, {"Detail II", "Poizvedba 2"}},
        {tbExit, {"Exit", "Izhod"}},            {BtKolone, {"Execute", "Izvedi"}},
    };
    for (const auto& [widget, texts] : hints)
        widget->setToolTip(text(texts.first, texts.second));
}
