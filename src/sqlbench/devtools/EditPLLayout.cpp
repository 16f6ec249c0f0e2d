// The editor's controls and how they are laid out.
#include "CThemedDBGrid.h"
#include "CodeEditor.h"
#include "ColumnFitting.h"
#include "EditPL.h"
#include "EditorTools.h"
#include "FindBar.h"
#include "FormWidgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTableWidget>
#include <QToolBar>
#include <QVBoxLayout>

using FormWidgets::label;
using FormWidgets::named;
using FormWidgets::pushButton;
using FormWidgets::toolButton;
using FormWidgets::upperEdit;

void TfmEditPL::buildLayout()
{
    spLoad = toolButton(this, "spLoad", QStyle::SP_DialogOpenButton, QString());
    spNew = toolButton(this, "spNew", QStyle::SP_FileIcon, QString());
    spSave = toolButton(this, "spSave", QStyle::SP_DialogSaveButton, QString());
    spSaveAs = toolButton(this, "spSaveAs", QStyle::SP_DriveFDIcon, QString());
    spFindEQ = toolButton(this, "spFindEQ", QStyle::SP_ArrowDown, QString());
    spFindEQ->setToolTip(
        QStringLiteral("Išči \"dvojčka\" - pri BEGIN.LOOP dodaj še nekaj unikatnega v vrstici"));
    spCompile = toolButton(this, "spCompile", QStyle::SP_MediaPlay, QString());
    edStatus = named<QLineEdit>("edStatus", this);
    edStatus->setReadOnly(true);
    edStatus->setFixedWidth(60);
    spErrors = toolButton(this, "spErrors", QStyle::SP_MessageBoxWarning, QString());
    spDataBase = toolButton(this, "spDataBase", QStyle::SP_DirIcon, QString());
    spDataBase->setCheckable(true);
    cbTranslate = named<QCheckBox>("cbTranslate", QStringLiteral("Menja"), this);
    spExit = toolButton(this, "spExit", QStyle::SP_DialogCloseButton, QString());

    mePLSQL = named<CodeEditor>("mePLSQL", this);
    mePLSQL->installEventFilter(this);
    editorTools_ = new EditorTools(*mePLSQL,
                                   EditorTools::FontSize | EditorTools::Undo | EditorTools::Copy |
                                       EditorTools::Cut | EditorTools::Paste | EditorTools::SelectAll |
                                       EditorTools::Find | EditorTools::Replace,
                                   QStringLiteral("mePLSQL"), this);
    pmEdit = named<QMenu>("pmEdit", this);
    mePLSQL->setContextMenuPolicy(Qt::CustomContextMenu);

    auto* buttons = new QHBoxLayout;
    for (QWidget* widget : std::initializer_list<QWidget*>{spLoad, spNew, spSave, spSaveAs})
        buttons->addWidget(widget);
    buttons->addWidget(editorTools_->toolBar());
    for (QWidget* widget : std::initializer_list<QWidget*>{spFindEQ, spCompile, edStatus, spErrors,
                                                           spDataBase, cbTranslate, spExit})
        buttons->addWidget(widget);
    buttons->addStretch();

    lbRecent = named<QListWidget>("lbRecent", this);
    lbRecent->setContextMenuPolicy(Qt::ActionsContextMenu);
    lbRecent->installEventFilter(this);
    lbRecent->hide();
    buildErrorPanel();
    buildToolsPanel();

    auto* left = new QWidget(this);
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->addWidget(lbRecent);
    leftLayout->addWidget(mePLSQL, 1);
    leftLayout->addWidget(editorTools_->findBar());
    leftLayout->addWidget(paPLSQLError);
    auto* split = new QSplitter(Qt::Horizontal, this);
    split->addWidget(left);
    split->addWidget(paPLUtil);
    split->setStretchFactor(0, 1);

    auto* status = new QStatusBar(this);
    status->setObjectName(QStringLiteral("sbEdit"));
    status->setSizeGripEnabled(false);
    sbLine = named<QLabel>("sbLine", status);
    sbFile = named<QLabel>("sbFile", status);
    status->addWidget(sbLine);
    status->addWidget(sbFile, 1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 0);
    layout->addLayout(buttons);
    layout->addWidget(split, 1);
    layout->addWidget(status);
}

