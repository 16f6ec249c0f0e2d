/*
 * Administers Oracle accounts from one window: a filtered list of database users on the left and,
 * on the right, one tab for each kind of change. Moving in the user list discards what the tabs
 * have loaded and refills the visible tab, while the others load when they are opened. Save
 * handlers build DDL text from the controls, run it through execDDL, which reports Oracle errors
 * itself, and then usually read the dictionary again. The filling_ flag silences list and tab
 * events while the code itself moves the selection. The role list and the session's privileges
 * must be loaded before the first tab fill, which fixes the order in FormCreate.
 */
#include "Admin.h"

#include "CThemedDBGrid.h"
#include "DdlNames.h"
#include "Dialogs.h"
#include "EOracleError.h"
#include "FormWidgets.h"
#include "MonitorQueries.h"
#include "PasswordMask.h"
#include "ReturnKey.h"
#include "SistemTab.h"
#include "TOracleDataSet.h"
#include "TOracleQuery.h"
#include "fmMonitor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace AdminRules;
using namespace DdlNames;
using FormWidgets::named;

namespace {

const QString kRoleHint = QStringLiteral("  PREVERI PRAVICE!");

QListWidget* checkList(QWidget* owner, const char* name)
{
    return named<QListWidget>(name, owner);
}

// Signals stay blocked for the whole fill because itemChanged handlers treat any change as a user
// edit and enable a save button. Existing ticks are lost, so callers that show granted items must
// tick them afterwards.
void fillCheckList(QListWidget* list, const QStringList& names)
{
    const QSignalBlocker block(list);
    list->clear();
    for (const QString& name : names) {
        // Passing the list to the constructor appends the item and gives the list ownership, so
        // clear() deletes it later.
        auto* item = new QListWidgetItem(name, list);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        // An explicit check state is needed even for an unticked item, since Qt draws no check box
        // for an item without one.
        item->setCheckState(Qt::Unchecked);
    }
}

QStringList checkedNames(const QListWidget* list)
{
    QStringList names;
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->checkState() == Qt::Checked) names << list->item(i)->text();
    return names;
}

// Returns one entry per row, in row order, so the result can be compared index by index with a
// role list of the same order. For three rows with only the second ticked it gives false, true,
// false.
std::vector<bool> checkStates(const QListWidget* list)
{
    std::vector<bool> states;
    for (int i = 0; i < list->count(); ++i)
        states.push_back(list->item(i)->checkState() == Qt::Checked);
    return states;
}

QLineEdit* readOnlyBox(QWidget* owner, const char* name)
{
    auto* box = named<QLineEdit>(name, owner);
    box->setReadOnly(true);
    return box;
}

QLineEdit* passwordBox(QWidget* owner, const char* name)
{
    auto* box = named<QLineEdit>(name, owner);
    box->setEchoMode(QLineEdit::Password);
    return box;
}

// Starts disabled; each tab connects its own inputs to enable it on the first user edit, and the
// handlers or tab fills disable it again.
QPushButton* saveButton(QWidget* owner, const char* name)
{
    QPushButton* button = FormWidgets::pushButton(owner, name, QStringLiteral("Shrani"));
    button->setEnabled(false);
    return button;
}

QComboBox* tablespaceBox(QWidget* owner, const char* name)
{
    return named<QComboBox>(name, owner);
}

// Converts each name separately before joining, so the commas stay outside any form dictionaryName
// gives a name. An empty list gives an empty string, which callers must not put into a GRANT.
QString joinedDdlNames(const QStringList& names)
{
    QStringList ddl;
    for (const QString& name : names)
        ddl << dictionaryName(name);
    return ddl.join(u',');
}

} // namespace

