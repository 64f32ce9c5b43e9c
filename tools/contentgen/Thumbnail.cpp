/*
 * Makes small opaque thumbnails on white, either from a raster picture or by playing a metafile.
 * Both paths size the result with Fit.
 */
#include "tools/contentgen/Thumbnail.h"

#include "platform/metafile/Metafile.h"

#include <QPainter>

QSize Thumbnail::Fit(QSize picture)
{
    // Scales up or down to the largest size inside MaxWidth by MaxHeight with the aspect ratio
    // kept. expandedTo raises any side that rounds to zero to one pixel.
    return picture.scaled(MaxWidth, MaxHeight, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
}

QImage Thumbnail::Make(const QImage& picture)
{
    const QSize size = Fit(picture.size());
    QImage thumbnail(size, QImage::Format_RGB32);
    // The white fill shows through transparent parts of the picture.
    thumbnail.fill(Qt::white);
    QPainter painter(&thumbnail);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(thumbnail.rect(),
                      picture.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    return thumbnail;
}

QImage Thumbnail::FromMetafile(const QByteArray& metafile)
{
    const std::optional<platform::Metafile> loaded = platform::Metafile::FromBytes(metafile);
    // Bytes that cannot be read give a null QImage.
    if (!loaded)
        return {};
    // The program sizes a bubble by its bounds, as the thumbnail does.
    const Rect bounds = loaded->Bounds();
    const QSize size = Fit(QSize(bounds.right - bounds.left, bounds.bottom - bounds.top));
    QImage thumbnail(size, QImage::Format_RGB32);
    thumbnail.fill(Qt::white);
    QPainter painter(&thumbnail);
    // The whole picture is stretched over the full thumbnail.
    loaded->Play(painter, QRectF(QPointF(0, 0), size), platform::MetafilePlayTime::Export());
    return thumbnail;
}
