#include "PlsqlTestSupport.h"
#include "packages/Damage.h"

namespace {

const char* const kAdminBlock =
    "BEGIN    Dbms_Repair.Admin_Tables (    table_name => 'REPAIR_TABLE',    table_type => "
    "Dbms_Repair.Repair_Table,"
    "    action => Dbms_Repair.Create_Action,    tablespace => 'USERS');  Dbms_Repair.Admin_Tables ("
    "    table_name => 'ORPHAN_KEY_TABLE',    table_type => Dbms_Repair.Orphan_Table,"
    "    action => Dbms_Repair.Create_Action,    tablespace => 'USERS');END;";

const char* const kFixBlock =
    "declare n binary_integer; begin n := 0; dbms_repair.fix_corrupt_blocks("
    "schema_name => :upor, object_name => :tabela, object_type => Dbms_Repair.Table_Object,"
    " repair_table_name => 'REPAIR_TABLE', fix_count => n); :napak := n; end;";

class RepairTest : public PlsqlTest
{
protected:
    void SetUp() override
    {
        PlsqlTest::SetUp();
        run(kAdminBlock);
        run("create table sys.damaged (a number)");
        run("begin for i in 1 .. 5 loop insert into sys.damaged values (i); end loop; commit; end;");
    }

    // Runs a block with :upor and :tabela naming the table; the :napak it leaves.
    std::int64_t counted(const std::string& block, const char* table = "DAMAGED")
    {
        ora::BindSet binds;
        binds["UPOR"] = bind(ora::Value("SYS"));
        binds["TABELA"] = bind(ora::Value(table));
        binds["NAPAK"] = bind(ora::Value(), ora::DataType::Number);
        run(block, binds);
        return binds["NAPAK"].value.asInt();
    }

    void damage()
    {
        const inst::CatObject* t = session_->catalog().find("SYS", "DAMAGED");
        ASSERT_NE(t, nullptr);
        inst::plsql::packages::markDamaged(*session_, t->id, 3);
    }
};

const std::string kCheckBlock = "declare n binary_integer; begin dbms_repair.check_object(:upor, :tabela,"
                                " corrupt_count => n); :napak := n; end;";

} // namespace

TEST_F(RepairTest, AdminTablesAreCreatedPurgedAndDropped)
{
    EXPECT_EQ(rows("select table_name, tablespace_name from dba_tables where owner = 'SYS' and table_name in"
                   " ('REPAIR_TABLE', 'ORPHAN_KEY_TABLE') order by table_name"),
              (std::vector<std::string>{"ORPHAN_KEY_TABLE|USERS", "REPAIR_TABLE|USERS"}));
    EXPECT_EQ(scalar("select count(*) from user_tab_columns where table_name = 'REPAIR_TABLE'"), "15");
    EXPECT_EQ(errorCode(kAdminBlock), 955);

    struct Case
    {
        std::string call;
        int code;
        const char* words;
    };
    const Case errors[] = {
        {"admin_tables('REPAIRS', dbms_repair.orphan_table, dbms_repair.create_action)", 24129,
         "table name REPAIRS does not start with ORPHAN_ prefix"},
        {"admin_tables('REPAIR_X', 7, dbms_repair.create_action)", 24120,
         "invalid TABLE_TYPE parameter passed to DBMS_REPAIR.ADMIN_TABLES procedure"},
        {"admin_tables('REPAIR_X', dbms_repair.repair_table, 9)", 24124, "invalid ACTION parameter"},
        {"admin_tables('REPAIR_TABLE', dbms_repair.repair_table, dbms_repair.purge_action, 'USERS')", 24127,
         "TABLESPACE parameter specified with an ACTION other than CREATE_ACTION"},
        // A name goes into DDL only as a plain identifier.
        {"admin_tables('REPAIR_X (a number); drop table sys.damaged; --', dbms_repair.repair_table,"
         " dbms_repair.create_action)",
         44003, "invalid SQL name"},
    };
    for (const Case& c : errors) {
        std::string message;
        EXPECT_EQ(errorCode("begin dbms_repair." + c.call + "; end;", &message), c.code) << c.call;
        EXPECT_NE(message.find(c.words), std::string::npos) << message;
    }
    EXPECT_EQ(scalar("select count(*) from damaged"), "5");

    damage();
    EXPECT_EQ(counted(kCheckBlock), 1);
    run("begin dbms_repair.admin_tables('REPAIR_TABLE', dbms_repair.repair_table, dbms_repair.purge_action); "
        "end;");
    EXPECT_EQ(scalar("select count(*) from repair_table"), "0");
    run("begin dbms_repair.admin_tables(table_type => dbms_repair.orphan_table, action => "
        "dbms_repair.drop_action);"
        " end;");
    EXPECT_EQ(scalar("select count(*) from dba_tables where table_name = 'ORPHAN_KEY_TABLE'"), "0");
}