void TfmEditPL::buildErrorPanel()
{
    paPLSQLError = named<QWidget>("paPLSQLError", this);
    meError = named<QPlainTextEdit>("meError", paPLSQLError);
    meError->setReadOnly(true);
    laError = label(paPLSQLError, "laError", QString());
    laErrors = label(paPLSQLError, "laErrors", QStringLiteral("Errors:"));
    laAllErr = label(paPLSQLError, "laAllErr", QString());
    spbNazaj = toolButton(paPLSQLError, "spbNazaj", QStyle::SP_ArrowBack, QString());
    spbNaprej = toolButton(paPLSQLError, "spbNaprej", QStyle::SP_ArrowForward, QString());
    btErrCodeNr = pushButton(paPLSQLError, "btErrCodeNr", QString());
    btErrCodeNr->setFixedWidth(40);
    spDebug = toolButton(paPLSQLError, "spDebug", QStyle::SP_FileDialogInfoView, QStringLiteral("Debug"));
    spDebug->setCheckable(true);
    btCloseErrorScreen = pushButton(paPLSQLError, "btCloseErrorScreen", QStringLiteral("&Close Errors"));
    auto* side = new QVBoxLayout;
    side->addWidget(laError);
    auto* count = new QHBoxLayout;
    count->addWidget(laErrors);
    count->addWidget(laAllErr);
    side->addLayout(count);
    auto* steps = new QHBoxLayout;
    for (QWidget* widget : std::initializer_list<QWidget*>{spbNazaj, btErrCodeNr, spbNaprej, spDebug})
        steps->addWidget(widget);
    side->addLayout(steps);
    side->addWidget(btCloseErrorScreen);
    auto* layout = new QHBoxLayout(paPLSQLError);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(meError, 1);
    layout->addLayout(side);
    paPLSQLError->setFixedHeight(100);
    paPLSQLError->hide();
}

void TfmEditPL::buildToolsPanel()
{
    paPLUtil = named<QWidget>("paPLUtil", this);
    spStructure = toolButton(paPLUtil, "spStructure", QStyle::SP_FileDialogDetailedView, QString());
    spTemplate = toolButton(paPLUtil, "spTemplate", QStyle::SP_FileDialogListView, QString());
    spOpenFile = toolButton(paPLUtil, "spOpenFile", QStyle::SP_DialogOpenButton, QString());
    spCloseTools = toolButton(paPLUtil, "spCloseTools", QStyle::SP_DialogCloseButton, QString());
    pcUtil = named<QStackedWidget>("pcUtil", paPLUtil);
    buildStructureTab();
    buildTemplateTab();
    buildFileTab();
    auto* pageButtons = new QHBoxLayout;
    for (QToolButton* button : {spStructure, spTemplate, spOpenFile})
        pageButtons->addWidget(button);
    pageButtons->addStretch();
    pageButtons->addWidget(spCloseTools);
    auto* layout = new QVBoxLayout(paPLUtil);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(pageButtons);
    layout->addWidget(pcUtil, 1);
    paPLUtil->setMinimumWidth(300);
    paPLUtil->hide();
}

void TfmEditPL::buildStructureTab()
{
    tabStructure = named<QWidget>("tabStructure", pcUtil);
    laUser = label(tabStructure, "laUser", QStringLiteral("User:"));
    cbUsers = named<QComboBox>("cbUsers", tabStructure);
    cbUsers->setEditable(true);
    laTable = label(tabStructure, "laTable", QStringLiteral("Table:"));
    cbTables = named<QComboBox>("cbTables", tabStructure);
    sgColumns = named<QTableWidget>("sgColumns", 0, 3, tabStructure);
    sgColumns->setHorizontalHeaderLabels(
        {QStringLiteral("Column"), QStringLiteral("Type"), QStringLiteral("Len")});
    sgColumns->setEditTriggers(QAbstractItemView::NoEditTriggers);
    sgColumns->setSelectionBehavior(QAbstractItemView::SelectRows);
    sgColumns->verticalHeader()->hide();
    sgColumns->horizontalHeader()->setStretchLastSection(true);
    spInsert = toolButton(tabStructure, "spInsert", QStyle::SP_ArrowLeft, QString());
    btTableConstruct = pushButton(tabStructure, "btTableConstruct", QString());
    btTableRef = pushButton(tabStructure, "btTableRef", QString());
    auto* layout = new QVBoxLayout(tabStructure);
    for (QWidget* widget : std::initializer_list<QWidget*>{laUser, cbUsers, laTable, cbTables})
        layout->addWidget(widget);
    layout->addWidget(sgColumns, 1);
    auto* row = new QHBoxLayout;
    for (QWidget* widget : std::initializer_list<QWidget*>{spInsert, btTableConstruct, btTableRef})
        row->addWidget(widget);
    layout->addLayout(row);
    pcUtil->addWidget(tabStructure);
}

