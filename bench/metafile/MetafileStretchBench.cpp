/*
 * Builds a synthetic one-bit scanned page as a metafile with a chosen stretch mode, then times
 * playing it into an RGB image of a given size, upright or turned. ScannedPage makes the bytes;
 * PlayScan loads them once before its loop, so each iteration times only the white fill and one
 * play.
 */
#include "DibBuilder.h"
#include "EmfWriter.h"
#include "platform/metafile/Metafile.h"

#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>
#include <random>

// A page scanned at 300 dpi in one bit a pixel (2,480 x 3,508, 1.1 MB), stretched over a bubble and
// shrunk under a stretch mode: BLACKONWHITE and HALFTONE combine every source pixel in sight,
// COLORONCOLOR takes the nearest.
namespace {

constexpr int kPageWidth = 2480;
constexpr int kPageHeight = 3508;

QByteArray ScannedPage(uint32_t mode)
{
    DibBuilder dib(kPageWidth, kPageHeight, 1, U_BI_RGB, {0x000000, 0xFFFFFF});
    // The fixed seed gives the same page on every run, so timings compare across modes.
    std::mt19937 random(7);
    std::vector<std::vector<uint32_t>> rows;
    for (int y = 0; y < kPageHeight; ++y) {
        // Each row starts as palette index 1, white, from the two-entry palette above.
        rows.emplace_back(size_t(kPageWidth), 1);
        for (int x = 0; x < kPageWidth; ++x) {
            // About one pixel in eight becomes index 0, black.
            if (random() % 8 == 0) // specks of ink a few percent of the page
                rows.back()[size_t(x)] = 0;
        }
    }
    dib.Pixels(rows);
    EmfWriter emf(400, 566);
    emf.Add(U_EMRSETSTRETCHBLTMODE_set(mode));
    emf.Add(StretchDibits(dib, 0, 0, 400, 566));
    return emf.Finish();
}

void PlayScan(benchmark::State& state, uint32_t mode, int pictureWidth, int pictureHeight, bool turned)
{
    const auto metafile = platform::Metafile::FromBytes(ScannedPage(mode));
    QImage image(pictureWidth, pictureHeight, QImage::Format_RGB888);
    for (auto _ : state) {
        // Refilled each iteration so every play starts from the same pixels.
        image.fill(Qt::white);
        QPainter painter(&image);
        if (turned) {
            // Moves the origin to the top centre before turning by 30 degrees, so part of the page
            // lands outside the image.
            painter.translate(pictureWidth * 0.5, 0);
            painter.rotate(30);
        }
        // The target keeps the picture's 400:566 shape at the image's full height: for 320 rows it
        // is 320 × 400 / 566 ≈ 226 wide, for 1536 rows about 1085.
        metafile->Play(painter, QRectF(0, 0, pictureHeight * 400.0 / 566, pictureHeight), platform::MetafilePlayTime::Screen());
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
}

} // namespace

BENCHMARK_CAPTURE(PlayScan, BlackOnWhiteInto420x320, U_BLACKONWHITE, 420, 320, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PlayScan, ColorOnColorInto420x320, U_COLORONCOLOR, 420, 320, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PlayScan, BlackOnWhiteInto2048x1536, U_BLACKONWHITE, 2048, 1536, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PlayScan, ColorOnColorInto2048x1536, U_COLORONCOLOR, 2048, 1536, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PlayScan, BlackOnWhiteTurnedInto2048x1536, U_BLACKONWHITE, 2048, 1536, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PlayScan, ColorOnColorTurnedInto2048x1536, U_COLORONCOLOR, 2048, 1536, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PlayScan, HalftoneInto2048x1536, U_HALFTONE, 2048, 1536, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PlayScan, HalftoneTurnedInto2048x1536, U_HALFTONE, 2048, 1536, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PlayScan, BlackOnWhiteInto4096x3072, U_BLACKONWHITE, 4096, 3072, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PlayScan, BlackOnWhiteTurnedInto4096x3072, U_BLACKONWHITE, 4096, 3072, true)->Unit(benchmark::kMillisecond);
