#include "platform/metafile/MetafilePlayFigures.h"

#include "platform/metafile/MetafileClip.h"
#include "platform/metafile/MetafileRasterOp.h"
#include "platform/metafile/MetafileShapes.h"
#include "platform/metafile/MetafileStyle.h"
#include "platform/metafile/MetafileTransforms.h"

#include <uemf.h>

#include <QPainter>
#include <QPainterPathStroker>
#include <algorithm>
#include <cmath>
#include <numeric>

namespace platform {
namespace {

using Kind = MetafileRecordKind;
namespace shapes = metafile_shapes;
using metafile_transform::AxisScale;
using metafile_transform::IsFinite;
using metafile_transform::LengthScale;

// PolyDraw point types.
constexpr uint32_t kPointClosesFigure = U_PT_CLOSEFIGURE;
constexpr uint32_t kPointMoveTo = U_PT_MOVETO;
constexpr uint32_t kPointLineTo = U_PT_LINETO;
constexpr uint32_t kPointBezierTo = U_PT_BEZIERTO;
constexpr size_t kPointsPerCurve = 3;

// Qt refuses pen widths from 2^15 up; wider strokes are drawn in coarser units.
constexpr uint32_t kWidestQtPen = (1u << 15) - 1;

// How far beyond a pen's width cut lines end outside the visible area, in device pixels.
constexpr qreal kCutMarginPixels = 2;

// How far flattened curves may stray from the true ones, in device pixels (Qt's own tolerance for
// strokes).
constexpr qreal kCurveTolerancePixels = 0.25;

// A wide outline whose edges cross the rows of the visible area more often than this on average is
// filled as its union (the same pixels) when Qt can make that quickly (it took seconds over some
// outlines of 500 elements).
constexpr qreal kMostOutlineCrossings = 8;
constexpr int kMostSimplifiedElements = 320;
// A stroke whose outline would take more elements than this at the reference size (round ends and
// joins flatten to more the wider the pen) is left out: Qt takes seconds to make and fill it.
constexpr qreal kMostOutlineElements = 100'000;
// A stroke of a pen wider than this many pixels at the reference size (a thirty-fifth of the frame's
// side) is tested on its outline: where it is wider than its pieces are long they lie over one another.
constexpr qreal kOutlineMeasuredFromPixels = 100;

// How many of a device path's edges cross a row of window on average.
qreal RowCrossings(const QPainterPath& path, const QRectF& window)
{
    qreal down = 0;
    for (const QPolygonF& subpath : path.toSubpathPolygons())
        for (qsizetype i = 1; i < subpath.size(); ++i)
            down += std::abs(subpath[i].y() - subpath[i - 1].y());
    return window.height() > 0 ? down / window.height() : 0;
}

// Cuts path (its units; toTarget maps them to the painter's device, toPath back) to window as a fill
// or as a stroke when it reaches beyond it; the path on the device.
QPainterPath CutToWindow(QPainterPath& path, const QTransform& toTarget, const QTransform& toPath,
                         const QRectF& window, bool stroke)
{
    QPainterPath devicePath = toTarget.map(path);
    if (!window.contains(devicePath.controlPointRect())) {
        devicePath = stroke ? metafile_clip::ForStroke(devicePath, window) : metafile_clip::ForFill(devicePath, window);
        path = toPath.map(devicePath);
    }
    return devicePath;
}

// More dash and gap entries than a user style may have: Windows refuses to create such a pen.
constexpr size_t kMostDashEntries = 16;

// At least as much as a transform stretches any length (the Frobenius norm of its linear part).
qreal LargestScale(const QTransform& t)
{
    return std::sqrt(t.m11() * t.m11() + t.m12() * t.m12() + t.m21() * t.m21() + t.m22() * t.m22());
}

// The widest pen that still changes what a stroke of path draws: everything the stroke can reach on
// the picture lies within the box of the path and the visible area (in the path's units), and a pen
// twice as wide as that box's diagonal covers all of it from any point of the path. Wider pens only
// cost the stroker time: Qt takes seconds to minutes over a pen some million pixels wide under a
// turn.
uint32_t WidestUsefulPen(const QPainterPath& path, const QTransform& toTarget, const QRectF& visible)
{
    bool invertible = false;
    const QTransform toPath = toTarget.inverted(&invertible);
    if (!invertible)
        return 1; // a flattened drawing covers no area, however wide its pen
    const QRectF reach = toPath.mapRect(visible).united(path.controlPointRect());
    const qreal widest = 2 * std::hypot(reach.width(), reach.height()) + 1;
    return widest < qreal(UINT32_MAX) ? uint32_t(std::ceil(widest)) : UINT32_MAX;
}

QPainterPath StartingAt(QPointF position)
{
    QPainterPath path;
    path.moveTo(position);
    return path;
}

// Continues path with a line to next's first point, then next. (QPainterPath::connectPath alone
// drops a path that holds only its starting point.)
void LineOnTo(QPainterPath& path, const QPainterPath& next)
{
    if (next.elementCount() == 0)
        return;
    path.lineTo(QPointF(next.elementAt(0)));
    path.connectPath(next);
}

} // namespace

// An inside-frame pen wider than a unit keeps its whole line inside the box of the box figures.
QRectF MetafileFigurePlayer::FigureBox(const Rect& box) const
{
    QRectF rect = shapes::BoxRect(box);
    const MetafileObject& pen = m_play.state.pen;
    const bool geometric = !pen.extended || (pen.style & U_PS_TYPE_MASK) == U_PS_GEOMETRIC;
    if ((pen.style & U_PS_STYLE_MASK) == U_PS_INSIDEFRAME && geometric && pen.width > 1
        && rect.width() > pen.width && rect.height() > pen.width) {
        const qreal half = pen.width / 2.0;
        rect.adjust(half, half, -half, -half);
    }
    return rect;
}

void MetafileFigurePlayer::RunFigure(const MetafileRecord& record)
{
    const std::vector<QPoint>& points = record.points;
    const QRectF box = FigureBox(record.box);
    const auto turn = m_play.state.arcDirection == U_AD_CLOCKWISE ? shapes::ArcTurn::Clockwise
                                                              : shapes::ArcTurn::CounterClockwise;
    switch (record.kind) {
    case Kind::Polygon: Figure(shapes::PolyPath(points, 0, points.size(), true), Paint::FillAndStroke); break;
    case Kind::Polyline: Figure(shapes::PolyPath(points, 0, points.size(), false), Paint::Stroke); break;
    case Kind::PolyBezier: {
        if (points.empty())
            break;
        QPainterPath path = StartingAt(points.front());
        shapes::AppendBeziers(path, points, 1);
        Figure(path, Paint::Stroke);
        break;
    }
    case Kind::PolyPolygon:
    case Kind::PolyPolyline: {
        const bool closed = record.kind == Kind::PolyPolygon;
        QPainterPath path;
        size_t first = 0;
        for (uint32_t count : record.counts) {
            if (m_play.deadline.Passed())
                return; // a file of a million subpaths takes long to make into one path
            path.addPath(shapes::PolyPath(points, first, count, closed));
            first += count;
        }
        Figure(path, closed ? Paint::FillAndStroke : Paint::Stroke);
        break;
    }
    case Kind::PolylineTo: {
        QPainterPath path = StartingAt(m_play.state.position);
        for (const QPoint& point : points)
            path.lineTo(point);
        Continue(path);
        break;
    }
    case Kind::PolyBezierTo: {
        QPainterPath path = StartingAt(m_play.state.position);
        shapes::AppendBeziers(path, points, 0);
        Continue(path);
        break;
    }
    case Kind::LineTo: {
        QPainterPath path = StartingAt(m_play.state.position);
        path.lineTo(record.point);
        Continue(path);
        break;
    }
    case Kind::PolyDraw: PolyDraw(record); break;
    case Kind::Rectangle: Figure(shapes::RectanglePath(box), Paint::FillAndStroke); break;
    case Kind::Ellipse: Figure(shapes::EllipsePath(box), Paint::FillAndStroke); break;
    case Kind::RoundRect: Figure(shapes::RoundRectPath(box, QSizeF(record.point.x(), record.point.y())), Paint::FillAndStroke); break;
    case Kind::Arc: Figure(shapes::ArcPath(box, record.point, record.endPoint, turn, shapes::ArcClosure::Open), Paint::Stroke); break;
    case Kind::Chord: Figure(shapes::ArcPath(box, record.point, record.endPoint, turn, shapes::ArcClosure::Chord), Paint::FillAndStroke); break;
    case Kind::Pie: Figure(shapes::ArcPath(box, record.point, record.endPoint, turn, shapes::ArcClosure::Pie), Paint::FillAndStroke); break;
    case Kind::ArcTo:
    case Kind::AngleArc: {
        // A line from the current position to the arc's start, then the arc.
        QPainterPath path = StartingAt(m_play.state.position);
        LineOnTo(path, record.kind == Kind::ArcTo
                           ? shapes::ArcPath(box, record.point, record.endPoint, turn, shapes::ArcClosure::Open)
                           : shapes::AngleArcPath(record.point, record.value, record.angles[0], record.angles[1]));
        Continue(path);
        break;
    }
    default: break;
    }
}

void MetafileFigurePlayer::RunPath(const MetafileRecord& record)
{
    switch (record.kind) {
    case Kind::BeginPath:
        m_play.path = QPainterPath();
        m_play.pathOpen = true;
        m_play.figureOpen = false;
        break;
    case Kind::EndPath: m_play.pathOpen = false; break;
    case Kind::CloseFigure:
        if (m_play.pathOpen) {
            m_play.path.closeSubpath();
            m_play.figureOpen = false;
        }
        break;
    // Filling or stroking needs a finished path; it uses the path up.
    case Kind::FillPath: if (!m_play.pathOpen) DrawDevicePath(Paint::Fill); break;
    case Kind::StrokePath: if (!m_play.pathOpen) DrawDevicePath(Paint::Stroke); break;
    case Kind::StrokeAndFillPath: if (!m_play.pathOpen) DrawDevicePath(Paint::FillAndStroke); break;
    case Kind::AbortPath:
        m_play.path = QPainterPath();
        m_play.pathOpen = false;
        break;
    default: break;
    }
}

void MetafileFigurePlayer::Figure(const QPainterPath& logical, Paint paint)
{
    if (m_play.pathOpen) {
        m_play.path.addPath(m_play.LogicalToDevice().map(logical));
        m_play.figureOpen = false;
        return;
    }
    Draw(logical, paint, m_play.LogicalToDevice() * m_play.deviceToTarget);
}

void MetafileFigurePlayer::Continue(const QPainterPath& logical)
{
    if (m_play.pathOpen) {
        const QPainterPath device = m_play.LogicalToDevice().map(logical);
        if (m_play.figureOpen)
            m_play.path.connectPath(device);
        else
            m_play.path.addPath(device);
        m_play.figureOpen = true;
    } else {
        Draw(logical, Paint::Stroke, m_play.LogicalToDevice() * m_play.deviceToTarget);
    }
    m_play.state.position = logical.currentPosition();
}

// Point types: move, line, or three Bezier points, each optionally closing its figure. An unknown
// type or a cut-off curve makes the whole record draw nothing, as in Windows.
void MetafileFigurePlayer::PolyDraw(const MetafileRecord& record)
{
    const std::vector<QPoint>& points = record.points;
    QPainterPath path = StartingAt(m_play.state.position);
    for (size_t i = 0; i < points.size(); ++i) {
        const uint32_t type = record.counts[i] & ~kPointClosesFigure;
        if (type == kPointMoveTo) {
            path.moveTo(points[i]);
        } else if (type == kPointLineTo) {
            path.lineTo(points[i]);
        } else if (type == kPointBezierTo && i + kPointsPerCurve <= points.size()) {
            path.cubicTo(points[i], points[i + 1], points[i + 2]);
            i += kPointsPerCurve - 1;
        } else {
            return;
        }
        if (record.counts[i] & kPointClosesFigure)
            path.closeSubpath();
    }
    Continue(path);
}

void MetafileFigurePlayer::Draw(const QPainterPath& path, Paint paint, const QTransform& toTarget)
{
    // Transforms that multiply out beyond floating point or flatten the drawing draw nothing.
    bool invertible = false;
    const QTransform toPath = toTarget.inverted(&invertible);
    if (m_play.state.rop2 == U_R2_NOP || !IsFinite(toTarget) || !invertible || m_play.visible.isEmpty())
        return;
    m_play.painter.setBackgroundMode(m_play.state.backgroundMode == MetafileDcState::kOpaque ? Qt::OpaqueMode
                                                                                    : Qt::TransparentMode);
    m_play.painter.setBackground(QColor(m_play.state.backgroundColour));
    MetafileRasterOp mix(m_play.painter, m_play.state.rop2, m_play.KeepAntialiasing());
    // The pen reaches out from the path by its width, a miter farther.
    const qreal penReach = m_play.state.pen.width * LargestScale(toTarget) * std::max<qreal>(m_play.state.miterLimit, 1) + 2;
    mix.Touch(toTarget.mapRect(path.controlPointRect())
                  .adjusted(-penReach, -penReach, penReach, penReach)
                  .intersected(m_play.visible));
    if (paint != Paint::Stroke)
        DrawFill(path, toTarget, toPath);
    if (paint != Paint::Fill)
        DrawStroke(path, toTarget, toPath);
}

void MetafileFigurePlayer::DrawFill(QPainterPath path, const QTransform& toTarget, const QTransform& toPath)
{
    const auto qtBrush = m_play.FillBrush(m_play.Mixed(m_play.state.brush), toTarget);
    if (!qtBrush || m_play.frame.CrossesRowsTooOften(toTarget.map(path)))
        return;
    // Cut close around the visible area: the edges the cut adds stay out of sight.
    if (CutToWindow(path, toTarget, toPath, m_play.CutWindow(), false).isEmpty())
        return;
    path.setFillRule(m_play.state.fillMode == U_WINDING ? Qt::WindingFill : Qt::OddEvenFill);
    m_play.painter.setWorldTransform(toTarget);
    m_play.painter.setPen(Qt::NoPen);
    m_play.painter.setBrush(*qtBrush);
    // Pattern and hatch tiles hold their own background; under a raster operation Qt's opaque mode
    // would paint them inverted.
    const Qt::BGMode backgroundMode = m_play.painter.backgroundMode();
    if (qtBrush->style() == Qt::TexturePattern)
        m_play.painter.setBackgroundMode(Qt::TransparentMode);
    m_play.painter.drawPath(path);
    m_play.painter.setBackgroundMode(backgroundMode);
}

void MetafileFigurePlayer::DrawStroke(QPainterPath path, const QTransform& toTarget, const QTransform& toPath)
{
    MetafileObject pen = m_play.Mixed(m_play.state.pen);
    if (pen.dashes.size() > kMostDashEntries)
        pen.dashes.resize(kMostDashEntries);
    pen.width = std::min(pen.width, WidestUsefulPen(path, toTarget, m_play.visible));

    // A pen too wide for Qt strokes the path shrunk by a factor under a transform grown by it (a power
    // of two, so that both stay exact).
    qreal factor = 1;
    if (pen.width > kWidestQtPen) {
        factor = std::exp2(std::ceil(std::log2(qreal(pen.width) / kWidestQtPen)));
        pen.width = uint32_t(pen.width / factor);
        for (uint32_t& dash : pen.dashes)
            dash = uint32_t(std::lround(dash / factor));
    }
    const QTransform strokeToTarget = QTransform::fromScale(factor, factor) * toTarget;
    const auto context = metafile_style::ContextFor(m_play.state, m_play.deviceToTarget, strokeToTarget);
    auto qtPen = context ? metafile_style::PenFor(pen, LengthScale(strokeToTarget), m_play.state.miterLimit, *context)
                         : std::nullopt;
    if (!qtPen)
        return;
    // How wide the pen draws on the picture at most.
    const qreal penPixels = qtPen->isCosmetic() ? qtPen->widthF() : qtPen->widthF() * LargestScale(strokeToTarget);
    if (StrokeIsTooCostly(QTransform::fromScale(1 / factor, 1 / factor).map(path), *qtPen, strokeToTarget))
        return;

    // A line that reaches farther than a picture's size beyond the visible area is cut there (Qt would
    // rasterize it to its far end). Nearer lines are drawn as they stand: a cut starts a dash pattern
    // afresh and flattens curves, which would show on a bubble that only leaves the picture a little.
    const qreal slack = std::max(m_play.visible.width(), m_play.visible.height());
    const qreal margin = std::max(slack, penPixels + kCutMarginPixels);
    const QRectF window = m_play.visible.adjusted(-margin, -margin, margin, margin);
    const QPainterPath devicePath = CutToWindow(path, toTarget, toPath, window, true);
    if (devicePath.isEmpty())
        return;
    if (factor != 1)
        path = QTransform::fromScale(1 / factor, 1 / factor).map(path);

    // Qt outlines every dash: dashes too many to draw are drawn as the line they make up.
    const qreal deviceLength = metafile_clip::Length(devicePath);
    metafile_style::LimitDashes(*qtPen, qtPen->isCosmetic() ? deviceLength : metafile_clip::Length(path));

    // A stroke that stays within a picture's size of the visible area is Qt's to draw. Of a wider one
    // (a wide pen under a stretch, a long miter) Qt would rasterize every edge of the outline to its
    // far end: its outline is cut close around the visible area and filled.
    const qreal miter = qtPen->joinStyle() == Qt::MiterJoin ? std::max<qreal>(qtPen->miterLimit(), 1) : 1;
    const qreal reach = penPixels * miter + kCutMarginPixels;
    const QRectF covered = devicePath.controlPointRect().adjusted(-reach, -reach, reach, reach);
    if (!qtPen->isCosmetic() && !m_play.visible.adjusted(-slack, -slack, slack, slack).contains(covered)) {
        FillOutline(path, *qtPen, strokeToTarget);
        return;
    }
    // Qt draws a line a pixel wide or thinner pixel by pixel, and hands each column of a smoothed, nearly
    // level line to the clip on its own: under a clip of many spans each hand-over walks the clip's spans
    // from its first row (seconds for a line under a clip of stripes). Under such a clip the line is
    // filled as its outline a pixel wide, whose spans reach the clip row by row.
    if (m_play.clippedToSpans && penPixels <= 1) {
        QPen devicePen = *qtPen;
        devicePen.setCosmetic(false);
        devicePen.setWidthF(1);
        devicePen.setBrush(metafile_style::OnDevice(qtPen->brush(), strokeToTarget));
        FillOutline(devicePath, devicePen, QTransform());
        return;
    }
    m_play.painter.setWorldTransform(strokeToTarget);
    m_play.painter.setPen(*qtPen);
    m_play.painter.setBrush(Qt::NoBrush);
    m_play.painter.drawPath(path);
}

// In the frame's terms, so that a stroke is refused at every size or at none: an outline of more
// elements than Qt makes quickly at the reference size, or one whose line (its two sides, and its dashes
// where a wide pen lays them over one another) crosses the frame's rows too often.
bool MetafileFigurePlayer::StrokeIsTooCostly(const QPainterPath& path, const QPen& pen,
                                             const QTransform& toTarget) const
{
    const MetafileFrameSpace& frame = m_play.frame;
    if (!frame.IsValid())
        return true;
    const QRectF near = frame.Neighbourhood();
    const qreal widest = 2 * std::hypot(near.width(), near.height()) * MetafileFrameSpace::kReferenceFrameSide;
    const qreal penPixels = pen.isCosmetic() ? pen.widthF()
                                             : std::min(frame.ReferencePixels(pen.widthF() * LengthScale(toTarget)), widest);
    QPen dashed = pen;
    const qreal dashes = pen.isCosmetic() ? 0 : metafile_style::LimitDashes(dashed, metafile_clip::Length(path));
    if ((path.elementCount() + dashes) * (1 + std::sqrt(penPixels / kCurveTolerancePixels)) > kMostOutlineElements)
        return true;
    // A wide pen's outline is measured itself: where the pen is wider than its pieces are long (short
    // segments, dashes, tight curves), the pieces lie over one another and each crosses the rows.
    if (!pen.isCosmetic() && penPixels > kOutlineMeasuredFromPixels) {
        const qreal unitPixels = frame.ReferencePixels(LengthScale(toTarget));
        if (!(unitPixels > 0) || !std::isfinite(unitPixels))
            return true;
        dashed.setWidthF(penPixels / unitPixels);
        QPainterPathStroker stroker(dashed);
        stroker.setCurveThreshold(kCurveTolerancePixels / unitPixels);
        return frame.CrossesRowsTooOften(toTarget.map(stroker.createStroke(path)));
    }
    qreal overlap = 1;
    if (dashes > 0) {
        const QList<qreal> pattern = dashed.dashPattern();
        const qreal every = std::accumulate(pattern.begin(), pattern.end(), 0.0) / qreal(std::max<qsizetype>(pattern.size() / 2, 1));
        overlap = std::max<qreal>(1, 1 / std::max<qreal>(every, 1e-9));
    }
    const MetafileFrameSpace::Crossings crossings = frame.RowCrossings(toTarget.map(path), true);
    const qreal perRow = crossings.perRow * overlap;
    constexpr qreal kMost = MetafileFrameSpace::kMostRowCrossings;
    return !(perRow * perRow * crossings.rows <= kMost * kMost * MetafileFrameSpace::kReferenceFrameSide);
}

void MetafileFigurePlayer::FillOutline(const QPainterPath& path, const QPen& pen, const QTransform& toTarget)
{
    QPainterPathStroker stroker(pen);
    stroker.setCurveThreshold(kCurveTolerancePixels / AxisScale(toTarget));
    const QPainterPath outline = toTarget.map(stroker.createStroke(path));
    const QRectF window = m_play.CutWindow();
    QPainterPath cut = metafile_clip::ForFill(outline, window);
    // The pieces of such an outline overlap, and cutting moves their far sides onto the window's border:
    // where its edges cross the rows many times over, Qt's rasterizer walks every one of them on every
    // row (seconds). A small outline is then filled as its union (the same pixels); a larger one is left
    // out. This is the one test that looks at the picture's pixels: the far sides moved onto the border
    // are the cut's, which depends on the size drawn at.
    if (RowCrossings(cut, window) > kMostOutlineCrossings) {
        if (cut.elementCount() > kMostSimplifiedElements)
            return;
        cut = cut.simplified();
    }
    if (cut.isEmpty())
        return;
    m_play.painter.setWorldTransform(QTransform()); // the outline is in device pixels
    m_play.painter.setPen(Qt::NoPen);
    m_play.painter.setBrush(metafile_style::OnDevice(pen.brush(), toTarget));
    m_play.painter.drawPath(cut);
}

void MetafileFigurePlayer::DrawDevicePath(Paint paint)
{
    const QPainterPath path = m_play.path;
    m_play.path = QPainterPath();
    m_play.figureOpen = false;
    if (paint != Paint::Stroke)
        Draw(path, Paint::Fill, m_play.deviceToTarget);
    if (paint != Paint::Fill) {
        // Pens are sized in logical units: stroke the path mapped back through the current
        // transforms.
        bool invertible = false;
        const QTransform deviceToLogical = m_play.LogicalToDevice().inverted(&invertible);
        if (invertible)
            Draw(deviceToLogical.map(path), Paint::Stroke, m_play.LogicalToDevice() * m_play.deviceToTarget);
    }
}

} // namespace platform
