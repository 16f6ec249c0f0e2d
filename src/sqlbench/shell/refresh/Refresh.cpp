/*
 * Fills the choices of the refresh window and turns them into the generator's inputs. A chosen
 * owner loads its tables, and a changed local table starts a timer whose end loads the columns and
 * the primary key; marks, drags and check boxes then refine these until `inputs` reads it all back
 * from the controls, which are the only store. The name lists are read on the main session, while
 * the window's own session, logged on with the same credentials, keeps the refreshed rows in a
 * transaction that must be settled before the window closes.
 */
#include "Refresh.h"

#include "Dialogs.h"
#include "Errors.h"
#include "FormWidgets.h"
#include "Main.h"
#include "SqlNames.h"
#include "TOracleQuery.h"
#include "TOracleSession.h"
#include "ToolWindows.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDrag>
#include <QDragEnterEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>

namespace {

// The text in grid column 0 is the only record of a mark: `sgSelColClick` toggles between these
// two and `inputs` compares with `kMarked`, so the same constants must be used throughout.
const QString kMarked = QStringLiteral(" + ");
const QString kUnmarked = QStringLiteral(" ");
// What a column of the grid carries while it is dragged: its row.
const QString kColumnMime = QStringLiteral("application/x-zorv-refresh-column");

// A name chosen from a list or typed and confirmed runs the handler.
void onNameChosen(QComboBox* box, TfmRefresh* window, void (TfmRefresh::*handler)())
{
    // `editingFinished` also comes when the field merely loses the focus, so a handler can run
    // twice for one choice or without a change and has to bear repetition. The box must be
    // editable, since `lineEdit()` is null otherwise.
    const auto run = [window, handler] { FormWidgets::guarded([window, handler] { (window->*handler)(); }); };
    QObject::connect(box, &QComboBox::textActivated, window, run);
    QObject::connect(box->lineEdit(), &QLineEdit::editingFinished, window, run);
}

void setItems(QComboBox* box, const QStringList& items)
{
    // Refilling an empty box makes its first item current, so the operator's text is kept aside
    // and put back, even when it is not in the new list. The blocker keeps these passing changes
    // from reaching the handlers; for `cbTableSource` they would start the column timer.
    const QString text = box->currentText();
    const QSignalBlocker blocker(box);
    box->clear();
    box->addItems(items);
    box->setEditText(text);
}

void setListColour(QListWidget* list, Qt::GlobalColor colour)
{
    QPalette palette = list->palette();
    palette.setColor(QPalette::Base, colour);
    list->setPalette(palette);
}

int draggedRow(const QMimeData* data)
{
    // -1 stands for a drag that did not start in the grid; the drop code leaves such drags to the
    // widget.
    return data && data->hasFormat(kColumnMime) ? data->data(kColumnMime).toInt() : -1;
}

} // namespace

TfmRefresh::TfmRefresh(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("fmRefresh"));
    osOracleThread = new TOracleSession(this, QStringLiteral("osOracleThread"));
    osOracleThread->SetThreadSafe(true);
    quDyn = new TOracleQuery(this);
    quDyn->setObjectName(QStringLiteral("quDyn"));
    quDyn->SetSession(osOracleThread);
    // The controls are null until the layout is built, so colouring, connecting and filling them
    // come after it, in this order.
    buildLayout();
    setListColour(lbUnique, Qt::lightGray);
    connectHandlers();
    FormWidgets::guarded([this] { FormCreate(); });
}

TfmRefresh::~TfmRefresh()
{
    FormWidgets::detachChildren(*this);
}

