#include "plsql/Parser.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace inst::plsql;

namespace {

Unit parseOk(const std::string& text, bool create)
{
    ParseResult r = create ? parseCreateText(text) : parseBlockText(text);
    EXPECT_FALSE(r.error) << text << "\n" << (r.error ? r.error->message : "");
    return r.unit ? std::move(*r.unit) : Unit{};
}

} // namespace

TEST(PlsqlParser, BlocksOfEveryConstruct)
{
    const char* const texts[] = {
        "begin null; end;",
        "BEGIN:NASLEDNJI:=   ZARN.GETSEQUENCE('KA055HC0');END;",
        "declare rez VARCHAR2(100); begin rez:=zarn.pckZorvLog.logOut(:stevec,:status); end;",
        "DECLARE\n  P_OUT VARCHAR2(200):='' ;\nbegin \n  zarn.PCK.PROC(\n        P_IN=> 'abc',\n"
        "        P_OUT=> P_OUT);\nend;",
        "begin\n  FOR row IN (select /*+INDEX(T,I)*/ a,b from T ) LOOP \n     BEGIN\n"
        "        INSERT INTO U.W select * from T where a=row.a and b=row.b;\n"
        "        DELETE T WHERE a=row.a and b=row.b;\n     EXCEPTION\n        WHEN OTHERS THEN NULL;\n"
        "     END;\n   END loop;\nEND;",
        "declare type t_text is table of varchar2(30) index by binary_integer; v t_text; i pls_integer := 0;\n"
        "begin v(1) := 'a'; while i < v.count loop i := i + 1; exit when i > 5; end loop;\n"
        "  for j in reverse 1..v.count loop null; end loop; end;",
        "declare cursor c(p number) is select * from t where x = p for update; r c%rowtype;\n"
        "begin open c(1); fetch c into r; if c%found and not c%isopen then update t set y = 1 where current of c;"
        " elsif sql%rowcount > 0 then null; else raise no_data_found; end if; close c; end;",
        "declare e exception; pragma exception_init(e, -942); begin execute immediate 'drop table x';"
        " exception when e or no_data_found then null; when others then raise_application_error(-20001, sqlerrm);"
        " end;",
        "declare v number; begin execute immediate 'select count(*) from t where a = :1' into v using 5;"
        " select max(a) into v from t; insert into t(a) values (1) returning a into v; commit; rollback;"
        " savepoint s; rollback to savepoint s; lock table t in exclusive mode nowait; end;",
        "declare c sys_refcursor; type rec is record (a number := 1, b varchar2(10) not null default 'x');"
        " r rec; begin open c for select 1 from dual; open c for 'select 1 from dual' using 1; case r.a when 1"
        " then null; else null; end case; <<outer>> loop exit outer; end loop outer; return; end;",
        "declare function f(a in number, b out varchar2, c in out nocopy date) return boolean is begin return true;"
        " end f; procedure p is begin null; end; begin if f(1, x, y) then p; end if; end;",
    };
    for (const char* text : texts)
        parseOk(text, false);
}

TEST(PlsqlParser, BlockStructure)
{
    Unit u = parseOk("DECLARE\n  x INTEGER := 0;\n  CURSOR c IS SELECT 1 FROM dual;\nBEGIN\n  x := x + 1;\n"
                     "  p(x);\nEXCEPTION WHEN OTHERS THEN NULL;\nEND;",
                     false);
    ASSERT_TRUE(u.block);
    ASSERT_EQ(u.block->decls.size(), 2u);
    EXPECT_EQ(u.block->decls[0]->kind, Decl::Variable);
    EXPECT_EQ(u.block->decls[0]->name, "X");
    EXPECT_EQ(u.block->decls[1]->kind, Decl::Cursor);
    ASSERT_EQ(u.block->body.size(), 2u);
    EXPECT_EQ(u.block->body[0]->kind, Stmt::Assign);
    EXPECT_EQ(u.block->body[1]->kind, Stmt::Call);
    ASSERT_EQ(u.block->handlers.size(), 1u);
    EXPECT_EQ(u.block->handlers[0].names[0][0], "OTHERS");
}

