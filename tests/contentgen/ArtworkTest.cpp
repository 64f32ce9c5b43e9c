/*
 * Checks the generated artwork in memory, without writing a library. It checks the brush stamps
 * pixel by pixel, the accessory pictures and the round badge, and how each bubble shape fits its
 * own size. It also checks the records that EmfWriter::Encode writes for every bubble style and
 * how they are ordered. Played and Drawn each paint one BubbleShape onto a transparent image of
 * the shape's size, once from its encoded metafile and once with its own Draw call, so the last
 * tests can compare the two pixel by pixel. Each test builds its shapes from the same quartered
 * photo, so the results do not depend on any input files.
 */
#include "support/FakeMetafileClock.h"
#include "MetafileCheck.h"
#include "tests/metafile/PixelCompare.h"
#include "tools/contentgen/AccessoryArt.h"
#include "tools/contentgen/BubbleShape.h"
#include "tools/contentgen/EmfWriter.h"
#include "tools/contentgen/ResourceArt.h"

#include "platform/metafile/Metafile.h"

#include <uemf.h>

#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace {

// Every style that the loops below cover; adding a style here runs it through each fit, record and
// playback test.
const BubbleShape::Style AllStyles[] = {BubbleShape::Style::Oval,  BubbleShape::Style::Cloud,
                                        BubbleShape::Style::Shout, BubbleShape::Style::RectangleWithTail,
                                        BubbleShape::Style::Pow,   BubbleShape::Style::PhotoFrame};

// Four plain quarters, red, green, blue and white, so that where each lands can be told.
QImage QuarteredPhoto()
{
    // A 64 by 64 photo filled white first, so the bottom-right quarter that no fillRect covers
    // stays white.
    QImage photo(64, 64, QImage::Format_RGB32);
    photo.fill(Qt::white);
    QPainter painter(&photo);
    painter.fillRect(0, 0, 32, 32, Qt::red);
    painter.fillRect(32, 0, 32, 32, Qt::green);
    painter.fillRect(0, 32, 32, 32, Qt::blue);
    return photo;
}

// Every shape gets the same quartered photo, so only styles that show a picture differ from
// BubbleShape::Make called without one.
BubbleShape MakeShape(BubbleShape::Style style)
{
    return BubbleShape::Make(style, QuarteredPhoto());
}

// The metafile played at the shape's own size; nothing drawn when it does not load.
QImage Played(const BubbleShape& shape)
{
    // Premultiplied and cleared to transparent, so any pixel the metafile leaves untouched keeps
    // alpha 0 and can be told from the bubble.
    QImage played(shape.size, QImage::Format_ARGB32_Premultiplied);
    played.fill(Qt::transparent);
    // The shape goes through the encoder and the program's own metafile loader, so a malformed
    // file fails here rather than only in the player.
    const std::optional<platform::Metafile> metafile = platform::Metafile::FromBytes(EmfWriter::Encode(shape));
    EXPECT_TRUE(metafile);
    // The failed EXPECT_TRUE records the error but the test goes on, and the caller gets the blank
    // transparent image.
    if (metafile) {
        QPainter painter(&played);
        metafile->Play(painter, QRectF(QPointF(0, 0), shape.size), UntimedPlay());
    }
    return played;
}

QImage Drawn(const BubbleShape& shape)
{
    QImage drawn(shape.size, QImage::Format_ARGB32_Premultiplied);
    drawn.fill(Qt::transparent);
    QPainter painter(&drawn);
    // Antialiasing is on so the reference edges are blended; the comparisons below use an alpha
    // threshold or a tolerance to allow for that.
    painter.setRenderHint(QPainter::Antialiasing);
    shape.Draw(painter);
    return drawn;
}

