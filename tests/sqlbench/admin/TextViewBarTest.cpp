// The edit tool bar of the comparison's text views.
#include "TextViewBar.h"

#include "CodeEditor.h"
#include "DialogRecorder.h"
#include "EditorTools.h"
#include "QtPrint.h"
#include "TestHome.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

// Replace-all and save are worked through the bar's own controls on a small view, and the result
// is checked in the view and then in the file.
TEST(TextViewBar, ReplacesAndSavesTheViewsText)
{
    CodeEditor view;
    view.setObjectName("meSource");
    view.setPlainText("A NUMBER\nB DATE\nA2 NUMBER");
    TextViewBar bar(view);
    DialogRecorder dialogs;

    // The action is looked up by the view's object name followed by Replace, hence the name
    // meSource above.
    auto* replace = bar.tools->findChild<QAction*>("meSourceReplace");
    ASSERT_NE(replace, nullptr);
    replace->trigger();
    FindBar* find = bar.tools->findBar();
    find->edFindText->setText("NUMBER");
    find->edReplaceText->setText("NUMBER(10)");
    find->btReplaceAll->click();
    EXPECT_EQ(view.toPlainText(), "A NUMBER(10)\nB DATE\nA2 NUMBER(10)");

    const QString path = QDir(testing_support::testHome()).filePath("view.sfg");
    dialogs.queue(mrOk, path);
    bar.save();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The file gets \r\n breaks and one after the last line, which the view's text lacks.
    EXPECT_EQ(file.readAll(), "A NUMBER(10)\r\nB DATE\r\nA2 NUMBER(10)\r\n");
}
