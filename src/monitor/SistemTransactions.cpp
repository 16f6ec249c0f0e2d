/*
 * Shows the open transactions of the instance with the oldest on top, either one row per session
 * or one per locked object, and reads them again on a timer. The rows go from the dataset through
 * a model and a sorting proxy to the table view, so a row of the view has to be mapped back to its
 * dataset record before a field is read. The timer and the check box are separate: the timer may
 * run while the box is cleared, and its ticks then do nothing. Showing a row's statement stops the
 * repeated reading, and the next read hides the statement again.
 */
#include "SistemTransactions.h"

#include "DatasetModel.h"
#include "Dialogs.h"
#include "FormWidgets.h"
#include "Sistem.h"
#include "TOracleDataSet.h"
#include "TOracleQuery.h"
#include "fmMonitor.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// A transaction is matched to its locks by all three parts of its id, and gives one row for each
// object it has locked: with three locked tables it appears three times, with the same SEC and
// ADDR. A transaction without a locked object is not listed.
const QStringList kObjectsQuery = {
    QStringLiteral("select substr(zorv_util.zorv_sys.ObjectName(l.object_id),1,15) OBJECTNAME,"),
    QStringLiteral("substr(l.oracle_username,1,12) USERNAME, substr(to_char(s.sid),1,5) CONN,"),
    QStringLiteral("round((sysdate-to_date(t.start_time,'MM/DD/YY HH24:MI:SS'))*86400) SEC,"),
    QStringLiteral(
        "substr(t.start_time,1,17) STARTTIME, t.cr_change CHANGED, t.cr_get GET, t.used_urec USED,"),
    QStringLiteral("s.serial# SERIAL, s.sql_hash_value CURRSQL, rawtohex(t.addr) ADDR"),
    QStringLiteral("from v$transaction t, v$locked_object l, v$session s"),
    QStringLiteral("where t.xidsqn = l.xidsqn and t.xidusn = l.xidusn and t.xidslot = l.xidslot"),
    QStringLiteral("and s.saddr = t.ses_addr"),
};

// Apart from the object name this returns the same column names as the query above, with ADDR as
// null, so that the sorting, the statement and the kill work for both kinds of tab.
const QStringList kSessionsQuery = {
    QStringLiteral("select substr(s.username,1,12) USERNAME, substr(to_char(s.sid),1,5) CONN,"),
    QStringLiteral("round((sysdate-to_date(t.start_time,'MM/DD/YY HH24:MI:SS'))*86400) SEC,"),
    QStringLiteral(
        "substr(t.start_time,1,17) STARTTIME, t.cr_change CHANGED, t.cr_get GET, t.used_urec USED,"),
    QStringLiteral("s.serial# SERIAL, s.sql_hash_value CURRSQL, null ADDR"),
    QStringLiteral("from v$transaction t, v$session s"),
    QStringLiteral("where s.saddr = t.ses_addr"),
};

// Newest transactions last: by age, then by the transaction's address, both descending.
class AgeOrder : public QSortFilterProxyModel
{
public:
    AgeOrder(TOracleDataSet* dataSet, QObject* parent) : QSortFilterProxyModel(parent), dataSet_(dataSet) {}

protected:
    // The indexes belong to the source model, so their rows are dataset records. An age that is
    // not a number counts as 0. Rows of equal age fall back to the address, which keeps the
    // objects of one transaction together when several began in the same second; in the session
    // list ADDR is null and such rows compare as equal.
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override
    {
        const ora::Value leftAge = value(left.row(), u"SEC"), rightAge = value(right.row(), u"SEC");
        const double a = leftAge.isNumber() ? leftAge.asDouble() : 0,
                     b = rightAge.isNumber() ? rightAge.asDouble() : 0;
        if (a != b) return a < b;
        const ora::Value leftAddr = value(left.row(), u"ADDR"), rightAddr = value(right.row(), u"ADDR");
        return (leftAddr.isText() ? leftAddr.asText() : QString()) <
               (rightAddr.isText() ? rightAddr.asText() : QString());
    }

private:
    ora::Value value(int record, QStringView field) const
    {
        // A field that is not found gives an empty value, which lessThan treats as age 0 or as an
        // empty address.
        const TField* column = dataSet_->FindField(field.toString());
        return column ? dataSet_->ValueAt(record, column->Index()) : ora::Value();
    }