// The order matters here: the data sets must exist before the tab and user-side builders bind
// grids to them, the widgets before the signals that use them, and all of it before FormCreate
// loads data.
TfmAdmin::TfmAdmin(TfmMonitor& monitor, QWidget* parent) : QWidget(parent), monitor_(monitor)
{
    setObjectName(QStringLiteral("fmAdmin"));
    setWindowTitle(QStringLiteral("Users,roles,rights"));
    quDDL_ = new TOracleQuery(this);
    quDDL_->setObjectName(QStringLiteral("quDDL"));
    quDDL_->SetSession(monitor.osOracle);

    quUpor = new TOracleDataSet(this);
    quUpor->setObjectName(QStringLiteral("quUpor"));
    quRole = new TOracleDataSet(this);
    quRole->setObjectName(QStringLiteral("quRole"));
    quRole->SetSQL({QStringLiteral("select role from dba_roles")});
    // Lists what a user owns, for display before a drop. The bind variable is declared once here,
    // and btBrisiClick sets its value before each Open.
    quObjekti = new TOracleDataSet(this);
    quObjekti->setObjectName(QStringLiteral("quObjekti"));
    quObjekti->SetSQL({QStringLiteral("select  object_type,object_name from dba_objects"),
                       QStringLiteral("where owner=:lastnik"),
                       QStringLiteral("group by object_type,object_name")});
    quObjekti->DeclareVariable(QStringLiteral("lastnik"), otString);
    for (TOracleDataSet* dataSet : {quUpor, quRole, quObjekti}) {
        dataSet->SetSession(monitor.osOracle);
        dataSet->SetReadOnly(true);
        dataSet->SetQueryAllRecords(true);
    }

    laAkcija = FormWidgets::label(this, "laAkcija", {});
    QFont heading = laAkcija->font();
    heading.setBold(true);
    laAkcija->setFont(heading);
    pcAdmin = named<QTabWidget>("pcAdmin", this);
    // The position in this array is the tab index, and tabChanged picks its caption by the same
    // index, so a tab added or moved here needs the same change in the hints array there.
    const std::pair<QWidget*, const char*> tabs[] = {
        {buildNewUserTab(), "Novi upor."},  {buildRoleTab(), "Role"},
        {buildPasswordTab(), "Geslo"},      {buildDropTab(), "Brisanje"},
        {buildTablespaceTab(), "priv.TS"},  {buildPrivilegeTab(), "Sis.priv."},
        {buildSystemRoleTab(), "Sist.role"}};
    for (const auto& [tab, caption] : tabs)
        pcAdmin->addTab(tab, QString::fromUtf8(caption));
    auto* right = new QWidget(this);
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->addWidget(laAkcija);
    rightLayout->addWidget(pcAdmin, 1);

    auto* splitter = new QSplitter(this);
    splitter->addWidget(buildUserSide());
    splitter->addWidget(right);
    splitter->setStretchFactor(1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(splitter);
    resize(1000, 620);

    // Opening the list can move the current record, so the handler does nothing while filling_ is
    // set; btRefreshClick then calls userChanged() once itself.
    connect(quUpor, &TOracleDataSet::CurrentChanged, this, [this] {
        if (!filling_) FormWidgets::guarded([this] { userChanged(); });
    });
    // Connected after the tabs are added, because adding the first tab already changes the current
    // index and would otherwise start a fill before any data is loaded.
    connect(pcAdmin, &QTabWidget::currentChanged, this,
            [this](int index) { FormWidgets::guarded([this, index] { tabChanged(index); }); });
    FormCreate();
}

QWidget* TfmAdmin::buildUserSide()
{
    auto* side = new QWidget(this);
    dbgUser = fittedGrid(side, quUpor, "dbgUser");
    dbgUser->setEditTriggers(QAbstractItemView::NoEditTriggers);
    edSQLUpor = FormWidgets::upperEdit(side, "edSQLUpor");
    edSQLGrupa = FormWidgets::upperEdit(side, "edSQLGrupa");
    btRefresh = FormWidgets::pushButton(side, "btRefresh", QStringLiteral("Osveži"));
    ReturnKey::setDefaultButton(*this, btRefresh);
    btZapri = FormWidgets::pushButton(side, "btZapri", QStringLiteral("Zapri"));
    auto* filters = new QFormLayout;
    filters->addRow(QStringLiteral("Uporabnik:"), edSQLUpor);
    filters->addRow(QStringLiteral("Grupa:"), edSQLGrupa);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btRefresh);
    buttons->addStretch();
    buttons->addWidget(btZapri);
    auto* layout = new QVBoxLayout(side);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(dbgUser, 1);
    layout->addLayout(filters);
    layout->addWidget(buildImportExport());
    layout->addLayout(buttons);
    FormWidgets::onClick(btRefresh, this, &TfmAdmin::btRefreshClick);
    connect(btZapri, &QPushButton::clicked, this, [this] { FormWidgets::closeToolWindow(*this); });
    return side;
}

// The panel is built hidden and appears only through showImportExport. The two radio buttons
// exclude each other because they share pnImpExp as their parent.
QWidget* TfmAdmin::buildImportExport()
{
    pnImpExp = named<QGroupBox>("pnImpExp", this);
    edImpExp = named<QLineEdit>("edImpExp", pnImpExp);
    rbUvoz = named<QRadioButton>("rbUvoz", QStringLiteral("Uvoz"), pnImpExp);
    rbUvoz->setChecked(true);
    rbIzvoz = named<QRadioButton>("rbIzvoz", QStringLiteral("Izvoz"), pnImpExp);
    spStart = FormWidgets::pushButton(pnImpExp, "spStart", QStringLiteral("Start"));
    auto* file = new QHBoxLayout;
    file->addWidget(new QLabel(QStringLiteral("Datoteka:"), pnImpExp));
    file->addWidget(edImpExp, 1);
    auto* choice = new QHBoxLayout;
    choice->addWidget(rbUvoz);
    choice->addWidget(rbIzvoz);
    choice->addStretch();
    choice->addWidget(spStart);
    auto* layout = new QVBoxLayout(pnImpExp);
    layout->addLayout(file);
    layout->addLayout(choice);
    pnImpExp->setVisible(false);
    FormWidgets::onClick(spStart, this, &TfmAdmin::spStartClick);
    return pnImpExp;
}

QWidget* TfmAdmin::buildNewUserTab()
{
    tsNovi = new QWidget(this);
    tsNovi->setObjectName(QStringLiteral("tsNovi"));
    edIme = FormWidgets::upperEdit(tsNovi, "edIme");
    edGeslo1 = passwordBox(tsNovi, "edGeslo1");
    edGeslo2 = passwordBox(tsNovi, "edGeslo2");
    cbNoviDefTS = tablespaceBox(tsNovi, "cbNoviDefTS");
    cbNoviTempTS = tablespaceBox(tsNovi, "cbNoviTempTS");
    clbNoveRole = checkList(tsNovi, "clbNoveRole");
    btNoviShrani = saveButton(tsNovi, "btNoviShrani");
    btPrekini = FormWidgets::pushButton(tsNovi, "btPrekini", QStringLiteral("Prekini"));
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Ime:"), edIme);
    form->addRow(QStringLiteral("Geslo:"), edGeslo1);
    form->addRow(QStringLiteral("Geslo:"), edGeslo2);
    form->addRow(QStringLiteral("Privzet tableSpace :"), cbNoviDefTS);
    form->addRow(QStringLiteral("Začasni tablespace:"), cbNoviTempTS);
    form->addRow(QStringLiteral("Role:"), clbNoveRole);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btNoviShrani);
    buttons->addWidget(btPrekini);
    auto* layout = new QVBoxLayout(tsNovi);
    layout->addLayout(form, 1);
    layout->addLayout(buttons);

    // The inputs differ in which signals they raise: textEdited and activated come only from the
    // user, while itemChanged also comes from code. Clearing the boxes therefore leaves the button
    // alone, but the ticks set by edImeExit enable it.
    auto enable = [this] { btNoviShrani->setEnabled(true); };
    for (QLineEdit* box : {edIme, edGeslo1, edGeslo2})
        connect(box, &QLineEdit::textEdited, this, enable);
    for (QComboBox* box : {cbNoviDefTS, cbNoviTempTS})
        connect(box, &QComboBox::activated, this, enable);
    connect(clbNoveRole, &QListWidget::itemChanged, this, enable);
    // editingFinished comes on Return or when the box loses focus, so the presets for special
    // names are applied before the user reaches the save button.
    connect(edIme, &QLineEdit::editingFinished, this, &TfmAdmin::edImeExit);
    FormWidgets::onClick(btNoviShrani, this, &TfmAdmin::btNoviShraniClick);
    FormWidgets::onClick(btPrekini, this, &TfmAdmin::btPrekiniClick);
    return tsNovi;
}

