#pragma once

#include "platform/metafile/MetafilePlayTime.h"

#include <QByteArray>
#include <QPaintDevice>
#include <QRectF>
#include <QPainterPath>
#include <QPen>
#include <QSize>
#include <QTransform>
#include <memory>
#include <vector>

// One path a painter handed to the device, with the pen and transform it was drawn with.
struct DrawnPath {
    QPainterPath path; // in the painter's coordinates
    QPen pen;
    QTransform transform; // the painter's coordinates to device pixels

    QPainterPath DevicePath() const { return transform.map(path); }
    // How wide the pen draws on the device at most, in pixels.
    qreal PenPixels() const;
};

// A paint device of a given size that keeps every path drawn on it instead of drawing it.
class RecordingDevice : public QPaintDevice {
public:
    explicit RecordingDevice(QSize size);
    ~RecordingDevice() override;

    QPaintEngine* paintEngine() const override;
    const std::vector<DrawnPath>& Drawn() const;
    // How many times the painter handed the device a new clip (a path, a region or clipping turned
    // off or on).
    int ClipChanges() const;

protected:
    int metric(PaintDeviceMetric metric) const override;

private:
    class Engine;
    QSize m_size;
    std::unique_ptr<Engine> m_engine;
};

// The ways the program draws a bubble: stretched over a bubble-sized picture while its text is
// written; placed on a scene, smaller, turned and partly outside; stretched out of shape.
enum class Placement { Stretched, Turned, Squashed };

// The world transform under which the bubble layer plays a metafile of the given bounds onto a picture.
QTransform World(Placement placement, QSize picture, QSizeF bounds);

// What playing the bytes onto target (the whole picture when empty) under world hands to a device.
std::vector<DrawnPath> Recorded(const QByteArray& bytes, QSize picture, const QTransform& world,
                                const QRectF& target, const platform::MetafilePlayTime& time);
