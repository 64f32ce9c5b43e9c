#include "platform/metafile/MetafileStretch.h"

#include <uemf.h>

#include <algorithm>
#include <array>
#include <climits>
#include <utility>
#include <cmath>
#include <vector>

namespace platform::metafile_stretch {
namespace {

// Source pixels [begin, end) along one axis, and the one taken when the range holds none.
struct Span {
    int begin = 0;
    int end = 0;
    int nearest = 0;
};

// The pixels that fall on one output pixel, combined as they are added. AND and OR take opaque pixels
// only (the nearest stands in when there is none); the average takes every pixel, premultiplied. One
// class per combination, so that the pixel loops have no branch on it.
template <Combine kCombine>
class Accumulator {
public:
    Accumulator() { Reset(); }

    void Reset()
    {
        m_bits = kCombine == Combine::And ? 0xFFFFFFFFu : 0u;
        m_sums = {};
        m_count = 0;
    }

    void Add(QRgb pixel)
    {
        if constexpr (kCombine == Combine::Average) {
            m_sums[0] += qAlpha(pixel);
            m_sums[1] += qRed(pixel);
            m_sums[2] += qGreen(pixel);
            m_sums[3] += qBlue(pixel);
            ++m_count;
        } else if (qAlpha(pixel) == 255) {
            m_bits = kCombine == Combine::And ? m_bits & pixel : m_bits | pixel;
            ++m_count;
        }
    }

    QRgb Result(QRgb nearest) const { return Result(nearest, m_count > 0 ? 1.0 / double(m_count) : 0.0); }

    // perPixel is one over the pixels added: a pass works it out once for pixels of spans alike, as a
    // division for each would take most of its time.
    QRgb Result(QRgb nearest, double perPixel) const
    {
        if (m_count == 0)
            return nearest;
        if constexpr (kCombine != Combine::Average)
            return m_bits;
        const auto mean = [&](size_t channel) { return int(double(m_sums[channel]) * perPixel + 0.5); };
        return qRgba(mean(1), mean(2), mean(3), mean(0));
    }

private:
    QRgb m_bits = 0;
    std::array<uint64_t, 4> m_sums{}; // alpha, red, green, blue
    uint64_t m_count = 0;
};

// The source pixels of one block combined.
template <Combine kCombine>
QRgb Combined(const QImage& source, const Span& columns, const Span& rows)
{
    Accumulator<kCombine> accumulator;
    for (int y = rows.begin; y < rows.end; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(source.constScanLine(y));
        for (int x = columns.begin; x < columns.end; ++x)
            accumulator.Add(line[x]);
    }
    return accumulator.Result(reinterpret_cast<const QRgb*>(source.constScanLine(rows.nearest))[columns.nearest]);
}

// Which source pixels (within [first, last)) fall on the output pixel from edge0 to edge1 (source
// coordinates, in either order): those whose centres it covers, or the nearest one.
Span SpanOf(qreal edge0, qreal edge1, int first, int last)
{
    const qreal low = std::min(edge0, edge1);
    const qreal high = std::max(edge0, edge1);
    Span span;
    span.begin = std::clamp(int(std::ceil(low - 0.5)), first, last);
    span.end = std::clamp(int(std::ceil(high - 0.5)), first, last);
    span.nearest = std::clamp(int(std::floor((low + high) / 2)), first, last - 1);
    return span;
}

// The whole source pixels area touches, within the picture.
QRect WholePixels(const QImage& source, const QRectF& area)
{
    const QRectF box = area.normalized();
    const QRect whole(QPoint(int(std::floor(box.left())), int(std::floor(box.top()))),
                      QPoint(int(std::ceil(box.right())) - 1, int(std::ceil(box.bottom())) - 1));
    return whole.intersected(source.rect());
}

// One pass of the reduction along x: each source row from first to last becomes a row of one pixel
// per span of its columns; a null image once the play's deadline has passed.
template <Combine kCombine>
QImage CombineAcross(const QImage& image, const std::vector<Span>& spans, int first, int last,
                     MetafileDeadline& deadline)
{
    QImage result(int(spans.size()), last - first, QImage::Format_ARGB32_Premultiplied);
    const int width = result.width();
    std::vector<double> perPixel(spans.size());
    for (size_t x = 0; x < spans.size(); ++x)
        perPixel[x] = spans[x].end > spans[x].begin ? 1.0 / (spans[x].end - spans[x].begin) : 0.0;
    for (int y = 0; y < result.height(); ++y) {
        if (deadline.Passed())
            return QImage();
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(first + y));
        auto* out = reinterpret_cast<QRgb*>(result.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const Span& columns = spans[size_t(x)];
            Accumulator<kCombine> accumulator;
            for (int column = columns.begin; column < columns.end; ++column)
                accumulator.Add(line[column]);
            out[x] = accumulator.Result(line[columns.nearest], perPixel[size_t(x)]);
        }
    }
    return result;
}

// One pass along y: each span of source rows becomes a row, every column from first to last; the rows
// are read whole. A null image once the play's deadline has passed.
template <Combine kCombine>
QImage CombineDown(const QImage& image, const std::vector<Span>& spans, int first, int last,
                   MetafileDeadline& deadline)
{
    QImage result(last - first, int(spans.size()), QImage::Format_ARGB32_Premultiplied);
    const int width = result.width();
    std::vector<Accumulator<kCombine>> combined(static_cast<size_t>(width));
    for (int y = 0; y < result.height(); ++y) {
        const Span& rows = spans[size_t(y)];
        for (auto& accumulator : combined)
            accumulator.Reset();
        for (int row = rows.begin; row < rows.end; ++row) {
            if (deadline.Passed())
                return QImage();
            const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(row)) + first;
            for (int x = 0; x < width; ++x)
                combined[size_t(x)].Add(line[x]);
        }
        const auto* nearest = reinterpret_cast<const QRgb*>(image.constScanLine(rows.nearest)) + first;
        auto* out = reinterpret_cast<QRgb*>(result.scanLine(y));
        const double perPixel = rows.end > rows.begin ? 1.0 / (rows.end - rows.begin) : 0.0;
        for (int x = 0; x < width; ++x)
            out[x] = combined[size_t(x)].Result(nearest[x], perPixel);
    }
    return result;
}