void TfmRefresh::connectHandlers()
{
    FormWidgets::onClick(btStart, this, &TfmRefresh::btStartClick);
    FormWidgets::onClick(btCreate, this, &TfmRefresh::btCreateClick);
    FormWidgets::onClick(btCommit, this, &TfmRefresh::btCommitClick);
    FormWidgets::onClick(btRollback, this, &TfmRefresh::btRollbackClick);
    FormWidgets::onClick(btRunScript, this, &TfmRefresh::btRunScriptClick);
    FormWidgets::onClick(btExit, this, &TfmRefresh::btExitClick);
    FormWidgets::onClick(cbSequence, this, &TfmRefresh::cbSequenceClick);
    FormWidgets::onClick(cbProc, this, &TfmRefresh::cbProcClick);
    onNameChosen(cbDBLDest, this, &TfmRefresh::cbDBLDestChange);
    onNameChosen(cbUserSource, this, &TfmRefresh::cbUserSourceChange);
    onNameChosen(cbUserDest, this, &TfmRefresh::cbUserDestChange);
    // This signal comes with each typed character, not only with a confirmed name, which is why
    // its handler just starts the timer instead of querying.
    connect(cbTableSource, &QComboBox::currentTextChanged, this, [this] { cbTableSourceChange(); });
    connect(tmColumns, &QTimer::timeout, this, [this] { FormWidgets::guarded([this] { tmColumnsTimer(); }); });
    connect(sgSelCol, &QTableWidget::cellClicked, this, [this](int row, int column) { sgSelColClick(row, column); });
    connect(lbUnique, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { lbUniqueDblClick(lbUnique->row(item)); });
}

void TfmRefresh::FormCreate()
{
    clearProgress();
    pcRefresh->setCurrentWidget(tsRefresh);
    pcRefresh->setTabVisible(pcRefresh->indexOf(tsScriptErrors), false);
    TOracleSession* main = fmMain ? fmMain->osOracle : nullptr;
    // Without a connected main session the window still opens, but its lists stay empty and its
    // own session is not logged on.
    if (!main || !main->Connected()) return;
    // The session is closed before its logon data are replaced by those of the main session.
    osOracleThread->LogOff();
    osOracleThread->SetLogonDatabase(main->LogonDatabase());
    osOracleThread->SetLogonPassword(main->LogonPassword());
    osOracleThread->SetLogonUsername(main->LogonUsername());
    osOracleThread->SetConnectAs(main->ConnectAs());
    osOracleThread->LogOn();
    fillOwners(cbUserSource, {});
    fillOwners(cbUserDest, {});
    QStringList links;
    for (const QString& link : names(QStringLiteral("select db_link from user_db_links order by db_link")))
        links << link.section(u'.', 0, 0);
    links.prepend(QString());
    links.removeDuplicates();
    setItems(cbDBLDest, links);
}

// --- lists of names

QStringList TfmRefresh::names(const QString& sql, const QVariantMap& binds) const
{
    // Needs `fmMain` with its session, as the lists come from the main session and leave the
    // window's own one to the refresh. Every bind goes as text, whatever the type in the map.
    TOracleQuery query;
    query.SetSession(fmMain->osOracle);
    query.SetSQLText(sql);
    for (auto it = binds.begin(); it != binds.end(); ++it) {
        query.DeclareVariable(it.key(), otString);
        query.SetVariable(it.key(), it.value().toString());
    }
    query.Execute();
    QStringList list;
    for (; !query.Eof(); query.Next())
        list << query.FieldAsString(0);
    return list;
}

QString TfmRefresh::checkedLink() const
{
    // A link cannot be a bind variable and is joined into the SQL text, so each of its parts has
    // to be an identifier: SALES.WORLD is tested as SALES and WORLD. An empty text splits into one
    // empty part, which the `isEmpty` test lets through as the local database. A bad name throws,
    // so no query is built with it.
    const QString link = cbDBLDest->currentText().trimmed().toUpper();
    for (const QString& part : link.split(u'.'))
        if (!link.isEmpty() && !SqlNames::isIdentifier(part))
            throw EZorvError(QStringLiteral("\"%1\" is not a valid object name").arg(link));
    return link;
}