QWidget* TfmAdmin::buildRoleTab()
{
    tsRole = new QWidget(this);
    tsRole->setObjectName(QStringLiteral("tsRole"));
    edRoleUser = readOnlyBox(tsRole, "edRoleUser");
    edRoleDefTS = readOnlyBox(tsRole, "edRoleDefTS");
    edRoleTempTS = readOnlyBox(tsRole, "edRoleTempTS");
    clbRole = checkList(tsRole, "clbRole");
    btRoleShrani = saveButton(tsRole, "btRoleShrani");
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Uporabnik:"), edRoleUser);
    form->addRow(QStringLiteral("Privzet tableSpace :"), edRoleDefTS);
    form->addRow(QStringLiteral("Začasni tablespace:"), edRoleTempTS);
    form->addRow(QStringLiteral("Role :"), clbRole);
    auto* layout = new QVBoxLayout(tsRole);
    layout->addLayout(form, 1);
    layout->addWidget(btRoleShrani, 0, Qt::AlignRight);
    // itemChanged also fires for ticks set by code, so fillRoleTab has to block the list's signals
    // while it shows the granted roles.
    connect(clbRole, &QListWidget::itemChanged, this, [this] { btRoleShrani->setEnabled(true); });
    FormWidgets::onClick(btRoleShrani, this, &TfmAdmin::btRoleShraniClick);
    return tsRole;
}

QWidget* TfmAdmin::buildPasswordTab()
{
    tsGeslo = new QWidget(this);
    tsGeslo->setObjectName(QStringLiteral("tsGeslo"));
    edGesloUser = readOnlyBox(tsGeslo, "edGesloUser");
    edNovoGeslo = passwordBox(tsGeslo, "edNovoGeslo");
    edPotrditev = passwordBox(tsGeslo, "edPotrditev");
    btGesloShrani = saveButton(tsGeslo, "btGesloShrani");
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Uporabnik:"), edGesloUser);
    form->addRow(QStringLiteral("Geslo:"), edNovoGeslo);
    form->addRow(QStringLiteral("Potrditev gesla:"), edPotrditev);
    auto* layout = new QVBoxLayout(tsGeslo);
    layout->addLayout(form);
    layout->addStretch();
    layout->addWidget(btGesloShrani, 0, Qt::AlignRight);
    // Only typing in the confirmation box enables the save; filling in the new password alone does
    // not.
    connect(edPotrditev, &QLineEdit::textEdited, this, [this] { btGesloShrani->setEnabled(true); });
    FormWidgets::onClick(btGesloShrani, this, &TfmAdmin::btGesloShraniClick);
    return tsGeslo;
}

QWidget* TfmAdmin::buildDropTab()
{
    tsBrisanje = new QWidget(this);
    tsBrisanje->setObjectName(QStringLiteral("tsBrisanje"));
    edBrisUser = readOnlyBox(tsBrisanje, "edBrisUser");
    cbKaskadno = named<QCheckBox>("cbKaskadno", QStringLiteral("Kaskadno"), tsBrisanje);
    btBrisi = FormWidgets::pushButton(tsBrisanje, "btBrisi", QStringLiteral("Briši uporabnika"));
    dbgObjekti = fittedGrid(tsBrisanje, quObjekti, "dbgObjekti");
    // Stays hidden until btBrisiClick has loaded the objects of the user about to be dropped.
    dbgObjekti->setVisible(false);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Uporabnik:"), edBrisUser);
    form->addRow(QString(), cbKaskadno);
    auto* layout = new QVBoxLayout(tsBrisanje);
    layout->addLayout(form);
    layout->addWidget(btBrisi, 0, Qt::AlignLeft);
    layout->addWidget(dbgObjekti, 1);
    layout->addStretch();
    FormWidgets::onClick(btBrisi, this, &TfmAdmin::btBrisiClick);
    return tsBrisanje;
}