TEST(ArtworkTest, StampsAreSoftRoundSpotsOfTheBrushSize)
{
    // Held as the bytes the brush blends as premultiplied: paint colour = alpha, erase colour 0.
    const QImage paint = ResourceArt::PaintStamp();
    const QImage erase = ResourceArt::EraseStamp();
    ASSERT_EQ(paint.format(), QImage::Format_ARGB32);
    ASSERT_EQ(erase.format(), QImage::Format_ARGB32);
    ASSERT_EQ(paint.size(), QSize(128, 128));
    ASSERT_EQ(erase.size(), QSize(128, 128));
    // Every one of the 128 by 128 pixels must match StampAlpha exactly, so the stamps and the
    // alpha function cannot drift apart.
    for (int y = 0; y < 128; ++y) {
        for (int x = 0; x < 128; ++x) {
            const int alpha = ResourceArt::StampAlpha(x, y);
            ASSERT_EQ(paint.pixel(x, y), qRgba(alpha, alpha, alpha, alpha)) << x << "," << y;
            ASSERT_EQ(erase.pixel(x, y), qRgba(0, 0, 0, alpha)) << x << "," << y;
        }
    }
    // Two sample points in the opaque middle and two on the rim, pinning the ends of the alpha
    // range to 255 and 0.
    EXPECT_EQ(ResourceArt::StampAlpha(63, 63), 255);
    EXPECT_EQ(ResourceArt::StampAlpha(64, 40), 255);  // inside the opaque middle
    EXPECT_EQ(ResourceArt::StampAlpha(0, 0), 0);
    EXPECT_EQ(ResourceArt::StampAlpha(0, 64), 0);     // on the rim
    // Soft: alpha falls step by step from the middle to the rim, with values in between.
    int previous = 255, between = 0;
    // Walks right along row 64 from the centre to the right edge, 64 steps in all; each alpha must
    // be no larger than the one before.
    for (int x = 64; x < 128; ++x) {
        const int alpha = ResourceArt::StampAlpha(x, 64);
        EXPECT_LE(alpha, previous);
        previous = alpha;
        between += (alpha > 0 && alpha < 255) ? 1 : 0;
    }
    // More than 20 of those 64 steps must lie strictly between 0 and 255, so a hard-edged disc
    // with only a few blended pixels fails.
    EXPECT_GT(between, 20);
}

TEST(ArtworkTest, AccessoriesHaveTransparentSurroundAndOpaqueBody)
{
    // Casts each Kind value from 0 through BowTie in turn, so this loop reaches only the kinds
    // numbered up to BowTie.
    for (int k = 0; k <= static_cast<int>(AccessoryArt::Kind::BowTie); ++k) {
        const QImage image = AccessoryArt::Draw(static_cast<AccessoryArt::Kind>(k));
        ASSERT_TRUE(image.hasAlphaChannel());
        int transparent = 0, opaque = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const int alpha = qAlpha(image.pixel(x, y));
                transparent += alpha == 0 ? 1 : 0;
                opaque += alpha == 255 ? 1 : 0;
            }
        }
        // Over a tenth of the pixels must be fully clear and over a tenth fully opaque; for a 100
        // by 100 picture that means more than 1000 of each.
        EXPECT_GT(transparent, image.width() * image.height() / 10) << k;
        EXPECT_GT(opaque, image.width() * image.height() / 10) << k;
        // The top-left corner must be clear, so the picture's surround never covers what lies
        // under it.
        EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0) << k;
    }
}

