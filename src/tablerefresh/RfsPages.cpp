// The pages of the preparations and refreshes and their buttons.
#include "fmRFS.h"

#include "Dialogs.h"
#include "Errors.h"
#include "FormWidgets.h"
#include "TOracleQuery.h"
#include "TextFile.h"
#include "TextServices.h"
#include "XBase1.h"
#include "fmDBF.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <array>

namespace {

// Runs the work and then the cleanup, also when the work fails.
template <typename Work, typename Cleanup>
void withCleanup(Work work, Cleanup cleanup)
{
    try {
        work();
    } catch (...) {
        cleanup();
        throw;
    }
    cleanup();
}

// One page: its heading, a form of fields and a row of buttons.
class PageBuilder
{
public:
    // With `groupName` the fields stand in a group box of that name.
    PageBuilder(QStackedWidget* stack, const char* name, const QString& heading, const char* groupName = nullptr)
        : page(FormWidgets::named<QWidget>(name)), form(new QFormLayout), buttons(new QHBoxLayout)
    {
        auto* layout = new QVBoxLayout(page);
        title = new QLabel(heading, page);
        QFont font = title->font();
        font.setBold(true);
        font.setPointSizeF(font.pointSizeF() * 1.3);
        title->setFont(font);
        layout->addWidget(title);
        if (groupName) {
            group = FormWidgets::named<QGroupBox>(groupName, page);
            group->setLayout(form);
            layout->addWidget(group);
        } else {
            layout->addLayout(form);
        }
        layout->addLayout(buttons);
        layout->addStretch();
        buttons->addStretch();
        stack->addWidget(page);
    }

    QLineEdit* edit(const char* name, const QString& label, const QString& text = {}, const QString& hint = {})
    {
        auto* edit = FormWidgets::named<QLineEdit>(name, text, page);
        edit->setToolTip(hint);
        form->addRow(label, edit);
        return edit;
    }
    QLineEdit* counter(const char* name, const QString& label)
    {
        QLineEdit* field = edit(name, label);
        field->setReadOnly(true);
        field->setMaximumWidth(120);
        return field;
    }
    QCheckBox* check(const char* name, const QString& caption, bool checked = false, const QString& hint = {})
    {
        auto* box = FormWidgets::named<QCheckBox>(name, caption, page);
        box->setChecked(checked);
        box->setToolTip(hint);
        form->addRow(QString(), box);
        return box;
    }
    QPlainTextEdit* memo(const char* name, const QString& label)
    {
        QPlainTextEdit* memo = FormWidgets::textBox(page, name, false);
        form->addRow(label, memo);
        return memo;
    }
    QPushButton* button(const char* name, const QString& caption)
    {
        QPushButton* button = FormWidgets::pushButton(page, name, caption);
        buttons->insertWidget(buttons->count() - 1, button);
        return button;
    }

    QWidget* page;
    QLabel* title = nullptr;
    QGroupBox* group = nullptr;
    QFormLayout* form;
    QHBoxLayout* buttons;
};

} // namespace

void TfmRFS::runFamily(FamilyRoutine routine)
{
    try {
        FamilyRoutines::run(*this, routine);
    } catch (const std::exception& error) {
        // In a command list a failed routine ends the run.
        if (pAutomatika) stopList_ = true;
        // Reported once, here (a silent abort was reported where it happened, or is an
        // operator's No); the caller only cleans up.
        if (!dynamic_cast<const EAbort*>(&error)) failRun(QString::fromUtf8(error.what()));
        throw EAbort();
    }
}

void TfmRFS::runFamilyGuarded(FamilyRoutine routine)
{
    FormWidgets::guarded([this, routine] { runFamily(routine); });
}

