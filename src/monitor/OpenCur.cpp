/*
 * Shows the open cursors of GV$OPEN_CURSOR on one of two stacked pages: the statements of one
 * session, or the total with the counts per session. The constructor prepares three read-only
 * datasets and the pages around them but calls no Open(). FormActivate() picks the page from
 * currType and reads its data, and the refresh buttons repeat that read. currSID and currType
 * therefore have to be set before the window is activated.
 */
#include "OpenCur.h"

#include "CThemedDBGrid.h"
#include "Dialogs.h"
#include "FormWidgets.h"
#include "SistemTab.h"
#include "TOracleDataSet.h"
#include "fmMonitor.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

TOracleDataSet* readOnlyDataSet(QObject* parent, TfmMonitor& monitor, const char* name,
                                const QStringList& sql)
{
    auto* dataSet = new TOracleDataSet(parent);
    dataSet->setObjectName(QString::fromLatin1(name));
    dataSet->SetSession(monitor.osOracle);
    dataSet->SetSQL(sql);
    dataSet->SetReadOnly(true);
    // Read at once: an open cursor would keep the session on an old view of the instance.
    dataSet->SetQueryAllRecords(true);
    return dataSet;
}

} // namespace

TfmOpenCur::TfmOpenCur(TfmMonitor& monitor, QWidget* parent) : QWidget(parent), monitor_(monitor)
{
    setObjectName(QStringLiteral("fmOpenCur"));
    setWindowTitle(QStringLiteral("Odprti kazalci "));
    quOpenCur = readOnlyDataSet(this, monitor, "quOpenCur",
                                {QStringLiteral("select sql_text from GV$OPEN_CURSOR"),
                                 QStringLiteral("where sid = :sid"),
                                 QStringLiteral("and (:tekst = 'ALL' or upper(sql_text) like :tekst)")});
    // Declared once here; refreshSession() only changes the values, so the names must match those
    // in the SQL and in its SetVariable() calls.
    quOpenCur->DeclareVariable(QStringLiteral("sid"), otInteger);
    quOpenCur->DeclareVariable(QStringLiteral("tekst"), otString);
    // The alias is read back as STEVEC in refreshAll(), since Oracle returns unquoted names in
    // upper case; rename both together.
    quCount = readOnlyDataSet(this, monitor, "quCount",
                              {QStringLiteral("select count(*) stevec  from GV$OPEN_CURSOR")});
    quPerSession = readOnlyDataSet(this, monitor, "quPerSession",
                                   {QStringLiteral("select sid,user_name,count(*) from GV$OPEN_CURSOR"),
                                    QStringLiteral("group by sid,user_name")});

    // Both pages are created without a parent; QStackedWidget::addWidget() takes them over further
    // down, together with the widgets on them.
    tabSession = new QWidget;
    tabSession->setObjectName(QStringLiteral("tabSession"));
    dbgOpenCur = fittedGrid(tabSession, quOpenCur, "dbgOpenCur");
    edTekst = new QLineEdit(tabSession);
    edTekst->setObjectName(QStringLiteral("edTekst"));
    QPushButton* refreshSessionButton =
        FormWidgets::pushButton(tabSession, "btOsveziSession", QStringLiteral("&Osveži"));
    QPushButton* closeSession = FormWidgets::pushButton(tabSession, "btZapri", QStringLiteral("&Zapri"));
    auto* sessionBar = new QHBoxLayout;
    sessionBar->addWidget(new QLabel(QStringLiteral("Filter:"), tabSession));
    sessionBar->addWidget(edTekst, 1);
    sessionBar->addWidget(refreshSessionButton);
    sessionBar->addWidget(closeSession);
    auto* sessionLayout = new QVBoxLayout(tabSession);
    sessionLayout->addLayout(sessionBar);
    sessionLayout->addWidget(dbgOpenCur, 1);

    tabAll = new QWidget;
    tabAll->setObjectName(QStringLiteral("tabAll"));
    edStevec = new QLineEdit(tabAll);
    edStevec->setObjectName(QStringLiteral("edStevec"));
    edStevec->setReadOnly(true);
    dbgPerSession = fittedGrid(tabAll, quPerSession, "dbgPerSession");
    QPushButton* refreshAllButton = FormWidgets::pushButton(tabAll, "btOsveziAll", QStringLiteral("&Osveži"));
    QPushButton* closeAll = FormWidgets::pushButton(tabAll, "btZapriAll", QStringLiteral("&zapri"));
    auto* allBar = new QHBoxLayout;
    allBar->addWidget(new QLabel(QStringLiteral("Odprtih kazalcev:"), tabAll));
    allBar->addWidget(edStevec);
    allBar->addStretch();
    allBar->addWidget(refreshAllButton);
    allBar->addWidget(closeAll);
    auto* allLayout = new QVBoxLayout(tabAll);
    allLayout->addLayout(allBar);
    allLayout->addWidget(dbgPerSession, 1);

    pcOpenCur = new QStackedWidget(this);
    pcOpenCur->setObjectName(QStringLiteral("pcOpenCur"));
    pcOpenCur->addWidget(tabSession);
    pcOpenCur->addWidget(tabAll);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pcOpenCur);
    resize(640, 420);

    connect(refreshSessionButton, &QPushButton::clicked, this,
            [this] { FormWidgets::guarded([this] { refreshSession(); }); });
    connect(refreshAllButton, &QPushButton::clicked, this,
            [this] { FormWidgets::guarded([this] { refreshAll(); }); });
    connect(closeSession, &QPushButton::clicked, this, &QWidget::close);
    connect(closeAll, &QPushButton::clicked, this, &QWidget::close);
}

