#include "IndicatorImages.h"

#include <QPainter>

namespace {

// Each image as 11 rows of 6 characters; '#' is a black pixel.
QPixmap fromRows(const char* const rows[11])
{
    QImage image(6, 11, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    for (int y = 0; y < 11; ++y)
        for (int x = 0; x < 6; ++x)
            if (rows[y][x] == '#') image.setPixel(x, y, qRgb(0, 0, 0));
    return QPixmap::fromImage(image);
}

const char* const arrowRows[11] = {"      ", "      ", "#     ", "##    ", "###   ", "####  ",
                                   "###   ", "##    ", "#     ", "      ", "      "};
const char* const editRows[11] = {"  ##  ", "  ##  ", "  ##  ", "  ##  ", "  ##  ", "  ##  ",
                                  "  ##  ", "  ##  ", "  ##  ", " #### ", "  ##  "};
const char* const insertRows[11] = {"      ", "      ", "  #   ", "# # # ", " ###  ", "##### ",
                                    " ###  ", "# # # ", "  #   ", "      ", "      "};
const char* const dotRows[11] = {"      ", "      ", "      ", "      ", "  ##  ", " #### ",
                                 "  ##  ", "      ", "      ", "      ", "      "};
const char* const multiArrowRows[11] = {"      ", "#     ", "##    ", "###   ", "####  ", "##### ",
                                        "####  ", "###   ", "##    ", "#     ", "      "};

} // namespace

std::vector<QPixmap> makeIndicatorImages()
{
    return {fromRows(arrowRows), fromRows(editRows), fromRows(insertRows), fromRows(dotRows),
            fromRows(multiArrowRows)};
}
