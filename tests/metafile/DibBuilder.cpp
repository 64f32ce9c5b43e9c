/*
 * Packs a bitmap's BITMAPINFO words and pixel bits for libUEMF's STRETCHDIBITS writer. The
 * constructor writes the header and then the extra words into info. Pixels reads the bit count and
 * row order back from that header, so it must run after construction. StretchDibitsWithoutTable
 * pads info with a zeroed table, lets the writer copy it, then slides the bits down over it and
 * shrinks the record's size fields to match.
 */
#include "DibBuilder.h"

#include <cstdlib>
#include <cstring>

DibBuilder::DibBuilder(int width, int height, int bitCount, uint32_t compression, std::vector<uint32_t> extra)
{
    const U_BITMAPINFOHEADER header = bitmapinfoheader_set(width, height, 1, uint16_t(bitCount), compression, 0, 0, 0,
                                                           uint32_t(extra.size()), 0);
    info.resize(sizeof(header) / sizeof(uint32_t));
    std::memcpy(info.data(), &header, sizeof(header));
    info.insert(info.end(), extra.begin(), extra.end());
}

DibBuilder& DibBuilder::Pixels(const std::vector<std::vector<uint32_t>>& rows)
{
    const int bitCount = Header().biBitCount;
    const bool bottomUp = Header().biHeight > 0;
    const size_t width = rows.front().size();
    // Each row is rounded up to whole 4-byte words: 3 pixels at 24 bits give (72 + 31) / 32 * 4 =
    // 12 bytes.
    const size_t stride = (width * bitCount + 31) / 32 * 4;
    bits.assign(stride * rows.size(), 0);
    for (size_t r = 0; r < rows.size(); ++r) {
        // A positive height means bottom-up, so the first given row is stored last.
        auto* row = reinterpret_cast<uint8_t*>(bits.data()) + stride * (bottomUp ? rows.size() - 1 - r : r);
        for (size_t x = 0; x < width; ++x) {
            const uint32_t value = rows[r][x];
            if (bitCount < 8) {
                const size_t perByte = 8 / bitCount;
                // The leftmost pixel takes the high bits: at 1 bit, x = 0 shifts by 7 and x = 7 by
                // 0.
                row[x / perByte] |= uint8_t(value << ((perByte - 1 - x % perByte) * bitCount));
            } else {
                // Copies the first bitCount / 8 bytes of value's storage.
                std::memcpy(row + x * (bitCount / 8), &value, size_t(bitCount / 8));
            }
        }
    }
    return *this;
}

DibBuilder DibBuilder::Solid(int width, int height, uint32_t bgr)
{
    DibBuilder dib(width, height, 24, U_BI_RGB);
    dib.Pixels(std::vector<std::vector<uint32_t>>(size_t(height), std::vector<uint32_t>(size_t(width), bgr)));
    return dib;
}

char* StretchDibits(DibBuilder& dib, int x, int y, int width, int height, uint32_t rop, uint32_t usage)
{
    const U_BITMAPINFOHEADER& header = dib.Header();
    // The source extent is always a positive row count, whatever the row order.
    const int rows = header.biHeight < 0 ? -header.biHeight : header.biHeight;
    return U_EMRSTRETCHDIBITS_set(U_RECTL{0, 0, 0, 0}, U_POINTL{x, y}, U_POINTL{width, height}, U_POINTL{0, 0},
                                  U_POINTL{header.biWidth, rows}, usage, rop, dib.Info(), dib.BitsSize(),
                                  dib.Bits());
}

char* StretchDibitsWithoutTable(DibBuilder dib, int x, int y, int width, int height)
{
    // The writer copies the table it reckons from the header; it finds zeroed words there, which the
    // record then leaves out.
    constexpr size_t LargestTable = 256;
    dib.info.resize(sizeof(U_BITMAPINFOHEADER) / sizeof(uint32_t) + LargestTable, 0);
    char* record = StretchDibits(dib, x, y, width, height);
    auto* stretch = reinterpret_cast<PU_EMRSTRETCHDIBITS>(record);
    // The table's size in bytes, which sits between the header and the bits.
    const uint32_t table = stretch->cbBmiSrc - uint32_t(sizeof(U_BITMAPINFOHEADER));
    // Moves the bits to start right after the header.
    std::memmove(record + stretch->offBitsSrc - table, record + stretch->offBitsSrc,
                 stretch->emr.nSize - stretch->offBitsSrc);
    stretch->cbBmiSrc -= table;
    stretch->offBitsSrc -= table;
    stretch->emr.nSize -= table;
    return record;
}
