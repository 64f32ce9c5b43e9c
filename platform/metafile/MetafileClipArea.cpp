/*
 * Keeps a clip area either as a QRegion of upright rectangles or as a QPainterPath, and combines,
 * measures and moves it. Combined stays in region arithmetic while both sides are regions; once
 * either side is a path, both go through paths. CombineQuickly and PathElements let callers weigh
 * the cost before combining. Regions are bounded to a square reaching kReach each way from the
 * origin: Everything fills that square and Translated cuts moved regions back to it.
 */
#include "platform/metafile/MetafileClipArea.h"

#include <uemf.h>

#include <algorithm>
#include <cmath>

namespace platform {
namespace {

// Regions reach this far from the origin in device units, farther than any reference device.
constexpr int kReach = 1 << 27;

} // namespace

MetafileClipArea MetafileClipArea::Everything()
{
    // The square runs from -2^27 to 2^27 on each axis; its side of 2^28 still fits in an int.
    return MetafileClipArea(QRegion(-kReach, -kReach, 2 * kReach, 2 * kReach));
}

QPainterPath MetafileClipArea::Path() const
{
    if (m_isPath)
        return m_path;
    QPainterPath path;
    path.addRegion(m_region);
    return path;
}

qreal MetafileClipArea::PathElements() const
{
    constexpr qreal kElementsPerRectangle = 5;
    return m_isPath ? qreal(m_path.elementCount()) : kElementsPerRectangle * qreal(m_region.rectCount());
}

MetafileClipArea MetafileClipArea::Combined(const MetafileClipArea& other, uint32_t mode) const
{
    // Copy takes other as it is, region or path.
    if (mode == U_RGN_COPY)
        return other;
    if (IsRegion() && other.IsRegion()) {
        switch (mode) {
        case U_RGN_AND: return MetafileClipArea(m_region.intersected(other.m_region));
        case U_RGN_OR: return MetafileClipArea(m_region.united(other.m_region));
        case U_RGN_XOR: return MetafileClipArea(m_region.xored(other.m_region));
        case U_RGN_DIFF: return MetafileClipArea(m_region.subtracted(other.m_region));
        // An unknown mode leaves this area unchanged.
        default: return *this;
        }
    }
    // Path() turns a region's rectangles into subpaths here.
    const QPainterPath a = Path();
    const QPainterPath b = other.Path();
    switch (mode) {
    case U_RGN_AND: return MetafileClipArea(a.intersected(b));
    case U_RGN_OR: return MetafileClipArea(a.united(b));
    // QPainterPath has no xor, so it is built as (a minus b) united with (b minus a).
    case U_RGN_XOR: return MetafileClipArea(a.subtracted(b).united(b.subtracted(a)));
    case U_RGN_DIFF: return MetafileClipArea(a.subtracted(b));
    default: return *this;
    }
}

bool MetafileClipArea::CombineQuickly(const MetafileClipArea& a, const MetafileClipArea& b)
{
    // Two regions always count as quick. Otherwise, a region of 100 rectangles (500 elements) plus
    // a 3000-element path makes 3500, which is within 4096 and so quick.
    return (a.IsRegion() && b.IsRegion()) || a.PathElements() + b.PathElements() <= kMostCombinedPathElements;
}

MetafileClipArea MetafileClipArea::Translated(QPointF offset) const
{
    if (m_isPath)
        return MetafileClipArea(m_path.translated(offset));
    // Regions move by whole units: the clamp keeps qRound within int, and 2.6 becomes 3.
    const QPoint whole(qRound(std::clamp<qreal>(offset.x(), -kReach, kReach)),
                       qRound(std::clamp<qreal>(offset.y(), -kReach, kReach)));
    const QRect reach(-kReach, -kReach, 2 * kReach, 2 * kReach);
    // Intersecting with the reach keeps a moved region inside the square Everything covers.
    return MetafileClipArea(m_region.translated(whole).intersected(reach));
}

} // namespace platform
