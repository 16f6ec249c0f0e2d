#pragma once

#include <QPlainTextEdit>
#include <QStringList>
#include <QTextDocument>

// The plain-text editor of the programs' SQL and PL/SQL texts: lines are never wrapped,
// Tab moves the focus (it is not typed), SQL words, texts and comments are coloured, the
// font size steps, and one line can be marked (a compile error). Lines and columns are
// counted from 1.
class CodeEditor : public QPlainTextEdit
{
    Q_OBJECT

public:
    explicit CodeEditor(QWidget* parent = nullptr);

    int caretLine() const;
    int caretColumn() const;
    // Puts the caret on the line and column, kept inside the text.
    void moveCaret(int line, int column);

    QStringList lines() const;
    void setLines(const QStringList& lines);

    void setFontFamily(const QString& family);
    // Steps the font size by whole points, never below 6.
    void changeFontSize(int steps);
    int fontPointSize() const;

    // Marks the line with the error colour; 0 takes the mark away.
    void markLine(int line);
    int markedLine() const { return markedLine_; }

    // Searches from the caret on and once more from the top; the match is selected.
    bool findNext(const QString& text, QTextDocument::FindFlags flags = {});
    // Replaces the selection when it is a match, then selects the next match.
    bool replaceNext(const QString& text, const QString& replacement, QTextDocument::FindFlags flags = {});
    // Replaces every match, as one step of undo; the number replaced.
    int replaceAll(const QString& text, const QString& replacement, QTextDocument::FindFlags flags = {});

signals:
    // The caret moved to another line.
    void caretLineChanged(int line);

private:
    void updateMarks();
    bool selectionMatches(const QString& text, QTextDocument::FindFlags flags) const;

    int markedLine_ = 0;
    int lastCaretLine_ = 1;
};
