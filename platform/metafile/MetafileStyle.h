#pragma once

#include "platform/metafile/MetafileDcState.h"
#include "platform/metafile/MetafileObject.h"

#include <QBrush>
#include <QPen>
#include <QTransform>
#include <optional>

namespace platform::metafile_style {

// Dashes in one figure beyond which it is drawn (and widened) as the solid line they make up: Qt
// outlines every dash.
constexpr qreal kMostDashesPerFigure = 10000;

// Makes a dashed pen solid when more than kMostDashesPerFigure dashes would run along length (device
// pixels for a cosmetic pen, the path's units for another); returns how many dashes it draws.
qreal LimitDashes(QPen& pen, qreal length);

// What a brush's pattern needs when it fills: the device context's text and background colours and
// background mode; the transform from the pattern's pixels (reference-device pixels counted from the
// brush origin) to the painter's coordinates of the fill; and from output pixels (the painter's
// device's, counted from the brush origin placed on a whole one) to them, which hatches keep to.
struct BrushContext {
    QRgb textColour = qRgb(0, 0, 0);
    QRgb backgroundColour = qRgb(255, 255, 255);
    bool opaqueBackground = false;
    QTransform patternToPainter;
    QTransform pixelsToPainter;
};

// The context of a fill or stroke drawn with the painter's world transform toTarget (the painter's
// coordinates to its device), deviceToTarget mapping reference-device units to that device; nullopt
// when toTarget cannot be inverted.
std::optional<BrushContext> ContextFor(const MetafileDcState& state, const QTransform& deviceToTarget,
                                       const QTransform& toTarget);

// The Qt brush that fills with a metafile brush; nullopt for a null brush and for a pattern brush
// whose bitmap could not be decoded. Hatches are Windows's 8 x 8 pixel patterns in output pixels,
// eight pixels apart at any size, their lines in the brush's colour and, in the opaque background
// mode, the gaps in the background colour; pattern brushes repeat their bitmap, a monochrome one
// painting its 0 bits in the text colour and its 1 bits in the background colour, scaled with the
// reference device's pixels, so that a bubble drawn larger shows the same pattern larger.
std::optional<QBrush> BrushFor(const MetafileObject& brush, const BrushContext& context = BrushContext());

// The Qt pen that draws a metafile pen; nullopt for a null or hollow pen, and for a pattern pen whose
// bitmap could not be decoded. pixelsPerUnit is how many target pixels one logical unit spans: a
// cosmetic pen, a zero width and a line narrower than one pixel are all drawn one pixel wide, as
// Windows does. miterLimit is the file's (miter length over line width). A pen made with a hatch or a
// pattern brush strokes with it as BrushFor fills, in context.
std::optional<QPen> PenFor(const MetafileObject& pen, qreal pixelsPerUnit, qreal miterLimit,
                           const BrushContext& context = BrushContext());

// brush, made for a painter under toTarget, for one drawing in the painter's device pixels.
QBrush OnDevice(QBrush brush, const QTransform& toTarget);

} // namespace platform::metafile_style
