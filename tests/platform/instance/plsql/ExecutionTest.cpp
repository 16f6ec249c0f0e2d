#include "PlsqlTestSupport.h"

TEST_F(PlsqlTest, AnonymousBlockWithBinds)
{
    ora::BindSet binds;
    binds["A"] = bind(ora::Value(std::int64_t(20)));
    binds["R"] = bind(ora::Value());
    run("declare x number := 1; begin for i in 1..:a loop x := x + i; end loop; :r := 'sum ' || x; end;", binds);
    EXPECT_EQ(binds["R"].value.asText().toStdString(), "sum 211");
    // An IN bind the block does not assign keeps its value.
    EXPECT_EQ(binds["A"].value.asInt(), 20);
}

TEST_F(PlsqlTest, ConstructsGiveTheirResults)
{
    run("create table emp (id number primary key, name varchar2(20), sal number(8,2))");
    run("insert into emp values (1, 'ANA', 100)");
    run("insert into emp values (2, 'BOR', 200)");
    run("insert into emp values (3, 'CIL', 300)");
    struct Case
    {
        const char* block;
        const char* output;
    };
    const Case cases[] = {
        // control flow, labels, CASE
        {"declare n pls_integer := 0; s varchar2(100); begin\n"
         "  <<outer>> for i in reverse 1..4 loop\n"
         "    continue when i = 3;\n"
         "    while n < 10 loop n := n + i; exit outer when n > 8; end loop;\n"
         "    s := s || i || ',';\n"
         "  end loop outer;\n"
         "  s := s || case when n > 8 then 'big' else 'small' end;\n"
         "  case mod(n, 2) when 0 then s := s || ' even'; else s := s || ' odd'; end case;\n"
         "  if n < 0 then null; elsif n = 12 then s := s || ' twelve'; else s := s || ' ' || n; end if;\n"
         "  dbms_output.put_line(s); end;",
         "big even twelve"},
        // records, %ROWTYPE, %TYPE, index-by tables with integer and text keys
        {"declare r emp%rowtype; n emp.name%type; type t is table of varchar2(10) index by binary_integer;\n"
         "  v t; type m is table of number index by varchar2(10); w m; k varchar2(10); i pls_integer;\n"
         "begin select * into r from emp where id = 2; n := r.name;\n"
         "  v(5) := 'e'; v(2) := 'b'; v(9) := 'i'; v.delete(9); i := v.first;\n"
         "  while i is not null loop n := n || v(i); i := v.next(i); end loop;\n"
         "  w('x') := 1; w('a') := 2; k := w.first;\n"
         "  dbms_output.put_line(n || ' ' || v.count || ' ' || k || w(k) || ' ' ||\n"
         "    case when v.exists(9) then 'y' else 'n' end || ' ' || r.sal); end;",
         "BORbe 2 a2 n 200"},
        // exceptions: predefined, user, EXCEPTION_INIT, RAISE_APPLICATION_ERROR, re-raise
        {"declare e exception; missing exception; pragma exception_init(missing, -942); x number;\n"
         "begin\n"
         "  begin select sal into x from emp where id = 9; exception when no_data_found then\n"
         "    dbms_output.put_line('ndf ' || sqlcode); end;\n"
         "  begin select sal into x from emp; exception when too_many_rows then\n"
         "    dbms_output.put_line(sqlerrm); end;\n"
         "  begin x := 1 / 0; exception when zero_divide then dbms_output.put_line('zd'); end;\n"
         "  begin raise e; exception when e then dbms_output.put_line(sqlcode || ' ' || sqlerrm); end;\n"
         "  begin execute immediate 'drop table no_such'; exception when missing then\n"
         "    dbms_output.put_line('init ' || sqlcode); end;\n"
         "  begin begin raise_application_error(-20012, 'bad ' || 7); exception when others then raise; end;\n"
         "  exception when others then dbms_output.put_line(sqlcode || ' ' || sqlerrm); end;\n"
         "  declare s varchar2(3); begin s := 'abcd'; exception when value_error then\n"
         "    dbms_output.put_line(sqlerrm); end;\n"
         "end;",
         "ndf 100\nORA-01422: exact fetch returns more than requested number of rows\nzd\n"
         "1 User-Defined Exception\ninit -942\n-20012 ORA-20012: bad 7\n"
         "ORA-06502: PL/SQL: numeric or value error: character string buffer too small"},
        // explicit cursors with parameters, attributes, FOR loops, FOR UPDATE and CURRENT OF
        {"declare cursor c(p_min number) is select id, name from emp where sal >= p_min order by id for update;\n"
         "  r c%rowtype; s varchar2(100);\n"
         "begin open c(200);\n"
         "  loop fetch c into r; exit when c%notfound;\n"
         "    update emp set sal = sal + 1 where current of c; s := s || r.name || c%rowcount; end loop;\n"
         "  s := s || case when c%isopen then ' open' end; close c;\n"
         "  for x in (select name, sal from emp order by id) loop s := s || ' ' || x.sal; end loop;\n"
         "  for y in c(300) loop s := s || ' ' || y.name; end loop;\n"
         "  update emp set sal = sal where id > 1; s := s || ' ' || sql%rowcount;\n"
         "  dbms_output.put_line(s); end;",
         "BOR1CIL2 open 100 201 301 CIL 2"},
        // dynamic SQL: DDL, USING, INTO, OPEN FOR a text
        {"declare n number; c sys_refcursor; v varchar2(20);\n"
         "begin execute immediate 'create table dyn (a number)';\n"
         "  execute immediate 'insert into dyn values (:x)' using 41;\n"
         "  execute immediate 'select a + :y from dyn' into n using 1;\n"
         "  open c for 'select name from emp where id = :i' using 3; fetch c into v; close c;\n"
         "  dbms_output.put_line(n || ' ' || v || ' ' || sql%rowcount); end;",
         "42 CIL 1"},
        // local subprograms: defaults, named notation, OUT and IN OUT, recursion
        {"declare total number := 0;\n"
         "  function fact(n pls_integer) return number is begin\n"
         "    if n <= 1 then return 1; end if; return n * fact(n - 1); end;\n"
         "  procedure add_to(a number, b number := 10, c out number, d in out number) is begin\n"
         "    c := a + b; d := d * 2; total := total + c; end;\n"
         "  x number; y number := 3;\n"
         "begin add_to(1, c => x, d => y); add_to(b => 1, a => 2, c => x, d => y);\n"
         "  dbms_output.put_line(fact(10) || ' ' || x || ' ' || y || ' ' || total); end;",
         "3628800 3 12 14"},
        // a forward declaration lets two subprograms call each other; a nested one the one around it
        {"declare function odd(n pls_integer) return varchar2;\n"
         "  function even(n pls_integer) return varchar2 is begin\n"
         "    if n = 0 then return 'even'; end if; return odd(n - 1); end;\n"
         "  function odd(n pls_integer) return varchar2 is begin\n"
         "    if n = 0 then return 'odd'; end if; return even(n - 1); end;\n"
         "  procedure down(n pls_integer) is\n"
         "    procedure step is begin dbms_output.put(n); down(n - 1); end;\n"
         "  begin if n > 0 then step; end if; end;\n"
         "begin down(3); dbms_output.put_line(' ' || even(7) || ' ' || odd(4)); end;",
         "321 odd odd"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(printed(c.block), c.output) << c.block;
}

TEST_F(PlsqlTest, UnhandledErrorReachesClientWithBacktrace)
{
    run("create table t1 (a number)");
    run("CREATE OR REPLACE PROCEDURE fail_inner IS\n  x NUMBER;\nBEGIN\n  SELECT a INTO x FROM t1;\nEND;");
    std::string message;
    EXPECT_EQ(errorCode("declare\n  y number;\nbegin\n  fail_inner;\nend;", &message), 1403);
    EXPECT_EQ(message, "ORA-01403: no data found\nORA-06512: at \"SYS.FAIL_INNER\", line 4\nORA-06512: at line 4");
    EXPECT_EQ(errorCode("begin raise_application_error(-20500, 'Napaka'); end;", &message), 20500);
    EXPECT_EQ(message, "ORA-20500: Napaka\nORA-06512: at line 1");
    EXPECT_EQ(errorCode("declare e exception; begin raise e; end;", &message), 6510);
    EXPECT_EQ(message.rfind("ORA-06510: PL/SQL: unhandled user-defined exception", 0), 0u);
    // A statement's ORA-00001 is no user-defined exception, though its code is 1.
    run("create table t1k (a number primary key)");
    run("insert into t1k values (1)");
    EXPECT_EQ(errorCode("begin insert into t1k values (1); end;", &message), 1);
    EXPECT_EQ(message.rfind("ORA-00001: unique constraint", 0), 0u) << message;
}

TEST_F(PlsqlTest, RefCursorOutBindIsFetchedByTheClient)
{
    run("create table t2 (a number, b varchar2(5))");
    run("insert into t2 values (1, 'x')");
    run("insert into t2 values (2, 'y')");
    run("CREATE OR REPLACE PROCEDURE open_rows(p_min NUMBER, p_curs OUT SYS_REFCURSOR) IS\n"
        "BEGIN\n  OPEN p_curs FOR SELECT a, b FROM t2 WHERE a >= p_min ORDER BY a;\nEND;");
    ora::BindSet binds;
    binds["CURS"] = bind(ora::Value(), ora::DataType::Cursor);
    run("begin open_rows(1, :curs); end;", binds);
    ASSERT_TRUE(binds["CURS"].value.isCursor());
    const std::shared_ptr<ora::Statement> c = binds["CURS"].value.asCursor();
    ASSERT_EQ(c->columns().size(), 2u);
    EXPECT_EQ(c->columns()[1].name.toStdString(), "B");
    std::vector<ora::Row> rows;
    EXPECT_EQ(c->fetch(10, rows), 2);
    EXPECT_EQ(rows[1][1].asText().toStdString(), "y");
}

TEST_F(PlsqlTest, StoredFunctionsInSql)
{
    run("create table t3 (a number)");
    run("CREATE OR REPLACE FUNCTION twice(p NUMBER) RETURN NUMBER IS BEGIN RETURN p * 2; END;");
    run("CREATE OR REPLACE PACKAGE pck_f IS FUNCTION label(p VARCHAR2, q VARCHAR2 := '!') RETURN VARCHAR2; END;");
    run("CREATE OR REPLACE PACKAGE BODY pck_f IS FUNCTION label(p VARCHAR2, q VARCHAR2 := '!') RETURN VARCHAR2 IS "
        "BEGIN RETURN '<' || p || q || '>'; END; END;");
    run("insert into t3 values (twice(21))");
    EXPECT_EQ(rows("select a, pck_f.label(a), sys.pck_f.label('x', '?') from t3 where twice(a) = 84"),
              (std::vector<std::string>{"42|<42!>|<x?>"}));
    std::string message;
    EXPECT_EQ(errorCode("select no_such_function(1) from dual", &message), 904);
}

TEST_F(PlsqlTest, TransactionControlInsideBlocks)
{
    run("create table tx (a number)");
    run("begin insert into tx values (1); savepoint s1; insert into tx values (2); rollback to savepoint s1;"
        " insert into tx values (3); commit; insert into tx values (4); rollback; end;");
    EXPECT_EQ(rows("select a from tx order by a"), (std::vector<std::string>{"1", "3"}));
    EXPECT_FALSE(session_->inTransaction());
}