TEST(ArtworkTest, BadgeIsCutRound)
{
    // A 500 by 500 square of one colour, so any opaque pixel of the badge must carry that colour
    // after scaling to 256 by 256.
    QImage square(500, 500, QImage::Format_RGB32);
    square.fill(QColor(10, 200, 30));
    const QImage badge = AccessoryArt::Badge(square);
    EXPECT_EQ(badge.size(), QSize(256, 256));
    EXPECT_EQ(qAlpha(badge.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(badge.pixel(255, 255)), 0);
    // qRgb sets alpha 255, so this one equality checks both that the centre is opaque and that its
    // colour survives unchanged.
    EXPECT_EQ(badge.pixel(128, 128), qRgb(10, 200, 30));
}

TEST(ArtworkTest, BubblesFitTheirBoundsWithTheTextInside)
{
    for (const BubbleShape::Style style : AllStyles) {
        const BubbleShape shape = MakeShape(style);
        // The outline is stroked centred on the path, so it reaches half the pen width beyond the
        // path's bounds; with pen width 6 the box grows by 3 on every side before it is checked
        // against the size.
        const QRectF drawn = shape.Path().boundingRect().adjusted(-shape.penWidth / 2.0, -shape.penWidth / 2.0,
                                                                  shape.penWidth / 2.0, shape.penWidth / 2.0);
        EXPECT_TRUE(QRectF(QPointF(0, 0), shape.size).contains(drawn)) << static_cast<int>(style);
        EXPECT_TRUE(shape.Path().contains(QRectF(shape.textRect))) << static_cast<int>(style);
        // The printed words and the photo lie inside the bubble, clear of the text.
        if (shape.lettering) {
            const QRect box = shape.lettering->Box();
            EXPECT_TRUE(shape.Path().contains(QRectF(box))) << static_cast<int>(style);
            EXPECT_FALSE(box.intersects(shape.textRect)) << static_cast<int>(style);
        }
        if (shape.picture) {
            // The picture's window is grown by a whole pen width on each side, so the stroke
            // around the photo also stays inside the bubble and clear of the text.
            const QRect window = shape.picture->where.adjusted(-shape.penWidth, -shape.penWidth, shape.penWidth,
                                                               shape.penWidth);
            EXPECT_TRUE(shape.Path().contains(QRectF(window))) << static_cast<int>(style);
            EXPECT_FALSE(window.intersects(shape.textRect)) << static_cast<int>(style);
        }
    }
}

TEST(ArtworkTest, BubbleMetafilesAreSafeRecordsWithTheBoundsWritten)
{
    for (const BubbleShape::Style style : AllStyles) {
        const BubbleShape shape = MakeShape(style);
        const QByteArray emf = EmfWriter::Encode(shape);
        const std::optional<MetafileCheck> check = MetafileCheck::Read(emf);
        ASSERT_TRUE(check) << static_cast<int>(style);
        // The header's bounds run from the origin to the shape's full width and height, so the
        // program sizes the bubble exactly as it was drawn.
        EXPECT_EQ(check->bounds, QRect(QPoint(0, 0), QPoint(shape.size.width(), shape.size.height())));
        // The table's unused 0, the brush and the pen, and the lettering's font.
        const int fonts = shape.lettering ? 1 : 0;
        EXPECT_EQ(check->headerHandles, 3 + fonts);
        // Header, modes, brush and pen, one path of every figure, the picture's clip path and its
        // outline, the lettering, then clean-up and EOF.
        const int windows = shape.picture ? 1 : 0;
        const std::vector<uint32_t>& types = check->types;
        ASSERT_GE(types.size(), 16u);
        EXPECT_EQ(types[0], static_cast<uint32_t>(U_EMR_HEADER));
        auto count = [&](uint32_t type) { return std::count(types.begin(), types.end(), type); };
        // The bubble body is one path; a picture adds two more, its clip path and its outline, so
        // this count is 1 without a photo and 3 with one.
        EXPECT_EQ(count(U_EMR_BEGINPATH), 1 + 2 * windows);
        // Each figure opens with a move and ends with a close, and the clip and outline paths add
        // one figure each; three figures and a picture give 5 of each record.
        EXPECT_EQ(count(U_EMR_MOVETOEX), static_cast<long>(shape.figures.size()) + 2 * windows);
        EXPECT_EQ(count(U_EMR_CLOSEFIGURE), static_cast<long>(shape.figures.size()) + 2 * windows);
        EXPECT_EQ(count(U_EMR_STROKEANDFILLPATH), 1);
        EXPECT_EQ(count(U_EMR_EXTCREATEPEN), 1);
        EXPECT_EQ(count(U_EMR_SELECTCLIPPATH), windows);
        EXPECT_EQ(count(U_EMR_STRETCHDIBITS), windows);
        EXPECT_EQ(count(U_EMR_STROKEPATH), windows);
        EXPECT_EQ(count(U_EMR_SAVEDC), windows);
        EXPECT_EQ(count(U_EMR_RESTOREDC), windows);
        EXPECT_EQ(count(U_EMR_EXTCREATEFONTINDIRECTW), fonts);
        EXPECT_EQ(count(U_EMR_EXTTEXTOUTW), fonts);
        // Every object created is deleted: the brush and the pen, plus the font when there is
        // lettering.
        EXPECT_EQ(count(U_EMR_DELETEOBJECT), 2 + fonts);
        // Encoding the same shape a second time must give identical bytes, which the library
        // test's byte-for-byte comparison between two generations depends on.
        EXPECT_EQ(EmfWriter::Encode(shape), emf);  // same shape, same bytes
    }
}

// The string as written: nChars UTF-16 units at offString from the record's start.
QString TextOf(const QByteArray& record, const U_EMRTEXT& text)
{
    // UTF-16 units take two bytes each, so nChars 4 at offString 76 ends at byte 84, which must
    // still lie inside the record.
    const qsizetype end = qsizetype(text.offString) + 2 * qsizetype(text.nChars);
    // An offset of zero, or a string running past the record's end, gives an empty string, so the
    // comparison fails without reading outside the buffer.
    if (text.offString == 0 || end > record.size())
        return QString();
    // The string is sized to nChars first, so the raw UTF-16 units can be copied straight into its
    // buffer.
    QString string(static_cast<qsizetype>(text.nChars), QChar());
    std::memcpy(string.data(), record.constData() + text.offString, 2 * text.nChars);
    return string;
}

TEST(ArtworkTest, PowPrintsItsLetteringAsBoldArialCentredOnItsBaseline)
{
    const BubbleShape shape = MakeShape(BubbleShape::Style::Pow);
    ASSERT_TRUE(shape.lettering);
    const std::optional<MetafileCheck> check = MetafileCheck::Read(EmfWriter::Encode(shape));
    ASSERT_TRUE(check);
    // The font as Windows writes a plain LOGFONT: a negative height is the character height.
    struct FontRecord {
        U_EMR emr;
        uint32_t handle;
        U_LOGFONT font;
    };
    // Reads the first font-creation record as the record header, the handle it fills, and the
    // LOGFONT fields that follow them.
    const FontRecord font = check->First<FontRecord>(U_EMR_EXTCREATEFONTINDIRECTW);
    // A character height of 56 pixels, the same size as the advances checked below.
    EXPECT_EQ(font.font.lfHeight, -56);
    EXPECT_EQ(font.font.lfWeight, 700);
    EXPECT_EQ(font.font.lfEscapement, 0);
    EXPECT_EQ(QString::fromUtf16(reinterpret_cast<const char16_t*>(font.font.lfFaceName)), QStringLiteral("Arial"));
    // Text is aligned on a centre point on its baseline, so the reference point checked below is
    // the middle of the word's baseline.
    EXPECT_EQ(check->First<U_EMRSETTEXTALIGN>(U_EMR_SETTEXTALIGN).iMode, uint32_t(U_TA_CENTER | U_TA_BASELINE));
    EXPECT_EQ(check->First<U_EMRSETTEXTCOLOR>(U_EMR_SETTEXTCOLOR).crColor.Red, 208);

    QByteArray bytes;
    const U_EMREXTTEXTOUTW text = check->First<U_EMREXTTEXTOUTW>(U_EMR_EXTTEXTOUTW, &bytes);
    // bytes receives the whole record, so the offsets it contains, to the string and to the
    // spacing array, can be followed from its start.
    EXPECT_EQ(text.emrtext.ptlReference.x, 220);
    EXPECT_EQ(text.emrtext.ptlReference.y, 150);
    EXPECT_EQ(TextOf(bytes, text.emrtext), QStringLiteral("POW!"));
    // The spacing array follows the optional rectangle: Arial Bold's advances (1366, 1593, 1933 and 682
    // in 2048ths of the em) at 56 pixels, rounded.
    ASSERT_EQ(text.emrtext.fOptions & U_ETO_NO_RECT, 0u);
    uint32_t offDx = 0;
    // Without U_ETO_NO_RECT, a rectangle of four 32-bit edges (16 bytes) follows the U_EMRTEXT
    // fields, and the 4-byte offset to the spacing array comes after it.
    const qsizetype offDxAt = qsizetype(offsetof(U_EMREXTTEXTOUTW, emrtext)) + qsizetype(sizeof(U_EMRTEXT)) + 16;
    ASSERT_LE(offDxAt + 4, bytes.size());
    std::memcpy(&offDx, bytes.constData() + offDxAt, 4);
    ASSERT_LE(qsizetype(offDx) + 16, bytes.size());
    std::vector<uint32_t> advances(4);
    std::memcpy(advances.data(), bytes.constData() + offDx, 16);
    // Worked from the advances: 1366 × 56 / 2048 ≈ 37.4 → 37, 1593 → 43.6 → 44, 1933 → 52.9 → 53,
    // 682 → 18.6 → 19.
    EXPECT_EQ(advances, (std::vector<uint32_t>{37, 44, 53, 19}));
    // Printed over the filled bubble, in its own font, which is deleted after it.
    EXPECT_LT(check->IndexOf(U_EMR_STROKEANDFILLPATH), check->IndexOf(U_EMR_EXTCREATEFONTINDIRECTW));
    EXPECT_LT(check->IndexOf(U_EMR_EXTCREATEFONTINDIRECTW), check->IndexOf(U_EMR_EXTTEXTOUTW));
}

TEST(ArtworkTest, PhotoFrameShowsItsPhotoThroughAClipPathAndOutlinesIt)
{
    const BubbleShape shape = MakeShape(BubbleShape::Style::PhotoFrame);
    ASSERT_TRUE(shape.picture);
    const std::optional<MetafileCheck> check = MetafileCheck::Read(EmfWriter::Encode(shape));
    ASSERT_TRUE(check);
    // Clipped between SAVEDC and RESTOREDC, so the outline after it is not.
    const int saved = check->IndexOf(U_EMR_SAVEDC), clipped = check->IndexOf(U_EMR_SELECTCLIPPATH),
              drawn = check->IndexOf(U_EMR_STRETCHDIBITS), restored = check->IndexOf(U_EMR_RESTOREDC),
              outlined = check->IndexOf(U_EMR_STROKEPATH);
    // The photo is drawn after the body is filled, so the body does not paint over it.
    EXPECT_LT(check->IndexOf(U_EMR_STROKEANDFILLPATH), saved);
    EXPECT_LT(saved, clipped);
    EXPECT_LT(clipped, drawn);
    EXPECT_LT(drawn, restored);
    EXPECT_LT(restored, outlined);
    // U_RGN_COPY makes the clip exactly the selected path, whatever clip was in force before it.
    EXPECT_EQ(check->First<U_EMRSELECTCLIPPATH>(U_EMR_SELECTCLIPPATH).iMode, uint32_t(U_RGN_COPY));

    QByteArray bytes;
    // The picture record and its bytes, so the bitmap header and its pixels can be read at their
    // offsets inside the record.
    const U_EMRSTRETCHDIBITS blit = check->First<U_EMRSTRETCHDIBITS>(U_EMR_STRETCHDIBITS, &bytes);
    const QRect where = shape.picture->where;
    EXPECT_EQ(QRect(blit.Dest.x, blit.Dest.y, blit.cDest.x, blit.cDest.y), where);
    EXPECT_EQ(QSize(blit.cSrc.x, blit.cSrc.y), where.size());  // stored at the size it is shown
    EXPECT_EQ(blit.dwRop, uint32_t(U_SRCCOPY));
    ASSERT_LE(qsizetype(blit.offBmiSrc) + qsizetype(sizeof(U_BITMAPINFOHEADER)), bytes.size());
    U_BITMAPINFOHEADER header;
    std::memcpy(&header, bytes.constData() + blit.offBmiSrc, sizeof header);
    EXPECT_EQ(header.biWidth, where.width());
    EXPECT_EQ(header.biHeight, where.height());  // bottom-up
    EXPECT_EQ(header.biBitCount, 24);
    EXPECT_EQ(header.biCompression, uint32_t(U_BI_RGB));
    // Rows of blue, green, red bytes padded to four, the bottom row first: the photo's quarters.
    const qsizetype stride = (where.width() * 3 + 3) / 4 * 4;
    ASSERT_EQ(qsizetype(blit.cbBitsSrc), stride * where.height());
    ASSERT_LE(qsizetype(blit.offBitsSrc) + qsizetype(blit.cbBitsSrc), bytes.size());
    // Row y of the shown picture is stored at row height - 1 - y, because the bitmap is stored
    // bottom-up; each pixel's bytes come blue first, so they are read back in reverse.
    auto pixel = [&](int x, int y) {
        const auto* p = reinterpret_cast<const uint8_t*>(bytes.constData() + blit.offBitsSrc
                                                         + (where.height() - 1 - y) * stride + x * 3);
        return qRgb(p[2], p[1], p[0]);
    };
    // Samples the middle of each quarter: for a width of 200, quarter is 50, giving 50 and 150 on
    // each axis.
    const int quarter = where.width() / 4;
    EXPECT_EQ(pixel(quarter, quarter), qRgb(255, 0, 0));
    EXPECT_EQ(pixel(3 * quarter, quarter), qRgb(0, 255, 0));
    EXPECT_EQ(pixel(quarter, 3 * quarter), qRgb(0, 0, 255));
    EXPECT_EQ(pixel(3 * quarter, 3 * quarter), qRgb(255, 255, 255));
}

TEST(ArtworkTest, PhotoFrameWithoutAPhotoIsThePlainBox)
{
    // Made without a photo, the frame style has no picture, and the encoder writes no bitmap
    // record.
    const BubbleShape shape = BubbleShape::Make(BubbleShape::Style::PhotoFrame);
    EXPECT_FALSE(shape.picture);
    const std::optional<MetafileCheck> check = MetafileCheck::Read(EmfWriter::Encode(shape));
    ASSERT_TRUE(check);
    // IndexOf gives -1 when no record of the type is present.
    EXPECT_EQ(check->IndexOf(U_EMR_STRETCHDIBITS), -1);
}

// The metafile, played by the program's player, covers what the shape's own drawing covers.
TEST(ArtworkTest, BubbleMetafilesPlayAsTheirShapes)
{
    for (const BubbleShape::Style style : AllStyles) {
        const BubbleShape shape = MakeShape(style);
        const QImage played = Played(shape), drawn = Drawn(shape);
        // The middle of the text room must lie inside the filled body, so the played pixel there
        // must be exactly the fill colour.
        const QPoint middle = shape.textRect.center();
        EXPECT_EQ(played.pixel(middle), shape.fill.rgb()) << static_cast<int>(style);
        EXPECT_EQ(qAlpha(played.pixel(1, 1)), 0) << static_cast<int>(style);
        int differing = 0, covered = 0;
        for (int y = 0; y < shape.size.height(); ++y) {
            for (int x = 0; x < shape.size.width(); ++x) {
                // A pixel counts as covered at alpha 128 or more, so half-covered antialiased edge
                // pixels fall on either side without counting as a mismatch.
                const bool inPlayed = qAlpha(played.pixel(x, y)) >= 128, inDrawn = qAlpha(drawn.pixel(x, y)) >= 128;
                differing += inPlayed != inDrawn ? 1 : 0;
                covered += inDrawn ? 1 : 0;
            }
        }
        // The shape must cover over a third of its own area; at 400 by 300 that is more than 40000
        // pixels, which keeps a near-empty drawing from passing the next check.
        EXPECT_GT(covered, shape.size.width() * shape.size.height() / 3) << static_cast<int>(style);
        // Fewer than one mismatched pixel per hundred covered, for example under 400 when 40000
        // pixels are covered.
        EXPECT_LT(differing, covered / 100) << static_cast<int>(style);
    }
}

// Everything the shape draws shows when its metafile is played: the printed words and the photo too.
TEST(ArtworkTest, BubbleMetafilesPlayAsTheShapeDrawsThem)
{
    for (const BubbleShape::Style style : AllStyles) {
        const BubbleShape shape = MakeShape(style);
        // Compares full colours, not only coverage, so the lettering and the photo must also come
        // out the same in both drawings.
        const PixelDifference difference = Compare(Played(shape), Drawn(shape));
        EXPECT_LE(difference.farShare, 0.001) << static_cast<int>(style);
        EXPECT_LE(difference.mean, 1.0) << static_cast<int>(style);
    }
}

} // namespace
