#include "platform/metafile/MetafileFrameSpace.h"

#include "platform/metafile/MetafileClip.h"
#include "platform/metafile/MetafileTransforms.h"

#include <cmath>

namespace platform {
namespace {

constexpr qreal kHundredthsPerMillimetre = 100.0;

// Curves are flattened this finely (in frame sides) when their crossings are counted.
constexpr qreal kFrameSteps = 64;

// The area a polygon encloses (the shoelace formula).
qreal AreaOf(const QPolygonF& polygon)
{
    qreal twice = 0;
    for (qsizetype i = 0; i < polygon.size(); ++i) {
        const QPointF a = polygon[i];
        const QPointF b = polygon[(i + 1) % polygon.size()];
        twice += a.x() * b.y() - b.x() * a.y();
    }
    return std::abs(twice) / 2;
}

} // namespace

QRectF MetafileFrameSpace::FrameInDeviceUnits(const MetafileHeader& header)
{
    const qreal sx = header.devicePixelsX / (kHundredthsPerMillimetre * header.deviceMillimetresX);
    const qreal sy = header.devicePixelsY / (kHundredthsPerMillimetre * header.deviceMillimetresY);
    return QRectF(QPointF(header.frame.left * sx, header.frame.top * sy),
                  QPointF(header.frame.right * sx, header.frame.bottom * sy));
}

MetafileFrameSpace::MetafileFrameSpace(const MetafileHeader& header, const QTransform& deviceToTarget)
{
    const QRectF frame = FrameInDeviceUnits(header).normalized();
    const qreal side = std::sqrt(frame.width() * frame.height());
    bool invertible = false;
    const QTransform targetToDevice = deviceToTarget.inverted(&invertible);
    const qreal frameSide = side * metafile_transform::LengthScale(deviceToTarget);
    if (!invertible || !metafile_transform::IsFinite(targetToDevice) || !(side > 0) || !std::isfinite(side)
        || !(frameSide > 0) || !std::isfinite(frameSide))
        return;
    m_valid = true;
    m_targetToFrame = targetToDevice * QTransform::fromTranslate(-frame.left(), -frame.top())
        * QTransform::fromScale(1 / side, 1 / side);
    const qreal width = frame.width() / side;
    const qreal height = frame.height() / side;
    m_neighbourhood = QRectF(-width, -height, 3 * width, 3 * height);
    m_targetToReference = kReferenceFrameSide / frameSide;
}

MetafileFrameSpace::Crossings MetafileFrameSpace::RowCrossings(const QPainterPath& targetPath, bool stroke) const
{
    if (!m_valid)
        return {};
    QPainterPath framePath = m_targetToFrame.map(targetPath);
    if (!m_neighbourhood.contains(framePath.controlPointRect()))
        framePath = stroke ? metafile_clip::ForStroke(framePath, m_neighbourhood)
                           : metafile_clip::ForFill(framePath, m_neighbourhood);
    // Counted on the picture's rows: how often edges cross them on average does not change with the
    // size drawn at, only with the turn.
    const QTransform toTarget = QTransform::fromScale(1 / kFrameSteps, 1 / kFrameSteps) * m_targetToFrame.inverted();
    qreal down = 0;
    qreal top = qInf();
    qreal bottom = -qInf();
    for (const QPolygonF& subpath : framePath.toSubpathPolygons(QTransform::fromScale(kFrameSteps, kFrameSteps))) {
        const QPolygonF onTarget = toTarget.map(subpath);
        for (qsizetype i = 0; i < onTarget.size(); ++i) {
            top = std::min(top, onTarget[i].y());
            bottom = std::max(bottom, onTarget[i].y());
            if (i > 0)
                down += std::abs(onTarget[i].y() - onTarget[i - 1].y());
        }
    }
    if (!(down > 0))
        return {};
    // A figure thinner than a pixel of the reference size is rasterized on a row or two.
    const qreal rows = std::max(bottom - top, ReferencePixel());
    // An open stroke's line counts once; its outline's two sides cross as a closed figure's do.
    return {(stroke ? 2 : 1) * down / rows, ReferencePixels(rows)};
}

bool MetafileFrameSpace::CrossesRowsTooOften(const QPainterPath& targetPath, bool stroke) const
{
    if (!m_valid)
        return true;
    const Crossings crossings = RowCrossings(targetPath, stroke);
    return !(crossings.perRow * crossings.perRow * crossings.rows
             <= kMostRowCrossings * kMostRowCrossings * kReferenceFrameSide);
}

qreal MetafileFrameSpace::FramesOf(const QPolygonF& targetPolygon) const
{
    return m_valid ? AreaOf(m_targetToFrame.map(targetPolygon)) : 0;
}

qreal MetafileFrameSpace::ReferencePixels(qreal targetLength) const
{
    return targetLength * m_targetToReference;
}

} // namespace platform
