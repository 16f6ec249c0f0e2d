// Macro keys: tapped they type their character, held they insert their text once.
#include "MacroKeys.h"

#include "QtPrint.h"

#include <gtest/gtest.h>

namespace {

// Plays keys against a clock: "p<c>@<ms>" presses (or repeats) c at ms, "r@<ms>" releases,
// "R@<ms>" releases with only Ctrl down. What was typed comes back, macro texts as "[n]".
QString play(const QStringList& events)
{
    qint64 now = 0;
    QString out;
    MacroKeys keys(
        QStringLiteral("#!"), [&out](QChar c) { out += c; },
        [&out](int index) { out += QStringLiteral("[%1]").arg(index); }, [&now] { return now; });
    for (const QString& event : events) {
        now = event.mid(event.indexOf(u'@') + 1).toLongLong();
        if (event[0] == u'p') {
            if (!keys.typed(event[1])) out += event[1];
        } else {
            keys.released(event[0] == u'R' ? Qt::ControlModifier : Qt::NoModifier);
        }
    }
    return out;
}

TEST(MacroKeys, TapTypesTheCharacterAndHoldInsertsTheTextOnce)
{
    struct Case
    {
        QStringList events;
        const char* typed;
    };
    const Case cases[] = {
        {{"p#@0", "r@80"}, "#"},                                  // a tap
        {{"p#@0", "p#@200", "r@230"}, "#"},                       // repeated too soon: still a tap
        {{"p#@0", "p#@300", "p#@330", "p#@360", "r@400"}, "[0]"}, // held: its text once
        {{"p#@0", "p!@40", "r@60", "r@70"}, "#!"},                // two keys overlapping
        {{"p!@0", "p!@500", "r@520"}, "[1]"},
        {{"p#@0", "pa@30", "r@50"}, "#a"},            // an ordinary key after a pending one
        {{"pa@0", "r@10", "pb@20", "r@30"}, "ab"},    // no macro key at all
        {{"p#@0", "R@50"}, ""},                       // released with Ctrl alone
        {{"p#@0", "p!@40", "p!@60", "r@70"}, "#[1]"}, // the new key repeats: its text at once
    };
    for (const Case& c : cases)
        EXPECT_EQ(play(c.events), c.typed) << c.events.join(' ').toStdString();
}

} // namespace
