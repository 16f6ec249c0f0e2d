// The hosted-installations window's seven tabs.
#include "CThemedDBGrid.h"
#include "DBControls.h"
#include "DBNavigator.h"
#include "FormWidgets.h"
#include "MoreUsers.h"
#include "ReturnKey.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

using FormWidgets::named;
using FormWidgets::row;
using FormWidgets::pushButton;

namespace {

// Makes an edit and ties it to one column of the data set. The data set goes in first and the
// field name second, and text typed here belongs to the current row of that set.
TDBEdit* boundEdit(QWidget* owner, const char* name, TOracleDataSet* dataSet, const char* field)
{
    auto* edit = named<TDBEdit>(name, owner);
    edit->SetDataSet(dataSet);
    edit->SetDataField(QString::fromLatin1(field));
    return edit;
}

// Gives a filter field its starting text on top of what FormWidgets::upperEdit sets up. The filter
// fields that use it start as "%", which matches any text in a LIKE condition.
QLineEdit* edit(QWidget* owner, const char* name, const QString& text)
{
    QLineEdit* result = FormWidgets::upperEdit(owner, name);
    result->setText(text);
    return result;
}

QLabel* caption(QWidget* owner, const QString& text)
{
    return new QLabel(text, owner);
}

// Every tab ends with its own button that closes the window.
QPushButton* closer(QWidget* owner, const char* name, const QString& text = QStringLiteral("&Konec"))
{
    return pushButton(owner, name, text);
}

} // namespace

// Builds the whole window. Each build method makes one page, stores its controls in members,
// connects the page's own close button and returns the page, which is then added as a tab. The
// data sets must exist before this runs, because the builders hand them straight to the grids and
// bound edits. The handlers of the other files use the members filled here, so they can work only
// after this method has finished.
void TfmMoreUsers::buildLayout()
{
    setWindowTitle(QStringLiteral("Več uporabnikov-hosting"));
    pcMU = named<QTabWidget>("pcMU", this);
    tsIzvedene = buildExecutedTab();
    tsBrisi = buildDeleteTab();
    tsInstalacije = buildInstallationsTab();
    tsUporabniki = buildUsersTab();
    tsNapake = buildErrorsTab();
    tsInvalidni = buildInvalidTab();
    tsLog = buildRepairTab();
    // The order of these calls is the order of the tabs and so fixes their index numbers; the
    // order in which the pages were built doesn't matter.
    pcMU->addTab(tsIzvedene, QStringLiteral("Izvedene skripte"));
    pcMU->addTab(tsBrisi, QStringLiteral("Brisi skripte"));
    pcMU->addTab(tsInstalacije, QStringLiteral("Nastavitev instalacij"));
    pcMU->addTab(tsUporabniki, QStringLiteral("Uporabniki"));
    pcMU->addTab(tsNapake, QStringLiteral("Napake"));
    pcMU->addTab(tsInvalidni, QStringLiteral("Invalidni objekti"));
    pcMU->addTab(tsLog, QStringLiteral("Popravi napake iz LOG datoteke"));
    // A layout made with the window as its parent installs itself there, so no separate setLayout
    // call is needed.
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pcMU);
    resize(920, 640);
}

