#pragma once

#include "platform/metafile/MetafileDcState.h"
#include "platform/metafile/MetafileDeadline.h"
#include "platform/metafile/MetafileFrameSpace.h"
#include "platform/metafile/MetafileHeader.h"
#include "platform/metafile/MetafileObjectTable.h"

#include <QBrush>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QRegion>
#include <QTransform>
#include <optional>

namespace platform {

// What every record family of one play shares: the painter and where the bubble lies on it, the play's
// deadline, the device context state the records set, the objects, the path being built, and how the
// painter is clipped.
struct MetafilePlayContext {
    MetafilePlayContext(QPainter& painter, const MetafileHeader& header, const QTransform& deviceToTarget,
                        const QRectF& visible, MetafileDeadline& deadline);

    QPainter& painter;
    const MetafileHeader& header;
    QTransform deviceToTarget; // reference-device units to the painter's device (its transform included)
    QRectF visible;            // the painter's whole device in pixels, never just its clip
    QPolygonF bubble;          // the frame, the bubble's own rectangle, on the painter's device
    MetafileFrameSpace frame;
    MetafileDeadline& deadline;

    MetafileDcState state;
    MetafileObjectTable objects;
    QPainterPath path;       // reference-device units
    bool pathOpen = false;   // between BEGINPATH and ENDPATH
    bool figureOpen = false; // the path's last figure continues from the current position

    // The caller's clip in device pixels, taken when the metafile first clips; whether the painter's
    // clip holds a path of the metafile's, or more than one rectangle.
    std::optional<QPainterPath> callerClip;
    bool callerClipTaken = false;
    bool clippedByPath = false;
    bool clippedToSpans = false;

    QTransform PageTransform() const;
    QTransform LogicalToDevice() const { return state.world * PageTransform(); }
    // The visible area and a margin, in device pixels: paths reaching beyond it are cut to it, as Qt
    // rasterizes every edge to its far end.
    QRectF CutWindow() const;
    // A path to be filled (device pixels) cut close around the visible area, when it reaches beyond.
    QPainterPath CutNearVisible(const QPainterPath& devicePath) const;
    // The part of a region (reference-device units) near the visible area: farther out, target pixels
    // could leave int's range, and Qt would rasterize edges to their far ends.
    QRegion NearVisible(const QRegion& region) const;
    // The region's pixels on the target, under a transform that only enlarges and moves.
    QRegion OnTarget(const QRegion& region) const;
    // Whether a region's rectangles (reference-device units) cross the picture's rows more often than a
    // figure's edges may (MetafileFrameSpace::kMostRowCrossings) on average, or on the rows of any of
    // its bands; counted from its rectangles in the frame's neighbourhood alone.
    bool RegionCrossesRowsTooOften(const QRegion& region) const;
    // Whether antialiasing must stay as it is: Qt rasterizes a clip path again whenever it is turned
    // on or off, and the painter's clip may hold one (the metafile's, or the caller's).
    bool KeepAntialiasing() const;
    // The Qt brush of a metafile brush for a fill drawn under toTarget: patterns keep to the reference
    // device's pixels from the brush origin, hatches to the picture's (metafile_style::ContextFor).
    std::optional<QBrush> FillBrush(const MetafileObject& brush, const QTransform& toTarget) const;
    // The black and white mixes paint every pixel with their colour whatever the object's.
    MetafileObject Mixed(MetafileObject object) const;
};

} // namespace platform
