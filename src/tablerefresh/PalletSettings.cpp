#include "PalletSettings.h"

bool PalletSettings::withServices(const QString& code) const
{
    for (int index = 1; index <= count; ++index)
        if (blocks[index].grupa == code) return blocks[index].storitve;
    return false;
}

PalletSettings ParsePalletSettings(const QString& text)
{
    PalletSettings settings;
    bool expectHead = true;
    for (QString line : text.split(u'\n')) {
        while (!line.isEmpty() && line.back().isSpace())
            line.chop(1);
        if (line == u"###") {
            ++settings.count;
            settings.blocks.append(tipGrupaStr{});
            expectHead = true;
            continue;
        }
        if (!expectHead) continue;
        expectHead = false;
        tipGrupaStr& block = settings.blocks[settings.count];
        block.grupa = line.section(u' ', 0, 0);
        block.storitve = line.contains(u"STORITVE");
        // A head without a code names no pallet.
        if (!block.grupa.isEmpty()) settings.codes += block.grupa + u',';
    }
    return settings;
}
