#include "StructureComparison.h"

#include <QHash>
#include <QRegularExpression>

namespace StructureComparison {

namespace {

const QString kCrLf = QStringLiteral("\r\n");
const QString kBlockMark = QStringLiteral("###");
const QString kEndMark = QStringLiteral("###END##");
const QString kArrow = QStringLiteral("  -->  ");

struct Block
{
    QString header;
    QStringList body;
};

QStringList linesOf(const QString& text)
{
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    return text.split(lineBreak);
}

// The blocks up to the end mark; lines before the first header belong to none.
QList<Block> blocksOf(const QString& text)
{
    QList<Block> blocks;
    for (const QString& line : linesOf(text)) {
        if (line.startsWith(kBlockMark)) {
            if (line.startsWith(kEndMark)) break;
            blocks.append({line, {}});
        } else if (!blocks.isEmpty()) {
            blocks.last().body.append(line);
        }
    }
    // The line break that ends the last line before the next header opens no line.
    for (Block& block : blocks)
        if (!block.body.isEmpty() && block.body.last().isEmpty()) block.body.removeLast();
    return blocks;
}

// Without leading blanks and control characters.
QString leftTrimmed(const QString& text)
{
    qsizetype start = 0;
    while (start < text.size() && text[start].unicode() < 33)
        ++start;
    return text.mid(start);
}

// A body without its leading blank lines and the leading blanks of its first line.
QStringList trimmedBody(const QStringList& body)
{
    QStringList lines = body;
    while (!lines.isEmpty() && leftTrimmed(lines.first()).isEmpty())
        lines.removeFirst();
    if (!lines.isEmpty()) lines.first() = leftTrimmed(lines.first());
    return lines;
}

// A body as the file holds it: each line ended by CR LF.
QString bodyText(const QStringList& lines)
{
    return lines.isEmpty() ? QString() : lines.join(kCrLf) + kCrLf;
}

// A table line as it is matched: a primary key matches with or without "UNIQUE".
QString matchForm(const QString& line)
{
    QString form = leftTrimmed(line);
    if (form.startsWith(u"PK_") && form.endsWith(u"UNIQUE")) form.chop(7);
    return form;
}

// The differing lines of a table: what the reference has that the current table lacks.
QString compareTable(const QStringList& source, const QStringList& current, const Texts& texts)
{
    struct CurrentLine
    {
        QString text;
        QString form;
    };
    QList<CurrentLine> remaining;
    for (const QString& line : current)
        remaining.append({leftTrimmed(line), matchForm(line)});

    QStringList report;
    QString prefix;
    for (const QString& line : source) {
        const QString t = matchForm(line);
        if (t.isEmpty()) continue;
        if (t.startsWith(u"#CON"))
            prefix = QStringLiteral("CNS:");
        else if (t.startsWith(u"#IND"))
            prefix = QStringLiteral("IDX:");
        if (t.startsWith(u"SYS_")) continue;
        const auto same = std::find_if(remaining.begin(), remaining.end(),
                                       [&t](const CurrentLine& c) { return c.form == t; });
        if (same != remaining.end()) {
            remaining.erase(same); // matched once only
            continue;
        }
        // The first word with its blank; a line of one word is its own name.
        const qsizetype blank = t.indexOf(u' ');
        const QString word = blank < 0 ? t + u' ' : t.left(blank + 1);
        const auto changed = std::find_if(remaining.begin(), remaining.end(),
                                          [&word](const CurrentLine& c) { return c.text.startsWith(word); });
        if (changed != remaining.end())
            report << prefix + t + kArrow + changed->text;
        else
            report << prefix + word + u' ' + texts.neObstaja;
    }
    return report.join(kCrLf);
}

QString compareBlock(const QString& type, const QStringList& source, const QStringList& current,
                     const Texts& texts)
{
    if (source == current) return {};
    if (type == u"TABLE") return compareTable(source, current, texts);
    if (type.startsWith(u"INDEX")) return source.join(kCrLf) + kArrow + current.join(kCrLf);
    return texts.niEnako + u' ' + QString::number(bodyText(source).size()) + QStringLiteral("  ") +
           QString::number(bodyText(current).size());
}

} // namespace

void headerTypeAndName(const QString& header, QString& type, QString& name)
{
    const QString rest = header.mid(3);
    const qsizetype hash = rest.indexOf(u'#');
    if (hash < 0) {
        type = rest;
        name.clear();
        return;
    }
    type = rest.left(hash);
    const qsizetype end = rest.indexOf(u'#', hash + 1);
    name = end < 0 ? QString() : rest.mid(hash + 1, end - hash - 1);
}

Result compare(const QString& reference, const QString& current, const Texts& texts)
{
    const QList<Block> currentBlocks = blocksOf(current);
    QHash<QString, qsizetype> currentByHeader;
    for (qsizetype i = currentBlocks.size() - 1; i >= 0; --i)
        currentByHeader.insert(currentBlocks[i].header, i);

    Result result;
    for (const Block& block : blocksOf(reference)) {
        tipError difference;
        headerTypeAndName(block.header, difference.tip, difference.ime);
        const auto found = currentByHeader.constFind(block.header);
        difference.napaka = found == currentByHeader.constEnd()
                                ? texts.neObstaja
                                : compareBlock(difference.tip, trimmedBody(block.body),
                                               trimmedBody(currentBlocks[*found].body), texts);
        if (difference.napaka.isEmpty()) continue;
        if (result.differences.size() == kMaxDifferences) {
            result.tooMany = true;
            break;
        }
        result.differences.append(difference);
    }
    return result;
}

QString firstLine(const QString& napaka)
{
    const qsizetype end = napaka.indexOf(kCrLf);
    return end < 0 ? napaka : napaka.left(end) + QStringLiteral(" .....");
}

QStringList differenceFileLines(const QStringList& header, const QList<tipError>& differences)
{
    QStringList lines = header;
    const QString indent(6, u' ');
    for (const tipError& difference : differences) {
        lines << difference.tip + u' ' + difference.ime + QStringLiteral("  ");
        for (const QString& piece : difference.napaka.split(kCrLf))
            lines << indent + piece;
    }
    return lines;
}

} // namespace StructureComparison