TEST(PlsqlParser, StoredUnits)
{
    Unit p = parseOk("CREATE OR REPLACE  PROCEDURE zarn.p(a VARCHAR2, b OUT NUMBER := 5) IS\n"
                     "BEGIN b := 1; END p;",
                     true);
    EXPECT_EQ(p.kind, Unit::Procedure);
    EXPECT_EQ(p.schema, "");
    EXPECT_EQ(p.name, "P");
    EXPECT_TRUE(p.orReplace);
    EXPECT_EQ(p.sourcePos, 19);
    ASSERT_EQ(p.subprogram->params.size(), 2u);
    EXPECT_EQ(p.subprogram->params[1].mode, ParamMode::Out);
    EXPECT_EQ(p.subprogram->params[1].defaultText, "5");

    Unit f = parseOk("create function f return number authid current_user is begin return 1; end;", true);
    EXPECT_EQ(f.kind, Unit::Function);
    EXPECT_FALSE(f.definerRights);

    Unit spec = parseOk("CREATE OR REPLACE PACKAGE ZARN.PCKDEMO IS\n  g NUMBER;\n  PROCEDURE p(x NUMBER);\n"
                        "  FUNCTION f RETURN VARCHAR2;\nEND PCKDEMO;",
                        true);
    EXPECT_EQ(spec.kind, Unit::Package);
    EXPECT_EQ(spec.schema, "ZARN");
    EXPECT_EQ(spec.block->decls.size(), 3u);

    Unit body = parseOk("CREATE OR REPLACE PACKAGE BODY PCKDEMO AS\n  PROCEDURE p(x NUMBER) IS BEGIN g := x; END;\n"
                        "  FUNCTION f RETURN VARCHAR2 IS BEGIN RETURN 'a'; END;\nBEGIN g := 0;\nEND;",
                        true);
    EXPECT_EQ(body.kind, Unit::PackageBody);
    EXPECT_EQ(body.block->body.size(), 1u);
}

TEST(PlsqlParser, TriggerHeaderAndBody)
{
    const std::string text = "CREATE OR REPLACE TRIGGER ZARN.AUDIT_ZSEC_USERS\n"
                              "AFTER INSERT OR UPDATE OF USERNAME, USERENAB OR DELETE ON ZARN.ZSEC_USERS\n"
                              "REFERENCING NEW AS N OLD AS O\nFOR EACH ROW\nWHEN (N.USERENAB = 1)\n"
                              "BEGIN\n  IF INSERTING THEN :N.X := :O.X; END IF;\nEND;";
    Unit t = parseOk(text, true);
    EXPECT_EQ(t.kind, Unit::Trigger);
    EXPECT_EQ(t.name, "AUDIT_ZSEC_USERS");
    EXPECT_EQ(t.trigger.timing, TriggerHeader::After);
    EXPECT_TRUE(t.trigger.onInsert && t.trigger.onUpdate && t.trigger.onDelete);
    EXPECT_EQ(t.trigger.updateColumns, (std::vector<std::string>{"USERNAME", "USERENAB"}));
    EXPECT_EQ(t.trigger.table.schema, "ZARN");
    EXPECT_EQ(t.trigger.newName, "N");
    EXPECT_TRUE(t.trigger.forEachRow);
    EXPECT_EQ(t.trigger.whenText, "N.USERENAB = 1");
    EXPECT_EQ(text.substr(size_t(t.bodyPos), 5), "BEGIN");
    EXPECT_EQ(t.trigger.description.substr(0, 21), "ZARN.AUDIT_ZSEC_USERS");
    EXPECT_EQ(t.trigger.description.back(), '\n');
}

