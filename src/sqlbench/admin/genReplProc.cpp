/*
 * Builds a tool window that collects the table columns holding a given primary key and writes a
 * script that replaces an old key value by a new one in them. Leaving the Table box looks up the
 * key and loads saved corrections; Refresh then queries the dictionary and passes the rows with
 * those corrections through KeyReplace into the grid. aIzbvse mirrors the grid row for row, while
 * aIzbPlus and aIzbMinus remember what the operator added and removed, so an edit has to change
 * the lists and the grid together. Save writes the corrections, Prepare writes the script.
 */
#include "genReplProc.h"

#include "Dialogs.h"
#include "Errors.h"
#include "FormWidgets.h"
#include "MainLink.h"
#include "TOracleQuery.h"
#include "TextFile.h"

#include <QDir>
#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QListWidget>
#include <QSaveFile>
#include <QTableWidget>
#include <QVBoxLayout>

using FormWidgets::label;
using FormWidgets::named;
using FormWidgets::pushButton;
using KeyReplace::Column;

namespace {

// Joins the lines with CR LF, including one after the last line, so {a, b} becomes "a\r\nb\r\n".
// When such a file is read back and split, it therefore ends in one extra empty string.
void writeLines(const QString& path, const QStringList& lines)
{
    QByteArray bytes;
    for (const QString& line : lines)
        bytes += win::encodeAnsi(line) + "\r\n";
    QSaveFile file(path);
    // QSaveFile writes to a temporary file and replaces the target at commit, so a failed open,
    // short write or failed commit leaves an existing file as it was. The exception also stops the
    // caller before it can report success.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw EZorvError(QStringLiteral("%1: %2").arg(path, file.errorString()));
}

QTableWidgetItem* fixedItem(const QString& text)
{
    // Rows that stand for an entry of aIzbvse must not be typed over, because the grid text would
    // then differ from the list that goes into the script.
    auto* item = new QTableWidgetItem(text);
    item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    return item;
}

} // namespace

TfmGenReplProc::TfmGenReplProc(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("fmGenReplProc"));
    // The widgets must exist before the lines below fill them, and SetLanguage comes last so that
    // its captions replace the English ones set here.
    buildLayout();
    resize(620, 560);
    sgTab->setHorizontalHeaderLabels(
        {QStringLiteral("OWNER"), QStringLiteral("TABLE"), QStringLiteral("COLUMN")});
    // Without a main window the Owner box simply starts empty.
    if (fmMain) edLastnik->setText(fmMain->currOwner.toUpper());
    btDodat->setText(QString());
    SetLanguage();
}