// Edits one installation at a time: grid, navigator and the six bound edits share quInstal, so
// moving in the grid or with the navigator changes the record the edits show. The other
// installation grids of the window use quInst, so the row chosen here is not the one that the
// repair buttons work on.
QWidget* TfmMoreUsers::buildInstallationsTab()
{
    auto* page = named<QWidget>("tsInstalacije", this);
    dbUsers = FormWidgets::listGrid(page, "dbUsers", quInstal);
    DBNavigator1 = named<TDBNavigator>("DBNavigator1", page);
    DBNavigator1->SetDataSet(quInstal);
    // The navigator has no delete button on this tab; deleting an instance has its own button,
    // brBrisanje.
    DBNavigator1->SetVisibleButtons({nbPrior, nbNext, nbInsert, nbPost, nbCancel, nbRefresh});
    dbeIme = boundEdit(page, "dbeIme", quInstal, "FULLNAME");
    dbeInstance = boundEdit(page, "dbeInstance", quInstal, "INSTANCE");
    dbeUserZarn = boundEdit(page, "dbeUserZarn", quInstal, "USER_ZARN");
    dbePassZarn = boundEdit(page, "dbePassZarn", quInstal, "PASS_ZARN");
    dbeUserVuzodi = boundEdit(page, "dbeUserVuzodi", quInstal, "USER_VUZODI");
    dbePassVuzodi = boundEdit(page, "dbePassVuzodi", quInstal, "PASS_VUZODI");
    // Password mode hides only what is drawn on the screen. The edits still hold the plain text
    // and exchange it with their fields.
    for (TDBEdit* password : {dbePassZarn, dbePassVuzodi})
        password->setEchoMode(QLineEdit::Password);
    // Only the instance and the two user names are forced to upper case. The full name and the
    // passwords must stay out of this list, because they have to keep the case in which they were
    // typed.
    for (TDBEdit* upper : {dbeInstance, dbeUserZarn, dbeUserVuzodi})
        FormWidgets::keepUpperCase(upper);
    brBrisanje = pushButton(page, "brBrisanje", QStringLiteral("&Brisanje Instance"));
    // The close button is kept in a local variable, as only this method needs it; the page owns it
    // and destroys it with its other children.
    QPushButton* konec = closer(page, "btKonecInstalacije");

    // The grid has no parent until addLayout below hands it to the page's layout, which then owns
    // it. It has four columns: the name spans columns 1 to 3, and each user name shares its row
    // with its password.
    auto* form = new QGridLayout;
    form->addWidget(caption(page, QStringLiteral("Ime:")), 0, 0);
    form->addWidget(dbeIme, 0, 1, 1, 3);
    form->addWidget(caption(page, QStringLiteral("Instanca:")), 1, 0);
    form->addWidget(dbeInstance, 1, 1);
    form->addWidget(caption(page, QStringLiteral("Nadomestni ZARN uporabnik: ")), 2, 0);
    form->addWidget(dbeUserZarn, 2, 1);
    form->addWidget(caption(page, QStringLiteral("Geslo:")), 2, 2);
    form->addWidget(dbePassZarn, 2, 3);
    form->addWidget(caption(page, QStringLiteral("Nadomestni VUZODI uporabnik: ")), 3, 0);
    form->addWidget(dbeUserVuzodi, 3, 1);
    form->addWidget(caption(page, QStringLiteral("Geslo:")), 3, 2);
    form->addWidget(dbePassVuzodi, 3, 3);

    auto* layout = new QVBoxLayout(page);
    layout->addLayout(row({DBNavigator1}));
    // The stretch of 1 gives the list all the spare height when the window grows, while the edits
    // and buttons keep their natural size.
    layout->addWidget(dbUsers, 1);
    layout->addLayout(form);
    layout->addLayout(row({brBrisanje, konec}));
    connect(konec, &QPushButton::clicked, this, [this] { closeWindow(); });
    return page;
}

// Shows the installations on the left and the users of quInstUpor on the right. dbgInst reads
// quInst, which the grids dbgPrevedi and dbgLog also read, so all three share one current row:
// choosing an installation here also chooses it on the invalid objects and log repair tabs.
QWidget* TfmMoreUsers::buildUsersTab()
{
    auto* page = named<QWidget>("tsUporabniki", this);
    edInst = edit(page, "edInst", QStringLiteral("%"));
    btRfsUpor = pushButton(page, "btRfsUpor", QStringLiteral("&Osveži"));
    dbgInst = FormWidgets::listGrid(page, "dbgInst", quInst);
    dbgUpor = FormWidgets::listGrid(page, "dbgUpor", quInstUpor, true);
    DBNavigator2 = named<TDBNavigator>("DBNavigator2", page);
    DBNavigator2->SetDataSet(quInstUpor);
    // Only insert, delete and post are offered, since moving between the users is done in the grid
    // itself.
    DBNavigator2->SetVisibleButtons({nbInsert, nbDelete, nbPost});
    BtPravice = pushButton(page, "BtPravice", QStringLiteral("Nastavi pravice"),
                           QStringLiteral("naredi grupe s pravicami in uporabnikom dodeli pravice do grup"));
    btPrepisi = pushButton(page, "btPrepisi", QStringLiteral("&Prepiši iz ZSEC_USERS"));
    QPushButton* konec = closer(page, "btKonecUporabniki");

    auto* users = new QVBoxLayout;
    users->addLayout(row({DBNavigator2, BtPravice, btPrepisi}));
    users->addWidget(dbgUpor, 1);
    // The installations get three fifths of the width and the users, with their buttons above
    // them, two fifths.
    auto* lists = new QHBoxLayout;
    lists->addWidget(dbgInst, 3);
    lists->addLayout(users, 2);
    auto* layout = new QVBoxLayout(page);
    layout->addLayout(row({caption(page, QStringLiteral("Instalacija: ")), edInst, btRfsUpor}));
    layout->addLayout(lists, 1);
    layout->addLayout(row({konec}));
    connect(konec, &QPushButton::clicked, this, [this] { closeWindow(); });
    return page;
}

