#include "CostlyFiles.h"
#include "DibBuilder.h"
#include "EmfWriter.h"
#include "platform/metafile/Metafile.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 400;
constexpr int kHeight = 300;
// The picture a bubble is drawn into while its text is written.
constexpr int kBubbleWidth = 420;
constexpr int kBubbleHeight = 320;
// A bubble over a large scene.
constexpr int kLargeWidth = 2048;
constexpr int kLargeHeight = 1536;
constexpr int kHugeWidth = 4096;
constexpr int kHugeHeight = 3072;

// Files no drawing program writes, made here: a polygon of a million points wandering over the whole
// bubble (4 MB, as large as a file may be), and 160,000 bubble-sized rectangles filled.
QByteArray EndlessFigure()
{
    constexpr int kSide = 1000;
    constexpr uint32_t kPoints = 1'000'000 - 16;
    std::mt19937 random(1);
    std::uniform_int_distribution<int> coordinate(0, kSide - 1);
    std::vector<U_POINT16> points(kPoints);
    for (U_POINT16& point : points)
        point = U_POINT16{int16_t(coordinate(random)), int16_t(coordinate(random))};
    EmfWriter emf(kSide, kSide);
    emf.Select(emf.Brush(qRgb(255, 0, 0)));
    emf.Add(U_EMRPOLYGON16_set(U_RECTL{0, 0, kSide, kSide}, kPoints, points.data()));
    return emf.Finish();
}

QByteArray EndlessRectangles()
{
    constexpr int kSide = 100;
    constexpr int kRectangles = 160'000;
    EmfWriter emf(kSide, kSide);
    emf.Select(emf.Brush(qRgb(255, 0, 0))).Select(U_NULL_PEN);
    for (int i = 0; i < kRectangles; ++i)
        emf.Add(U_EMRRECTANGLE_set(U_RECTL{0, 0, kSide, kSide}));
    return emf.Finish();
}

const platform::Metafile& Load(const char* name)
{
    static std::map<std::string, platform::Metafile> loaded;
    auto found = loaded.find(name);
    if (found == loaded.end()) {
        const std::string made(name);
        const auto metafile = made == "endless-figure" ? platform::Metafile::FromBytes(EndlessFigure())
            : made == "endless-rectangles"
            ? platform::Metafile::FromBytes(EndlessRectangles())
            : platform::Metafile::FromFile(QStringLiteral(SMG_BENCH_DATA_DIR "/") + name);
        found = loaded.emplace(name, *metafile).first;
    }
    return found->second;
}

// How the bubble layer places a bubble: stretched over the picture, or a third of its width, turned by
// 30 degrees, its centre near the right edge.
enum class Placement { Stretched, Turned };

QTransform LayerTransform(Placement placement, int pictureWidth, int pictureHeight, int width, int height)
{
    QTransform world;
    if (placement == Placement::Turned) {
        world.translate(pictureWidth * 0.9, pictureHeight * 0.4);
        world.rotate(30);
        world.scale(pictureWidth / 3.0 / width, pictureWidth / 3.0 / width);
        world.translate(-width / 2.0, -height / 2.0);
    } else {
        world.scale(double(pictureWidth) / width, double(pictureHeight) / height);
    }
    return world;
}

// Where the bubble is played: straight into the program's 24-bit render buffer, or into a 32-bit
// premultiplied picture of the bubble's box on it, filled from the buffer first and copied back after.
enum class Into { Buffer, Box };

// One play the way the bubble layer draws it: the bounds as the target under the layer's transform, with
// the screen's play time.
void PlayOnce(const platform::Metafile& metafile, QImage& buffer, Placement placement, Into into)
{
    const Rect bounds = metafile.Bounds();
    const int width = bounds.right - bounds.left;
    const int height = bounds.bottom - bounds.top;
    const QRectF target(0, 0, width - 1, height - 1);
    const QTransform world = LayerTransform(placement, buffer.width(), buffer.height(), width, height);
    if (into == Into::Buffer) {
        QPainter painter(&buffer);
        painter.setWorldTransform(world);
        metafile.Play(painter, target, platform::MetafilePlayTime::Screen());
        return;
    }
    const QRect box = world.mapRect(target).toAlignedRect().adjusted(-2, -2, 2, 2).intersected(buffer.rect());
    if (box.isEmpty())
        return;
    QImage part = buffer.copy(box).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    {
        QPainter painter(&part);
        painter.setWorldTransform(world * QTransform::fromTranslate(-box.left(), -box.top()));
        metafile.Play(painter, target, platform::MetafilePlayTime::Screen());
    }
    QPainter back(&buffer);
    back.setCompositionMode(QPainter::CompositionMode_Source);
    back.drawImage(box.topLeft(), part);
}

