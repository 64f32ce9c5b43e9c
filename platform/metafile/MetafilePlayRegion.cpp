#include "platform/metafile/MetafilePlayRegion.h"

#include "platform/metafile/MetafileClip.h"
#include "platform/metafile/MetafileRasterOp.h"
#include "platform/metafile/MetafileRegion.h"
#include "platform/metafile/MetafileStyle.h"
#include "platform/metafile/MetafileTransforms.h"

#include <uemf.h>

#include <QImage>
#include <QLinearGradient>
#include <QPainterPathStroker>
#include <algorithm>
#include <cmath>

namespace platform {
namespace {

using Kind = MetafileRecordKind;
using metafile_transform::AxisScale;
using metafile_transform::IsUpright;
using metafile_transform::LengthScale;

// How far flattened curves may stray from the true ones, in target pixels.
constexpr qreal kCurveTolerancePixels = 0.25;

// Gradient vertices carry 16-bit colour channels; the picture has 8.
constexpr int kChannelShift = 8;

// Region rectangles are handed to Qt this many at a time, the deadline asked between.
constexpr int kRectanglesPerDraw = 4096;

// A widened path whose outline would take more elements than this at the reference size is left
// empty: Qt takes seconds to make one outline without overlaps of it.
constexpr qreal kMostWidenedElements = 20'000;

QRgb ColourOf(const std::array<uint16_t, 3>& colour)
{
    return qRgb(colour[0] >> kChannelShift, colour[1] >> kChannelShift, colour[2] >> kChannelShift);
}

// Whether shaded pixels can be written straight into the picture the painter draws on: a picture of
// a format written here, painted on plainly.
bool WritesStraight(const QPainter& painter)
{
    const QPaintDevice* device = painter.device();
    if (!device || device->devType() != QInternal::Image
        || painter.compositionMode() != QPainter::CompositionMode_SourceOver || painter.opacity() != 1)
        return false;
    const QImage::Format format = static_cast<const QImage*>(device)->format();
    return format == QImage::Format_BGR888 || format == QImage::Format_RGB32
        || format == QImage::Format_ARGB32_Premultiplied || format == QImage::Format_ARGB32;
}

// Writes colour into column x of a row of a picture in one of the formats WritesStraight takes.
inline void WritePixel(uchar* line, QImage::Format format, int x, QRgb colour)
{
    if (format == QImage::Format_BGR888) {
        uchar* pixel = line + 3 * x;
        pixel[0] = uchar(qBlue(colour));
        pixel[1] = uchar(qGreen(colour));
        pixel[2] = uchar(qRed(colour));
    } else {
        reinterpret_cast<QRgb*>(line)[x] = colour;
    }
}

// Whether a pen widens: made geometric by EXTCREATEPEN, or a plain pen wider than a device pixel.
bool IsGeometric(const MetafileObject& pen, qreal devicePixelsPerUnit)
{
    if (pen.extended)
        return (pen.style & U_PS_TYPE_MASK) == U_PS_GEOMETRIC;
    return pen.width * devicePixelsPerUnit > 1;
}

} // namespace

void MetafileRegionPlayer::Run(const MetafileRecord& record)
{
    switch (record.kind) {
    case Kind::FillRegion: {
        const MetafileObject* brush = m_play.objects.Find(record.value);
        if (!brush || brush->kind != MetafileObject::Kind::Brush)
            break;
        if (const auto qtBrush = m_play.FillBrush(*brush, QTransform()))
            PaintArea(record.region->area, *qtBrush, QPainter::CompositionMode_SourceOver);
        break;
    }
    case Kind::FrameRegion: FrameRegion(record); break;
    case Kind::InvertRegion: PaintArea(record.region->area, Qt::black, QPainter::RasterOp_NotDestination); break;
    case Kind::PaintRegion:
        if (m_play.state.rop2 == U_R2_NOP)
            break;
        if (const auto qtBrush = m_play.FillBrush(m_play.Mixed(m_play.state.brush), QTransform()))
            PaintArea(record.region->area, *qtBrush, MetafileRasterOp::ModeFor(m_play.state.rop2));
        break;
    case Kind::WidenPath: WidenPath(); break;
    case Kind::FlattenPath: FlattenPath(); break;
    case Kind::GradientFill: GradientFill(*record.gradient); break;
    case Kind::SetPixel: SetPixel(record); break;
    default: break;
    }
}

void MetafileRegionPlayer::PaintArea(const QRegion& region, const QBrush& brush, QPainter::CompositionMode mode)
{
    if (region.isEmpty() || m_play.visible.isEmpty())
        return;
    const QTransform world = m_play.painter.worldTransform();
    MetafileRasterOp mix(m_play.painter, mode, m_play.KeepAntialiasing());
    // Region fills are drawn on the painter's device (brushes are placed for that); pattern and hatch
    // tiles hold their own background, which Qt's opaque mode would paint inverted under a mix.
    m_play.painter.setBackgroundMode(Qt::TransparentMode);
    if (IsUpright(m_play.deviceToTarget)) {
        // The region's pixels, rectangle by rectangle: Qt fills each row of each directly.
        const QRegion target = m_play.OnTarget(region);
        if (target.isEmpty())
            return;
        // Whole pixels need no smoothing (and Qt fills rectangles row by row without it).
        const bool antialiased = m_play.painter.testRenderHint(QPainter::Antialiasing);
        if (!m_play.KeepAntialiasing())
            m_play.painter.setRenderHint(QPainter::Antialiasing, false);
        m_play.painter.setWorldTransform(QTransform());
        m_play.painter.setPen(Qt::NoPen);
        m_play.painter.setBrush(brush);
        mix.Touch(target.boundingRect());
        for (auto rect = target.begin(); rect < target.end() && !m_play.deadline.Passed(); rect += kRectanglesPerDraw)
            m_play.painter.drawRects(rect, int(std::min<qsizetype>(target.end() - rect, kRectanglesPerDraw)));
        m_play.painter.setRenderHint(QPainter::Antialiasing, antialiased);
    } else {
        // Filled as a path: its rectangles must not cross the rows more often than a figure's edges.
        const MetafileClipArea area(m_play.NearVisible(region));
        if (!area.IsQuickToClip() || m_play.RegionCrossesRowsTooOften(region))
            return;
        const QPainterPath path = m_play.CutNearVisible(m_play.deviceToTarget.map(area.Path()));
        mix.Touch(path.controlPointRect().intersected(m_play.visible));
        m_play.painter.setWorldTransform(QTransform());
        m_play.painter.setPen(Qt::NoPen);
        m_play.painter.setBrush(brush);
        m_play.painter.drawPath(path);
    }
    m_play.painter.setWorldTransform(world);
}

// The frame is the region less the region shrunk by the stroke's width and height, given in
// logical units and brought to at least a device pixel.
void MetafileRegionPlayer::FrameRegion(const MetafileRecord& record)
{
    const MetafileObject* brush = m_play.objects.Find(record.value);
    if (!brush || brush->kind != MetafileObject::Kind::Brush)
        return;
    const auto qtBrush = m_play.FillBrush(*brush, QTransform());
    if (!qtBrush)
        return;
    const QTransform toDevice = m_play.LogicalToDevice();
    const QRect reach = MetafileClipArea::Everything().Region().boundingRect();
    auto deviceLength = [&](QPointF logical) {
        const qreal length = QLineF(toDevice.map(QPointF()), toDevice.map(logical)).length();
        return int(std::clamp<qreal>(std::round(length), 1, reach.width()));
    };
    const int width = deviceLength(QPointF(std::abs(record.point.x()), 0));
    const int height = deviceLength(QPointF(0, std::abs(record.point.y())));
    const QRegion& region = record.region->area;
    const QRegion inner = region.intersected(region.translated(width, 0))
                              .intersected(region.translated(-width, 0))
                              .intersected(region.translated(0, height))
                              .intersected(region.translated(0, -height));
    PaintArea(region.subtracted(inner), *qtBrush, QPainter::CompositionMode_SourceOver);
}

// The path becomes the outline of what stroking it with the current pen would cover. Only a
// geometric pen widens; with any other the path widens to nothing.
void MetafileRegionPlayer::WidenPath()
{
    if (m_play.pathOpen)
        return;
    const QPainterPath path = m_play.path;
    m_play.path = QPainterPath();
    m_play.figureOpen = false;
    const QTransform toDevice = m_play.LogicalToDevice();
    bool invertible = false;
    const QTransform toLogical = toDevice.inverted(&invertible);
    const MetafileObject& pen = m_play.state.pen;
    if (!invertible || !IsGeometric(pen, LengthScale(toDevice)) || path.isEmpty())
        return;
    const QTransform toTarget = toDevice * m_play.deviceToTarget;
    auto qtPen = metafile_style::PenFor(pen, LengthScale(toTarget), m_play.state.miterLimit);
    if (!qtPen)
        return;
    qtPen->setCosmetic(false);
    qtPen->setWidthF(std::max<qreal>(pen.width, 1));
    // Dashes too many to outline widen as the line they make up, as they draw. Outlining costs by the
    // pieces it makes, more for wider round ends and joins.
    const QPainterPath logical = toLogical.map(path);
    const qreal dashes = metafile_style::LimitDashes(*qtPen, metafile_clip::Length(logical));
    const qreal penPixels = m_play.frame.ReferencePixels(qtPen->widthF() * AxisScale(toTarget));
    if (!m_play.frame.IsValid()
        || (path.elementCount() + dashes) * (1 + std::sqrt(penPixels / kCurveTolerancePixels)) > kMostWidenedElements)
        return;
    QPainterPathStroker stroker(*qtPen);
    const qreal scale = AxisScale(toTarget);
    if (scale > 0)
        stroker.setCurveThreshold(kCurveTolerancePixels / scale);
    const QPainterPath outline = stroker.createStroke(logical);
    // Made one outline without overlaps, it fills the same under either fill mode.
    m_play.path = toDevice.map(outline.simplified());
}

// Curves become the lines that draw them at the target's resolution.
void MetafileRegionPlayer::FlattenPath()
{
    if (m_play.pathOpen)
        return;
    bool invertible = false;
    const QTransform toDevice = m_play.deviceToTarget.inverted(&invertible);
    const QList<QPolygonF> polygons = invertible ? m_play.path.toSubpathPolygons(m_play.deviceToTarget) : m_play.path.toSubpathPolygons();
    QPainterPath flat;
    for (const QPolygonF& polygon : polygons)
        flat.addPolygon(invertible ? toDevice.map(polygon) : polygon);
    m_play.path = flat;
    m_play.figureOpen = false;
}

void MetafileRegionPlayer::GradientFill(const MetafileGradient& gradient)
{
    const QTransform toTarget = m_play.LogicalToDevice() * m_play.deviceToTarget;
    if (m_play.visible.isEmpty() || !toTarget.isInvertible())
        return;
    // Windows colours a pixel by its top left corner, Qt by its centre: the colours move half a
    // reference-device pixel.
    const QTransform toLogical = m_play.LogicalToDevice().inverted();
    const QPointF halfPixel = toLogical.map(QPointF(0.5, 0.5)) - toLogical.map(QPointF());
    const QTransform world = m_play.painter.worldTransform();
    qreal framesShaded = 0;
    for (const auto& mesh : gradient.meshes) {
        if (m_play.deadline.Passed())
            break;
        if (gradient.mode == MetafileGradient::Mode::Triangle) {
            // Shading goes pixel by pixel: a mesh covers a few frames at most, the rest is left out.
            const QTransform shift = QTransform::fromTranslate(halfPixel.x(), halfPixel.y()) * toTarget;
            QPolygonF triangle;
            for (const uint32_t vertex : mesh)
                triangle << shift.map(QPointF(gradient.vertices[vertex].point));
            framesShaded += m_play.frame.FramesOf(triangle);
            if (!(framesShaded <= MetafileFrameSpace::kMostGradientFrames))
                break;
            GradientTriangle(gradient, mesh, shift);
            continue;
        }
        // A rectangle from one corner's colour to the other's, across or down.
        const MetafileGradient::Vertex& first = gradient.vertices[mesh[0]];
        const MetafileGradient::Vertex& second = gradient.vertices[mesh[1]];
        const QRectF rect = QRectF(QPointF(first.point), QPointF(second.point)).normalized();
        if (rect.isEmpty())
            continue;
        // Cut close around the visible area, as figures are.
        QPainterPath devicePath;
        devicePath.addRect(rect);
        devicePath = m_play.CutNearVisible(toTarget.map(devicePath));
        if (devicePath.isEmpty())
            continue;
        const bool across = gradient.mode == MetafileGradient::Mode::Horizontal;
        const QPointF start = QPointF(first.point) + halfPixel;
        const QPointF end = QPointF(second.point) + halfPixel;
        QLinearGradient fill(start, across ? QPointF(end.x(), start.y()) : QPointF(start.x(), end.y()));
        fill.setColorAt(0, QColor(ColourOf(first.colour)));
        fill.setColorAt(1, QColor(ColourOf(second.colour)));
        m_play.painter.setWorldTransform(toTarget);
        m_play.painter.setPen(Qt::NoPen);
        m_play.painter.setBrush(fill);
        m_play.painter.drawPath(toTarget.inverted().map(devicePath));
    }
    m_play.painter.setWorldTransform(world);
}

// Each pixel whose centre lies in the triangle takes the vertices' colours weighted by its
// barycentric coordinates, as Windows shades it; edges are not smoothed. toTarget moves the
// vertices half a pixel, so that a pixel's centre stands for its corner as in Windows. Only the
// columns of each row that the triangle covers are visited; unless a path clips the painter, the
// pixels are written straight into the picture's rows.
void MetafileRegionPlayer::GradientTriangle(const MetafileGradient& gradient, const std::array<uint32_t, 3>& mesh,
                                            const QTransform& toTarget)
{
    std::array<QPointF, 3> p;
    std::array<std::array<qreal, 3>, 3> c;
    for (size_t i = 0; i < 3; ++i) {
        const MetafileGradient::Vertex& vertex = gradient.vertices[mesh[i]];
        p[i] = toTarget.map(QPointF(vertex.point));
        for (size_t k = 0; k < 3; ++k)
            c[i][k] = vertex.colour[k] >> kChannelShift;
    }
    const qreal area = (p[1].x() - p[0].x()) * (p[2].y() - p[0].y()) - (p[2].x() - p[0].x()) * (p[1].y() - p[0].y());
    const QRectF reach = QPolygonF({p[0], p[1], p[2]}).boundingRect();
    const QRect box = reach.intersected(m_play.visible).toAlignedRect().intersected(m_play.visible.toAlignedRect());
    if (area == 0 || !std::isfinite(area) || box.isEmpty())
        return;
    // The weight of vertex i at a point: the area of the triangle the point makes with the other two.
    auto weight = [&](size_t i, qreal x, qreal y) {
        const QPointF& a = p[(i + 1) % 3];
        const QPointF& b = p[(i + 2) % 3];
        return ((b.x() - a.x()) * (y - a.y()) - (x - a.x()) * (b.y() - a.y())) / area;
    };
    // How much a weight changes a pixel along a row.
    std::array<qreal, 3> slope;
    for (size_t i = 0; i < 2; ++i)
        slope[i] = -(p[(i + 2) % 3].y() - p[(i + 1) % 3].y()) / area;
    slope[2] = -slope[0] - slope[1];
    // The columns of the row at y whose centres may lie inside, a column more either side for rounding:
    // each pixel is tested again as it is shaded.
    auto columns = [&](qreal y, int& first, int& last) {
        const qreal start = box.left() + 0.5;
        qreal low = start;
        qreal high = box.right() + 0.5;
        const std::array<qreal, 3> at = {weight(0, start, y), weight(1, start, y), 1 - weight(0, start, y) - weight(1, start, y)};
        for (size_t i = 0; i < 3; ++i) {
            if (slope[i] > 0)
                low = std::max(low, start - at[i] / slope[i]);
            else if (slope[i] < 0)
                high = std::min(high, start - at[i] / slope[i]);
            else if (at[i] < 0)
                return false;
        }
        if (!(low <= high + 1))
            return false;
        first = std::max(box.left(), int(std::floor(low - 0.5)) - 1);
        last = std::min(box.right(), int(std::ceil(high - 0.5)) + 1);
        return first <= last;
    };
    auto shade = [&](qreal x, qreal y, QRgb& colour) {
        const qreal w0 = weight(0, x, y);
        const qreal w1 = weight(1, x, y);
        const qreal w2 = 1 - w0 - w1;
        if (w0 < 0 || w1 < 0 || w2 < 0)
            return false;
        auto channel = [&](size_t k) { return std::clamp(int(w0 * c[0][k] + w1 * c[1][k] + w2 * c[2][k]), 0, 255); };
        colour = qRgb(channel(0), channel(1), channel(2));
        return true;
    };

    QPainter& painter = m_play.painter;
    if (WritesStraight(painter) && !m_play.clippedByPath) {
        auto* picture = static_cast<QImage*>(painter.device());
        const QImage::Format format = picture->format();
        const QTransform world = painter.worldTransform();
        painter.setWorldTransform(QTransform()); // the clip in device pixels
        const QRegion clip = painter.hasClipping() ? painter.clipRegion().intersected(box) : QRegion(box);
        painter.setWorldTransform(world);
        for (const QRect& part : clip) {
            for (int row = part.top(); row <= part.bottom() && !m_play.deadline.Passed(); ++row) {
                const qreal y = row + 0.5;
                int first = 0;
                int last = -1;
                if (!columns(y, first, last))
                    continue;
                // The painter draws into this very picture: no copy may be made of it.
                auto* line = const_cast<uchar*>(picture->constScanLine(row));
                QRgb colour = 0;
                for (int x = std::max(first, part.left()); x <= std::min(last, part.right()); ++x)
                    if (shade(x + 0.5, y, colour))
                        WritePixel(line, format, x, colour);
            }
        }
        return;
    }
    QImage shaded(box.size(), QImage::Format_ARGB32_Premultiplied);
    shaded.fill(Qt::transparent);
    for (int row = 0; row < box.height() && !m_play.deadline.Passed(); ++row) {
        const qreal y = box.top() + row + 0.5;
        int first = 0;
        int last = -1;
        if (!columns(y, first, last))
            continue;
        auto* line = reinterpret_cast<QRgb*>(shaded.scanLine(row));
        for (int x = first; x <= last; ++x)
            shade(x + 0.5, y, line[x - box.left()]);
    }
    painter.setWorldTransform(QTransform());
    painter.drawImage(box.topLeft(), shaded);
}

// One whole pixel of the painter's device, at any scale: a shrunk bubble's dots stay dots, not
// faint specks of a reference-device pixel. The point is rounded to the pixel as GDI rounds it.
void MetafileRegionPlayer::SetPixel(const MetafileRecord& record)
{
    const QPointF target = (m_play.LogicalToDevice() * m_play.deviceToTarget).map(QPointF(record.point));
    if (!std::isfinite(target.x()) || !std::isfinite(target.y()))
        return;
    const QRectF pixel(std::floor(target.x() + 0.5), std::floor(target.y() + 0.5), 1, 1);
    const QTransform world = m_play.painter.worldTransform();
    m_play.painter.setWorldTransform(QTransform());
    m_play.painter.setPen(Qt::NoPen);
    m_play.painter.setBrush(QColor(qRgb(record.value & 0xFF, (record.value >> 8) & 0xFF, (record.value >> 16) & 0xFF)));
    m_play.painter.drawRect(pixel);
    m_play.painter.setWorldTransform(world);
}

} // namespace platform
