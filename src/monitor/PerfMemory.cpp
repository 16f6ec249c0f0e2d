// The buffer-cache and PGA pages of the performance monitor.
#include "CThemedDBGrid.h"
#include "FormWidgets.h"
#include "MonitorForms.h"
#include "MonitorNumbers.h"
#include "PerfSistem.h"
#include "SistemTab.h"
#include "TOracleDataSet.h"
#include "TOracleQuery.h"
#include "fmMonitor.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using FormWidgets::named;

namespace {

// Adds a caption and its box for each pair, in the given order. The pairs hold copies of the
// pointers, so the boxes must be created before the call. An empty caption still adds an empty
// label.
void addFields(QHBoxLayout* row, QWidget* owner, const std::vector<std::pair<const char*, QWidget*>>& fields)
{
    for (const auto& [caption, widget] : fields) {
        row->addWidget(new QLabel(QString::fromUtf8(caption), owner));
        row->addWidget(widget);
    }
}

} // namespace

// Builds the page and its query without running it; btRefreshBlockBuffersClick binds the variables
// and opens it. The page has no parent until the constructor adds it to pcPerf, which then owns
// it.
QWidget* TfmPerfSistem::buildBlockBuffersPage()
{
    auto* page = named<QWidget>("tabBlockBuffers");
    // The factor is a fraction, not a percentage, and its default is typed with a decimal comma.
    edFaktor = named<QLineEdit>("edFaktor", QStringLiteral("0,05"), page);
    edOwner = FormWidgets::upperEdit(page, "edOwner");
    edDBBlockBuffers = MonitorForms::shownValue(page, "edDBBlockBuffers");
    edDBBlockSize = MonitorForms::shownValue(page, "edDBBlockSize");
    btRefreshBlockBuffers = FormWidgets::pushButton(page, "btRefreshBlockBuffers", QStringLiteral("&Refresh"));
    for (QLineEdit* box : {edFaktor, edDBBlockBuffers, edDBBlockSize}) box->setMaximumWidth(90);
    auto* top = new QHBoxLayout;
    addFields(top, page,
              {{"Faktor:", edFaktor},
               {"Owner: ", edOwner},
               {"db_block_buffers:", edDBBlockBuffers},
               {"db_block_size:", edDBBlockSize}});
    top->addWidget(btRefreshBlockBuffers);
    top->addStretch();
    // Counts the cached buffers of each object of one owner and keeps the objects above a share of
    // all buffers. With vseh 1000 and faktor 0.05, an object needs more than 50 buffers; one with
    // 51 is listed at 5.1 percent. The owner is compared exactly, without wildcards.
    quBlock = MonitorForms::dataset(
        this, monitor_, "quBlock",
        {QStringLiteral("select o.owner, o.object_type, substr(o.object_name,1,60) object_name,"),
         QStringLiteral("  count(*) used_buffers, round(count(*)*100/:vseh,2) percent"),
         QStringLiteral(" from v$bh b, dba_objects o"),
         QStringLiteral(" where b.objd = o.data_object_id and o.owner = :OWNER"),
         QStringLiteral(" group by o.owner, o.object_type, o.object_name"),
         QStringLiteral(" having count(*) > :vseh * :faktor"), QStringLiteral(" order by  used_buffers desc")});
    quBlock->DeclareVariable(QStringLiteral("OWNER"), otString);
    quBlock->DeclareVariable(QStringLiteral("vseh"), otInteger);
    quBlock->DeclareVariable(QStringLiteral("faktor"), otFloat);
    dbgBlock = fittedGrid(page, quBlock, "dbgBlock");
    auto* layout = new QVBoxLayout(page);
    layout->addLayout(top);
    layout->addWidget(dbgBlock, 1);
    FormWidgets::onClick(btRefreshBlockBuffers, this, &TfmPerfSistem::btRefreshBlockBuffersClick);
    return page;
}