    TOracleDataSet* dataSet_;
};

} // namespace

TOracleQuery* newStatementQuery(QObject* parent, TfmSistem& sistem, const char* name)
{
    auto* query = new TOracleQuery(parent);
    query->setObjectName(QString::fromLatin1(name));
    query->SetSession(sistem.monitor().osOracle);
    query->SetSQL({QStringLiteral("select sql_text from  v$sqltext_with_newLines"),
                   QStringLiteral("  where  hash_value=:currSQL"), QStringLiteral("order by piece")});
    // Hash values go up to 4294967295, beyond a signed 32-bit integer, while a double holds them
    // exactly.
    query->DeclareVariable(QStringLiteral("currSQL"), otFloat);
    return query;
}

// Runs the query from newStatementQuery again with a new bind value and collects its first column
// in the order of piece. A hash value without any pieces gives an empty text.
QString statementText(TOracleQuery& pieces, double hashValue)
{
    pieces.SetVariable(QStringLiteral("currSQL"), hashValue);
    pieces.Execute();
    QStringList texts;
    for (; !pieces.Eof(); pieces.Next())
        texts << pieces.FieldAsString(0);
    return texts.join(u' ');
}

TransactionTab::TransactionTab(TfmSistem& sistem, Kind kind)
    : SistemTab(sistem, kind == Objects ? QStringLiteral("tabAktTran") : QStringLiteral("tabTransakcijeSeje"))
{
    const bool objects = kind == Objects;
    quTransactions =
        dataset(objects ? "quAktTran" : "quTransakcijeSeje", objects ? kObjectsQuery : kSessionsQuery);
    quTransactions->SetQueryAllRecords(true);
    quCurrSQL = newStatementQuery(this, sistem, "quCurrSQL");
    model = new DatasetModel(quTransactions, this);
    sorted = new AgeOrder(quTransactions, this);
    sorted->setSourceModel(model);
    dbgTransactions = new QTableView(this);
    dbgTransactions->setObjectName(objects ? QStringLiteral("dbgAktTran")
                                           : QStringLiteral("dbgTransakcijeSeje"));
    dbgTransactions->setModel(sorted);
    dbgTransactions->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbgTransactions->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbgTransactions->setSelectionMode(QAbstractItemView::SingleSelection);
    dbgTransactions->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    dbgTransactions->verticalHeader()->hide();

    meStatement = new QPlainTextEdit(this);
    meStatement->setObjectName(QStringLiteral("meStatement"));
    meStatement->setReadOnly(true);
    meStatement->setMaximumHeight(120);
    meStatement->hide();
    cbOsvezi = checkBox(QStringLiteral("Osveži"), "cbOsvezi");
    tbInterval = new QSlider(Qt::Horizontal, this);
    tbInterval->setObjectName(QStringLiteral("tbInterval"));
    tbInterval->setRange(1, 10);
    tbInterval->setValue(5);
    tbInterval->setMaximumWidth(160);
    btOsvezi = button(QStringLiteral("&Osveži"), "btOsvezi", [this] { refresh(); });
    btPrekini = button(QStringLiteral("&Prekini sejo"), "btPrekini", [this] { btPrekiniClick(); });
    tiRefresh = new QTimer(this);
    tiRefresh->setObjectName(objects ? QStringLiteral("tiAktTran") : QStringLiteral("tiAktTranSeje"));
    // Matches the slider's starting value of 5; the slider is connected only further down, so
    // setting its value does not set the interval.
    tiRefresh->setInterval(5000);

    auto* controls = new QHBoxLayout;
    controls->addWidget(cbOsvezi);
    controls->addWidget(new QLabel(QStringLiteral("1 sek"), this));
    controls->addWidget(tbInterval);
    controls->addWidget(new QLabel(QStringLiteral("10 sek"), this));
    controls->addStretch();
    controls->addWidget(btOsvezi);
    controls->addWidget(btPrekini);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(dbgTransactions, 1);
    layout->addWidget(meStatement);
    layout->addLayout(controls);

    // The signal is clicked, not toggled, so the setChecked calls in leave() and rowClick() do not
    // come back to cbOsveziClick().
    connect(cbOsvezi, &QCheckBox::clicked, this,
            [this] { FormWidgets::guarded([this] { cbOsveziClick(); }); });
    connect(tbInterval, &QSlider::valueChanged, this, &TransactionTab::tbIntervalChange);
    connect(tiRefresh, &QTimer::timeout, this, [this] { FormWidgets::guarded([this] { timerTick(); }); });
    connect(dbgTransactions, &QTableView::clicked, this, [this](const QModelIndex& index) {
        FormWidgets::guarded([this, index] { rowClick(index.row()); });
    });
}

