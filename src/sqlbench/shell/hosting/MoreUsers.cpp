#include "MoreUsers.h"

#include "CThemedDBGrid.h"
#include "ConfiguredPasswords.h"
#include "DBControls.h"
#include "DBNavigator.h"
#include "Dialogs.h"
#include "FormWidgets.h"
#include "HostingStatements.h"
#include "Main.h"
#include "PasswordMask.h"
#include "Paths.h"
#include "SessionQueries.h"
#include "TOracleDataSet.h"
#include "TOracleQuery.h"
#include "TOracleSession.h"
#include "ToolWindows.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>

using FormWidgets::guarded;
using FormWidgets::named;
using FormWidgets::onClick;

namespace {

const QString kInstallationColumns = QStringLiteral(
    "select xxx.userindex, xxx.username, xxx.fullname, xxx.instance, xxx.user_zarn, xxx.pass_zarn, "
    "xxx.user_vuzodi, xxx.pass_vuzodi, xxx.lastscriptstatus, xxx.lastscriptdate, xxx.lastscripterrors");

// The passwords of the installations stay out of every grid.
void hidePasswords(TOracleDataSet& dataSet)
{
    for (const char* name : {"PASS_ZARN", "PASS_VUZODI"})
        if (TField* field = dataSet.FindField(QString::fromLatin1(name))) field->SetVisible(false);
}

} // namespace

TfmMoreUsers::TfmMoreUsers(QWidget* parent)
    : QWidget(parent), osOracleTMP(std::make_unique<TOracleSession>(nullptr, QStringLiteral("osOracleTMP")))
{
    setObjectName(QStringLiteral("fmMoreUsers"));
    osOracleTMP->SetThreadSafe(true);
    createDataSets();
    buildLayout();
    connectHandlers();
    edLogDir->setText(win::mapDriveDefault(QStringLiteral("c:\\importlog\\")));
    guarded([this] {
        openInstallations();
        trenutniLastnik = fmMain->currUserAsZarn;
        openLowerList();
        izberiLastnika();
        pcMU->setCurrentWidget(tsIzvedene);
        pcMUChange();
    });
}

TfmMoreUsers::~TfmMoreUsers()
{
    if (osOracleTMP->Connected()) osOracleTMP->LogOff();
}

void TfmMoreUsers::reopen(TOracleDataSet& dataSet)
{
    dataSet.Close();
    dataSet.Open();
}

void TfmMoreUsers::closeWindow()
{
    FormWidgets::closeToolWindow(*this);
}