// A scene's colours under the bubble.
QImage RenderBuffer(int width, int height)
{
    QImage buffer(width, height, QImage::Format_BGR888);
    buffer.fill(QColor(90, 140, 200));
    return buffer;
}

// Playing a speech bubble into the render buffer, as the bubble layer draws it; also reports the
// slowest play in milliseconds.
void PlayInto(benchmark::State& state, const char* name, int pictureWidth, int pictureHeight,
              Placement placement = Placement::Stretched, Into into = Into::Buffer)
{
    const platform::Metafile& metafile = Load(name);
    QImage buffer = RenderBuffer(pictureWidth, pictureHeight);
    double slowest = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        PlayOnce(metafile, buffer, placement, into);
        slowest = std::max(slowest, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        benchmark::DoNotOptimize(buffer.constBits());
    }
    state.counters["slowest_ms"] = slowest;
    state.SetItemsProcessed(state.iterations());
}

void PlayOvalInto400x300(benchmark::State& state)
{
    PlayInto(state, "oval.emf", kWidth, kHeight);
}
BENCHMARK(PlayOvalInto400x300)->Unit(benchmark::kMicrosecond);

// The same oval with its pen 100,000,000 units wide: a pen far wider than the picture must cost about
// what a picture-wide one does.
void PlayWidePenInto420x320(benchmark::State& state)
{
    PlayInto(state, "wide-pen.emf", kBubbleWidth, kBubbleHeight);
}
BENCHMARK(PlayWidePenInto420x320)->Unit(benchmark::kMillisecond);

void PlayWidePenTurnedInto420x320(benchmark::State& state)
{
    PlayInto(state, "wide-pen.emf", kBubbleWidth, kBubbleHeight, Placement::Turned);
}
BENCHMARK(PlayWidePenTurnedInto420x320)->Unit(benchmark::kMillisecond);

void PlayOvalTurnedInto420x320(benchmark::State& state)
{
    PlayInto(state, "oval.emf", kBubbleWidth, kBubbleHeight, Placement::Turned);
}
BENCHMARK(PlayOvalTurnedInto420x320)->Unit(benchmark::kMicrosecond);

// A bubble with a photograph in it: an oval outline around a 640 x 427 JPEG stretched over its middle,
// as a drawing program exports an embedded picture.
platform::Metafile PictureBubble()
{
    QFile file(QStringLiteral(SMG_BENCH_DATA_DIR "/rocket.jpg"));
    file.open(QIODevice::ReadOnly);
    const QByteArray jpeg = file.readAll();
    DibBuilder dib(640, 427, 0, U_BI_JPEG);
    dib.Header().biSizeImage = uint32_t(jpeg.size());
    dib.bits.assign(jpeg.begin(), jpeg.end());
    dib.bits.resize((dib.bits.size() + 3) / 4 * 4, 0);
    EmfWriter emf(kBubbleWidth, kBubbleHeight);
    emf.Add(U_EMRSETSTRETCHBLTMODE_set(U_HALFTONE));
    emf.Add(StretchDibits(dib, 60, 60, kBubbleWidth - 120, kBubbleHeight - 120));
    emf.Select(emf.ExtendedPen(U_PS_SOLID | U_PS_GEOMETRIC, 6, 0xFF000000)).Select(U_NULL_BRUSH);
    emf.Add(U_EMRELLIPSE_set(U_RECTL{10, 10, kBubbleWidth - 10, kBubbleHeight - 10}));
    return *platform::Metafile::FromBytes(emf.Finish());
}

