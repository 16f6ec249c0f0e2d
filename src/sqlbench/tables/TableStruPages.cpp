// The browser's Indexes, Constraints, Triggers, References, Dependencies, Enable/Disable
// and VIEWS pages.
#include "CThemedDBGrid.h"
#include "DBControls.h"
#include "Dialogs.h"
#include "ForeignKeyScripts.h"
#include "KeyDictionarySql.h"
#include "Main.h"
#include "SqlNames.h"
#include "TOracleDataSet.h"
#include "TOracleQuery.h"
#include "TextFile.h"
#include "tableStru.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTreeWidget>

namespace {

// Adds the row if the grid is still too short, so a fill loop needs no row count in advance: it
// sets the count to 0 and then passes 0, 1, 2 and so on. The grid takes ownership of the items.
void setRow(QTableWidget& grid, int row, const QStringList& cells)
{
    if (row >= grid.rowCount()) grid.setRowCount(row + 1);
    for (int column = 0; column < cells.size(); ++column)
        grid.setItem(row, column, new QTableWidgetItem(cells[column]));
}

// QTableWidget gives null for a cell that was not set, and for a row of -1; both read as an empty
// string here.
QString cellText(const QTableWidget& grid, int row, int column)
{
    const QTableWidgetItem* item = grid.item(row, column);
    return item ? item->text() : QString();
}

} // namespace

// --- Indexes

void TfmTableStru::fillIndexes()
{
    // The key is the table name the page was last filled for, so coming back to the page for the
    // same table runs no query. btRefreshClick empties the keys to force a reload.
    if (ctIndexes == currTableName) return;
    ctIndexes = currTableName;
    // The link goes into the statement text because an object name cannot be a bind variable. With
    // link X the view read is all_indexes@X; without a link the suffix is empty and the local
    // dictionary is read.
    const QString suffix = linkSuffix();
    quIdx->SetSQL(
        {QStringLiteral("SELECT * from all_indexes%1   where table_owner=:upor and table_name=:tabela")
             .arg(suffix)});
    // Sorting by column_position keeps the key order of the index, which matters because an index
    // on A, B differs from one on B, A.
    quIdxCol->SetSQL({QStringLiteral("SELECT * from all_ind_columns%1  where index_owner=:owner and "
                                     "index_name=:index_name  order by column_position")
                          .arg(suffix)});
    quIdx->SetVariable(QStringLiteral("upor"), currOwner);
    quIdx->SetVariable(QStringLiteral("tabela"), currTableName);
    sgIndex->setRowCount(0);
    int row = 0;
    // Execute stands on the first row, if there is one, so an empty result skips the loop and
    // leaves the grid without rows.
    for (quIdx->Execute(); !quIdx->Eof(); quIdx->Next(), ++row) {
        const QString name = quIdx->FieldAsString(QStringLiteral("INDEX_NAME"));
        // An index may belong to another schema than its table, so the owner comes from the index
        // row and not from currOwner.
        quIdxCol->SetVariable(QStringLiteral("owner"), quIdx->FieldAsString(QStringLiteral("OWNER")));
        quIdxCol->SetVariable(QStringLiteral("index_name"), name);
        QStringList columns;
        for (quIdxCol->Execute(); !quIdxCol->Eof(); quIdxCol->Next())
            columns << quIdxCol->FieldAsString(QStringLiteral("COLUMN_NAME"));
        quIdxCol->Close();
        // The columns are shown as one text: rows A and B of the inner query become "A, B".
        setRow(*sgIndex, row, {name, columns.join(QStringLiteral(", "))});
    }
    quIdx->Close();
}

// Needs a current row; currentRow is -1 without one. The list is reread after a successful drop.
// On failure execDyn has already shown the error and the grid stays as it was.
void TfmTableStru::dropIndex()
{
    const int row = sgIndex->currentRow();
    if (row < 0) return;
    if (execDyn(QStringLiteral("drop index ") + SqlNames::qualified(currOwner, cellText(*sgIndex, row, 0))))
        btRefreshClick();
}

