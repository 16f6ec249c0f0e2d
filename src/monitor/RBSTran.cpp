/*
 * Shows a query on locks, sessions, processes and rollback segments in a grid within a tool
 * window. The constructor only prepares the query; FormActivate opens it when the window is first
 * activated. Later activations keep the rows, and the refresh button reads them again.
 */
#include "RBSTran.h"

#include "CThemedDBGrid.h"
#include "FormWidgets.h"
#include "MonitorForms.h"
#include "SistemTab.h"
#include "TOracleDataSet.h"
#include "fmMonitor.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

// For a TX lock the upper 16 bits of id1 are the number of the rollback segment: 655370 / 65536
// truncates to 10, so the lock belongs to segment 10. The outer joins keep segments without such a
// lock in the list, and nvl then shows NO_TRANSACTION for them.
TfmRBSTran::TfmRBSTran(TfmMonitor& monitor, QWidget* parent) : QWidget(parent), monitor_(monitor)
{
    setObjectName(QStringLiteral("fmRBSTran"));
    setWindowTitle(QStringLiteral("RBS-transakcije"));
    // The lock's session leads to its server process through v$session.paddr.
    quRBSTran = MonitorForms::dataset(
        this, monitor, "quRBSTran",
        {QStringLiteral("select substr(r.name,1,15) ROLLBACK_SEG,"),
         QStringLiteral("          l.sid     ORACLE_PID,"), QStringLiteral("          p.spid  SYSTEM_PID,"),
         QStringLiteral("          nvl(p.username,'NO_TRANSACTION') TRANSACTION,"),
         QStringLiteral("          p.TERMINAL "),
         QStringLiteral("from v$lock l,v$session s,v$process p,v$rollname r"),
         QStringLiteral("    where l.sid=s.sid(+)"), QStringLiteral("    AND   s.paddr=p.addr(+)"),
         QStringLiteral("    AND   trunc(l.id1(+)/65536)=r.usn"), QStringLiteral("    AND   l.type(+)='TX'"),
         QStringLiteral("    AND l.lmode(+)=6"), QStringLiteral(" order by r.name")});
    dbgRBSTran = fittedGrid(this, quRBSTran, "dbgRBSTran");
    dbgRBSTran->setEditTriggers(QAbstractItemView::NoEditTriggers);
    btRefresh = FormWidgets::pushButton(this, "btRefresh", QStringLiteral("."), QStringLiteral("Refresh"));
    btZapri = FormWidgets::pushButton(this, "btZapri", QStringLiteral("&Zapri"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btRefresh);
    buttons->addStretch();
    buttons->addWidget(btZapri);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(dbgRBSTran, 1);
    layout->addLayout(buttons);
    resize(640, 360);
    connect(btRefresh, &QPushButton::clicked, this,
            [this] { FormWidgets::guarded([this] { MonitorForms::reopen(quRBSTran); }); });
    connect(btZapri, &QPushButton::clicked, this, [this] { FormWidgets::closeToolWindow(*this); });
}

// The debug setting is passed on at each activation and before the open, so the first read already
// runs with it.
void TfmRBSTran::FormActivate()
{
    quRBSTran->SetDebug(monitor_.debugFlag);
    if (!quRBSTran->Active()) quRBSTran->Open();
}