void PlayPictureBubbleInto420x320(benchmark::State& state)
{
    const platform::Metafile metafile = PictureBubble();
    QImage image = RenderBuffer(kBubbleWidth, kBubbleHeight);
    for (auto _ : state) {
        QPainter painter(&image);
        metafile.Play(painter, QRectF(0, 0, kBubbleWidth, kBubbleHeight), platform::MetafilePlayTime::Screen());
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(PlayPictureBubbleInto420x320)->Unit(benchmark::kMillisecond);

// The largest picture a bubble may hold, 8192 x 8192 run-length pixels in half a megabyte, drawn over a
// 4096 x 3072 picture: loading decodes it once, each play samples it.
QByteArray HugePictureBytes()
{
    constexpr int kSide = 8192;
    DibBuilder dib(kSide, kSide, 8, U_BI_RLE8, {0x00FF0000, 0x000000FF});
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; x += 256)
            dib.bits.insert(dib.bits.end(), {char(255), char((x / 256 + y / 256) % 2), 1, 0});
        dib.bits.insert(dib.bits.end(), {0, 0});
    }
    dib.bits.insert(dib.bits.end(), {0, 1, 0, 0});
    EmfWriter emf(400, 300);
    emf.Add(StretchDibits(dib, 0, 0, 400, 300));
    return emf.Finish();
}

void LoadAndPlayHugePictureInto4096x3072(benchmark::State& state)
{
    const QByteArray bytes = HugePictureBytes();
    QImage image = RenderBuffer(4096, 3072);
    for (auto _ : state) {
        const auto metafile = platform::Metafile::FromBytes(bytes);
        QPainter painter(&image);
        metafile->Play(painter, QRectF(0, 0, 4096, 3072), platform::MetafilePlayTime::Screen());
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(LoadAndPlayHugePictureInto4096x3072)->Unit(benchmark::kMillisecond);

// Text: a shout bubble with its words printed as text (a bold "POW!" and two italic lines).
BENCHMARK_CAPTURE(PlayInto, TextBubbleInto420x320, "text-bubble.emf", kBubbleWidth, kBubbleHeight)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(PlayInto, TextBubbleTurnedInto420x320, "text-bubble.emf", kBubbleWidth, kBubbleHeight,
                  Placement::Turned)
    ->Unit(benchmark::kMicrosecond);

// The shipped bubbles, drawn while their text is written and over a large scene.
BENCHMARK_CAPTURE(PlayInto, CloudInto420x320, "cloud.emf", kBubbleWidth, kBubbleHeight)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(PlayInto, ShoutInto420x320, "shout.emf", kBubbleWidth, kBubbleHeight)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(PlayInto, OvalInto2048x1536, "oval.emf", kLargeWidth, kLargeHeight)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(PlayInto, CloudInto2048x1536, "cloud.emf", kLargeWidth, kLargeHeight)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(PlayInto, ShoutInto2048x1536, "shout.emf", kLargeWidth, kLargeHeight)->Unit(benchmark::kMicrosecond);

// Files made to cost, over a 4096 x 3072 picture: the pen 100,000,000 units wide, stretched and turned;
// a figure of a million points (its edges cross every row a thousand times: refused before Qt sees
// it); and a file of nothing but bubble-sized rectangles, drawn until the play's time is up.
BENCHMARK_CAPTURE(PlayInto, WidePenInto4096x3072, "wide-pen.emf", kHugeWidth, kHugeHeight)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PlayInto, WidePenTurnedInto4096x3072, "wide-pen.emf", kHugeWidth, kHugeHeight, Placement::Turned)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PlayInto, EndlessFigureInto4096x3072, "endless-figure", kHugeWidth, kHugeHeight)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PlayInto, EndlessRectanglesInto4096x3072, "endless-rectangles", kHugeWidth, kHugeHeight)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// The sample bubbles, played straight into the render buffer and through a 32-bit picture of their box.
void SampleBubbles(benchmark::State& state, int pictureWidth, int pictureHeight, Placement placement, Into into)
{
    const QDir folder(QStringLiteral(SMG_BENCH_BUBBLES_DIR));
    std::vector<platform::Metafile> bubbles;
    for (const QString& name : folder.entryList({QStringLiteral("*.emf")}, QDir::Files, QDir::Name))
        if (auto loaded = platform::Metafile::FromFile(folder.filePath(name)))
            bubbles.push_back(*loaded);
    QImage buffer = RenderBuffer(pictureWidth, pictureHeight);
    for (auto _ : state)
        for (const platform::Metafile& bubble : bubbles)
            PlayOnce(bubble, buffer, placement, into);
    state.SetItemsProcessed(state.iterations() * int64_t(bubbles.size()));
}
BENCHMARK_CAPTURE(SampleBubbles, Into420x320, kBubbleWidth, kBubbleHeight, Placement::Stretched, Into::Buffer)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SampleBubbles, ViaBoxInto420x320, kBubbleWidth, kBubbleHeight, Placement::Stretched, Into::Box)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SampleBubbles, Into2048x1536, kLargeWidth, kLargeHeight, Placement::Stretched, Into::Buffer)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SampleBubbles, ViaBoxInto2048x1536, kLargeWidth, kLargeHeight, Placement::Stretched, Into::Box)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SampleBubbles, TurnedInto2048x1536, kLargeWidth, kLargeHeight, Placement::Turned, Into::Buffer)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SampleBubbles, ViaBoxTurnedInto2048x1536, kLargeWidth, kLargeHeight, Placement::Turned, Into::Box)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SampleBubbles, Into4096x3072, kHugeWidth, kHugeHeight, Placement::Stretched, Into::Buffer)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SampleBubbles, ViaBoxInto4096x3072, kHugeWidth, kHugeHeight, Placement::Stretched, Into::Box)->Unit(benchmark::kMillisecond);

