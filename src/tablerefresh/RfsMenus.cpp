// The main menu: it chooses the page (the page control's tabs are hidden).
#include "fmRFS.h"

#include "FormWidgets.h"
#include "Paths.h"

#include <QAction>
#include <QCheckBox>
#include <QFileInfo>
#include <QLabel>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

// Builds the main menu and ties each entry to a page, a method of the form or a family routine.
// Entries that only switch pages go through one helper and those that run a method through
// another, both inside FormWidgets::guarded. The refresh and preparation menus start disabled and
// are opened by EnableTransferMenus once there is a session. The click methods below prepare the
// controls of a preparation page, such as its caption or the text of a settings file, before they
// show it.
QAction* item(QMenu* menu, const char* name, const QString& caption)
{
    QAction* action = menu->addAction(caption);
    action->setObjectName(QString::fromLatin1(name));
    return action;
}

} // namespace

void TfmRFS::buildMenus()
{
    // The target is held by reference to the form's pointer and read at click time, so a page may
    // be created after the menu is built. The argument must be a member of type QWidget* itself: a
    // pointer to another class would bind to a temporary that is gone by the time of the click.
    auto page = [this](QAction* action, QWidget* const& target, bool initLog) {
        connect(action, &QAction::triggered, this, [this, &target, initLog] {
            FormWidgets::guarded([this, &target, initLog] {
                // The logging parameter is set before the page appears, so work started from that
                // page already runs with it.
                if (initLog) InitLogParam();
                showPage(target);
            });
        });
    };
    auto handler = [this](QAction* action, void (TfmRFS::*run)()) {
        connect(action, &QAction::triggered, this, [this, run] { FormWidgets::guarded([this, run] { (this->*run)(); }); });
    };

    mmPrijavaNastavitev = menuBar()->addMenu(QStringLiteral("Prijava/Nastavitev"));
    mmPrijavaNastavitev->setObjectName(QStringLiteral("mmPrijavaNastavitev"));
    mmPrijava = item(mmPrijavaNastavitev, "mmPrijava", QStringLiteral("Prijava"));
    handler(mmPrijava, &TfmRFS::LogOn);
    mmNastavitev = item(mmPrijavaNastavitev, "mmNastavitev", QStringLiteral("Nastavitev"));
    page(mmNastavitev, tabNastavi, false);
    mmActivateLargeRB = item(mmPrijavaNastavitev, "mmActivateLargeRB", QStringLiteral("LargeRB ON"));
    mmActivateLargeRB->setCheckable(true);
    // Qt has already toggled the mark when triggered arrives, so it is put back before the handler
    // reads it. Example: an unchecked action is clicked, checked arrives as true, the mark returns
    // to false, the handler asks for ONLINE and sets the mark on success. setChecked does not emit
    // triggered, so this does not call itself.
    connect(mmActivateLargeRB, &QAction::triggered, this, [this](bool checked) {
        // The handler decides the check mark by the state it sets.
        mmActivateLargeRB->setChecked(!checked);
        FormWidgets::guarded([this] { mmActivateLargeRBClick(); });
    });

    mmOsvezevanje = menuBar()->addMenu(QStringLiteral("Osveževanje"));
    mmOsvezevanje->setObjectName(QStringLiteral("mmOsvezevanje"));
    mmOsvSplosne = item(mmOsvezevanje, "mmOsvSplosne", QStringLiteral("Splošne tabele"));
    // Passing true makes the entry run InitLogParam on each click; the entries passing false only
    // change the page.
    page(mmOsvSplosne, tabOsSplosno, true);
    mmOsvSKS = item(mmOsvezevanje, "mmOsvSKS", QStringLiteral("Skupni šifranti"));
    page(mmOsvSKS, tabOsveziSKS, true);
    mmOsvOBR = item(mmOsvezevanje, "mmOsvOBR", QStringLiteral("Obrazci"));
    page(mmOsvOBR, tabOsveziOBR, true);
    mmOsvParametri = item(mmOsvezevanje, "mmOsvParametri", QStringLiteral("Parametri"));
    page(mmOsvParametri, tabOsveziParametri, false);
    mmOsvGrupe = item(mmOsvezevanje, "mmOsvGrupe", QStringLiteral("Grupe,Aktivnosti"));
    page(mmOsvGrupe, tabOsveziGrupe, false);
    mmOsvPalete = item(mmOsvezevanje, "mmOsvPalete", QStringLiteral("Palete"));
    page(mmOsvPalete, tabOsvPal, false);
    mmOsvAnalize = item(mmOsvezevanje, "mmOsvAnalize", QStringLiteral("Analize med.podatkov"));
    page(mmOsvAnalize, tabOsveziAnaMedHC, false);
    mmOsvGrupe023 = item(mmOsvezevanje, "mmOsvGrupe023", QStringLiteral("Grupe 023"));
    page(mmOsvGrupe023, TabOsvezi023, false);

    mmPriprava = menuBar()->addMenu(QStringLiteral("Priprava"));
    mmPriprava->setObjectName(QStringLiteral("mmPriprava"));
    mmPrSplosne = item(mmPriprava, "mmPrSplosne", QStringLiteral("Splošne tabele"));
    handler(mmPrSplosne, &TfmRFS::mmPrSplosneClick);
    mmPrMasterDetail = item(mmPriprava, "mmPrMasterDetail", QStringLiteral("Master/Detail tabele"));
    // The entry is created and connected but not shown in the menu.
    mmPrMasterDetail->setVisible(false);
    handler(mmPrMasterDetail, &TfmRFS::mmPrMasterDetailClick);
    mmPrStruktura = item(mmPriprava, "mmPrStruktura", QStringLiteral("Kreiranje strukture za splošne tabele"));
    // The routine takes an argument, which the handler helper cannot pass, so this entry is
    // connected directly.
    connect(mmPrStruktura, &QAction::triggered, this, [this] { runFamilyGuarded(FamilyRoutine::StructureEditor); });
    mmPrMDStruktura = item(mmPriprava, "mmPrMDStruktura", QStringLiteral("Kreiranje Master/Detail strukture"));
    connect(mmPrMDStruktura, &QAction::triggered, this, [this] { runFamilyGuarded(FamilyRoutine::MasterDetailEditor); });
    mmPrSKS = item(mmPriprava, "mmPrSKS", QStringLiteral("Skupni šifranti"));
    page(mmPrSKS, tabPripravaSKS, false);
    mmPrOBR = item(mmPriprava, "mmPrOBR", QStringLiteral("Obrazci"));
    page(mmPrOBR, tabPripravaObr, false);
    mmPrParametri = item(mmPriprava, "mmPrParametri", QStringLiteral("Parametri"));
    page(mmPrParametri, tabPripravaParametri, false);
    mmPrGrupe = item(mmPriprava, "mmPrGrupe", QStringLiteral("Grupe,aktivnosti"));
    handler(mmPrGrupe, &TfmRFS::mmPrGrupeClick);
    mmPrPalete = item(mmPriprava, "mmPrPalete", QStringLiteral("Palete"));
    handler(mmPrPalete, &TfmRFS::mmPrPaleteClick);
    mmPrAnalize = item(mmPriprava, "mmPrAnalize", QStringLiteral("Analize med.podatkov"));
    page(mmPrAnalize, tabPrAnaMedHC, false);
    mmPrGrupe023 = item(mmPriprava, "mmPrGrupe023", QStringLiteral("Grupe 023"));
    handler(mmPrGrupe023, &TfmRFS::mmPrGrupe023Click);

    // This action and the next sit directly on the menu bar without a drop-down, so a click acts
    // at once and the start page is not shown first.
    mmPomoc = menuBar()->addAction(QStringLiteral("Pomoč"));
    mmPomoc->setObjectName(QStringLiteral("mmPomoc"));
    page(mmPomoc, tabHelp, false);
    mmKonec = menuBar()->addAction(QStringLiteral("Konec"));
    mmKonec->setObjectName(QStringLiteral("mmKonec"));
    connect(mmKonec, &QAction::triggered, this, &QWidget::close);

    // Opening a top-level menu shows the start page.
    for (QMenu* menu : {mmPrijavaNastavitev, mmOsvezevanje, mmPriprava})
        connect(menu, &QMenu::aboutToShow, this, [this] { showPage(TabNull); });
    // This must come after both menus exist, because EnableTransferMenus uses their pointers. They
    // stay disabled until LogOn reports a session.
    EnableTransferMenus(false);
}

