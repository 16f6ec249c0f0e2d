/*
 * Builds the tab pages of the instance monitor and decides when they read from the server. The
 * constructor fills the page control and FormCreate leaves it hidden with nothing read.
 * FormActivate then shows it, selects the session list and has it read. From then on
 * pcSistemChange runs on each change of tab, lets the old tab leave and refreshes the new one,
 * with currentTab_ remembering which tab that was. killSession and openChild are services that
 * work through the monitor's session and frame.
 */
#include "Sistem.h"

#include "Dialogs.h"
#include "FormWidgets.h"
#include "SistemJobs.h"
#include "SistemLocks.h"
#include "SistemSessions.h"
#include "SistemTransactions.h"
#include "SistemViews.h"
#include "TOracleQuery.h"
#include "fmMonitor.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QTabWidget>
#include <QVBoxLayout>

TfmSistem::TfmSistem(TfmMonitor& monitor, QWidget* parent) : QWidget(parent), monitor_(monitor)
{
    setObjectName(QStringLiteral("fmSistem"));
    setWindowTitle(QStringLiteral("SQL MONITOR"));
    quDyn = new TOracleQuery(this);
    quDyn->setObjectName(QStringLiteral("quDyn"));
    quDyn->SetSession(monitor.osOracle);

    pcSistem = new QTabWidget(this);
    pcSistem->setObjectName(QStringLiteral("pcSistem"));
    pcSistem->setUsesScrollButtons(true);
    TabSession = new SessionsTab(*this);
    tabTransakcijeSeje = new TransactionTab(*this, TransactionTab::Sessions);
    tabAktTran = new TransactionTab(*this, TransactionTab::Objects);
    TabLock = new LockTab(*this);
    tabCursors = new CursorsTab(*this);
    tabJobs = new JobsTab(*this);
    tabSQLArea = new SqlAreaTab(*this);
    tabCaching = newCachingTab(*this);
    tabHitRatio = new HitRatioTab(*this);
    tabObjCache = new ObjCacheTab(*this);
    TabDict = new DictTab(*this);
    TabParam = newParamTab(*this);
    tabEmpty = new QWidget;
    tabEmpty->setObjectName(QStringLiteral("tabEmpty"));
    TabScheduler = new SchedulerTab(*this);
    // The order of this table is the order of the tabs, so the session tab has index 0. The
    // captions are UTF-8 and are converted as such below.
    const std::pair<QWidget*, const char*> tabs[] = {
        {TabSession, "Seje"},
        {tabTransakcijeSeje, "Transakcije - seje"},
        {tabAktTran, "Transakcije - objekti"},
        {TabLock, "Zaklenjeno"},
        {tabCursors, "Kazalci"},
        {tabJobs, "Opravila"},
        {tabSQLArea, "SQL-področje"},
        {tabCaching, "Predpomnenje"},
        {tabHitRatio, "HitRazmerje"},
        {tabObjCache, "Predpomnjenje OBJ"},
        {TabDict, "Slovar"},
        {TabParam, "Parameteri"},
        {tabEmpty, ""},
        {TabScheduler, "Opravila-Scheduler"},
    };
    for (const auto& [tab, caption] : tabs)
        pcSistem->addTab(tab, QString::fromUtf8(caption));
    // The empty page has no caption to offer and is taken out of the tab bar, yet it keeps its
    // index.
    pcSistem->setTabVisible(pcSistem->indexOf(tabEmpty), false);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(pcSistem);
    resize(1000, 640);
    connect(pcSistem, &QTabWidget::currentChanged, this, &TfmSistem::pcSistemChange);

    // The three user boxes of the cursor, hit-ratio and object-cache tabs stay equal.
    const QList<QLineEdit*> userBoxes = {tabCursors->edCursorsUpor, tabHitRatio->edHitUser,
                                         tabObjCache->edObjCacheUpor};
    // The lambda outlives the constructor, so it holds its own copy of the list. setText does not
    // emit editingFinished, so the boxes do not set each other off in a loop.
    for (QLineEdit* box : userBoxes)
        connect(box, &QLineEdit::editingFinished, this, [box, userBoxes] {
            for (QLineEdit* other : userBoxes)
                if (other != box) other->setText(box->text());
        });
    FormCreate();
}

