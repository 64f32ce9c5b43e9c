#pragma once

#include "platform/metafile/MetafilePlayContext.h"
#include "platform/metafile/MetafileRecord.h"

#include <QImage>
#include <QPainterPath>
#include <QRectF>
#include <QTransform>

namespace platform {

struct MetafileBlit;

// Pictures: STRETCHDIBITS, BITBLT, STRETCHBLT, SETDIBITSTODEVICE, ALPHABLEND, TRANSPARENTBLT, MASKBLT
// and PLGBLT with their raster operations, and the stretch mode and brush origin they use.
class MetafileBitmapPlayer {
public:
    explicit MetafileBitmapPlayer(MetafilePlayContext& play) : m_play(play) {}

    void Run(const MetafileRecord& record);

private:
    void Blit(const MetafileBlit& blit);
    // Draws area (bitmap pixels, or the unit square of a fill without a bitmap) with one raster
    // operation under toTarget, the painter's current transform; or, when cut is not empty, cut (area's
    // outline cut around the picture, in device pixels).
    void BlitWithRop(uint8_t rop, const QRectF& area, const QPainterPath& cut, const QImage* image,
                     const QTransform& toTarget);

    MetafilePlayContext& m_play;
};

} // namespace platform
