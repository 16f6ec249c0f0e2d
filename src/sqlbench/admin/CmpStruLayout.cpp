// The comparison window's controls and how they are laid out.
#include "CodeEditor.h"
#include "EditorTools.h"
#include "FormWidgets.h"
#include "TextViewBar.h"
#include "cmpstru.h"

#include <QComboBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

using namespace FormWidgets;

namespace {

QLineEdit* fileBox(QWidget* owner, const char* name)
{
    auto* box = named<QLineEdit>(name, owner);
    box->setReadOnly(true);
    return box;
}

// A page that shows one structure file: its name, the open button, the view with its tool
// bar and its find bar.
QWidget* filePage(QStackedWidget* pages, const char* pageName, QLabel*& fileLabel, const char* labelName,
                  QLineEdit*& fileName, const char* fileName_, QPushButton*& open, const char* openName,
                  CodeEditor*& view, const char* viewName, TextViewBar*& bar)
{
    // The pointer parameters are references to the window's own fields, so those are set once this
    // returns. A parent alone does not make the page part of the stack; addWidget at the end does.
    auto* page = named<QWidget>(pageName, pages);
    fileLabel = label(page, labelName, QStringLiteral("File:"));
    fileName = fileBox(page, fileName_);
    open = pushButton(page, openName, QStringLiteral("..."));
    view = named<CodeEditor>(viewName, page);
    view->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // The bar takes the view by reference, so the view has to exist first.
    bar = new TextViewBar(*view, page);
    auto* top = new QHBoxLayout;
    top->addWidget(fileLabel);
    top->addWidget(fileName, 1);
    top->addWidget(open);
    auto* layout = new QVBoxLayout(page);
    layout->addLayout(top);
    layout->addWidget(bar);
    layout->addWidget(view, 1);
    // The find bar comes from the bar's tools but is placed here, below the text, apart from the
    // tool bar above it.
    layout->addWidget(bar->tools->findBar());
    pages->addWidget(page);
    return page;
}

} // namespace