void TfmGenReplProc::buildLayout()
{
    // Rows come in key position order, and FillKeyFields reads just the first one. The nvl gives
    // the declared precision where there is one, else the length: NUMBER(6) yields 6, VARCHAR2(10)
    // yields 10, and a NUMBER without precision yields its length, 22.
    quKey = MainLink::query(
        this, "quKey",
        {QStringLiteral("select c.owner, c.table_name, cc.column_name, c.constraint_name, tc.data_type,"),
         QStringLiteral("       nvl(tc.data_precision, tc.data_length) data_precision"),
         QStringLiteral("  from all_constraints c, all_cons_columns cc, all_tab_columns tc"),
         QStringLiteral(" where c.owner=:lastnik and c.table_name=:tabela and c.constraint_type='P'"),
         QStringLiteral("   and cc.owner=c.owner and cc.constraint_name=c.constraint_name"),
         QStringLiteral(
             "   and tc.owner=c.owner and tc.table_name=c.table_name and tc.column_name=cc.column_name"),
         QStringLiteral(" order by cc.position")});
    // The first half follows foreign keys that refer to the key constraint; the second finds
    // columns of the same name in tables of the listed owners. A column found both ways appears
    // once, since union drops duplicates. The join with all_tables keeps view columns out of the
    // second half. The first five columns must stay in this order, because candidates() reads them
    // by position.
    quKolone = MainLink::query(
        this, "quKolone",
        {QStringLiteral("select tc.owner, tc.table_name, tc.column_name, tc.data_type,"),
         QStringLiteral("       nvl(tc.data_precision, tc.data_length) data_precision"),
         QStringLiteral("  from all_constraints c, all_cons_columns cc, all_tab_columns tc"),
         QStringLiteral(" where c.constraint_type='R' and c.r_owner=:lastnik and c.r_constraint_name=:kljuc"),
         QStringLiteral("   and cc.owner=c.owner and cc.constraint_name=c.constraint_name"),
         QStringLiteral(
             "   and tc.owner=cc.owner and tc.table_name=cc.table_name and tc.column_name=cc.column_name"),
         QStringLiteral("union"),
         QStringLiteral("select tc.owner, tc.table_name, tc.column_name, tc.data_type,"),
         QStringLiteral("       nvl(tc.data_precision, tc.data_length) data_precision"),
         QStringLiteral("  from all_tab_columns tc, all_tables t"),
         QStringLiteral(" where tc.column_name=:kolona and instr(:lastniki, ','||tc.owner||',')>0"),
         QStringLiteral("   and t.owner=tc.owner and t.table_name=tc.table_name"),
         QStringLiteral("order by 1, 2, 3")});
    // Selects the same five columns in the same order as quKolone, so that candidates() can read
    // both. Here the column name is matched with like, which lets the filter box hold a pattern
    // such as %CUST%.
    quDodatno = MainLink::query(
        this, "quDodatno",
        {QStringLiteral("select tc.owner, tc.table_name, tc.column_name, tc.data_type,"),
         QStringLiteral("       nvl(tc.data_precision, tc.data_length) data_precision"),
         QStringLiteral("  from all_tab_columns tc, all_tables t"),
         QStringLiteral(" where instr(:lastniki, ','||tc.owner||',')>0 and tc.column_name like :kolona"),
         QStringLiteral("   and t.owner=tc.owner and t.table_name=tc.table_name"),
         QStringLiteral("order by 1, 2, 3")});
    // Each bind name used in the three SQL texts is declared here as a string before a click
    // handler sets it; a new bind in a query needs its name added to the matching loop.
    for (const char* name : {"lastnik", "tabela"})
        quKey->DeclareVariable(QString::fromLatin1(name), otString);
    for (const char* name : {"lastnik", "kljuc", "kolona", "lastniki"})
        quKolone->DeclareVariable(QString::fromLatin1(name), otString);
    for (const char* name : {"lastniki", "kolona"})
        quDodatno->DeclareVariable(QString::fromLatin1(name), otString);

    edLastnik = FormWidgets::upperEdit(this, "edLastnik");
    edTabela = FormWidgets::upperEdit(this, "edTabela");
    edPolje = FormWidgets::upperEdit(this, "edPolje");
    // Lets eventFilter see the focus entering the Field box, which is the moment to look up the
    // key.
    edPolje->installEventFilter(this);
    edPK = named<QLineEdit>("edPK", this);
    edType = FormWidgets::upperEdit(this, "edType");
    edLength = named<QLineEdit>("edLength", this);
    edLastniki = FormWidgets::upperEdit(this, "edLastniki");
    btRefresh = pushButton(this, "btRefresh", QStringLiteral("&"));
    btRefresh->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
    sgTab = named<QTableWidget>("sgTab", 0, 3, this);
    sgTab->verticalHeader()->hide();
    sgTab->setSelectionBehavior(QAbstractItemView::SelectRows);
    sgTab->horizontalHeader()->setStretchLastSection(true);
    sgTab->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    spDelete = pushButton(this, "spDelete", QStringLiteral("Delete"));
    spInsert = pushButton(this, "spInsert", QStringLiteral("Insert"));
    spSaveInsert = pushButton(this, "spSaveInsert", QStringLiteral("Save Insert"));
    // Enabled only while a row started with Insert is waiting to be saved.
    spSaveInsert->setEnabled(false);
    spSave = pushButton(this, "spSave", QStringLiteral("Save"));
    edOldNiz = named<QLineEdit>("edOldNiz", QStringLiteral("AAAAA"), this);
    edNewNiz = named<QLineEdit>("edNewNiz", QStringLiteral("BBBBB"), this);
    btPripraviProc = pushButton(this, "btPripraviProc", QStringLiteral("&Prepare procedure"));
    laPodobno = label(this, "laPodobno", QStringLiteral("Similar columns:"));
    edFilter = named<QLineEdit>("edFilter", QStringLiteral("%"), this);
    btDodat = pushButton(this, "btDodat", QStringLiteral("..."));
    btDodat->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    cbDodatno = named<QListWidget>("cbDodatno", this);
    cbDodatno->hide();
    spPrenos = pushButton(this, "spPrenos", QStringLiteral("Transfer"));
    spPrenos->hide();
    btExit = pushButton(this, "btExit", QStringLiteral("Exit"));

    auto* keyBox = new QGridLayout;
    // Puts a caption in the given column and its edit in the next one: place(0, 2, ...) fills
    // columns 2 and 3, which leaves column 4 free for the refresh button.
    const auto place = [this, keyBox](int row, int column, const char* name, const char* caption,
                                      QWidget* edit) {
        keyBox->addWidget(label(this, name, QString::fromLatin1(caption)), row, column);
        keyBox->addWidget(edit, row, column + 1);
    };
    place(0, 0, "laLastnik", "Owner:", edLastnik);
    place(0, 2, "laTabela", "Table:", edTabela);
    keyBox->addWidget(btRefresh, 0, 4);
    place(1, 0, "laPolje", "Field:", edPolje);
    place(1, 2, "laPK", "PK:", edPK);
    place(2, 0, "laType", "Type:", edType);
    place(2, 2, "laLength", "Length:", edLength);
    keyBox->addWidget(label(this, "laLastniki", QStringLiteral("Owners:")), 3, 0);
    keyBox->addWidget(edLastniki, 3, 1, 1, 3);
    auto* listButtons = new QHBoxLayout;
    for (QPushButton* button : {spDelete, spInsert, spSaveInsert, spSave})
        listButtons->addWidget(button);
    listButtons->addStretch();
    auto* values = new QHBoxLayout;
    values->addWidget(label(this, "laOldNiz", QStringLiteral("Old :")));
    values->addWidget(edOldNiz);
    values->addWidget(label(this, "laNewNiz", QStringLiteral("New:")));
    values->addWidget(edNewNiz);
    values->addWidget(btPripraviProc);
    auto* similar = new QHBoxLayout;
    similar->addWidget(laPodobno);
    similar->addWidget(edFilter);
    similar->addWidget(btDodat);
    similar->addWidget(spPrenos);
    similar->addStretch();
    similar->addWidget(btExit);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(keyBox);
    layout->addWidget(sgTab, 3);
    layout->addLayout(listButtons);
    layout->addLayout(values);
    layout->addLayout(similar);
    layout->addWidget(cbDodatno, 2);

    FormWidgets::onClick(btRefresh, this, &TfmGenReplProc::btRefreshClick);
    FormWidgets::onClick(spDelete, this, &TfmGenReplProc::spDeleteClick);
    FormWidgets::onClick(spInsert, this, &TfmGenReplProc::spInsertClick);
    FormWidgets::onClick(spSaveInsert, this, &TfmGenReplProc::spSaveInsertClick);
    FormWidgets::onClick(spSave, this, &TfmGenReplProc::spSaveClick);
    FormWidgets::onClick(btDodat, this, &TfmGenReplProc::btDodatClick);
    FormWidgets::onClick(spPrenos, this, &TfmGenReplProc::spPrenosClick);
    FormWidgets::onClick(btPripraviProc, this, &TfmGenReplProc::btPripraviProcClick);
    FormWidgets::onClick(btExit, this, &TfmGenReplProc::btExitClick);
    // Typing clears the old key at once, while the lookup waits until the edit is finished, so no
    // query runs per keystroke.
    connect(edTabela, &QLineEdit::textChanged, this, &TfmGenReplProc::edTabelaChange);
    connect(edTabela, &QLineEdit::editingFinished, this,
            [this] { FormWidgets::guarded([this] { edTabelaExit(); }); });
}

