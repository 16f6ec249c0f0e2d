#include "CodeEditor.h"

#include "SqlHighlighter.h"

#include <QTextBlock>

CodeEditor::CodeEditor(QWidget* parent) : QPlainTextEdit(parent)
{
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setTabChangesFocus(true);
    new SqlHighlighter(document());
    connect(this, &QPlainTextEdit::cursorPositionChanged, this, [this] {
        const int line = caretLine();
        if (line == lastCaretLine_) return;
        lastCaretLine_ = line;
        emit caretLineChanged(line);
    });
}

int CodeEditor::caretLine() const
{
    return textCursor().blockNumber() + 1;
}

int CodeEditor::caretColumn() const
{
    return textCursor().positionInBlock() + 1;
}

void CodeEditor::moveCaret(int line, int column)
{
    const QTextBlock block = document()->findBlockByNumber(std::clamp(line, 1, blockCount()) - 1);
    QTextCursor cursor(block);
    cursor.movePosition(QTextCursor::Right, QTextCursor::MoveAnchor,
                        std::clamp(column - 1, 0, std::max(0, block.length() - 1)));
    setTextCursor(cursor);
    ensureCursorVisible();
}

QStringList CodeEditor::lines() const
{
    QStringList result;
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next())
        result << block.text();
    return result;
}

void CodeEditor::setLines(const QStringList& lines)
{
    setPlainText(lines.join(u'\n'));
}

void CodeEditor::setFontFamily(const QString& family)
{
    QFont font = this->font();
    font.setFamily(family);
    font.setStyleHint(QFont::TypeWriter);
    setFont(font);
}

void CodeEditor::changeFontSize(int steps)
{
    QFont font = this->font();
    font.setPointSize(std::max(6, fontPointSize() + steps));
    setFont(font);
}

int CodeEditor::fontPointSize() const
{
    return font().pointSize();
}

void CodeEditor::markLine(int line)
{
    markedLine_ = line;
    updateMarks();
}

void CodeEditor::updateMarks()
{
    QList<QTextEdit::ExtraSelection> marks;
    if (markedLine_ > 0 && markedLine_ <= blockCount()) {
        QTextEdit::ExtraSelection mark;
        mark.format.setBackground(QColor(255, 214, 214));
        mark.format.setProperty(QTextFormat::FullWidthSelection, true);
        mark.cursor = QTextCursor(document()->findBlockByNumber(markedLine_ - 1));
        marks << mark;
    }
    setExtraSelections(marks);
}

bool CodeEditor::findNext(const QString& text, QTextDocument::FindFlags flags)
{
    if (text.isEmpty()) return false;
    QTextCursor found = document()->find(text, textCursor(), flags);
    if (found.isNull()) found = document()->find(text, 0, flags);
    if (found.isNull()) return false;
    setTextCursor(found);
    return true;
}

bool CodeEditor::selectionMatches(const QString& text, QTextDocument::FindFlags flags) const
{
    const Qt::CaseSensitivity sensitivity =
        flags.testFlag(QTextDocument::FindCaseSensitively) ? Qt::CaseSensitive : Qt::CaseInsensitive;
    return textCursor().hasSelection() && textCursor().selectedText().compare(text, sensitivity) == 0;
}

bool CodeEditor::replaceNext(const QString& text, const QString& replacement, QTextDocument::FindFlags flags)
{
    if (selectionMatches(text, flags)) textCursor().insertText(replacement);
    return findNext(text, flags);
}

int CodeEditor::replaceAll(const QString& text, const QString& replacement, QTextDocument::FindFlags flags)
{
    if (text.isEmpty()) return 0;
    int count = 0;
    QTextCursor edit(document());
    edit.beginEditBlock();
    for (QTextCursor found = document()->find(text, 0, flags); !found.isNull();
         found = document()->find(text, found, flags)) {
        found.insertText(replacement);
        ++count;
    }
    edit.endEditBlock();
    return count;
}