QWidget* TfmAdmin::buildTablespaceTab()
{
    tsPrivTS = new QWidget(this);
    tsPrivTS->setObjectName(QStringLiteral("tsPrivTS"));
    edTSUser = readOnlyBox(tsPrivTS, "edTSUser");
    cbTSDef = tablespaceBox(tsPrivTS, "cbTSDef");
    cbTSTemp = tablespaceBox(tsPrivTS, "cbTSTemp");
    btTSShrani = saveButton(tsPrivTS, "btTSShrani");
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Uporabnik:"), edTSUser);
    form->addRow(QStringLiteral("Privzet tableSpace :"), cbTSDef);
    form->addRow(QStringLiteral("Začasni tablespace:"), cbTSTemp);
    auto* layout = new QVBoxLayout(tsPrivTS);
    layout->addLayout(form);
    layout->addStretch();
    layout->addWidget(btTSShrani, 0, Qt::AlignRight);
    // activated is not emitted by setCurrentText, so showing another user's tablespaces does not
    // count as an edit.
    for (QComboBox* box : {cbTSDef, cbTSTemp})
        connect(box, &QComboBox::activated, this, [this] { btTSShrani->setEnabled(true); });
    FormWidgets::onClick(btTSShrani, this, &TfmAdmin::btTSShraniClick);
    return tsPrivTS;
}

QWidget* TfmAdmin::buildPrivilegeTab()
{
    tsSisPriv = new QWidget(this);
    tsSisPriv->setObjectName(QStringLiteral("tsSisPriv"));
    clbPriv = checkList(tsSisPriv, "clbPriv");
    cbAdmin = named<QCheckBox>("cbAdmin", QStringLiteral("Z Admin opcijo"), tsSisPriv);
    btVse = FormWidgets::pushButton(tsSisPriv, "btVse", QStringLiteral("Vse"));
    btPrivShrani = saveButton(tsSisPriv, "btPrivShrani");
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cbAdmin);
    buttons->addStretch();
    buttons->addWidget(btVse);
    buttons->addWidget(btPrivShrani);
    auto* layout = new QVBoxLayout(tsSisPriv);
    layout->addWidget(clbPriv, 1);
    layout->addLayout(buttons);
    // The privilege list is a view of privileges_: a click changes the state of the entry with the
    // same row number, and the ticks are then redrawn from the states. Since every itemChanged
    // counts as one toggle, code that sets ticks must block signals or it would flip the states.
    connect(clbPriv, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
        const int row = clbPriv->row(item);
        if (row < 0 || row >= int(privileges_.size())) return;
        privileges_[row].state = toggled(privileges_[row].state);
        showPrivileges();
        btPrivShrani->setEnabled(true);
    });
    FormWidgets::onClick(btVse, this, &TfmAdmin::btVseClick);
    FormWidgets::onClick(btPrivShrani, this, &TfmAdmin::btPrivShraniClick);
    return tsSisPriv;
}

QWidget* TfmAdmin::buildSystemRoleTab()
{
    tsSisRole = new QWidget(this);
    tsSisRole->setObjectName(QStringLiteral("tsSisRole"));
    dbgRole = fittedGrid(tsSisRole, quRole, "dbgRole");
    dbgRole->setEditTriggers(QAbstractItemView::NoEditTriggers);
    edNovaRola = FormWidgets::upperEdit(tsSisRole, "edNovaRola");
    btRolaShrani = saveButton(tsSisRole, "btRolaShrani");
    btRolaBrisi = FormWidgets::pushButton(tsSisRole, "btRolaBrisi", QStringLiteral("Briši"));
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Nova rola:"), edNovaRola);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btRolaShrani);
    buttons->addWidget(btRolaBrisi);
    auto* layout = new QVBoxLayout(tsSisRole);
    layout->addWidget(dbgRole, 1);
    layout->addLayout(form);
    layout->addLayout(buttons);
    connect(edNovaRola, &QLineEdit::textEdited, this, [this] { btRolaShrani->setEnabled(true); });
    FormWidgets::onClick(btRolaShrani, this, &TfmAdmin::btRolaShraniClick);
    FormWidgets::onClick(btRolaBrisi, this, &TfmAdmin::btRolaBrisiClick);
    return tsSisRole;
}

// Loads what the tabs depend on before showing any user. roles_ must be filled before the first
// fillRoleTab, which takes its rows from it, and the group filter must be set before
// btRefreshClick reads it.
void TfmAdmin::FormCreate()
{
    // session_privs holds the privileges of the logged-on session, so the privilege tab offers
    // those and not every privilege Oracle knows.
    for (const QString& name : column(QStringLiteral("select * from session_privs\n  order by privilege")))
        privileges_.push_back({name});
    showPrivileges();
    loadRoles();
    quRole->Open();
    edSQLGrupa->setText(monitor_.currRole);
    // Suppresses the fill that changing the tab would start, since the user list is not open yet.
    // The caption above the tabs is still updated, because tabChanged checks the flag only before
    // filling.
    filling_ = true;
    pcAdmin->setCurrentWidget(tsRole);
    filling_ = false;
    btRefreshClick();
    fillRoleTab();
}

// Runs on each activation, so the tablespace lists pick up tablespaces created meanwhile and the
// queries follow the monitor's present debug flag.
void TfmAdmin::FormActivate()
{
    fillTablespaceCombos();
    laAkcija->setText(QStringLiteral("UPORABNIKOVE ROLE"));
    for (TOracleDataSet* dataSet : {quUpor, quRole, quObjekti})
        dataSet->SetDebug(monitor_.debugFlag);
    quDDL_->SetDebug(monitor_.debugFlag);
}

void TfmAdmin::showImportExport(bool visible)
{
    pnImpExp->setVisible(visible);
}

// An empty variable name means the statement has no placeholder, so no bind is passed; otherwise
// exactly one name and value pair is.
QStringList TfmAdmin::column(const QString& sql, const QString& variable, const QString& value)
{
    return MonitorQueries::column(monitor_, sql,
                                  variable.isEmpty() ? MonitorQueries::Binds{}
                                                     : MonitorQueries::Binds{{variable, value}});
}