void TfmGenReplProc::SetLanguage()
{
    setWindowTitle(QStringLiteral("fmGenReplProc"));
    if (!MainLink::slovenian()) return;
    sgTab->setHorizontalHeaderLabels(
        {QStringLiteral("Lastnik"), QStringLiteral("Tabela"), QStringLiteral("Kolona")});
    const std::pair<const char*, const char*> labels[] = {
        {"laLastnik", "Lastnik:"}, {"laTabela", "Tabela:"}, {"laLastniki", "Vsi lastniki:"},
        {"laPolje", "Polje:"},     {"laType", "Tip:"},      {"laLength", "Dolžina:"},
        {"laOldNiz", "Staro:"},    {"laNewNiz", "Novo:"},   {"laPodobno", "Podobne kolone:"}};
    // The labels are found by object name, so each name in the table above must match one given in
    // buildLayout; findChild returns null for an unknown name and the call would crash. The texts
    // are UTF-8 because some hold letters beyond ASCII.
    for (const auto& [name, text] : labels)
        findChild<QLabel*>(QString::fromLatin1(name))->setText(QString::fromUtf8(text));
    const std::pair<QPushButton*, const char*> buttons[] = {{btPripraviProc, "&Pripravi proceduro"},
                                                            {spDelete, "Briši"},
                                                            {spInsert, "Vnesi"},
                                                            {spSaveInsert, "Shrani vnešeno"},
                                                            {spSave, "Shrani vse"},
                                                            {spPrenos, "Prenos"},
                                                            {btExit, "Konec"}};
    for (const auto& [button, text] : buttons)
        button->setText(QString::fromUtf8(text));
}

