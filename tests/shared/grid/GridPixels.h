#pragma once

#include <QImage>
#include <QRect>

// What DrawNullCell added to one half of a cell: the changed pixels, and whether
// every one of them is light grey (silver text on white), none dark.
struct AddedPixels
{
    int pixels = 0;
    bool allSilver = true;
};

inline AddedPixels addedIn(const QImage& before, const QImage& after, const QRect& cell, bool leftHalf)
{
    AddedPixels added;
    const int from = leftHalf ? cell.left() : cell.left() + cell.width() / 2;
    const int to = leftHalf ? cell.left() + cell.width() / 2 : cell.right();
    for (int y = cell.top(); y <= cell.bottom(); ++y) {
        for (int x = from; x < to; ++x) {
            if (before.pixel(x, y) == after.pixel(x, y)) continue;
            ++added.pixels;
            if (qGray(after.pixel(x, y)) < 150) added.allSilver = false;
        }
    }
    return added;
}
