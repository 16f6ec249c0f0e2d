// The stored-program browser on the demo's business schema.
#include "plSQLStru.h"

#include "CodeEditor.h"
#include "DevToolsFixture.h"
#include "EditPL.h"
#include "QtPrint.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>

namespace {

class TfmplSQLStruTest : public DevToolsTest
{
protected:
    TfmplSQLStru& open()
    {
        main->currOwner = "ZARN";
        window = std::make_unique<TfmplSQLStru>();
        return *window;
    }

    QStringList children(QTreeWidgetItem* root)
    {
        QStringList names;
        for (int i = 0; i < root->childCount(); ++i)
            names << root->child(i)->text(0);
        return names;
    }

    void select(QTreeWidgetItem* root, const QString& name)
    {
        for (int i = 0; i < root->childCount(); ++i)
            if (root->child(i)->text(0) == name) window->tvSQL->setCurrentItem(root->child(i));
        window->tvSQLClick();
    }

    std::unique_ptr<TfmplSQLStru> window;
};

TEST_F(TfmplSQLStruTest, ShowsSourcesByTypeAndFilters)
{
    open();
    EXPECT_EQ(window->cbUpor->currentText(), "ZARN");
    EXPECT_TRUE(children(window->tnpack).contains("PCKDEMO"));
    EXPECT_TRUE(children(window->tnPackB).contains("PCKDEMO"));
    EXPECT_TRUE(children(window->tnTrigger).contains("BTPR107PAR"));

    select(window->tnPackB, "PCKDEMO");
    EXPECT_EQ(window->meSource->lines().first(), "PACKAGE BODY PCKDEMO IS");
    select(window->tnpack, "PCKDEMO");
    EXPECT_EQ(window->meSource->lines().first(), "PACKAGE PCKDEMO IS");
    select(window->tnTrigger, "BTPR107PAR");
    EXPECT_TRUE(window->meSource->lines().first().startsWith("CREATE OR REPLACE TRIGGER BTPR107PAR"))
        << window->meSource->lines().first().toStdString();

    window->edFilter->setText("%G_COUNT :=");
    window->btRefresh->click();
    EXPECT_EQ(children(window->tnPackB), QStringList{"PCKDEMO"});
    EXPECT_TRUE(children(window->tnpack).isEmpty());
    EXPECT_TRUE(children(window->tnTrigger).isEmpty()) << "a text filter lists no trigger";
}

TEST_F(TfmplSQLStruTest, HandsTheBodyToANewEditorThatCompilesIt)
{
    open();
    select(window->tnPackB, "PCKDEMO");
    TfmEditPL* editor = window->SpeedButton1Click();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->mePLSQL->lines().first(), "CREATE OR REPLACE  PACKAGE BODY ZARN.PCKDEMO IS");
    EXPECT_EQ(editor->mePLSQL->lines().size(), window->meSource->lines().size());
    editor->spCompile->click();
    EXPECT_EQ(editor->edStatus->text(), "OK") << dialogs->texts().join(" | ").toStdString();
    EXPECT_EQ(status("ZARN", "PCKDEMO", "PACKAGE BODY"), "VALID");
}

TEST_F(TfmplSQLStruTest, ABodyWhoseSourceNamesItsOwnerCompilesThatBody)
{
    ASSERT_EQ(sql("ZARN", "create or replace package zarn.owned_pck is function f return number; end;"), "");
    ASSERT_EQ(sql("ZARN", "create or replace package body ZARN.OWNED_PCK is\n"
                          "  function f return number is begin return 1; end;\nend;"),
              "");
    open();
    select(window->tnPackB, "OWNED_PCK");
    ASSERT_TRUE(window->meSource->lines().first().contains("ZARN.OWNED_PCK"))
        << window->meSource->lines().first().toStdString();
    TfmEditPL* editor = window->SpeedButton1Click();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->mePLSQL->lines().first(), "CREATE OR REPLACE  PACKAGE BODY ZARN.OWNED_PCK is");
    editor->spCompile->click();
    EXPECT_EQ(editor->edStatus->text(), "OK") << dialogs->texts().join(" | ").toStdString();
    EXPECT_EQ(status("ZARN", "OWNED_PCK", "PACKAGE BODY"), "VALID");
    EXPECT_EQ(column("SYSTEM", "select count(*) from dba_objects where object_name = 'ZARN'"), QStringList{"0"});
}

TEST(EditableFirstLine, WritesTheHeaderWordsAndTheOwner)
{
    const std::pair<const char*, const char*> cases[] = {
        {"package body pck is", "CREATE OR REPLACE  PACKAGE BODY ZARN.pck is"},
        {"PROCEDURE PRC_BROKEN IS", "CREATE OR REPLACE  PROCEDURE ZARN.PRC_BROKEN IS"},
        {"function f(p_x in varchar2) return number is",
         "CREATE OR REPLACE  FUNCTION ZARN.f(p_x in varchar2) return number is"},
        {"CREATE OR REPLACE TRIGGER BTPR107PAR", "CREATE OR REPLACE TRIGGER ZARN.BTPR107PAR"},
        {"CREATE OR REPLACE TRIGGER vudo1.bt before insert",
         "CREATE OR REPLACE TRIGGER vudo1.bt before insert"},
        // A stored source that names its owner keeps it.
        {"PACKAGE BODY ZARN.PCKDEMO IS", "CREATE OR REPLACE  PACKAGE BODY ZARN.PCKDEMO IS"},
        {"package body \"Vudo1\" . \"Pck\" is", "CREATE OR REPLACE  PACKAGE BODY \"Vudo1\" . \"Pck\" is"},
        {"procedure vudo1.p(x number) is", "CREATE OR REPLACE  PROCEDURE vudo1.p(x number) is"},
    };
    for (const auto& [line, expected] : cases)
        EXPECT_EQ(editableFirstLine(line, "ZARN"), expected) << line;
}

} // namespace
