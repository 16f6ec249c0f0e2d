// The code editor: caret, lines, search and replace, the find bar and the colouring.
#include "CodeEditor.h"

#include "EditorTools.h"
#include "FindBar.h"
#include "QtPrint.h"
#include "SqlHighlighter.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolBar>
#include <gtest/gtest.h>

namespace {

TEST(CodeEditor, MovesTheCaretInsideTheText)
{
    CodeEditor editor;
    editor.setLines({"first", "", "third line"});
    editor.moveCaret(3, 7);
    EXPECT_EQ(editor.caretLine(), 3);
    EXPECT_EQ(editor.caretColumn(), 7);
    editor.moveCaret(9, 99); // beyond the text: its last line, after its last character
    EXPECT_EQ(editor.caretLine(), 3);
    EXPECT_EQ(editor.caretColumn(), 11);
    editor.moveCaret(2, 5);
    EXPECT_EQ(editor.caretColumn(), 1);
    EXPECT_EQ(editor.lines(), QStringList({"first", "", "third line"}));
    EXPECT_EQ(editor.lineWrapMode(), QPlainTextEdit::NoWrap);
    EXPECT_TRUE(editor.tabChangesFocus());
}

TEST(CodeEditor, FindsFromTheCaretAndWrapsToTheTop)
{
    CodeEditor editor;
    editor.setLines({"select a from t", "where a = 1", "and A = 2"});
    editor.moveCaret(2, 1);
    // Case is ignored by default; the first match after the caret is the "a " in "where a = 1".
    ASSERT_TRUE(editor.findNext("a "));
    EXPECT_EQ(editor.caretLine(), 2);
    // Below the current match there is only "A ", which a case-sensitive search passes over, so it
    // wraps to "select a from t".
    ASSERT_TRUE(editor.findNext("a ", QTextDocument::FindCaseSensitively));
    EXPECT_EQ(editor.caretLine(), 1) << "past the last match the search starts at the top";
    EXPECT_FALSE(editor.findNext("missing"));
    EXPECT_EQ(editor.textCursor().selectedText(), "a ") << "a failed search keeps the selection";
}

TEST(CodeEditor, ReplacesOneMatchOrAllAsOneUndoStep)
{
    CodeEditor editor;
    editor.setLines({"x := x + 1;", "y := X;"});
    editor.moveCaret(1, 1);
    ASSERT_TRUE(editor.findNext("x"));
    // The match selected by findNext is the one replaced, and the search then moves on to the
    // next.
    EXPECT_TRUE(editor.replaceNext("x", "v"));
    EXPECT_EQ(editor.lines().first(), "v := x + 1;");
    EXPECT_EQ(editor.textCursor().selectedText(), "x") << "the next match is selected";

    EXPECT_EQ(editor.replaceAll("x", "z"), 2);
    EXPECT_EQ(editor.lines(), QStringList({"v := z + 1;", "y := z;"}));
    // One undo takes back both replacements but not the earlier single one, so the "v" stays.
    editor.undo();
    EXPECT_EQ(editor.lines(), QStringList({"v := x + 1;", "y := X;"}));
    EXPECT_EQ(editor.replaceAll("x", "z", QTextDocument::FindCaseSensitively), 1);
}

TEST(CodeEditor, FindBarSearchesAndSaysWhenNothingIsFound)
{
    CodeEditor editor;
    // The name given here is the prefix of the actions' object names, such as "meTestReplace" and
    // "meTestLarger", by which they are looked up below.
    EditorTools tools(editor, EditorTools::Find | EditorTools::Replace | EditorTools::FontSize,
                      QStringLiteral("meTest"), nullptr);
    editor.setLines({"begin", "  null;", "end;"});
    FindBar& bar = *tools.findBar();
    tools.findChild<QAction*>("meTestReplace")->trigger();
    bar.edFindText->setText("NULL");
    bar.edReplaceText->setText("x := 1");
    // "NULL" finds "null", as the bar also ignores case by default.
    bar.btFindNext->click();
    EXPECT_EQ(editor.caretLine(), 2);
    // Replaces the match found before and searches on. The new text holds no further match, so the
    // status line reports the search text as not found although the replacement succeeded.
    bar.btReplace->click();
    EXPECT_EQ(editor.lines()[1], "  x := 1;");
    EXPECT_EQ(bar.laFindStatus->text(), "Search string \"NULL\" not found");

    const int size = editor.fontPointSize();
    tools.findChild<QAction*>("meTestLarger")->trigger();
    EXPECT_EQ(editor.fontPointSize(), size + 1);
}

TEST(CodeEditor, FindBarOffersNoReplaceOnAReadOnlyText)
{
    CodeEditor editor;
    editor.setReadOnly(true);
    EditorTools tools(editor, EditorTools::Find | EditorTools::Replace, QStringLiteral("meView"), nullptr);
    // True asks for the bar with replacing, which the read-only state has to overrule.
    tools.findBar()->start(true);
    // isHidden tells a button hidden on purpose; isVisible would be false anyway, because no
    // window is shown here.
    EXPECT_TRUE(tools.findBar()->btReplace->isHidden());
}

TEST(SqlHighlighter, ClassifiesWordsTextsNumbersAndComments)
{
    struct Case
    {
        const char* line;
        bool inComment;
        // One letter for each character of the line: k for a keyword, s for a text, n for a
        // number, c for a comment and a blank for the rest.
        const char* kinds;
        bool openAtEnd;
    };
    // A doubled quote does not end a text, and "--" inside one starts no comment. The digit in
    // "a1" is part of a name, not a number. An unclosed text runs to the end of its line but,
    // unlike an open block comment, does not carry over to the next.
    const Case cases[] = {
        {"select x from t", false, "kkkkkk   kkkk  ", false},
        {"v := 'it''s -- no';", false, "     sssssssssssss ", false},
        {"a1 := 12; -- note", false, "      nn  ccccccc", false},
        {"x /* open", false, "  ccccccc", true},
        {"still */ end", true, "cccccccc kkk", false},
        {"whole line", true, "cccccccccc", true},
        {"'unclosed", false, "sssssssss", false},
    };
    for (const Case& c : cases) {
        // Starts as false, so a true value can only come from classify.
        bool open = false;
        EXPECT_EQ(SqlHighlighter::classify(c.line, c.inComment, open), c.kinds) << c.line;
        EXPECT_EQ(open, c.openAtEnd) << c.line;
    }
}

} // namespace