void TfmRefresh::fillOwners(QComboBox* box, const QString& link)
{
    // The link goes into the text as it is; callers must pass one from `checkedLink` or an empty
    // one. With SALES the query reads `all_users@SALES`.
    const QString at = link.isEmpty() ? QString() : u'@' + link;
    setItems(box, names(QStringLiteral("select username from all_users%1 order by username").arg(at)));
}

void TfmRefresh::fillTables(QComboBox* box, const QString& owner, const QString& link)
{
    const QString at = link.isEmpty() ? QString() : u'@' + link;
    // The dictionary holds ordinary names in upper case, so a typed scott is looked up as SCOTT.
    // The owner can be bound, unlike the link.
    setItems(box, names(QStringLiteral("select table_name from all_tables%1 where owner=:owner order by table_name")
                            .arg(at),
                        {{QStringLiteral("owner"), owner.trimmed().toUpper()}}));
}

void TfmRefresh::cbDBLDestChange()
{
    fillOwners(cbUserDest, checkedLink());
    // The listed tables belonged to an owner behind the former link. Only the list is emptied:
    // `setItems` keeps the text in the field.
    setItems(cbTableDest, {});
}

void TfmRefresh::cbUserSourceChange()
{
    fillTables(cbTableSource, cbUserSource->currentText(), {});
}

void TfmRefresh::cbUserDestChange()
{
    fillTables(cbTableDest, cbUserDest->currentText(), checkedLink());
}

void TfmRefresh::cbTableSourceChange()
{
    // Starting a running timer begins its wait anew, so the dictionary is queried once after the
    // typing pauses and not for every letter.
    tmColumns->start();
}

void TfmRefresh::tmColumnsTimer()
{
    // Stopped first, so that one change loads the columns once.
    tmColumns->stop();
    loadColumns();
}

void TfmRefresh::loadColumns()
{
    // One map serves both queries below, so their texts must use the same two bind names.
    const QVariantMap table = {{QStringLiteral("owner"), cbUserSource->currentText().trimmed().toUpper()},
                               {QStringLiteral("tabela"), cbTableSource->currentText().trimmed().toUpper()}};
    TOracleQuery columns;
    columns.SetSession(fmMain->osOracle);
    columns.SetSQLText(QStringLiteral("select column_name, data_type from all_tab_columns\n"
                                      "where owner=:owner and table_name=:tabela order by column_id"));
    for (auto it = table.begin(); it != table.end(); ++it) {
        columns.DeclareVariable(it.key(), otString);
        columns.SetVariable(it.key(), it.value().toString());
    }
    // The grid is cleared only after this call, so a query that throws leaves the former columns
    // in place.
    columns.Execute();
    sgSelCol->setRowCount(0);
    lbDestColType.clear();
    // The grid and `lbDestColType` grow together, one entry per row; `dropOnUnique` finds a
    // column's type by its row number and relies on that.
    for (; !columns.Eof(); columns.Next()) {
        const int row = sgSelCol->rowCount();
        sgSelCol->insertRow(row);
        sgSelCol->setItem(row, 0, new QTableWidgetItem(kUnmarked));
        sgSelCol->setItem(row, 1, new QTableWidgetItem(columns.FieldAsString(0)));
        lbDestColType << columns.FieldAsString(1);
    }
    const bool any = sgSelCol->rowCount() > 0;
    laColumns->setVisible(any);
    sgSelCol->setVisible(any);
    // A half-typed or unknown table has no columns; the grid is hidden then, while the key list
    // keeps its entries.
    if (!any) return;
    lbUnique->clear();
    // Each entry is a name, a blank and a type, such as "ORDER_ID NUMBER", which is the form the
    // generator splits again. They keep the order of the constraint. A table without a primary key
    // leaves the list empty, to be filled by dragging.
    const QStringList key = names(
        QStringLiteral("select c.column_name||' '||t.data_type from all_constraints k, all_cons_columns c, "
                       "all_tab_columns t\n"
                       "where k.owner=:owner and k.table_name=:tabela and k.constraint_type='P'\n"
                       "  and c.owner=k.owner and c.constraint_name=k.constraint_name\n"
                       "  and t.owner=k.owner and t.table_name=k.table_name and t.column_name=c.column_name\n"
                       "order by c.position"),
        table);
    lbUnique->addItems(key);
}