// Reads one server parameter as a number. A name that v$parameter does not list gives 0, the same
// as a parameter whose value is 0, so callers cannot tell the two apart.
qlonglong TfmPerfSistem::parameterValue(const QString& name)
{
    TOracleQuery query;
    query.SetSession(monitor_.osOracle);
    query.SetSQLText(QStringLiteral("select value from v$parameter where name = :name"));
    query.DeclareVariable(QStringLiteral("name"), otString);
    query.SetVariable(QStringLiteral("name"), name);
    query.Execute();
    return query.Eof() ? 0 : MonitorNumbers::integerOr(query.FieldAsString(0), 0);
}

// Reads the server's figures first, because the query needs the buffer count both as divisor and
// as base of the threshold.
void TfmPerfSistem::btRefreshBlockBuffersClick()
{
    const double factor = MonitorNumbers::decimalOf(edFaktor->text());
    nDBBlockBuffers = parameterValue(QStringLiteral("db_block_buffers"));
    // The query divides by this number, so it must not be zero. With the substitute 100 the
    // percent column simply equals the buffer count, and a factor of 0.05 lists objects with more
    // than 5 buffers.
    if (nDBBlockBuffers == 0) nDBBlockBuffers = 100;
    nDBBlockSize = parameterValue(QStringLiteral("db_block_size"));
    edDBBlockBuffers->setText(QString::number(nDBBlockBuffers));
    // The block size is only shown; the query does not use it.
    edDBBlockSize->setText(QString::number(nDBBlockSize));
    // Closed before the variables change, so that Open runs the query with the new values.
    quBlock->Close();
    quBlock->SetVariable(QStringLiteral("OWNER"), edOwner->text());
    quBlock->SetVariable(QStringLiteral("faktor"), factor);
    quBlock->SetVariable(QStringLiteral("vseh"), std::int64_t(nDBBlockBuffers));
    quBlock->Open();
}

// Builds the session list, the totals above it and the strip of server-wide figures. Nothing is
// queried until btPgaRefreshClick runs.
QWidget* TfmPerfSistem::buildPgaPage()
{
    auto* page = named<QWidget>("tabPGA");
    edMB = named<QLineEdit>("edMB", QStringLiteral("10"), page);
    edMB->setMaximumWidth(70);
    btPgaRefresh = FormWidgets::pushButton(page, "btPgaRefresh", QStringLiteral("&Osveži"));
    edNadStev = MonitorForms::shownValue(page, "edNadStev");
    edNadSum = MonitorForms::shownValue(page, "edNadSum");
    edPGAAll = MonitorForms::shownValue(page, "edPGAAll");
    edPrijavljeni = MonitorForms::shownValue(page, "edPrijavljeni");
    auto* top = new QHBoxLayout;
    addFields(top, page, {{"Nad :", edMB}});
    top->addWidget(new QLabel(QStringLiteral("M"), page));
    top->addWidget(btPgaRefresh);
    addFields(top, page,
              {{"", edNadStev}, {"", edNadSum}, {"PGA memory:", edPGAAll}, {"Prijavljenih:", edPrijavljeni}});
    top->addStretch();

    paPGAStat = named<QWidget>("paPGAStat", page);
    edPGAagg = MonitorForms::shownValue(paPGAStat, "edPGAagg");
    edPGAAuto = MonitorForms::shownValue(paPGAStat, "edPGAAuto");
    edPGAmax = MonitorForms::shownValue(paPGAStat, "edPGAmax");
    auto* stats = new QHBoxLayout(paPGAStat);
    stats->setContentsMargins(0, 0, 0, 0);
    addFields(stats, paPGAStat, {{"PGA aggregate:", edPGAagg}, {"PGA Auto:", edPGAAuto}, {"PGA max:", edPGAmax}});
    stats->addStretch();
    // Hidden until its figures have been read; btPgaRefreshClick decides on each refresh whether
    // it is shown.
    paPGAStat->hide();

    // The list and the totals in quPGAAll must use the same statistic number to agree with each
    // other. Sorting goes by st.value, the number itself, and not by the formatted text.
    quPGAMax = MonitorForms::dataset(
        this, monitor_, "quPGAMax",
        {QStringLiteral("select substr(s.username,1,20) username, to_char(st.value,'999,999,999') value,"),
         QStringLiteral("  substr(s.osuser,1,20) osuser, s.logon_time, substr(s.program,1,20) program,"),
         QStringLiteral("  s.machine, s.schemaname"), QStringLiteral(" from v$session s, v$sesstat st"),
         QStringLiteral(" where st.sid = s.sid and st.statistic# = 20 and st.value > 0"),
         QStringLiteral(" order by st.value desc")});
    quPGAAll = new TOracleQuery(this);
    quPGAAll->setObjectName(QStringLiteral("quPGAAll"));
    quPGAAll->SetSession(monitor_.osOracle);
    // The limit is given in millions of bytes, not in units of 1024 * 1024: nadMB 10 counts the
    // sessions above 10,000,000. It is declared as a float, so a fraction such as 2.5 works too.
    quPGAAll->SetSQL({QStringLiteral("select to_char(sum(value),'999,999,999') value,count(*) vseh  from v$sesstat"),
                      QStringLiteral(" where statistic#=20 and value>:nadMB*1000000 ")});
    quPGAAll->DeclareVariable(QStringLiteral("nadMB"), otFloat);
    quPGAstat = new TOracleQuery(this);
    quPGAstat->setObjectName(QStringLiteral("quPGAstat"));
    quPGAstat->SetSession(monitor_.osOracle);
    quPGAstat->SetSQLText(QStringLiteral("SELECT name,to_char(value,'999,999,999') value  FROM V$PGASTAT"));
    dbgPGAMax = fittedGrid(page, quPGAMax, "dbgPGAMax");

    auto* layout = new QVBoxLayout(page);
    layout->addLayout(top);
    layout->addWidget(paPGAStat);
    layout->addWidget(dbgPGAMax, 1);
    FormWidgets::onClick(btPgaRefresh, this, &TfmPerfSistem::btPgaRefreshClick);
    return page;
}

