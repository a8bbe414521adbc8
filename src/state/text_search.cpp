#include "state/text_search.h"

#include <bit>
#include <cstring>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define VELKIN_TEXT_SEARCH_SSE2 1
#endif

namespace {

// needle[1 .. m-2] equal at position; the first and last code units were already compared.
inline bool middleMatches(const char16_t *at, const char16_t *needle, qsizetype m)
{
    return m <= 2 || std::memcmp(at + 1, needle + 1, size_t(m - 2) * sizeof(char16_t)) == 0;
}

} // namespace

bool containsText(QStringView haystack, QStringView needle)
{
    const qsizetype n = haystack.size();
    const qsizetype m = needle.size();
    if (m == 0)
        return true;
    if (m > n)
        return false;
    const char16_t *h = haystack.utf16();
    const char16_t *s = needle.utf16();
    const char16_t first = s[0];
    const char16_t last = s[m - 1];
    const qsizetype positions = n - m + 1; // candidate start positions
    qsizetype i = 0;

#ifdef VELKIN_TEXT_SEARCH_SSE2
    // Compare eight candidate starts at once on their first and last code unit; only positions
    // where both agree are checked in full.
    const __m128i firstUnits = _mm_set1_epi16(short(first));
    const __m128i lastUnits = _mm_set1_epi16(short(last));
    for (; i + 8 <= positions; i += 8) {
        const __m128i atFirst = _mm_loadu_si128(reinterpret_cast<const __m128i *>(h + i));
        const __m128i atLast = _mm_loadu_si128(reinterpret_cast<const __m128i *>(h + i + m - 1));
        const __m128i both =
            _mm_and_si128(_mm_cmpeq_epi16(atFirst, firstUnits), _mm_cmpeq_epi16(atLast, lastUnits));
        unsigned mask = unsigned(_mm_movemask_epi8(both));
        while (mask) {
            const int bit = std::countr_zero(mask);
            if (middleMatches(h + i + bit / 2, s, m))
                return true;
            mask &= ~(3u << bit);
        }
    }
#endif
    for (; i < positions; ++i) {
        if (h[i] == first && h[i + m - 1] == last && middleMatches(h + i, s, m))
            return true;
    }
    return false;
}
