#include "fmRFS.h"

#include "FormWidgets.h"
#include "IDialogs.h"
#include "IFileInfo.h"
#include "LongTextList.h"
#include "TOracleQuery.h"
#include "TOracleSession.h"
#include "UnattendedDialogs.h"
#include "XBase1.h"
#include "fmDBF.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QPlainTextEdit>
#include <QShowEvent>
#include <QStackedWidget>
#include <QTimer>

TfmRFS* fmRFS = nullptr;

namespace {

TOracleQuery* query(TfmRFS* owner, TOracleSession* session, const char* name)
{
    auto* q = FormWidgets::named<TOracleQuery>(name, owner);
    q->SetSession(session);
    return q;
}

QPlainTextEdit* hiddenMemo(QWidget* owner, const char* name)
{
    auto* memo = FormWidgets::named<QPlainTextEdit>(name, owner);
    memo->hide();
    return memo;
}

} // namespace

TfmRFS::TfmRFS(const QStringList& arguments, QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("fmRFS"));
    fmRFS = this;
    // This program speaks Slovenian only, its message dialog too.
    setMsgDlgLanguageSource([] { return MsgDlgLanguage::Slovenian; });
    setWindowTitle(QStringLiteral("OSVEŽEVANJE TABEL"));
    resize(820, 580);

    osOracle = FormWidgets::named<TOracleSession>("osOracle", this);
    quCol = query(this, osOracle, "quCol");
    quCol->SetSQL({QStringLiteral("select * from all_tab_columns where owner=:upor and table_name=:tabela"),
                   QStringLiteral("order by column_id")});
    quCol->DeclareVariable(QStringLiteral("upor"), otString);
    quCol->DeclareVariable(QStringLiteral("tabela"), otString);
    quZORV_RFS = query(this, osOracle, "quZORV_RFS");
    quUpdateZorv_rfs = query(this, osOracle, "quUpdateZorv_rfs");
    quTemporary = query(this, osOracle, "quTemporary");
    quTmp = query(this, osOracle, "quTmp");
    quSQL = query(this, osOracle, "quSQL");
    quUpdate2 = query(this, osOracle, "quUpdate2");
    quDyn = query(this, osOracle, "quDyn");
    meDyn = hiddenMemo(this, "meDyn");
    meMU = hiddenMemo(this, "meMU");
    mePopr = hiddenMemo(this, "mePopr");
    tiAutoStart = FormWidgets::named<QTimer>("tiAutoStart", this);
    tiAutoStart->setInterval(500);
    tiAutoStart->setSingleShot(true);
    connect(tiAutoStart, &QTimer::timeout, this, [this] { FormWidgets::guarded([this] { tiAutoStartTimer(); }); });

    buildMenus();
    buildPages();
    FormCreate(arguments);
    fmDBF = new TfmDBF(this);
}

TfmRFS::~TfmRFS()
{
    SaveFileStringList();
    setMsgDlgLanguageSource({});
    if (fmRFS == this) fmRFS = nullptr;
}

void TfmRFS::FormCreate(const QStringList& arguments)
{
    // 1. The ten DBF objects, dates as the program writes them.
    TXBase** tables[] = {&taDBF,  &taDBF1, &taDBF2, &taDBF3, &taDBF4,
                         &taDBF5, &taDBF6, &taDBF7, &taDBF8, &taDBF9};
    for (int i = 0; i < 10; ++i) {
        *tables[i] = new TXBase(this);
        (*tables[i])->setObjectName(i == 0 ? QStringLiteral("taDBF") : QStringLiteral("taDBF%1").arg(i));
        (*tables[i])->SetDateFormat(dbf::DateFormat{u'D', u'.'});
    }
    // 2.
    p_prvicNaFormi = true;
    p_nizMain = windowTitle();
    p_sl.clear();
    p_replikacija = p_rfsShrani = p_autoPrepare = false;
    // 3.
    pOrgMainCaption = windowTitle() + versionTitle(QCoreApplication::applicationFilePath());
    setWindowTitle(pOrgMainCaption);
    // 4.
    currReplikacija = false;
    currInclude.clear();
    currTabela.clear();
    currUserAsZarn = QStringLiteral("ZARN");
    currUserAsVuzodi = QStringLiteral("VUZODI");
    // 5., 6.
    PreberiNastavitev();
    showPage(TabNull);
    // 7., 8.
    readCommandLine(arguments);
    pAutomatika = false;
    currInitParam = QStringLiteral("INT");
    if (declRunParam) installUnattended();
}

void TfmRFS::installUnattended()
{
    unattended_ = std::make_unique<UnattendedDialogs>([this](const QString& text) { writeRunLog(text); });
}

void TfmRFS::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (event->spontaneous()) return;
    // The window is on the screen before its first activation logs on.
    QMetaObject::invokeMethod(
        this, [this] { FormWidgets::guarded([this] { FormActivate(); }); }, Qt::QueuedConnection);
}

void TfmRFS::FormActivate()
{
    // The settings page shows the directories as configured, not those in use.
    edNPotLog->setText(configured_.dirLog);
    edNPot->setText(configured_.saveDir);
    edNReplPotLog->setText(configured_.replDirLog);
    edNReplPot->setText(configured_.replSaveDir);
    edOwner->setText(currOwner);
    if (!p_prvicNaFormi) return;
    p_prvicNaFormi = false;
    firstActivation();
}

void TfmRFS::firstActivation()
{
    if (!CheckDirectories()) showPage(tabNastavi);
    if (!stepsBeforeLogon()) return;
    LogOn();
    if (!connected()) {
        if (declRunParam) RunOutcome::fail(QStringLiteral("Ni seje %1@%2: ukazi niso izvedeni.").arg(currUser, currServer));
        close();
        return;
    }
    stepsAfterLogon();
}

void TfmRFS::showPage(QWidget* page)
{
    pcMain->setCurrentWidget(page);
}

void TfmRFS::closeEvent(QCloseEvent* event)
{
    tiAutoStart->stop();
    p_sl.clear();
    QMainWindow::closeEvent(event);
}
