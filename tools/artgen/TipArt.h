#pragma once

#include <QImage>
#include <QRect>
#include <QStringList>

// The eleven help tip pictures, 442 x 290: a heading, a short instruction and a small illustration on
// a pale background. The help tip dialog shows a picture centred in a control of 438 x 219 pixels, so
// everything is drawn inside that middle part (SafeArea).
class TipArt {
public:
    static constexpr int TipCount = 11;
    static constexpr int Width = 442;
    static constexpr int Height = 290;
    static constexpr QRect SafeArea{2, 36, 438, 218};

    static QImage Draw(int tip);  // 1 to 11

    // The first tip's picture of the program's Help menu: its entries in order, an empty string for a
    // separator, and where the dropped menu lies in the picture.
    static QStringList HelpMenuEntries();
    static constexpr QRect HelpMenuPanel{24, 102, 158, 2 + 4 * 22 + 2 * 8};
    static constexpr int HelpMenuRowHeight = 22;
    static constexpr int HelpMenuSeparatorHeight = 8;
};