bool TfmGenReplProc::eventFilter(QObject* watched, QEvent* event)
{
    // The result of the lookup is not used to swallow the event: it goes on to the base class, so
    // the edit still takes the focus normally.
    if (watched == edPolje && event->type() == QEvent::FocusIn)
        FormWidgets::guarded([this] { FillKeyFields(); });
    return QWidget::eventFilter(watched, event);
}

KeyReplace::Key TfmGenReplProc::key() const
{
    // Read from the boxes at each call, so a Type or Length changed by hand counts from the next
    // refresh, search or script on.
    return {edLastnik->text(), edTabela->text(), edType->text(), edLength->text()};
}

QString TfmGenReplProc::lastniki() const
{
    // The commas at both ends let the queries search for ",OWNER," with instr, so owner AB is not
    // found inside CAB. With owner A and "B,, C" in the Owners box the result is ",A,B,C,": empty
    // parts are skipped and blanks trimmed.
    QStringList owners{edLastnik->text()};
    for (const QString& owner : edLastniki->text().split(u',', Qt::SkipEmptyParts))
        if (!owner.trimmed().isEmpty()) owners << owner.trimmed();
    return u',' + owners.join(u',') + u',';
}

QString TfmGenReplProc::fileName(const char* extension) const
{
    // The current folder is looked up at each call, so the file is read and written wherever the
    // program stands at that moment.
    return QDir::current().filePath(edLastnik->text() + u'_' + edTabela->text() + u'.' +
                                    QString::fromLatin1(extension));
}

void TfmGenReplProc::FillKeyFields()
{
    // A filled Field box counts as a key already looked up or typed by the operator, and is left
    // alone. edTabelaChange empties it, which makes the next call query again.
    if (!edPolje->text().isEmpty()) return;
    quKey->SetVariable(QStringLiteral("lastnik"), edLastnik->text());
    quKey->SetVariable(QStringLiteral("tabela"), edTabela->text());
    quKey->Execute();
    // No primary key was found. The stars keep the Field box non-empty, so the lookup is not
    // repeated until the table changes, and NUMBER with length 6 gives a starting type that the
    // operator can overwrite.
    if (quKey->Eof()) {
        edPolje->setText(QStringLiteral("*****"));
        edPK->setText(QStringLiteral("******"));
        edType->setText(QStringLiteral("NUMBER"));
        edLength->setText(QStringLiteral("6"));
        return;
    }
    // For a key of several columns this takes the one at the lowest position; the other rows are
    // not read.
    edPolje->setText(quKey->FieldAsString(QStringLiteral("COLUMN_NAME")));
    edPK->setText(quKey->FieldAsString(QStringLiteral("CONSTRAINT_NAME")));
    edType->setText(quKey->FieldAsString(QStringLiteral("DATA_TYPE")));
    edLength->setText(quKey->FieldAsString(QStringLiteral("DATA_PRECISION")));
}

void TfmGenReplProc::edTabelaChange()
{
    // The key and the grid belong to the previous table name. Clearing the Field box is what lets
    // FillKeyFields look up the new one.
    edPolje->clear();
    edPK->clear();
    sgTab->setRowCount(0);
}

