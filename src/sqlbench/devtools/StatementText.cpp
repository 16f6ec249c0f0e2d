#include "StatementText.h"

namespace StatementText {

namespace {

// The length of the line break at the position (CR LF or LF), 0 for none.
int lineBreakAt(const QString& text, qsizetype at)
{
    if (text.mid(at, 2) == u"\r\n") return 2;
    return at < text.size() && text[at] == u'\n' ? 1 : 0;
}

// The first line break of the text: its position and length (-1 and 0 when none).
std::pair<qsizetype, int> firstLineBreak(const QString& text)
{
    const qsizetype lf = text.indexOf(u'\n');
    if (lf < 0) return {-1, 0};
    if (lf > 0 && text[lf - 1] == u'\r') return {lf - 1, 2};
    return {lf, 1};
}

QString stripLeadingBlanks(const QString& text)
{
    qsizetype at = 0;
    while (at < text.size()) {
        if (text[at] == u' ') {
            ++at;
            continue;
        }
        const int lineBreak = lineBreakAt(text, at);
        if (lineBreak == 0) break;
        at += lineBreak;
    }
    return text.mid(at);
}

// The characters that end the token a marker underlines.
bool endsToken(QChar c)
{
    return QStringView(u" ,()+-/*\r\n").contains(c);
}

QString twoDigits(qint64 number)
{
    return number < 10 ? u'0' + QString::number(number) : QString::number(number);
}

} // namespace

QString StripLeadingComments(const QString& text)
{
    QString rest = stripLeadingBlanks(text);
    while (rest.startsWith(u"--")) {
        const auto [at, length] = firstLineBreak(rest);
        rest = at < 0 ? QString() : stripLeadingBlanks(rest.mid(at + length));
    }
    return rest;
}

DescribeRequest Describe(const QString& statement)
{
    if (statement.left(4).compare(u"DESC", Qt::CaseInsensitive) != 0) return {};
    QString name = statement.mid(5);
    while (name.startsWith(u' '))
        name.remove(0, 1);
    name = name.toUpper();
    if (const auto [at, length] = firstLineBreak(name); at >= 0) name.truncate(at);
    name = name.trimmed();
    const qsizetype dot = name.indexOf(u'.');
    if (dot < 0) return {QString(), name};
    return {name.left(dot), name.mid(dot + 1)};
}

QStringList DescribeQuery()
{
    return {QStringLiteral("select substr(column_name,1,20) column_name,substr(data_type,1,20) data_type,"
                           "decode(data_type,'NUMBER',data_precision,data_length) data_length,"
                           "decode(data_type,'NUMBER',data_scale,null) data_precision,nullable,data_default "),
            QStringLiteral(" from all_tab_columns "),
            QStringLiteral("where owner=nvl(:owner,user) and table_name=:tabela order by column_id")};
}

Classification Classify(const QString& statement)
{
    const QString head = statement.left(6).toUpper();
    Classification kind;
    kind.lSelect = head == u"SELECT" || head.startsWith(u"WITH");
    kind.lUpdate = head == u"UPDATE";
    kind.lDelete = head == u"DELETE";
    kind.lInsert = head == u"INSERT";
    return kind;
}

bool SelectsRowId(const QString& statement)
{
    return statement.contains(u"ROWID", Qt::CaseInsensitive);
}

void MapToEditor(const QString& editorText, const QString& statement, int& line, int& position)
{
    if (line <= 0 || !editorText.endsWith(statement)) return;
    const QString stripped = editorText.left(editorText.size() - statement.size());
    const int linesBefore = int(stripped.count(u'\n'));
    if (line == 1) position += int(stripped.size() - (stripped.lastIndexOf(u'\n') + 1));
    line += linesBefore;
}

QStringList ErrorPage(const QStringList& editorLines, int line, int position, const QString& message)
{
    QStringList page;
    if (line != 0 || position != 0) {
        for (int i = 0; i < editorLines.size(); ++i) {
            page << editorLines[i];
            if (i + 1 != line) continue;
            const int start = std::max(position, 1);
            const QString rest = editorLines[i].mid(start - 1);
            int stars = 0;
            while (stars < rest.size() && stars < 19 && !endsToken(rest[stars]))
                ++stars;
            page << QString(start - 1, u' ') + QString(stars, u'*');
        }
        page << QString();
    }
    page << message.split(u'\n');
    return page;
}

QString ElapsedTime(qint64 milliseconds, bool final)
{
    const qint64 hours = milliseconds / 3600000 % 24;
    const qint64 minutes = milliseconds / 60000 % 60;
    const qint64 seconds = milliseconds / 1000 % 60;
    QString text;
    if (hours > 0) text += twoDigits(hours) + u':';
    if (minutes > 0 || hours > 0) text += twoDigits(minutes) + u':';
    text += twoDigits(seconds);
    if (final) text += u':' + QString::number(milliseconds % 1000).rightJustified(3, u'0');
    return text;
}

} // namespace StatementText
