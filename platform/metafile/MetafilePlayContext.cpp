#include "platform/metafile/MetafilePlayContext.h"

#include "platform/metafile/MetafileClip.h"
#include "platform/metafile/MetafileStyle.h"

#include <uemf.h>

#include <algorithm>
#include <climits>
#include <cmath>

namespace platform {
namespace {

// How far beyond the visible area cut fills end, in device pixels.
constexpr qreal kCutMarginPixels = 2;

} // namespace

MetafilePlayContext::MetafilePlayContext(QPainter& painter, const MetafileHeader& header,
                                         const QTransform& deviceToTarget, const QRectF& visible,
                                         MetafileDeadline& deadline)
    : painter(painter)
    , header(header)
    , deviceToTarget(deviceToTarget)
    , visible(visible)
    , bubble(deviceToTarget.map(QPolygonF(MetafileFrameSpace::FrameInDeviceUnits(header))))
    , frame(header, deviceToTarget)
    , deadline(deadline)
    , objects(header.handleCount)
{
}

QTransform MetafilePlayContext::PageTransform() const
{
    const MetafileDcState& s = state;
    qreal sx = 1;
    qreal sy = 1;
    if (s.mapMode != U_MM_TEXT) {
        sx = s.viewportExtent.width() / s.windowExtent.width();
        sy = s.viewportExtent.height() / s.windowExtent.height();
        if (s.mapMode == U_MM_ISOTROPIC) {
            // Both axes take the smaller scale, keeping their directions.
            const qreal scale = std::min(std::abs(sx), std::abs(sy));
            sx = std::copysign(scale, sx);
            sy = std::copysign(scale, sy);
        }
    }
    return QTransform(sx, 0, 0, sy, s.viewportOrigin.x() - s.windowOrigin.x() * sx,
                      s.viewportOrigin.y() - s.windowOrigin.y() * sy);
}

QRectF MetafilePlayContext::CutWindow() const
{
    return visible.adjusted(-kCutMarginPixels, -kCutMarginPixels, kCutMarginPixels, kCutMarginPixels);
}

QPainterPath MetafilePlayContext::CutNearVisible(const QPainterPath& devicePath) const
{
    const QRectF window = CutWindow();
    return window.contains(devicePath.controlPointRect()) ? devicePath : metafile_clip::ForFill(devicePath, window);
}

QRegion MetafilePlayContext::NearVisible(const QRegion& region) const
{
    const QRectF reach = MetafileClipArea::Everything().Region().boundingRect();
    const QRectF near = deviceToTarget.inverted().mapRect(visible.adjusted(-1, -1, 1, 1)).intersected(reach);
    return region.intersected(near.toAlignedRect());
}

QRegion MetafilePlayContext::OnTarget(const QRegion& region) const
{
    return deviceToTarget.map(NearVisible(region)).intersected(visible.toAlignedRect());
}

bool MetafilePlayContext::RegionCrossesRowsTooOften(const QRegion& whole) const
{
    if (!frame.IsValid())
        return true;
    // Only the part in the frame's neighbourhood counts, as for figures: the rest is cut away before Qt
    // sees it, and would only thin the average out.
    const QTransform frameToDevice = (deviceToTarget * frame.TargetToFrame()).inverted();
    const QRectF reach = MetafileClipArea::Everything().Region().boundingRect();
    const QRegion region = whole.intersected(frameToDevice.mapRect(frame.Neighbourhood()).intersected(reach).toAlignedRect());
    // A rectangle's level sides run down the picture by m12 a unit of width, its upright ones by m22
    // a unit of height.
    const qreal alongX = std::abs(deviceToTarget.m12());
    const qreal alongY = std::abs(deviceToTarget.m22());
    qreal down = 0;
    // Qt rasterizes a clip region's band as a path: the rectangles side by side in a band cross each of
    // its rows twice, whatever the region's other rows do.
    int top = INT32_MIN;
    qreal inBand = 0;
    for (const QRect& rect : region) {
        down += 2 * (alongX * rect.width() + alongY * rect.height());
        inBand = rect.top() == top ? inBand + 1 : 1;
        top = rect.top();
        if (2 * inBand > MetafileFrameSpace::kMostRowCrossings)
            return true;
    }
    if (!(down > 0))
        return false;
    const qreal rows = std::max(deviceToTarget.mapRect(QRectF(region.boundingRect())).height(), frame.ReferencePixel());
    return !(down / rows <= MetafileFrameSpace::kMostRowCrossings);
}

bool MetafilePlayContext::KeepAntialiasing() const
{
    const bool onlyOurRegion = callerClipTaken && !callerClip && !clippedByPath;
    return painter.hasClipping() && !onlyOurRegion;
}

std::optional<QBrush> MetafilePlayContext::FillBrush(const MetafileObject& brush, const QTransform& toTarget) const
{
    const auto context = metafile_style::ContextFor(state, deviceToTarget, toTarget);
    if (!context)
        return std::nullopt;
    return metafile_style::BrushFor(brush, *context);
}

MetafileObject MetafilePlayContext::Mixed(MetafileObject object) const
{
    if (state.rop2 != U_R2_BLACK && state.rop2 != U_R2_WHITE)
        return object;
    object.colour = state.rop2 == U_R2_BLACK ? qRgb(0, 0, 0) : qRgb(255, 255, 255);
    if (object.kind == MetafileObject::Kind::Brush && object.style != U_BS_NULL)
        object.style = U_BS_SOLID;
    if (object.kind == MetafileObject::Kind::Pen && object.extended && object.penBrushStyle != U_BS_NULL)
        object.penBrushStyle = U_BS_SOLID;
    return object;
}

} // namespace platform