void TfmGenReplProc::edTabelaExit()
{
    FillKeyFields();
    // Emptied before the file is tried, so that the corrections of another table do not carry over
    // when this one has no file.
    aIzbPlus.clear();
    aIzbMinus.clear();
    // A missing or unreadable file holds no corrections.
    std::optional<QString> text = win::readTextFile(fileName("rpl"));
    if (!text) return;
    // Carriage returns are removed first, so that splitting at the line feed leaves clean names at
    // the line ends.
    const KeyReplace::Corrections corrections = KeyReplace::parseListFile(text->remove(u'\r').split(u'\n'));
    aIzbPlus = corrections.added;
    aIzbMinus = corrections.removed;
}

QList<KeyReplace::Candidate> TfmGenReplProc::candidates(TOracleQuery& query)
{
    // Runs the query with the variables the caller has set and reads fields by position: owner,
    // table, column, type, length. quKey does not fit here, as its fourth column is the constraint
    // name.
    query.Execute();
    QList<KeyReplace::Candidate> rows;
    for (; !query.Eof(); query.Next())
        rows << KeyReplace::Candidate{
            {query.FieldAsString(0), query.FieldAsString(1), query.FieldAsString(2)},
            query.FieldAsString(3),
            query.FieldAsString(4)};
    return rows;
}

void TfmGenReplProc::btRefreshClick()
{
    // Has to come first: the key name and column name bound below are taken from the boxes it
    // fills.
    FillKeyFields();
    quKolone->SetVariable(QStringLiteral("lastnik"), edLastnik->text());
    quKolone->SetVariable(QStringLiteral("kljuc"), edPK->text());
    quKolone->SetVariable(QStringLiteral("kolona"), edPolje->text());
    quKolone->SetVariable(QStringLiteral("lastniki"), lastniki());
    // The list is built anew from the query, and the operator's changes survive because they are
    // passed in as corrections. The braces take the removed list first and the added list second,
    // as in spSaveClick.
    aIzbvse = KeyReplace::buildList(candidates(*quKolone), key(), {aIzbMinus, aIzbPlus});
    showList();
}

void TfmGenReplProc::addRow(const Column& entry)
{
    const int row = sgTab->rowCount();
    sgTab->setRowCount(row + 1);
    sgTab->setItem(row, 0, fixedItem(entry.owner));
    sgTab->setItem(row, 1, fixedItem(entry.table));
    sgTab->setItem(row, 2, fixedItem(entry.column));
}

void TfmGenReplProc::showList()
{
    sgTab->setRowCount(0);
    for (const Column& entry : std::as_const(aIzbvse))
        addRow(entry);
    sgTab->resizeColumnsToContents();
}

void TfmGenReplProc::spDeleteClick()
{
    const int row = sgTab->currentRow();
    // Nothing is selected when the row is -1. The upper bound keeps a grid row without a list
    // entry from indexing past the end.
    if (row < 0 || row >= aIzbvse.size()) return;
    const Column entry = aIzbvse.takeAt(row);
    // Remembered as removed, so that the next refresh leaves the column out. An entry added
    // earlier by hand also leaves aIzbPlus, or it would stand in both lists.
    aIzbMinus << entry;
    aIzbPlus.removeAll(entry);
    sgTab->removeRow(row);
}

void TfmGenReplProc::spInsertClick()
{
    // Opens an empty, editable last row that has no entry in aIzbvse yet. Delete and a second
    // Insert stay disabled until it is saved, which keeps the other row numbers equal to the list
    // indexes.
    const int row = sgTab->rowCount();
    sgTab->setRowCount(row + 1);
    for (int column = 0; column < 3; ++column)
        sgTab->setItem(row, column, new QTableWidgetItem);
    // Single cells must be selectable while the three names are typed; spSaveInsertClick goes back
    // to whole rows.
    sgTab->setSelectionBehavior(QAbstractItemView::SelectItems);
    sgTab->setCurrentCell(row, 0);
    spInsert->setEnabled(false);
    spDelete->setEnabled(false);
    spSaveInsert->setEnabled(true);
}

