#pragma once

#include <QSyntaxHighlighter>

// Colours SQL and PL/SQL: key words, quoted texts, numbers, "--" comments and "/* */"
// comments that may run over several lines.
class SqlHighlighter : public QSyntaxHighlighter
{
    Q_OBJECT

public:
    explicit SqlHighlighter(QTextDocument* document);

    // The kind of text at each character of one line, for a line that starts inside a
    // block comment or not; what highlightBlock colours.
    enum class Kind : char
    {
        Plain = ' ',
        Word = 'k',
        Text = 's',
        Number = 'n',
        Comment = 'c',
    };
    static QString classify(const QString& line, bool inComment, bool& commentOpenAtEnd);

protected:
    void highlightBlock(const QString& text) override;
};