// Lays out the filters above three linked lists: scripts, installations, and the script rows of
// the chosen installation. The filters have no effect by themselves; btOsveziClick and the methods
// it calls read them when they build and open the queries.
QWidget* TfmMoreUsers::buildExecutedTab()
{
    auto* page = named<QWidget>("tsIzvedene", this);
    btOsvezi = pushButton(page, "btOsvezi", QStringLiteral("&Osveži"));
    edSkripte = edit(page, "edSkripte", QStringLiteral("%"));
    eddatumOD = named<QLineEdit>("eddatumOD", page);
    cbZap = named<QComboBox>("cbZap", page);
    cbZap->setEditable(true);
    // sortColumn compares these texts exactly to find the column to sort by, so a caption changed
    // here must be changed there too. Adding them to an empty box makes the first one, INDEX, the
    // current choice.
    cbZap->addItems({QStringLiteral("INDEX"), QStringLiteral("UPORABNIK"), QStringLiteral("ZADNJA SKRIPTA"),
                     QStringLiteral("INSTANCA")});
    cbIzvedeno = named<QCheckBox>("cbIzvedeno", QStringLiteral("izvedeno"), page);
    cbZNapakami = named<QCheckBox>("cbZNapakami", QStringLiteral("z napakami"), page);
    cbNeizvedeno = named<QCheckBox>("cbNeizvedeno", QStringLiteral("neizvedeno"), page);
    // With these two boxes ticked and cbIzvedeno left clear, statusText gives "EN", so the first
    // refresh shows rows with status E or N and leaves out those with X.
    cbZNapakami->setChecked(true);
    cbNeizvedeno->setChecked(true);
    // Radio buttons with the same parent exclude each other in Qt, so these two need no button
    // group. A further pair on this page would need one, or all four would act as a single choice.
    rbIzvedene = named<QRadioButton>("rbIzvedene", QStringLiteral("izvedene skripte"), page);
    rbManjkajoce = named<QRadioButton>("rbManjkajoce", QStringLiteral("manjkajoče skripte"), page);
    rbIzvedene->setChecked(true);
    dbgSkripte = FormWidgets::listGrid(page, "dbgSkripte", quSkripte);
    dbgInstall = FormWidgets::listGrid(page, "dbgInstall", quIzvInst);
    dbgNapake = FormWidgets::listGrid(page, "dbgNapake", quIzvSkripte);
    // The memos get no data set here. refreshScriptRows attaches them to quIzvSkripte when
    // executed scripts are shown and detaches them for missing ones, whose query has no text
    // columns.
    dbmCont = named<TDBMemo>("dbmCont", page);
    dbmErr = named<TDBMemo>("dbmErr", page);
    for (TDBMemo* memo : {dbmCont, dbmErr})
        memo->setReadOnly(true);
    QPushButton* konec = closer(page, "btKonecIzvedene");

    auto* filters = new QHBoxLayout;
    filters->addWidget(caption(page, QStringLiteral("Skripte")));
    filters->addWidget(edSkripte);
    filters->addWidget(caption(page, QStringLiteral("Izvedeno OD:")));
    filters->addWidget(eddatumOD);
    filters->addWidget(caption(page, QStringLiteral("Zaporedje:")));
    filters->addWidget(cbZap);
    filters->addWidget(btOsvezi);
    // The stretch at the end takes the leftover width, so the filters stay together on the left.
    filters->addStretch();
    auto* memos = new QHBoxLayout;
    memos->addWidget(dbmCont);
    memos->addWidget(dbmErr);
    // The right side shares its height 2:2:1 between the installations, their script rows and the
    // two memos. It gets three quarters of the width, because dbgSkripte has stretch 1 against its
    // 3.
    auto* right = new QVBoxLayout;
    right->addWidget(dbgInstall, 2);
    right->addWidget(dbgNapake, 2);
    right->addLayout(memos, 1);
    auto* lists = new QHBoxLayout;
    lists->addWidget(dbgSkripte, 1);
    lists->addLayout(right, 3);
    auto* layout = new QVBoxLayout(page);
    layout->addLayout(filters);
    layout->addLayout(row({cbIzvedeno, cbZNapakami, cbNeizvedeno, rbIzvedene, rbManjkajoce}));
    layout->addLayout(lists, 1);
    layout->addLayout(row({konec}));
    connect(konec, &QPushButton::clicked, this, [this] { closeWindow(); });
    return page;
}