void TfmGenReplProc::spSaveInsertClick()
{
    const int row = sgTab->rowCount() - 1;
    // A waiting row lies just past the list. With 3 entries and 4 grid rows the row is 3 and is
    // saved; with 3 rows it is 2, an existing entry, and nothing happens.
    if (row < aIzbvse.size()) return;
    // Names are trimmed and put in upper case, the form in which Oracle stores unquoted names. A
    // cell without an item counts as empty text.
    const auto text = [this, row](int column) {
        const QTableWidgetItem* item = sgTab->item(row, column);
        return item ? item->text().trimmed().toUpper() : QString();
    };
    const Column entry{text(0), text(1), text(2)};
    aIzbPlus << entry;
    aIzbvse << entry;
    // The typed row is replaced by a read-only one showing the cleaned names, at the same index
    // the entry has just taken in aIzbvse.
    sgTab->removeRow(row);
    addRow(entry);
    spInsert->setEnabled(true);
    spDelete->setEnabled(true);
    spSaveInsert->setEnabled(false);
    sgTab->setSelectionBehavior(QAbstractItemView::SelectRows);
}

void TfmGenReplProc::spSaveClick()
{
    writeLines(fileName("rpl"), KeyReplace::listFileLines({aIzbMinus, aIzbPlus}));
}

void TfmGenReplProc::btDodatClick()
{
    cbDodatno->show();
    quDodatno->SetVariable(QStringLiteral("lastniki"), lastniki());
    // A pattern typed into the filter box, else the key's own column name.
    const QString pattern = edFilter->text();
    // "%" is the box's resting value and counts as no pattern; taken literally it would match each
    // column of the listed owners.
    quDodatno->SetVariable(QStringLiteral("kolona"),
                           pattern.isEmpty() || pattern == u"%" ? edPolje->text() : pattern.toUpper());
    // Rows from earlier searches stay in the box with their check marks, so several patterns can
    // be tried before one transfer. Their texts are gathered to avoid offering a column twice.
    QStringList offered;
    for (int i = 0; i < cbDodatno->count(); ++i)
        offered << cbDodatno->item(i)->text();
    for (const KeyReplace::Candidate& row : candidates(*quDodatno)) {
        const Column& entry = row.column;
        const QString text = entry.owner + u' ' + entry.table + u' ' + entry.column;
        // Leaves out columns that do not fit the key, that the operator has already added or
        // removed, or that are in the grid or the offer list.
        if (!KeyReplace::fitsKey(row, key()) || aIzbMinus.contains(entry) || aIzbPlus.contains(entry) ||
            aIzbvse.contains(entry) || offered.contains(text))
            continue;
        auto* item = new QListWidgetItem(text, cbDodatno);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
        offered << text;
    }
    spPrenos->setVisible(cbDodatno->count() > 0);
    cbDodatno->setVisible(cbDodatno->count() > 0);
}

void TfmGenReplProc::spPrenosClick()
{
    for (int i = 0; i < cbDodatno->count(); ++i) {
        if (cbDodatno->item(i)->checkState() != Qt::Checked) continue;
        // Turns the "owner table column" text made in btDodatClick back into an entry, so the two
        // formats must change together.
        const Column entry = KeyReplace::parseEntry(cbDodatno->item(i)->text());
        // Also noted as added, so that the column survives a refresh and is written by Save.
        aIzbPlus << entry;
        aIzbvse << entry;
        addRow(entry);
    }
    // Back to the resting value, so the next search starts from the key's own column name again.
    edFilter->setText(QStringLiteral("%"));
    cbDodatno->clear();
    cbDodatno->hide();
    spPrenos->hide();
}

void TfmGenReplProc::btPripraviProcClick()
{
    // Uses the list as it stands in the grid, including unsaved corrections. If writing fails the
    // exception skips the message below.
    writeLines(fileName("sql"), KeyReplace::block(key(), edOldNiz->text(), edNewNiz->text(), aIzbvse));
    const QString name = edLastnik->text() + u'_' + edTabela->text();
    Dialogs::showMessage(MainLink::slovenian()
                             ? QStringLiteral("PROCEDURA ") + name + QStringLiteral(".sql  JE KREIRANA !")
                             : QStringLiteral("PROCEDURE ") + name + QStringLiteral(".sql  IS CREATED !"));
}

void TfmGenReplProc::btExitClick()
{
    FormWidgets::closeToolWindow(*this);
}
