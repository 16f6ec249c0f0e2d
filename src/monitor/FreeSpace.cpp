#include "FreeSpace.h"

#include "CThemedDBGrid.h"
#include "Dialogs.h"
#include "FormWidgets.h"
#include "MonitorForms.h"
#include "MonitorQueries.h"
#include "ReturnKey.h"
#include "SistemTab.h"
#include "TOracleDataSet.h"
#include "fmMonitor.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QVBoxLayout>

using FormWidgets::named;

namespace {

constexpr int kOrderLine = 5;

} // namespace

TfmFreeSpace::TfmFreeSpace(TfmMonitor& monitor, QWidget* parent) : QWidget(parent), monitor_(monitor)
{
    setObjectName(QStringLiteral("fmFreeSpace"));
    setWindowTitle(QStringLiteral("TABLESPACE - zasedenost"));
    quFree = MonitorForms::dataset(
        this, monitor, "quFree",
        {QStringLiteral(
             "  select a.tablespace_name  tablespace,to_char(f.freeSpace,'99,999,999,999') freeSpace "),
         QStringLiteral("from dba_tablespaces a,"),
         QStringLiteral("  (select tablespace_name, sum(bytes) freeSpace from dba_free_space group by "
                        "tablespace_name) f"),
         QStringLiteral("where f.tablespace_name(+) = a.tablespace_name"),
         QStringLiteral("order by a.tablespace_name")});
    // The grid shows owner and name cut; the lookups take the whole names of the last two
    // columns.
    quSegm = MonitorForms::dataset(
        this, monitor, "quSegm",
        {QStringLiteral("select substr(owner,1,15) owner ,substr(segment_name,1,30) segment_name,"),
         QStringLiteral("to_char(bytes,'9,999,999,999,999')  bytes,blocks,extents,"),
         QStringLiteral(
             "  next_extent ,initial_extent,segment_type, owner full_owner, segment_name full_name "),
         QStringLiteral("from dba_segments"),
         QStringLiteral("where tablespace_name=:tsName and  (:tip ='ALL'   or segment_type=:tip) and   owner "
                        "like :lastnik"),
         QStringLiteral("order by blocks desc")});
    for (const char* name : {"tsName", "tip", "lastnik"})
        quSegm->DeclareVariable(QString::fromLatin1(name), otString);

    dbgFree = fittedGrid(this, quFree, "dbgFree");
    dbgSegm = fittedGrid(this, quSegm, "dbgSegm");
    dbgSegm->setToolTip(QStringLiteral("Klik- podrobnejše nformacije za INDEX in SYS_LOB"));
    for (TThemedDBGrid* grid : {dbgFree, dbgSegm})
        grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    cbTip = named<QComboBox>("cbTip", this);
    cbTip->addItems({QStringLiteral("ALL"), QStringLiteral("CACHE"), QStringLiteral("CLUSTER"),
                     QStringLiteral("INDEX"), QStringLiteral("LOBINDEX"), QStringLiteral("LOBSEGMENT"),
                     QStringLiteral("ROLLBACK"), QStringLiteral("TABLE"), QStringLiteral("TEMPORARY")});
    rbSize = named<QRadioButton>("rbSize", QStringLiteral("Dolžini"), this);
    rbSize->setChecked(true);
    rbName = named<QRadioButton>("rbName", QStringLiteral("Imenu"), this);
    auto* order = new QButtonGroup(this);
    order->addButton(rbSize);
    order->addButton(rbName);
    cbSegmenti = named<QCheckBox>("cbSegmenti", QStringLiteral("Segmenti"), this);
    cbSegmenti->setChecked(true);
    edLastnik = FormWidgets::upperEdit(this, "edLastnik");
    btOsvezi = FormWidgets::pushButton(this, "btOsvezi", QStringLiteral("Osveži"), QStringLiteral("Refresh"));
    ReturnKey::setDefaultButton(*this, btOsvezi);
    btZapri = FormWidgets::pushButton(this, "btZapri", QStringLiteral("&Zapri"));

    auto* splitter = new QSplitter(this);
    splitter->addWidget(dbgFree);
    splitter->addWidget(dbgSegm);
    splitter->setStretchFactor(1, 1);
    auto* panel = new QHBoxLayout;
    panel->addWidget(new QLabel(QStringLiteral("Tip:"), this));
    panel->addWidget(cbTip);
    panel->addWidget(new QLabel(QStringLiteral("Uredi po:"), this));
    panel->addWidget(rbSize);
    panel->addWidget(rbName);
    panel->addWidget(cbSegmenti);
    panel->addWidget(new QLabel(QStringLiteral("Lastnik:"), this));
    panel->addWidget(edLastnik);
    panel->addWidget(btOsvezi);
    panel->addStretch();
    panel->addWidget(btZapri);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(splitter, 1);
    layout->addLayout(panel);
    resize(1000, 560);

    auto refresh = [this] { FormWidgets::guarded([this] { refreshSegments(); }); };
    connect(btOsvezi, &QPushButton::clicked, this, refresh);
    connect(cbTip, &QComboBox::currentTextChanged, this, refresh);
    connect(edLastnik, &QLineEdit::editingFinished, this, refresh);
    connect(quFree, &TOracleDataSet::CurrentChanged, this, refresh);
    connect(dbgSegm, &QAbstractItemView::clicked, this, [this] {
        FormWidgets::guarded([this] {
            const QString info = segmentInfo();
            if (!info.isEmpty()) Dialogs::showMessage(info);
        });
    });
    connect(btZapri, &QPushButton::clicked, this, [this] { FormWidgets::closeToolWindow(*this); });
}