void TfmMoreUsers::createDataSets()
{
    TOracleSession* main = fmMain->osOracle;
    const auto dataSet = [this, main](const char* name, const QStringList& sql) {
        auto* result = named<TOracleDataSet>(name, this);
        result->SetSession(main);
        result->SetSQL(sql);
        return result;
    };
    quInstal = dataSet("quInstal", {QStringLiteral("select xxx.*, xxx.rowid from zorv_util.zorv_instalations xxx"),
                                    QStringLiteral("order by userIndex")});
    quInst = dataSet("quInst", {});
    quInst->DeclareVariable(QStringLiteral("inst"), otString);
    quInst->SetReadOnly(true);
    quInstUpor = dataSet("quInstUpor", {QStringLiteral("select xxx.*, xxx.rowid from zorv_util.zorv_inst_users xxx"),
                                        QStringLiteral("where userIndex = :userIndex order by username")});
    quInstUpor->DeclareVariable(QStringLiteral("userIndex"), otInteger);
    quInstUpor->SetMaster(quInst);
    quInstUpor->SetMasterFields(QStringLiteral("USERINDEX"));
    quInstUpor->SetDetailFields(QStringLiteral("userIndex"));

    quIzvInst = dataSet("quIzvInst", {});
    quIzvSkripte = dataSet("quIzvSkripte", {});
    quSkripte = dataSet("quSkripte",
                        {QStringLiteral("select distinct script_name from zorv_util.zorv_exs"),
                         QStringLiteral("where script_date >= to_date(:datum) and script_owner is not null"),
                         QStringLiteral("  and script_name like :skripte"), QStringLiteral("order by script_name")});
    for (TOracleDataSet* scripts : {quIzvInst, quIzvSkripte, quSkripte}) {
        scripts->SetReadOnly(true);
        scripts->DeclareVariable(QStringLiteral("datum"), otString);
        scripts->DeclareVariable(QStringLiteral("skripte"), otString);
    }
    quBrisi = dataSet("quBrisi", {});
    quBrisi->SetReadOnly(true);

    const QString invalid = QStringLiteral(
        "status = 'INVALID' and object_type in ('FUNCTION', 'PACKAGE', 'PACKAGE BODY', 'PROCEDURE', 'TRIGGER', "
        "'VIEW')");
    const QString poz = QStringLiteral(
        "decode(object_name, 'GETSEQUENCE', '@', decode(object_type, 'PACKAGE', 'A', 'PACKAGE BODY', 'B', 'C')) poz");
    quLastniki = dataSet("quLastniki",
                         {QStringLiteral("select owner, count(*) stevilo from all_objects"),
                          QStringLiteral("where ") + invalid,
                          QStringLiteral("  and owner in (select user_zarn from zorv_util.zorv_instalations"),
                          QStringLiteral("                union select user_vuzodi from zorv_util.zorv_instalations"),
                          QStringLiteral("                union select 'ZARN' from dual union select 'ZORV_UTIL' from dual)"),
                          QStringLiteral("group by owner order by owner")});
    quNapake = dataSet("quNapake",
                       {QStringLiteral("select substr(object_name, 1, 40) object_name, object_type || '     ' object_type,"),
                        QStringLiteral("  substr(timestamp, 9, 2) || '.' || substr(timestamp, 6, 2) || '.' || "
                                       "substr(timestamp, 1, 4) || '  ' || substr(timestamp, 12, 5) || "
                                       "'                ' last_modified,"),
                        QStringLiteral("  ") + poz, QStringLiteral("from all_objects where owner = :owner and ") + invalid,
                        QStringLiteral("order by poz, object_type, object_name")});
    quNapake->DeclareVariable(QStringLiteral("owner"), otString);
    quNapakeVrstice = dataSet("quNapakeVrstice",
                              {QStringLiteral("select line, position, text, message_number from all_errors"),
                               QStringLiteral("where owner = :owner and name = :name order by sequence")});
    quNapakeVrstice->DeclareVariable(QStringLiteral("owner"), otString);
    quNapakeVrstice->DeclareVariable(QStringLiteral("name"), otString);
    quInvalidni = dataSet("quInvalidni", {QStringLiteral("select object_name, object_type, ") + poz,
                                          QStringLiteral("from all_objects where owner = :owner and ") + invalid,
                                          QStringLiteral("order by poz, object_type, object_name")});
    quInvalidni->DeclareVariable(QStringLiteral("owner"), otString);
    for (TOracleDataSet* readOnly : {quLastniki, quNapake, quNapakeVrstice, quInvalidni})
        readOnly->SetReadOnly(true);
    for (TOracleDataSet* installations : {quInstal, quInst, quIzvInst})
        installations->AfterOpen = hidePasswords;
}

