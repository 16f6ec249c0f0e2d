// The refresh window's controls and how they are laid out.
#include "CodeEditor.h"
#include "FormWidgets.h"
#include "Refresh.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

using FormWidgets::label;
using FormWidgets::named;
using FormWidgets::pushButton;
using FormWidgets::upperEdit;

// A list of names the dictionary fills; a name may also be typed, in upper case.
QComboBox* nameBox(QWidget* owner, const char* name)
{
    auto* box = named<QComboBox>(name, owner);
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    box->setMinimumWidth(160);
    QObject::connect(box->lineEdit(), &QLineEdit::textEdited, box, [box](const QString& text) {
        if (text != text.toUpper()) box->setEditText(text.toUpper());
    });
    return box;
}

QPlainTextEdit* textPage(QWidget* owner, const char* name)
{
    auto* box = named<QPlainTextEdit>(name, owner);
    box->setReadOnly(true);
    box->setLineWrapMode(QPlainTextEdit::NoWrap);
    box->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    return box;
}

// A caption and the label that shows a value.
void addValue(QFormLayout* form, QWidget* owner, const QString& caption, QLabel*& value, const char* name)
{
    value = label(owner, name, QString());
    value->setMinimumWidth(80);
    form->addRow(caption, value);
}

} // namespace

