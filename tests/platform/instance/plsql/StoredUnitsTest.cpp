#include "PlsqlTestSupport.h"

#include <algorithm>

namespace {

const char* const kTable = "create table zarn_t (id number primary key, name varchar2(30))";

} // namespace

TEST_F(PlsqlTest, ProcedureIsStoredCalledAndDescribed)
{
    run(kTable);
    const inst::ExecResult r = run("CREATE OR REPLACE PROCEDURE add_row(p_id zarn_t.id%TYPE, p_name VARCHAR2 := 'x') IS\n"
                                   "BEGIN\n  INSERT INTO zarn_t VALUES (p_id, p_name);\nEND add_row;");
    EXPECT_FALSE(r.compiledWithErrors);
    EXPECT_EQ(scalar("select status from all_objects where object_name = 'ADD_ROW'"), "VALID");
    EXPECT_EQ(rows("select line, text from user_source where name = 'ADD_ROW' order by line"),
              (std::vector<std::string>{"1|PROCEDURE add_row(p_id zarn_t.id%TYPE, p_name VARCHAR2 := 'x') IS\n", "2|BEGIN\n",
                                        "3|  INSERT INTO zarn_t VALUES (p_id, p_name);\n", "4|END add_row;"}));
    run("begin add_row(1); add_row(p_name => 'b', p_id => 2); end;");
    EXPECT_EQ(rows("select id, name from zarn_t order by id"), (std::vector<std::string>{"1|x", "2|b"}));
    EXPECT_EQ(rows("select argument_name, position, in_out, data_type, default_value from user_arguments "
                   "where object_name = 'ADD_ROW' order by position"),
              (std::vector<std::string>{"P_ID|1|IN|NUMBER|NULL", "P_NAME|2|IN|VARCHAR2|'x'"}));
    EXPECT_EQ(scalar("select referenced_name from user_dependencies where name = 'ADD_ROW'"), "ZARN_T");
}