// Collects the conditions for deleting script rows. The three fields start as "%", which
// deleteFilter takes as no condition, just like an empty field. In that state btPrikazi lists
// every script name, while btBrisanjeSkript returns without deleting.
QWidget* TfmMoreUsers::buildDeleteTab()
{
    auto* page = named<QWidget>("tsBrisi", this);
    edManjse = edit(page, "edManjse", QStringLiteral("%"));
    edEnaka = edit(page, "edEnaka", QStringLiteral("%"));
    edBrisiDatum = named<QLineEdit>("edBrisiDatum", page);
    edBrisiDatum->setText(QStringLiteral("%"));
    btPrikazi = pushButton(page, "btPrikazi", QStringLiteral("&Prikaži skripte"));
    ReturnKey::setDefaultButton(*this, btPrikazi);
    btBrisanjeSkript = pushButton(page, "btBrisanjeSkript", QStringLiteral("Brisanje skript"));
    // The list holds plain copies of the names, filled by btPrikaziClick, and isn't bound to
    // quBrisi. It therefore shows the state of the last listing until that method runs again.
    lbBrisi = named<QListWidget>("lbBrisi", page);
    lbBrisi->setToolTip(QStringLiteral("Dvoklik prenese skripto v polje \"Skripta enaka\""));
    QPushButton* konec = closer(page, "btKonecBrisi");

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Skripte manjše od:"), edManjse);
    form->addRow(QStringLiteral("Skripta enaka:"), edEnaka);
    form->addRow(QStringLiteral("Izvedeno OD:"), edBrisiDatum);
    auto* left = new QVBoxLayout;
    left->addLayout(form);
    left->addWidget(btPrikazi);
    left->addWidget(btBrisanjeSkript);
    left->addStretch();
    left->addWidget(konec);
    auto* layout = new QHBoxLayout(page);
    layout->addLayout(left);
    layout->addWidget(lbBrisi, 1);
    connect(konec, &QPushButton::clicked, this, [this] { closeWindow(); });
    return page;
}

// Goes from the general to the detailed: owners on the left, their objects beside them, and the
// error lines below. btPrevediNapakeClick compiles the whole list in quNapake, not only the
// selected object.
QWidget* TfmMoreUsers::buildErrorsTab()
{
    auto* page = named<QWidget>("tsNapake", this);
    dbgLastniki = FormWidgets::listGrid(page, "dbgLastniki", quLastniki);
    dbgNapakeObj = FormWidgets::listGrid(page, "dbgNapakeObj", quNapake);
    dbgNapakeVrstice = FormWidgets::listGrid(page, "dbgNapakeVrstice", quNapakeVrstice);
    btNapakeOsvezi = pushButton(page, "btNapakeOsvezi", QStringLiteral("&Osveži"));
    btPrevediNapake = pushButton(page, "btPrevediNapake", QStringLiteral("&Prevedi invalide za izbrano instalacijo"));
    QPushButton* konec = closer(page, "btKonecNapake");

    auto* lists = new QHBoxLayout;
    lists->addWidget(dbgLastniki, 1);
    lists->addWidget(dbgNapakeObj, 3);
    auto* layout = new QVBoxLayout(page);
    layout->addLayout(row({btNapakeOsvezi, btPrevediNapake}));
    layout->addLayout(lists, 2);
    layout->addWidget(dbgNapakeVrstice, 1);
    layout->addLayout(row({konec}));
    connect(konec, &QPushButton::clicked, this, [this] { closeWindow(); });
    return page;
}

