// The project window's controls and captions.
#include "CThemedDBGrid.h"
#include "ColumnFitting.h"
#include "CreateScript.h"
#include "DBControls.h"
#include "FormWidgets.h"
#include "MainLink.h"
#include "Project.h"
#include "TOracleDataSet.h"

#include <QAction>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QToolButton>

using FormWidgets::label;
using FormWidgets::named;
using FormWidgets::toolButton;

// Builds the window from top to bottom: tool buttons, filter grid, then a splitter with list,
// comment and file text. quZORV_PL must exist before the call, because the grid and the comment
// memo are bound to it here. Labels and button hints stay empty until SetLanguage fills them.
void TfmProject::buildLayout()
{
    tbInsert = toolButton(this, "tbInsert", QStyle::SP_FileDialogNewFolder, QString());
    tbDelete = toolButton(this, "tbDelete", QStyle::SP_TrashIcon, QString());
    tbCompile = toolButton(this, "tbCompile", QStyle::SP_MediaPlay, QString());
    tbCompileAll = toolButton(this, "tbCompileAll", QStyle::SP_MediaSeekForward, QString());
    tbEdit = toolButton(this, "tbEdit", QStyle::SP_FileDialogContentsView, QString());
    tbErrors = toolButton(this, "tbErrors", QStyle::SP_MessageBoxWarning, QString());
    tbGenerate = toolButton(this, "tbGenerate", QStyle::SP_FileIcon, QString());
    tbGrants = toolButton(this, "tbGrants", QStyle::SP_DialogYesButton, QString());
    tbVersion = toolButton(this, "tbVersion", QStyle::SP_FileDialogInfoView, QString());
    tbExit = toolButton(this, "tbExit", QStyle::SP_DialogCloseButton, QString());
    auto* toolBar = new QHBoxLayout;
    for (QToolButton* button : {tbInsert, tbDelete, tbCompile, tbCompileAll, tbEdit, tbErrors, tbGenerate, tbGrants,
                                tbVersion})
        toolBar->addWidget(button);
    toolBar->addStretch();
    toolBar->addWidget(tbExit);

    laProject = label(this, "laProject", QString());
    cbActiveProject = named<QComboBox>("cbActiveProject", this);
    cbActiveProject->setEditable(true);
    cbActiveProject->setMinimumWidth(160);
    laType = label(this, "laType", QString());
    cbType = named<QComboBox>("cbType", this);
    cbType->setEditable(true);
    // Adding items to an empty combo box makes the first one current, so this line changes the
    // text to "PROCEDURE". connectHandlers has to come later, or cbTypeChange would already run
    // while the window is half built.
    cbType->addItems({"PROCEDURE", "FUNCTION", "TRIGGER", "PACKAGE", "ALL"});
    laName = label(this, "laName", QString());
    edName = named<QLineEdit>("edName", this);
    laSearch = label(this, "laSearch", QString());
    edSearch = FormWidgets::upperEdit(this, "edSearch");
    btSearch = toolButton(this, "btSearch", QStyle::SP_FileDialogContentsView, QString());
    auto* filters = new QGridLayout;
    filters->addWidget(laProject, 0, 0);
    filters->addWidget(cbActiveProject, 0, 1);
    filters->addWidget(laType, 0, 2);
    filters->addWidget(cbType, 0, 3);
    filters->addWidget(laName, 1, 0);
    filters->addWidget(edName, 1, 1);
    filters->addWidget(laSearch, 1, 2);
    auto* search = new QHBoxLayout;
    search->addWidget(edSearch, 1);
    search->addWidget(btSearch);
    filters->addLayout(search, 1, 3);
    filters->setColumnStretch(1, 1);
    filters->setColumnStretch(3, 1);

    auto* splitter = named<QSplitter>("splitter", Qt::Vertical, this);
    dbgList = NewDBGrid(splitter);
    dbgList->setObjectName(QStringLiteral("dbgList"));
    dbgList->SetDataSet(quZORV_PL);
    FitColumnsWhenOpened(dbgList);
    // With this policy Qt builds the right-click menu from the grid's own actions, so adding
    // miFindPath to dbgList is enough and no menu slot is needed.
    dbgList->setContextMenuPolicy(Qt::ActionsContextMenu);
    miFindPath = named<QAction>("miFindPath", QStringLiteral("Find path"), dbgList);
    dbgList->addAction(miFindPath);
    dbmComment = named<TDBMemo>("dbmComment", splitter);
    dbmComment->SetDataSet(quZORV_PL);
    dbmComment->SetDataField(QStringLiteral("COMMENT_LONG"));
    meFile = named<QPlainTextEdit>("meFile", splitter);
    meFile->setReadOnly(true);
    meFile->setLineWrapMode(QPlainTextEdit::NoWrap);
    // The panes already have the splitter as parent; adding them again fixes their order from top
    // to bottom, and the indices of the stretch factors below count in that order.
    splitter->addWidget(dbgList);
    splitter->addWidget(dbmComment);
    splitter->addWidget(meFile);
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 1);
    splitter->setStretchFactor(2, 3);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(toolBar);
    layout->addLayout(filters);
    layout->addWidget(splitter, 1);
    resize(760, 600);
}

