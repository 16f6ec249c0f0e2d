/*
 * Runs whole PL/SQL blocks against a test instance and checks what they leave behind. The first
 * test builds two databases joined by a public link, runs a refresh block loaded from a fixture
 * file, and compares both the target rows and the messages left on a pipe. The second sends
 * shorter blocks through the fixture's session and reads the effect back from bind variables,
 * tables and dictionary views. In both, setup order matters: users, grants and tables must exist
 * before the blocks that use them.
 */
#include "PlsqlTestSupport.h"

#include "engine/Instance.h"
#include "engine/InstanceAdmin.h"

#include <QFile>

namespace {

// Yields an empty string when the file cannot be opened, so a caller has to test for empty before
// running the result as SQL.
std::string fixture(const char* name)
{
    QFile f(QStringLiteral(PLSQL_FIXTURES_DIR "/") + name);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll().toStdString();
}

} // namespace

// The refresh block the table-refresh window generates (pipe on, update with
// one compared column, delete on), run as the window runs it on ZARN's second
// session: the source is ZARN.KA000HED of another database reached as @PROD.
TEST_F(PlsqlTest, TableRefreshBlockOverALink)
{
    // One definition serves both databases, which keeps the columns identical on the two sides of
    // the link.
    const char* const table = "create table zarn.ka000hed (sifra000 varchar2(10) primary key, dol__000 number, "
                              "desc_000 varchar2(30), datumzpl date, user_zpl varchar2(30))";
    inst::createInstance("PROD", inst::CreateOptions{});
    auto prod = [&]() {
        inst::LogonRequest r;
        r.user = "SYS";
        r.password = "change_on_install";
        r.sysdba = true;
        return inst::Session::logon(inst::Instance::open("PROD"), r);
    }();
    ora::BindSet none;
    // Users come before their grants and tables. The closing commit matters because the link reads
    // through a different session, which cannot see uncommitted rows.
    for (const char* sql : {"create user zarn identified by zarn", "grant connect, resource, unlimited tablespace to zarn",
                            table, "insert into zarn.ka000hed values ('A', 1, 'x', null, null)",
                            "insert into zarn.ka000hed values ('B', 2, 'y new', null, null)",
                            "insert into zarn.ka000hed values ('C', 3, 'z', null, null)", "commit"})
        inst::executeStatement(*prod, sql, none);

    // The local rows differ from the source in three ways: A and C are missing here, B has an
    // older text, and D exists only here. A correct refresh therefore inserts two rows, updates
    // one and deletes one. The direct grant on DBMS_PIPE is needed because a stored procedure does
    // not see privileges that come through a role.
    for (const char* sql : {"create user zarn identified by zarn", "grant connect, resource, unlimited tablespace to zarn",
                            "grant execute on sys.dbms_pipe to zarn", table,
                            "insert into zarn.ka000hed values ('B', 2, 'y old', null, null)",
                            "insert into zarn.ka000hed values ('D', 4, 'gone', null, null)", "commit",
                            "create public database link prod connect to zarn identified by zarn using 'PROD'"})
        run(sql);
    std::unique_ptr<inst::Session> zarn = logon("ZARN", "zarn");
    // Packs the text into the session's local message buffer, then sends that buffer to the pipe.
    // SEND_MESSAGE is a function, so its status has to be assigned to something.
    inst::executeStatement(*zarn,
                           "CREATE OR REPLACE PROCEDURE SENDTOPIPE(p_pipe VARCHAR2, p_text VARCHAR2) IS\n"
                           "  v_status INTEGER;\nBEGIN\n  DBMS_PIPE.PACK_MESSAGE(p_text);\n"
                           "  v_status := DBMS_PIPE.SEND_MESSAGE(p_pipe);\nEND SENDTOPIPE;",
                           none);

    const std::string block = fixture("refresh_block.sql");
    // Stops here when the fixture could not be read, rather than running an empty statement.
    ASSERT_FALSE(block.empty());
    inst::executeStatement(*zarn, block, none);
    EXPECT_TRUE(zarn->inTransaction()); // the operator commits or rolls back later
    // The changes must be committed before rows() looks at the table from outside this session.
    inst::executeStatement(*zarn, "commit", none);
    EXPECT_EQ(rows("select sifra000, desc_000 from zarn.ka000hed order by 1"),
              (std::vector<std::string>{"A|x", "B|y new", "C|z"}));

    // The main session reads the messages: the empty start message, then the end.
    std::vector<std::string> messages;
    // Two messages are expected; the third round should get a nonzero status and leave the loop.
    // Were there a third message, it would join the list and fail the comparison. The timeout of 0
    // keeps the empty receive from waiting.
    for (int i = 0; i < 3; ++i) {
        // Fresh binds in each round, so T stays null when the message has nothing to unpack and no
        // text carries over from the round before.
        ora::BindSet b;
        b["R"] = bind(ora::Value());
        b["T"] = bind(ora::Value());
        inst::executeStatement(*zarn,
                               "begin :r := dbms_pipe.receive_message('REFRESH', 0); if :r = 0 and "
                               "dbms_pipe.next_item_type <> 0 then dbms_pipe.unpack_message(:t); end if; end;",
                               b);
        if (b["R"].value.asInt() != 0) break;
        messages.push_back(b["T"].value.isNull() ? std::string() : b["T"].value.asText().toStdString());
    }
    EXPECT_EQ(messages, (std::vector<std::string>{"", "#/?S7?U1?I2?D1?"}));
}

