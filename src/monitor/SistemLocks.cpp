/*
 * Lists the locks that a server function reports, and lets the user look at a locked row, see the
 * statement involved and kill the session. showLocks() runs the function, showLockRows() cuts its
 * one text result into rows and cells, and the cells fill sgLock in the order of the Column enum.
 * The later steps read their input back from that grid through cell(), so the enum, the titles and
 * the server's cell order must agree. A timer repeats showLocks() while cbOsvezi is checked, and
 * leave() ends that repetition.
 */
#include "SistemLocks.h"

#include "CThemedDBGrid.h"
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
#include <QPushButton>
#include <QSlider>
#include <QSplitter>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// These marks must match the ones the server function writes into its result.
const QString kRowEnd = QStringLiteral("##");
const QString kCellEnd = QStringLiteral("#*");

// Cuts blanks at the end only; leading blanks and other white space stay.
QString withoutTrailingBlanks(QString text)
{
    qsizetype end = text.size();
    while (end > 0 && text[end - 1] == u' ')
        --end;
    text.truncate(end);
    return text;
}

// A name of the server as an identifier in double quotes.
QString quoted(const QString& name)
{
    // A quote inside the name is doubled, so a"b becomes "a""b". The quotes also keep the case of
    // the name exactly as the server gave it.
    return u'"' + QString(name).replace(u'"', QStringLiteral("\"\"")) + u'"';
}

} // namespace

// Works in two passes, first by row mark and then by cell mark. For example, "A  #*B##C##rest"
// gives the rows [A, B] and [C], and "rest" is dropped because no row mark follows it. An empty
// text gives no rows.
QList<QStringList> showLockRows(const QString& result)
{
    QList<QStringList> rows;
    qsizetype from = 0;
    for (qsizetype end = result.indexOf(kRowEnd, from); end >= 0; end = result.indexOf(kRowEnd, from)) {
        // The added cell mark closes the last cell, so the inner loop needs no special case for
        // it. A row that already ends with a cell mark therefore gets one more, empty, cell.
        const QString row = result.mid(from, end - from) + kCellEnd;
        from = end + kRowEnd.size();
        QStringList cells;
        qsizetype at = 0;
        for (qsizetype next = row.indexOf(kCellEnd, at); next >= 0; next = row.indexOf(kCellEnd, at)) {
            cells << withoutTrailingBlanks(row.mid(at, next - at));
            at = next + kCellEnd.size();
        }
        rows << cells;
    }
    return rows;
}