// A procedure, a package and a trigger, each with a syntax error and with an
// unknown column: the server's error rows, then VALID once fixed.
TEST_F(PlsqlTest, UnitsWithErrorsAreCreatedInvalidWithTheirErrors)
{
    run(kTable);
    struct Case
    {
        std::string broken;
        std::string fixed;
        const char* name;
        const char* type;
        std::vector<std::string> errors; // line|position|text; a syntax error: its first words
    };
    const std::string pckSpec = "CREATE OR REPLACE PACKAGE pck_e IS\n  PROCEDURE p;\nEND;";
    const Case cases[] = {
        {"CREATE OR REPLACE PROCEDURE prc_e IS\n  v NUMBER;\nBEGIN\n  SELECT nosuch INTO v FROM zarn_t;\nEND;",
         "CREATE OR REPLACE PROCEDURE prc_e IS\n  v NUMBER;\nBEGIN\n  SELECT id INTO v FROM zarn_t;\nEND;", "PRC_E", "PROCEDURE",
         {"4|10|PL/SQL: ORA-00904: \"NOSUCH\": invalid identifier", "4|3|PL/SQL: SQL Statement ignored"}},
        // PL/SQL's error functions are no values of SQL.
        {"CREATE OR REPLACE PROCEDURE prc_q IS\nBEGIN\n  INSERT INTO zarn_t VALUES (SQLCODE, SQLERRM);\nEND;",
         "CREATE OR REPLACE PROCEDURE prc_q IS\n  c NUMBER := SQLCODE;\n  m VARCHAR2(512) := SQLERRM;\nBEGIN\n"
         "  INSERT INTO zarn_t VALUES (c, m);\nEND;",
         "PRC_Q", "PROCEDURE",
         {"3|30|PLS-00231: function 'SQLCODE' may not be used in SQL", "3|3|PL/SQL: SQL Statement ignored"}},
        {"CREATE OR REPLACE PROCEDURE prc_m IS\n  m VARCHAR2(512);\nBEGIN\n  SELECT SQLERRM(-1) INTO m FROM dual;\nEND;",
         "CREATE OR REPLACE PROCEDURE prc_m IS\n  m VARCHAR2(512);\nBEGIN\n  m := SQLERRM(-1);\nEND;", "PRC_M",
         "PROCEDURE", {"4|10|PLS-00231: function 'SQLERRM' may not be used in SQL", "4|3|PL/SQL: SQL Statement ignored"}},
        {"CREATE OR REPLACE PROCEDURE prc_s IS\nBEGIN\n  v := ;\nEND;",
         "CREATE OR REPLACE PROCEDURE prc_s IS\nBEGIN\n  NULL;\nEND;", "PRC_S", "PROCEDURE",
         {"3|8|PLS-00103: Encountered the symbol \";\" when expecting"}},
        {"CREATE OR REPLACE PACKAGE BODY pck_e IS\n  PROCEDURE p IS\n  BEGIN\n"
         "    UPDATE zarn_t SET nosuch = 1;\n  END;\nEND;",
         "CREATE OR REPLACE PACKAGE BODY pck_e IS\n  PROCEDURE p IS\n  BEGIN\n    UPDATE zarn_t SET name = 'a';\n"
         "  END;\nEND;",
         "PCK_E", "PACKAGE BODY", {"4|23|PL/SQL: ORA-00904: \"NOSUCH\": invalid identifier", "4|5|PL/SQL: SQL Statement ignored"}},
        {"CREATE OR REPLACE PACKAGE pck_s IS\n  PROCEDURE p(x NUMBER)\nEND;",
         "CREATE OR REPLACE PACKAGE pck_s IS\n  PROCEDURE p(x NUMBER);\nEND;", "PCK_S", "PACKAGE",
         {"3|1|PLS-00103: Encountered the symbol \"END\" when expecting"}},
        {"CREATE OR REPLACE TRIGGER trg_e\nBEFORE INSERT ON zarn_t\nFOR EACH ROW\nDECLARE\n  n NUMBER;\n"
         "BEGIN\n  SELECT COUNT(nosuch) INTO n FROM dual;\nEND;",
         "CREATE OR REPLACE TRIGGER trg_e\nBEFORE INSERT ON zarn_t\nFOR EACH ROW\nDECLARE\n  n NUMBER;\n"
         "BEGIN\n  SELECT COUNT(*) INTO n FROM dual;\nEND;",
         "TRG_E", "TRIGGER", {"4|16|PL/SQL: ORA-00904: \"NOSUCH\": invalid identifier", "4|3|PL/SQL: SQL Statement ignored"}},
        {"CREATE OR REPLACE TRIGGER trg_s\nBEFORE INSERT ON zarn_t\nFOR EACH ROW\nBEGIN\n  :NEW.name = 'x';\nEND;",
         "CREATE OR REPLACE TRIGGER trg_s\nBEFORE INSERT ON zarn_t\nFOR EACH ROW\nBEGIN\n  :NEW.name := 'x';\nEND;",
         "TRG_S", "TRIGGER", {"2|13|PLS-00103: Encountered the symbol \"=\" when expecting"}},
    };
    run(pckSpec);
    for (const Case& c : cases) {
        EXPECT_TRUE(run(c.broken).compiledWithErrors) << c.name;
        // The status of the object the text creates (the body for a package body).
        const std::string status = std::string("select status from user_objects where object_name = '") + c.name +
                                   "' and object_type = '" + c.type + "'";
        EXPECT_EQ(scalar(status), "INVALID") << c.name;
        const std::vector<std::string> errors =
            rows(std::string("select line || '|' || position || '|' || text from user_errors where name = '") +
                 c.name + "' order by sequence");
        ASSERT_EQ(errors.size(), c.errors.size()) << c.name;
        for (size_t i = 0; i < errors.size(); ++i)
            EXPECT_EQ(errors[i].substr(0, c.errors[i].size()), c.errors[i]) << c.name;
        EXPECT_FALSE(run(c.fixed).compiledWithErrors) << c.name;
        EXPECT_EQ(scalar(status), "VALID") << c.name;
        EXPECT_EQ(scalar(std::string("select count(*) from user_errors where name = '") + c.name + "'"), "0");
    }
}

TEST_F(PlsqlTest, CallOfInvalidUnitFailsWithItsErrors)
{
    run("CREATE OR REPLACE PROCEDURE broken IS BEGIN x := 1; END;");
    std::string message;
    EXPECT_EQ(errorCode("begin broken; end;", &message), 6550);
    EXPECT_NE(message.find("PLS-00905: object SYS.BROKEN is invalid"), std::string::npos) << message;
}

