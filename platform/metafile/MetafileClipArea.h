#pragma once

#include <QPainterPath>
#include <QPoint>
#include <QRegion>
#include <cstdint>

namespace platform {

// An area of the reference device as the clipping records make it: a region of whole device units
// while it is made of upright rectangles (exact and quick to combine, as Windows keeps it), a path
// once something turned or a path's outline has cut it.
class MetafileClipArea {
public:
    MetafileClipArea() = default; // nothing
    explicit MetafileClipArea(QRegion region) : m_region(std::move(region)) {}
    explicit MetafileClipArea(QPainterPath path) : m_path(std::move(path)), m_isPath(true) {}
    // The whole device: what no clip at all leaves visible, as far as regions reach.
    static MetafileClipArea Everything();

    bool IsRegion() const { return !m_isPath; }
    const QRegion& Region() const { return m_region; }
    QPainterPath Path() const;
    // The elements of Path(): a region's rectangles make five each.
    qreal PathElements() const;
    // Whether Qt sets it as a clip quickly: no more than kMostClipElements path elements' worth (a
    // region of a million rectangles takes seconds).
    bool IsQuickToClip() const { return PathElements() <= kMostClipElements; }
    static constexpr qreal kMostClipElements = 5 * 16384;

    // This area combined with other by a region mode: and, or, xor, diff or copy.
    MetafileClipArea Combined(const MetafileClipArea& other, uint32_t mode) const;
    // Whether combining a and b is quick: regions combine band by band; paths are combined with Qt's
    // path clipper, which takes seconds over some thousands of elements.
    static bool CombineQuickly(const MetafileClipArea& a, const MetafileClipArea& b);
    static constexpr qreal kMostCombinedPathElements = 4096;
    // Moved by offset device units; nothing moves where regions do not reach.
    MetafileClipArea Translated(QPointF offset) const;

    bool operator==(const MetafileClipArea& other) const = default;

private:
    QRegion m_region;
    QPainterPath m_path;
    bool m_isPath = false;
};

} // namespace platform
