#include "platform/PngRowFilter.h"

#include <cstdint>
#include <cstdlib>
#include <gtest/gtest.h>
#include <span>
#include <string>
#include <vector>

namespace {

using platform::PngBytesPerPixel;
using platform::PngFilterCount;

// Byte i of a row filtered as PNG defines each filter: a the byte a pixel to the left, b the byte above,
// c the byte above a. The rows are padded: a pixel of zeros stands before the first, its left neighbour.
uint8_t Filtered(uint8_t type, const std::vector<uint8_t>& row, const std::vector<uint8_t>& above, size_t i)
{
    const int x = row[PngBytesPerPixel + i];
    const int a = row[i];
    const int b = above[PngBytesPerPixel + i];
    const int c = above[i];
    const int p = a + b - c;
    const int pa = std::abs(p - a);
    const int pb = std::abs(p - b);
    const int pc = std::abs(p - c);
    const int paeth = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
    const int predicted[PngFilterCount] = {0, a, b, (a + b) / 2, paeth};
    return static_cast<uint8_t>(x - predicted[type]);
}

// Padded rows whose bytes are near one another (Paeth's ties), far apart, and at the ends of the range.
std::vector<uint8_t> TestRow(size_t bytes, uint32_t& state, int spread)
{
    std::vector<uint8_t> row(PngBytesPerPixel + bytes, 0);
    for (uint8_t& byte : std::span(row).subspan(PngBytesPerPixel)) {
        state = state * 1664525u + 1013904223u;
        const int value = spread == 0 ? (state >> 31 ? 255 : 0) : 128 + static_cast<int>(state >> 24) % spread - spread / 2;
        byte = static_cast<uint8_t>(value);
    }
    return row;
}

// Every filter gives the bytes its definition gives, vector-wide rows and their tails alike, and the type
// chosen is the one whose bytes taken as signed sum to the least (the first of equals).
TEST(PngRowFilter, EveryFilterIsAsDefinedAndTheLeastSumIsChosen)
{
    uint32_t state = 4242u;
    for (size_t pixels = 1; pixels <= 21; ++pixels) {
        for (const int spread : {0, 3, 40, 256}) {
            const size_t bytes = pixels * PngBytesPerPixel;
            const std::vector<uint8_t> row = TestRow(bytes, state, spread);
            const std::vector<uint8_t> above = TestRow(bytes, state, spread);
            std::vector<std::vector<uint8_t>> candidates(PngFilterCount, std::vector<uint8_t>(bytes + 1));
            uint8_t* out[PngFilterCount];
            for (size_t type = 0; type < PngFilterCount; ++type)
                out[type] = candidates[type].data();

            const uint8_t chosen =
                platform::FilterPngRow(row.data() + PngBytesPerPixel, above.data() + PngBytesPerPixel, bytes, out);
            const std::string name = std::to_string(pixels) + " pixels, spread " + std::to_string(spread);
            uint64_t least = UINT64_MAX;
            uint8_t leastType = 0;
            for (uint8_t type = 0; type < PngFilterCount; ++type) {
                std::vector<uint8_t> expected{type};
                uint64_t sum = 0;
                for (size_t i = 0; i < bytes; ++i) {
                    expected.push_back(Filtered(type, row, above, i));
                    sum += static_cast<uint64_t>(std::abs(static_cast<int8_t>(expected.back())));
                }
                EXPECT_EQ(candidates[type], expected) << name << ", filter " << int(type);
                if (sum < least) {
                    least = sum;
                    leastType = type;
                }
            }
            EXPECT_EQ(chosen, leastType) << name;
        }
    }
}

} // namespace