// The source pixels spans reach, and the spans counted from the first of them.
std::pair<int, int> Reach(std::vector<Span>& spans)
{
    int first = INT_MAX;
    int last = INT_MIN;
    for (const Span& span : spans) {
        first = std::min({first, span.begin, span.nearest});
        last = std::max({last, span.end, span.nearest + 1});
    }
    for (Span& span : spans) {
        span.begin -= first;
        span.end -= first;
        span.nearest -= first;
    }
    return {first, last};
}

// Upright (mirrors allowed): the output pixels, one to one. AND and OR combine a block row by row and
// then column by column alike, so the shrinking axis goes first: neither pass holds more pixels than
// the visible source or output part.
template <Combine kCombine>
std::optional<Reduced> ReduceUpright(const QImage& source, const QRectF& area, const QTransform& toTarget,
                                     const QRectF& visible, MetafileDeadline& deadline)
{
    const QRect pixels = WholePixels(source, area);
    const QRectF destination = toTarget.mapRect(area);
    // Output pixels whose centres the destination covers, within the visible area.
    const int left = std::max(int(std::ceil(destination.left() - 0.5)), int(std::floor(visible.left())));
    const int right = std::min(int(std::ceil(destination.right() - 0.5)), int(std::ceil(visible.right())));
    const int top = std::max(int(std::ceil(destination.top() - 0.5)), int(std::floor(visible.top())));
    const int bottom = std::min(int(std::ceil(destination.bottom() - 0.5)), int(std::ceil(visible.bottom())));
    if (pixels.isEmpty() || left >= right || top >= bottom)
        return std::nullopt;
    const QTransform toSource = toTarget.inverted();
    std::vector<Span> columns(size_t(right - left));
    for (int x = left; x < right; ++x)
        columns[size_t(x - left)] = SpanOf(toSource.map(QPointF(x, 0)).x(), toSource.map(QPointF(x + 1, 0)).x(),
                                           pixels.left(), pixels.right() + 1);
    std::vector<Span> rows(size_t(bottom - top));
    for (int y = top; y < bottom; ++y)
        rows[size_t(y - top)] = SpanOf(toSource.map(QPointF(0, y)).y(), toSource.map(QPointF(0, y + 1)).y(),
                                       pixels.top(), pixels.bottom() + 1);

    Reduced reduced;
    if (std::abs(toTarget.m11()) < 1) {
        const auto [first, last] = Reach(rows);
        const QImage across = CombineAcross<kCombine>(source, columns, first, last, deadline);
        if (across.isNull())
            return std::nullopt;
        reduced.image = CombineDown<kCombine>(across, rows, 0, across.width(), deadline);
    } else {
        const auto [first, last] = Reach(columns);
        const QImage down = CombineDown<kCombine>(source, rows, first, last, deadline);
        if (down.isNull())
            return std::nullopt;
        reduced.image = CombineAcross<kCombine>(down, columns, 0, down.height(), deadline);
    }
    if (reduced.image.isNull())
        return std::nullopt;
    reduced.area = QRectF(reduced.image.rect());
    reduced.toTarget = QTransform::fromTranslate(left, top);
    return reduced;
}

