// The SQL front end on its own: tokens, statement shapes, and the errors the
// server gives for malformed text, with the offset of the failing token.
#include "OraError.h"
#include "sql/Lexer.h"
#include "sql/Parser.h"

#include <gtest/gtest.h>

using namespace inst;
using namespace inst::sql;

namespace {

std::vector<std::string> tokenTexts(std::string_view text)
{
    std::vector<std::string> out;
    for (const Token& t : tokenize(text))
        if (t.kind != Tok::End) out.push_back((t.kind == Tok::Bind ? ":" : "") + t.text);
    return out;
}

struct ErrorCase
{
    const char* sql;
    int code;
    int offset; // -1: not checked
};

} // namespace

TEST(Lexer, BindsLiteralsAndCommentsAsTheServerReadsThem)
{
    // A colon inside a literal is no bind; binds glue to ":=" without blanks.
    EXPECT_EQ(tokenTexts("select to_char(d,'HH24:MI:SS') from t where a=:X"),
              (std::vector<std::string>{"SELECT", "TO_CHAR", "(", "D", ",", "HH24:MI:SS", ")", "FROM", "T", "WHERE", "A",
                                        "=", ":X"}));
    EXPECT_EQ(tokenTexts("begin:naslednji:=   zarn.getSequence('KA055HC0');end;"),
              (std::vector<std::string>{"BEGIN", ":NASLEDNJI", ":=", "ZARN", ".", "GETSEQUENCE", "(", "KA055HC0", ")",
                                        ";", "END", ";"}));
    EXPECT_EQ(tokenTexts("select /*+INDEX(t,i)*/ 'it''s', q'[a'b]', .5, 1e3 -- rest\nfrom \"Mixed$#\""),
              (std::vector<std::string>{"SELECT", "it's", ",", "a'b", ",", ".5", ",", "1e3", "FROM", "Mixed$#"}));
    EXPECT_EQ(tokenTexts("x.y:desc:interval"), (std::vector<std::string>{"X", ".", "Y", ":DESC", ":INTERVAL"}));
}

TEST(Lexer, UnterminatedTextsFail)
{
    for (const char* sql : {"select 'abc from dual", "select \"abc from dual"}) {
        try {
            tokenize(sql);
            ADD_FAILURE() << sql;
        } catch (const OraError& e) {
            EXPECT_TRUE(e.code() == 1756 || e.code() == 1740) << sql;
        }
    }
}

TEST(Parser, OddSpacingAndLayoutOfTheProgramsParse)
{
    for (const char* sql : {
             "select max(sifra900)zadnja from zarn.ka900rep",
             "select po.ORDR_061, po.PERF_061, po. LABG_061 from zarn.po061 po",
             "  select * from    (select conn_sem conn,count(*) stevilo from zarn.zorvsemaphor      group by "
             "conn_sem)order by stevilo desc ",
             "select  sysdate cas from dual",
             "SELECT tabCol.* , tabCom.Comments FROM ALL_TAB_COLUMNS tabCol, ALL_COL_COMMENTS tabCom",
             "select 'DataFile' vrsta,status,name name  from v$datafile\r\n\r\nunion\r\n\r\nselect 'ControlFile' "
             "vrsta,status,name name from v$controlFile",
             "select granted_role Role, min(first_load_time) first, val value from x group by granted_role, val",
             "select * from t where (:tip = 'ALL' or TYPE = :TIP) and not x is null and l.id1(+)/65536=r.usn",
             "insert into zarn.i_xml_x03 ( SIFRAX03, XML__003) values (:SIFRAX03,empty_clob()    ) returning "
             "XML__003 into :XML__003",
             "delete zarn.t where rownum<10",
             "select * from t for update nowait",
             "LOCK TABLE ZARN.KA000HED IN EXCLUSIVE MODE NOWAIT",
             "select level, lpad(' ',level) || op from plan connect by prior id = parent_id start with id = 0",
             "select a from t1 left outer join t2 log on log.x = t1.x and log_dateto is null",
         }) {
        EXPECT_NO_THROW(SqlParser::parseStatementText(sql)) << sql;
    }
}

TEST(Parser, MalformedTextGivesTheServersErrorAndOffset)
{
    const ErrorCase cases[] = {
        {"select 1 from dual;", 911, 18},
        {"select 1 from dual x y", 933, 21},
        {"select 1 dual", 923, -1},
        {"select from dual", 936, 7},
        {"select (1 from dual", 907, 10},
        {"selec 1 from dual", 900, 0},
        {"create table t (a number", 907, -1},
        {"select * from t where a in (1,2", 907, -1},
        {"alter session set nls_date_format=:f", 1027, 34},
        {"insert into t (a, b values (1, 2)", 917, 20},
        {"insert into t (a, b) values (1 2)", 917, 31},
        {"select a23456789012345678901234567890123456789012345678901234567890123456789012345678901234567890123456789"
         "012345678901234567890123456789 from dual",
         972, 7},
    };
    for (const ErrorCase& c : cases) {
        try {
            SqlParser::parseStatementText(c.sql);
            ADD_FAILURE() << c.sql;
        } catch (const OraError& e) {
            EXPECT_EQ(e.code(), c.code) << c.sql << ": " << e.text();
            if (c.offset >= 0) {
                EXPECT_EQ(e.offset(), c.offset) << c.sql;
            }
        }
    }
}

TEST(Parser, HeadingsAreTheExpressionTextWithoutBlanks)
{
    auto stmt = SqlParser::parseStatementText("select count( * ), a.b, 1 + x as Al, \"q\" from t");
    const auto& items = static_cast<const SelectStmt&>(*stmt).query->block->items;
    EXPECT_EQ(items[0].heading, "COUNT(*)");
    EXPECT_EQ(items[1].heading, "B");
    EXPECT_EQ(items[2].alias, "AL");
    EXPECT_EQ(items[3].heading, "q");
}