// Joins the controls and quZORV_PL to the handlers. It dereferences them, so buildLayout must have
// run before. It is meant for one call per window: a second would connect the signals again and
// run the handlers twice per click.
void TfmProject::connectHandlers()
{
    using FormWidgets::onClick;
    onClick(tbInsert, this, &TfmProject::tbInsertClick);
    onClick(tbDelete, this, &TfmProject::tbDeleteClick);
    onClick(tbCompile, this, &TfmProject::tbCompileClick);
    onClick(tbCompileAll, this, &TfmProject::tbCompileAllClick);
    onClick(tbEdit, this, &TfmProject::tbEditClick);
    onClick(btSearch, this, &TfmProject::btSearchClick);
    connect(tbErrors, &QToolButton::clicked, this, [this] { openWindow(QStringLiteral("TfmErrors")); });
    connect(tbGrants, &QToolButton::clicked, this, [this] { openWindow(QStringLiteral("TfmGrantAll")); });
    connect(tbVersion, &QToolButton::clicked, this, [this] { openWindow(QStringLiteral("TfmCheckVersion")); });
    connect(tbGenerate, &QToolButton::clicked, this, [this] {
        FormWidgets::guarded([this] {
            // The dialog lives on the stack and exec returns only when it is closed, so its
            // reference to this window does not outlive the call.
            TfmCreateScript script(*this);
            script.exec();
        });
    });
    connect(tbExit, &QToolButton::clicked, this, [this] { FormWidgets::closeToolWindow(*this); });
    connect(miFindPath, &QAction::triggered, this, [this] { FormWidgets::guarded([this] { miFindPathClick(); }); });
    connect(cbActiveProject, &QComboBox::currentTextChanged, this,
            [this] { FormWidgets::guarded([this] { cbActiveProjectChange(); }); });
    connect(cbType, &QComboBox::currentTextChanged, this, [this] { FormWidgets::guarded([this] { cbTypeChange(); }); });
    connect(edName, &QLineEdit::textChanged, this, [this] { FormWidgets::guarded([this] { edNameChange(); }); });
    connect(dbgList, &QAbstractItemView::clicked, this, [this] { FormWidgets::guarded([this] { dbgListClick(); }); });
    connect(dbgList, &QAbstractItemView::doubleClicked, this, [this] {
        // Rows of DIRECTORY are folder aliases and not source files, so a double click opens no
        // editor there. The first click of the pair has already run dbgListClick.
        if (cbActiveProject->currentText() != u"DIRECTORY") FormWidgets::guarded([this] { tbEditClick(); });
    });
    // meFile shows text for one row; emptying it on both signals keeps the old text from standing
    // beside another record.
    connect(quZORV_PL, &TOracleDataSet::CurrentChanged, meFile, &QPlainTextEdit::clear);
    connect(quZORV_PL, &TOracleDataSet::RecordChanged, meFile, &QPlainTextEdit::clear);
    // These are members that take one handler by assignment, not signals: setting another function
    // later would replace newRow, beforePost or applyChanges instead of adding to them.
    quZORV_PL->AfterInsert = [this](TOracleDataSet& dataSet) { newRow(dataSet); };
    quZORV_PL->BeforePost = [this](TOracleDataSet& dataSet) { beforePost(dataSet); };
    quZORV_PL->AfterPost = [this](TOracleDataSet&) { applyChanges(); };
    // A scroll area gets its mouse events on the viewport, so the filter has to sit there to see
    // them.
    meFile->viewport()->installEventFilter(this);
}

// Sets the captions in the language MainLink reports. The controls must exist by then, since it
// writes to them directly; called again after a change of language, it replaces the earlier texts.
// The niz members only keep phrases and show nothing here.
void TfmProject::SetLanguage()
{
    const bool slo = MainLink::slovenian();
    // The literals hold letters outside Latin-1, such as "Ž", so they are decoded as UTF-8, and
    // the source file must be stored in that encoding.
    const auto text = [slo](const char* english, const char* slovenian) {
        return QString::fromUtf8(slo ? slovenian : english);
    };
    setWindowTitle(text("PROJECT", "PROJEKTI"));
    nizActP = text("ACTIVE PROJECT  ", "AKTIVNI PROJEKT  ");
    nizActT = text("ACTIVE TYPE ", "AKTIVNI TIP  ");
    nizDef = text("DEFINE ", "DEFINIRAJ ");
    nizIzberi = text("Choose Type", "Izberi tip");
    nizEdit = text("EDIT : ", "AŽURIRAJ : ");
    const std::pair<QToolButton*, std::pair<const char*, const char*>> hints[] = {
        {tbInsert, {"Insert records into project", "Dodaj v projekt"}},
        {tbDelete, {"Delete record from project", "Briši iz projekta"}},
        {tbCompile, {"Compile Current Script", "Prevedi izbrani PL/SQL blok"}},
        {tbCompileAll, {"Compile All Scripts", "Prevedi vse"}},
        {tbEdit, {"Edit/Compile Script", "Ažuriranje"}},
        {tbErrors, {"Errors", "Napake"}},
        {tbGenerate, {"Generate Script", "Kreiranje skripte"}},
        {tbGrants, {"Grants", "Pravice"}},
        {tbVersion, {"Check Version of PL/SQL blocks", "Testiranje verzij PL/SQL blokov"}},
        {tbExit, {"Exit", "Izhod"}},
    };
    for (const auto& [button, texts] : hints)
        button->setToolTip(text(texts.first, texts.second));
    laProject->setText(text("PROJECT : ", "PROJEKT"));
    laType->setText(text("Type:", "Tip:"));
    laName->setText(text("Name:", "Ime:"));
    laSearch->setText(text("Search:", "Išči:"));
}