TEST_F(RepairTest, SoundTableHasNothingToFix)
{
    EXPECT_EQ(counted(kCheckBlock), 0);
    EXPECT_EQ(counted(kFixBlock), 0);
    EXPECT_EQ(errorCode("analyze table damaged validate structure"), 0);
    EXPECT_EQ(errorCode("begin dbms_repair.rebuild_freelists('SYS', 'DAMAGED'); end;"), 0);
}

TEST_F(RepairTest, DamagedBlockIsCheckedFixedAndSkipped)
{
    damage();
    std::string message;
    EXPECT_EQ(errorCode("analyze table damaged validate structure", &message), 1578);
    EXPECT_NE(message.find("block # 4"), std::string::npos) << message;

    // A fix uses what a check recorded: nothing before the check, the block once after it.
    EXPECT_EQ(counted(kFixBlock), 0);
    EXPECT_EQ(counted(kCheckBlock), 1);
    EXPECT_EQ(counted(kCheckBlock), 1);
    EXPECT_EQ(rows("select schema_name, object_name, block_id, marked_corrupt from repair_table"),
              (std::vector<std::string>{"SYS|DAMAGED|4|FALSE"}));
    EXPECT_EQ(counted(kFixBlock), 1);
    EXPECT_EQ(counted(kFixBlock), 0);
    EXPECT_EQ(scalar("select marked_corrupt || nvl2(fix_timestamp, ' fixed', '') from repair_table"),
              "TRUE fixed");

    const inst::CatObject* t = session_->catalog().find("SYS", "DAMAGED");
    run("begin dbms_repair.skip_corrupt_blocks('SYS', 'DAMAGED', flags => dbms_repair.skip_flag); end;");
    EXPECT_TRUE(inst::plsql::packages::damageOf(*session_, t->id)->skip);
    run("begin dbms_repair.skip_corrupt_blocks('SYS', 'DAMAGED', dbms_repair.table_object, "
        "dbms_repair.noskip_flag);"
        " end;");
    EXPECT_FALSE(inst::plsql::packages::damageOf(*session_, t->id)->skip);
}