TEST(PlsqlParser, SyntaxErrorsNameTheSymbolAndWhere)
{
    struct Case
    {
        const char* text;
        const char* symbol;
        const char* atText; // the text from the error offset on begins so
    };
    const Case cases[] = {
        {"begin x := 1 end;", "END", "end;"},
        {"begin end;", "END", "end;"},
        {"begin if x then null; end;", ";", ";"},
        {"begin x = 1; end;", "=", "= 1"},
        {"begin null; end", "end-of-file", ""},
        {"declare x number begin null; end;", "BEGIN", "begin"},
        {"begin select a into b from where; end;", "WHERE", "where"},
        {"begin for i in 1 loop null; end loop; end;", "LOOP", "loop"},
        {"begin x := 'abc; end;", "end-of-file", ""},
    };
    for (const Case& c : cases) {
        ParseResult r = parseBlockText(c.text);
        ASSERT_TRUE(r.error) << c.text;
        EXPECT_EQ(r.error->message.rfind(std::string("PLS-00103: Encountered the symbol \"") + c.symbol +
                                             "\" when expecting one of the following:",
                                         0),
                  0u)
            << c.text << "\n"
            << r.error->message;
        EXPECT_EQ(std::string(c.text).substr(size_t(r.error->offset), std::string(c.atText).size()), c.atText)
            << c.text;
    }
}

TEST(PlsqlParser, CreateWithErrorKeepsWhatWasRead)
{
    ParseResult r = parseCreateText("CREATE OR REPLACE PACKAGE BODY ZARN.PCK IS\n  PROCEDURE p IS BEGIN x := ; END;\nEND;");
    ASSERT_TRUE(r.error);
    EXPECT_EQ(r.unit->kind, Unit::PackageBody);
    EXPECT_EQ(r.unit->name, "PCK");
    EXPECT_EQ(r.unit->schema, "ZARN");
}

TEST(PlsqlParser, CreateWithAnUnterminatedLiteralIsASyntaxError)
{
    const std::string text = "CREATE PROCEDURE p IS BEGIN x := 'abc; END;";
    ParseResult r = parseCreateText(text);
    ASSERT_TRUE(r.error);
    EXPECT_EQ(r.error->offset, int(text.find('\'')));
    EXPECT_EQ(r.error->message.rfind("PLS-00103: Encountered the symbol \"end-of-file\"", 0), 0u) << r.error->message;
}

// Every PL/SQL unit of the demo databases' scripts parses.
TEST(PlsqlParser, DemoScripts)
{
    const QDir demo(QStringLiteral(ZORV_SOURCE_DIR "/demo"));
    QDirIterator it(demo.path(), {"*.sql", "*.SQL"}, QDir::Files, QDirIterator::Subdirectories);
    int units = 0;
    while (it.hasNext()) {
        QFile f(it.next());
        // Deployment scripts carry the runner's directives, replaced before the server sees them.
        if (f.fileName().startsWith(demo.filePath("files") + '/')) continue;
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QStringList lines = QString::fromUtf8(f.readAll()).split('\n');
        QString chunk;
        bool inUnit = false;
        for (const QString& line : lines) {
            const QString head = line.trimmed().toUpper();
            if (!inUnit && (head.startsWith("DECLARE") || head.startsWith("BEGIN") ||
                            QRegularExpression("^CREATE (OR REPLACE )?(PROCEDURE|FUNCTION|PACKAGE|TRIGGER)")
                                .match(head)
                                .hasMatch())) {
                inUnit = true;
                chunk.clear();
            }
            if (!inUnit) continue;
            if (line.trimmed() == "/") {
                inUnit = false;
                const std::string text = chunk.trimmed().toStdString();
                const bool create = head.isEmpty() || QString::fromStdString(text).toUpper().startsWith("CREATE");
                ParseResult r = create ? parseCreateText(text) : parseBlockText(text);
                EXPECT_FALSE(r.error) << f.fileName().toStdString() << "\n"
                                      << text << "\n"
                                      << (r.error ? r.error->message : "") << " at "
                                      << (r.error ? text.substr(size_t(r.error->offset), 40) : "");
                ++units;
                continue;
            }
            chunk += line + "\n";
        }
    }
    EXPECT_GT(units, 30);
}
