#include "LockModes.h"

#include <algorithm>

namespace inst::state {

int lockModeOf(const std::string& text)
{
    std::string t;
    for (char c : text)
        if (c != ' ' || (!t.empty() && t.back() != ' '))
            t += char(std::toupper(static_cast<unsigned char>(c)));
    while (!t.empty() && t.back() == ' ')
        t.pop_back();
    if (t == "ROW SHARE" || t == "SHARE UPDATE") return kRowShare;
    if (t == "ROW EXCLUSIVE") return kRowExclusive;
    if (t == "SHARE") return kShare;
    if (t == "SHARE ROW EXCLUSIVE") return kShareRowExclusive;
    return kExclusive;
}

bool compatible(int held, int requested)
{
    const int a = std::min(held, requested), b = std::max(held, requested);
    if (a <= kNone) return true;
    if (b == kExclusive) return false;
    if (a == kRowShare) return true;
    if (a == kRowExclusive) return b == kRowExclusive;
    if (a == kShare) return b == kShare;
    return false;
}

int combine(int held, int requested)
{
    const int a = std::min(held, requested), b = std::max(held, requested);
    if (a == kRowExclusive && b == kShare) return kShareRowExclusive;
    return b;
}

} // namespace inst::state
