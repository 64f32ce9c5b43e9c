/*
 * Raster helpers for metafile tests: they play metafile bytes onto images, and build or check the
 * pixels of premultiplied ARGB pictures. Render and PlayOnto both load with Metafile::FromBytes
 * and play untimed. If loading fails, they report it through gtest and still return a picture.
 * PixelsAreValid and AreaIs return assertion results that name the first offending pixel.
 */
#include "support/FakeMetafileClock.h"
#include "RenderHelpers.h"

#include "platform/metafile/Metafile.h"

#include <QPainter>

QImage Render(const QByteArray& bytes, QSize size, const QRectF& target)
{
    // The image starts as plain kPaper, which is what comes back if loading fails.
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(kPaper);
    const auto metafile = platform::Metafile::FromBytes(bytes);
    if (!metafile) {
        ADD_FAILURE() << "the metafile did not load";
        return image;
    }
    QPainter painter(&image);
    metafile->Play(painter, target.isEmpty() ? QRectF(QPointF(0, 0), QSizeF(size)) : target, UntimedPlay());
    return image;
}

QImage PlayOnto(QImage image, const QByteArray& bytes, const std::function<void(QPainter&)>& before)
{
    const auto metafile = platform::Metafile::FromBytes(bytes);
    if (!metafile) {
        ADD_FAILURE() << "the metafile did not load";
        return image;
    }
    QPainter painter(&image);
    // before runs on the same painter ahead of playback, so any state it sets, such as a transform
    // or clip, applies to what the metafile draws.
    if (before)
        before(painter);
    metafile->Play(painter, QRectF(QPointF(0, 0), QSizeF(image.size())), UntimedPlay());
    // The painter is ended before the image, held by value, is returned.
    painter.end();
    return image;
}

QImage TransparentPicture(QSize size, std::initializer_list<QPoint> halfTransparent)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    // Every pixel not listed stays fully transparent.
    for (const QPoint point : halfTransparent)
        image.setPixel(point, 0x80402010);
    return image;
}

testing::AssertionResult PixelsAreValid(const QImage& image)
{
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int alpha = qAlpha(line[x]);
            // In premultiplied ARGB no colour channel may exceed alpha: alpha 0x80 with red 0x90
            // fails.
            if (qRed(line[x]) > alpha || qGreen(line[x]) > alpha || qBlue(line[x]) > alpha)
                return testing::AssertionFailure() << "pixel " << x << "," << y << " is " << std::hex << line[x];
        }
    }
    return testing::AssertionSuccess();
}

testing::AssertionResult AreaIs(const QImage& image, const QRect& area, QRgb inside, QRgb outside)
{
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // QRect::contains includes the right and bottom edges, so a 2x2 area at (1,1) covers x
            // and y of 1 and 2. The match must be exact, with no tolerance.
            const QRgb expected = area.contains(x, y) ? inside : outside;
            if (image.pixel(x, y) != expected)
                return testing::AssertionFailure() << "pixel " << x << "," << y << " is " << std::hex
                                                   << image.pixel(x, y) << ", not " << expected;
        }
    }
    return testing::AssertionSuccess();
}