void TfmOpenCur::FormActivate()
{
    // Copied on each activation, so a debug flag changed while the window was open takes effect at
    // the next read.
    for (TOracleDataSet* dataSet : {quOpenCur, quCount, quPerSession})
        dataSet->SetDebug(monitor_.debugFlag);
    // Only the exact text "OPEN" leads to the session page; "ALL" and the initial empty text both
    // give the totals.
    if (currType != u"OPEN") {
        refreshAll();
        setWindowTitle(QStringLiteral("Open Cursors"));
        pcOpenCur->setCurrentWidget(tabAll);
    } else {
        // The data is read before the title and page change, so an exception from the read would
        // leave both as they were. For currSID 42 the title ends in "Session:42".
        refreshSession();
        setWindowTitle(QStringLiteral("Odprti kazalci ") + QStringLiteral("   Session:") +
                       QString::number(currSID));
        pcOpenCur->setCurrentWidget(tabSession);
    }
}

// The dataset is closed first because new bind values count only when the query runs again.
void TfmOpenCur::refreshSession()
{
    quOpenCur->Close();
    quOpenCur->SetVariable(QStringLiteral("sid"), currSID);
    // "ALL" makes the first half of the SQL condition true and so turns the filter off. "select"
    // becomes "SELECT%", matched against the upper-case statement from its start; "%emp" becomes
    // "%EMP%" and finds the word anywhere. A typed "all" becomes "ALL%" and filters normally.
    quOpenCur->SetVariable(QStringLiteral("tekst"), edTekst->text().isEmpty()
                                                        ? QStringLiteral("ALL")
                                                        : edTekst->text().toUpper() + u'%');
    quOpenCur->Open();
}

// Total and session counts come from two separate reads, so they can differ when cursors open or
// close in between.
void TfmOpenCur::refreshAll()
{
    quCount->Close();
    quCount->Open();
    // count(*) without a group gives one row even when nothing is counted, so the box then shows
    // 0; the empty text is for an answer with no row.
    edStevec->setText(quCount->IsEmpty() ? QString()
                                         : quCount->FieldByName(QStringLiteral("STEVEC")).AsString());
    quPerSession->Close();
    quPerSession->Open();
}
