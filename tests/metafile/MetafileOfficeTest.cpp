#include "PixelCompare.h"
#include "RecordingDevice.h"
#include "support/FakeMetafileClock.h"
#include "support/TestFiles.h"
#include "support/TestPictures.h"
#include "platform/metafile/Metafile.h"

#include <QImage>
#include <QPainter>
#include <QTransform>
#include <gtest/gtest.h>
#include <algorithm>
#include <optional>
#include <ostream>
#include <string>

using platform::Metafile;

// Real metafiles written by an office suite's drawing and chart programs (tests/data/README.md says how
// they were made), played as the program plays a bubble: into its 24-bit render buffer, the bubble's
// bounds as the target under a world transform. Each is compared with the writer's own rendering of the
// same file at 420 x 320, at 2048 x 1536 (the reference is kept shrunk four times: each pixel the mean
// of four by four) and turned by 30 degrees over a large picture. What matters most is that every file
// is drawn whole at every size and turn: a play that stops early leaves whole parts out, which is far
// off in a share of the pixels no tolerance below allows.

namespace {

constexpr QSize kSmall(420, 320);
constexpr QSize kLarge(2048, 1536);
// The large reference is stored shrunk by this much on each axis.
constexpr int kShrink = 4;
constexpr qreal kTurn = 30;

// Pixels darker than this in any channel are ink: every stroke, fill and glyph of these files, in
// either rendering, and none of the paper. Shrunk four times, a line a pixel wide keeps only a quarter
// of its colour, so there anything short of white is ink.
constexpr int kInkThreshold = 192;
constexpr int kShrunkInkThreshold = 240;

struct Tolerance {
    double mean;       // mean channel difference over the whole picture
    double farShare;   // share of the pixels further than kFarTolerance from their neighbourhood
    double inkMissing; // share of the reference's ink with none of ours near it
    double inkExtra;   // share (of the reference's ink) of our ink with none of the reference's near it
    // Colours not compared, only ink: see the scan.
    bool inkOnly = false;
};

struct OfficeFile {
    const char* name;
    Tolerance small;  // at 420 x 320
    Tolerance large;  // at 2048 x 1536, both shrunk four times
    Tolerance turned; // turned over a large picture, both shrunk four times
};

// A picture of canvas's size, white as the program's render buffer starts, with the bubble played onto
// it: the frame laid on (0, 0)-(bubble) in the coordinates placement maps onto the canvas.
QImage PlayAsTheProgram(const Metafile& metafile, QSize canvas, QSizeF bubble, const QTransform& placement)
{
    QImage image(canvas, QImage::Format_BGR888);
    image.fill(Qt::white);
    const Rect bounds = metafile.Bounds();
    const int width = bounds.right - bounds.left;
    const int height = bounds.bottom - bounds.top;
    QPainter painter(&image);
    painter.setTransform(placement);
    // The frame's corners land on the target's: the bounds (0, 0, width - 1, height - 1) as the
    // target, scaled so that the frame covers the bubble's whole rectangle.
    painter.scale(bubble.width() / (width - 1), bubble.height() / (height - 1));
    metafile.Play(painter, QRectF(0, 0, width - 1, height - 1), UntimedPlay());
    return image;
}

// Where a bubble of the shrunk reference's size lies on the turned canvas: turned about its centre,
// in the middle of a canvas that holds all of it.
QSize TurnedCanvas(QSize bubble)
{
    QTransform turn;
    turn.rotate(kTurn);
    return turn.mapRect(QRectF(QPointF(0, 0), QSizeF(bubble))).size().toSize() + QSize(4, 4);
}

QTransform TurnedPlacement(QSize bubble, QSize canvas)
{
    QTransform placement;
    placement.translate(canvas.width() / 2.0, canvas.height() / 2.0);
    placement.rotate(kTurn);
    placement.translate(-bubble.width() / 2.0, -bubble.height() / 2.0);
    return placement;
}

// The reference turned the same way, sampled smoothly.
QImage Turned(const QImage& reference, QSize canvas)
{
    QImage image(canvas, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setTransform(TurnedPlacement(reference.size(), canvas));
    painter.drawImage(0, 0, OverWhite(reference));
    return image;
}

// Measured against the writer's renderings: the writer draws lines a pixel wide (its hairlines, and
// every line of its hatches, which it writes as lines) solid on whole pixels where Qt smooths them over
// two, and samples pictures and tiles smoothly where Windows, in the default stretch mode, takes whole
// pixels. Those are the differences below; a play that leaves a part out goes beyond them: the chassis
// stopped before its first figure is 56 % far off with all its ink missing, and one legend swatch of
// 12 x 12 pixels left out of the wind rose makes 2.1 % of its ink missing at 420 x 320 (its legend line
// 3.8 %).
const OfficeFile kOfficeFiles[] = {
    // Stacked filled net chart: dotted grid rings (written as separate dashes), a legend, glyphs.
    // Measured 5.5 mean, 1.7 % far, 1.7 % ink missing (the dots and the labels' edges), 0.4 % extra;
    // shrunk 1.8 / 0.7 % / 0.3 % / 0; turned 1.2 / 0.2 % / 0 / 0.6 %.
    {"wind-rose", {7.0, 0.021, 0.020, 0.005}, {2.2, 0.0087, 0.005, 0.001}, {1.5, 0.0022, 0.001, 0.008}},
    // 24 sectors, a legend of 24 entries, a column chart with dotted grid lines. Measured 4.5 / 1.7 % /
    // 0.5 % / 0.9 %; shrunk 2.3 / 0.8 % / 0 / 0; turned 1.7 / 0.2 % / 0 / 0.
    {"pie-chart", {5.7, 0.021, 0.008, 0.012}, {2.9, 0.0097, 0.001, 0.001}, {2.2, 0.0028, 0.001, 0.001}},
    // Grilles: 240 square holes in one POLYPOLYGON, 176 round ones in one path. Measured 4.6 / 2.1 % /
    // 0 / 0; shrunk 1.0 / 0.02 % / 0 / 0; turned 0.9 / 0.02 % / 0 / 0.
    {"chassis", {5.7, 0.026, 0.001, 0.001}, {1.3, 0.0003, 0.001, 0.001}, {1.2, 0.0003, 0.001, 0.001}},
    // The chassis with 200 slots side by side: measured with the play unbounded as the chassis. The
    // slots' edges cross the panel's rows 82 times on average: a figure that crosses them less often
    // may not be left out.
    {"vents", {5.8, 0.026, 0.018, 0.003}, {1.6, 0.0003, 0.001, 0.001}, {1.9, 0.0003, 0.001, 0.001}},
    // Hatches written as lines, each ended by a SETPIXELV. Measured 33 / 8.8 % / 0 / 0.5 % (solid
    // against smoothed lines on every hatch line); shrunk 5.9 / 0.6 % / 0 / 0; turned 3.5 / 0.15 % / 0 / 0.
    {"hatches", {42, 0.11, 0.001, 0.007}, {7.5, 0.0074, 0.001, 0.001}, {4.5, 0.0019, 0.001, 0.001}},
    // A 16 x 16 tile repeated (STRETCHDIBITS a tile; cut to the ellipse, SRCPAINT and SRCAND pairs).
    // The writer smooths the enlarged tiles. Measured 11.7 / 0.8 % / 0 / 0; shrunk 7.3 / 1.3 % / 0 / 0;
    // turned 5.1 / 0.09 % / 0 / 0.
    {"pattern", {14.6, 0.011, 0.001, 0.001}, {9.1, 0.0167, 0.001, 0.001}, {6.4, 0.0012, 0.001, 0.001}},
    // A 1-bit scan of 800 x 528 shrunk to 380 x 253 at 420 x 320: the writer smooths it to greys where
    // Windows keeps every black pixel (see ShrunkScanKeepsItsStrokes), so ours may hold more ink: only
    // missing ink counts (measured 2 %). Enlarged at 2048 x 1536: measured 6.5 / 4 % / 0 / 0; turned
    // 4.8 / 1.2 % / 0 / 0.
    {"scan", {0, 0, 0.03, 1.0, true}, {8.2, 0.050, 0.001, 0.001}, {6.0, 0.0146, 0.001, 0.001}},
};

// Names the file in failure messages instead of dumping its fields.
void PrintTo(const OfficeFile& file, std::ostream* out)
{
    *out << file.name;
}

testing::AssertionResult Matches(const QImage& ours, const QImage& reference, const Tolerance& tolerance,
                                 int inkThreshold)
{
    const InkDifference ink = CompareInk(ours, reference, inkThreshold);
    const PixelDifference difference = tolerance.inkOnly ? PixelDifference() : Compare(ours, reference);
    const bool matches = difference.mean <= tolerance.mean && difference.farShare <= tolerance.farShare
        && ink.missing <= tolerance.inkMissing && ink.extra <= tolerance.inkExtra;
    auto result = matches ? testing::AssertionSuccess() : testing::AssertionFailure();
    return result << "mean " << difference.mean << " (at most " << tolerance.mean << "), far "
                  << difference.farShare * 100 << " % (" << tolerance.farShare * 100 << "), ink missing "
                  << ink.missing * 100 << " % (" << tolerance.inkMissing * 100 << "), extra " << ink.extra * 100
                  << " % (" << tolerance.inkExtra * 100 << ")";
}

class MetafileOfficeTest : public testing::TestWithParam<OfficeFile> {
protected:
    void SetUp() override
    {
        const OfficeFile& file = GetParam();
        const auto loaded = Metafile::FromFile(DataFile(QString(file.name) + ".emf"));
        ASSERT_TRUE(loaded);
        metafile.emplace(*loaded);
        small = QImage(DataFile(QString(file.name) + ".ref.png"));
        ASSERT_EQ(small.size(), kSmall);
        large = QImage(DataFile(QString(file.name) + ".ref2048.png"));
        ASSERT_EQ(large.size(), kLarge / kShrink);
    }

    std::optional<Metafile> metafile;
    QImage small; // the writer's rendering at 420 x 320
    QImage large; // at 2048 x 1536, shrunk
};

TEST_P(MetafileOfficeTest, MatchesTheWritersRenderingAtEachSizeAndTurned)
{
    // Turned, the large bubble lies on a canvas four times the turned reference's: shrunk to the
    // reference's size, turned as the reference is, grown back.
    const QSize canvas = TurnedCanvas(large.size());
    const QTransform turned = QTransform::fromScale(1.0 / kShrink, 1.0 / kShrink)
        * TurnedPlacement(large.size(), canvas) * QTransform::fromScale(kShrink, kShrink);
    struct View {
        const char* name;
        QImage ours;
        QImage reference;
        Tolerance tolerance;
        int inkThreshold;
    };
    const View views[] = {
        {"420x320", PlayAsTheProgram(*metafile, kSmall, QSizeF(kSmall), QTransform()), small, GetParam().small,
         kInkThreshold},
        {"2048x1536", Shrunk(PlayAsTheProgram(*metafile, kLarge, QSizeF(kLarge), QTransform()), kShrink), large,
         GetParam().large, kShrunkInkThreshold},
        {"turned", Shrunk(PlayAsTheProgram(*metafile, canvas * kShrink, QSizeF(kLarge), turned), kShrink),
         Turned(large, canvas), GetParam().turned, kShrunkInkThreshold},
    };
    for (const View& view : views) {
        SaveForALook(view.ours, QString(GetParam().name) + "-" + view.name);
        EXPECT_TRUE(Matches(view.ours, view.reference, view.tolerance, view.inkThreshold)) << view.name;
    }
}

// Every file the office suite writes clips to its page once and brackets each object in SAVEDC and
// RESTOREDC. On a turned bubble the clip is a path, which Qt rasterizes over the whole bubble each time
// the painter is handed it: a restore that leaves the clip as it was must not hand it over again (the
// wind rose's 148 restores took 1.3 s of a 1.4 s play turned over 2048 x 1536, 4 s over 4096 x 3072).
TEST_P(MetafileOfficeTest, RegressionARestoreThatKeepsTheClipLeavesThePaintersClipAlone)
{
    const Rect bounds = metafile->Bounds();
    const QSizeF size(bounds.right - bounds.left, bounds.bottom - bounds.top);
    RecordingDevice device(kLarge);
    QPainter painter(&device);
    painter.setWorldTransform(World(Placement::Turned, kLarge, size));
    metafile->Play(painter, QRectF(QPointF(0, 0), size - QSizeF(1, 1)), UntimedPlay());
    painter.end();
    EXPECT_FALSE(device.Drawn().empty());
    // The page's clip set once: the painter reports clipping turned off, then the bubble's outline and
    // the page intersected with it (each restore used to hand all of them over again: 445 for the wind rose).
    constexpr int kOneClipSet = 4;
    EXPECT_EQ(device.ClipChanges(), kOneClipSet);
}

INSTANTIATE_TEST_SUITE_P(OfficeFiles, MetafileOfficeTest, testing::ValuesIn(kOfficeFiles),
                         [](const testing::TestParamInfo<OfficeFile>& info) {
                             std::string name = info.param.name;
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

} // namespace

namespace {

// The scan (scan-source.png, one bit a pixel) is placed on the page at (5, 5) mm, 95 x 63.33 mm, on a
// page of 105 x 80 mm.
const QRectF kScanOnPage(5, 5, 95, 63.33);
const QSizeF kPage(105, 80);

// What Windows' default stretch mode (BLACKONWHITE) makes of the scan shrunk onto the picture: a pixel
// is black where any of the scan's pixels it stands for is black (shrinking ANDs the pixels it drops
// into the ones it keeps), white elsewhere.
QImage BlackKeptWhenShrunk(const QImage& scan, QSize picture)
{
    QImage image(picture, QImage::Format_RGB32);
    image.fill(Qt::white);
    const QRectF place(kScanOnPage.left() / kPage.width() * picture.width(),
                       kScanOnPage.top() / kPage.height() * picture.height(),
                       kScanOnPage.width() / kPage.width() * picture.width(),
                       kScanOnPage.height() / kPage.height() * picture.height());
    const qreal across = scan.width() / place.width();
    const qreal down = scan.height() / place.height();
    for (int y = int(place.top()); y < int(place.bottom()); ++y) {
        const int top = std::max(0, int((y - place.top()) * down));
        const int bottom = std::min(scan.height(), std::max(top + 1, int((y + 1 - place.top()) * down)));
        for (int x = int(place.left()); x < int(place.right()); ++x) {
            const int left = std::max(0, int((x - place.left()) * across));
            const int right = std::min(scan.width(), std::max(left + 1, int((x + 1 - place.left()) * across)));
            bool black = false;
            for (int sy = top; sy < bottom && !black; ++sy) {
                for (int sx = left; sx < right && !black; ++sx)
                    black = qGray(scan.pixel(sx, sy)) < 128;
            }
            if (black)
                image.setPixel(x, y, qRgb(0, 0, 0));
        }
    }
    return image;
}

// The default stretch mode keeps every black pixel when shrinking; the nearest pixel drops strokes (5.9 %
// of the ink).
TEST(MetafileOfficeScanTest, ShrunkScanKeepsItsStrokes)
{
    const auto metafile = Metafile::FromFile(DataFile("scan.emf"));
    ASSERT_TRUE(metafile);
    const QImage scan(DataFile("scan-source.png"));
    ASSERT_EQ(scan.size(), QSize(800, 528));
    const QImage ours = PlayAsTheProgram(*metafile, kSmall, QSizeF(kSmall), QTransform());
    const QImage expected = BlackKeptWhenShrunk(scan, kSmall);
    SaveForALook(expected, "scan-black-kept");
    // Only missing ink counts: the page's frame is ink of ours that the scan alone has not. The rule
    // placed half a pixel off misses 0.07 % of its own ink; nearest pixels miss 5.9 %.
    const InkDifference ink = CompareInk(ours, expected, kInkThreshold);
    EXPECT_LE(ink.missing, 0.01) << "ink missing " << ink.missing * 100 << " %";
}

} // namespace