void TfmRFS::buildPages()
{
    pcMain = FormWidgets::named<QStackedWidget>("pcMain", this);
    setCentralWidget(pcMain);
    auto onClick = [this](QPushButton* button, void (TfmRFS::*handler)()) {
        FormWidgets::onClick(button, this, handler);
    };
    auto family = [this](QPushButton* button, FamilyRoutine routine) {
        connect(button, &QPushButton::clicked, this, [this, routine] { runFamilyGuarded(routine); });
    };
    auto stop = [this](PageBuilder& builder) {
        QPushButton* button = builder.button("btPrekini", QStringLiteral("Prekini"));
        connect(button, &QPushButton::clicked, this, [this] { pKonec = true; });
    };
    const QString all = QStringLiteral("%");

    TabNull = FormWidgets::named<QLabel>("TabNull", QStringLiteral("OSVEŽEVANJE TABEL"));
    static_cast<QLabel*>(TabNull)->setAlignment(Qt::AlignCenter);
    pcMain->addWidget(TabNull);
    tabNastavi = buildSettingsPage();
    tabPrSplosne = buildGeneralPreparePage();
    tabOsSplosno = buildGeneralRefreshPage();

    PageBuilder sksPrep(pcMain, "tabPripravaSKS", QStringLiteral("Priprava sistemskih skupnih šifrantov "));
    tabPripravaSKS = sksPrep.page;
    edFilterSKS = sksPrep.edit("edFilterSKS", QStringLiteral("Filter:"), all, QStringLiteral("primer:    Z%,P1%,G34"));
    edGlav = sksPrep.counter("edGlav", QStringLiteral("Glav šifrantov: "));
    edVred = sksPrep.counter("edVred", QStringLiteral("Vrednosti:"));
    btPripravaSKS = sksPrep.button("btPripravaSKS", QStringLiteral("PripravaSKS"));
    family(btPripravaSKS, FamilyRoutine::PrepareSKS);

    PageBuilder sks(pcMain, "tabOsveziSKS", QStringLiteral("Osveževanje skupnih šifrantov :"));
    tabOsveziSKS = sks.page;
    edPotSKS = sks.edit("edPotSKS", QStringLiteral("Pot:"));
    cbSKSsamoPreverjanje = sks.check("cbSKSsamoPreverjanje", QStringLiteral("samo pregled"));
    cbSKSbrezSporocil = sks.check("cbSKSbrezSporocil", QStringLiteral("brez sporočil"));
    edStGlSKS = sks.counter("edStGlSKS", QStringLiteral("Glave - Števec:"));
    edInsGlSKS = sks.counter("edInsGlSKS", QStringLiteral("Novih:"));
    edUpdGlSKS = sks.counter("edUpdGlSKS", QStringLiteral("Popravkov:"));
    edErrGlSKS = sks.counter("edErrGlSKS", QStringLiteral("Napak:"));
    edStVrSKS = sks.counter("edStVrSKS", QStringLiteral("Vrednosti - Števec:"));
    edInsVrSKS = sks.counter("edInsVrSKS", QStringLiteral("Novih:"));
    edUpdVrSKS = sks.counter("edUpdVrSKS", QStringLiteral("Popravkov:"));
    edErrVrSKS = sks.counter("edErrVrSKS", QStringLiteral("Napak:"));
    btOsveziSKS = sks.button("btOsveziSKS", QStringLiteral("Osveži"));
    onClick(btOsveziSKS, &TfmRFS::btOsveziSKSClick);
    stop(sks);

    PageBuilder obrPrep(pcMain, "tabPripravaObr", QStringLiteral("Priprava izpisnih obrazcev"));
    tabPripravaObr = obrPrep.page;
    edFilterObr = obrPrep.edit("edFilterObr", QStringLiteral("Filter:"), all,
                               QStringLiteral("40,41,42,43,44    ali % za VSE"));
    cbOBRUpdate = obrPrep.check("cbOBRUpdate", QStringLiteral("tudi update"), true);
    ed900PrObr = obrPrep.counter("ed900PrObr", QStringLiteral("KA900REP:"));
    ed901PrObr = obrPrep.counter("ed901PrObr", QStringLiteral("KA901RAT:"));
    ed902PrObr = obrPrep.counter("ed902PrObr", QStringLiteral("KA902RPR:"));
    btPripraviObr = obrPrep.button("btPripraviObr", QStringLiteral("Priprava"));
    family(btPripraviObr, FamilyRoutine::PrepareOBR);

    PageBuilder obr(pcMain, "tabOsveziOBR", QStringLiteral("Osveževanje obrazcev"));
    tabOsveziOBR = obr.page;
    edPotOBR = obr.edit("edPotOBR", QStringLiteral("Pot:"));
    cbOBRsamoPreverjanje = obr.check("cbOBRsamoPreverjanje", QStringLiteral("samo preveri"));
    edSt900 = obr.counter("edSt900", QStringLiteral("KA900REP - Števec:"));
    edIns900 = obr.counter("edIns900", QStringLiteral("Novih:"));
    edUp900 = obr.counter("edUp900", QStringLiteral("Popravkov:"));
    edErr900 = obr.counter("edErr900", QStringLiteral("Napak:"));
    edSt901 = obr.counter("edSt901", QStringLiteral("KA901RAT - Števec:"));
    edIns901 = obr.counter("edIns901", QStringLiteral("Novih:"));
    edUp901 = obr.counter("edUp901", QStringLiteral("Popravkov:"));
    edErr901 = obr.counter("edErr901", QStringLiteral("Napak:"));
    edSt902 = obr.counter("edSt902", QStringLiteral("KA902RPR - Števec:"));
    edIns902 = obr.counter("edIns902", QStringLiteral("Novih:"));
    edUp902 = obr.counter("edUp902", QStringLiteral("Popravkov:"));
    edErr902 = obr.counter("edErr902", QStringLiteral("Napak:"));
    btOsveziOBR = obr.button("btOsveziOBR", QStringLiteral("Osveži"));
    onClick(btOsveziOBR, &TfmRFS::btOsveziOBRClick);
    stop(obr);

    const QString whereHint = QStringLiteral("% za VSE, ali  pa cel WHERE pogoj ");
    PageBuilder parPrep(pcMain, "tabPripravaParametri", QStringLiteral("Priprava parametrov"));
    tabPripravaParametri = parPrep.page;
    edFilterPar = parPrep.edit("edFilterPar", QStringLiteral("Filter (007):"), all, whereHint);
    edFIlter107 = parPrep.edit("edFIlter107", QStringLiteral("Filter(107):"), all, whereHint);
    cbSamoDef = parPrep.check("cbSamoDef", QStringLiteral("Samo default podatki iz PR107PAR"));
    ed007PrPar = parPrep.counter("ed007PrPar", QStringLiteral("KA007PAR:"));
    ed107PrPar = parPrep.counter("ed107PrPar", QStringLiteral("PR107PAR:"));
    ed207PrPar = parPrep.counter("ed207PrPar", QStringLiteral("PR207EXT:"));
    btPripravaPar = parPrep.button("btPripravaPar", QStringLiteral("Priprava"));
    family(btPripravaPar, FamilyRoutine::PrepareParam);

    PageBuilder par(pcMain, "tabOsveziParametri", QStringLiteral("Osveževanje parametrov"));
    tabOsveziParametri = par.page;
    cbOsveziParametri = par.check("cbOsveziParametri", QStringLiteral("samo preveri"));
    edSt007 = par.counter("edSt007", QStringLiteral("KA007PAR - Števec:"));
    edIns007 = par.counter("edIns007", QStringLiteral("Novih:"));
    edErr007 = par.counter("edErr007", QStringLiteral("Napak:"));
    edSt107 = par.counter("edSt107", QStringLiteral("PR107PAR - Števec:"));
    edIns107 = par.counter("edIns107", QStringLiteral("Novih:"));
    edErr107 = par.counter("edErr107", QStringLiteral("Napak:"));
    edSt207 = par.counter("edSt207", QStringLiteral("PR207EXT - Števec:"));
    edIns207 = par.counter("edIns207", QStringLiteral("Novih:"));
    edErr207 = par.counter("edErr207", QStringLiteral("Napak:"));
    btOsveziParam = par.button("btOsveziParam", QStringLiteral("Osveži"));
    onClick(btOsveziParam, &TfmRFS::btOsveziParamClick);
    stop(par);

    PageBuilder ahcPrep(pcMain, "tabPrAnaMedHC", QStringLiteral("Priprava analiz medicinskih podatkov"));
    tabPrAnaMedHC = ahcPrep.page;
    edAHCFilter = ahcPrep.edit("edAHCFilter", QStringLiteral("Filter:"), all,
                               QStringLiteral("'POR','AND','BOD'    ali % za VSE"));
    cbAHCUpdate = ahcPrep.check("cbAHCUpdate", QStringLiteral("tudi update"), true);
    edAHC908 = ahcPrep.counter("edAHC908", QStringLiteral("PR908CXR:"));
    edAHCXML = ahcPrep.counter("edAHCXML", QStringLiteral("I_XML_X03:"));
    btAHCPriprava = ahcPrep.button("btAHCPriprava", QStringLiteral("Priprava"));
    family(btAHCPriprava, FamilyRoutine::PrepareAnalizeHC);

    PageBuilder ahc(pcMain, "tabOsveziAnaMedHC", QStringLiteral("Osveževanje analiz medicinskih podatkov"));
    tabOsveziAnaMedHC = ahc.page;
    cbAHCTest = ahc.check("cbAHCTest", QStringLiteral("samo preveri"));
    ed908Vseh = ahc.counter("ed908Vseh", QStringLiteral("PR908CXR - Števec:"));
    ed908Novih = ahc.counter("ed908Novih", QStringLiteral("Novih:"));
    ed908Popr = ahc.counter("ed908Popr", QStringLiteral("Popr : "));
    ed908Nap = ahc.counter("ed908Nap", QStringLiteral("Napak:"));
    edXMLVseh = ahc.counter("edXMLVseh", QStringLiteral("I_XML_X03 - Števec:"));
    edXMLNovih = ahc.counter("edXMLNovih", QStringLiteral("Novih:"));
    edXMLPopr = ahc.counter("edXMLPopr", QStringLiteral("Popr : "));
    edXMLNap = ahc.counter("edXMLNap", QStringLiteral("Napak:"));
    btAHCOsvezi = ahc.button("btAHCOsvezi", QStringLiteral("Osveži"));
    onClick(btAHCOsvezi, &TfmRFS::btAHCOsveziClick);
    stop(ahc);

    PageBuilder grpPrep(pcMain, "tabPrGrupe", QStringLiteral("Priprava grup in aktivnosti"));
    tabPrGrupe = grpPrep.page;
    meGrupInit = grpPrep.memo("meGrupInit", QStringLiteral("NASTAVITVE so v datoteki : xg_grupe.str"));
    cbNadrejeniHC = grpPrep.check("cbNadrejeniHC", QStringLiteral("Nadrejeni HCji"), false,
                                  QStringLiteral("Vzami tudi nadrejene HCje iz seznama HCjev v grupi"));
    btPripravaGrupe = grpPrep.button("btPripravaGrupe", QStringLiteral("Pripravi"));
    family(btPripravaGrupe, FamilyRoutine::PrepareGroups);
    btShraniGrupe = grpPrep.button("btShraniGrupe", QStringLiteral("Shrani inicializacijo"));
    connect(btShraniGrupe, &QPushButton::clicked, this, [this] { saveMemo(meGrupInit, QStringLiteral("xg_grupe.str")); });

    PageBuilder grp(pcMain, "tabOsveziGrupe", QStringLiteral("Osveževanje grup in aktivnosti"));
    tabOsveziGrupe = grp.page;
    grp.form->addRow(buildGroupCounters(grp.page));
    btOsveziGrupe = grp.button("btOsveziGrupe", QStringLiteral("Osveži"));
    onClick(btOsveziGrupe, &TfmRFS::btOsveziGrupeClick);

    PageBuilder g023Prep(pcMain, "tabPripr023", QStringLiteral("Priprava grup 023"));
    tabPripr023 = g023Prep.page;
    meGrupInit023 = g023Prep.memo("meGrupInit023", QStringLiteral("NASTAVITVE so v datoteki : XG_023.STR"));
    btPripravaGrupe023 = g023Prep.button("btPripravaGrupe023", QStringLiteral("Pripravi"));
    family(btPripravaGrupe023, FamilyRoutine::PrepareGroups023);
    btShraniGrupe023 = g023Prep.button("btShraniGrupe023", QStringLiteral("Shrani inicializacijo"));
    connect(btShraniGrupe023, &QPushButton::clicked, this,
            [this] { saveMemo(meGrupInit023, QStringLiteral("XG_023.STR")); });

    PageBuilder g023(pcMain, "TabOsvezi023", QStringLiteral("Osveževanje grup 023"));
    TabOsvezi023 = g023.page;
    ed023Vseh = g023.counter("ed023Vseh", QStringLiteral("KA023GRP - Števec:"));
    ed023Novih = g023.counter("ed023Novih", QStringLiteral("Novih:"));
    ed023Popr = g023.counter("ed023Popr", QStringLiteral("Popravkov:"));
    ed023Nap = g023.counter("ed023Nap", QStringLiteral("Napak:"));
    edPo023Vseh = g023.counter("edPo023Vseh", QStringLiteral("PO023GRP - Števec:"));
    edPo023Novih = g023.counter("edPo023Novih", QStringLiteral("Novih:"));
    edPo023Popr = g023.counter("edPo023Popr", QStringLiteral("Popravkov:"));
    edPo023Nap = g023.counter("edPo023Nap", QStringLiteral("Napak:"));
    edPo011Vseh = g023.counter("edPo011Vseh", QStringLiteral("PO011HC0 - Števec:"));
    edPo011Novih = g023.counter("edPo011Novih", QStringLiteral("Novih:"));
    edPo011Popr = g023.counter("edPo011Popr", QStringLiteral("Popravkov:"));
    edPo011Nap = g023.counter("edPo011Nap", QStringLiteral("Napak:"));
    btOsveziGrupe023 = g023.button("btOsveziGrupe023", QStringLiteral("Osveži"));
    onClick(btOsveziGrupe023, &TfmRFS::btOsveziGrupe023Click);

    PageBuilder palPrep(pcMain, "tabPrPalete", QStringLiteral("Priprava palet"));
    tabPrPalete = palPrep.page;
    mePalInit = palPrep.memo("mePalInit", QStringLiteral("NASTAVITVE so v datoteki : xp_palet.str"));
    btPripravaPalete = palPrep.button("btPripravaPalete", QStringLiteral("Pripravi"));
    family(btPripravaPalete, FamilyRoutine::PreparePallets);
    btShraniPalete = palPrep.button("btShraniPalete", QStringLiteral("Shrani inicializacijo"));
    connect(btShraniPalete, &QPushButton::clicked, this, [this] { saveMemo(mePalInit, QStringLiteral("xp_palet.str")); });

    PageBuilder pal(pcMain, "tabOsvPal", QStringLiteral("Osveževanje palet"));
    tabOsvPal = pal.page;
    // One row of counters per table, in the columns vseh, novih, popravljenih and napak.
    const struct
    {
        const char* row;
        std::array<std::pair<const char*, QLineEdit**>, 4> fields;
    } palletCounters[] = {
        {"PALETE", {{{"edPalVseh", &edPalVseh}, {"edPalNovih", &edPalNovih}, {"edPalPopr", &edPalPopr}, {"edPalNap", &edPalNap}}}},
        {"PO116NHC", {{{"edPovVseh", &edPovVseh}, {"edPovNovih", &edPovNovih}, {"edPovPopr", &edPovPopr}, {"edPovNap", &edPovNap}}}},
        {"STORITVE", {{{"edStoVseh", &edStoVseh}, {"edStoNovih", &edStoNovih}, {"edStoPopr", &edStoPopr}, {"edStoNap", &edStoNap}}}},
    };
    pal.form->addRow(QString(), new QLabel(QStringLiteral("vseh / novih / popravljenih / napak"), pal.page));
    for (const auto& counters : palletCounters) {
        auto* line = new QHBoxLayout;
        for (const auto& [name, field] : counters.fields) {
            *field = FormWidgets::named<QLineEdit>(name, pal.page);
            (*field)->setReadOnly(true);
            line->addWidget(*field);
        }
        pal.form->addRow(QString::fromLatin1(counters.row), line);
    }
    btOsveziPalete = pal.button("btOsveziPalete", QStringLiteral("Osveži"));
    onClick(btOsveziPalete, &TfmRFS::btOsveziPaleteClick);

    tabHelp = buildHelpPage();
}