// --- editing the inputs

void TfmRefresh::sgSelColClick(int row, int column)
{
    // Only the mark column reacts. Marks narrow the update to the marked columns and make the
    // block compare them first.
    if (column != 0 || row < 0 || row >= sgSelCol->rowCount()) return;
    QTableWidgetItem* mark = sgSelCol->item(row, 0);
    mark->setText(mark->text() == kMarked ? kUnmarked : kMarked);
}

void TfmRefresh::dropOnUnique(int gridRow)
{
    if (gridRow < 0 || gridRow >= sgSelCol->rowCount()) return;
    // Writes the same "NAME TYPE" form as `loadColumns`, because the generator takes the type of
    // the cursor parameter from it.
    lbUnique->addItem(sgSelCol->item(gridRow, 1)->text() + u' ' + lbDestColType.value(gridRow));
}

void TfmRefresh::dropOnSequenceField(int gridRow)
{
    if (gridRow < 0 || gridRow >= sgSelCol->rowCount()) return;
    edSeqField->setText(sgSelCol->item(gridRow, 1)->text());
}

void TfmRefresh::lbUniqueDblClick(int row)
{
    // `takeItem` hands the item over to the caller, so it must be deleted here; for a row that
    // does not exist it gives null, which `delete` accepts.
    delete lbUnique->takeItem(row);
}

void TfmRefresh::cbProcClick()
{
    edProcedure->setVisible(cbProc->isChecked());
}

void TfmRefresh::cbSequenceClick()
{
    paSequence->setVisible(cbSequence->isChecked());
    if (!cbSequence->isChecked()) return;
    // The sequences are read only while the list is empty; later clicks use what is there.
    if (cbSeqName->count() == 0)
        setItems(cbSeqName, names(QStringLiteral("select sequence_name from all_sequences\n"
                                                 "where sequence_owner=:owner order by sequence_name"),
                                  {{QStringLiteral("owner"), cbUserSource->currentText().trimmed().toUpper()}}));
    const QString table = cbTableSource->currentText().trimmed().toUpper();
    // Suggests the first sequence whose name contains the table's: for ORDERS that may be
    // SEQ_ORDERS. An empty text is contained in every name, hence the `isEmpty` test. Without a
    // match the field stays as it is.
    for (int i = 0; i < cbSeqName->count(); ++i) {
        if (!table.isEmpty() && cbSeqName->itemText(i).contains(table)) {
            cbSeqName->setCurrentIndex(i);
            return;
        }
    }
}

RefreshBlock::Inputs TfmRefresh::inputs() const
{
    // The control names run opposite to the generator's. `cbUserSource` and `cbTableSource` hold
    // the local table that is refreshed, so they become the destination; `cbUserDest`,
    // `cbTableDest` and `cbDBLDest` name the table that is read and become the source. The pipe
    // fields are not set here.
    const auto name = [](const QComboBox* box) { return box->currentText().trimmed().toUpper(); };
    RefreshBlock::Inputs in;
    in.sourceOwner = name(cbUserDest);
    in.sourceTable = name(cbTableDest);
    in.link = name(cbDBLDest);
    in.destinationOwner = name(cbUserSource);
    in.destinationTable = name(cbTableSource);
    for (int i = 0; i < lbUnique->count(); ++i)
        in.uniqueKey << lbUnique->item(i)->text();
    for (int row = 0; row < sgSelCol->rowCount(); ++row)
        in.columns << RefreshBlock::Column{sgSelCol->item(row, 1)->text(), sgSelCol->item(row, 0)->text() == kMarked};
    in.update = cbUpdate->isChecked();
    in.deleteRows = cbDelete->isChecked();
    in.sequence = cbSequence->isChecked();
    in.sequenceField = edSeqField->text().trimmed();
    in.sequenceName = cbSeqName->currentText().trimmed();
    in.procedure = cbProc->isChecked();
    in.procedureName = edProcedure->text().trimmed();
    in.saveErrors = cbErrorON->isChecked();
    return in;
}

