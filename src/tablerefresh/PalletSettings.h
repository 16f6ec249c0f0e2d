#pragma once

#include "GroupList.h"

#include <QList>
#include <QString>

// The pallet settings (xp_palet.str): which pallets the export takes and which of them
// carry their services along.
struct PalletSettings
{
    // Block 0 holds a head that stands before the first "###"; blocks 1..count follow.
    QList<tipGrupaStr> blocks{tipGrupaStr{}};
    int count = 0;
    // The codes of all heads, each followed by ",".
    QString codes;

    // The services mark of the first numbered block of that code; block 0 marks nothing.
    bool withServices(const QString& code) const;
};

// Parses the lines of the settings: "###" opens a block, the first other line is its head
// (the pallet code up to the first blank, "STORITVE" anywhere marks the services), all
// further lines are free text.
PalletSettings ParsePalletSettings(const QString& text);