// The general and the Master/Detail preparation share the page tabPrSplosne; the caption tells the
// user which one was opened.
void TfmRFS::mmPrSplosneClick()
{
    btPrShrani->hide();
    laSplosne->setText(QStringLiteral("Priprava splošnih tabel"));
    showPage(tabPrSplosne);
}

void TfmRFS::mmPrMasterDetailClick()
{
    // The box is ticked before the shared page is shown, so the page opens with the detail choice
    // already made.
    cbDetail->setChecked(true);
    laSplosne->setText(QStringLiteral("Priprava Master/Detail tabel"));
    showPage(tabPrSplosne);
}

// An existing file is loaded into the memo. For a missing file the flag decides: true empties the
// memo, false leaves the text that was there, so edits or a built-in text survive.
void TfmRFS::loadSettingsFile(QPlainTextEdit* memo, const QString& fileName, bool clearWhenMissing)
{
    // The settings names are written in mixed case, as in xg_grupe.str and XG_023.STR, so the path
    // is matched without regard to case before its existence is tested.
    const QString file = win::resolvePathCaseInsensitive(currSaveDir + fileName);
    if (QFileInfo::exists(file))
        loadMemo(memo, file);
    else if (clearWhenMissing)
        memo->clear();
}

void TfmRFS::mmPrGrupeClick()
{
    loadSettingsFile(meGrupInit, QStringLiteral("xg_grupe.str"), false);
    showPage(tabPrGrupe);
}

void TfmRFS::mmPrPaleteClick()
{
    // Here a missing file empties the memo, so no palette text from an earlier folder remains; the
    // two group pages keep theirs.
    loadSettingsFile(mePalInit, QStringLiteral("xp_palet.str"), true);
    showPage(tabPrPalete);
}

void TfmRFS::mmPrGrupe023Click()
{
    // The file is read again on every click, so text typed into the memo is replaced whenever the
    // file exists.
    loadSettingsFile(meGrupInit023, QStringLiteral("XG_023.STR"), false);
    showPage(tabPripr023);
}
