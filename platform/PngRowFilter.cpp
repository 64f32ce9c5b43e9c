#include "platform/PngRowFilter.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace platform {

namespace {

// Of left a, above b and upper left c, the one nearest to a + b - c, ties to a, then b.
inline int Paeth(int a, int b, int c)
{
    const int pa = std::abs(b - c);
    const int pb = std::abs(a - c);
    const int pc = std::abs(a + b - 2 * c);
    const int bc = pb <= pc ? b : c;
    return pa <= pb && pa <= pc ? a : bc;
}

inline uint64_t SignedSize(uint8_t filtered)
{
    return static_cast<uint64_t>(std::abs(static_cast<int>(static_cast<int8_t>(filtered))));
}

// Byte i of the row filtered each way into out[type][i], the sums of the bytes taken as signed grown.
inline void FilterByte(const uint8_t* row, const uint8_t* above, size_t i, uint8_t* const* out,
                       std::array<uint64_t, PngFilterCount>& sums)
{
    const int x = row[i];
    const int a = row[i - PngBytesPerPixel];
    const int b = above[i];
    const int c = above[i - PngBytesPerPixel];
    const uint8_t filtered[PngFilterCount] = {
        static_cast<uint8_t>(x), static_cast<uint8_t>(x - a), static_cast<uint8_t>(x - b),
        static_cast<uint8_t>(x - ((a + b) >> 1)), static_cast<uint8_t>(x - Paeth(a, b, c))};
    for (size_t type = 0; type < PngFilterCount; ++type) {
        out[type][i] = filtered[type];
        sums[type] += SignedSize(filtered[type]);
    }
}

#if defined(__SSE2__)
inline __m128i Load(const uint8_t* p)
{
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

inline void Store(uint8_t* p, __m128i v)
{
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v);
}

inline __m128i Abs16(__m128i x)
{
    return _mm_max_epi16(x, _mm_sub_epi16(_mm_setzero_si128(), x));
}

// Paeth's prediction for eight bytes in 16-bit lanes.
inline __m128i Paeth16(__m128i a, __m128i b, __m128i c)
{
    const __m128i towardsB = _mm_sub_epi16(b, c);  // p - a
    const __m128i towardsA = _mm_sub_epi16(a, c);  // p - b
    const __m128i pa = Abs16(towardsB);
    const __m128i pb = Abs16(towardsA);
    const __m128i pc = Abs16(_mm_add_epi16(towardsB, towardsA));
    const __m128i takeC = _mm_cmpgt_epi16(pb, pc);
    const __m128i bOrC = _mm_or_si128(_mm_and_si128(takeC, c), _mm_andnot_si128(takeC, b));
    const __m128i notA = _mm_or_si128(_mm_cmpgt_epi16(pa, pb), _mm_cmpgt_epi16(pa, pc));
    return _mm_or_si128(_mm_and_si128(notA, bOrC), _mm_andnot_si128(notA, a));
}

// The sum of sixteen bytes taken as signed, as two 64-bit halves: |v| is the lesser of v and -v read
// unsigned (-128 gives 128 either way).
inline __m128i SignedSizes(__m128i v)
{
    const __m128i zero = _mm_setzero_si128();
    return _mm_sad_epu8(_mm_min_epu8(v, _mm_sub_epi8(zero, v)), zero);
}

inline uint64_t Total(__m128i halves)
{
    return static_cast<uint64_t>(_mm_cvtsi128_si64(halves)) +
           static_cast<uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(halves, halves)));
}
#endif

} // namespace

uint8_t FilterPngRow(const uint8_t* row, const uint8_t* above, size_t rowBytes, uint8_t* const* candidates)
{
    uint8_t* out[PngFilterCount];
    for (size_t type = 0; type < PngFilterCount; ++type) {
        candidates[type][0] = static_cast<uint8_t>(type);
        out[type] = candidates[type] + 1;
    }
    std::array<uint64_t, PngFilterCount> sums{};
    size_t i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i one = _mm_set1_epi8(1);
    __m128i vectorSums[PngFilterCount];
    for (__m128i& sum : vectorSums)
        sum = zero;
    for (; i + 16 <= rowBytes; i += 16) {
        const __m128i x = Load(row + i);
        const __m128i a = Load(row + i - PngBytesPerPixel);
        const __m128i b = Load(above + i);
        const __m128i c = Load(above + i - PngBytesPerPixel);
        // (a + b) / 2 rounded down: the rounded-up mean less the bit that rounding added.
        const __m128i mean = _mm_sub_epi8(_mm_avg_epu8(a, b), _mm_and_si128(_mm_xor_si128(a, b), one));
        const __m128i paethLow = Paeth16(_mm_unpacklo_epi8(a, zero), _mm_unpacklo_epi8(b, zero),
                                         _mm_unpacklo_epi8(c, zero));
        const __m128i paethHigh = Paeth16(_mm_unpackhi_epi8(a, zero), _mm_unpackhi_epi8(b, zero),
                                          _mm_unpackhi_epi8(c, zero));
        const __m128i filtered[PngFilterCount] = {x, _mm_sub_epi8(x, a), _mm_sub_epi8(x, b), _mm_sub_epi8(x, mean),
                                                  _mm_sub_epi8(x, _mm_packus_epi16(paethLow, paethHigh))};
        for (size_t type = 0; type < PngFilterCount; ++type) {
            Store(out[type] + i, filtered[type]);
            vectorSums[type] = _mm_add_epi64(vectorSums[type], SignedSizes(filtered[type]));
        }
    }
    for (size_t type = 0; type < PngFilterCount; ++type)
        sums[type] = Total(vectorSums[type]);
#endif
    for (; i < rowBytes; ++i)
        FilterByte(row, above, i, out, sums);
    return static_cast<uint8_t>(std::min_element(sums.begin(), sums.end()) - sums.begin());
}

} // namespace platform