// Runs one statement and turns an Oracle error into a message and a false result, so callers chain
// follow-up steps on the return value instead of catching. Other exceptions still pass through to
// the caller. The hint is shown only on failure.
bool TfmAdmin::execDDL(const QString& statement, const QString& hint)
{
    try {
        quDDL_->SetSQLText(statement);
        quDDL_->Execute();
        return true;
    } catch (const EOracleError& error) {
        // CREATE USER and ALTER USER statements carry the password in their text, so the statement
        // is passed through maskedStatement before it is shown.
        Dialogs::showError(QStringLiteral("SQL ERROR:") + ora::maskedStatement(statement) +
                           QStringLiteral("\r\n\r\n") + error.Message() + QStringLiteral("\r\n\r\nHINT: ") +
                           hint);
        return false;
    }
}

// Gives an empty string when the user list is closed or has no rows, so callers can test for an
// empty user instead of checking the data set.
QString TfmAdmin::currentField(const QString& field) const
{
    if (!quUpor->Active() || quUpor->IsEmpty()) return {};
    return quUpor->FieldByName(field).AsString();
}

QString TfmAdmin::currentUser() const
{
    return currentField(QStringLiteral("USERNAME"));
}

// Refilling clears any roles ticked on the new user tab. The list of a selected user's roles is
// built separately in fillRoleTab, from the same roles_ order.
void TfmAdmin::loadRoles()
{
    roles_ = column(QStringLiteral("select role from dba_roles"));
    fillCheckList(clbNoveRole, roles_);
}

void TfmAdmin::fillTablespaceCombos()
{
    // The leading blank entry lets the user choose no tablespace; tablespaceClause leaves out the
    // clause for a blank box.
    const QStringList tablespaces =
        QStringList{QString()} +
        column(QStringLiteral("select tablespace_name from dba_tablespaces\norder by 1"));
    for (QComboBox* box : {cbNoviDefTS, cbNoviTempTS, cbTSDef, cbTSTemp}) {
        // Clearing the box loses its selection, so the text is kept and selected again afterwards.
        // If that tablespace no longer exists, the box falls back to the blank first entry.
        const QString chosen = box->currentText();
        const QSignalBlocker block(box);
        box->clear();
        box->addItems(tablespaces);
        box->setCurrentText(chosen);
    }
}

// Rebuilds the query on each call because its text and its variables depend on the filters. An
// empty user filter becomes "%", which matches every name; an empty or "%" group filter drops the
// role condition, so users without any role are listed too.
void TfmAdmin::btRefreshClick()
{
    const QString upor = edSQLUpor->text().isEmpty() ? QStringLiteral("%") : likePattern(edSQLUpor);
    const QString grupa = edSQLGrupa->text();
    QStringList sql = {
        QStringLiteral("select username UserName,created ,default_tablespace,temporary_tablespace    "
                       "from dba_users au   WHERE userName like :upor ")};
    quUpor->Close();
    // The old variables must go first: :grupa exists only in the filtered form of the statement,
    // and Oracle rejects a bind that has no placeholder in the text.
    quUpor->DeleteVariables();
    quUpor->DeclareVariable(QStringLiteral("upor"), otString);
    quUpor->SetVariable(QStringLiteral("upor"), upor);
    if (!grupa.isEmpty() && grupa != u"%") {
        // Keeps users who were directly granted a role whose name starts with the filter. With
        // "DBA" the bound pattern is "DBA%", so a role named DBA_X matches as well. This condition
        // must be added before the GROUP BY line.
        sql << QStringLiteral(
            " and exists(select grantee  from dba_role_privs where grantee=au.username and          "
            "          granted_role like :grupa )");
        quUpor->DeclareVariable(QStringLiteral("grupa"), otString);
        quUpor->SetVariable(QStringLiteral("grupa"), grupa + u'%');
    }
    sql << QStringLiteral("group by username ,created ,default_tablespace,temporary_tablespace")
        << QStringLiteral("order by username");
    quUpor->SetSQL(sql);
    {
        // A refused list must not leave the user grid deaf to later moves.
        filling_ = true;
        const auto filled = qScopeGuard([this] { filling_ = false; });
        quUpor->Open();
    }
    // Called once by hand because the record changes during Open were ignored; without it the
    // visible tab would keep showing the previous user.
    userChanged();
    // Columns count from zero in SELECT order, so 2 and 3 are the default and temporary
    // tablespace. They are hidden rather than left out of the query because the tabs read them
    // through currentField.
    dbgUser->setColumnHidden(2, true);
    dbgUser->setColumnHidden(3, true);
}

// Used after a refresh to return to a user by name. Column 0 is the user name, and rows are read
// from zero while SetRecNo counts from one, so a match at index 4 selects record 5. Without a
// match, for example when the filter hides the user, the current record stays.
void TfmAdmin::moveToUser(const QString& name)
{
    for (int record = 0; record < quUpor->RecordCount(); ++record)
        if (quUpor->DisplayTextAt(record, 0) == name) {
            quUpor->SetRecNo(record + 1);
            return;
        }
}

void TfmAdmin::userChanged()
{
    // Resetting the flags marks every tab as not loaded for the new user. Only the visible tab is
    // filled now, which saves the dictionary queries for tabs nobody opens.
    recTabZe = {};
    fillActiveTab();
}

// The hints follow the order in which the constructor adds the tabs. The range check covers the
// index of -1 that Qt sends when no tab is current.
void TfmAdmin::tabChanged(int index)
{
    static const char* const hints[] = {
        "Kreiranje novega uporabnika", "USER ROLES",          "CHANGE PASSWORD", "Brisanje uporabnika",
        "DEFAULT TABLESPACE",          "SISTEMSKI PRIVILEGI", "SYSTEM ROLES"};
    if (index >= 0 && index < int(std::size(hints))) laAkcija->setText(QString::fromUtf8(hints[index]));
    if (!filling_) fillActiveTab();
}

