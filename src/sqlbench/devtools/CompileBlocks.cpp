#include "CompileBlocks.h"

#include <QRegularExpression>

namespace CompileBlocks {

namespace {

bool endsBlock(const QString& line)
{
    return line.startsWith(u'/') && !line.startsWith(QStringLiteral("/*"));
}

// One name of a header: quoted as it stands, or plain in upper case.
QString nameOf(const QString& text)
{
    return text.startsWith(u'"') ? text.mid(1, text.size() - 2) : text.toUpper();
}

int triggerStartOf(const QStringList& kept)
{
    static const QRegularExpression start(QStringLiteral("\\b(DECLARE|BEGIN)\\b"),
                                          QRegularExpression::CaseInsensitiveOption);
    for (int i = 0; i < kept.size(); ++i)
        if (start.match(kept[i]).hasMatch()) return i;
    return -1;
}

// The kept line where the block's first statement starts, after its leading comments.
int firstStatementLine(const QStringList& kept)
{
    bool inComment = false;
    for (int i = 0; i < kept.size(); ++i) {
        const QString line = kept[i].trimmed();
        if (inComment || line.startsWith(QStringLiteral("/*"))) {
            inComment = !line.contains(QStringLiteral("*/"));
            continue;
        }
        if (!line.startsWith(QStringLiteral("--"))) return i;
    }
    return -1;
}

} // namespace

Header headerOf(const QString& blockText)
{
    static const QRegularExpression create(
        QStringLiteral(
            "^\\s*CREATE\\s+(?:OR\\s+REPLACE\\s+)?(?:(?:NO)?FORCE\\s+)?(?:(?:NON)?EDITIONABLE\\s+)?"
            "(PACKAGE\\s+BODY|TYPE\\s+BODY|PACKAGE|PROCEDURE|FUNCTION|TRIGGER|VIEW|TYPE)\\s+"
            "(\"[^\"]+\"|[A-Za-z][\\w$#]*)(?:\\s*\\.\\s*(\"[^\"]+\"|[A-Za-z][\\w$#]*))?"),
        QRegularExpression::CaseInsensitiveOption);
    Header header;
    const QStringList kept = blockText.split(QStringLiteral("\r\n"));
    const int first = firstStatementLine(kept);
    if (first < 0) return header;
    const QRegularExpressionMatch match = create.match(kept.mid(first).join(u' '));
    if (!match.hasMatch()) return header;
    header.type = match.captured(1).toUpper().simplified();
    if (match.captured(3).isEmpty()) {
        header.name = nameOf(match.captured(2));
    } else {
        header.owner = nameOf(match.captured(2));
        header.name = nameOf(match.captured(3));
    }
    header.keptLine = first;
    return header;
}

std::vector<Block> cut(const QStringList& editorLines)
{
    std::vector<Block> blocks;
    Block block;
    QStringList kept;
    const auto finish = [&blocks, &block, &kept] {
        if (!kept.isEmpty()) {
            block.header = headerOf(block.text);
            if (block.header.type == u"TRIGGER") {
                const int start = triggerStartOf(kept.mid(block.header.keptLine));
                block.triggerStart = start < 0 ? -1 : block.header.keptLine + start;
            }
            blocks.push_back(block);
        }
        block = Block();
        kept.clear();
    };
    for (int i = 0; i < editorLines.size(); ++i) {
        const QString& line = editorLines[i];
        if (endsBlock(line)) {
            finish();
            continue;
        }
        if (line.trimmed().isEmpty()) continue;
        block.text += line + QStringLiteral("\r\n");
        block.lines.push_back(i + 1);
        kept << line;
    }
    finish();
    return blocks;
}

int editorLine(const Block& block, int serverLine)
{
    if (block.lines.empty()) return 1;
    int first = 0;
    if (block.triggerStart >= 0)
        first = block.triggerStart;
    else if (block.header.keptLine >= 0)
        first = block.header.keptLine;
    const int kept = std::clamp(first + std::max(serverLine, 1) - 1, 0, int(block.lines.size()) - 1);
    return block.lines[size_t(kept)];
}

} // namespace CompileBlocks