// Refreshes the list, then the totals, and last the server-wide figures, which may fail without
// harming the first two. The limit affects the first pair of totals only; the list shows every
// session with a value above zero.
void TfmPerfSistem::btPgaRefreshClick()
{
    // An empty box means no limit, so the first pair of totals then equals the second.
    const double limit = edMB->text().trimmed().isEmpty() ? 0 : MonitorNumbers::decimalOf(edMB->text());
    // Hidden first, so a failure further down leaves no figures of an earlier refresh on view.
    paPGAStat->hide();
    MonitorForms::reopen(quPGAMax);
    // Runs the same query for a given limit and fills one pair of boxes. The query has no group
    // by, so it returns exactly one row even when no session qualifies, with a count of 0. The sum
    // is trimmed because to_char pads it on the left.
    const auto sessionsAbove = [this](double megabytes, QLineEdit* count, QLineEdit* sum) {
        quPGAAll->SetVariable(QStringLiteral("nadMB"), megabytes);
        quPGAAll->Execute();
        count->setText(quPGAAll->FieldAsString(QStringLiteral("VSEH")));
        sum->setText(quPGAAll->FieldAsString(QStringLiteral("VALUE")).trimmed());
        quPGAAll->Close();
    };
    sessionsAbove(limit, edNadStev, edNadSum);
    // With limit 0 the totals cover all sessions that use any of this memory.
    sessionsAbove(0, edPrijavljeni, edPGAAll);
    try {
        quPGAstat->Execute();
        // The names must match the server's text exactly, including case; a row with another name
        // is passed over.
        const std::pair<const char*, QLineEdit*> shown[] = {{"aggregate PGA target parameter", edPGAagg},
                                                            {"aggregate PGA auto target", edPGAAuto},
                                                            {"maximum PGA allocated", edPGAmax}};
        for (; !quPGAstat->Eof(); quPGAstat->Next())
            for (const auto& [name, edit] : shown)
                if (quPGAstat->FieldAsString(0) == QString::fromLatin1(name))
                    edit->setText(quPGAstat->FieldAsString(1).trimmed());
        quPGAstat->Close();
        // Reached only after all rows were read without an error.
        paPGAStat->show();
    } catch (const std::exception&) {
        // A server without the view: the session figures stand alone.
    }
}