QWidget* TfmRFS::buildSettingsPage()
{
    PageBuilder settings(pcMain, "tabNastavi", QStringLiteral("Nastavitve"));
    edNPot = settings.edit("edNPot", QStringLiteral("Direktorij podatkov:"));
    edNPotLog = settings.edit("edNPotLog", QStringLiteral("Direktorij dnevnika:"));
    edNReplPot = settings.edit("edNReplPot", QStringLiteral("Direktorij podatkov (replikacija):"));
    edNReplPotLog = settings.edit("edNReplPotLog", QStringLiteral("Direktorij dnevnika (replikacija):"));
    edOwner = settings.edit("edOwner", QStringLiteral("Lastnik tabel:"));
    cbNSamoPreverjanje = settings.check("cbNSamoPreverjanje", QStringLiteral("Samo preverjanje:"));
    cbTrigers = settings.check("cbTrigers", QStringLiteral("Izklop trigerjev pri grupah"));
    cbReplikacija = settings.check("cbReplikacija", QStringLiteral("Replikacija"));
    btNShrani = settings.button("btNShrani", QStringLiteral("Shrani"));
    FormWidgets::onClick(btNShrani, this, &TfmRFS::btNShraniClick);
    return settings.page;
}

QWidget* TfmRFS::buildGeneralPreparePage()
{
    PageBuilder prepare(pcMain, "tabPrSplosne", QStringLiteral("Priprava splošnih tabel:"), "gbPrSplosne");
    laSplosne = prepare.title;
    laSplosne->setObjectName(QStringLiteral("laSplosne"));
    gbPrSplosne = prepare.group;
    auto* file = new QHBoxLayout;
    edSplFile = FormWidgets::named<QLineEdit>("edSplFile", prepare.page);
    edSplFile->setReadOnly(true);
    spGetStr = FormWidgets::toolButton(prepare.page, "spGetStr", QStyle::SP_DialogOpenButton,
                                       QStringLiteral("Izberi strukturno datoteko"));
    FormWidgets::onClick(spGetStr, this, &TfmRFS::spGetStrClick);
    file->addWidget(edSplFile);
    file->addWidget(spGetStr);
    prepare.form->addRow(QStringLiteral("Struktura:"), file);
    cbDetail = prepare.check("cbDetail", QStringLiteral("Detail tabela"));
    edKljuc = prepare.counter("edKljuc", QStringLiteral("Ključ:"));
    edKljuc->setMaximumWidth(QWIDGETSIZE_MAX);
    edAutoPolje = prepare.counter("edAutoPolje", QStringLiteral("Avto polje:"));
    edAutoPolje->setMaximumWidth(QWIDGETSIZE_MAX);
    edSplosnoFilter = prepare.edit("edSplosnoFilter", QStringLiteral("Filter:"), {},
                                   QStringLiteral("WHERE ....    ORDER BY  ...."));
    edPrStevec = prepare.counter("edPrStevec", QStringLiteral("Števec:"));
    btPrSplosne = prepare.button("btPrSplosne", QStringLiteral("Priprava"));
    FormWidgets::onClick(btPrSplosne, this, &TfmRFS::btPrSplosneClick);
    btPrShrani = prepare.button("btPrShrani", QStringLiteral("Shrani"));
    btPregledDBF = prepare.button("btPregledDBF", QStringLiteral("Pregled DBF"));
    btPregledDBF->hide();
    FormWidgets::onClick(btPregledDBF, this, &TfmRFS::btPregledDBFClick);
    QPushButton* stop = prepare.button("btPrekiniPr", QStringLiteral("Prekini"));
    connect(stop, &QPushButton::clicked, this, [this] { pKonec = true; });
    return prepare.page;
}

