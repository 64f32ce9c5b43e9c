#include "platform/metafile/MetafilePlayer.h"

#include "platform/metafile/MetafileTransforms.h"

#include <uemf.h>

#include <algorithm>
#include <cmath>

namespace platform {
namespace {

using Kind = MetafileRecordKind;
using metafile_transform::IsUsable;

// The "set" mode of MODIFYWORLDTRANSFORM that newer writers use; libUEMF's list stops before it.
constexpr uint32_t kModifySet = 4;

// Saves nested deeper than this are not kept: a file of nothing but SAVEDC records would otherwise
// cost memory many times its own size.
constexpr size_t kMaxSavedStates = 1024;

constexpr qreal kMillimetresPerInch = 25.4;
constexpr qreal kTwipsPerInch = 1440.0;

// Millimetres per logical unit of the fixed-scale map modes.
qreal MillimetresPerUnit(uint32_t mode)
{
    switch (mode) {
    case U_MM_LOMETRIC: return 0.1;
    case U_MM_HIMETRIC: return 0.01;
    case U_MM_LOENGLISH: return kMillimetresPerInch / 100.0;
    case U_MM_HIENGLISH: return kMillimetresPerInch / 1000.0;
    case U_MM_TWIPS: return kMillimetresPerInch / kTwipsPerInch;
    default: return 0.1; // isotropic starts as low-metric
    }
}

QTransform ToTransform(const std::array<float, 6>& m)
{
    return QTransform(m[0], m[1], m[2], m[3], m[4], m[5]);
}

bool IsUsableExtent(const QSizeF& extent)
{
    return extent.width() != 0 && extent.height() != 0 && std::isfinite(extent.width())
        && std::isfinite(extent.height());
}
} // namespace

MetafilePlayer::MetafilePlayer(QPainter& painter, const MetafileHeader& header, const QTransform& deviceToTarget,
                               const QRectF& visible, MetafileDeadline& deadline)
    : m_play(painter, header, deviceToTarget, visible, deadline)
    , m_figures(m_play)
    , m_clip(m_play)
    , m_text(m_play)
    , m_bitmaps(m_play)
    , m_regions(m_play)
{
}

size_t MetafilePlayer::Play(const std::vector<MetafileRecord>& records, size_t end)
{
    for (size_t i = 0; i < end; ++i) {
        if (m_play.deadline.Passed())
            return i;
        Run(records[i]);
        // A record the deadline passed in may be drawn only in part.
        if (m_play.deadline.Passed())
            return i;
    }
    return end;
}

void MetafilePlayer::Run(const MetafileRecord& record)
{
    switch (record.kind) {
    case Kind::PolyBezier: case Kind::Polygon: case Kind::Polyline: case Kind::PolyBezierTo:
    case Kind::PolylineTo: case Kind::PolyPolyline: case Kind::PolyPolygon: case Kind::PolyDraw:
    case Kind::LineTo: case Kind::AngleArc: case Kind::Ellipse: case Kind::Rectangle: case Kind::RoundRect:
    case Kind::Arc: case Kind::Chord: case Kind::Pie: case Kind::ArcTo:
        m_figures.RunFigure(record);
        break;
    case Kind::BeginPath: case Kind::EndPath: case Kind::CloseFigure: case Kind::FillPath:
    case Kind::StrokeAndFillPath: case Kind::StrokePath: case Kind::AbortPath:
        m_figures.RunPath(record);
        break;
    case Kind::TextOut: case Kind::SetTextAlign: case Kind::SetTextColor:
        m_text.Run(record);
        break;
    case Kind::Blit: case Kind::SetStretchBltMode: case Kind::SetBrushOrg:
        m_bitmaps.Run(record);
        break;
    case Kind::IntersectClipRect: case Kind::ExcludeClipRect: case Kind::SelectClipRegion:
    case Kind::SelectClipPath: case Kind::OffsetClipRegion: case Kind::SetMetaRegion:
        m_clip.Run(record);
        break;
    case Kind::FillRegion: case Kind::FrameRegion: case Kind::InvertRegion: case Kind::PaintRegion:
    case Kind::WidenPath: case Kind::FlattenPath: case Kind::GradientFill: case Kind::SetPixel:
        m_regions.Run(record);
        break;
    default:
        RunState(record);
        break;
    }
}

void MetafilePlayer::RunState(const MetafileRecord& record)
{
    MetafileDcState& s = m_play.state;
    const bool scalable = s.mapMode == U_MM_ISOTROPIC || s.mapMode == U_MM_ANISOTROPIC;
    const bool nonZero = record.point.x() != 0 && record.point.y() != 0;
    switch (record.kind) {
    case Kind::SetWindowExt: if (scalable && nonZero) s.windowExtent = QSizeF(record.point.x(), record.point.y()); break;
    case Kind::SetViewportExt: if (scalable && nonZero) s.viewportExtent = QSizeF(record.point.x(), record.point.y()); break;
    case Kind::SetWindowOrg: s.windowOrigin = record.point; break;
    case Kind::SetViewportOrg: s.viewportOrigin = record.point; break;
    case Kind::ScaleWindowExt:
    case Kind::ScaleViewportExt: {
        if (!scalable || !nonZero || record.endPoint.x() == 0 || record.endPoint.y() == 0)
            break;
        QSizeF& extent = record.kind == Kind::ScaleWindowExt ? s.windowExtent : s.viewportExtent;
        const QSizeF scaled(extent.width() * record.point.x() / record.endPoint.x(),
                            extent.height() * record.point.y() / record.endPoint.y());
        if (IsUsableExtent(scaled))
            extent = scaled;
        break;
    }
    case Kind::SetMapMode: SetMapMode(record.value); break;
    case Kind::SetBkMode:
        if (record.value == MetafileDcState::kTransparent || record.value == MetafileDcState::kOpaque)
            s.backgroundMode = record.value;
        break;
    case Kind::SetPolyFillMode: if (record.value == U_ALTERNATE || record.value == U_WINDING) s.fillMode = record.value; break;
    case Kind::SetRop2: if (record.value >= U_R2_BLACK && record.value <= U_R2_WHITE) s.rop2 = record.value; break;
    case Kind::SetBkColor:
        s.backgroundColour = qRgb(record.value & 0xFF, (record.value >> 8) & 0xFF, (record.value >> 16) & 0xFF);
        break;
    case Kind::SetArcDirection:
        if (record.value == U_AD_COUNTERCLOCKWISE || record.value == U_AD_CLOCKWISE)
            s.arcDirection = record.value;
        break;
    case Kind::SetMiterLimit: if (record.value > 0) s.miterLimit = record.value; break;
    case Kind::MoveTo:
        s.position = record.point;
        m_play.figureOpen = false; // in a path, the next line starts a new figure
        break;
    case Kind::SaveDc:
        if (m_saved.size() < kMaxSavedStates)
            m_saved.push_back(s);
        break;
    case Kind::RestoreDc: RestoreDc(int32_t(record.value)); break;
    case Kind::SetWorldTransform: SetWorld(ToTransform(record.transform)); break;
    case Kind::ModifyWorldTransform: ModifyWorld(record); break;
    case Kind::CreatePen: case Kind::CreateBrush: case Kind::CreateOther:
        m_play.objects.Create(record.value, record.object);
        break;
    case Kind::SelectObject: Select(record.value); break;
    case Kind::DeleteObject: m_play.objects.Delete(record.value); break;
    default: break;
    }
}

// The fixed-scale modes (and isotropic, which starts like low-metric) set the extents to the
// reference device's size in logical units and in pixels, y up; anisotropic keeps them.
void MetafilePlayer::SetMapMode(uint32_t mode)
{
    if (mode < U_MM_MIN || mode > U_MM_MAX)
        return;
    m_play.state.mapMode = mode;
    if (mode == U_MM_ANISOTROPIC)
        return;
    if (mode == U_MM_TEXT) {
        m_play.state.windowExtent = QSizeF(1, 1);
        m_play.state.viewportExtent = QSizeF(1, 1);
        return;
    }
    const qreal unit = MillimetresPerUnit(mode);
    m_play.state.windowExtent = QSizeF(m_play.header.deviceMillimetresX / unit, m_play.header.deviceMillimetresY / unit);
    m_play.state.viewportExtent = QSizeF(m_play.header.devicePixelsX, -qreal(m_play.header.devicePixelsY));
}

void MetafilePlayer::SetWorld(const QTransform& world)
{
    if (IsUsable(world))
        m_play.state.world = world;
}

// The file's matrices and Qt's both map row vectors, so "left multiply" applies the record's
// matrix first.
void MetafilePlayer::ModifyWorld(const MetafileRecord& record)
{
    const QTransform change = ToTransform(record.transform);
    switch (record.value) {
    case U_MWT_IDENTITY: m_play.state.world = QTransform(); break;
    case U_MWT_LEFTMULTIPLY: SetWorld(change * m_play.state.world); break;
    case U_MWT_RIGHTMULTIPLY: SetWorld(m_play.state.world * change); break;
    case kModifySet: SetWorld(change); break;
    default: break;
    }
}

// A negative number counts back from the last save (-1 is the last); a positive one is the
// n-th save from the first. The restored state and every later one leave the stack.
void MetafilePlayer::RestoreDc(int32_t which)
{
    const auto depth = int64_t(m_saved.size());
    const int64_t index = which < 0 ? depth + which : int64_t(which) - 1;
    if (which == 0 || index < 0 || index >= depth)
        return;
    const std::optional<MetafileClipArea> clip = m_play.state.clip;
    const std::optional<MetafileClipArea> metaRegion = m_play.state.metaRegion;
    m_play.state = m_saved[size_t(index)];
    m_saved.resize(size_t(index));
    // Only a clip that changes goes to the painter again: Qt rasterizes a clip path (a turned bubble's)
    // over the whole bubble each time it is set, and writers bracket every object in a save and a restore.
    if (m_play.state.clip != clip || m_play.state.metaRegion != metaRegion)
        m_clip.Apply();
}

void MetafilePlayer::Select(uint32_t index)
{
    const MetafileObject* object = m_play.objects.Find(index);
    if (!object)
        return;
    if (object->kind == MetafileObject::Kind::Pen)
        m_play.state.pen = *object;
    else if (object->kind == MetafileObject::Kind::Brush)
        m_play.state.brush = *object;
    else if (object->kind == MetafileObject::Kind::Font)
        m_play.state.font = object->font;
}

} // namespace platform