// --- Constraints

void TfmTableStru::fillConstraints()
{
    if (ctConstraints == currTableName) return;
    ctConstraints = currTableName;
    const QString suffix = linkSuffix();
    // Gives one row for each column of a constraint, and the outer join keeps a constraint that
    // has no column rows. The order by puts the columns of one constraint together in key order,
    // which the joining of primary key columns below relies on. The suffix replaces both %1 marks.
    quConstraint->SetSQL(
        {QStringLiteral(
             "select c.constraint_name,c.validated,c.constraint_type,c.r_constraint_name,c.search_condition,"
             "c.status,cc.column_name"),
         QStringLiteral("from all_constraints%1 c, all_cons_columns%1 cc").arg(suffix),
         QStringLiteral("where c.owner=:upor and c.table_name=:tabela and cc.owner(+)=c.owner and "
                        "cc.table_name(+)=c.table_name and cc.constraint_name(+)=c.constraint_name"),
         QStringLiteral("order by c.constraint_name,cc.position")});
    quConstraint->SetVariable(QStringLiteral("upor"), currOwner);
    quConstraint->SetVariable(QStringLiteral("tabela"), currTableName);
    sgConstraint->setRowCount(0);
    int rows = 0;
    // A table has at most one primary key, so a single remembered row is enough; -1 means it has
    // not been met yet.
    int primaryKeyRow = -1;
    for (quConstraint->Execute(); !quConstraint->Eof(); quConstraint->Next()) {
        const QString type = quConstraint->FieldAsString(QStringLiteral("CONSTRAINT_TYPE"));
        const QString column = quConstraint->FieldAsString(QStringLiteral("COLUMN_NAME"));
        // Further columns of the primary key are added to its existing row. With a key on ORDER_ID
        // and LINE_NO the first record makes a row with "ORDER_ID", the second turns it into
        // "ORDER_ID,LINE_NO" and takes no new row. Constraints of other types get a grid row per
        // column.
        if (type == u"P" && primaryKeyRow >= 0) {
            QTableWidgetItem* value = sgConstraint->item(primaryKeyRow, 1);
            value->setText(value->text() + u',' + column);
            continue;
        }
        QString value;
        // Types without a label of their own, such as U for unique, are shown by their dictionary
        // letter.
        QString kind = type;
        if (type == u"C") {
            value = quConstraint->FieldAsString(QStringLiteral("SEARCH_CONDITION"));
            kind = QStringLiteral("Cons.");
        } else if (type == u"P") {
            value = column;
            kind = QStringLiteral("PK");
            // Taken before rows is advanced by the setRow call below, so it is the index of the
            // row about to be written.
            primaryKeyRow = rows;
        } else {
            // For a foreign key this reads as the referenced constraint and the local column, such
            // as "PK_ORDERS  -  ORDER_ID".
            value = quConstraint->FieldAsString(QStringLiteral("R_CONSTRAINT_NAME")) +
                    QStringLiteral("  -  ") + column;
            if (type == u"R") kind = QStringLiteral("Ref.");
        }
        // The column positions matter to the menu actions: they read the constraint name from
        // column 0 and the status from column 3.
        setRow(*sgConstraint, rows++,
               {quConstraint->FieldAsString(QStringLiteral("CONSTRAINT_NAME")), value, kind,
                quConstraint->FieldAsString(QStringLiteral("STATUS"))});
    }
    quConstraint->Close();
}

// Names the action that would reverse the status of the row. It is empty when there is no such
// row, and the context menu handler then leaves its caption alone. Any status other than ENABLED
// gives "Enable".
QString TfmTableStru::constraintSwitchCaption(int row) const
{
    if (row < 0 || row >= sgConstraint->rowCount()) return {};
    return cellText(*sgConstraint, row, 3) == u"ENABLED" ? QStringLiteral("Disable")
                                                         : QStringLiteral("Enable");
}