// A function whose return type went away with its table, or is a reserved word, is an
// invalid unit with its errors: calls of it fail with the server's error, the process lives.
TEST_F(PlsqlTest, FunctionWhoseReturnTypeDoesNotResolveIsInvalid)
{
    run("create table fz_rt (c number)");
    run("CREATE OR REPLACE FUNCTION fz_rtf RETURN fz_rt.c%TYPE IS BEGIN RETURN 1; END;");
    EXPECT_EQ(scalar("select fz_rtf from dual"), "1");
    run("drop table fz_rt");
    struct Case
    {
        const char* name;
        std::string create; // empty: the function above
        const char* firstError;
    };
    const Case cases[] = {
        {"FZ_RTF", "", "PLS-00201: identifier 'FZ_RT.C' must be declared"},
        {"FZ_SELF", "CREATE OR REPLACE FUNCTION fz_self RETURN nosuch%TYPE IS BEGIN RETURN fz_self; END;",
         "PLS-00201: identifier 'NOSUCH' must be declared"},
        {"FZ_AND", "CREATE OR REPLACE FUNCTION fz_and RETURN and IS BEGIN RETURN 1; END;",
         "PLS-00103: Encountered the symbol \"AND\""},
        {"FZ_OR", "CREATE OR REPLACE FUNCTION fz_or RETURN or IS BEGIN RETURN 1; END;",
         "PLS-00103: Encountered the symbol \"OR\""},
        {"FZ_SELECT", "CREATE OR REPLACE FUNCTION fz_select RETURN select IS BEGIN RETURN 1; END;",
         "PLS-00103: Encountered the symbol \"SELECT\""},
        {"FZ_FROM", "CREATE OR REPLACE FUNCTION fz_from RETURN from IS BEGIN RETURN 1; END;",
         "PLS-00103: Encountered the symbol \"FROM\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string name = c.name;
        if (!c.create.empty()) EXPECT_TRUE(run(c.create).compiledWithErrors);
        std::string message;
        EXPECT_EQ(errorCode("select " + name + " from dual", &message), 6575);
        EXPECT_EQ(message, "ORA-06575: Package or function " + name + " is in an invalid state");
        EXPECT_TRUE(run("alter function " + name + " compile").compiledWithErrors);
        EXPECT_EQ(errorCode("begin if " + name + " = 1 then null; end if; end;", &message), 6550);
        EXPECT_NE(message.find("PLS-00905: object SYS." + name + " is invalid"), std::string::npos) << message;
        EXPECT_EQ(scalar("select status from user_objects where object_name = '" + name + "'"), "INVALID");
        const std::string first =
            scalar("select text from user_errors where name = '" + name + "' and sequence = 1");
        EXPECT_EQ(first.substr(0, std::string(c.firstError).size()), c.firstError);
    }
    EXPECT_EQ(scalar("select 'alive' from dual"), "alive");
}

TEST_F(PlsqlTest, ChangedTableInvalidatesDependentsThatRecompileOnUse)
{
    run(kTable);
    run("CREATE OR REPLACE FUNCTION row_count RETURN NUMBER IS n NUMBER; BEGIN SELECT COUNT(*) INTO n FROM zarn_t; "
        "RETURN n; END;");
    run("insert into zarn_t values (1, 'a')");
    EXPECT_EQ(scalar("select row_count from dual"), "1");
    run("alter table zarn_t add (extra number)");
    EXPECT_EQ(scalar("select status from user_objects where object_name = 'ROW_COUNT'"), "INVALID");
    ora::BindSet binds;
    binds["N"] = bind(ora::Value());
    run("begin :n := row_count; end;", binds);
    EXPECT_EQ(binds["N"].value.asInt(), 1);
    EXPECT_EQ(scalar("select status from user_objects where object_name = 'ROW_COUNT'"), "VALID");
    run("drop table zarn_t");
    EXPECT_EQ(scalar("select status from user_objects where object_name = 'ROW_COUNT'"), "INVALID");
    run("alter function row_count compile");
    EXPECT_EQ(scalar("select status from user_objects where object_name = 'ROW_COUNT'"), "INVALID");
    EXPECT_EQ(scalar("select count(*) from user_errors where name = 'ROW_COUNT'"), "2");
}

TEST_F(PlsqlTest, PackageStatePerSessionAndDiscardedOnceAfterReplace)
{
    const std::string body = "CREATE OR REPLACE PACKAGE BODY pck_state IS\n"
                             "  FUNCTION get RETURN VARCHAR2 IS BEGIN RETURN g_user; END;\n"
                             "  PROCEDURE init(p VARCHAR2) IS BEGIN g_user := p; END;\nEND;";
    run("CREATE OR REPLACE PACKAGE pck_state IS\n  g_user VARCHAR2(30);\n  FUNCTION get RETURN VARCHAR2;\n"
        "  PROCEDURE init(p VARCHAR2);\nEND;");
    run(body);
    run("grant execute on pck_state to system");
    run("begin pck_state.init('ANA'); end;");
    EXPECT_EQ(scalar("select pck_state.get from dual"), "ANA");
    std::unique_ptr<inst::Session> other = logon("SYSTEM", "manager");
    ora::BindSet binds;
    binds["R"] = bind(ora::Value());
    inst::executeStatement(*other, "begin :r := sys.pck_state.get; end;", binds);
    EXPECT_TRUE(binds["R"].value.isNull());

    // Replaced by the other session (the same text: a compile all the same).
    std::string replaced = body;
    replaced.replace(replaced.find("pck_state"), 9, "sys.pck_state");
    inst::executeStatement(*other, replaced, binds);
    std::string message;
    EXPECT_EQ(errorCode("select pck_state.get from dual", &message), 4068);
    EXPECT_EQ(message.rfind("ORA-04068: existing state of packages has been discarded", 0), 0u) << message;
    EXPECT_EQ(scalar("select nvl(pck_state.get, 'fresh') from dual"), "fresh");
}

TEST_F(PlsqlTest, DefinersRightsAndTheExecutePrivilege)
{
    run("create user owner_a identified by a");
    run("grant connect, resource to owner_a");
    run("create user caller_b identified by b");
    run("grant connect to caller_b");
    std::unique_ptr<inst::Session> a = logon("OWNER_A", "a");
    ora::BindSet none;
    inst::executeStatement(*a, "create table t (x number)", none);
    inst::executeStatement(*a, "insert into t values (1)", none);
    inst::executeStatement(*a, "commit", none);
    inst::executeStatement(*a, "CREATE PROCEDURE count_t(n OUT NUMBER) IS BEGIN SELECT COUNT(*) INTO n FROM t; END;",
                           none);
    inst::executeStatement(*a, "CREATE PROCEDURE run_it(p VARCHAR2) IS BEGIN EXECUTE IMMEDIATE p; END;", none);
    inst::executeStatement(*a, "CREATE PROCEDURE run_mine(p VARCHAR2) AUTHID CURRENT_USER IS BEGIN "
                               "EXECUTE IMMEDIATE p; END;",
                           none);

    std::unique_ptr<inst::Session> b = logon("CALLER_B", "b");
    ora::BindSet binds;
    binds["N"] = bind(ora::Value());
    auto fails = [&](const std::string& sql) {
        try {
            inst::executeStatement(*b, sql, binds);
        } catch (const inst::OraError& e) {
            return e.code();
        }
        return 0;
    };
    // Without EXECUTE the procedure is not there for B.
    EXPECT_EQ(fails("begin owner_a.count_t(:n); end;"), 6550);
    inst::executeStatement(*a, "grant execute on count_t to caller_b", none);
    inst::executeStatement(*a, "grant execute on run_it to caller_b", none);
    inst::executeStatement(*a, "grant execute on run_mine to caller_b", none);
    // With it, the procedure reads the owner's table with the owner's rights.
    EXPECT_EQ(fails("begin owner_a.count_t(:n); end;"), 0);
    EXPECT_EQ(binds["N"].value.asInt(), 1);
    EXPECT_EQ(fails("select count(*) from owner_a.t"), 942);
    // Dynamic SQL of a definer's-rights unit grants as the owner, in the owner's schema.
    EXPECT_EQ(fails("begin owner_a.run_it('GRANT SELECT ON \"T\" TO CALLER_B'); end;"), 0);
    EXPECT_EQ(scalar("select grantor from dba_tab_privs where owner = 'OWNER_A' and grantee = 'CALLER_B' "
                     "and table_name = 'T'"),
              "OWNER_A");
    EXPECT_EQ(fails("select count(*) from owner_a.t"), 0);
    // An invoker's-rights unit runs with the caller's: B may not grant A's table.
    EXPECT_NE(fails("begin owner_a.run_mine('GRANT DELETE ON OWNER_A.T TO CALLER_B'); end;"), 0);
    EXPECT_EQ(scalar("select user from dual"), "SYS");
}

// The worksheet reads compile errors straight from OBJ$ and ERROR$, in an older
// and a newer form, for the units compiled since the time it read before.
TEST_F(PlsqlTest, CompileErrorsReadFromTheCatalogTables)
{
    run("CREATE OR REPLACE PACKAGE pck_c IS\n  PROCEDURE p;\nEND;");
    run("CREATE OR REPLACE PACKAGE BODY pck_c IS\n  PROCEDURE p IS\n  BEGIN\n    x := 1;\n  END;\nEND;");
    ora::BindSet binds;
    binds["TRENCAS"] = bind(ora::Value(), ora::DataType::Date);
    run("begin dbms_lock.sleep(1.1); end;"); // the body's compile second is over
    run("begin :trencas := sysdate; end;", binds);
    run("CREATE OR REPLACE PROCEDURE prc_c IS\nBEGIN\n  y := 2;\nEND;");

    const std::string oldForm = "select  o.name object, e.line line,e.position position,e.text text"
                                " from sys.obj$ o, sys.error$ e where o.obj#=e.obj#"
                                " and  o.type in (4,7,8,9,11,12) and o.owner#=userenv('SCHEMAID')"
                                " and o.mtime >= :trenCas order by o.name,line";
    std::string newForm = oldForm;
    newForm.replace(newForm.find("e.position position"), 19, "e.position# position");
    newForm.replace(newForm.find("o.type in"), 9, "o.type# in");
    for (const std::string& query : {oldForm, newForm}) {
        // The package body was compiled before the time read: only the procedure's rows.
        std::vector<std::string> found = rows(query, binds);
        std::sort(found.begin(), found.end());
        EXPECT_EQ(found, (std::vector<std::string>{"PRC_C|3|3|PL/SQL: Statement ignored",
                                                   "PRC_C|3|3|PLS-00201: identifier 'Y' must be declared"}))
            << query;
    }

    // COMPILE BODY compiles the body only; COMPILE PACKAGE both, each a new compile time.
    run("CREATE OR REPLACE PROCEDURE prc_c IS\nBEGIN\n  NULL;\nEND;");
    const std::string times = "select object_type || ' ' || status || ' ' || case when last_ddl_time >= :trencas "
                              "then 'new' else 'old' end from user_objects where object_name = 'PCK_C' order by 1";
    auto statuses = [&] { return rows(times, binds); };
    EXPECT_EQ(statuses(), (std::vector<std::string>{"PACKAGE BODY INVALID old", "PACKAGE VALID old"}));
    EXPECT_TRUE(run("ALTER PACKAGE SYS.\"PCK_C\" COMPILE BODY").compiledWithErrors);
    EXPECT_EQ(statuses(), (std::vector<std::string>{"PACKAGE BODY INVALID new", "PACKAGE VALID old"}));
    run("ALTER PACKAGE SYS.\"PCK_C\" COMPILE PACKAGE");
    EXPECT_EQ(statuses(), (std::vector<std::string>{"PACKAGE BODY INVALID new", "PACKAGE VALID new"}));
}

// ALTER VIEW ... COMPILE: an invalid view stays INVALID with its error at line 0 and the
// compile's warning; once its table fits again it compiles VALID and its errors go.
TEST_F(PlsqlTest, AlterViewCompileRecordsTheViewsErrorOrValidatesIt)
{
    run("create table arh_t (a number, b number)");
    run("create view v_arh as select a, b from arh_t");
    run("alter table arh_t drop column b");
    const std::string state = "select status from user_objects where object_name = 'V_ARH'";
    const std::string errors = "select type || '|' || line || '|' || position || '|' || text from user_errors "
                               "where name = 'V_ARH'";
    ASSERT_EQ(scalar(state), "INVALID");
    EXPECT_TRUE(run("ALTER VIEW v_arh COMPILE").compiledWithErrors);
    EXPECT_EQ(scalar(state), "INVALID");
    EXPECT_EQ(rows(errors), (std::vector<std::string>{"VIEW|0|0|ORA-00904: \"B\": invalid identifier"}));

    run("alter table arh_t add (b number)");
    EXPECT_FALSE(run("ALTER VIEW SYS.\"V_ARH\" COMPILE").compiledWithErrors);
    EXPECT_EQ(scalar(state), "VALID");
    EXPECT_TRUE(rows(errors).empty());
    EXPECT_THROW(run("ALTER VIEW v_arh READ ONLY"), inst::OraError);
}
