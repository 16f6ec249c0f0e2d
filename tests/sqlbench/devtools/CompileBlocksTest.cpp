// The editor's blocks: where they end, which lines they keep and where the server's
// lines land in the editor.
#include "CompileBlocks.h"

#include "QtPrint.h"

#include <gtest/gtest.h>

using namespace CompileBlocks;

namespace {

const QStringList kText = {
    "CREATE OR REPLACE PACKAGE BODY ZARN.PCKDEMO IS", // 1
    "",                                               // 2
    "  PROCEDURE P IS",                               // 3
    "  BEGIN",                                        // 4
    "    x := 1;",                                    // 5
    "  END;",                                         // 6
    "END;",                                           // 7
    "/",                                              // 8
    "/* a comment opener ends no block",              // 9
    "/  ",                                            // 10
    "/",                                              // 11: an empty block
    "",                                               // 12
    "CREATE OR REPLACE TRIGGER BT1",                  // 13
    "BEFORE INSERT ON T",                             // 14
    "FOR EACH ROW",                                   // 15
    "   ",                                            // 16
    "DECLARE",                                        // 17
    "  n NUMBER;",                                    // 18
    "BEGIN",                                          // 19
    "  n := 1;",                                      // 20
    "END;",                                           // 21
    "/",                                              // 22
    "-- the next unit",                               // 23
    "create procedure vuzodi.p is begin null; end;",  // 24
};

TEST(CompileBlocks, CutsAtSlashLinesAndKeepsEachLinesEditorLine)
{
    const std::vector<Block> blocks = cut(kText);
    ASSERT_EQ(blocks.size(), 4u);
    EXPECT_EQ(blocks[0].lines, (std::vector<int>{1, 3, 4, 5, 6, 7}));
    EXPECT_TRUE(
        blocks[0].text.startsWith("CREATE OR REPLACE PACKAGE BODY ZARN.PCKDEMO IS\r\n  PROCEDURE P IS\r\n"));
    EXPECT_EQ(blocks[1].lines, (std::vector<int>{9}));
    EXPECT_EQ(blocks[1].header.keptLine, -1);
    EXPECT_EQ(blocks[2].lines, (std::vector<int>{13, 14, 15, 17, 18, 19, 20, 21}));
    EXPECT_EQ(blocks[3].lines, (std::vector<int>{23, 24}));
    EXPECT_EQ(cut({"select 1 from dual"}).size(), 1u) << "a text without a slash line is one block";
}

TEST(CompileBlocks, MapsTheServersLinesToEditorLines)
{
    const std::vector<Block> blocks = cut(kText);
    EXPECT_EQ(editorLine(blocks[0], 4), 5) << "past a blank line";
    EXPECT_EQ(editorLine(blocks[0], 1), 1);
    EXPECT_EQ(editorLine(blocks[0], 99), 7) << "beyond the block: its last line";
    EXPECT_EQ(blocks[2].triggerStart, 3);
    EXPECT_EQ(editorLine(blocks[2], 4), 20) << "a trigger counts from its DECLARE";
    EXPECT_EQ(editorLine(blocks[2], 1), 17);
    EXPECT_EQ(editorLine(blocks[3], 1), 24) << "a unit counts from its CREATE line";
    EXPECT_EQ(editorLine(blocks[3], 0), 24) << "a view's error has line 0";

    const std::vector<Block> noDeclare =
        cut({"CREATE TRIGGER T2 BEFORE DELETE ON T", "BEGIN", "  x;", "END;"});
    EXPECT_EQ(editorLine(noDeclare[0], 2), 3) << "without DECLARE from its BEGIN";
}

TEST(CompileBlocks, TakesTheOwnerFromTheCreateHeader)
{
    struct Case
    {
        const char* text;
        const char* owner;
        const char* name;
        const char* type;
    };
    const Case cases[] = {
        {"CREATE OR REPLACE PACKAGE BODY ZARN.PCKDEMO IS", "ZARN", "PCKDEMO", "PACKAGE BODY"},
        {"create or replace package pckdemo is", "", "PCKDEMO", "PACKAGE"},
        {"create or replace procedure \"Zarn\".\"Prc\" is", "Zarn", "Prc", "PROCEDURE"},
        {"  create  or replace force view vuzodi . v_x as select 1 x from dual", "VUZODI", "V_X", "VIEW"},
        {"/* head\r\n  lines */\r\nCREATE FUNCTION F RETURN NUMBER IS", "", "F", "FUNCTION"},
        {"CREATE OR REPLACE TRIGGER VUDO1.BTPR107PAR", "VUDO1", "BTPR107PAR", "TRIGGER"},
        {"CREATE TABLE ZARN.T (A NUMBER)", "", "", ""},
        {"BEGIN\r\n  EXECUTE IMMEDIATE 'CREATE PROCEDURE ZARN.X IS BEGIN NULL; END;';\r\nEND;", "", "", ""},
    };
    for (const Case& c : cases) {
        const Header header = headerOf(c.text);
        EXPECT_EQ(header.owner, c.owner) << c.text;
        EXPECT_EQ(header.name, c.name) << c.text;
        EXPECT_EQ(header.type, c.type) << c.text;
    }
}

} // namespace