void TfmMoreUsers::connectHandlers()
{
    quInstal->AfterInsert = [this](TOracleDataSet&) { trenStateUser = QStringLiteral("INSERT"); };
    quInstal->AfterEdit = [this](TOracleDataSet& dataSet) {
        trenStateUser = QStringLiteral("EDIT");
        trenStaroGesloZarn = dataSet.FieldByName(QStringLiteral("PASS_ZARN")).AsString();
        trenStaroGesloVuzodi = dataSet.FieldByName(QStringLiteral("PASS_VUZODI")).AsString();
    };
    quInstal->AfterPost = [this](TOracleDataSet&) { quInstalAfterPost(); };
    quInstal->AfterDelete = [this](TOracleDataSet&) { trenStateUser = QStringLiteral("NONE"); };
    DBNavigator1->OnClick = [this](TNavigateBtn button) { guarded([this, button] { DBNavigator1Click(button); }); };
    onClick(brBrisanje, this, &TfmMoreUsers::brBrisanjeClick);

    onClick(btRfsUpor, this, &TfmMoreUsers::btRfsUporClick);
    connect(edInst, &QLineEdit::returnPressed, btRfsUpor, &QPushButton::click);
    quInst->AfterScroll = [this](TOracleDataSet&) { guarded([this] { izberiLastnika(); }); };
    for (TThemedDBGrid* list : {dbgInst, dbgPrevedi, dbgLog})
        connect(list, &QAbstractItemView::clicked, this, [this, list] {
            guarded([this, list] {
                if (list == dbgPrevedi) meProcedura->clear();
                izberiLastnika();
                if (list == dbgLog && quInst->RecordCount() > 0)
                    laUpor->setText(quInst->FieldByName(QStringLiteral("USER_ZARN")).AsString());
            });
        });
    quInstUpor->AfterInsert = [this](TOracleDataSet& users) {
        users.FieldByName(QStringLiteral("USERINDEX")).SetAsInteger(installationOf(*quInst).index);
    };
    quInstUpor->BeforePost = [this](TOracleDataSet&) { quInstUporBeforePost(); };
    quInstUpor->AfterPost = [](TOracleDataSet& users) { users.Session()->Commit(); };
    quInstUpor->BeforeDelete = [this](TOracleDataSet&) { quInstUporBeforeDelete(); };
    quInstUpor->AfterDelete = [](TOracleDataSet& users) { users.Session()->Commit(); };
    onClick(BtPravice, this, &TfmMoreUsers::BtPraviceClick);
    onClick(btPrepisi, this, &TfmMoreUsers::btPrepisiClick);

    onClick(btOsvezi, this, &TfmMoreUsers::btOsveziClick);
    connect(rbManjkajoce, &QRadioButton::toggled, this, [this] { guarded([this] { rbManjkajoceClick(); }); });
    quIzvInst->AfterScroll = [this](TOracleDataSet&) { guarded([this] { refreshScriptRows(); }); };
    connect(dbgNapake, &QAbstractItemView::doubleClicked, this, [this] { guarded([this] { dbgNapakeDblClick(); }); });

    onClick(btPrikazi, this, &TfmMoreUsers::btPrikaziClick);
    onClick(btBrisanjeSkript, this, &TfmMoreUsers::btBrisanjeSkriptClick);
    connect(edManjse, &QLineEdit::editingFinished, this, [this] {
        const QString first = edManjse->text().left(1);
        if (!first.isEmpty() && first != u"%") edEnaka->setText(first + u'%');
    });
    connect(lbBrisi, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { edEnaka->setText(item->text()); });

    onClick(btNapakeOsvezi, this, &TfmMoreUsers::btNapakeOsveziClick);
    onClick(btPrevediNapake, this, &TfmMoreUsers::btPrevediNapakeClick);
    quLastniki->AfterScroll = [this](TOracleDataSet& owners) {
        guarded([this, &owners] {
            quNapake->Close();
            if (owners.RecordCount() == 0) return;
            quNapake->SetVariable(QStringLiteral("owner"), owners.FieldByName(QStringLiteral("OWNER")).AsString());
            quNapake->Open();
        });
    };
    quNapake->AfterScroll = [this](TOracleDataSet& objects) {
        guarded([this, &objects] {
            quNapakeVrstice->Close();
            if (objects.RecordCount() == 0) return;
            quNapakeVrstice->SetVariable(QStringLiteral("owner"), quNapake->GetVariable(QStringLiteral("owner")));
            quNapakeVrstice->SetVariable(QStringLiteral("name"),
                                         objects.FieldByName(QStringLiteral("OBJECT_NAME")).AsString());
            quNapakeVrstice->Open();
        });
    };

    onClick(btInvalidOsvezi, this, &TfmMoreUsers::btInvalidOsveziClick);
    onClick(btPrevediVse, this, &TfmMoreUsers::btPrevediVseClick);
    for (QToolButton* owner : {spInvalidZarn, spInvalidVuzodi})
        connect(owner, &QToolButton::clicked, this, [this] { guarded([this] { izberiLastnika(); }); });
    connect(samoInvalidni, &QCheckBox::toggled, this, [this] { guarded([this] { btInvalidOsveziClick(); }); });
    quInvalidni->AfterScroll = [this](TOracleDataSet&) { guarded([this] { showObjectText(); }); };

    onClick(btPreberi, this, &TfmMoreUsers::btPreberiClick);
    onClick(btPopraviLog, this, &TfmMoreUsers::btPopraviLogClick);
    onClick(btPosebnosti, this, &TfmMoreUsers::btPosebnostiClick);
    onClick(btPrepisiExs, this, &TfmMoreUsers::btPrepisiExsClick);

    connect(pcMU, &QTabWidget::currentChanged, this, [this] { guarded([this] { pcMUChange(); }); });
}

TfmMoreUsers::Installation TfmMoreUsers::installationOf(TOracleDataSet& dataSet) const
{
    Installation row;
    if (!dataSet.Active() || dataSet.RecordCount() == 0) return row;
    const auto text = [&dataSet](const char* field) {
        return dataSet.FieldByName(QString::fromLatin1(field)).AsString();
    };
    row.index = int(dataSet.FieldByName(QStringLiteral("USERINDEX")).AsInteger());
    row.userName = text("USERNAME");
    row.instance = text("INSTANCE");
    row.userZarn = text("USER_ZARN");
    row.passZarn = text("PASS_ZARN");
    row.userVuzodi = text("USER_VUZODI");
    row.passVuzodi = text("PASS_VUZODI");
    return row;
}

// ---------------------------------------------------------------- shared steps