void TfmRefresh::buildLayout()
{
    setWindowTitle(QStringLiteral("Refresh Tables"));
    resize(820, 600);

    auto* source = named<QGroupBox>("gbSource", QStringLiteral("Source"), this);
    cbUserSource = nameBox(source, "cbUserSource");
    cbTableSource = nameBox(source, "cbTableSource");
    auto* sourceForm = new QFormLayout(source);
    sourceForm->addRow(QStringLiteral("User:"), cbUserSource);
    sourceForm->addRow(QStringLiteral("Table:"), cbTableSource);

    auto* destination = named<QGroupBox>("gbDestination", QStringLiteral("Destination"), this);
    cbDBLDest = nameBox(destination, "cbDBLDest");
    cbUserDest = nameBox(destination, "cbUserDest");
    cbTableDest = nameBox(destination, "cbTableDest");
    auto* destinationForm = new QFormLayout(destination);
    destinationForm->addRow(QStringLiteral("DB link:"), cbDBLDest);
    destinationForm->addRow(QStringLiteral("User:"), cbUserDest);
    destinationForm->addRow(QStringLiteral("Table:"), cbTableDest);

    lbUnique = named<QListWidget>("lbUnique", this);
    lbUnique->setAcceptDrops(true);
    lbUnique->viewport()->installEventFilter(this);
    lbUnique->setMaximumHeight(90);
    cbUpdate = named<QCheckBox>("cbUpdate", QStringLiteral("Update records"), this);
    cbUpdate->setChecked(true);
    cbDelete = named<QCheckBox>("cbDelete", QStringLiteral("Delete records"), this);
    auto* keyBox = new QVBoxLayout;
    keyBox->addWidget(label(this, "laUnique", QStringLiteral("Unique Key:")));
    keyBox->addWidget(lbUnique);
    keyBox->addWidget(cbUpdate);
    keyBox->addWidget(cbDelete);
    keyBox->addStretch();

    laColumns = label(this, "laColumns", QStringLiteral("Columns to test:"));
    sgSelCol = named<QTableWidget>("sgSelCol", 0, 2, this);
    sgSelCol->horizontalHeader()->hide();
    sgSelCol->verticalHeader()->hide();
    sgSelCol->verticalHeader()->setDefaultSectionSize(sgSelCol->fontMetrics().height() + 4);
    sgSelCol->setEditTriggers(QAbstractItemView::NoEditTriggers);
    sgSelCol->setSelectionMode(QAbstractItemView::SingleSelection);
    sgSelCol->setColumnWidth(0, 30);
    sgSelCol->horizontalHeader()->setStretchLastSection(true);
    sgSelCol->viewport()->installEventFilter(this);
    laColumns->hide();
    sgSelCol->hide();
    auto* columnBox = new QVBoxLayout;
    columnBox->addWidget(laColumns);
    columnBox->addWidget(sgSelCol);

    auto* tables = new QGridLayout;
    tables->addWidget(source, 0, 0);
    tables->addWidget(destination, 0, 1);
    tables->addLayout(keyBox, 1, 0);
    tables->addLayout(columnBox, 1, 1);

    pcRefresh = named<QTabWidget>("pcRefresh", this);

    // Refresh page: the state of the run and its buttons.
    tsRefresh = named<QWidget>("tsRefresh", pcRefresh);
    auto* state = new QFormLayout;
    addValue(state, tsRefresh, QStringLiteral("State:"), laStatus, "laStatus");
    addValue(state, tsRefresh, QStringLiteral("Counter:"), laCounter, "laCounter");
    addValue(state, tsRefresh, QStringLiteral("Updated:"), laUpdated, "laUpdated");
    addValue(state, tsRefresh, QStringLiteral("Inserted:"), laInserted, "laInserted");
    addValue(state, tsRefresh, QStringLiteral("Deleted:"), laDeleted, "laDeleted");
    btStart = pushButton(tsRefresh, "btStart", QStringLiteral("&Start refreshing"));
    btCommit = pushButton(tsRefresh, "btCommit", QStringLiteral("&Commit"));
    btRollback = pushButton(tsRefresh, "btRollback", QStringLiteral("&Rollback"));
    btCommit->setEnabled(false);
    btRollback->setEnabled(false);
    btExit = pushButton(tsRefresh, "btExit", QStringLiteral("&Exit"));
    btRunScript = pushButton(tsRefresh, "btRunScript", QStringLiteral("&Run skript"),
                             QStringLiteral("Load Parameters from Script and Start Refreshing"));
    btCreate = pushButton(tsRefresh, "btCreate", QStringLiteral("Create PL/SQL"),
                          QStringLiteral("Create PL/SQL Script fo Refreshing"));
    auto* buttons = new QGridLayout;
    buttons->addWidget(btStart, 0, 0);
    buttons->addWidget(btCommit, 0, 1);
    buttons->addWidget(btRollback, 0, 2);
    buttons->addWidget(btRunScript, 1, 0);
    buttons->addWidget(btCreate, 1, 1);
    buttons->addWidget(btExit, 1, 2);
    auto* refreshPage = new QHBoxLayout(tsRefresh);
    refreshPage->addLayout(state);
    refreshPage->addStretch();
    refreshPage->addLayout(buttons);

    // Options page.
    tsOptions = named<QWidget>("tsOptions", pcRefresh);
    cbPipe = named<QCheckBox>("cbPipe", QStringLiteral("Pipe ON "), tsOptions);
    cbPipe->setToolTip(QStringLiteral("Use Pipe for Mesaging"));
    cbPipe->setChecked(true);
    cbSequence = named<QCheckBox>("cbSequence", QStringLiteral("Sequence"), tsOptions);
    cbSequence->setToolTip(QStringLiteral("Auto sequence"));
    paSequence = named<QWidget>("paSequence", tsOptions);
    edSeqField = upperEdit(paSequence, "edSeqField");
    edSeqField->setAcceptDrops(false);
    edSeqField->installEventFilter(this);
    cbSeqName = nameBox(paSequence, "cbSeqName");
    auto* sequenceForm = new QFormLayout(paSequence);
    sequenceForm->setContentsMargins(0, 0, 0, 0);
    sequenceForm->addRow(QStringLiteral("Field:"), edSeqField);
    sequenceForm->addRow(QStringLiteral("Sequence:"), cbSeqName);
    paSequence->hide();
    cbProc = named<QCheckBox>("cbProc", QStringLiteral("Procedure"), tsOptions);
    edProcedure = upperEdit(tsOptions, "edProcedure");
    edProcedure->hide();
    cbErrorON = named<QCheckBox>("cbErrorON", QStringLiteral("Save Errors ON"), tsOptions);
    cbErrorON->setToolTip(QStringLiteral("Save Errors in ZORV_UTIL.ZORV_ERR table"));
    cbErrorON->setChecked(true);
    auto* options = new QGridLayout(tsOptions);
    options->addWidget(cbPipe, 0, 0);
    options->addWidget(cbErrorON, 0, 1);
    options->addWidget(cbSequence, 1, 0);
    options->addWidget(paSequence, 1, 1);
    options->addWidget(cbProc, 2, 0);
    options->addWidget(edProcedure, 2, 1);
    options->setColumnStretch(2, 1);
    options->setRowStretch(3, 1);

    tsErrors = named<QWidget>("tsErrors", pcRefresh);
    meErrors = textPage(tsErrors, "meErrors");
    (new QVBoxLayout(tsErrors))->addWidget(meErrors);

    tsSQLBlock = named<QWidget>("tsSQLBlock", pcRefresh);
    meSQL = named<CodeEditor>("meSQL", tsSQLBlock);
    meSQL->setReadOnly(true);
    (new QVBoxLayout(tsSQLBlock))->addWidget(meSQL);

    tsScriptErrors = named<QWidget>("tsScriptErrors", pcRefresh);
    lbScriptErrors = named<QListWidget>("lbScriptErrors", tsScriptErrors);
    (new QVBoxLayout(tsScriptErrors))->addWidget(lbScriptErrors);

    tsRFS = named<QWidget>("tsRFS", pcRefresh);
    meStructure = textPage(tsRFS, "meStructure");
    meStructure->setPlainText(RefreshScript::structureDescription());
    (new QVBoxLayout(tsRFS))->addWidget(meStructure);

    pcRefresh->addTab(tsRefresh, QStringLiteral("Refresh"));
    pcRefresh->addTab(tsOptions, QStringLiteral("Options"));
    pcRefresh->addTab(tsErrors, QStringLiteral("Errors"));
    pcRefresh->addTab(tsSQLBlock, QStringLiteral("SQLBlock"));
    pcRefresh->addTab(tsScriptErrors, QStringLiteral("Script Errors"));
    pcRefresh->addTab(tsRFS, QStringLiteral("RFS structure"));

    tmColumns = named<QTimer>("tmColumns", this);
    tmColumns->setInterval(1000);
    tmColumns->setSingleShot(true);

    auto* page = new QVBoxLayout(this);
    page->addLayout(tables);
    page->addWidget(pcRefresh, 1);
}