// Turned or sheared: blocks of as many source pixels as one output pixel spans along each axis.
template <Combine kCombine>
std::optional<Reduced> ReduceBlocks(const QImage& source, const QRectF& area, const QTransform& toTarget,
                                    MetafileDeadline& deadline)
{
    const qreal across = std::hypot(toTarget.m11(), toTarget.m12());
    const qreal down = std::hypot(toTarget.m21(), toTarget.m22());
    const int blockWidth = across > 0 && across < 1 ? int(std::min<qreal>(1 / across, source.width())) : 1;
    const int blockHeight = down > 0 && down < 1 ? int(std::min<qreal>(1 / down, source.height())) : 1;
    const QRect pixels = WholePixels(source, area);
    if ((blockWidth <= 1 && blockHeight <= 1) || pixels.isEmpty())
        return std::nullopt;
    Reduced reduced;
    reduced.image = QImage((pixels.width() + blockWidth - 1) / blockWidth,
                           (pixels.height() + blockHeight - 1) / blockHeight, QImage::Format_ARGB32_Premultiplied);
    for (int v = 0; v < reduced.image.height(); ++v) {
        if (deadline.Passed())
            return std::nullopt;
        Span rows;
        rows.begin = pixels.top() + v * blockHeight;
        rows.end = std::min(rows.begin + blockHeight, pixels.bottom() + 1);
        rows.nearest = (rows.begin + rows.end - 1) / 2;
        auto* line = reinterpret_cast<QRgb*>(reduced.image.scanLine(v));
        for (int u = 0; u < reduced.image.width(); ++u) {
            Span columns;
            columns.begin = pixels.left() + u * blockWidth;
            columns.end = std::min(columns.begin + blockWidth, pixels.right() + 1);
            columns.nearest = (columns.begin + columns.end - 1) / 2;
            line[u] = Combined<kCombine>(source, columns, rows);
        }
    }
    const QRectF box = area.normalized();
    reduced.area = QRectF((box.left() - pixels.left()) / blockWidth, (box.top() - pixels.top()) / blockHeight,
                          box.width() / blockWidth, box.height() / blockHeight);
    reduced.toTarget = QTransform(blockWidth, 0, 0, blockHeight, pixels.left(), pixels.top()) * toTarget;
    return reduced;
}

template <Combine kCombine>
std::optional<Reduced> ReduceBy(const QImage& source, const QRectF& area, const QTransform& toTarget,
                                const QRectF& visible, MetafileDeadline& deadline)
{
    if (source.format() != QImage::Format_ARGB32_Premultiplied || area.isEmpty())
        return std::nullopt;
    if (toTarget.type() <= QTransform::TxScale) {
        if (std::abs(toTarget.m11()) >= 1 && std::abs(toTarget.m22()) >= 1)
            return std::nullopt;
        return ReduceUpright<kCombine>(source, area, toTarget, visible, deadline);
    }
    return ReduceBlocks<kCombine>(source, area, toTarget, deadline);
}

} // namespace

std::optional<Reduced> Reduce(const QImage& source, const QRectF& area, const QTransform& toTarget,
                              const QRectF& visible, Combine combine, MetafileDeadline& deadline)
{
    switch (combine) {
    case Combine::And: return ReduceBy<Combine::And>(source, area, toTarget, visible, deadline);
    case Combine::Or: return ReduceBy<Combine::Or>(source, area, toTarget, visible, deadline);
    case Combine::Average: return ReduceBy<Combine::Average>(source, area, toTarget, visible, deadline);
    }
    return std::nullopt;
}

std::optional<Reduced> ForStretchMode(uint32_t mode, const QImage& source, const QRectF& area,
                                      const QTransform& toTarget, const QRectF& visible,
                                      MetafileDeadline& deadline)
{
    if (mode == U_BLACKONWHITE)
        return Reduce(source, area, toTarget, visible, Combine::And, deadline);
    if (mode == U_WHITEONBLACK)
        return Reduce(source, area, toTarget, visible, Combine::Or, deadline);
    // Upright, an axis that grows takes the nearest pixel in the reduction: a picture that grows along
    // either axis is left to Qt's smoothing.
    const bool grows = toTarget.type() <= QTransform::TxScale
        && (std::abs(toTarget.m11()) > 1 || std::abs(toTarget.m22()) > 1);
    if (mode == U_HALFTONE && !grows)
        return Reduce(source, area, toTarget, visible, Combine::Average, deadline);
    return std::nullopt;
}

} // namespace platform::metafile_stretch
