/*
 * Provides a paint device that captures vector output instead of rasterising it, so tests can
 * inspect what a metafile's player asks a painter to draw. Its private Engine receives state
 * changes from QPainter, keeps the current pen and transform, and appends a DrawnPath snapshot for
 * each drawPath call. Clip changes are only counted, and pixmaps are dropped. World builds the
 * transforms under which a bubble is played, and Recorded plays metafile bytes through a painter
 * onto a fresh device and returns what it recorded.
 */
#include "RecordingDevice.h"

#include "platform/metafile/Metafile.h"

#include <QPainter>
#include <gtest/gtest.h>

#include <QPaintEngine>
#include <climits>
#include <cmath>

class RecordingDevice::Engine : public QPaintEngine {
public:
    // Every feature, so that the painter hands over paths, pens and transforms as they are.
    Engine() : QPaintEngine(AllFeatures) {}

    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    Type type() const override { return User; }
    // Only the pen, transform and clip flags are read. Other state, such as the brush, is ignored,
    // so a DrawnPath carries no fill.
    void updateState(const QPaintEngineState& state) override
    {
        if (state.state() & DirtyPen)
            m_current.pen = state.pen();
        if (state.state() & DirtyTransform)
            m_current.transform = state.transform();
        if (state.state() & (DirtyClipPath | DirtyClipRegion | DirtyClipEnabled))
            ++clipChanges;
    }
    void drawPath(const QPainterPath& path) override
    {
        // Copying the current state means each record keeps the pen and transform in force when it
        // was drawn, even after later updates change m_current.
        DrawnPath record = m_current;
        record.path = path;
        drawn.push_back(record);
    }
    // Pixmaps are discarded, so Drawn holds only paths.
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}

    std::vector<DrawnPath> drawn;
    int clipChanges = 0;

private:
    DrawnPath m_current;
};

qreal DrawnPath::PenPixels() const
{
    if (pen.style() == Qt::NoPen)
        return 0;
    // A cosmetic pen ignores the transform, and width 0 still draws one pixel, hence the floor of
    // 1.
    if (pen.isCosmetic())
        return std::max<qreal>(pen.widthF(), 1);
    // The Frobenius norm: at least the transform's largest stretch.
    const QTransform& t = transform;
    // A pen of width 2 under scale(3,4) gives 2*sqrt(9+16) = 10, above the 8 of the largest
    // stretch.
    return pen.widthF() * std::sqrt(t.m11() * t.m11() + t.m12() * t.m12() + t.m21() * t.m21() + t.m22() * t.m22());
}

RecordingDevice::RecordingDevice(QSize size)
    : m_size(size)
    , m_engine(std::make_unique<Engine>())
{
}

RecordingDevice::~RecordingDevice() = default;

QPaintEngine* RecordingDevice::paintEngine() const
{
    return m_engine.get();
}

const std::vector<DrawnPath>& RecordingDevice::Drawn() const
{
    return m_engine->drawn;
}

int RecordingDevice::ClipChanges() const
{
    return m_engine->clipChanges;
}

int RecordingDevice::metric(PaintDeviceMetric metric) const
{
    // Millimetres follow from 96 dots per inch and 25.4 mm per inch: a width of 960 gives
    // 960*254/960 = 254 mm.
    constexpr int kDotsPerInch = 96;
    switch (metric) {
    case PdmWidth: return m_size.width();
    case PdmHeight: return m_size.height();
    case PdmDpiX: case PdmDpiY: case PdmPhysicalDpiX: case PdmPhysicalDpiY: return kDotsPerInch;
    case PdmWidthMM: return m_size.width() * 254 / (10 * kDotsPerInch);
    case PdmHeightMM: return m_size.height() * 254 / (10 * kDotsPerInch);
    case PdmDepth: return 32;
    case PdmNumColors: return INT_MAX;
    case PdmDevicePixelRatio: return 1;
    case PdmDevicePixelRatioScaled: return int(QPaintDevice::devicePixelRatioFScale());
    default: return 0;
    }
}

QTransform World(Placement placement, QSize picture, QSizeF bounds)
{
    QTransform world;
    // A point has the bounds' centre subtracted, is scaled evenly so the bounds' width becomes a
    // third of the picture's, is turned 30 degrees, and is moved to 0.9 and 0.4 of the picture.
    // Centred at 0.9 of the width, part of the bubble lies outside the picture.
    if (placement == Placement::Turned) {
        world.translate(picture.width() * 0.9, picture.height() * 0.4);
        world.rotate(30);
        world.scale(picture.width() / 3.0 / bounds.width(), picture.width() / 3.0 / bounds.width());
        world.translate(-bounds.width() / 2, -bounds.height() / 2);
        return world;
    }
    world.scale(picture.width() / bounds.width(), picture.height() / bounds.height());
    // Squashed first fills the picture, then scales x by 50 and y by 0.02.
    if (placement == Placement::Squashed)
        world.scale(50, 0.02);
    return world;
}

std::vector<DrawnPath> Recorded(const QByteArray& bytes, QSize picture, const QTransform& world,
                                const QRectF& target, const platform::MetafilePlayTime& time)
{
    const auto metafile = platform::Metafile::FromBytes(bytes);
    // A failed load marks the test as failed but still returns, with an empty record.
    EXPECT_TRUE(metafile);
    RecordingDevice device(picture);
    QPainter painter(&device);
    painter.setWorldTransform(world);
    if (metafile)
        metafile->Play(painter, target.isEmpty() ? QRectF(QPointF(0, 0), QSizeF(picture)) : target, time);
    // Painting is ended before the record is read.
    painter.end();
    return device.Drawn();
}
