// The repair window on tables of the demo damaged for the test process: the COPY method,
// and DBMS_REPAIR with the admin tables of SYS.
#include "MaintenanceFixture.h"
#include "QtPrint.h"
#include "TOracleQuery.h"
#include "TOracleSession.h"
#include "driver/EmbeddedDriver.h"
#include "repair.h"

#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>

namespace {

// Damage is marked for this test process only. The window and the queries made here run into it,
// while elsewhere() asks a separate process that still reads every row. The damage is marked
// through the main session, so that session must know the table first.
class TfmRepairTableTest : public MaintenanceTest
{
protected:
    // ZARN.RP_DAMAGED with `rows` rows whose reads fail past the first `good` ones.
    void damagedTable(int rows, int good)
    {
        // The key constraint gets a fixed name because the window reports it in its status text.
        // ASSERT_EQ can be used only in functions without a return value, so this helper returns
        // nothing.
        ASSERT_EQ(sql("ZARN", "create table rp_damaged (id number constraint pk_rp_damaged primary key, "
                              "txt varchar2(20))"),
                  "");
        // The ids run from 1 in the order of insertion, so the first n rows hold the ids 1 to n.
        // The counts and ranges in the tests rely on that.
        ASSERT_EQ(
            sql("ZARN", QString("begin for i in 1 .. %1 loop insert into rp_damaged values (i, 'R' || i); "
                                "end loop; end;")
                            .arg(rows)),
            "");
        // The main session learns of the new table with its next statement.
        ASSERT_EQ(mainColumn("select count(*) from zarn.rp_damaged"), QStringList({QString::number(rows)}));
        // Marked last, after the main session has counted all the rows.
        inst::markTableDamaged(main->osOracle->Connection(), "ZARN", "RP_DAMAGED", good);
    }

    // Runs on the main session instead of a session of a named user and gives the first column of
    // each row. A server error leaves as an exception, which readsUpTo() turns into text.
    QStringList mainColumn(const QString& query)
    {
        TOracleQuery rows;
        rows.SetSession(main->osOracle);
        rows.SetSQLText(query);
        rows.Execute();
        QStringList values;
        for (; !rows.Eof(); rows.Next())
            values << rows.FieldAsString(0);
        return values;
    }

    // Replaces any earlier window. The refresh click looks the table up, so the labels are filled
    // when this returns.
    TfmRepairTable& open(const QString& table)
    {
        window = std::make_unique<TfmRepairTable>();
        window->edTabela->setText(table);
        window->btOsvezi->click();
        return *window;
    }

    // Whether the first records of the damaged table read on the main session: "ok" or the
    // server's message.
    QString readsUpTo(int position)
    {
        try {
            mainColumn("select count(*) from zarn.rp_damaged where rownum<=" + QString::number(position));
            return "ok";
        } catch (const std::exception& error) {
            return QString::fromUtf8(error.what());
        }
    }

    // The answer of a query of one row, as a line of values, asked by a process of its own,
    // which knows nothing of the damage.
    QString elsewhere(const QString& query)
    {
        // The statement goes in through standard input, and closing that channel tells the tool
        // that no more will come. Only the last line of the output is kept, so anything printed
        // before the row of values drops out.
        QProcess console;
        console.start(ZORV_INSTANCE_TOOL, {"sql", "DEMO", "ZARN", "zarn", "--csv"});
        console.write((query + ";\n").toUtf8());
        console.closeWriteChannel();
        console.waitForFinished(60000);
        return QString::fromUtf8(console.readAllStandardOutput()).trimmed().section('\n', -1);
    }

