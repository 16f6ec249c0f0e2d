/*
 * Diagnoses a damaged Oracle table and offers two ways to rescue it. btOsveziClick comes first: it
 * checks that the table can be read, finds its key index and columns and counts its rows, leaving
 * the results in members and edit fields that the later steps use. The copy method then finds
 * where reading fails, moves the rows before that point into a new table, and moves the remaining
 * ones singly by key. The other method calls the Dbms_Repair package on the table in place,
 * through runRepair.
 */
#include "repair.h"

#include "Dialogs.h"
#include "FormWidgets.h"
#include "MainLink.h"
#include "RepairProbe.h"
#include "ReturnKey.h"
#include "SqlNames.h"
#include "TField.h"
#include "TOracleDataSet.h"
#include "TOracleQuery.h"
#include "TOracleSession.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

using FormWidgets::label;
using FormWidgets::named;
using FormWidgets::pushButton;

namespace {

// REPAIR_TABLE is also named in the Fix_Corrupt_Blocks call below, so the two texts have to agree
// on it. Both tables go into the USERS tablespace, which has to exist.
const char* const kAdminTables =
    "BEGIN    Dbms_Repair.Admin_Tables (    table_name => 'REPAIR_TABLE',    table_type => "
    "Dbms_Repair.Repair_Table,    action => Dbms_Repair.Create_Action,    tablespace => 'USERS');  "
    "Dbms_Repair.Admin_Tables (    table_name => 'ORPHAN_KEY_TABLE',    table_type => "
    "Dbms_Repair.Orphan_Table,"
    "    action => Dbms_Repair.Create_Action,    tablespace => 'USERS');END;";

// The call that marks the corrupt blocks and hands out their count.
const char* const kFixCorruptBlocks =
    "Dbms_Repair.Fix_Corrupt_Blocks (schema_name => :upor, object_name => :tabela, "
    "object_type => Dbms_Repair.Table_Object, repair_table_name => 'REPAIR_TABLE', "
    "fix_count => fixed)";

// "c1=row.c1 and c2=row.c2": the row of the loop variable row, by its key.
QString sameKey(const QStringList& key)
{
    // The key has to identify one row: a repeated key would match several rows, and a null column
    // matches none, since = is never true for null. An empty list gives an empty condition and a
    // broken statement, so the callers refuse it beforehand. The name row is fixed here and has to
    // be the loop variable of each block that uses the text.
    QStringList same;
    for (const QString& column : key)
        same << column + QStringLiteral("=row.") + column;
    return same.join(QStringLiteral(" and "));
}

} // namespace

TfmRepairTable::TfmRepairTable(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("fmRepairTable"));
    buildLayout();
    FormCreate();
}

