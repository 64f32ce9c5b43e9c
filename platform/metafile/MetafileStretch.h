#pragma once

#include "platform/metafile/MetafileDeadline.h"

#include <QImage>
#include <QRectF>
#include <QTransform>
#include <cstdint>
#include <optional>

// Shrinking a picture as the stretch modes do: the source pixels that fall on one output pixel are
// combined by a bitwise AND (BLACKONWHITE: black survives, so a shrunk scan keeps its strokes), an OR
// (WHITEONBLACK: white survives) or their average (HALFTONE), where taking the nearest pixel
// (COLORONCOLOR) drops them.
namespace platform::metafile_stretch {

enum class Combine { And, Or, Average };

// A picture ready to draw in place of a source's part: image's area under toTarget (image pixels to
// the painter's device).
struct Reduced {
    QImage image;
    QRectF area;
    QTransform toTarget;
};

// The part area (source pixels) of source, drawn under toTarget onto the painter's device, reduced
// where it shrinks; nullopt where it does not (it draws as it stands). Upright, every output pixel
// within visible whose centre the destination covers gets the combination of the source pixels whose
// centres fall on it (the nearest one along an axis that grows), so the result is drawn one pixel on
// one pixel; otherwise (a turn or a shear) whole blocks of source pixels as many as one output pixel
// spans are combined. Each source pixel is read at most once for each output pixel, and only those in
// area; pixels that are not opaque take no part in an AND or OR (a block of none keeps its nearest).
// nullopt too once deadline passes: the reduction asks it row by row.
std::optional<Reduced> Reduce(const QImage& source, const QRectF& area, const QTransform& toTarget,
                              const QRectF& visible, Combine combine, MetafileDeadline& deadline);

// The same by a SETSTRETCHBLTMODE mode: BLACKONWHITE ANDs, WHITEONBLACK ORs, HALFTONE averages;
// COLORONCOLOR (the nearest pixel) is nullopt.
std::optional<Reduced> ForStretchMode(uint32_t mode, const QImage& source, const QRectF& area,
                                      const QTransform& toTarget, const QRectF& visible,
                                      MetafileDeadline& deadline);

} // namespace platform::metafile_stretch
