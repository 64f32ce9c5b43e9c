#include "platform/metafile/MetafilePlayClip.h"

#include "platform/metafile/MetafileRegion.h"
#include "platform/metafile/MetafileTransforms.h"

#include <uemf.h>

#include <algorithm>
#include <cmath>

namespace platform {
namespace {

using Kind = MetafileRecordKind;
using metafile_transform::IsUpright;

// Qt sets aside room for a region clip's rectangles on every row it spans, counted in int: a region
// that would need more spans than this clips as a path.
constexpr qreal kMostClipSpans = 1 << 24;

} // namespace

void MetafileClipPlayer::Run(const MetafileRecord& record)
{
    switch (record.kind) {
    case Kind::IntersectClipRect: CombineClip(LogicalRectangle(record.box), U_RGN_AND); break;
    case Kind::ExcludeClipRect: CombineClip(LogicalRectangle(record.box), U_RGN_DIFF); break;
    case Kind::SelectClipRegion:
        if (record.region)
            CombineClip(MetafileClipArea(record.region->area), record.value);
        else
            SetClip(std::nullopt); // a copy of no region: no clip at all
        break;
    case Kind::SelectClipPath: {
        // Like filling, clipping needs a finished path and uses it up.
        if (m_play.pathOpen || m_play.path.elementCount() == 0)
            break;
        QPainterPath path = m_play.path;
        m_play.path = QPainterPath();
        m_play.figureOpen = false;
        path.setFillRule(m_play.state.fillMode == U_WINDING ? Qt::WindingFill : Qt::OddEvenFill);
        CombineClip(MetafileClipArea(path), record.value);
        break;
    }
    case Kind::OffsetClipRegion:
        if (m_play.state.clip) {
            const QTransform toDevice = m_play.LogicalToDevice();
            SetClip(m_play.state.clip->Translated(toDevice.map(QPointF(record.point)) - toDevice.map(QPointF())));
        }
        break;
    case Kind::SetMetaRegion:
        // The meta region becomes what is clipped now; the clip starts afresh inside it. What is
        // visible stays the same.
        if (m_play.state.clip) {
            if (m_play.state.metaRegion && !MetafileClipArea::CombineQuickly(*m_play.state.metaRegion, *m_play.state.clip))
                break;
            m_play.state.metaRegion = m_play.state.metaRegion ? m_play.state.metaRegion->Combined(*m_play.state.clip, U_RGN_AND)
                                                    : *m_play.state.clip;
            m_play.state.clip.reset();
        }
        break;
    default: break;
    }
}

void MetafileClipPlayer::CombineClip(const MetafileClipArea& area, uint32_t mode)
{
    // No clip leaves the whole device visible: that is what the area combines with.
    const MetafileClipArea current = m_play.state.clip ? *m_play.state.clip : MetafileClipArea::Everything();
    if (!MetafileClipArea::CombineQuickly(current, area))
        return;
    SetClip(current.Combined(area, mode));
}

void MetafileClipPlayer::SetClip(std::optional<MetafileClipArea> clip)
{
    const bool changed = clip.has_value() != m_play.state.clip.has_value() || (clip && !(*clip == *m_play.state.clip));
    m_play.state.clip = std::move(clip);
    if (changed)
        Apply();
}

void MetafileClipPlayer::Apply()
{
    const QTransform world = m_play.painter.worldTransform();
    m_play.painter.setWorldTransform(QTransform()); // clips are set in device pixels
    if (!m_play.callerClipTaken) {
        m_play.callerClipTaken = true;
        if (m_play.painter.hasClipping())
            m_play.callerClip = m_play.painter.clipPath();
    }
    // The caller's clip first, then what the metafile clips to.
    if (m_play.callerClip)
        m_play.painter.setClipPath(*m_play.callerClip);
    else
        m_play.painter.setClipping(false);

    std::optional<MetafileClipArea> area = m_play.state.clip;
    if (m_play.state.metaRegion) {
        if (area && !MetafileClipArea::CombineQuickly(*m_play.state.metaRegion, *area))
            area = MetafileClipArea();
        area = area ? m_play.state.metaRegion->Combined(*area, U_RGN_AND) : *m_play.state.metaRegion;
    }
    m_play.clippedByPath = false;
    m_play.clippedToSpans = false;
    if (area) {
        const Qt::ClipOperation first = m_play.callerClip ? Qt::IntersectClip : Qt::ReplaceClip;
        bool clipped = false;
        if (!IsQuickToClip(*area)) {
            m_play.painter.setClipRect(QRect(), first); // a clip Qt cannot set quickly: nothing is drawn under it
            clipped = true;
        } else if (area->IsRegion() && IsUpright(m_play.deviceToTarget)) {
            // Whole pixels inside the bubble's rectangle, pixel centres deciding (of a rectangle
            // reaching far beyond the visible area, its part near it).
            const QRectF bubble = m_play.bubble.boundingRect().intersected(m_play.CutWindow());
            const QRect bubblePixels(QPoint(qRound(bubble.left()), qRound(bubble.top())),
                                     QPoint(qRound(bubble.right()) - 1, qRound(bubble.bottom()) - 1));
            const QRegion target = m_play.OnTarget(area->Region()).intersected(bubblePixels);
            if (qreal(target.rectCount()) * target.boundingRect().height() <= kMostClipSpans) {
                m_play.painter.setClipRegion(target, first);
                m_play.clippedToSpans = target.rectCount() > 1;
                clipped = true;
            }
        }
        if (!clipped)
            ClipToPath(*area, first);
    }
    m_play.painter.setWorldTransform(world);
}

// A clip that is not whole pixels, or too many rectangles for Qt to keep as a region, clips as a path
// (Qt keeps the spans it rasterizes to). It is rasterized smoothed, as figures are drawn: Qt
// rasterizes clip paths again whenever antialiasing is turned on or off.
void MetafileClipPlayer::ClipToPath(const MetafileClipArea& area, Qt::ClipOperation first)
{
    m_play.clippedByPath = true;
    QPainterPath bubble;
    bubble.addPolygon(m_play.bubble);
    bubble.closeSubpath();
    m_play.painter.setClipPath(m_play.CutNearVisible(bubble), first);
    // Of a region, only the rectangles near the visible area.
    const QPainterPath path = area.IsRegion()
        ? m_play.CutNearVisible(m_play.deviceToTarget.map(MetafileClipArea(m_play.NearVisible(area.Region())).Path()))
        : m_play.CutNearVisible(m_play.deviceToTarget.map(area.Path()));
    m_play.painter.setClipPath(path, Qt::IntersectClip);
    m_play.clippedToSpans = true;
}

bool MetafileClipPlayer::IsQuickToClip(const MetafileClipArea& area) const
{
    if (!area.IsQuickToClip())
        return false;
    return area.IsRegion() ? !m_play.RegionCrossesRowsTooOften(area.Region())
                           : !m_play.frame.CrossesRowsTooOften(m_play.deviceToTarget.map(area.Path()));
}

// Windows leaves a clip rectangle's right and bottom edges out, and rounds its corners to device
// pixels when nothing turns it.
MetafileClipArea MetafileClipPlayer::LogicalRectangle(const Rect& box) const
{
    const QRectF logical = QRectF(QPointF(box.left, box.top), QPointF(box.right, box.bottom)).normalized();
    const QTransform toDevice = m_play.LogicalToDevice();
    if (toDevice.type() > QTransform::TxScale) {
        QPainterPath path;
        path.addPolygon(toDevice.map(QPolygonF(logical)));
        path.closeSubpath();
        return MetafileClipArea(path);
    }
    const QRectF device = toDevice.mapRect(logical);
    const MetafileClipArea everything = MetafileClipArea::Everything();
    const QRect reach = everything.Region().boundingRect();
    auto edge = [](qreal value, int low, int high) { return int(std::lround(std::clamp<qreal>(value, low, high))); };
    const int left = edge(device.left(), reach.left(), reach.right());
    const int right = edge(device.right(), reach.left(), reach.right());
    const int top = edge(device.top(), reach.top(), reach.bottom());
    const int bottom = edge(device.bottom(), reach.top(), reach.bottom());
    return MetafileClipArea(QRegion(left, top, right - left, bottom - top));
}

} // namespace platform
