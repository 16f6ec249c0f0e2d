#include "ClientInstanceFixture.h"
#include "TDBMS_Output.h"
#include "TOracleDataSet.h"
#include "TOraclePackage.h"
#include "TOracleQuery.h"
#include "ValueText.h"

#include <gtest/gtest.h>

namespace {

struct PlsqlOnInstance : ClientInstanceFixture
{
    void SetUp() override
    {
        ClientInstanceFixture::SetUp();
        query.SetSession(&session);
    }

    TOracleQuery query;
};

TEST_F(PlsqlOnInstance, OutAndInOutVariablesComeBackFromABlock)
{
    query.SetSQLText("begin\n"
                     "  :result := upper(:inp) || '-' || :n;\n"
                     "  :n := :n + 1;\n"
                     "  select hired into :d from emp where id = 3;\n"
                     "  :empty := '';\n"
                     "end;");
    query.DeclareVariable("result", otString);
    query.DeclareVariable("inp", otString);
    query.DeclareVariable("n", otInteger);
    query.DeclareVariable("d", otDate);
    query.DeclareVariable("empty", otString);
    query.SetVariable("inp", "abc");
    query.SetVariable("n", "4294967296");
    query.SetVariable("empty", "was set");
    query.Execute();
    EXPECT_EQ(query.StatementType(), ora::StatementKind::PlSql);
    EXPECT_EQ(query.GetVariable("result"), ora::Value("ABC-4294967296"));
    EXPECT_EQ(query.GetVariable("n"), ora::Value(std::int64_t(4294967297)));
    EXPECT_EQ(query.GetVariable("d"), ora::Value(ora::naiveDateTime(QDate(2021, 6, 1), QTime(8, 30))));
    EXPECT_TRUE(query.GetVariable("empty").isNull());

    // A long text out of a block (a script row of 30000 characters).
    query.SetSQLText("begin :txt := rpad('x', 30000, 'y'); end;");
    query.DeleteVariables();
    query.DeclareVariable("txt", otLong);
    query.Execute();
    ASSERT_TRUE(query.GetVariable("txt").isText());
    EXPECT_EQ(query.GetVariable("txt").asText().size(), 30000);
}

TEST_F(PlsqlOnInstance, RefCursorIsFetchedByTheDataSetItIsHandedTo)
{
    TOracleDataSet rows;
    rows.SetReadBuffer(2);
    query.SetSQLText("begin open :curs for select id, name from emp where id >= :low order by id; end;");
    query.DeclareVariable("curs", otCursor);
    query.DeclareVariable("low", otInteger);
    query.SetVariable("low", 1);
    query.SetComplexVariable("curs", &rows);
    query.Execute();
    ASSERT_TRUE(rows.Active());
    EXPECT_EQ(rows.Session(), &session);
    EXPECT_EQ(rows.RecordCount(), 2);
    EXPECT_EQ(rows.FieldByName("NAME").AsString(), "ANA");
    rows.Last();
    EXPECT_EQ(rows.RecordCount(), 3);
    EXPECT_EQ(rows.FieldByName("NAME").AsString(), "CIRIL");

    // The same block again hands over a fresh cursor.
    query.SetVariable("low", 3);
    query.Execute();
    EXPECT_EQ(rows.RecordCount(), 1);
    EXPECT_EQ(rows.FieldByName("ID").AsInteger(), 3);
}

TEST_F(PlsqlOnInstance, ServerOutputIsReadLineByLineUntilNoneIsLeft)
{
    TDBMS_Output output(&session);
    output.SetBufferSize(100000);
    output.Enable();
    query.SetSQLText("begin\n"
                     "  dbms_output.put_line('first');\n"
                     "  dbms_output.put_line(null);\n"
                     "  dbms_output.put('thi');\n"
                     "  dbms_output.put_line('rd');\n"
                     "end;");
    query.Execute();
    EXPECT_EQ(output.GetLines(), QStringList({"first", "", "third"}));
    QString line;
    EXPECT_FALSE(output.GetLine(line));

    output.Disable();
    query.Execute();
    EXPECT_EQ(output.GetLines(), QStringList());
}

TEST_F(PlsqlOnInstance, PackageProceduresAndFunctionsAreCalledWithTheirArguments)
{
    zarnScript("create or replace package pckdemo is\n"
               "  procedure count_from(p_low in number, p_count out number);\n"
               "  function greet(p_name varchar2) return varchar2;\n"
               "  function emp_count return number;\n"
               "end;\n"
               "/\n"
               "create or replace package body pckdemo is\n"
               "  procedure count_from(p_low in number, p_count out number) is\n"
               "  begin\n"
               "    select count(*) into p_count from emp where id >= p_low;\n"
               "  end;\n"
               "  function greet(p_name varchar2) return varchar2 is\n"
               "  begin\n"
               "    return 'Hello ' || p_name;\n"
               "  end;\n"
               "  function emp_count return number is\n"
               "    n number;\n"
               "  begin\n"
               "    select count(*) into n from emp;\n"
               "    return n;\n"
               "  end;\n"
               "end;\n"
               "/\n");
    TOraclePackage package;
    package.SetSession(&session);
    package.SetPackageName("zarn.pckDemo");
    const auto values = package.CallProcedure(
        "count_from", {{"", ora::Value(2), otInteger}, {"p_count", {}, otInteger, ora::BindDirection::Out}});
    EXPECT_EQ(values.at(1), ora::Value(2));
    EXPECT_EQ(package.CallStringFunction("greet", {{"p_name", "ANA"}}), "Hello ANA");
    EXPECT_EQ(package.CallIntegerFunction("emp_count"), 3);
    try {
        package.CallProcedure("no_such_routine");
        FAIL() << "an unknown routine ran";
    } catch (const EOracleError& error) {
        EXPECT_EQ(error.ErrorCode(), 6550);
    }
}

TEST_F(PlsqlOnInstance, CompileErrorsAreASuccessWithAFlagAndBlockErrorsGiveLineAndColumn)
{
    query.SetSQLText("create or replace procedure broken is\nbegin\n  no_such_thing;\nend;");
    query.Execute();
    EXPECT_TRUE(query.CompiledWithErrors());
    EXPECT_EQ(zarnColumn("select status from user_objects where object_name = 'BROKEN'"),
              QStringList{"INVALID"});

    query.SQL() = QStringList{"begin", "  null;", "  x := 1;", "end;"};
    try {
        query.Execute();
        FAIL() << "an undeclared name was assigned";
    } catch (const EOracleError& error) {
        EXPECT_EQ(error.ErrorCode(), 6550);
        EXPECT_TRUE(error.Message().startsWith("ORA-06550: line 3, column 3:"))
            << error.Message().toStdString();
    }
    EXPECT_EQ(query.ErrorLine(), 3);
    EXPECT_EQ(query.ErrorPosition(), 3);
}

} // namespace