// A column is dragged from the grid by its name; the key list and the sequence field
// take it.
bool TfmRefresh::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == sgSelCol->viewport() && event->type() == QEvent::MouseButtonPress) {
        const QModelIndex index = sgSelCol->indexAt(static_cast<QMouseEvent*>(event)->position().toPoint());
        // Only a press on the name starts a drag. On the mark column the event goes on to the
        // grid, whose `cellClicked` toggles the mark.
        if (index.isValid() && index.column() == 1) {
            auto* drag = new QDrag(sgSelCol);
            auto* data = new QMimeData;
            // The data carry the row number, not the name, so the drop can look up both name and
            // type. `setMimeData` gives the data to the drag, and Qt disposes of the drag itself.
            data->setData(kColumnMime, QByteArray::number(index.row()));
            drag->setMimeData(data);
            drag->exec(Qt::CopyAction);
            return true;
        }
        return false;
    }
    // The list gets its drag events on its viewport, the line edit on the widget itself.
    const bool onKeys = watched == lbUnique->viewport();
    if (!onKeys && watched != edSeqField) return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::DragEnter: {
        auto* enter = static_cast<QDragEnterEvent*>(event);
        // Foreign drags, such as plain text onto the sequence field, are left to the widget's own
        // handling.
        if (draggedRow(enter->mimeData()) < 0) return false;
        if (onKeys) setListColour(lbUnique, Qt::white);
        // Without acceptance here Qt would not deliver the drop.
        enter->acceptProposedAction();
        return true;
    }
    case QEvent::DragLeave:
        if (onKeys) setListColour(lbUnique, Qt::lightGray);
        return onKeys;
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        const int row = draggedRow(drop->mimeData());
        if (row < 0) return false;
        if (onKeys) {
            // A drop is not followed by a leave event, so the resting colour has to be restored
            // here too.
            setListColour(lbUnique, Qt::lightGray);
            dropOnUnique(row);
        } else {
            dropOnSequenceField(row);
        }
        drop->acceptProposedAction();
        return true;
    }
    default:
        return false;
    }
}

// --- closing

void TfmRefresh::btExitClick()
{
    FormWidgets::closeToolWindow(*this);
}

void TfmRefresh::closeEvent(QCloseEvent* event)
{
    // The block is running: its worker uses the window's session.
    if (running_) {
        event->ignore();
        return;
    }
    // The block itself does not commit, so its changes and its table lock last until the
    // transaction ends; closing asks for that decision.
    if (osOracleThread->Connected() && osOracleThread->InTransaction()) {
        const TModalResult answer =
            Dialogs::messageBox(QStringLiteral("The refreshed rows are not committed. Commit them?"), mtConfirmation,
                                {mbYes, mbNo, mbCancel});
        if (answer == mrYes) {
            osOracleThread->Commit();
        } else if (answer == mrNo) {
            osOracleThread->Rollback();
        } else {
            // Every answer but Yes and No keeps the window open and the transaction untouched.
            event->ignore();
            return;
        }
    }
    QWidget::closeEvent(event);
}

void registerRefreshWindow()
{
    ToolWindows::registerWindow(QStringLiteral("TfmRefresh"), [](const QVariantMap& fields) {
        // The constructor has already filled the lists when the script name is set; a missing
        // field gives an empty name, meaning no script.
        auto* window = new TfmRefresh;
        window->runSkripta = fields.value(QStringLiteral("refreshFile")).toString();
        return window;
    });
}
