#include "platform/PngEncoder.h"
#include "platform/PngEncoderWorkers.h"
#include "platform/PngRowFilter.h"
#include "platform/PngStrips.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <optional>
#include <thread>
#include <vector>

namespace platform {

namespace {

constexpr std::array<uint8_t, 8> Signature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr uint8_t BitDepth = 8;
constexpr uint8_t ColourTypeRgba = 6;
constexpr size_t BytesPerPixel = PngBytesPerPixel;
// Each strip is coded one of two ways, whichever its own rows show to pay: runs only (zlib's Z_RLE:
// repeats of the byte before, which is what filtered photographs and masks hold, coded at about the
// speed of Huffman coding alone), or matches (level 6 with a search cut short at 48 candidates, but
// allowed to run to the longest match: smooth pictures and grey ones, whose filtered pixels repeat
// four bytes at a time, need them). Runs are kept unless a sample of the strip's rows coded both ways
// comes out more than 1/RunsMargin bigger with them. The choice depends on the pixels alone, so a picture
// gives the same bytes anywhere.
constexpr int CompressionLevel = 6;
constexpr int GoodLength = 8;
constexpr int MaxLazy = 32;
constexpr int NiceLength = 258;
constexpr int MaxChain = 48;
constexpr size_t RunsMargin = 32;
// The sample: the whole rows of some 32 KiB (a deflate window) from the middle of the strip, at least one
// row, at most the strip.
constexpr size_t SampleBytes = 32 * 1024;
// Where a trial coding's output goes to be counted.
constexpr size_t TrialOutBytes = 16 * 1024;
// A zlib stream's head for deflate with a 32 KiB window at the default level (its check bits included).
constexpr std::array<uint8_t, 2> ZlibHead{0x78, 0x9C};
constexpr int RawDeflateWindowBits = -15;
constexpr int DefaultMemLevel = 8;
constexpr int64_t MaxChunkBytes = 0x7FFFFFFF;
// What a sync flush adds after the data (an empty stored block and the bits before it), beyond deflateBound.
constexpr size_t SyncFlushBytes = 16;
constexpr size_t AdlerBytes = 4;

std::thread StartThread(std::function<void()> work)
{
    return std::thread(std::move(work));
}

PngWorkerStarter g_startWorker = StartThread;

void AppendU32(QByteArray& out, uint32_t value)
{
    const char bytes[4] = {static_cast<char>(value >> 24), static_cast<char>(value >> 16),
                           static_cast<char>(value >> 8), static_cast<char>(value)};
    out.append(bytes, 4);
}

uLong Crc(uLong crc, const void* data, size_t size)
{
    // zlib answers a null buffer with the CRC's initial value
    return size == 0 ? crc : crc32(crc, static_cast<const Bytef*>(data), static_cast<uInt>(size));
}

// One chunk whose data and CRC (of type and data) are known: its length, type, data and CRC.
void AppendChunk(QByteArray& out, const char* type, const uint8_t* data, size_t size, uLong crc)
{
    AppendU32(out, static_cast<uint32_t>(size));
    out.append(type, 4);
    out.append(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    AppendU32(out, static_cast<uint32_t>(crc));
}

void AppendChunk(QByteArray& out, const char* type, const uint8_t* data, size_t size)
{
    AppendChunk(out, type, data, size, Crc(crc32(0L, reinterpret_cast<const Bytef*>(type), 4), data, size));
}

// A band of rows filtered and compressed on its own: everything it needs is made before its worker starts.
struct Strip {
    int firstRow = 0;
    int rows = 0;
    bool first = false;
    bool last = false;
    int sampleFirstRow = 0;  // the rows whose coding both ways chooses the strip's
    int sampleRows = 0;
    z_stream stream{};
    bool streamReady = false;
    // The row above and this row, each after BytesPerPixel zero bytes (their first pixel's left
    // neighbours), then this row filtered each way.
    std::vector<uint8_t> rowBuffers;
    std::vector<uint8_t> sample;    // the sample's rows filtered
    std::vector<uint8_t> trialOut;  // where a trial coding's output is counted
    std::vector<uint8_t> out;       // the IDAT chunk's data: for the first strip the zlib head first
    size_t outBytes = 0;
    uLong adler = 1;
    uLong crc = 0;  // of "IDAT" and out
    bool ok = false;
};

// Rows first to first + count - 1 filtered one after the other, each handed to take (its type byte, then
// its bytes), which returns false to stop; false then.
template <typename Take>
bool FilterRows(const PngRowSource& source, size_t rowBytes, Strip& strip, int first, int count, Take take)
{
    uint8_t* above = strip.rowBuffers.data() + BytesPerPixel;
    uint8_t* current = above + rowBytes + BytesPerPixel;
    uint8_t* candidates[PngFilterCount];
    for (size_t type = 0; type < PngFilterCount; ++type)
        candidates[type] = current + rowBytes + type * (rowBytes + 1);
    if (first > 0)
        source(first - 1, above);
    else
        std::memset(above, 0, rowBytes);
    for (int y = first; y < first + count; ++y) {
        source(y, current);
        if (!take(candidates[FilterPngRow(current, above, rowBytes, candidates)]))
            return false;
        std::swap(above, current);
    }
    return true;
}

// Sets the stream, fresh or reset, to code runs only or to search for matches.
bool UseCoding(z_stream& stream, bool runs)
{
    if (deflateParams(&stream, CompressionLevel, runs ? Z_RLE : Z_DEFAULT_STRATEGY) != Z_OK)
        return false;
    return runs || deflateTune(&stream, GoodLength, MaxLazy, NiceLength, MaxChain) == Z_OK;
}

// The bytes the sample's rows take as a deflate stream coded one way, counted and not kept; the stream is
// reset after (which also undoes deflateTune). SIZE_MAX when deflate fails. Output goes to the scratch
// buffer from the start: a zlib that flushes a block when the coding changes writes it there too.
size_t TrialBytes(Strip& strip, bool runs)
{
    z_stream& stream = strip.stream;
    stream.next_out = strip.trialOut.data();
    stream.avail_out = static_cast<uInt>(strip.trialOut.size());
    int result = UseCoding(stream, runs) ? Z_OK : Z_STREAM_ERROR;
    stream.next_in = strip.sample.data();
    stream.avail_in = static_cast<uInt>(strip.sample.size());
    while (result == Z_OK) {
        result = deflate(&stream, Z_FINISH);
        stream.next_out = strip.trialOut.data();
        stream.avail_out = static_cast<uInt>(strip.trialOut.size());
    }
    const size_t bytes = result == Z_STREAM_END ? static_cast<size_t>(stream.total_out) : SIZE_MAX;
    return deflateReset(&stream) == Z_OK ? bytes : SIZE_MAX;
}

// Whether the strip is to be coded as runs: the sample coded both ways, runs kept unless they come out
// more than 1/RunsMargin bigger. Nothing when both trials fail.
std::optional<bool> ChooseRuns(const PngRowSource& source, size_t rowBytes, Strip& strip)
{
    uint8_t* sampled = strip.sample.data();
    FilterRows(source, rowBytes, strip, strip.sampleFirstRow, strip.sampleRows, [&](const uint8_t* filtered) {
        sampled = std::copy(filtered, filtered + rowBytes + 1, sampled);
        return true;
    });
    const size_t withMatches = TrialBytes(strip, false);
    const size_t withRuns = TrialBytes(strip, true);
    if (withMatches == SIZE_MAX && withRuns == SIZE_MAX)
        return std::nullopt;
    return withRuns <= withMatches || withRuns - withMatches <= withMatches / RunsMargin;
}

void CompressStrip(const PngRowSource& source, int width, Strip& strip)
{
    const size_t rowBytes = static_cast<size_t>(width) * BytesPerPixel;
    const std::optional<bool> runs = ChooseRuns(source, rowBytes, strip);
    if (!runs)
        return;
    z_stream& stream = strip.stream;
    const size_t head = strip.first ? ZlibHead.size() : 0;
    std::copy(ZlibHead.begin(), ZlibHead.begin() + static_cast<ptrdiff_t>(head), strip.out.begin());
    stream.next_out = strip.out.data() + head;
    stream.avail_out = static_cast<uInt>(strip.out.size() - head - AdlerBytes);  // room kept for the end
    if (!UseCoding(stream, *runs))
        return;
    const bool coded = FilterRows(source, rowBytes, strip, strip.firstRow, strip.rows, [&](const uint8_t* filtered) {
        strip.adler = adler32(strip.adler, filtered, static_cast<uInt>(rowBytes + 1));
        stream.next_in = const_cast<Bytef*>(filtered);
        stream.avail_in = static_cast<uInt>(rowBytes + 1);
        return deflate(&stream, Z_NO_FLUSH) == Z_OK && stream.avail_in == 0;
    });
    // The last strip ends the stream; the others end on a byte boundary with the stream still open. A
    // sync flush has finished only when it leaves output space unused.
    if (!coded || (strip.last ? deflate(&stream, Z_FINISH) != Z_STREAM_END
                              : deflate(&stream, Z_SYNC_FLUSH) != Z_OK || stream.avail_out == 0))
        return;
    strip.outBytes = static_cast<size_t>(stream.next_out - strip.out.data());
    strip.crc = Crc(crc32(0L, reinterpret_cast<const Bytef*>("IDAT"), 4), strip.out.data(), strip.outBytes);
    strip.ok = true;
}

// Runs every strip, the first on the calling thread and the others on workers while they can be had;
// a strip whose worker cannot be started is compressed on the calling thread.
void CompressStrips(const PngRowSource& source, int width, std::vector<Strip>& work)
{
    std::vector<std::thread> workers;
    workers.reserve(work.size() - 1);  // no allocation while a started thread is still to be joined
    for (size_t i = 1; i < work.size(); ++i) {
        Strip& strip = work[i];
        try {
            workers.push_back(g_startWorker([&source, width, &strip] { CompressStrip(source, width, strip); }));
        } catch (const std::exception&) {
            // std::system_error (no thread to be had) or std::bad_alloc (no memory for its state): the
            // workers already started are joined below either way.
            CompressStrip(source, width, strip);
        }
    }
    CompressStrip(source, width, work[0]);
    for (std::thread& worker : workers)
        worker.join();
}

} // namespace

void SetPngWorkerStarter(PngWorkerStarter starter)
{
    g_startWorker = starter ? starter : StartThread;
}

QByteArray EncodePng(int width, int height, const PngRowSource& source)
{
    if (width <= 0 || height <= 0)
        return {};
    const size_t rowBytes = static_cast<size_t>(width) * BytesPerPixel;
    const size_t filteredRowBytes = rowBytes + 1;
    if (filteredRowBytes * height > static_cast<size_t>(MaxChunkBytes))
        return {};

    const size_t strips = PngStripCount(filteredRowBytes, static_cast<size_t>(height));
    std::vector<Strip> work(strips);
    bool ready = true;
    for (size_t i = 0; i < strips; ++i) {
        Strip& strip = work[i];
        strip.firstRow = static_cast<int>(PngStripFirstRow(static_cast<size_t>(height), strips, i));
        strip.rows = static_cast<int>(PngStripFirstRow(static_cast<size_t>(height), strips, i + 1)) - strip.firstRow;
        strip.first = i == 0;
        strip.last = i + 1 == strips;
        const size_t sampleRows =
            std::clamp<size_t>(SampleBytes / filteredRowBytes, 1, static_cast<size_t>(strip.rows));
        strip.sampleRows = static_cast<int>(sampleRows);
        strip.sampleFirstRow = strip.firstRow + (strip.rows - strip.sampleRows) / 2;
        strip.rowBuffers.resize((BytesPerPixel + rowBytes) * 2 + filteredRowBytes * PngFilterCount);
        strip.sample.resize(sampleRows * filteredRowBytes);
        strip.trialOut.resize(TrialOutBytes);
        strip.streamReady = deflateInit2(&strip.stream, CompressionLevel, Z_DEFLATED, RawDeflateWindowBits,
                                         DefaultMemLevel, Z_RLE) == Z_OK;
        ready = ready && strip.streamReady;
        if (strip.streamReady) {
            strip.out.resize(ZlibHead.size() + deflateBound(&strip.stream, filteredRowBytes * strip.rows) +
                             SyncFlushBytes + AdlerBytes);
        }
    }
    if (ready)
        CompressStrips(source, width, work);
    for (Strip& strip : work) {
        if (strip.streamReady)
            deflateEnd(&strip.stream);
        ready = ready && strip.ok;
    }
    if (!ready)
        return {};

    // The zlib stream ends with the Adler-32 of all filtered rows, in the last strip's chunk.
    uLong adler = work[0].adler;
    size_t compressed = AdlerBytes;
    for (size_t i = 0; i < strips; ++i) {
        compressed += work[i].outBytes;
        if (i > 0)
            adler = adler32_combine(adler, work[i].adler, static_cast<z_off_t>(filteredRowBytes * work[i].rows));
    }
    if (compressed > static_cast<size_t>(MaxChunkBytes))
        return {};
    Strip& last = work.back();
    for (int shift = 24; shift >= 0; shift -= 8)
        last.out[last.outBytes++] = static_cast<uint8_t>(adler >> shift);
    last.crc = Crc(last.crc, last.out.data() + last.outBytes - AdlerBytes, AdlerBytes);

    std::array<uint8_t, 13> header{};
    for (int i = 0; i < 4; ++i) {
        header[i] = static_cast<uint8_t>(static_cast<uint32_t>(width) >> (24 - 8 * i));
        header[4 + i] = static_cast<uint8_t>(static_cast<uint32_t>(height) >> (24 - 8 * i));
    }
    header[8] = BitDepth;
    header[9] = ColourTypeRgba;  // compression, filter method and interlace stay 0
    QByteArray png;
    png.reserve(static_cast<qsizetype>(Signature.size() + (2 + strips) * 12 + header.size() + compressed));
    png.append(reinterpret_cast<const char*>(Signature.data()), Signature.size());
    AppendChunk(png, "IHDR", header.data(), header.size());
    for (const Strip& strip : work)
        AppendChunk(png, "IDAT", strip.out.data(), strip.outBytes, strip.crc);
    AppendChunk(png, "IEND", nullptr, 0);
    return png;
}

QByteArray EncodePng(const QImage& straight)
{
    if (straight.format() != QImage::Format_ARGB32 || straight.isNull())
        return {};
    const int width = straight.width();
    return EncodePng(width, straight.height(), [&straight, width](int y, uint8_t* rgba) {
        // ARGB32 pixels (0xAARRGGBB words) as the bytes red, green, blue, alpha.
        const auto* pixels = reinterpret_cast<const uint32_t*>(straight.constScanLine(y));
        for (int i = 0; i < width; ++i, rgba += BytesPerPixel) {
            const uint32_t p = pixels[i];
            rgba[0] = static_cast<uint8_t>(p >> 16);
            rgba[1] = static_cast<uint8_t>(p >> 8);
            rgba[2] = static_cast<uint8_t>(p);
            rgba[3] = static_cast<uint8_t>(p >> 24);
        }
    });
}

} // namespace platform