void TfmRepairTable::buildLayout()
{
    // The key index is recognised by its name, not through a constraint. For a table that names it
    // otherwise, the index and its columns have to be typed into the edit fields before the copy
    // method can run.
    quPK = MainLink::dataSet(
        this, "quPK",
        {QStringLiteral("select * from  all_INDEXES where owner=:lastnik and table_name=:tabela "),
         QStringLiteral(" and  (index_name like 'PK_%' or index_name like '%_PK')")});
    quPK->DeclareVariable(QStringLiteral("lastnik"), otString);
    quPK->DeclareVariable(QStringLiteral("tabela"), otString);
    // The order by keeps the columns in index order, which is the order they get in edIndexFields.
    quPKKljuc = MainLink::dataSet(
        this, "quPKKljuc",
        {QStringLiteral(
             "select * from  ALL_IND_COLUMNS where index_owner=:lastnik and index_name=:konstraint"),
         QStringLiteral("order by column_position")});
    quPKKljuc->DeclareVariable(QStringLiteral("lastnik"), otString);
    quPKKljuc->DeclareVariable(QStringLiteral("konstraint"), otString);

    laOwner = label(this, "laOwner", QStringLiteral("Owner:"));
    edUser = FormWidgets::upperEdit(this, "edUser");
    laTabela = label(this, "laTabela", QStringLiteral("Table:"));
    edTabela = FormWidgets::upperEdit(this, "edTabela");
    btOsvezi = pushButton(this, "btOsvezi", QStringLiteral("Retry"));
    btOsvezi->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
    ReturnKey::setDefaultButton(*this, btOsvezi);
    btKonec = pushButton(this, "btKonec", QStringLiteral("End"));
    laTrenutna = label(this, "laTrenutna", QString());
    laPK = label(this, "laPK", QString());
    laPKKljuc = label(this, "laPKKljuc", QString());
    laZapisi = label(this, "laZapisi", QString());
    laNapaka = label(this, "laNapaka", QString());
    laStatus = label(this, "laStatus", QString());
    laStatus->setStyleSheet(QStringLiteral("color: red; font-weight: bold"));

    pcRepair = named<QTabWidget>("pcRepair", this);
    TabPrazno = named<QWidget>("TabPrazno", pcRepair);
    tabDBMS = named<QWidget>("tabDBMS", pcRepair);
    tabRocno = named<QWidget>("tabRocno", pcRepair);
    // The blank page is added first, which is why index 0 is the one hidden below.
    pcRepair->addTab(TabPrazno, QString());
    pcRepair->addTab(tabDBMS, QStringLiteral("DBMS_REPAIR method"));
    pcRepair->addTab(tabRocno, QStringLiteral("COPY method"));
    pcRepair->setTabVisible(0, false);
    // The tabs stay out of sight until btOsveziClick has managed to read a table.
    pcRepair->tabBar()->hide();

    laRepaired = label(tabDBMS, "laRepaired", QStringLiteral("Repaired records : "));
    laPoprZap = label(tabDBMS, "laPoprZap", QString());
    laPoprIndex = label(tabDBMS, "laPoprIndex", QString());
    laPoprIndex->setStyleSheet(QStringLiteral("color: red"));
    btFix = pushButton(tabDBMS, "btFix", QStringLiteral("&FIX_CORRUPT_BLOCKS"));
    btFIndErrorRepair = pushButton(tabDBMS, "btFIndErrorRepair", QStringLiteral("&Find Error"));
    auto* repaired = new QHBoxLayout;
    repaired->addWidget(laRepaired);
    repaired->addWidget(laPoprZap);
    repaired->addStretch();
    auto* dbmsButtons = new QHBoxLayout;
    dbmsButtons->addWidget(btFIndErrorRepair);
    dbmsButtons->addWidget(btFix);
    dbmsButtons->addStretch();
    auto* dbms = new QVBoxLayout(tabDBMS);
    dbms->addLayout(repaired);
    dbms->addWidget(laPoprIndex);
    dbms->addLayout(dbmsButtons);
    dbms->addStretch();

    laNovaTabela = label(tabRocno, "laNovaTabela", QStringLiteral("New table: "));
    edNewTable = FormWidgets::upperEdit(tabRocno, "edNewTable");
    laUseIndex = label(tabRocno, "laUseIndex", QStringLiteral("Use Index:"));
    edUseIndex = FormWidgets::upperEdit(tabRocno, "edUseIndex");
    // Prefilled by btOsveziClick but open to editing; the copy method takes its key from this
    // text, not from p_nizPKKljuc.
    edIndexFields = FormWidgets::upperEdit(tabRocno, "edIndexFields");
    Label1 = label(tabRocno, "Label1", QStringLiteral("Rownum< :"));
    edRownum = named<QLineEdit>("edRownum", tabRocno);
    btFindError = pushButton(tabRocno, "btFindError", QStringLiteral("&Find Error"));
    btCreateNew = pushButton(tabRocno, "btCreateNew", QStringLiteral("Create New Table"));
    // Creating the table needs a position to stop at, so the button waits for btFindErrorClick and
    // is disabled again when a table is looked up.
    btCreateNew->setEnabled(false);
    btAddRec = pushButton(tabRocno, "btAddRec", QStringLiteral("Add  Records"));
    auto* index = new QHBoxLayout;
    index->addWidget(edUseIndex);
    index->addWidget(edIndexFields, 1);
    auto* copyFields = new QFormLayout;
    copyFields->addRow(laNovaTabela, edNewTable);
    copyFields->addRow(laUseIndex, index);
    copyFields->addRow(Label1, edRownum);
    auto* copyButtons = new QHBoxLayout;
    for (QPushButton* button : {btFindError, btCreateNew, btAddRec})
        copyButtons->addWidget(button);
    copyButtons->addStretch();
    auto* copy = new QVBoxLayout(tabRocno);
    copy->addLayout(copyFields);
    copy->addLayout(copyButtons);
    copy->addStretch();

    auto* top = new QHBoxLayout;
    top->addWidget(laOwner);
    top->addWidget(edUser);
    top->addWidget(laTabela);
    top->addWidget(edTabela);
    top->addWidget(btOsvezi);
    top->addStretch();
    top->addWidget(btKonec);
    auto* found = new QGridLayout;
    found->addWidget(laTrenutna, 0, 0);
    found->addWidget(laPK, 0, 1);
    found->addWidget(laPKKljuc, 0, 2);
    found->addWidget(laZapisi, 1, 0);
    found->addWidget(laNapaka, 1, 1);
    found->addWidget(laStatus, 1, 2);
    found->setColumnStretch(2, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(found);
    layout->addWidget(pcRepair, 1);

    FormWidgets::onClick(btOsvezi, this, &TfmRepairTable::btOsveziClick);
    FormWidgets::onClick(btKonec, this, &TfmRepairTable::btKonecClick);
    FormWidgets::onClick(btFindError, this, &TfmRepairTable::btFindErrorClick);
    FormWidgets::onClick(btCreateNew, this, &TfmRepairTable::btCreateNewClick);
    FormWidgets::onClick(btAddRec, this, &TfmRepairTable::btAddRecClick);
    FormWidgets::onClick(btFIndErrorRepair, this, &TfmRepairTable::btFIndErrorRepairClick);
    FormWidgets::onClick(btFix, this, &TfmRepairTable::btFixClick);
}

void TfmRepairTable::SetLanguage()
{
    const bool slo = MainLink::slovenian();
    // The strings are decoded as UTF-8 because the Slovenian ones hold letters outside ASCII. Each
    // text is set for both languages, so the result doesn't depend on the captions from
    // buildLayout.
    const auto text = [slo](const char* english, const char* slovenian) {
        return QString::fromUtf8(slo ? slovenian : english);
    };
    nizNotExists = text("Table does not exists", "Tabela ne obstaja");
    nizCount = text("Counting", "Štetje zapisov");
    nizDel = text("Deleting records", "Brisanje zapisov");
    nizNiNi = text("No parameters", "Pomanjkljivi podatki");
    nizCopy = text("Copying records", "Kopiranje ostalih zapisov");
    nizCopyEnd = text("End of copying records", "Kopiranje zapisov končano");
    nizCrEnd = text("End of creating table", "Tabela je kreirana");
    nizPoprIndex = text("Some of indexes are broken !", "Nekateri indexi na tabeli so pokvarjeni !");
    nizNotCopied = text("Records not copied: ", "Neprenesenih zapisov: ");
    setWindowTitle(text("Repair table", "Popravi tabelo"));
    laOwner->setText(text("Owner:", "Lastnik:"));
    laTabela->setText(text("Table:", "Tabela:"));
    btKonec->setText(text("End", "Konec"));
    btFindError->setText(text("&Find Error", "Išči napake"));
    btFIndErrorRepair->setText(text("&Find Error", "Išči napake"));
    // The page is looked up by its widget, so the tabs can change their order without captions
    // ending up on the wrong one.
    pcRepair->setTabText(pcRepair->indexOf(tabRocno), text("COPY method", "Ročna metoda"));
    pcRepair->setTabText(pcRepair->indexOf(tabDBMS), text("DBMS_REPAIR method", "DBMS_REPAIR metoda"));
    laNovaTabela->setText(text("New table: ", "Nova tabela:"));
    btCreateNew->setText(text("Create New Table", "Kreiranje nove tabele"));
    laUseIndex->setText(text("Use Index:", "Uporabi index:"));
    btAddRec->setText(text("Add  Records", "Dodaj zapise"));
    laRepaired->setText(text("Repaired records : ", "Popravljenih zapisov:"));
}

void TfmRepairTable::FormCreate()
{
    resize(560, 320);
    SetLanguage();
    p_tabelaOK = true;
    p_pkOK = true;
    if (fmMain) edUser->setText(fmMain->currOwner.toUpper());
    for (QLabel* label : {laTrenutna, laPK, laPKKljuc, laZapisi, laNapaka, laStatus, laPoprZap, laPoprIndex})
        label->clear();
    // Only the icon remains on the button; this has to follow the creation of the button, which
    // gives it a text.
    btOsvezi->setText(QString());
    pcRepair->setCurrentWidget(TabPrazno);
    // The repair tables are created only for a SYS connection, and only then is this button
    // enabled. Without a main window the user is unknown and counts as not SYS.
    const bool sys = fmMain && fmMain->connUser.toUpper() == u"SYS";
    btFIndErrorRepair->setEnabled(sys);
    if (sys) {
        // The admin tables may exist already.
        try {
            TOracleQuery admin;
            admin.SetSession(MainLink::session());
            admin.SetSQLText(QString::fromLatin1(kAdminTables));
            admin.Execute();
        } catch (const std::exception&) {
        }
    }
    pcRepair->setCurrentWidget(tabDBMS);
}

void TfmRepairTable::setStatus(const QString& text)
{
    laStatus->setText(text);
    // The statements that follow block the GUI thread, so a normal update would not be painted
    // until they are done; repaint draws the text at once.
    laStatus->repaint();
}

QString TfmRepairTable::indexHint(const QString& index) const
{
    // A hint is a comment inside the statement, so names go in as typed and anything that is not
    // an identifier yields no hint at all. The query then still runs, with an access path chosen
    // by Oracle.
    if (!SqlNames::isIdentifier(edTabela->text()) || !SqlNames::isIdentifier(index)) return {};
    return QStringLiteral("/*+INDEX(") + edTabela->text() + u',' + index + QStringLiteral(")*/ ");
}

// Doubles as the readability test: an empty optional means the statement failed, while 0 is a
// valid count of an empty table. Any exception counts as a failure, whatever its cause. The
// condition is appended directly to the table name and therefore has to begin with a space;
// p_trenTabela must be set.
std::optional<long long> TfmRepairTable::count(const QString& hint, const QString& condition)
{
    try {
        TOracleQuery query;
        query.SetSession(MainLink::session());
        query.SetSQLText(QStringLiteral("select ") + hint + QStringLiteral("count(*) vseh from ") +
                         p_trenTabela + condition);
        query.Execute();
        return query.FieldAsInteger(0);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

void TfmRepairTable::btOsveziClick()
{
    // Everything learned about the previous table is dropped first, so that a failed lookup leaves
    // no key or position of another table to work with.
    btCreateNew->setEnabled(false);
    P_nizPK.clear();
    p_nizPKKljuc.clear();
    edUseIndex->clear();
    edIndexFields->clear();
    const QString shown = edUser->text() + u'.' + edTabela->text();
    try {
        // From here on p_trenTabela is the name put into SQL text, and an empty one means that
        // there is no usable table; the other handlers test for that.
        p_trenTabela = SqlNames::qualified(edUser->text(), edTabela->text());
        TOracleQuery probe;
        probe.SetSession(MainLink::session());
        // One row is enough to show that the table exists and may be read; an empty table passes
        // as well.
        probe.SetSQLText(QStringLiteral("select * from ") + p_trenTabela + QStringLiteral(" where rownum=1"));
        probe.Execute();
        pcRepair->tabBar()->show();
    } catch (const std::exception&) {
        Dialogs::showMessage(nizNotExists);
        p_trenTabela.clear();
    }
    p_tabelaOK = true;
    p_pkOK = true;
    if (!p_trenTabela.isEmpty()) {
        quPK->Close();
        // The dictionary views hold plain names, so the typed texts are bound here instead of the
        // qualified name.
        quPK->SetVariable(QStringLiteral("lastnik"), edUser->text());
        quPK->SetVariable(QStringLiteral("tabela"), edTabela->text());
        quPK->Open();
        // Should several indexes fit the name pattern, the first row wins, and the query gives no
        // order among them.
        if (!quPK->IsEmpty()) P_nizPK = quPK->FieldByName(QStringLiteral("INDEX_NAME")).AsString();
        quPK->Close();
        edUseIndex->setText(P_nizPK);
    }
    if (!P_nizPK.isEmpty()) {
        quPKKljuc->Close();
        quPKKljuc->SetVariable(QStringLiteral("lastnik"), edUser->text());
        quPKKljuc->SetVariable(QStringLiteral("konstraint"), P_nizPK);
        quPKKljuc->Open();
        for (quPKKljuc->First(); !quPKKljuc->Eof(); quPKKljuc->Next())
            p_nizPKKljuc += u' ' + quPKKljuc->FieldByName(QStringLiteral("COLUMN_NAME")).AsString();
        quPKKljuc->Close();
        edIndexFields->setText(p_nizPKKljuc);

        setStatus(nizCount);
        QString status;
        // The plain count is tried first. If it fails, the table is taken as damaged and the count
        // is repeated through the key index, which can answer count(*) without visiting the
        // table's blocks. With 1000 rows and one bad table block, the first attempt gives nothing
        // and the second 1000, so p_tabelaOK is false and p_pkOK stays true. If the second fails
        // too, the key index is reported as broken.
        std::optional<long long> records = count(QString());
        if (!records) {
            p_tabelaOK = false;
            status = QStringLiteral("POKVARJENA TABELA");
            records = count(indexHint(P_nizPK));
            if (!records) {
                p_pkOK = false;
                status = QStringLiteral("POKVARJEN PRIMARY KEY: ") + P_nizPK;
            }
        }
        if (records) {
            p_zapisov = *records;
            laZapisi->setText(QString::number(p_zapisov));
        }
        // An empty status replaces the counting message when the first count succeeded.
        setStatus(status);
    }
    laTrenutna->setText(p_trenTabela.isEmpty() ? QString() : shown);
    laPK->setText(P_nizPK);
    laPKKljuc->setText(p_nizPKKljuc);
}

void TfmRepairTable::btFindErrorClick()
{
    if (p_trenTabela.isEmpty()) return;
    // The probe counts the first rows up to a position, and an empty answer means that they can't
    // all be read. If row 501 is the first bad one, position 500 answers 500 and position 501
    // fails. The search is bounded by p_zapisov, which comes from the count in btOsveziClick.
    p_napaka = RepairProbe::firstBadRecord(p_zapisov, [this](long long position) {
        return count(QString(), QStringLiteral(" where rownum<=") + QString::number(position));
    });
    laNapaka->setText(QStringLiteral("Napaka se začne pri zapisu : ") + QString::number(p_napaka));
    // The position is handed on through the edit field, so it can be changed before the new table
    // is created.
    edRownum->setText(QString::number(p_napaka));
    btCreateNew->setEnabled(true);
}

QStringList TfmRepairTable::keyColumns() const
{
    QStringList columns;
    // Only spaces separate the names: " ID LINE" gives two columns, and an empty field gives an
    // empty list, which both copy steps reject.
    for (const QString& column : edIndexFields->text().split(u' ', Qt::SkipEmptyParts))
        columns << SqlNames::quoted(column);
    return columns;
}

void TfmRepairTable::btCreateNewClick()
{
    bool isNumber = false;
    // The number is parsed and later written back from the parsed value, so nothing else typed
    // into the field can reach the statement.
    const long long position = edRownum->text().trimmed().toLongLong(&isNumber);
    if (edNewTable->text().isEmpty() || !isNumber || keyColumns().isEmpty() || p_trenTabela.isEmpty()) {
        Dialogs::showMessage(nizNiNi);
        return;
    }
    const QString newTable = SqlNames::qualified(edUser->text(), edNewTable->text());
    TOracleQuery quDyn;
    quDyn.SetSession(MainLink::session());
    // The bound is exclusive: with 501 found as the first bad row, rows 1 to 500 are copied and
    // the bad one is not touched. The new table gets the columns and data but not the indexes or
    // the primary key. As DDL the statement commits by itself, so the new table stays even if the
    // delete below fails.
    quDyn.SetSQLText(QStringLiteral(" create table ") + newTable + QStringLiteral(" as select * from ") +
                     p_trenTabela + QStringLiteral(" where rownum<") + QString::number(position));
    quDyn.Execute();
    // Exactly the copied rows go: those whose key the new table holds.
    setStatus(nizDel);
    // The keys are read from the new table, because a second rownum condition on the old one would
    // not be bound to pick the same rows. An error inside the block undoes its deletes, so the old
    // table then keeps all its rows.
    quDyn.SetSQLText(QStringLiteral("BEGIN FOR row IN (select ") + keyColumns().join(u',') +
                     QStringLiteral(" from ") + newTable + QStringLiteral(") LOOP DELETE ") + p_trenTabela +
                     QStringLiteral(" WHERE ") + sameKey(keyColumns()) + QStringLiteral("; END LOOP; END;"));
    quDyn.Execute();
    // Only now do the deletes become permanent; an exception above skips this line.
    MainLink::session()->Commit();
    setStatus(QString());
    Dialogs::showMessage(nizCrEnd);
}

void TfmRepairTable::btAddRecClick()
{
    // The new table has to exist already, since this step only inserts into it. The index name is
    // required because the loop below is meant to read the keys through it.
    if (edUseIndex->text().isEmpty() || keyColumns().isEmpty() || edNewTable->text().isEmpty() ||
        p_trenTabela.isEmpty()) {
        Dialogs::showMessage(nizNiNi);
        return;
    }
    const QStringList key = keyColumns();
    const QString condition = sameKey(key);
    setStatus(nizCopy);
    TOracleQuery quDyn;
    quDyn.SetSession(MainLink::session());
    // The loop selects only key columns with the index hint, so the keys can come from the index
    // while each full row is fetched separately. Insert and delete share a savepoint: if either
    // fails, both are undone, the row stays in the old table and the loop goes on. With ten rows
    // left and two unreadable, eight are moved and notCopied ends at 2. Deleting during the loop
    // is harmless, because an Oracle cursor keeps seeing the data as it was when opened. Both
    // tables need the same column order for select *.
    quDyn.SetSQL(
        {QStringLiteral("DECLARE"), QStringLiteral("   notCopied INTEGER := 0;"), QStringLiteral("BEGIN"),
         QStringLiteral("   FOR row IN (select ") + indexHint(edUseIndex->text()) + key.join(u',') +
             QStringLiteral(" from ") + p_trenTabela + QStringLiteral(" ) LOOP "),
         QStringLiteral("     BEGIN"), QStringLiteral("        SAVEPOINT moveRow;"),
         QStringLiteral("        INSERT INTO ") + SqlNames::qualified(edUser->text(), edNewTable->text()) +
             QStringLiteral(" select * from ") + p_trenTabela + QStringLiteral(" where ") + condition + u';',
         QStringLiteral("        DELETE ") + p_trenTabela + QStringLiteral(" WHERE ") + condition + u';',
         QStringLiteral("     EXCEPTION"), QStringLiteral("        WHEN OTHERS THEN"),
         QStringLiteral("           ROLLBACK TO moveRow;"),
         QStringLiteral("           notCopied := notCopied + 1;"), QStringLiteral("     END;"),
         QStringLiteral("   END loop;"), QStringLiteral("   :napak := notCopied;"), QStringLiteral("END;")});
    quDyn.DeclareVariable(QStringLiteral("napak"), otInteger);
    quDyn.Execute();
    // The moves are committed together after the loop, so an interruption before this point leaves
    // the rows where they were.
    MainLink::session()->Commit();
    setStatus(QString());
    Dialogs::showMessage(nizCopyEnd + QStringLiteral("\n") + nizNotCopied +
                         QString::number(quDyn.GetVariable(QStringLiteral("napak")).asInt()));
}

// Wraps one package call in a PL/SQL block and returns the local variable fixed, which the call
// may fill as an out parameter. The call comes without a semicolon and uses :upor and :tabela,
// which are bound each time. A null result name means that the call has no count, and 0 is
// returned.
long long TfmRepairTable::runRepair(const QString& call, const char* result)
{
    TOracleQuery block;
    block.SetSession(MainLink::session());
    const QString name = result ? QString::fromLatin1(result) : QString();
    // With the name "napak" the block ends in "<call>; :napak := fixed; END;". Without a name that
    // assignment is left out, which is why the variable is declared only in the other case below.
    block.SetSQLText(QStringLiteral("DECLARE fixed BINARY_INTEGER := 0; BEGIN ") + call + u';' +
                     (result ? QStringLiteral(" :") + name + QStringLiteral(" := fixed;") : QString()) +
                     QStringLiteral(" END;"));
    block.DeclareVariable(QStringLiteral("upor"), otString);
    block.DeclareVariable(QStringLiteral("tabela"), otString);
    block.SetVariable(QStringLiteral("upor"), edUser->text());
    block.SetVariable(QStringLiteral("tabela"), edTabela->text());
    if (result) block.DeclareVariable(name, otInteger);
    block.Execute();
    return result ? block.GetVariable(name).asInt() : 0;
}

void TfmRepairTable::btFIndErrorRepairClick()
{
    laNapaka->setText(QString::number(runRepair(QString::fromLatin1(kFixCorruptBlocks), "napak")));
}

void TfmRepairTable::btFixClick()
{
    const long long repaired = runRepair(QString::fromLatin1(kFixCorruptBlocks), "popravljeno");
    laPoprZap->setText(QString::number(repaired));
    // When no block was marked, the follow-up steps are left out and only the 0 is shown.
    if (repaired <= 0) return;
    if (runRepair(QString::fromLatin1(kFixCorruptBlocks), "napak") > 0) laPoprIndex->setText(nizPoprIndex);
    // Neither this call nor the next reports a count, so both leave out the result name.
    runRepair(QStringLiteral("Dbms_Repair.Rebuild_Freelists (schema_name => :upor, object_name => :tabela, "
                             "object_type => Dbms_Repair.Table_Object)"));
    // Makes later scans pass over blocks marked as corrupt instead of failing on them, so it only
    // helps once Fix_Corrupt_Blocks has marked them. The rows in those blocks are then no longer
    // returned.
    runRepair(QStringLiteral("Dbms_Repair.Skip_Corrupt_Blocks (schema_name => :upor, object_name => :tabela, "
                             "object_type => Dbms_Repair.Table_Object, flags => Dbms_Repair.Skip_Flag)"));
}

void TfmRepairTable::btKonecClick()
{
    FormWidgets::closeToolWindow(*this);
}
