/*
 * Measures how far a rendered picture is from a reference of the same size. Every entry point
 * first composes its input over white with OverWhite, so transparent areas compare as the white
 * they show on. Compare gives per-pixel channel distances, with a one-pixel tolerance for edges
 * that are slightly shifted. CompareInk turns both pictures into ink masks and counts strokes that
 * have no partner nearby, in each direction. Shrunk box-averages a picture down by an integer
 * factor.
 */
#include "PixelCompare.h"

#include <QPainter>
#include <algorithm>
#include <cstdlib>
#include <utility>
#include <vector>

// The result is opaque RGB32, which Shrunk and InkOf rely on when they read scan lines as arrays
// of QRgb.
QImage OverWhite(const QImage& image)
{
    QImage result(image.size(), QImage::Format_RGB32);
    result.fill(Qt::white);
    QPainter painter(&result);
    painter.drawImage(0, 0, image);
    return result;
}

// The result is in 0..255: (10,200,30) against (20,180,30) gives max(10,20,0) = 20.
int ColourDistance(QRgb a, QRgb b)
{
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
}

PixelDifference Compare(const QImage& ours, const QImage& reference)
{
    const QImage a = OverWhite(ours);
    const QImage b = OverWhite(reference);
    PixelDifference result;
    double total = 0;
    qint64 far = 0;
    // The loops run over the size of ours, and b is read at the same coordinates, so the reference
    // must be at least as large.
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const int here = ColourDistance(a.pixel(x, y), b.pixel(x, y));
            total += here;
            result.maximum = std::max(result.maximum, here);
            // Our pixel is set against the reference's 3x3 neighbourhood, clipped at the picture's
            // edges. If our edge sits one pixel right of the reference's, here is large, but
            // nearby is 0 wherever the reference matches next door.
            int nearby = here;
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dx = -1; dx <= 1; ++dx) {
                    const int nx = x + dx;
                    const int ny = y + dy;
                    if (nx >= 0 && ny >= 0 && nx < a.width() && ny < a.height())
                        nearby = std::min(nearby, ColourDistance(a.pixel(x, y), b.pixel(nx, ny)));
                }
            }
            result.maximumNearby = std::max(result.maximumNearby, nearby);
            far += nearby > kFarTolerance ? 1 : 0;
        }
    }
    // The mean and farShare are both averages over every pixel of the picture.
    const double area = double(a.width()) * a.height();
    result.mean = total / area;
    result.farShare = double(far) / area;
    return result;
}

QImage Shrunk(const QImage& image, int factor)
{
    const QImage over = OverWhite(image);
    // Integer division drops a remainder, so 101x50 shrunk by 2 gives 50x25. factor must be at
    // least 1.
    QImage result(over.width() / factor, over.height() / factor, QImage::Format_RGB32);
    const int count = factor * factor;
    for (int y = 0; y < result.height(); ++y) {
        for (int x = 0; x < result.width(); ++x) {
            int red = 0;
            int green = 0;
            int blue = 0;
            for (int dy = 0; dy < factor; ++dy) {
                // Reading the scan line as QRgb is valid because OverWhite returns Format_RGB32.
                const auto* line = reinterpret_cast<const QRgb*>(over.constScanLine(y * factor + dy));
                for (int dx = 0; dx < factor; ++dx) {
                    const QRgb pixel = line[x * factor + dx];
                    red += qRed(pixel);
                    green += qGreen(pixel);
                    blue += qBlue(pixel);
                }
            }
            // With factor 2, count is 4, so a total of 10 gives (10+2)/4 = 3: halves round up.
            const auto mean = [count](int total) { return (total + count / 2) / count; }; // to the nearest level
            result.setPixel(x, y, qRgb(mean(red), mean(green), mean(blue)));
        }
    }
    return result;
}

namespace {

// There is one flag per pixel, stored row by row at y*width+x. A pixel is ink when its darkest
// channel is below threshold, so (250,250,90) is ink at threshold 128.
std::vector<bool> InkOf(const QImage& image, int threshold)
{
    const QImage over = OverWhite(image);
    std::vector<bool> ink(size_t(over.width()) * over.height());
    for (int y = 0; y < over.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(over.constScanLine(y));
        for (int x = 0; x < over.width(); ++x)
            ink[size_t(y) * over.width() + x] = std::min({qRed(line[x]), qGreen(line[x]), qBlue(line[x])}) < threshold;
    }
    return ink;
}

// The pixels of a that have no pixel of b within one pixel's distance, and how many a has.
std::pair<qint64, qint64> Unmatched(const std::vector<bool>& a, const std::vector<bool>& b, int width, int height)
{
    qint64 count = 0;
    qint64 unmatched = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if (!a[size_t(y) * width + x])
                continue;
            // count covers every inked pixel of a, matched or not, so the caller can use it as a
            // denominator.
            ++count;
            bool matched = false;
            // The loops stop at the first inked neighbour in b, and the pixel itself (dx = dy = 0)
            // counts as a neighbour.
            for (int dy = -1; dy <= 1 && !matched; ++dy) {
                for (int dx = -1; dx <= 1 && !matched; ++dx) {
                    const int nx = x + dx;
                    const int ny = y + dy;
                    matched = nx >= 0 && ny >= 0 && nx < width && ny < height && b[size_t(ny) * width + nx];
                }
            }
            unmatched += matched ? 0 : 1;
        }
    }
    return {count, unmatched};
}

} // namespace

InkDifference CompareInk(const QImage& ours, const QImage& reference, int threshold)
{
    const std::vector<bool> a = InkOf(ours, threshold);
    const std::vector<bool> b = InkOf(reference, threshold);
    // Reference ink with no ink of ours nearby is missing, and our ink with no reference ink
    // nearby is extra. Both masks are indexed with the reference's width and height, so the two
    // pictures must be the same size.
    const auto [referenceInk, missing] = Unmatched(b, a, reference.width(), reference.height());
    const qint64 extra = Unmatched(a, b, reference.width(), reference.height()).second;
    InkDifference result;
    // Both shares use the reference's ink as the denominator: 1000 inked reference pixels, 20
    // missing and 50 extra give 0.02 and 0.05. With no reference ink, both stay 0 even if ours has
    // ink.
    if (referenceInk > 0) {
        result.missing = double(missing) / double(referenceInk);
        result.extra = double(extra) / double(referenceInk);
    }
    return result;
}
