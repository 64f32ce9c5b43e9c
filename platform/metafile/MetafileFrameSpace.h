#pragma once

#include "platform/metafile/MetafileHeader.h"

#include <QPainterPath>
#include <QPolygonF>
#include <QRectF>
#include <QTransform>

namespace platform {

// The bubble's frame as the player's yes/no tests see it: reference-device units moved to the frame's
// left-top corner and scaled to a frame's area of 1. A test that looks only here decides the same at
// every size and placement the bubble is drawn at, so a record is never drawn at one size and left out
// at another. The tests are of what one Qt call cannot finish quickly; the play's deadline bounds the
// rest.
class MetafileFrameSpace {
public:
    // The picture sizes the tests are tuned at: a frame side over a 4096 x 3072 picture, in pixels.
    static constexpr qreal kReferenceFrameSide = 3547;
    // A figure as tall as the frame whose edges cross the picture's rows more often than this on
    // average is left out (a lower one may cross them more often: see CrossesRowsTooOften). Qt's
    // smoothing rasterizer walks a row's cells for every crossing: one polygon of 500 random points, some
    // 160 a row, takes 12 s over 4096 x 3072. A closed figure's edges cross twice. Short edges cost far
    // less than long ones: an office drawing's chassis panel whose grille of 250 slots crosses 82 times
    // draws in 0.2 s over 4096 x 3072, and must draw.
    static constexpr qreal kMostRowCrossings = 96;
    // Shaded gradient triangles of one record cover at most this many frames together; the rest are
    // left out.
    static constexpr qreal kMostGradientFrames = 4;

    MetafileFrameSpace() = default; // a bubble flattened to nothing: nothing is drawn
    // deviceToTarget: reference-device units to the painter's device.
    MetafileFrameSpace(const MetafileHeader& header, const QTransform& deviceToTarget);

    // The header's frame (0.01 mm) in reference-device units.
    static QRectF FrameInDeviceUnits(const MetafileHeader& header);

    bool IsValid() const { return m_valid; }
    // The painter's device to the frame's space.
    const QTransform& TargetToFrame() const { return m_targetToFrame; }
    // The frame grown by its width and height on each side: what lies farther is cut close around the
    // visible area before Qt sees it, so only this part of a figure counts.
    const QRectF& Neighbourhood() const { return m_neighbourhood; }

    // How many times a figure's edges (a path on the painter's device, its part within the
    // neighbourhood) cross a row of the picture on average, and how many rows of the reference size
    // they run down: the same at every size the bubble is drawn at (a turn changes them: level lines
    // turned cross many rows).
    struct Crossings {
        qreal perRow = 0;
        qreal rows = 0;
    };
    Crossings RowCrossings(const QPainterPath& targetPath, bool stroke) const;
    // Whether Qt's rasterizer would walk too many cells: more than a figure reaching across the frame's
    // height at the reference size with kMostRowCrossings (a figure on fewer rows may cross them more
    // often, as the work grows with the rows and the square of the crossings).
    bool CrossesRowsTooOften(const QPainterPath& targetPath, bool stroke = false) const;
    // The area of a polygon on the painter's device, in frames.
    qreal FramesOf(const QPolygonF& targetPolygon) const;
    // A length on the painter's device in pixels of the reference size, and a pixel of the reference
    // size on the painter's device.
    qreal ReferencePixels(qreal targetLength) const;
    qreal ReferencePixel() const { return m_valid ? 1 / m_targetToReference : 0; }

private:
    bool m_valid = false;
    QTransform m_targetToFrame;
    QRectF m_neighbourhood;
    qreal m_targetToReference = 0;
};

} // namespace platform