void TfmFreeSpace::FormActivate()
{
    quFree->SetDebug(monitor_.debugFlag);
    quSegm->SetDebug(monitor_.debugFlag);
    if (!quFree->Active()) quFree->Open();
    refreshSegments();
}

void TfmFreeSpace::refreshSegments()
{
    quSegm->Close();
    if (!cbSegmenti->isChecked() || !quFree->Active() || quFree->IsEmpty()) return;
    quSegm->SetVariable(QStringLiteral("tsName"),
                        quFree->FieldByName(QStringLiteral("TABLESPACE")).AsString());
    quSegm->SetVariable(QStringLiteral("tip"), cbTip->currentText());
    quSegm->SetVariable(QStringLiteral("lastnik"), likePattern(edLastnik));
    quSegm->SQL()[kOrderLine] = rbSize->isChecked() ? QStringLiteral("order by blocks desc")
                                                    : QStringLiteral("order by segment_name,blocks");
    quSegm->Open();
    for (const char* lookup : {"FULL_OWNER", "FULL_NAME"})
        dbgSegm->setColumnHidden(quSegm->FieldByName(QString::fromLatin1(lookup)).Index(), true);
}

QString TfmFreeSpace::segmentInfo()
{
    if (!quSegm->Active() || quSegm->IsEmpty()) return {};
    const QString type = quSegm->FieldByName(QStringLiteral("SEGMENT_TYPE")).AsString();
    const QString owner = quSegm->FieldByName(QStringLiteral("FULL_OWNER")).AsString();
    const QString name = quSegm->FieldByName(QStringLiteral("FULL_NAME")).AsString();
    if (type == u"LOBSEGMENT") {
        const auto lob = MonitorQueries::firstRow(
            monitor_,
            QStringLiteral(
                "SELECT owner, table_name, column_name \n  FROM dba_lobs \n WHERE segment_name = :lobIme"),
            {{QStringLiteral("lobIme"), name}});
        return QStringLiteral("Tabela: ") + lob.value(QStringLiteral("TABLE_NAME")) + QStringLiteral("   (") +
               lob.value(QStringLiteral("COLUMN_NAME")) + u')';
    }
    if (type == u"INDEX") {
        const auto columns = MonitorQueries::rows(
            monitor_,
            QStringLiteral(
                "select table_name,column_name from ALL_IND_COLUMNS\nwhere index_owner=:lastnik and "
                "index_name=:indeks\norder by column_position"),
            {{QStringLiteral("lastnik"), owner}, {QStringLiteral("indeks"), name}});
        QString names;
        for (const QStringList& column : columns)
            names += column.value(1) + u' ';
        return QStringLiteral("Tabela: ") + (columns.empty() ? QString() : columns.front().value(0)) +
               QStringLiteral("    (") + names + u')';
    }
    return {};
}