LockTab::LockTab(TfmSistem& sistem) : SistemTab(sistem, QStringLiteral("TabLock"))
{
    sgLock = new QTableWidget(1, ColumnCount, this);
    sgLock->setObjectName(QStringLiteral("sgLock"));
    sgLock->setSelectionBehavior(QAbstractItemView::SelectRows);
    sgLock->setSelectionMode(QAbstractItemView::SingleSelection);
    sgLock->setEditTriggers(QAbstractItemView::NoEditTriggers);
    sgLock->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    sgLock->verticalHeader()->hide();

    // A plain query object rather than a dataset, because the block returns a single text in
    // :result and no records.
    quLocks = new TOracleQuery(this);
    quLocks->setObjectName(QStringLiteral("quLocks"));
    quLocks->SetSession(sistem.monitor().osOracle);
    quLocks->SetSQL({QStringLiteral("begin"), QStringLiteral(":result:=zorv_util.showlock(:samowait);"),
                     QStringLiteral("end;")});
    quLocks->DeclareVariable(QStringLiteral("result"), otString);
    quLocks->DeclareVariable(QStringLiteral("samowait"), otString);
    // Has no SQL yet, as the table differs from row to row; sgLockClick() writes the text. The
    // variable can be declared already because its name stays the same.
    quShowLock = dataset("quShowLock", {});
    quShowLock->DeclareVariable(QStringLiteral("lockedRow"), otString);
    quCurrSQL = dataset("quCurrSQL",
                        {QStringLiteral("select sql_text from  v$sqltext_with_newLines"),
                         QStringLiteral("  where  hash_value=:currSQL"), QStringLiteral("order by piece")});
    // Declared as a float because a hash value can exceed 2147483647, the limit of a signed 32-bit
    // integer, while a double still holds it exactly.
    quCurrSQL->DeclareVariable(QStringLiteral("currSQL"), otFloat);

    paDetail = new QWidget(this);
    paDetail->setObjectName(QStringLiteral("paDetail"));
    auto* detail = new QHBoxLayout(paDetail);
    detail->setContentsMargins(0, 0, 0, 0);
    TThemedDBGrid* lockedRow = grid(quShowLock, "dbgShowLock");
    TThemedDBGrid* statement = grid(quCurrSQL, "dbgCurrSQL");
    // With both grids inside paDetail, one hide() or show() switches the whole detail area.
    lockedRow->setParent(paDetail);
    statement->setParent(paDetail);
    detail->addWidget(lockedRow, 1);
    detail->addWidget(statement, 1);
    paDetail->hide();

    tbLock = new QSlider(Qt::Horizontal, this);
    tbLock->setObjectName(QStringLiteral("tbLock"));
    tbLock->setRange(1, 10);
    // Set before valueChanged is connected below, so building the tab does not start a query.
    tbLock->setValue(5);
    tbLock->setMaximumWidth(160);
    cbOsvezi = checkBox(QStringLiteral("Osveži"), "cbOsvezi");
    cbSamoCakajoci = checkBox(QStringLiteral("Samo čakajoči"), "cbSamoCakajoci");
    cbSamoCakajoci->setChecked(true);
    btOsvezi = button(QStringLiteral("&Osveži"), "btOsvezi", [this] { showLocks(); });
    btPrekini = button(QStringLiteral("&Prekini sejo"), "btPrekini", [this] { btPrekiniClick(); });
    tiLock = new QTimer(this);
    tiLock->setObjectName(QStringLiteral("tiLock"));
    tiLock->setInterval(10000);
    // The timer runs from the start, but tiLockTimer() ignores its ticks until cbOsvezi is
    // checked.
    tiLock->start();

    auto* controls = new QHBoxLayout;
    controls->addWidget(new QLabel(QStringLiteral("1sek"), this));
    controls->addWidget(tbLock);
    controls->addWidget(new QLabel(QStringLiteral("10 sek"), this));
    controls->addWidget(cbOsvezi);
    controls->addWidget(cbSamoCakajoci);
    controls->addStretch();
    controls->addWidget(btOsvezi);
    controls->addWidget(btPrekini);
    auto* split = new QSplitter(Qt::Vertical, this);
    split->addWidget(sgLock);
    split->addWidget(paDetail);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(split, 1);
    layout->addLayout(controls);

    connect(cbOsvezi, &QCheckBox::clicked, this,
            [this] { FormWidgets::guarded([this] { cbOsveziClick(); }); });
    connect(tbLock, &QSlider::valueChanged, this,
            [this] { FormWidgets::guarded([this] { tbIntervalChange(); }); });
    connect(tiLock, &QTimer::timeout, this, [this] { FormWidgets::guarded([this] { tiLockTimer(); }); });
    connect(sgLock, &QTableWidget::cellClicked, this,
            [this](int row) { FormWidgets::guarded([this, row] { sgLockClick(row); }); });
}

void LockTab::writeTitles()
{
    // The titles must stand in the order of the Column enum, since cells are filled and read by
    // those numbers.
    sgLock->setHorizontalHeaderLabels({QStringLiteral("USER"), QStringLiteral("TABLE"),
                                       QStringLiteral("CONN."), QStringLiteral("SECONDS"),
                                       QStringLiteral("ROWID"), QStringLiteral("OWNER"),
                                       QStringLiteral("SQLTXTID"), QStringLiteral("SERIAL#")});
}

