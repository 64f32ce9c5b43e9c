#pragma once

#include "platform/metafile/MetafilePlayContext.h"
#include "platform/metafile/MetafileRecord.h"

#include <QPainterPath>
#include <QPen>
#include <QTransform>

namespace platform {

// Figures, paths and strokes: lines, curves, polygons and box figures, drawn in logical units under
// logical-to-device-to-target so that pens widen with the transforms; a path between BEGINPATH and
// ENDPATH is kept in reference-device units, as Windows keeps it, and filled or stroked later.
class MetafileFigurePlayer {
public:
    explicit MetafileFigurePlayer(MetafilePlayContext& play) : m_play(play) {}

    void RunFigure(const MetafileRecord& record);
    void RunPath(const MetafileRecord& record);

private:
    enum class Paint { Fill, Stroke, FillAndStroke };

    QRectF FigureBox(const Rect& box) const;
    // A figure that does not use the current position: joins the path, or is drawn.
    void Figure(const QPainterPath& logical, Paint paint);
    // Lines and curves from the current position (the path starts there); moves the position to
    // the path's end.
    void Continue(const QPainterPath& logical);
    void PolyDraw(const MetafileRecord& record);
    // Fills and strokes path under toTarget (path units to the painter's device); toPath is its inverse.
    void Draw(const QPainterPath& path, Paint paint, const QTransform& toTarget);
    void DrawFill(QPainterPath path, const QTransform& toTarget, const QTransform& toPath);
    void DrawStroke(QPainterPath path, const QTransform& toTarget, const QTransform& toPath);
    // Whether stroking path (pen units) with pen under toTarget would keep Qt busy too long.
    bool StrokeIsTooCostly(const QPainterPath& path, const QPen& pen, const QTransform& toTarget) const;
    // Fills path's outline under pen, cut close around the visible area, in device pixels.
    void FillOutline(const QPainterPath& path, const QPen& pen, const QTransform& toTarget);
    void DrawDevicePath(Paint paint);

    MetafilePlayContext& m_play;
};

} // namespace platform