void TfmEditPL::buildTemplateTab()
{
    tabTemplate = named<QWidget>("tabTemplate", pcUtil);
    laTemplate = label(tabTemplate, "laTemplate", QString());
    edTemplate = upperEdit(tabTemplate, "edTemplate");
    btFindTpl = toolButton(tabTemplate, "btFindTpl", QStyle::SP_FileDialogContentsView, QString());
    laDesc = label(tabTemplate, "laDesc", QString());
    edDesc = named<QLineEdit>("edDesc", tabTemplate);
    dbgTemplate = new TThemedDBGrid(tabTemplate, TGridOrigin::Converted);
    dbgTemplate->setObjectName(QStringLiteral("dbgTemplate"));
    FitColumnsWhenOpened(dbgTemplate);
    dbgTemplate->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbgTemplate->hide();
    meTemplate = named<QPlainTextEdit>("meTemplate", tabTemplate);
    meTemplate->installEventFilter(this);
    btNewTpl = pushButton(tabTemplate, "btNewTpl", QString());
    btUpdateTpl = pushButton(tabTemplate, "btUpdateTpl", QString());
    btCancelTpl = pushButton(tabTemplate, "btCancelTpl", QString());
    btCopyTpl = pushButton(tabTemplate, "btCopyTpl", QString());
    btSaveTpl = pushButton(tabTemplate, "btSaveTpl", QString());
    auto* code = new QHBoxLayout;
    code->addWidget(laTemplate);
    code->addWidget(edTemplate, 1);
    code->addWidget(btFindTpl);
    auto* description = new QHBoxLayout;
    description->addWidget(laDesc);
    description->addWidget(edDesc, 1);
    auto* row = new QHBoxLayout;
    for (QWidget* widget :
         std::initializer_list<QWidget*>{btNewTpl, btUpdateTpl, btCancelTpl, btCopyTpl, btSaveTpl})
        row->addWidget(widget);
    auto* layout = new QVBoxLayout(tabTemplate);
    layout->addLayout(code);
    layout->addLayout(description);
    layout->addWidget(dbgTemplate, 1);
    layout->addWidget(meTemplate, 1);
    layout->addLayout(row);
    pcUtil->addWidget(tabTemplate);
}

void TfmEditPL::buildFileTab()
{
    tabFile = named<QWidget>("tabFile", pcUtil);
    btOpenFile = toolButton(tabFile, "btOpenFile", QStyle::SP_DialogOpenButton, QStringLiteral("Open File"));
    meCompare = named<CodeEditor>("meCompare", tabFile);
    compareTools_ = new EditorTools(*meCompare,
                                    EditorTools::FontSize | EditorTools::Copy | EditorTools::Paste |
                                        EditorTools::SelectAll | EditorTools::Find,
                                    QStringLiteral("meCompare"), this);
    sbCompare = named<QLabel>("sbCompare", tabFile);
    auto* top = new QHBoxLayout;
    top->addWidget(btOpenFile);
    top->addWidget(compareTools_->toolBar());
    top->addStretch();
    auto* layout = new QVBoxLayout(tabFile);
    layout->addLayout(top);
    layout->addWidget(meCompare, 1);
    layout->addWidget(compareTools_->findBar());
    layout->addWidget(sbCompare);
    pcUtil->addWidget(tabFile);
}