// The new user and system role tabs have no branch because their content does not depend on the
// selected user.
void TfmAdmin::fillActiveTab()
{
    QWidget* tab = pcAdmin->currentWidget();
    const QString user = currentUser();
    if (tab == tsRole) {
        // Roles load once per selected user, so unsaved ticks survive a visit to another tab.
        // Privileges, in the next branch, are read again each time their tab is shown, which drops
        // unsaved marks.
        if (!recTabZe.Roles) fillRoleTab();
    } else if (tab == tsSisPriv) {
        loadPrivileges();
    } else if (tab == tsGeslo) {
        edGesloUser->setText(user);
        recTabZe.Pass = true;
    } else if (tab == tsBrisanje) {
        edBrisUser->setText(user);
        recTabZe.DelUser = true;
    } else if (tab == tsPrivTS) {
        edTSUser->setText(user);
        cbTSDef->setCurrentText(currentField(QStringLiteral("DEFAULT_TABLESPACE")));
        cbTSTemp->setCurrentText(currentField(QStringLiteral("TEMPORARY_TABLESPACE")));
        // The boxes now show the stored values again, so a choice left over from before is no
        // longer waiting to be saved.
        btTSShrani->setEnabled(false);
        recTabZe.DefTS = true;
    }
}

// Does nothing unless the role tab is current. Otherwise it rebuilds the list with every known
// role unticked, ticks those granted to the user and records that state as the base for the next
// save.
void TfmAdmin::fillRoleTab()
{
    if (pcAdmin->currentWidget() != tsRole) return;
    const QString user = currentUser();
    for (QLineEdit* box : {edRoleUser, edGesloUser, edBrisUser})
        box->setText(user);
    for (QLineEdit* box : {edRoleDefTS})
        box->setText(currentField(QStringLiteral("DEFAULT_TABLESPACE")));
    edRoleTempTS->setText(currentField(QStringLiteral("TEMPORARY_TABLESPACE")));
    edTSUser->setText(user);
    fillCheckList(clbRole, roles_);
    if (!user.isEmpty()) {
        // Without the blocker, each tick set here would enable the save button as if the user had
        // made it.
        const QSignalBlocker block(clbRole);
        const QStringList granted =
            column(QStringLiteral("select granted_role Role from dba_role_privs\n where grantee=:UserName"),
                   QStringLiteral("UserName"), user);
        for (const QString& role : granted) {
            const int row = roles_.indexOf(role);
            // Rows of clbRole match the indexes of roles_, so the index found selects the item
            // directly. A granted role missing from roles_ gives -1 and is skipped.
            if (row >= 0) clbRole->item(row)->setCheckState(Qt::Checked);
        }
    }
    // Must be taken after the granted roles are ticked: btRoleShraniClick compares against it, and
    // an earlier snapshot would make each existing grant look like a new one.
    roleSnapshot_ = checkStates(clbRole);
    btRoleShrani->setEnabled(false);
    recTabZe.Roles = true;
}

void TfmAdmin::loadPrivileges()
{
    // Keeps the name and puts the other fields back to their defaults, so nothing from the
    // previous user or from unsaved marks remains.
    for (Privilege& privilege : privileges_)
        privilege = {privilege.name};
    const QString user = currentUser();
    if (!user.isEmpty()) {
        const auto granted =
            MonitorQueries::rows(monitor_,
                                 QStringLiteral("select privilege,admin_option from dba_sys_privs\n  where "
                                                "grantee=:userName\n  order by privilege"),
                                 {{QStringLiteral("userName"), user}});
        // A grant is shown only if the session holds the same privilege, since privileges_ has no
        // entry for others. A row of CREATE TABLE and YES sets state 'Y' and admin to true on the
        // CREATE TABLE entry.
        for (const QStringList& row : granted)
            for (Privilege& privilege : privileges_)
                if (privilege.name == row.value(0)) {
                    privilege.state = 'Y';
                    privilege.admin = row.value(1) == u"YES";
                }
    }
    showPrivileges();
    btPrivShrani->setEnabled(false);
    recTabZe.SysPrivs = true;
}

// Draws the ticks from privileges_ with signals blocked, because the itemChanged handler calls
// this method and would otherwise toggle the states again.
void TfmAdmin::showPrivileges()
{
    const QSignalBlocker block(clbPriv);
    // Items are rebuilt only when the counts differ. During a click the counts match, so the item
    // whose change is being handled is not deleted, and the selection in the list is kept.
    if (clbPriv->count() != int(privileges_.size())) {
        QStringList names;
        for (const Privilege& privilege : privileges_)
            names << privilege.name;
        fillCheckList(clbPriv, names);
    }
    for (int i = 0; i < int(privileges_.size()); ++i)
        clbPriv->item(i)->setCheckState(privileges_[i].checked() ? Qt::Checked : Qt::Unchecked);
}

// Each part starts with a space so the result can be appended directly to a CREATE USER or ALTER
// USER statement. A blank box adds nothing; two blank boxes give an empty string, which
// btTSShraniClick takes as nothing to change.
QString TfmAdmin::tablespaceClause(const QComboBox* defaultTs, const QComboBox* temporaryTs) const
{
    QString clause;
    if (!defaultTs->currentText().isEmpty())
        clause += QStringLiteral(" DEFAULT TABLESPACE ") + dictionaryName(defaultTs->currentText());
    if (!temporaryTs->currentText().isEmpty())
        clause += QStringLiteral(" TEMPORARY TABLESPACE ") + dictionaryName(temporaryTs->currentText());
    return clause;
}

