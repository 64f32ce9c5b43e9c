#pragma once

#include <cstddef>
#include <cstdint>

namespace platform {

// PNG's row filters, by their type byte.
enum PngFilter : uint8_t { PngFilterNone, PngFilterSub, PngFilterUp, PngFilterAverage, PngFilterPaeth, PngFilterCount };

// Bytes of a pixel of 8-bit red, green, blue and alpha: how far back a byte's left neighbour lies.
inline constexpr size_t PngBytesPerPixel = 4;

// A row of rowBytes filtered each way into candidates[type] (its type byte, then rowBytes bytes), and the
// type whose bytes, taken as signed, sum to the least: libpng's heuristic. row and above (the row above,
// zeros for the first row) each have PngBytesPerPixel zero bytes just before them, the left neighbours
// of their first pixel, so that every byte is filtered alike. SSE2 on x86-64 (16 bytes at a time, Paeth in
// 16-bit lanes), plain loops elsewhere; both give the same bytes.
uint8_t FilterPngRow(const uint8_t* row, const uint8_t* above, size_t rowBytes, uint8_t* const* candidates);

} // namespace platform