void TfmTableStru::switchConstraint()
{
    const int row = sgConstraint->currentRow();
    if (row < 0) return;
    // The caption doubles as the SQL keyword: a row with status ENABLED gives "Disable", and so
    // "alter table ... disable constraint ...".
    const QString action = constraintSwitchCaption(row);
    if (!execDyn(QStringLiteral("alter table %1 %2 constraint %3")
                     .arg(SqlNames::qualified(currOwner, currTableName), action.toLower(),
                          SqlNames::quoted(cellText(*sgConstraint, row, 0)))))
        return;
    // Reached after a successful statement. Changing the one cell saves a reload and keeps the
    // selected row, and the next caption is worked out from this new text.
    sgConstraint->item(row, 3)->setText(action == u"Disable" ? QStringLiteral("DISABLED")
                                                             : QStringLiteral("ENABLED"));
}

// Unlike switching, a drop removes the row, so the page is refilled through btRefreshClick once
// the statement has succeeded.
void TfmTableStru::dropConstraint()
{
    const int row = sgConstraint->currentRow();
    if (row < 0) return;
    if (execDyn(QStringLiteral("alter table %1 drop constraint %2")
                    .arg(SqlNames::qualified(currOwner, currTableName),
                         SqlNames::quoted(cellText(*sgConstraint, row, 0)))))
        btRefreshClick();
}

// --- Triggers

void TfmTableStru::fillTriggers()
{
    if (ctTriggers == currTableName) return;
    ctTriggers = currTableName;
    // The dataset must be closed for the new variables to take effect at Open. Its SQL is not set
    // here, because cbDBLinkChange rewrites it whenever the link changes.
    quTrigg->Close();
    quTrigg->SetVariable(QStringLiteral("upor"), currOwner);
    quTrigg->SetVariable(QStringLiteral("tabela"), currTableName);
    quTrigg->Open();
}

void TfmTableStru::switchTrigger(bool enable)
{
    // The action works on the current record of the dataset, and a closed or empty dataset has
    // none to read the name from.
    if (!quTrigg->Active() || quTrigg->IsEmpty()) return;
    const QString trigger = quTrigg->FieldByName(QStringLiteral("TRIGGER_NAME")).AsString();
    // The trigger query filters on the trigger's own owner, so currOwner is the schema to qualify
    // the name with. The refresh reopens the query to show the new status.
    if (execDyn(QStringLiteral("alter trigger %1 %2")
                    .arg(SqlNames::qualified(currOwner, trigger),
                         enable ? QStringLiteral("enable") : QStringLiteral("disable"))))
        btRefreshClick();
}

// --- References and Dependencies

void TfmTableStru::fillReferences()
{
    if (ctReferences == currTableName) return;
    ctReferences = currTableName;
    // The collecting of nodes is passed as a callback. fillRefTree is shared with the Dependencies
    // page and the TfmRef window, which differ in the builder they pass and in where owner and
    // table come from.
    fillRefTree(*tvRef, [this](std::vector<RefNode>& nodes) {
        buildReferenceTree(*keys_, currOwner, currTableName, nodes);
    });
}

void TfmTableStru::fillDependencies()
{
    if (ctDependencies == currTableName) return;
    ctDependencies = currTableName;
    fillRefTree(*tvDep, [this](std::vector<RefNode>& nodes) {
        buildDependencyTree(*keys_, currOwner, currTableName, nodes);
    });
}

// --- VIEWS

void TfmTableStru::probeViews()
{
    // Finds out whether quViews can run here by opening it once. Its statement calls a function of
    // the zarn schema, and Oracle rejects the whole statement when that function is missing or not
    // granted, even though "*" makes its result irrelevant. p_viewAll keeps the answer for
    // fillViews.
    TOracleDataSet* views = quViews;
    views->Close();
    views->SetVariable(QStringLiteral("upor"), QStringLiteral("ZARN"));
    views->SetVariable(QStringLiteral("tabela"), QStringLiteral("*"));
    try {
        views->Open();
        p_viewAll = true;
    } catch (const std::exception&) {
        // Without the search function the page lists every view of the owners.
        p_viewAll = false;
        // The replacement statement has no :tabela, so the old variables are removed and upor
        // alone is declared again. From here on fillViews must not bind tabela on this dataset.
        views->DeleteVariables();
        views->SetSQL({QStringLiteral("select * from all_views where owner like :upor")});
        views->DeclareVariable(QStringLiteral("upor"), otString);
    }
}