// Shows the invalid objects of the installation chosen in quInst, for one of its two owners.
// meProcedura displays the source text that showObjectText puts together for the current object.
QWidget* TfmMoreUsers::buildInvalidTab()
{
    auto* page = named<QWidget>("tsInvalidni", this);
    dbgPrevedi = FormWidgets::listGrid(page, "dbgPrevedi", quInst);
    DBGUserNapake = FormWidgets::listGrid(page, "DBGUserNapake", quInvalidni);
    meProcedura = FormWidgets::textBox(page, "meProcedura", true);
    laLastnik = FormWidgets::label(page, "laLastnik", {});
    spInvalidZarn = named<QToolButton>("spInvalidZarn", page);
    spInvalidVuzodi = named<QToolButton>("spInvalidVuzodi", page);
    spInvalidZarn->setText(QStringLiteral("ZARN"));
    spInvalidVuzodi->setText(QStringLiteral("VUZODI"));
    // Tool buttons don't exclude each other by themselves. The group, exclusive by default, makes
    // them behave like radio buttons, so that exactly one owner stays chosen once one is checked.
    // The page owns the group.
    auto* owners = new QButtonGroup(page);
    for (QToolButton* button : {spInvalidZarn, spInvalidVuzodi}) {
        button->setCheckable(true);
        owners->addButton(button);
    }
    // Checked only after both buttons have joined the group, so that the group knows the chosen
    // button from the start and ZARN is the first owner.
    spInvalidZarn->setChecked(true);
    samoInvalidni = named<QCheckBox>("samoInvalidni", QStringLiteral("samoInvalidni"), page);
    samoInvalidni->setToolTip(QStringLiteral("prikaži vse uporabnike z invalidnimi objekti"));
    btInvalidOsvezi = pushButton(page, "btInvalidOsvezi", QStringLiteral("&Osveži"));
    btPrevediVse = pushButton(page, "btPrevediVse", QStringLiteral("Prevedi vse invalidne objekte"));
    QPushButton* konec = closer(page, "btKonecInvalidni");

    auto* lists = new QHBoxLayout;
    lists->addWidget(dbgPrevedi, 1);
    lists->addWidget(DBGUserNapake, 1);
    auto* layout = new QVBoxLayout(page);
    layout->addLayout(row({caption(page, QStringLiteral("Lastnik:  ")), laLastnik, spInvalidZarn, spInvalidVuzodi,
                           samoInvalidni, btInvalidOsvezi, btPrevediVse}));
    layout->addLayout(lists, 1);
    layout->addWidget(meProcedura, 1);
    layout->addLayout(row({konec}));
    connect(konec, &QPushButton::clicked, this, [this] { closeWindow(); });
    return page;
}

// Holds the repairs made after an import. dbgLog picks the installation in the shared quInst,
// meLog shows the log file last read, and meRezultat collects the first lines of the triggers that
// could not be made.
QWidget* TfmMoreUsers::buildRepairTab()
{
    auto* page = named<QWidget>("tsLog", this);
    dbgLog = FormWidgets::listGrid(page, "dbgLog", quInst);
    laUpor = FormWidgets::label(page, "laUpor", {});
    // Takes a folder only. The handlers add the file name themselves, built from the current user
    // names.
    edLogDir = named<QLineEdit>("edLogDir", page);
    btPreberi = pushButton(page, "btPreberi", QStringLiteral("Preberi"));
    btPopraviLog = pushButton(page, "btPopraviLog", QStringLiteral("&Popravi napake iz LOGa"),
                              QStringLiteral("LOG datoteki morata imeti IME INSTANCE (npr. VUDO1.LOG, FKVB1.LOG)"));
    btPosebnosti = pushButton(page, "btPosebnosti", QStringLiteral("Prevedi posebnosti"),
                              QStringLiteral("prevedi AUDIT procedure(na poddirektoriju MU_proc)"));
    btPrepisiExs =
        pushButton(page, "btPrepisiExs", QStringLiteral("&Prepiši ZORV_EXS(instalacije)"),
                   QStringLiteral("Instalacijska tabela, ki se mora nahajati na ZARN uporabniku v EXPORT datoteki"));
    meLog = FormWidgets::textBox(page, "meLog", true);
    meRezultat = FormWidgets::textBox(page, "meRezultat", true);
    // The one close button that replaces the default caption of closer with its own text.
    QPushButton* konec = closer(page, "btKonecLog", QStringLiteral("Konec"));

    auto* memos = new QHBoxLayout;
    memos->addWidget(meLog, 2);
    memos->addWidget(meRezultat, 1);
    auto* layout = new QVBoxLayout(page);
    layout->addLayout(row({caption(page, QStringLiteral("Log dir: ")), edLogDir, btPreberi, laUpor}));
    layout->addWidget(dbgLog, 1);
    layout->addLayout(row({btPopraviLog, btPosebnosti, btPrepisiExs}));
    layout->addLayout(memos, 2);
    layout->addLayout(row({konec}));
    connect(konec, &QPushButton::clicked, this, [this] { closeWindow(); });
    return page;
}