void TransactionTab::refresh()
{
    // The statement shown belongs to a row of the list that is about to be replaced.
    hideStatement();
    // The timer rests during the read and starts again after it, so the full interval passes
    // between the end of one read and the start of the next. If the read throws, the timer stays
    // stopped.
    tiRefresh->stop();
    quTransactions->Close();
    quTransactions->Open();
    // The address is needed only for the order, and AgeOrder reads it from the dataset, not from a
    // visible column.
    if (TField* address = quTransactions->FindField(QStringLiteral("ADDR"))) address->SetVisible(false);
    // The order ignores the column: by age, then by address.
    sorted->sort(0, Qt::DescendingOrder);
    tiRefresh->setInterval(tbInterval->value() * 1000);
    tiRefresh->start();
}

void TransactionTab::leave()
{
    // Without this the next tick could open the dataset again after the tab was left. Clearing the
    // check box also means that coming back starts without automatic reading.
    tiRefresh->stop();
    cbOsvezi->setChecked(false);
    SistemTab::leave();
}

void TransactionTab::hideStatement()
{
    meStatement->hide();
}

void TransactionTab::cbOsveziClick()
{
    if (cbOsvezi->isChecked()) {
        tiRefresh->start();
        refresh();
    } else {
        tiRefresh->stop();
    }
}

void TransactionTab::tbIntervalChange()
{
    // Slider steps are seconds, so 3 gives 3000 ms. Changing the interval of a running timer also
    // starts its wait anew.
    tiRefresh->setInterval(tbInterval->value() * 1000);
}

void TransactionTab::timerTick()
{
    // refresh() starts the timer even when it comes from the button, so the check box decides here
    // whether a tick reads the list.
    if (cbOsvezi->isChecked()) refresh();
}

// The top row of the view may be, say, record 7 of the dataset. A row that does not exist maps to
// an invalid index and gives -1, which rowClick() and fieldText() check for.
int TransactionTab::recordOfRow(int row) const
{
    return sorted->mapToSource(sorted->index(row, 0)).row();
}

QString TransactionTab::fieldText(int record, const QString& field) const
{
    const TField* column = quTransactions->FindField(field);
    return column && record >= 0 ? quTransactions->DisplayTextAt(record, column->Index()) : QString();
}

void TransactionTab::rowClick(int row)
{
    const int record = recordOfRow(row);
    if (record < 0) return;
    // The hash value is the one from the last read of the list, so the text is the statement the
    // session had then. Without a number the box is shown empty.
    const ora::Value hash =
        quTransactions->ValueAt(record, quTransactions->FieldByName(QStringLiteral("CURRSQL")).Index());
    meStatement->setPlainText(hash.isNumber() ? statementText(*quCurrSQL, hash.asDouble()) : QString());
    meStatement->show();
    // The text stays readable: the list is no longer read again.
    cbOsvezi->setChecked(false);
    // Clearing the check box in code emits no clicked signal, so the timer has to be stopped here
    // as well.
    tiRefresh->stop();
}

void TransactionTab::btPrekiniClick()
{
    const QModelIndex current = dbgTransactions->currentIndex();
    if (!current.isValid()) return;
    const int record = recordOfRow(current.row());
    // Oracle uses a SID again for later sessions; only together with the serial number does it
    // name the session in this row. The list is not read again here.
    sistem().killSession(fieldText(record, QStringLiteral("CONN")), true,
                         fieldText(record, QStringLiteral("SERIAL")));
}
