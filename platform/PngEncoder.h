#pragma once

#include <QByteArray>
#include <QImage>

#include <cstdint>
#include <functional>

namespace platform {

// Writes row y of a picture as 8-bit red, green, blue and alpha (straight colours) into rgba, which holds
// 4 * width bytes. Called on worker threads at once, each with rows and a buffer of its own: it reads its
// pictures only, and allocates nothing.
using PngRowSource = std::function<void(int y, uint8_t* rgba)>;

// A PNG of 8-bit red, green, blue and alpha for a width x height picture whose rows source gives. Tall
// pictures are cut into strips that worker threads filter and compress at once (each strip a deflate
// stream of its own that ends on a byte boundary and goes into an IDAT chunk of its own, so the strips
// join into one zlib stream). Each row gets the filter libpng's heuristic picks (the least sum of the
// filtered bytes taken as signed); each strip is then coded as runs only or with matches, whichever a
// sample of its rows coded both ways shows to pay (runs unless they are more than 1/32 bigger). Workers
// allocate nothing: every buffer and zlib state is made and freed on the caller's thread, which keeps
// large blocks out of the C library's per-thread arenas. Empty when the picture is empty or too large
// for one PNG.
QByteArray EncodePng(int width, int height, const PngRowSource& source);

// The same for a picture in QImage::Format_ARGB32 (straight colours); empty for any other format.
QByteArray EncodePng(const QImage& straight);

} // namespace platform
