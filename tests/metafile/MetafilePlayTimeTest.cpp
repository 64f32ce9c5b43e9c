// A play is bounded by time: it stops when its deadline passes, and from then on every play of the same
// bytes stops there too, at every size and placement. A file that never runs out of time draws whole.
// What one Qt call could not finish quickly is left out by yes/no tests that decide the same at every
// size.
#include "support/FakeMetafileClock.h"

#include "CostlyFiles.h"
#include "DibBuilder.h"
#include "EmfWriter.h"
#include "RecordingDevice.h"
#include "RenderHelpers.h"
#include "platform/metafile/Metafile.h"
#include "platform/metafile/MetafileCuts.h"

#include <QPainter>
#include <chrono>
#include <functional>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

constexpr QSize kFile(64, 48);
constexpr size_t kFigures = 50;

// kFigures small squares, each a path handed to the painter; tag makes the file one of its own.
QByteArray Squares(const QByteArray& tag)
{
    EmfWriter emf(kFile.width(), kFile.height());
    Tagged(emf, tag).Select(emf.Brush(kRed)).Select(U_NULL_PEN);
    for (size_t i = 0; i < kFigures; ++i) {
        const int32_t x = int32_t(i % 16) * 4;
        const int32_t y = int32_t(i / 16) * 4;
        emf.Add(U_EMRRECTANGLE_set(U_RECTL{x, y, x + 3, y + 3}));
    }
    return emf.Finish();
}

struct Drawing {
    const char* name;
    QSize picture;
    Placement placement;
};

const Drawing kDrawings[] = {{"105x80", {105, 80}, Placement::Stretched},
                             {"420x320", {420, 320}, Placement::Stretched},
                             {"4096x3072", {4096, 3072}, Placement::Stretched},
                             {"turned", {420, 320}, Placement::Turned}};

size_t Drawn(const QByteArray& bytes, const Drawing& drawing, const platform::MetafilePlayTime& time)
{
    const QSizeF bounds(kFile.width(), kFile.height());
    return Recorded(bytes, drawing.picture, World(drawing.placement, drawing.picture, bounds),
                    QRectF(QPointF(0, 0), bounds - QSizeF(1, 1)), time)
        .size();
}

// The pixels of a white kSide x kSide picture that counted picks out once a kCostlySide bubble is
// played onto all of it.
constexpr int kSide = 100;
int PixelsPlayed(const QByteArray& bytes, const platform::MetafilePlayTime& time,
                 const std::function<bool(QRgb)>& counted)
{
    QImage picture(kSide, kSide, QImage::Format_BGR888);
    picture.fill(Qt::white);
    const auto metafile = platform::Metafile::FromBytes(bytes);
    EXPECT_TRUE(metafile);
    QPainter painter(&picture);
    painter.scale(qreal(kSide) / kCostlySide, qreal(kSide) / kCostlySide);
    metafile->Play(painter, QRectF(0, 0, kCostlySide - 1, kCostlySide - 1), time);
    painter.end();
    int pixels = 0;
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x)
            pixels += counted(picture.pixel(x, y)) ? 1 : 0;
    return pixels;
}

// The clock moves on a millisecond each time the player asks: before and after each record, so a
// 20 ms play ends ten records in.
TEST(MetafilePlayTimeTest, RegressionAPlayThatRunsOutOfTimeCutsTheFileForEveryLaterPlay)
{
    const QByteArray bytes = Squares("cut for every later play");
    const FakeMetafileClock ticking(1ms);
    const size_t cut = Drawn(bytes, kDrawings[0], {20ms, &ticking});
    EXPECT_GT(cut, size_t(0));
    EXPECT_LT(cut, kFigures);
    ASSERT_TRUE(platform::MetafileCuts::Shared().CutOf(platform::MetafileCuts::DigestOf(bytes)));
    // Loaded again from the same bytes, with all the time in the world, at every size and turned.
    for (const Drawing& drawing : kDrawings)
        EXPECT_EQ(Drawn(bytes, drawing, UntimedPlay()), cut) << drawing.name;
    // The cut belongs to those bytes only: the same squares in a file of their own draw whole.
    EXPECT_EQ(Drawn(Squares("another file"), kDrawings[0], UntimedPlay()), kFigures);
}