    std::unique_ptr<TfmRepairTable> window;
};

TEST_F(TfmRepairTableTest, RetryFindsTheTableItsKeyAndCounts)
{
    open("KG000SS0");
    EXPECT_EQ(window->laTrenutna->text(), "ZARN.KG000SS0");
    EXPECT_EQ(window->laPK->text(), "PK_KG000SS0");
    // The field list starts with a blank. The copy of records accepts blanks around the names too,
    // as a later test shows.
    EXPECT_EQ(window->edIndexFields->text(), " ID___000");
    EXPECT_EQ(window->laZapisi->text(), column("ZARN", "select count(*) from kg000ss0").first());
    EXPECT_TRUE(window->laStatus->text().isEmpty());
    EXPECT_TRUE(window->pcRepair->tabBar()->isVisibleTo(window.get()));

    // A failed search clears the name of the table found before, so the window does not go on
    // showing a table that was not asked for.
    window->edTabela->setText("NO_SUCH_TABLE");
    window->btOsvezi->click();
    EXPECT_EQ(messages(), QStringList({"Table does not exists"}));
    EXPECT_TRUE(window->laTrenutna->text().isEmpty());
    EXPECT_TRUE(window->pcRepair->tabBar()->isVisibleTo(window.get())) << "the tabs stay as they were";
}

TEST_F(TfmRepairTableTest, CopyMethodMovesTheReadableRowsAndLosesNone)
{
    damagedTable(15, 10);
    open("RP_DAMAGED");
    EXPECT_EQ(window->laStatus->text(), "POKVARJEN PRIMARY KEY: PK_RP_DAMAGED");
    // The copy can start only after the search for the error has given the record to stop at.
    EXPECT_FALSE(window->btCreateNew->isEnabled());

    window->btFindError->click();
    // The reported record is the first whose read fails: the records before it read.
    const int bad = window->edRownum->text().toInt();
    EXPECT_EQ(window->laNapaka->text(), "Napaka se začne pri zapisu : " + window->edRownum->text());
    EXPECT_EQ(readsUpTo(bad - 1), "ok");
    // Reading up to the record before must work and reading one further must fail. ORA-01578 is
    // Oracle's error for a corrupted data block, and its code takes up the nine characters
    // compared.
    EXPECT_EQ(readsUpTo(bad).left(9), "ORA-01578");
    ASSERT_TRUE(window->btCreateNew->isEnabled());

    // Without a name for the new table the click only gives a message.
    window->btCreateNew->click();
    EXPECT_EQ(messages(), QStringList({"No parameters"}));
    window->edNewTable->setText("RP_SAVED");
    window->btCreateNew->click();
    EXPECT_EQ(messages().last(), "End of creating table");
    // The copy takes the records before the bad one. If record 11 is the first bad one, RP_SAVED
    // holds 10 rows with ids 1 to 10, and the other process still finds 15 - 10 = 5 rows, starting
    // at id 11.
    const QString copied = QString::number(bad - 1);
    EXPECT_EQ(column("ZARN", "select count(*) || ',' || min(id) || ',' || max(id) from rp_saved"),
              QStringList({copied + ",1," + copied}));
    // Another process, which knows nothing of the damage, finds the rest where it was.
    EXPECT_EQ(elsewhere("select count(*), min(id) from rp_damaged"),
              QString::number(16 - bad) + ',' + QString::number(bad));
}

TEST_F(TfmRepairTableTest, AddRecordsMovesRowByRowAndCountsWhatItCouldNotMove)
{
    // The target starts empty, since its query selects no row, and has no primary key of its own.
    // Its check constraint takes even ids only, so a known half of the six rows will be refused.
    for (const char* statement :
         {"create table rp_src (id number constraint pk_rp_src primary key, txt varchar2(20))",
          "begin for i in 1 .. 6 loop insert into rp_src values (i, 'R' || i); end loop; end;",
          "create table rp_dst as select * from rp_src where 1 = 0",
          "alter table rp_dst add constraint rp_dst_even check (mod(id, 2) = 0)"})
        ASSERT_EQ(sql("ZARN", statement), "") << statement;
    open("RP_SRC");
    window->edNewTable->setText("RP_DST");
    window->edIndexFields->setText("  ID  ");
    window->btAddRec->click();
    // Ids 2, 4 and 6 are copied and removed from the source. Ids 1, 3 and 5 break the constraint,
    // stay where they are and give the count of 3. One refused row does not stop the rest.
    EXPECT_EQ(messages(), QStringList({"End of copying records\nRecords not copied: 3"}));
    EXPECT_EQ(column("ZARN", "select id from rp_dst order by id"), QStringList({"2", "4", "6"}));
    EXPECT_EQ(column("ZARN", "select id from rp_src order by id"), QStringList({"1", "3", "5"}))
        << "what could not be copied stays, and only that";
}

TEST_F(TfmRepairTableTest, DbmsRepairMarksTheBlockAndReadsSkipIt)
{
    damagedTable(8, 5);
    // The table is prepared before the session changes to SYS. The owner is then set to ZARN,
    // because the window is given the bare table name and SYS does not own that table.
    logOn("SYS");
    main->currOwner = "ZARN";
    open("RP_DAMAGED");
    EXPECT_TRUE(window->btFIndErrorRepair->isEnabled());
    // Opening the window as SYS has created both admin tables; the test of the administrator below
    // finds none.
    EXPECT_EQ(column("ADMIN", "select count(*) from dba_tables where owner='SYS' and table_name in "
                              "('REPAIR_TABLE','ORPHAN_KEY_TABLE')"),
              QStringList({"2"}));
    // The operator checked the table first, which records its bad block.
    ASSERT_EQ(sql("SYS", "declare n binary_integer; begin dbms_repair.check_object('ZARN', 'RP_DAMAGED', "
                         "corrupt_count => n); end;"),
              "");

    window->btFix->click();
    // One block was marked, and it held the three unreadable rows: 8 rows less 3 leave the 5 that
    // are counted below.
    EXPECT_EQ(window->laPoprZap->text(), "1");
    EXPECT_TRUE(messages().isEmpty()) << messages().join('\n').toStdString();
    EXPECT_EQ(column("ZARN", "select count(*) from rp_damaged"), QStringList({"5"}))
        << "reads skip the bad block";
}

TEST_F(TfmRepairTableTest, AdministratorRepairsWithoutTheAdminBlock)
{
    damagedTable(8, 5);
    open("RP_DAMAGED");
    // Without a logon as SYS the search button is disabled and opening the window creates no
    // repair table.
    EXPECT_FALSE(window->btFIndErrorRepair->isEnabled());
    EXPECT_EQ(column("ADMIN", "select count(*) from dba_tables where table_name='REPAIR_TABLE'"),
              QStringList({"0"}));
    window->btFix->click();
    ASSERT_EQ(messages().size(), 1);
    // ORA-00942 says that a table does not exist. The window passes the server's text on and stays
    // usable, as the later click on the same window shows.
    EXPECT_TRUE(messages().first().startsWith("ORA-00942")) << "no repair table yet";

    // SYS creates the repair table, and only then can the check record the bad block in it. The
    // fix works from that record, so the order of these steps matters.
    ASSERT_EQ(sql("SYS", "begin dbms_repair.admin_tables('REPAIR_TABLE', dbms_repair.repair_table, "
                         "dbms_repair.create_action); end;"),
              "");
    // The number of corrupt blocks is an output parameter, so the call needs a variable even
    // though its value is not used.
    ASSERT_EQ(sql("ADMIN", "declare n binary_integer; begin dbms_repair.check_object('ZARN', 'RP_DAMAGED', "
                           "corrupt_count => n); end;"),
              "");
    window->btFix->click();
    EXPECT_EQ(window->laPoprZap->text(), "1");
    EXPECT_EQ(column("ZARN", "select count(*) from rp_damaged"), QStringList({"5"}));
}

} // namespace
