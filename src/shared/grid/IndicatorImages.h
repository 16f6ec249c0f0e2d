#pragma once

#include <QPixmap>
#include <vector>

// The five 6 x 11 indicator images in their fixed order: arrow, edit (pencil),
// insert (star), multi-select dot, multi-select arrow. Drawn in black on
// transparent, as the one-bit images with white as mask would show.
std::vector<QPixmap> makeIndicatorImages();