// A file that never runs out of time plays every record everywhere, timed as the screen times it.
TEST(MetafilePlayTimeTest, AFileNeverCutDrawsWholeAtEverySize)
{
    const QByteArray bytes = Squares("never cut");
    const FakeMetafileClock ticking(1us);
    for (const Drawing& drawing : kDrawings) {
        // Placed turned near the scene's edge, the squares that fall outside it are not handed over.
        const size_t visible = drawing.placement == Placement::Turned ? Drawn(bytes, drawing, UntimedPlay()) : kFigures;
        EXPECT_EQ(Drawn(bytes, drawing, {platform::MetafilePlayTime::kScreenLimit, &ticking}), visible)
            << drawing.name;
    }
    EXPECT_FALSE(platform::MetafileCuts::Shared().CutOf(platform::MetafileCuts::DigestOf(bytes)));
}

// Glyph strings, region rectangles, gradient rows and mask halves ask the clock too: a play that runs
// out of time inside one record leaves the rest of it out, and later plays stop before that record.
TEST(MetafilePlayTimeTest, ARecordTheDeadlinePassesInIsWhereTheFileIsCut)
{
    const QByteArray bytes = GradientTriangles("deadline inside a record");
    const auto shaded = [](QRgb pixel) { return pixel != qRgb(255, 255, 255); };
    const FakeMetafileClock ticking(1ms);
    const int cut = PixelsPlayed(bytes, {30ms, &ticking}, shaded);
    EXPECT_GT(cut, 0);             // some rows of the first triangle were shaded before the time ran out
    EXPECT_LT(cut, kSide * kSide / 2); // but not all of it
    EXPECT_EQ(PixelsPlayed(bytes, UntimedPlay(), shaded), 0);
}

// A black picture of 1,000 x 1,000 pixels stretched over the bubble, shrunk by BLACKONWHITE.
QByteArray ShrunkPicture(const QByteArray& tag)
{
    EmfWriter emf(kCostlySide, kCostlySide);
    Tagged(emf, tag);
    DibBuilder dib = DibBuilder::Solid(kCostlySide, kCostlySide, 0x000000);
    emf.Add(U_EMRSETSTRETCHBLTMODE_set(U_BLACKONWHITE));
    emf.Add(StretchDibits(dib, 0, 0, kCostlySide, kCostlySide));
    return emf.Finish();
}

// Shrinking a picture by its stretch mode reads every source pixel in sight: the reduction asks the
// clock row by row, and one the deadline passes in draws nothing.
TEST(MetafilePlayTimeTest, AShrinkingPictureAsksTheDeadlineRowByRow)
{
    const auto black = [](QRgb pixel) { return pixel == qRgb(0, 0, 0); };
    const FakeMetafileClock stopped;
    EXPECT_EQ(PixelsPlayed(ShrunkPicture("shrunk in time"), {platform::MetafilePlayTime::kScreenLimit, &stopped}, black),
              kSide * kSide);
    EXPECT_GE(stopped.Reads(), kSide); // a row of the output at least: far more than the file's few records
    const FakeMetafileClock ticking(1ms);
    EXPECT_EQ(PixelsPlayed(ShrunkPicture("shrunk out of time"), {30ms, &ticking}, black), 0);
}