QWidget* TfmRFS::buildGeneralRefreshPage()
{
    PageBuilder refresh(pcMain, "tabOsSplosno", QStringLiteral("Osveževanje splošnih tabel:"), "gbOsSplosno");
    gbOsSplosno = refresh.group;
    auto* file = new QHBoxLayout;
    edOsvFile = FormWidgets::named<QLineEdit>("edOsvFile", refresh.page);
    sbOsvGetStr = FormWidgets::toolButton(refresh.page, "sbOsvGetStr", QStyle::SP_DialogOpenButton,
                                          QStringLiteral("Izberi strukturno datoteko"));
    FormWidgets::onClick(sbOsvGetStr, this, &TfmRFS::sbOsvGetStrClick);
    file->addWidget(edOsvFile);
    file->addWidget(sbOsvGetStr);
    refresh.form->addRow(QStringLiteral("Struktura:"), file);
    edOsvKljuc = refresh.counter("edOsvKljuc", QStringLiteral("Ključ:"));
    edOsvKljuc->setMaximumWidth(QWIDGETSIZE_MAX);
    edOsvAuto = refresh.counter("edOsvAuto", QStringLiteral("Avto polje:"));
    edOsvAuto->setMaximumWidth(QWIDGETSIZE_MAX);
    const std::pair<QLineEdit**, std::pair<const char*, QString>> counters[] = {
        {&edOsSplStevec, {"edOsSplStevec", QStringLiteral("Števec:")}},
        {&edOsSplNovih, {"edOsSplNovih", QStringLiteral("Novih:")}},
        {&edOsSplPopr, {"edOsSplPopr", QStringLiteral("Popravljenih:")}},
        {&edOsSplInsert, {"edOsSplInsert", QStringLiteral("Dodanih:")}},
        {&edOsSplUpdate, {"edOsSplUpdate", QStringLiteral("Posodobljenih:")}},
        {&edOsSplError, {"edOsSplError", QStringLiteral("Napak:")}},
    };
    for (const auto& [field, named] : counters) {
        *field = refresh.counter(named.first, named.second);
        osvCounters << *field;
    }
    cbSamoPregled = refresh.check("cbSamoPregled", QStringLiteral("Samo preverjanje"));
    cbUpdateFields = FormWidgets::named<QListWidget>("cbUpdateFields", refresh.page);
    refresh.form->addRow(QStringLiteral("Polja, ki se posodabljajo pri popravkih"), cbUpdateFields);
    btOsvSplosne = refresh.button("btOsvSplosne", QStringLiteral("Osveži"));
    FormWidgets::onClick(btOsvSplosne, this, &TfmRFS::btOsvSplosneClick);
    QPushButton* stop = refresh.button("btPrekiniOsv", QStringLiteral("Prekini"));
    connect(stop, &QPushButton::clicked, this, [this] { pKonec = true; });
    return refresh.page;
}

