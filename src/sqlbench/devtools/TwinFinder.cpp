#include "TwinFinder.h"

namespace TwinFinder {

namespace {

struct Construct
{
    const char* word;
    const char* opening;
    const char* closing;
    bool wordChecks;
};

const Construct kConstructs[] = {
    {"IF", "IF ", "END IF", true},    {"OPEN", "OPEN", "CLOSE", true}, {"LOOP", "LOOP", "END LOOP", true},
    {"FOR", "FOR", "END LOOP", true}, {"BEGIN", "BEGIN", "END", true}, {"(", "(", ")", false},
};

// An opening counts when nothing but blanks stands before it in the rest of the piece
// (for IF also exactly ELSE).
bool openingCounts(const Construct& c, const QString& before)
{
    const QString text = before.trimmed();
    return text.isEmpty() || (QLatin1String(c.word) == u"IF" && text == u"ELSE");
}

// A closing counts when the first character after it that is no blank is ";".
bool closingCounts(const QString& after)
{
    const QString text = after.trimmed();
    return text.startsWith(u';');
}

} // namespace

std::optional<Found> find(const QStringList& lines, const QString& selected, int line, int columnAfter)
{
    const QString word = selected.trimmed().toUpper();
    const Construct* construct = nullptr;
    for (const Construct& c : kConstructs)
        if (word == QLatin1String(c.word)) construct = &c;
    if (!construct) return std::nullopt;
    const QString opening = QString::fromLatin1(construct->opening);
    const QString closing = QString::fromLatin1(construct->closing);
    int depth = 1;
    for (int l = line; l < lines.size(); ++l) {
        const QString piece = lines[l].toUpper();
        int from = l == line ? columnAfter : 0;
        while (from <= piece.size()) {
            const qsizetype open = piece.indexOf(opening, from);
            const qsizetype close = piece.indexOf(closing, from);
            const bool openCounts = open >= 0 && (!construct->wordChecks ||
                                                  openingCounts(*construct, piece.mid(from, open - from)));
            const bool closeCounts =
                close >= 0 && (!construct->wordChecks || closingCounts(piece.mid(close + closing.size())));
            if (!openCounts && !closeCounts) break;
            const bool takeOpen = openCounts && (!closeCounts || open < close);
            if (takeOpen) {
                ++depth;
                from = int(open + opening.size());
                continue;
            }
            if (--depth == 0) return Found{l, int(close), int(closing.size())};
            from = int(close + closing.size());
        }
    }
    return std::nullopt;
}

} // namespace TwinFinder