// A bubble-sized red square under a clip of upright stripes side by side: each stripe's two sides
// cross every row.
QByteArray UnderStripes(const QByteArray& tag, int stripes, bool farBand = false)
{
    EmfWriter emf(kCostlySide, kCostlySide);
    Tagged(emf, tag);
    std::vector<U_RECTL> rects;
    const int pitch = kCostlySide / stripes;
    for (int i = 0; i < stripes; ++i)
        rects.push_back({i * pitch, 0, i * pitch + pitch / 2, kCostlySide});
    // A tall band far below, which would thin the stripes' crossings out if it were counted.
    if (farBand)
        rects.push_back({0, 1'000'000, 10, 100'000'000});
    emf.ClipRegion(U_RGN_COPY, rects);
    emf.Select(emf.Brush(kRed)).Select(U_NULL_PEN);
    emf.Add(U_EMRRECTANGLE_set(U_RECTL{0, 0, kCostlySide, kCostlySide}));
    return emf.Finish();
}

// A zigzag stroked with a round-joined pen a tenth of the bubble wide: every join flattens to dozens of
// elements at the reference size.
QByteArray WideZigzag(const QByteArray& tag, int points)
{
    EmfWriter emf(kCostlySide, kCostlySide);
    Tagged(emf, tag);
    std::vector<U_POINTL> zigzag;
    for (int i = 0; i < points; ++i)
        zigzag.push_back({(i * 997) % kCostlySide, i % 2 == 0 ? 100 : 900});
    emf.Select(emf.ExtendedPen(U_PS_SOLID | U_PS_GEOMETRIC | U_PS_JOIN_ROUND, kCostlySide / 10, kBlue));
    emf.Add(U_EMRPOLYLINE_set(U_RECTL{0, 0, 0, 0}, uint32_t(zigzag.size()), zigzag.data()));
    return emf.Finish();
}

// A line three units wide through points at random heights across the middle of the bubble.
QByteArray NoisyLine(const QByteArray& tag, int points)
{
    EmfWriter emf(kCostlySide, kCostlySide);
    Tagged(emf, tag);
    std::vector<U_POINTL> line;
    for (int i = 0; i < points; ++i)
        line.push_back({i * kCostlySide / points, 200 + (i * 7919) % 600});
    emf.Select(emf.ExtendedPen(U_PS_SOLID | U_PS_GEOMETRIC, 3, kBlue));
    emf.Add(U_EMRPOLYLINE_set(U_RECTL{0, 0, 0, 0}, uint32_t(line.size()), line.data()));
    return emf.Finish();
}

struct Guarded {
    const char* name;
    QByteArray (*make)(const QByteArray& tag);
    size_t drawn; // paths handed to the painter
};

class GuardTest : public testing::TestWithParam<Guarded> {};