QWidget* TfmRFS::buildHelpPage()
{
    auto* help = FormWidgets::named<QTabWidget>("tabHelp");
    for (const QString& title :
         {QStringLiteral("Klicni parametri"), QStringLiteral("Priprava podatkov"), QStringLiteral("Osveževanje")}) {
        auto* text = new QPlainTextEdit(help);
        text->setReadOnly(true);
        help->addTab(text, title);
    }
    pcMain->addWidget(help);
    return help;
}

void TfmRFS::saveMemo(QPlainTextEdit* memo, const QString& fileName)
{
    const QString problem = win::writeAnsiLines(currSaveDir + fileName, memo->toPlainText().split(u'\n'));
    if (!problem.isEmpty()) Dialogs::showMessage(QStringLiteral("Napaka pri pisanju v: ") + problem);
}

void TfmRFS::btPrSplosneClick()
{
    pKonec = false;
    if (edSplFile->text().isEmpty()) return;
    btPrShrani->setEnabled(false);
    edPrStevec->clear();
    runFamily(FamilyRoutine::PrepareGeneralTable);
    btPregledDBF->show();
}

void TfmRFS::btPregledDBFClick()
{
    taDBF->SetActive(true);
    withCleanup([this] { fmDBF->showTable(*taDBF); }, [this] { taDBF->Close(); });
}