TEST_F(RepairTest, ReadsIntoTheBadBlockFailUntilItIsSkipped)
{
    run("create table sys.sound (a number)");
    run("begin for i in 1 .. 5 loop insert into sys.sound values (i); end loop; commit; end;");
    // Compiled while the table was sound: the mark must reach it too.
    EXPECT_EQ(scalar("select count(*) from damaged"), "5");
    const std::string first = scalar("select min(rowid) from damaged");
    damage();

    struct Case
    {
        const char* query;
        const char* skipped; // the answer once the bad block is skipped
    };
    const Case cases[] = {
        {"select count(*) from damaged", "3"},
        {"select sum(a) from damaged", "6"},
        {"select max(a) from damaged where a > 1", "3"},
        {"select count(*) from sound s, damaged d where d.a = s.a", "3"},
        {"select count(*) from sound s where s.a in (select a from damaged)", "3"},
        {"select count(*) from (select a from damaged union all select a from sound)", "8"},
    };
    const auto skip = [&](const char* flag) {
        run(std::string("begin dbms_repair.skip_corrupt_blocks('SYS', 'DAMAGED', flags => dbms_repair.") +
            flag + "); end;");
    };
    const auto expectCorrupt = [&](const char* query) {
        std::string message;
        EXPECT_EQ(errorCode(query, &message), 1578) << query;
        EXPECT_NE(message.find("ORA-01578: ORACLE data block corrupted (file # 1, block # 4)"),
                  std::string::npos)
            << query << ": " << message;
    };
    for (const Case& c : cases)
        expectCorrupt(c.query);
    expectCorrupt("declare n number; begin select count(*) into n from damaged; end;");
    // A read by ROWID of a sound row does not reach the bad block.
    EXPECT_EQ(scalar("select a from damaged where rowid = '" + first + "'"), "1");

    skip("skip_flag");
    for (const Case& c : cases)
        EXPECT_EQ(scalar(c.query), c.skipped) << c.query;
    EXPECT_EQ(rows("select a from damaged order by a"), (std::vector<std::string>{"1", "2", "3"}));
    // Rows added later land past the bad block, so they are skipped as well.
    run("insert into damaged values (6)");
    EXPECT_EQ(scalar("select count(*) from damaged"), "3");
    run("rollback");

    skip("noskip_flag");
    for (const Case& c : cases)
        expectCorrupt(c.query);
    // The sound table is read as before throughout.
    EXPECT_EQ(scalar("select count(*) from sound"), "5");
}

TEST_F(RepairTest, ObjectsOtherThanExistingTablesAreRefused)
{
    EXPECT_EQ(errorCode("begin dbms_repair.rebuild_freelists('SYS', 'NO_SUCH_TABLE'); end;"), 942);
    EXPECT_EQ(errorCode("begin dbms_repair.rebuild_freelists('SYS', 'DAMAGED', 'P1'); end;"), 24128);
    EXPECT_EQ(
        errorCode(
            "begin dbms_repair.rebuild_freelists('SYS', 'DAMAGED', null, dbms_repair.index_object); end;"),
        24120);
    // EXECUTE needs a grant of its own.
    run("create user zarn identified by zarn");
    run("grant create session to zarn");
    std::unique_ptr<inst::Session> zarn = logon("ZARN", "zarn");
    ora::BindSet none;
    try {
        inst::executeStatement(*zarn, "begin dbms_repair.rebuild_freelists('SYS', 'DAMAGED'); end;", none);
        ADD_FAILURE() << "DBMS_REPAIR ran without EXECUTE";
    } catch (const inst::OraError& e) {
        EXPECT_EQ(e.code(), 6550);
    }
}

TEST_F(RepairTest, TheRepairTablesAreSysOwnWhoeverCalls)
{
    run("create user zarn identified by zarn");
    run("grant create session to zarn");
    run("grant execute on dbms_repair to zarn");
    damage();
    std::unique_ptr<inst::Session> zarn = logon("ZARN", "zarn");
    ora::BindSet binds;
    binds["N"] = bind(ora::Value(), ora::DataType::Number);
    inst::executeStatement(
        *zarn,
        "declare n binary_integer; begin dbms_repair.check_object('SYS', 'DAMAGED', "
        "corrupt_count => n); dbms_repair.fix_corrupt_blocks('SYS', 'DAMAGED', fix_count => n);"
        " :n := n; commit; end;",
        binds);
    EXPECT_EQ(binds["N"].value.asInt(), 1);
    EXPECT_EQ(scalar("select marked_corrupt from sys.repair_table where object_name = 'DAMAGED'"), "TRUE");
    EXPECT_EQ(scalar("select count(*) from dba_tables where owner = 'ZARN'"), "0");
}