void TfmTableStru::fillViews()
{
    // This page also works without a chosen table. The key then stays empty, and a visit to the
    // page reads the views again instead of being skipped.
    if (!ctViews.isEmpty() && ctViews == currTableName) return;
    if (!currTableName.isEmpty()) ctViews = currTableName;
    TOracleDataSet* views = cbMaterlaizedView->isChecked() ? quMViews : quViews;
    views->Close();
    // The owner is a prefix for LIKE: ZORV finds ZORV_UTIL as well as ZORV_AUDIT, and an empty
    // owner matches every schema.
    views->SetVariable(QStringLiteral("upor"), currOwner + u'%');
    // probeViews rewrites quViews but not quMViews, so quMViews still has its tabela variable
    // whatever the probe found. An empty box is sent as "*", which the statements treat as no
    // filter.
    if (p_viewAll || views == quMViews)
        views->SetVariable(QStringLiteral("tabela"),
                           edTabela->text().isEmpty() ? QStringLiteral("*") : edTabela->text());
    views->Open();
}

void TfmTableStru::cbMaterlaizedViewClick()
{
    // Grid and memo have to move to the same dataset, and the memo needs the other field name as
    // well, because all_mviews keeps the statement in QUERY and all_views in TEXT. The refresh
    // comes last: it clears the page keys, without which fillViews would skip the reload for an
    // unchanged table.
    const bool materialized = cbMaterlaizedView->isChecked();
    TOracleDataSet* views = materialized ? quMViews : quViews;
    dbgViews->SetDataSet(views);
    DBMemo2->SetDataSet(views);
    DBMemo2->SetDataField(materialized ? QStringLiteral("QUERY") : QStringLiteral("TEXT"));
    btRefreshClick();
}

void TfmTableStru::spUpdateClick()
{
    // Read once before the loop, since the loop changes the very setting it tests. Both grids
    // follow sgIndex and so stay in step: whole rows without editing, or single cells with
    // editing.
    const bool rows = sgIndex->selectionBehavior() == QAbstractItemView::SelectRows;
    for (QTableWidget* grid : {sgIndex, sgConstraint}) {
        grid->setSelectionBehavior(rows ? QAbstractItemView::SelectItems : QAbstractItemView::SelectRows);
        grid->setEditTriggers(rows ? QAbstractItemView::AllEditTriggers : QAbstractItemView::NoEditTriggers);
    }
}

// --- Enable/Disable