void TfmRFS::btOsvSplosneClick()
{
    if (tabela.isEmpty() || edOsvFile->text().isEmpty()) {
        Dialogs::showMessage(QStringLiteral("Izberi strukturno datoteko"));
        return;
    }
    pKonec = false;
    // The owner the table has in the installation in work.
    const QString qualified = zamenjave(tabela, QStringLiteral("SQL"));
    const qsizetype dot = qualified.indexOf(u'.');
    QString owner = dot < 0 ? currUser : qualified.left(dot);
    if (owner.startsWith(u'"')) owner = owner.mid(1, owner.size() - 2);
    const QString table = currTabela.toUpper();
    const QStringList switchedOff = SetTableTriggers(owner, table, QStringLiteral("DISABLE"));
    const auto switchOn = qScopeGuard([&] { SetTableTriggers(owner, table, QStringLiteral("ENABLE"), switchedOff); });
    runFamily(FamilyRoutine::RefreshGeneralTable);
}

void TfmRFS::btOsveziSKSClick()
{
    const auto close = [this] {
        taDBF->Close();
        taDBF2->Close();
    };
    close();
    withCleanup([this] { runFamily(FamilyRoutine::RefreshSKS); }, close);
    btOsveziSKS->setEnabled(true);
}

void TfmRFS::btOsveziOBRClick()
{
    InitLogParam();
    const auto close = [this] {
        for (TXBase* table : {taDBF, taDBF2, taDBF3}) table->Close();
    };
    close();
    withCleanup([this] { runFamily(FamilyRoutine::RefreshOBR); }, close);
}

