#include "ScriptParts.h"

#include <algorithm>

namespace ScriptParts {

namespace {

bool separatorAt(const QString& text, int index)
{
    return index > 0 && index < text.size() && text[index] == u'/' && text[index - 1] == u'\n';
}

// The index of the last separator's "/" before the position, -1 when there is none.
int separatorBefore(const QString& text, int position)
{
    for (int at = std::min(position, int(text.size())) - 1; at > 0; --at)
        if (separatorAt(text, at)) return at;
    return -1;
}

// The index of the first separator's "/" at or after the position, -1 when there is none.
int separatorFrom(const QString& text, int position)
{
    for (int at = std::max(position, 1); at < text.size(); ++at)
        if (separatorAt(text, at)) return at;
    return -1;
}

} // namespace

Range At(const QString& text, int caret)
{
    const int opening = separatorBefore(text, caret);
    Range range;
    range.start = opening + 1;
    const int closing = separatorFrom(text, std::max(caret, range.start));
    range.end = closing < 0 ? int(text.size()) : closing - 1;
    if (closing >= 0 && range.end > range.start && text[range.end - 1] == u'\r') --range.end;
    return range;
}

QString Text(const QString& text, const Range& range)
{
    int from = range.start;
    while (from < range.end && (text[from] == u' ' || text[from] == u'\n' || text[from] == u'\r'))
        ++from;
    return text.mid(from, range.end - from);
}

int Next(const QString& text, int caret)
{
    const int closing = separatorFrom(text, std::max(caret, At(text, caret).start));
    return closing < 0 ? int(text.size()) : closing + 1;
}

int Previous(const QString& text, int caret)
{
    return std::max(0, At(text, caret).start - 1);
}

} // namespace ScriptParts