// Smaller blocks the programs send, each with the effect it must have.
TEST_F(PlsqlTest, BlocksOfThePrograms)
{
    // The counter starts at 41, so one call must return 42. UPDATE with RETURNING raises and reads
    // the number in one statement, and the row lock keeps a second caller from getting the same
    // one before commit.
    run("create table zarn_seq_t (tabela varchar2(30), zadnji number)");
    run("insert into zarn_seq_t values ('KA055HC0', 41)");
    run("CREATE OR REPLACE FUNCTION GETSEQUENCE(p_table VARCHAR2) RETURN NUMBER IS\n  v NUMBER;\nBEGIN\n"
        "  UPDATE zarn_seq_t SET zadnji = zadnji + 1 WHERE tabela = UPPER(p_table) RETURNING zadnji INTO v;\n"
        "  RETURN v;\nEND;");
    // The structure file's form, upper-cased and without blanks.
    ora::BindSet binds;
    binds["NASLEDNJI"] = bind(ora::Value(), ora::DataType::Number);
    // No blank separates BEGIN from the bind or the bind from the assignment sign, so the scanner
    // must end the name NASLEDNJI at the colon of ":=".
    run("BEGIN:NASLEDNJI:=   GETSEQUENCE('KA055HC0');END;", binds);
    EXPECT_EQ(binds["NASLEDNJI"].value.asInt(), 42);

    // A long text read "into a 30000-character variable".
    run("create table exs (name varchar2(30), script_cont long)");
    // 25000 characters exceed what a VARCHAR2 column holds but fit the block's 30000-character
    // variable, so the length must survive the way in, the SELECT INTO and the way out.
    const std::string longText(25000, 'x');
    ora::BindSet ins;
    ins["T"] = bind(ora::Value(QString::fromStdString(longText)), ora::DataType::Long);
    run("insert into exs values ('S1', :t)", ins);
    ora::BindSet out;
    out["NAME"] = bind(ora::Value("S1"));
    out["CONT"] = bind(ora::Value(), ora::DataType::Long);
    run("declare v varchar2(30000); begin select script_cont into v from exs where name = :name; :cont := v; end;",
        out);
    EXPECT_EQ(out["CONT"].value.asText().size(), 25000);

    // The copy block of the table repair: rows that cannot be copied stay.
    run("create table dmg (a number primary key, b varchar2(5))");
    run("create index dmg_i on dmg(a, b)");
    run("create table dmg_new (a number primary key, b varchar2(5))");
    run("insert into dmg values (1, 'p')");
    run("insert into dmg values (2, 'q')");
    // Key 2 is already taken in the target, which makes the copy of that row fail on the primary
    // key.
    run("insert into dmg_new values (2, 'old')");
    // The inner block handles errors row by row. Row 1 is inserted and then deleted from DMG; for
    // row 2 the insert raises, control skips the DELETE, and the loop goes on. With the DELETE
    // first, a failed copy would lose the row.
    run("BEGIN\n   FOR row IN (select /*+INDEX(DMG,DMG_I)*/ A from DMG ) LOOP \n     BEGIN\n"
        "        INSERT INTO SYS.DMG_NEW select * from DMG where A=row.A;\n        DELETE DMG WHERE A=row.A;\n"
        "     EXCEPTION\n        WHEN OTHERS THEN NULL;\n     END;\n   END loop;\nEND;");
    EXPECT_EQ(rows("select a from dmg"), (std::vector<std::string>{"2"}));
    EXPECT_EQ(rows("select a, b from dmg_new order by a"), (std::vector<std::string>{"1|p", "2|old"}));

    // The grant block: an index-by table of objects, each granted through DBMS_SQL.
    run("create user wmx_t identified by w");
    run("create table g1 (a number)");
    run("create table g2 (a number)");
    ora::BindSet g;
    g["VLASTNIK"] = bind(ora::Value("SYS"));
    // In LIKE the underscore stands for exactly one character, so the filter finds G1 and G2.
    g["VFILTER"] = bind(ora::Value("G_"));
    g["VUPORABNIK"] = bind(ora::Value("WMX_T"));
    g["VIZHOD"] = bind(ora::Value());
    // A GRANT is DDL and takes effect in PARSE, so no EXECUTE follows. Failures are gathered in
    // errs while the loop continues; errs stays null if none occur, and NVL then returns 'OK '
    // with the count, here "OK 2".
    run("DECLARE\n  TYPE t_names IS TABLE OF VARCHAR2(128) INDEX BY BINARY_INTEGER;\n  v_names t_names;\n"
        "  n BINARY_INTEGER := 0;\n  c INTEGER;\n  errs VARCHAR2(2000);\nBEGIN\n"
        "  FOR o IN (SELECT object_name FROM all_objects WHERE owner = :vLastnik AND object_name LIKE :vFilter\n"
        "            AND object_type = 'TABLE' ORDER BY object_name) LOOP\n"
        "    n := n + 1; v_names(n) := o.object_name;\n  END LOOP;\n"
        "  FOR i IN 1 .. v_names.COUNT LOOP\n    BEGIN\n      c := DBMS_SQL.OPEN_CURSOR;\n"
        "      DBMS_SQL.PARSE(c, 'GRANT SELECT ON \"' || v_names(i) || '\" TO ' || :vUporabnik, DBMS_SQL.V7);\n"
        "      DBMS_SQL.CLOSE_CURSOR(c);\n    EXCEPTION WHEN OTHERS THEN errs := SUBSTR(errs || SQLERRM, 1, 2000);\n"
        "    END;\n  END LOOP;\n  :vIzhod := NVL(errs, 'OK ' || n);\nEND;",
        g);
    EXPECT_EQ(g["VIZHOD"].value.asText().toStdString(), "OK 2");
    EXPECT_EQ(scalar("select count(*) from dba_tab_privs where grantee = 'WMX_T'"), "2");

    // The refresh block's error procedure: its CHAR parameters take texts of any length.
    run("create table zorv_err (error_type varchar2(30), error_cont varchar2(2000))");
    // The formal CHAR parameters carry no length, so they take the length of the argument:
    // "UNIQUE+" must arrive neither cut nor padded with blanks.
    run("DECLARE\n  PROCEDURE f_error(type CHAR,cont CHAR) IS\n  BEGIN\n"
        "    insert into zorv_err (error_type,error_cont) values (type,cont);\n  END;\n"
        "BEGIN\n  f_error('UNIQUE+','Z01    ORA-00001: unique constraint violated');\nEND;");
    EXPECT_EQ(rows("select error_type, error_cont from zorv_err"),
              (std::vector<std::string>{"UNIQUE+|Z01    ORA-00001: unique constraint violated"}));
}
