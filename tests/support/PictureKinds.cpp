#include "support/PictureKinds.h"
#include "support/TestFiles.h"

#include <QColorSpace>
#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

// The picture with each pixel set to colour(x, y, the pixel it had).
template <typename Colour>
QImage Painted(QImage picture, Colour colour)
{
    for (int y = 0; y < picture.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < picture.width(); ++x)
            row[x] = colour(x, y, row[x]);
    }
    return picture;
}

// The picture of a test data file as the program's layers hold it: 32 bits, straight, no colour space.
QImage Straight(const QString& file)
{
    QImage picture = QImage(DataFile(file)).convertToFormat(QImage::Format_ARGB32);
    picture.setColorSpace(QColorSpace());
    return picture;
}

// rocket.jpg with its camera's fine noise (a JPEG's own smooths it away), its left eighth masked out.
QImage NoisyColourPhoto()
{
    const QImage photo = Straight(QStringLiteral("rocket.jpg"));
    uint32_t state = 99u;
    return Painted(photo, [&](int x, int, QRgb p) {
        state = state * 1664525u + 1013904223u;
        const int noise = static_cast<int>(state >> 29) - 4;  // -4 to 3
        return qRgba(std::clamp(qRed(p) + noise, 0, 255), std::clamp(qGreen(p) - noise, 0, 255),
                     std::clamp(qBlue(p) + noise / 2, 0, 255), x < photo.width() / 8 ? 0 : 255);
    });
}

QImage Gradient(int width, int height)
{
    return Painted(QImage(width, height, QImage::Format_ARGB32), [&](int x, int y, QRgb) {
        return qRgb(x * 255 / (width - 1), y * 255 / (height - 1), (x + y) * 255 / (width + height - 2));
    });
}

} // namespace

QImage SmoothMaskedPicture(int width, int height, int seed)
{
    return Painted(QImage(width, height, QImage::Format_ARGB32), [&](int x, int y, QRgb) {
        const double dx = (x - width / 2.0) / (width / 2.0);
        const double dy = (y - height / 2.0) / (height / 2.0);
        const int alpha = std::clamp(static_cast<int>((1.0 - std::sqrt(dx * dx + dy * dy)) * 1024), 0, 255);
        return qRgba((x * 3 + seed * 40) & 0xFF, (y * 5 + seed * 70) & 0xFF, ((x + y) / 2) & 0xFF, alpha);
    });
}

std::vector<PictureKind> PictureKinds()
{
    return {
        {"colour photo", NoisyColourPhoto()},
        {"grey photo", Straight(QStringLiteral("camera.png"))},
        {"grey scan of text", Straight(QStringLiteral("text-scan.png"))},
        {"masked line art", Straight(QStringLiteral("oval.ref.png"))},
        {"masked smooth picture", SmoothMaskedPicture(1024, 768, 0)},
        {"smooth gradient", Gradient(1024, 768)},
    };
}