bool TfmMoreUsers::logOnTmp(const QString& instance, const QString& user, const QString& password)
{
    if (osOracleTMP->Connected()) osOracleTMP->LogOff();
    osOracleTMP->SetLogonDatabase(instance);
    osOracleTMP->SetLogonUsername(user);
    osOracleTMP->SetLogonPassword(password);
    try {
        osOracleTMP->LogOn();
        return true;
    } catch (const std::exception&) {
        Dialogs::showMessage(QStringLiteral("Neuspešna prijava na instanco:") + instance + QStringLiteral("  uporabnik:") +
                             user);
        return false;
    }
}

bool TfmMoreUsers::prijaviTMP(const QString& kind)
{
    const bool zarn = kind == u"ZARN";
    const QString user = zarn ? fmMain->currUserAsZarn : fmMain->currUserAsVuzodi;
    const QString password = zarn ? fmMain->currPassAsZarn : fmMain->currPassAsVuzodi;
    if (!logOnTmp(installationOf(*quInst).instance, user, password)) return false;
    if (zarn) {
        TOracleQuery init;
        try {
            SessionQueries::run(init, *osOracleTMP,
                                {QStringLiteral("begin"), QStringLiteral("  pckLogParam.InitParam(:uporabnik);"),
                                 QStringLiteral("end;")},
                                {{QStringLiteral("uporabnik"), fmMain->CurrentUserZpl}});
        } catch (const std::exception&) {
            // The installation may lack the parameter package; the logon stands.
        }
    }
    return true;
}

bool TfmMoreUsers::izvediDDL(const QString& statement, bool report)
{
    if (SessionQueries::tryStatement(*fmMain->osOracle, statement) || !report) return true;
    Dialogs::showMessage(QStringLiteral("NAPAKA: ") + ora::maskedStatement(statement));
    return false;
}

void TfmMoreUsers::izberiLastnika()
{
    const Installation row = installationOf(*quInst);
    if (row.index == 0) return;
    trenutniLastnik = spInvalidZarn->isChecked() ? row.userZarn : row.userVuzodi;
    fmMain->currUserAsZarn = row.userZarn;
    fmMain->currPassAsZarn = row.passZarn;
    fmMain->currUserAsVuzodi = row.userVuzodi;
    fmMain->currPassAsVuzodi = row.passVuzodi;
    laLastnik->setText(trenutniLastnik);
    openInvalidObjects(trenutniLastnik);
}

QString TfmMoreUsers::firstUserPassword()
{
    return ConfiguredPasswords::readFirstUserPassword();
}

void TfmMoreUsers::pcMUChange()
{
    QWidget* page = pcMU->currentWidget();
    if (page == tsIzvedene) {
        eddatumOD->setText(SessionQueries::column(*fmMain->osOracle,
                                                  {QStringLiteral("select to_char(trunc(max(script_date))) from "
                                                                  "zorv_util.zorv_exs"),
                                                   QStringLiteral("where script_owner is not null")})
                               .value(0));
        btOsveziClick();
    } else if (page == tsUporabniki) {
        if (quInst->Active()) reopen(*quInstUpor);
    } else if (page == tsBrisi) {
        btPrikaziClick();
    } else if (page == tsNapake) {
        btNapakeOsveziClick();
    }
}

// ---------------------------------------------------------------- lists

void TfmMoreUsers::openInstallations()
{
    reopen(*quInstal);
}

void TfmMoreUsers::openLowerList()
{
    quInst->Close();
    QStringList sql{kInstallationColumns, QStringLiteral("from zorv_util.zorv_instalations xxx")};
    if (samoInvalidni->isChecked())
        sql << QStringLiteral("where xxx.username in (select owner from all_objects where status = 'INVALID')");
    else
        sql << QStringLiteral("where xxx.username like :inst");
    sql << QStringLiteral("order by xxx.userIndex");
    quInst->SetSQL(sql);
    quInst->SetVariable(QStringLiteral("inst"), edInst->text());
    quInst->Open();
}

void TfmMoreUsers::openInvalidObjects(const QString& owner)
{
    quInvalidni->Close();
    quInvalidni->SetVariable(QStringLiteral("owner"), owner);
    quInvalidni->Open();
}

void TfmMoreUsers::btRfsUporClick()
{
    openLowerList();
}

void TfmMoreUsers::btInvalidOsveziClick()
{
    meProcedura->clear();
    openLowerList();
    laLastnik->setText(trenutniLastnik);
    openInvalidObjects(installationOf(*quInst).userName);
}

// ---------------------------------------------------------------- registration

void registerHostingWindow()
{
    ToolWindows::registerFreedOnClose<TfmMoreUsers>("TfmMoreUsers");
}