// Each yes/no test decides in the frame's terms: the same at a bubble's size and over a large scene.
TEST_P(GuardTest, DecidesTheSameAtEverySize)
{
    const Guarded& guarded = GetParam();
    const QByteArray bytes = guarded.make(QByteArray("guard ") + guarded.name);
    const QSizeF bounds(kCostlySide, kCostlySide);
    for (const QSize picture : {QSize(105, 80), QSize(4096, 3072)}) {
        const std::vector<DrawnPath> drawn = Recorded(bytes, picture, World(Placement::Stretched, picture, bounds),
                                                      QRectF(QPointF(0, 0), bounds - QSizeF(1, 1)), UntimedPlay());
        EXPECT_EQ(drawn.size(), guarded.drawn) << picture.width() << "x" << picture.height();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Files, GuardTest,
    testing::Values(
        // Edges crossing each row some 160 times: refused.
        Guarded{"RandomPolygon", RandomPolygon, 0},
        // A perforated panel: 40 holes a row cross it 80 times on the rows with holes, 42 on average;
        // filled, and its outline stroked (twice as many crossings).
        Guarded{"Grille", Grille, 2},
        // Lines two units wide across the bubble: each is stroked.
        Guarded{"LongThinLines", LongThinLines, 2016},
        // A wide pen's outline of more elements than Qt makes quickly is left out; of a few joins it draws.
        Guarded{"WideZigzagOfManyJoins", [](const QByteArray& tag) { return WideZigzag(tag, 4000); }, 0},
        Guarded{"WideZigzagOfFewJoins", [](const QByteArray& tag) { return WideZigzag(tag, 12); }, 1},
        // A noisy line of 300 points crosses the rows some 200 times (1.7 s in Qt over 4096 x 3072); of
        // 60, 40 times.
        Guarded{"NoisyLineOf300", [](const QByteArray& tag) { return NoisyLine(tag, 300); }, 0},
        Guarded{"NoisyLineOf60", [](const QByteArray& tag) { return NoisyLine(tag, 60); }, 1}),
    [](const testing::TestParamInfo<Guarded>& info) { return info.param.name; });

// A clip Qt would take long to rasterize (100 stripes side by side: 200 crossings a row) leaves out
// what is drawn under it, however far the region reaches elsewhere (a clip the fuzzer found took Qt
// seconds: its crossings were averaged over rows far from the bubble); one of 10 stripes clips. The
// same at a bubble's size and ten times larger.
TEST(MetafilePlayTimeTest, AClipOfTooManyStripesSideBySideLeavesOutWhatIsDrawnUnderIt)
{
    struct Case {
        const char* name;
        QByteArray bytes;
        bool shows;
    };
    for (const Case& c : {Case{"many", UnderStripes("guard many stripes", 100), false},
                          Case{"many and a far band", UnderStripes("guard far band", 100, true), false},
                          Case{"few", UnderStripes("guard few stripes", 10), true}}) {
        for (const QSize size : {QSize(105, 80), QSize(1050, 800)}) {
            QImage white(size, QImage::Format_BGR888);
            white.fill(Qt::white);
            const QImage drawn = PlayOnto(white, c.bytes);
            bool red = false;
            for (int x = 0; x < size.width() && !red; ++x)
                red = drawn.pixel(x, size.height() / 2) == kRed;
            EXPECT_EQ(red, c.shows) << c.name << " " << size.width();
        }
    }
}

// A mesh's triangles shade a few frames at most: the rest of a mesh is left out, the same at every
// size and in either picture format.
TEST(MetafilePlayTimeTest, GradientTrianglesShadeAFewFramesAtMost)
{
    // Triangles of 0.45 frames each: seven red, then blue ones. Eight come to 3.6 frames, within the
    // four a mesh may shade; the ninth goes beyond them.
    auto mesh = [](int triangles) {
        EmfWriter emf(100, 100);
        const U_TRIVERTEX vertices[] = {{0, 0, 0xFF00, 0, 0, 0}, {90, 100, 0xFF00, 0, 0, 0}, {0, 100, 0xFF00, 0, 0, 0},
                                        {0, 0, 0, 0, 0xFF00, 0}, {90, 100, 0, 0, 0xFF00, 0}, {0, 100, 0, 0, 0xFF00, 0},
                                        {0, 0, 0, 0xFF00, 0, 0}, {90, 100, 0, 0xFF00, 0, 0}, {0, 100, 0, 0xFF00, 0, 0}};
        std::vector<uint32_t> meshes;
        for (int i = 0; i < triangles; ++i) {
            const uint32_t first = i < 7 ? 0 : i == 7 ? 3 : 6;
            meshes.insert(meshes.end(), {first, first + 1, first + 2});
        }
        emf.Add(U_EMRGRADIENTFILL_set(U_RECTL{0, 0, 0, 0}, 9, uint32_t(triangles), U_GRADIENT_FILL_TRIANGLE,
                                      const_cast<U_TRIVERTEX*>(vertices), meshes.data()));
        return emf.Finish();
    };
    for (const QImage::Format format : {QImage::Format_ARGB32_Premultiplied, QImage::Format_BGR888}) {
        for (const QSize size : {QSize(40, 40), QSize(400, 400)}) {
            QImage white(size, format);
            white.fill(Qt::white);
            const QImage eight = PlayOnto(white, mesh(8));
            EXPECT_EQ(eight.pixel(size.width() / 10, size.height() * 9 / 10), kBlue) << size.width();
            // Twenty: the ninth and later (green) are left out.
            EXPECT_EQ(PlayOnto(white, mesh(20)), eight) << size.width();
        }
    }
}

} // namespace