void LockTab::refresh()
{
    showLocks();
}

void LockTab::leave()
{
    tiLock->stop();
    // setChecked() does not emit clicked, so cbOsveziClick() does not run here and the timer has
    // to be stopped separately.
    cbOsvezi->setChecked(false);
    SistemTab::leave();
}

void LockTab::showLocks()
{
    // The detail belongs to a row of the old list, so it is closed and hidden before the rows are
    // replaced.
    quShowLock->Close();
    paDetail->hide();
    quLocks->SetVariable(QStringLiteral("samowait"),
                         cbSamoCakajoci->isChecked() ? QStringLiteral("Y") : QStringLiteral("N"));
    quLocks->Execute();
    const ora::Value result = quLocks->GetVariable(QStringLiteral("result"));
    // A result that is not text, such as null, counts as empty and leaves one blank row.
    const QList<QStringList> rows = showLockRows(result.isText() ? result.asText() : QString());
    // At least one data row, empty when nothing is locked.
    sgLock->clearContents();
    sgLock->setRowCount(std::max<qsizetype>(1, rows.size()));
    // A row with too many cells is cut at ColumnCount. One with too few leaves cells without an
    // item, which cell() reads as empty text.
    for (int row = 0; row < rows.size(); ++row)
        for (int column = 0; column < std::min<qsizetype>(ColumnCount, rows[row].size()); ++column)
            sgLock->setItem(row, column, new QTableWidgetItem(rows[row][column]));
}

void LockTab::cbOsveziClick()
{
    if (cbOsvezi->isChecked()) {
        tiLock->start();
        // Shows the locks at once instead of waiting for the first tick.
        showLocks();
    } else {
        tiLock->stop();
    }
}

void LockTab::tbIntervalChange()
{
    // The slider counts seconds and the timer milliseconds, so 3 becomes 3000. Changing the
    // interval of a stopped timer does not start it.
    tiLock->setInterval(tbLock->value() * 1000);
    showLocks();
}

void LockTab::tiLockTimer()
{
    if (cbOsvezi->isChecked()) showLocks();
}

QString LockTab::cell(int row, Column column) const
{
    // A row of -1, meaning that nothing is selected, and a cell that was never filled both give
    // empty text.
    const QTableWidgetItem* item = row >= 0 ? sgLock->item(row, column) : nullptr;
    return item ? item->text() : QString();
}

void LockTab::sgLockClick(int row)
{
    const QString table = cell(row, Table);
    const QString rowId = cell(row, RowId);
    // The blank row shown when nothing is locked ends here, as does a lock without a row id.
    if (table.isEmpty() || rowId.isEmpty()) return;
    quShowLock->Close();
    // Table and owner names cannot be bind variables, so they are put into the text in quotes,
    // while the row id is bound: SELECT * FROM "OWN"."TAB" WHERE ROWID=:lockedRow.
    quShowLock->SetSQLText(QStringLiteral("SELECT * FROM ") + quoted(cell(row, Owner)) + u'.' +
                           quoted(table) + QStringLiteral(" WHERE ROWID=:lockedRow"));
    quShowLock->SetVariable(QStringLiteral("lockedRow"), rowId);
    quShowLock->Open();
    paDetail->show();
    // Closed before the check below, so a row without a statement does not keep showing the
    // statement of the row clicked before.
    quCurrSQL->Close();
    const QString statement = cell(row, SqlTextId);
    if (statement.isEmpty()) return;
    quCurrSQL->SetVariable(QStringLiteral("currSQL"), statement.toDouble());
    quCurrSQL->Open();
}

void LockTab::btPrekiniClick()
{
    // Takes the grid's current row, which need not be the row whose detail was opened last.
    const int row = sgLock->currentRow();
    sistem().killSession(cell(row, Conn), true, cell(row, Serial));
}