// Files made to keep a player busy (CostlyFiles.h) and the fuzz corpus's slowest seeds, each at both
// scene sizes, upright and turned, with the screen's play time: none may take much more than a second.
// Each variant is a file of its own (a play's cut belongs to the file), so each first play is timed from
// scratch; slowest_ms is it.
void RegisterCostlyFiles()
{
    struct Size {
        const char* name;
        int width;
        int height;
    };
    static const Size sizes[] = {{"2048x1536", kLargeWidth, kLargeHeight}, {"4096x3072", kHugeWidth, kHugeHeight}};
    static const std::pair<const char*, Placement> placements[] = {{"", Placement::Stretched},
                                                                   {"Turned", Placement::Turned}};
    for (const CostlyFile& file : CostlyFiles())
        for (const Size& size : sizes)
            for (const auto& [turn, placement] : placements)
                for (const Into into : {Into::Buffer, Into::Box}) {
                    const std::string name = std::string("Costly/") + file.name + turn + (into == Into::Box ? "ViaBox" : "")
                        + "Into" + size.name;
                    const QByteArray tag = QByteArray::fromStdString(name);
                    benchmark::RegisterBenchmark(name.c_str(), [file, size, placement, into, tag](benchmark::State& state) {
                        const auto metafile = platform::Metafile::FromBytes(file.make(tag));
                        QImage buffer = RenderBuffer(size.width, size.height);
                        double slowest = 0;
                        for (auto _ : state) {
                            const auto start = std::chrono::steady_clock::now();
                            PlayOnce(*metafile, buffer, placement, into);
                            slowest = std::max(slowest, std::chrono::duration<double, std::milli>(
                                                            std::chrono::steady_clock::now() - start).count());
                        }
                        state.counters["slowest_ms"] = slowest;
                    })->Unit(benchmark::kMillisecond)->Iterations(2);
                }
    // The seeds the metafile fuzzer starts from: files that once kept the player busy.
    const QDir corpus(QStringLiteral(SMG_BENCH_CORPUS_DIR));
    for (const char* seed : {"stripe-clip-fills.emf", "turned-stripe-clip.emf", "wide-outline-crossings.emf",
                             "million-rectangle-clip.emf", "stacked-glyphs.emf", "picture-64mp.emf"})
        for (const Size& size : sizes)
            for (const auto& [turn, placement] : placements) {
                const std::string name = std::string("Seed/") + seed + turn + "Into" + size.name;
                const QString path = corpus.filePath(QString::fromLatin1(seed));
                benchmark::RegisterBenchmark(name.c_str(), [path, size, placement](benchmark::State& state) {
                    QFile file(path);
                    file.open(QIODevice::ReadOnly);
                    const auto metafile = platform::Metafile::FromBytes(file.readAll());
                    if (!metafile) {
                        state.SkipWithError("the seed does not load");
                        return;
                    }
                    QImage buffer = RenderBuffer(size.width, size.height);
                    double slowest = 0;
                    for (auto _ : state) {
                        const auto start = std::chrono::steady_clock::now();
                        PlayOnce(*metafile, buffer, placement, Into::Buffer);
                        slowest = std::max(slowest, std::chrono::duration<double, std::milli>(
                                                        std::chrono::steady_clock::now() - start).count());
                    }
                    state.counters["slowest_ms"] = slowest;
                })->Unit(benchmark::kMillisecond)->Iterations(2);
            }
}
const bool kCostlyFilesRegistered = (RegisterCostlyFiles(), true);