// Puts the window in its resting state. It runs after the signals are connected, hence the
// blocker: without it the tab changes here would start reading from the server. Since
// pcSistemChange does not run, currentTab_ is set by hand.
void TfmSistem::FormCreate()
{
    const QSignalBlocker quiet(pcSistem);
    pcSistem->setCurrentIndex(0);
    tabJobs->setKillMode(false);
    tabCursors->edCursorsUpor->setText(monitor_.currBaseUser);
    tabHitRatio->edHitUser->setText(monitor_.currBaseUser);
    tabObjCache->edObjCacheUpor->setText(monitor_.currBaseUser);
    pcSistem->setCurrentWidget(tabEmpty);
    currentTab_ = pcSistem->currentIndex();
    pcSistem->setVisible(false);
}

// Runs on each activation. The debug setting reaches the queries first, so that the refresh at the
// end already uses it.
void TfmSistem::FormActivate()
{
    const QList<TOracleComponent*> components = findChildren<TOracleComponent*>();
    for (TOracleComponent* component : components)
        component->SetDebug(monitor_.debugFlag);
    tabTransakcijeSeje->hideStatement();
    tabAktTran->hideStatement();
    openAll();
    // The user always comes back to a freshly read session list.
    {
        // The signal is blocked and pcSistemChange called directly, so the list is read exactly
        // once: with the signal alone nothing would happen if the session tab were already in
        // front.
        const QSignalBlocker quiet(pcSistem);
        pcSistem->setCurrentWidget(TabSession);
    }
    pcSistemChange(pcSistem->currentIndex());
}

void TfmSistem::openAll()
{
    pcSistem->setVisible(true);
    TabLock->writeTitles();
}

// Null for an index without a page and for the plain empty page, so callers have to test the
// result.
SistemTab* TfmSistem::tabAt(int index) const
{
    return qobject_cast<SistemTab*>(pcSistem->widget(index));
}

void TfmSistem::pcSistemChange(int index)
{
    // A tab that is chosen again is refreshed without leaving it first.
    if (SistemTab* left = tabAt(currentTab_); left && currentTab_ != index) left->leave();
    currentTab_ = index;
    if (SistemTab* chosen = tabAt(index)) FormWidgets::guarded([chosen] { chosen->refresh(); });
}

// The statement cannot take bind variables, so sid and serial are parsed as numbers and only those
// are put into the text. Sid " 142 " and serial "5031" give KILL SESSION '142,5031', followed by
// IMMEDIATE if that box is checked. A failure is reported even when ask is false, success only
// when it is true.
bool TfmSistem::killSession(const QString& sid, bool ask, const QString& serial)
{
    const QString suffix = TabSession->cbTakoj->isChecked() ? QStringLiteral(" IMMEDIATE") : QString();
    if (sid.isEmpty()) return false;
    if (ask &&
        Dialogs::messageBox(QStringLiteral("KILL SESSION :") + sid, mtConfirmation, {mbYes, mbNo}) != mrYes)
        return false;
    try {
        // Both numbers come from the views of the server; anything else is no session.
        bool sidValid = false, serialValid = false;
        const qlonglong sidNumber = sid.trimmed().toLongLong(&sidValid);
        const qlonglong serialNumber = serial.trimmed().toLongLong(&serialValid);
        // Thrown inside the try, so an unusable number ends in the same message and result as a
        // refusal by the server.
        if (!sidValid || !serialValid) throw std::invalid_argument("session id");
        quDyn->SetSQLText(
            QStringLiteral("ALTER SYSTEM KILL SESSION '%1,%2'").arg(sidNumber).arg(serialNumber) + suffix);
        quDyn->Execute();
    } catch (const std::exception&) {
        Dialogs::showMessage(QStringLiteral("KILLING SESSION NOT COMPLETED"));
        return false;
    }
    if (ask) Dialogs::showMessage(QStringLiteral("SESSION WAS KILLED"));
    return true;
}

void TfmSistem::openChild(QWidget* window)
{
    monitor_.showChild(window);
}