void TfmRFS::btOsveziParamClick()
{
    InitLogParam();
    const auto close = [this] {
        for (TXBase* table : {taDBF, taDBF2, taDBF3}) table->Close();
    };
    close();
    const QStringList switchedOff = SetParamTriggers(QStringLiteral("DISABLE"));
    withCleanup([this] { runFamily(FamilyRoutine::RefreshParam); },
                [this, close, switchedOff] {
                    close();
                    SetParamTriggers(QStringLiteral("ENABLE"), switchedOff);
                });
}

void TfmRFS::btAHCOsveziClick()
{
    InitLogParam();
    // The DBF files are not held after the run, so that they can be edited again.
    withCleanup([this] { runFamily(FamilyRoutine::RefreshAnalizeHC); },
                [this] {
                    taDBF->Close();
                    taDBF2->Close();
                });
}

void TfmRFS::btOsveziGrupeClick()
{
    InitLogParam();
    runFamily(FamilyRoutine::RefreshGroups);
}

void TfmRFS::btOsveziGrupe023Click()
{
    InitLogParam();
    runFamily(FamilyRoutine::RefreshGroups023);
}

void TfmRFS::btOsveziPaleteClick()
{
    InitLogParam();
    runFamily(FamilyRoutine::RefreshPallets);
}