// Real files an office suite wrote (tests/data, see its README), over a bubble of 2048 x 1536 (and of
// 4096 x 3072, the largest scene) as the program draws it into its 24-bit buffer: upright, and turned
// by 30 degrees about its centre on a canvas that holds all of it. They are played with the saved picture's time, so that each play is
// whole and slowest_ms says how far it stays under the screen's second.
void PlayOfficeFile(benchmark::State& state, const char* name, int bubbleWidth, int bubbleHeight, bool turned)
{
    const platform::Metafile& metafile = Load(name);
    const Rect bounds = metafile.Bounds();
    const int width = bounds.right - bounds.left;
    const int height = bounds.bottom - bounds.top;
    QTransform world = QTransform::fromScale(qreal(bubbleWidth) / (width - 1), qreal(bubbleHeight) / (height - 1));
    QSize canvas(bubbleWidth, bubbleHeight);
    if (turned) {
        QTransform turn;
        turn.rotate(30);
        canvas = turn.mapRect(QRectF(0, 0, bubbleWidth, bubbleHeight)).size().toSize() + QSize(4, 4);
        QTransform placement;
        placement.translate(canvas.width() / 2.0, canvas.height() / 2.0);
        placement.rotate(30);
        placement.translate(-bubbleWidth / 2.0, -bubbleHeight / 2.0);
        world *= placement;
    }
    QImage buffer = RenderBuffer(canvas.width(), canvas.height());
    double slowest = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        {
            QPainter painter(&buffer);
            painter.setWorldTransform(world);
            metafile.Play(painter, QRectF(0, 0, width - 1, height - 1), platform::MetafilePlayTime::Export());
        }
        slowest = std::max(slowest, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        benchmark::DoNotOptimize(buffer.constBits());
    }
    state.counters["slowest_ms"] = slowest;
}

void RegisterOfficeFiles()
{
    for (const char* file : {"wind-rose", "pie-chart", "chassis", "vents", "hatches", "pattern", "scan"})
        for (const bool huge : {false, true})
            for (const bool turned : {false, true}) {
                const std::string name = std::string("Office/") + file + (turned ? "Turned" : "")
                    + (huge ? "Into4096x3072" : "Into2048x1536");
                const std::string emf = std::string(file) + ".emf";
                benchmark::RegisterBenchmark(name.c_str(), [emf, huge, turned](benchmark::State& state) {
                    PlayOfficeFile(state, emf.c_str(), huge ? kHugeWidth : kLargeWidth, huge ? kHugeHeight : kLargeHeight, turned);
                })->Unit(benchmark::kMillisecond)->Iterations(3);
            }
}
const bool kOfficeFilesRegistered = (RegisterOfficeFiles(), true);

// Loading (checking and decoding) the same file from memory.
void LoadOvalFromBytes(benchmark::State& state)
{
    QFile file(QStringLiteral(SMG_BENCH_DATA_DIR "/oval.emf"));
    file.open(QIODevice::ReadOnly);
    const QByteArray bytes = file.readAll();
    for (auto _ : state)
        benchmark::DoNotOptimize(platform::Metafile::FromBytes(bytes));
}
BENCHMARK(LoadOvalFromBytes)->Unit(benchmark::kMicrosecond);

} // namespace