// Adds the pages to pcCmp in the order TabCreateSource, tabSource, tabDest, TabCompare, which
// gives them the indexes 0 to 3. It connects no signals. It has to run once, before code that uses
// the control fields: Qt refuses a second layout on a widget that already has one.
void TfmCmpStru::buildLayout()
{
    mmCmp = named<QMenuBar>("mmCmp", this);
    mmFile = mmCmp->addMenu(QStringLiteral("&File"));
    mmFile->setObjectName(QStringLiteral("mmFile"));
    mmShowOriginal = mmFile->addAction(QStringLiteral("Show Original"));
    mmShowCurrent = mmFile->addAction(QStringLiteral("Show Current"));
    mmCreate = mmFile->addAction(QStringLiteral("Create "));
    // These two sit on the menu bar itself, so a click triggers them at once instead of opening a
    // menu.
    mmCompare = mmCmp->addAction(QStringLiteral("&Compare"));
    mmExit = mmCmp->addAction(QStringLiteral("&Exit"));
    // addAction gives no object name, so each action is named after its field and can be found
    // with findChild.
    mmShowOriginal->setObjectName(QStringLiteral("mmShowOriginal"));
    mmShowCurrent->setObjectName(QStringLiteral("mmShowCurrent"));
    mmCreate->setObjectName(QStringLiteral("mmCreate"));
    mmCompare->setObjectName(QStringLiteral("mmCompare"));
    mmExit->setObjectName(QStringLiteral("mmExit"));

    spCreate = toolButton(this, "spCreate", QStyle::SP_FileIcon, QStringLiteral("Create script"));
    spCompare = toolButton(this, "spCompare", QStyle::SP_FileDialogContentsView, QStringLiteral("Compare"));
    spOpen = toolButton(this, "spOpen", QStyle::SP_DialogOpenButton, QStringLiteral("Open original script"));
    spDest = toolButton(this, "spDest", QStyle::SP_DirOpenIcon, QStringLiteral("Open current script"));
    laKind = label(this, "laKind", QString());
    // A changed copy of the label's own font keeps the family: a 9-point default becomes 15-point
    // bold.
    QFont titleFont = laKind->font();
    titleFont.setPointSize(titleFont.pointSize() + 6);
    titleFont.setBold(true);
    laKind->setFont(titleFont);
    laKind->setStyleSheet(QStringLiteral("color: blue"));

    pcCmp = named<QStackedWidget>("pcCmp", this);

    TabCreateSource = named<QWidget>("TabCreateSource", pcCmp);
    laUser = label(TabCreateSource, "laUser", QStringLiteral("User:"));
    edUser = upperEdit(TabCreateSource, "edUser");
    laName = label(TabCreateSource, "laName", QStringLiteral("Name:"));
    edName = named<QLineEdit>("edName", TabCreateSource);
    laType = label(TabCreateSource, "laType", QStringLiteral("Type:"));
    cbType = named<QComboBox>("cbType", TabCreateSource);
    // Types outside the list can be typed in, so the text need not be one of the entries.
    cbType->setEditable(true);
    cbType->addItems({QStringLiteral("ALL"), QStringLiteral("TABLE"), QStringLiteral("TRIGGER "),
                      QStringLiteral("PROCEDURE"), QStringLiteral("FUNCTION"), QStringLiteral("PACKAGE"),
                      QStringLiteral("PACKAGE BODY"), QStringLiteral("SEQUENCE"), QStringLiteral("INDEX")});
    // In an editable box this sets the text alone; the current index stays 0, the entry ALL. Read
    // the chosen type from currentText, not from the index.
    cbType->setCurrentText(QStringLiteral("TABLE"));
    btCreateScript = pushButton(TabCreateSource, "btCreateScript", QStringLiteral("Create"),
                                QStringLiteral("Create script"));
    spSave = pushButton(TabCreateSource, "spSave", QStringLiteral("Save"));
    // Starts disabled, as there is no script to save yet.
    spSave->setEnabled(false);
    laStatus = label(TabCreateSource, "laStatus", QString());
    laStatus->setStyleSheet(QStringLiteral("color: red"));
    meTemp = textBox(TabCreateSource, "meTemp", true);
    {
        auto* fields = new QHBoxLayout;
        // The list type is spelled out because labels, edits and the combo box share no type that
        // could be deduced. Its order is the order on screen, each label before its box.
        for (QWidget* w : std::initializer_list<QWidget*>{laUser, edUser, laName, edName, laType, cbType})
            fields->addWidget(w);
        fields->addWidget(btCreateScript);
        fields->addWidget(spSave);
        fields->addStretch();
        auto* layout = new QVBoxLayout(TabCreateSource);
        layout->addLayout(fields);
        layout->addWidget(laStatus);
        layout->addWidget(meTemp, 1);
        pcCmp->addWidget(TabCreateSource);
    }

    // Both file pages come from one helper, so a change to filePage shows on both.
    tabSource = filePage(pcCmp, "tabSource", laFileSource, "laFileSource", edFileSource, "edFileSource",
                         btSourceSearch, "btSourceSearch", meSource, "meSource", tbSource);
    tabDest = filePage(pcCmp, "tabDest", laFileDest, "laFileDest", edFileDest, "edFileDest", btDestSearch,
                       "btDestSearch", meDest, "meDest", tbDest);

    TabCompare = named<QWidget>("TabCompare", pcCmp);
    lafSource = label(TabCompare, "lafSource", QStringLiteral("Source:"));
    edfSource = fileBox(TabCompare, "edfSource");
    btSource = pushButton(TabCompare, "btSource", QStringLiteral("..."));
    lafDest = label(TabCompare, "lafDest", QStringLiteral("Original:"));
    edfDest = fileBox(TabCompare, "edfDest");
    btDest = pushButton(TabCompare, "btDest", QStringLiteral("..."));
    btCompare = pushButton(TabCompare, "btCompare", QStringLiteral("Compare"));
    btSaveDiff = pushButton(TabCompare, "btSaveDiff", QStringLiteral("&Save differences"));
    btSaveDiff->setEnabled(false);
    sbPrint = pushButton(TabCompare, "sbPrint", QStringLiteral("Print"));
    // Starts with a single empty row; the first two columns get starting widths below and the
    // third takes what is left.
    sgError = named<QTableWidget>("sgError", 1, 3, TabCompare);
    sgError->setEditTriggers(QAbstractItemView::NoEditTriggers);
    sgError->setSelectionBehavior(QAbstractItemView::SelectRows);
    sgError->setSelectionMode(QAbstractItemView::SingleSelection);
    sgError->verticalHeader()->hide();
    sgError->setWordWrap(false);
    sgError->horizontalHeader()->setStretchLastSection(true);
    sgError->setColumnWidth(0, 90);
    sgError->setColumnWidth(1, 160);
    meError = textBox(TabCompare, "meError", true);
    {
        auto* files = new QGridLayout;
        files->addWidget(lafSource, 0, 0);
        files->addWidget(edfSource, 0, 1);
        files->addWidget(btSource, 0, 2);
        files->addWidget(lafDest, 1, 0);
        files->addWidget(edfDest, 1, 1);
        files->addWidget(btDest, 1, 2);
        auto* buttons = new QHBoxLayout;
        buttons->addWidget(btCompare);
        buttons->addWidget(btSaveDiff);
        buttons->addWidget(sbPrint);
        buttons->addStretch();
        auto* result = new QSplitter(Qt::Vertical, TabCompare);
        result->addWidget(sgError);
        result->addWidget(meError);
        // Extra height goes to the table and the text box at about 3 to 1: of 400 more pixels,
        // some 300 go to the table.
        result->setStretchFactor(0, 3);
        result->setStretchFactor(1, 1);
        auto* layout = new QVBoxLayout(TabCompare);
        layout->addLayout(files);
        layout->addLayout(buttons);
        layout->addWidget(result, 1);
        pcCmp->addWidget(TabCompare);
    }

    tiStart = named<QTimer>("tiStart", this);
    // Once started, it fires a single time after 1000 ms; nothing here starts it.
    tiStart->setInterval(1000);
    tiStart->setSingleShot(true);

    auto* tools = new QHBoxLayout;
    for (QToolButton* tool : {spCreate, spCompare, spOpen, spDest})
        tools->addWidget(tool);
    tools->addSpacing(20);
    tools->addWidget(laKind, 1);
    auto* root = new QVBoxLayout(this);
    root->setMenuBar(mmCmp);
    root->addLayout(tools);
    root->addWidget(pcCmp, 1);
    // While the pages are hidden this stretch takes the free height and keeps the tool row at the
    // top. Its factor is 0, so once pcCmp is shown, with factor 1, the pages get the height
    // instead.
    root->addStretch();
    // An explicit hide outlasts showing the window, so it opens with the tools alone until code
    // shows pcCmp.
    pcCmp->hide();
    resize(900, 620);
}