// Creates the user and then grants the ticked roles in a second statement. Either failure ends the
// method with the form still filled in, so the entries can be corrected. Oracle commits DDL at
// once, so a failed role grant does not undo the new user.
void TfmAdmin::btNoviShraniClick()
{
    if (edGeslo1->text() != edGeslo2->text()) {
        Dialogs::showMessage(QStringLiteral("GESLO NI OK"));
        return;
    }
    // This form of the name goes into the DDL text; the trimmed upper-case form used further down
    // is for comparing with names as the dictionary lists them.
    const QString name = typedName(edIme->text());
    const QString password = quotedPassword(edGeslo1->text());
    const QString clause = tablespaceClause(cbNoviDefTS, cbNoviTempTS);
    const QString create = QStringLiteral("CREATE USER ") + name + QStringLiteral(" IDENTIFIED BY ");
    if (!execDDL(create + password + clause, QStringLiteral("USER EXISTS or CHECK RIGHTS"))) return;
    const QStringList roles = checkedNames(clbNoveRole);
    if (!roles.isEmpty() &&
        !execDDL(QStringLiteral("GRANT ") + joinedDdlNames(roles) + QStringLiteral(" TO ") + name,
                 QStringLiteral("PERMISSON FOR ADDING GROUPS IS MISSING!")))
        return;
    // The list has to be read again before moveToUser can find the new name in it.
    btRefreshClick();
    moveToUser(edIme->text().trimmed().toUpper());
    edGeslo1->clear();
    edGeslo2->clear();
    btNoviShrani->setEnabled(false);
    const QString plain = edIme->text().trimmed().toUpper();
    // For these two names the session's own privileges are offered as well, except those
    // excludedFromAll filters out. The states on the privilege tab play no part, and nothing is
    // granted without a Yes.
    if (plain == u"ZARN" || plain == u"ZORV_UTIL") {
        QStringList extra;
        for (const Privilege& privilege : privileges_)
            if (!excludedFromAll(privilege.name)) extra << privilege.name;
        if (!extra.isEmpty() &&
            Dialogs::messageBox(QStringLiteral("Uporabniku ") + plain +
                                    QStringLiteral(" bodo dodeljeni sistemski privilegiji:\r\n\r\n") +
                                    extra.join(QStringLiteral(", ")) + QStringLiteral("\r\n\r\nNadaljujem?"),
                                mtConfirmation, {mbYes, mbNo}) == mrYes)
            grantPrivileges(name, extra);
    }
    edIme->clear();
}

// Clears only the name and the passwords; role ticks and tablespace choices stay as they were.
void TfmAdmin::btPrekiniClick()
{
    edIme->clear();
    edGeslo1->clear();
    edGeslo2->clear();
    dbgUser->setFocus();
    btNoviShrani->setEnabled(false);
}

// For the two special names, ticks every role and preselects fixed tablespaces. This happens each
// time the box is left with such a name, so roles unticked earlier are ticked again.
void TfmAdmin::edImeExit()
{
    const QString name = edIme->text().trimmed().toUpper();
    if (name != u"ZARN" && name != u"ZORV_UTIL") return;
    for (int i = 0; i < clbNoveRole->count(); ++i)
        clbNoveRole->item(i)->setCheckState(Qt::Checked);
    // setCurrentText on a list that is not editable changes nothing if the entry is missing, so
    // the earlier choice then remains.
    cbNoviDefTS->setCurrentText(QStringLiteral("ZARN_PR"));
    cbNoviTempTS->setCurrentText(QStringLiteral("ZARN_TEMP"));
}

void TfmAdmin::btRoleShraniClick()
{
    const QString user = currentUser();
    if (isProtectedUser(user)) {
        Dialogs::showMessage(QStringLiteral("AKCIJA NA ") + user + QStringLiteral(" NI DOVOLJENA!"));
        return;
    }
    // Only differences from the snapshot lead to statements. With a snapshot of true, false, false
    // and present ticks of false, false, true, the first and third roles have changed and the
    // second is left alone.
    const RoleChange change = roleDifference(roles_, roleSnapshot_, checkStates(clbRole));
    // Statements run one by one and a failure does not stop the rest. The fill afterwards reads
    // the grants back, so the ticks show what the database accepted.
    for (const QString& statement : roleStatements(change, dictionaryName(user)))
        execDDL(statement, kRoleHint);
    fillRoleTab();
}

// Both boxes are emptied whether the passwords differ, the statement fails or it succeeds, so a
// password never stays in the form and each attempt starts from new input.
void TfmAdmin::btGesloShraniClick()
{
    if (edNovoGeslo->text() != edPotrditev->text()) {
        Dialogs::showMessage(QStringLiteral("WRONG PASSWORD"));
    } else {
        const QString alter =
            QStringLiteral("ALTER USER ") + dictionaryName(currentUser()) + QStringLiteral(" IDENTIFIED BY ");
        execDDL(alter + quotedPassword(edNovoGeslo->text()), QStringLiteral("RESTRICTED RIGHTS"));
    }
    edNovoGeslo->clear();
    edPotrditev->clear();
    btGesloShrani->setEnabled(false);
}