void TfmTableStru::btPrepareClick()
{
    // Emptied first, so that a failure further down does not leave the scripts of an earlier run
    // in the memos.
    emptyScripts();
    const QString owner = cbUser->currentText();
    quAllFK->SetVariable(QStringLiteral("upor"), owner);
    quAllFK->SetVariable(QStringLiteral("tabela"), currTableName);
    std::vector<ForeignKeyScripts::ForeignKey> keys;
    for (quAllFK->Execute(); !quAllFK->Eof(); quAllFK->Next()) {
        const QString name = quAllFK->FieldAsString(QStringLiteral("CONSTRAINT_NAME"));
        const QString keyOwner = quAllFK->FieldAsString(QStringLiteral("OWNER"));
        // The query returns one row per key column, sorted by owner and constraint name, so a new
        // key starts where either of them changes. Rows FK_A/X, FK_A/Y, FK_B/Z give two keys, the
        // first with columns X and Y. The owner is compared too because two schemas may use the
        // same constraint name.
        if (keys.empty() || keys.back().name != name || keys.back().owner != keyOwner)
            keys.push_back({keyOwner,
                            quAllFK->FieldAsString(QStringLiteral("TABLE_NAME")),
                            name,
                            {},
                            quAllFK->FieldAsString(QStringLiteral("DELETE_RULE")),
                            quAllFK->FieldAsString(QStringLiteral("DEFERRABLE")),
                            quAllFK->FieldAsString(QStringLiteral("DEFERRED")),
                            quAllFK->FieldAsString(QStringLiteral("STATUS")) == u"ENABLED"});
        // Runs for the first row of a key as well as for later ones, which is why the key is
        // created with an empty column list.
        keys.back().columns << quAllFK->FieldAsString(QStringLiteral("COLUMN_NAME"));
    }
    quAllFK->Close();
    const ForeignKeyScripts::Scripts scripts =
        ForeignKeyScripts::build(keys, owner, currTableName, cbDrop->isChecked());
    meBrisi->setPlainText(scripts.away.join(u'\n'));
    meNazaj->setPlainText(scripts.back.join(u'\n'));
    const QString file = ForeignKeyScripts::backScriptPath(fmMain ? fmMain->currCommentsFile : QString(),
                                                           owner, currTableName);
    const QString failure = win::writeAnsiLines(file, scripts.back);
    // A failed write of the way-back script throws before the line that enables btDisable is
    // reached.
    if (!failure.isEmpty()) throw std::runtime_error(failure.toStdString());
    btDisable->setEnabled(true);
    Dialogs::showMessage(nizBack + file + u'!');
}

// Runs each line as a statement of its own, so a statement must not be spread over several lines.
// An error does not stop the run; the errors are gathered and shown together at the end. The
// result is empty if nothing was run, nizSucc if no line failed and nizUnSucc otherwise.
QString TfmTableStru::runScript(const QStringList& lines)
{
    QStringList errors;
    bool ran = false;
    for (const QString& line : lines) {
        // A line starting with a slash is a script terminator for command-line tools and not SQL
        // the server would accept.
        if (line.isEmpty() || line.startsWith(u'/')) continue;
        ran = true;
        quDyn->SetSQL({line});
        try {
            quDyn->Execute();
        } catch (const std::exception& error) {
            errors << line + QStringLiteral("\r\n") + QString::fromUtf8(error.what()) +
                          QStringLiteral("\n\r\n\r");
        }
    }
    if (!errors.isEmpty()) Dialogs::showMessage(errors.join(QString()));
    if (!ran) return {};
    return errors.isEmpty() ? nizSucc : nizUnSucc;
}

void TfmTableStru::btDisableClick()
{
    // The statements are taken from the memo as it stands at the click, not from the scripts built
    // by btPrepareClick.
    const QString outcome = runScript(meBrisi->toPlainText().split(u'\n'));
    Dialogs::showMessage(btDisable->text() + QStringLiteral("  ") + outcome);
    // The buttons lead from Prepare to Disable to Enable. They change whatever the outcome was, so
    // the keys can be brought back after a partly failed run too. showCurrentTable also turns
    // btPrepare on again.
    btEnable->setEnabled(true);
    btPrepare->setEnabled(false);
    btDisable->setEnabled(false);
}

void TfmTableStru::btEnableClick()
{
    // Counterpart of btDisableClick: it runs the way-back script and then opens Prepare for the
    // next round.
    const QString outcome = runScript(meNazaj->toPlainText().split(u'\n'));
    Dialogs::showMessage(btEnable->text() + QStringLiteral("  ") + outcome);
    btEnable->setEnabled(false);
    btPrepare->setEnabled(true);
}

void TfmTableStru::cbDropClick()
{
    setScriptCaptions();
}

void TfmTableStru::setScriptCaptions()
{
    // These captions also begin the message that reports the outcome of a script run.
    btDisable->setText(cbDrop->isChecked() ? nizDrop : nizDisable);
    btEnable->setText(cbDrop->isChecked() ? nizCreate : nizEnable);
}
