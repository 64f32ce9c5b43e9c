#pragma once

#include "platform/metafile/MetafilePlayContext.h"
#include "platform/metafile/MetafileRecord.h"
#include "platform/metafile/MetafileRegion.h"

#include <QPainter>
#include <QRegion>
#include <array>

namespace platform {

// Regions, path conversions, gradients and pixels: FILLRGN, FRAMERGN, INVERTRGN, PAINTRGN, WIDENPATH,
// FLATTENPATH, GRADIENTFILL and SETPIXELV.
class MetafileRegionPlayer {
public:
    explicit MetafileRegionPlayer(MetafilePlayContext& play) : m_play(play) {}

    void Run(const MetafileRecord& record);

private:
    // Fills a region (reference-device units) with brush under a Qt composition mode.
    void PaintArea(const QRegion& region, const QBrush& brush, QPainter::CompositionMode mode);
    void FrameRegion(const MetafileRecord& record);
    void WidenPath();
    void FlattenPath();
    void GradientFill(const MetafileGradient& gradient);
    void GradientTriangle(const MetafileGradient& gradient, const std::array<uint32_t, 3>& mesh,
                          const QTransform& toTarget);
    void SetPixel(const MetafileRecord& record);

    MetafilePlayContext& m_play;
};

} // namespace platform
