/*
 * Colours SQL one line at a time: classify turns a line into a string with one kind per character,
 * and highlightBlock paints each run of equal kinds. The one fact carried from line to line is
 * whether a block comment is still open, kept as the block state, 1 for open and 0 for not.
 * classify reads nothing but its arguments and the key word set, so it can be called without a
 * document.
 */
#include "SqlHighlighter.h"

#include <QSet>

namespace {

// Built on the first call and shared afterwards. The entries are upper case, so a word has to be
// upper-cased before the lookup.
const QSet<QString>& keyWords()
{
    static const QSet<QString> words = [] {
        QSet<QString> set;
        for (const char* word :
             {"ALL",       "ALTER",     "AND",    "ANY",     "AS",       "ASC",       "BEGIN",    "BETWEEN",
              "BODY",      "BOOLEAN",   "BY",     "CASE",    "CHAR",     "CLOSE",     "COMMIT",   "CONNECT",
              "CONSTANT",  "CREATE",    "CURSOR", "DATE",    "DECLARE",  "DEFAULT",   "DELETE",   "DESC",
              "DISTINCT",  "DROP",      "ELSE",   "ELSIF",   "END",      "EXCEPTION", "EXECUTE",  "EXISTS",
              "EXIT",      "FETCH",     "FOR",    "FROM",    "FUNCTION", "GRANT",     "GROUP",    "HAVING",
              "IF",        "IMMEDIATE", "IN",     "INDEX",   "INSERT",   "INTEGER",   "INTO",     "IS",
              "LIKE",      "LOOP",      "MINUS",  "NOT",     "NULL",     "NUMBER",    "OF",       "ON",
              "OPEN",      "OR",        "ORDER",  "OTHERS",  "OUT",      "PACKAGE",   "PRAGMA",   "PRIOR",
              "PROCEDURE", "RAISE",     "RECORD", "REPLACE", "RETURN",   "REVOKE",    "ROLLBACK", "ROWTYPE",
              "SAVEPOINT", "SELECT",    "SET",    "START",   "TABLE",    "THEN",      "TO",       "TRIGGER",
              "TYPE",      "UNION",     "UPDATE", "USING",   "VALUES",   "VARCHAR2",  "VIEW",     "WHEN",
              "WHERE",     "WHILE",     "WITH",   "AFTER",   "BEFORE",   "EACH",      "ROW",      "NEW",
              "OLD",       "WHENEVER",  "SQL",    "COMPILE", "SEQUENCE", "SYNONYM",   "USER",     "LONG"})
            set.insert(QString::fromLatin1(word));
        return set;
    }();
    return words;
}

bool isWordChar(QChar c)
{
    // With $ and # as word characters a name such as USER$ stays one word, and the USER in it is
    // not coloured as a key word.
    return c.isLetterOrNumber() || c == u'_' || c == u'$' || c == u'#';
}

QTextCharFormat formatOf(SqlHighlighter::Kind kind)
{
    QTextCharFormat format;
    switch (kind) {
    case SqlHighlighter::Kind::Word:
        format.setForeground(QColor(0, 0, 160));
        format.setFontWeight(QFont::Bold);
        break;
    case SqlHighlighter::Kind::Text:
        format.setForeground(QColor(160, 0, 0));
        break;
    case SqlHighlighter::Kind::Number:
        format.setForeground(QColor(0, 120, 120));
        break;
    case SqlHighlighter::Kind::Comment:
        format.setForeground(QColor(0, 128, 0));
        format.setFontItalic(true);
        break;
    case SqlHighlighter::Kind::Plain:
        break;
    }
    return format;
}

} // namespace

SqlHighlighter::SqlHighlighter(QTextDocument* document) : QSyntaxHighlighter(document) {}

QString SqlHighlighter::classify(const QString& line, bool inComment, bool& commentOpenAtEnd)
{
    // Everything starts as Plain and keeps the line's length, so an index in the result is also a
    // position for setFormat.
    QString kinds(line.size(), QChar(char(Kind::Plain)));
    const auto mark = [&kinds](qsizetype from, qsizetype to, Kind kind) {
        for (qsizetype i = from; i < to; ++i)
            kinds[i] = QChar(char(kind));
    };
    qsizetype i = 0;
    while (i < line.size()) {
        if (inComment) {
            const qsizetype end = line.indexOf(QStringLiteral("*/"), i);
            const qsizetype stop = end < 0 ? line.size() : end + 2;
            mark(i, stop, Kind::Comment);
            inComment = end < 0;
            i = stop;
            continue;
        }
        const QChar c = line[i];
        // Comment and text branches consume their whole stretch, so a "--" inside them never gets
        // here.
        if (line.mid(i, 2) == u"--") {
            mark(i, line.size(), Kind::Comment);
            break;
        }
        if (line.mid(i, 2) == u"/*") {
            inComment = true;
            mark(i, i + 2, Kind::Comment);
            i += 2;
            continue;
        }
        // A doubled quote is part of the text: in 'it''s' the scan jumps from index 3 to 5 and
        // ends at the quote at 6.
        if (c == u'\'') {
            qsizetype end = i + 1;
            while (end < line.size()) {
                if (line[end] == u'\'' && (end + 1 >= line.size() || line[end + 1] != u'\'')) break;
                end += line[end] == u'\'' ? 2 : 1;
            }
            // Without a closing quote end equals the line's size, and the cap keeps mark inside
            // the string.
            const qsizetype stop = std::min(end + 1, line.size());
            mark(i, stop, Kind::Text);
            i = stop;
            continue;
        }
        if (isWordChar(c)) {
            qsizetype end = i;
            while (end < line.size() && isWordChar(line[end]))
                ++end;
            const QString word = line.mid(i, end - i);
            // The first character decides: 1e5 is one number, T1 stays plain.
            if (c.isDigit())
                mark(i, end, Kind::Number);
            else if (keyWords().contains(word.toUpper()))
                mark(i, end, Kind::Word);
            i = end;
            continue;
        }
        ++i;
    }
    commentOpenAtEnd = inComment;
    return kinds;
}

void SqlHighlighter::highlightBlock(const QString& text)
{
    bool openAtEnd = false;
    // The first block has no predecessor and gets -1, which counts as outside a comment.
    const QString kinds = classify(text, previousBlockState() == 1, openAtEnd);
    // A changed state makes Qt highlight the next block again, so opening or closing a comment
    // recolours the lines below.
    setCurrentBlockState(openAtEnd ? 1 : 0);
    qsizetype start = 0;
    while (start < kinds.size()) {
        qsizetype end = start;
        while (end < kinds.size() && kinds[end] == kinds[start])
            ++end;
        const Kind kind = Kind(kinds[start].toLatin1());
        if (kind != Kind::Plain) setFormat(int(start), int(end - start), formatOf(kind));
        start = end;
    }
}