// Loads and shows the user's objects before asking, so the effect of the drop can be judged while
// the confirmation is open. The confirmation text is the exact statement to be run.
void TfmAdmin::btBrisiClick()
{
    const QString user = currentUser();
    if (user.isEmpty()) return;
    quObjekti->Close();
    quObjekti->SetVariable(QStringLiteral("lastnik"), user);
    quObjekti->Open();
    dbgObjekti->setVisible(true);
    if (isProtectedUser(user)) {
        Dialogs::showMessage(QStringLiteral("AKCIJA NA UPORABNIKU") + user +
                             QStringLiteral(" NI DOVOLJENA!"));
        return;
    }
    // Oracle refuses to drop a user who still owns objects unless CASCADE is given, which removes
    // those objects too.
    const QString statement = QStringLiteral("DROP USER ") + dictionaryName(user) +
                              (cbKaskadno->isChecked() ? QStringLiteral(" CASCADE") : QString());
    if (Dialogs::messageBox(statement, mtConfirmation, {mbYes, mbNo}) == mrYes &&
        execDDL(statement, QStringLiteral("  NAPAKA PRI BRISANJU UPORABNIKA"))) {
        btRefreshClick();
        edBrisUser->setText(currentUser());
    }
    dbgObjekti->setVisible(false);
}

void TfmAdmin::btTSShraniClick()
{
    // Kept before the refresh, because reopening the list moves the current record; moveToUser
    // needs the name to come back to this user.
    const QString user = currentUser();
    if (isProtectedUser(user)) {
        Dialogs::showMessage(QStringLiteral("AKCIJA NA UPORABNIKU ") + user +
                             QStringLiteral(" NI DOVOLJENA!"));
        return;
    }
    const QString clause = tablespaceClause(cbTSDef, cbTSTemp);
    // With both boxes blank there is no clause, and ALTER USER with a name alone is not a valid
    // statement.
    if (!clause.isEmpty())
        execDDL(QStringLiteral("ALTER USER ") + dictionaryName(user) + clause,
                QStringLiteral("NE MOREM DODATI TABLESPACA"));
    btRefreshClick();
    moveToUser(user);
    btTSShrani->setEnabled(false);
}

// Changes only the states in memory; nothing reaches the database until btPrivShraniClick runs.
void TfmAdmin::btVseClick()
{
    markAllForGrant(privileges_);
    showPrivileges();
    btPrivShrani->setEnabled(true);
}

// The user name must already be in the form DDL needs, as both callers pass it, and the list must
// not be empty. Privilege names go in unquoted because they are keywords, as in GRANT CREATE
// SESSION,CREATE TABLE. The admin check box applies to the whole statement, also when the call
// comes from the new user tab.
void TfmAdmin::grantPrivileges(const QString& user, const QStringList& names)
{
    execDDL(QStringLiteral("GRANT ") + names.join(u',') + QStringLiteral(" TO ") + user +
                (cbAdmin->isChecked() ? QStringLiteral(" WITH ADMIN OPTION") : QString()),
            QStringLiteral("PREVERI PRAVICE ZA DODAJANJE SISTEMSKIH PRIVILEGIJEV"));
}

void TfmAdmin::btPrivShraniClick()
{
    const QString user = currentUser();
    // A protected user may still be changed when it is the account this session is logged on with;
    // the login name is trimmed and upper-cased to match the dictionary's spelling.
    if (isProtectedUser(user) && user != monitor_.logUser.trimmed().toUpper()) {
        Dialogs::showMessage(QStringLiteral("AKCIJA NA UPORABIKU ") + user +
                             QStringLiteral(" NI DOVOLJENA !"));
        return;
    }
    // 'W' marks privileges to grant and 'D' those to revoke. Entries still in state 'Y', as
    // loadPrivileges sets them, are in neither list, so unchanged grants are not sent again.
    const QStringList grants = namesInState(privileges_, 'W');
    const QStringList revokes = namesInState(privileges_, 'D');
    if (!grants.isEmpty()) grantPrivileges(dictionaryName(user), grants);
    if (!revokes.isEmpty())
        execDDL(QStringLiteral("REVOKE ") + revokes.join(u',') + QStringLiteral(" FROM ") +
                    dictionaryName(user),
                QStringLiteral("PREVERI PRAVICE ZA BRISANJE SISTEMSKIH PRIVILEGIJEV"));
    // Reading the grants back replaces the pending marks with the stored state, even if one of the
    // two statements failed.
    loadPrivileges();
}

// The role names are held twice, in roles_ for the check lists and in quRole for the grid, so both
// must be read again after a role is created or dropped.
void TfmAdmin::reloadRoles()
{
    loadRoles();
    fillRoleTab();
    quRole->Close();
    quRole->Open();
}

void TfmAdmin::btRolaShraniClick()
{
    // A blank name skips the statement, and the roles are reloaded only if the creation succeeded.
    // The box is cleared in either case.
    if (!edNovaRola->text().trimmed().isEmpty() &&
        execDDL(QStringLiteral("CREATE ROLE ") + typedName(edNovaRola->text()),
                QStringLiteral("NE MOREM DODATI ROLE")))
        reloadRoles();
    edNovaRola->clear();
    btRolaShrani->setEnabled(false);
}

void TfmAdmin::btRolaBrisiClick()
{
    // Falls back to an empty name when the grid has no current role, which the later test uses to
    // skip the drop.
    const QString role = quRole->Active() && !quRole->IsEmpty()
                             ? quRole->FieldByName(QStringLiteral("ROLE")).AsString()
                             : QString();
    if (isSystemRole(role)) {
        Dialogs::showMessage(QStringLiteral("CANNOT DROP SYSTEM ROLE!"));
    } else if (!role.isEmpty() &&
               Dialogs::messageBox(QStringLiteral("DROP ROLE :") + role, mtConfirmation, {mbYes, mbNo}) ==
                   mrYes &&
               execDDL(QStringLiteral("DROP ROLE ") + dictionaryName(role),
                       QStringLiteral("NE MOREM BRISATI ROLE"))) {
        reloadRoles();
    }
    edNovaRola->clear();
    btRolaShrani->setEnabled(false);
}
