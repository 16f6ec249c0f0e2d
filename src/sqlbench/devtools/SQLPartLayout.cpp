// The script worksheet's controls and captions.
#include "CThemedDBGrid.h"
#include "ColumnFitting.h"
#include "DBNavigator.h"
#include "FormWidgets.h"
#include "MainLink.h"
#include "ReturnKey.h"
#include "SQLPart.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>

using FormWidgets::named;
using FormWidgets::toolButton;

namespace {

QPlainTextEdit* memo(QWidget* parent, const char* name)
{
    auto* edit = named<QPlainTextEdit>(name, parent);
    edit->setLineWrapMode(QPlainTextEdit::NoWrap);
    QFont font(QStringLiteral("Courier New"));
    font.setStyleHint(QFont::TypeWriter);
    edit->setFont(font);
    return edit;
}

QAction* menuItem(QMenu* menu, const char* name, const QString& caption)
{
    QAction* item = menu->addAction(caption);
    item->setObjectName(QString::fromLatin1(name));
    return item;
}

} // namespace

void TfmSQLPart::buildLayout()
{
    mainMenu = named<QMenuBar>("mainMenu", this);
    QMenu* file = mainMenu->addMenu(QStringLiteral("&File"));
    mmFile = file->menuAction();
    mmFile->setObjectName(QStringLiteral("mmFile"));
    mmLoad = menuItem(file, "mmLoad", QStringLiteral("&Load"));
    mmSaveAs = menuItem(file, "mmSaveAs", QStringLiteral("&Save As"));
    mmNew = menuItem(file, "mmNew", QStringLiteral("&New"));
    mmExecute = mainMenu->addAction(QStringLiteral("&Execute"));
    mmExecute->setObjectName(QStringLiteral("mmExecute"));
    mmExit = mainMenu->addAction(QStringLiteral("E&xit"));
    mmExit->setObjectName(QStringLiteral("mmExit"));

    pcPart = named<QStackedWidget>("pcPart", this);
    tabResult = named<QWidget>("tabResult", pcPart);
    dgResult = NewDBGrid(tabResult);
    dgResult->setObjectName(QStringLiteral("dgResult"));
    FitColumnsWhenOpened(dgResult);
    spShraniVText = toolButton(tabResult, "spShraniVText", QStyle::SP_FileDialogDetailedView,
                               QStringLiteral("Rows as text"));
    auto* resultLayout = new QHBoxLayout(tabResult);
    resultLayout->setContentsMargins(0, 0, 0, 0);
    resultLayout->addWidget(dgResult, 1);
    resultLayout->addWidget(spShraniVText, 0, Qt::AlignTop);
    tabMemo = named<QWidget>("tabMemo", pcPart);
    MeResult = memo(tabMemo, "MeResult");
    auto* memoLayout = new QHBoxLayout(tabMemo);
    memoLayout->setContentsMargins(0, 0, 0, 0);
    memoLayout->addWidget(MeResult);
    pcPart->addWidget(tabResult);
    pcPart->addWidget(tabMemo);

    auto* bar = named<QWidget>("paButtons", this);
    spExe = toolButton(bar, "spExe", QStyle::SP_MediaPlay, QStringLiteral("Execute Current Statement"));
    spBack = toolButton(bar, "spBack", QStyle::SP_ArrowUp, QStringLiteral("Previous"));
    spNext = toolButton(bar, "spNext", QStyle::SP_ArrowDown, QStringLiteral("Next"));
    spEdit = toolButton(bar, "spEdit", QStyle::SP_FileDialogContentsView, QStringLiteral("Edit SQL Statements"));
    spEdit->setCheckable(true);
    spClearMemo = toolButton(bar, "spClearMemo", QStyle::SP_DialogResetButton, QStringLiteral("Clear Text"));
    spAll = toolButton(bar, "spAll", QStyle::SP_MediaSeekForward, QStringLiteral("Execute all scripts"));
    btCommit = FormWidgets::pushButton(bar, "btCommit", QStringLiteral("&Commit"));
    ReturnKey::setDefaultButton(*this, btCommit);
    btRollback = FormWidgets::pushButton(bar, "btRollback", QStringLiteral("&Rollback"));
    oNavigator = named<TDBNavigator>("oNavigator", bar);
    oNavigator->SetVisibleButtons({nbInsert, nbDelete, nbEdit, nbRefresh});
    auto* buttons = new QHBoxLayout(bar);
    buttons->setContentsMargins(2, 2, 2, 2);
    for (QWidget* button : {static_cast<QWidget*>(spExe), static_cast<QWidget*>(spBack),
                            static_cast<QWidget*>(spNext), static_cast<QWidget*>(spEdit),
                            static_cast<QWidget*>(spClearMemo), static_cast<QWidget*>(spAll)})
        buttons->addWidget(button);
    buttons->addStretch();
    buttons->addWidget(oNavigator);
    buttons->addWidget(btCommit);
    buttons->addWidget(btRollback);

    mePart = memo(this, "mePart");
    mePart->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    auto* splitter = named<QSplitter>("splitter", Qt::Vertical, this);
    splitter->addWidget(pcPart);
    auto* scriptPane = new QWidget(splitter);
    auto* scriptLayout = new QVBoxLayout(scriptPane);
    scriptLayout->setContentsMargins(0, 0, 0, 0);
    scriptLayout->setSpacing(0);
    scriptLayout->addWidget(bar);
    scriptLayout->addWidget(mePart, 1);
    splitter->addWidget(scriptPane);
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setMenuBar(mainMenu);
    layout->addWidget(splitter);

    tiStart = named<QTimer>("tiStart", this);
    tiStart->setSingleShot(true);
    tiStart->setInterval(1000);
    resize(720, 540);
}

void TfmSQLPart::SetLanguage()
{
    nizClear = QStringLiteral("Clear text buffer?");
    nizCommit = QStringLiteral("Commit current transaction?");
    nizEnd = QStringLiteral("END");
    if (!MainLink::slovenian()) return;
    nizClear = QStringLiteral("Brisanje teksta ?");
    nizCommit = QStringLiteral("Potrdi transakcijo?");
    nizEnd = QStringLiteral("KONEC");
    mmFile->setText(QStringLiteral("&Datoteka"));
    mmLoad->setText(QStringLiteral("Naloži"));
    mmSaveAs->setText(QStringLiteral("Shrani kot"));
    mmNew->setText(QStringLiteral("Nova"));
    mmExecute->setText(QStringLiteral("&Izvedi"));
    mmExit->setText(fmMain->nizExit);
    btCommit->setText(fmMain->nizCommit);
    btRollback->setText(fmMain->nizRollback);
    spExe->setToolTip(QStringLiteral("Izvedi"));
    spBack->setToolTip(QStringLiteral("Prejšnji ukaz"));
    spNext->setToolTip(QStringLiteral("Naslednji ukaz"));
    spEdit->setToolTip(QStringLiteral("Ažuriranje"));
    spClearMemo->setToolTip(QStringLiteral("Brisanje"));
    spAll->setToolTip(QStringLiteral("Izvajanje vseh ukazov"));
}
