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
    };
    for (const auto& [line, expected] : cases)
        EXPECT_EQ(editableFirstLine(line, "ZARN"), expected) << line;
}

} // namespace
