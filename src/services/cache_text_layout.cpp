#include "services/cache_text_layout.h"

#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// The offset of the first quote or backslash at or after from, or length when there is none.
// Strings make up most of a cache file, so they are scanned 16 bytes at a time where the target
// can (never reading past length).
std::size_t nextQuoteOrBackslash(const char *text, std::size_t from, std::size_t length)
{
#if defined(__SSE2__)
    const __m128i quote = _mm_set1_epi8('"');
    const __m128i backslash = _mm_set1_epi8('\\');
    while (from + 16 <= length) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i *>(text + from));
        const unsigned mask = unsigned(
            _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(block, quote), _mm_cmpeq_epi8(block, backslash))));
        if (mask != 0)
            return from + std::size_t(std::countr_zero(mask));
        from += 16;
    }
#endif
    while (from < length && text[from] != '"' && text[from] != '\\')
        ++from;
    return from;
}

// The offset of the quote that ends the string whose text starts at start, or length when the
// string is not closed. A backslash takes the character after it along.
std::size_t stringEnd(const char *text, std::size_t start, std::size_t length)
{
    std::size_t at = start;
    for (;;) {
        at = nextQuoteOrBackslash(text, at, length);
        if (at >= length)
            return length;
        if (text[at] == '"')
            return at;
        at += 2;
    }
}

bool isJsonSpace(char c)
{
    return c == ' ' || c == '\n' || c == '\r' || c == '\t';
}

} // namespace

CacheTextLayout scanCacheText(const char *text, std::size_t length, int nestingLimit)
{
    CacheTextLayout layout;
    int depth = 0;
    bool rootIsObject = false;
    bool expectKey = false; // in the root object, where a member's key comes next
    bool tasksValueNext = false; // the last root key was "tasks"; its value comes next
    for (std::size_t i = 0; i < length; ++i) {
        const char c = text[i];
        if (c == '"') {
            const std::size_t start = i + 1;
            const std::size_t end = stringEnd(text, start, length);
            if (end == length)
                return layout; // not closed: broken text
            if (depth == 1 && rootIsObject && !expectKey && tasksValueNext)
                return layout; // "tasks" is a text, not an array
            if (depth == 1 && rootIsObject && expectKey) {
                expectKey = false;
                // A key with escapes might read as "tasks" once unescaped: such files are left
                // to the parser of the whole text.
                if (std::memchr(text + start, '\\', end - start))
                    return layout;
                // Only the first "tasks" member counts, as in a look-up by name.
                if (end - start == 5 && std::memcmp(text + start, "tasks", 5) == 0)
                    tasksValueNext = true;
            }
            i = end;
            continue;
        }
        switch (c) {
        case '{':
        case '[':
            if (++depth > nestingLimit) {
                layout.outcome = CacheTextLayout::Outcome::tooDeep;
                return layout;
            }
            if (depth == 1) {
                if (c != '{')
                    return layout;
                rootIsObject = true;
                expectKey = true;
            } else if (depth == 2 && tasksValueNext) {
                if (c != '[')
                    return layout; // "tasks" is not an array
                layout.tasksOpen = i;
                layout.outcome = CacheTextLayout::Outcome::planned;
                return layout;
            }
            break;
        case '}':
        case ']':
            if (--depth <= 0)
                return layout; // the root closed before a task array, or broken text
            break;
        case ',':
            if (depth == 1)
                expectKey = true;
            break;
        default:
            // A number or literal as the value of "tasks": not an array.
            if (depth == 1 && tasksValueNext && c != ':' && !isJsonSpace(c))
                return layout;
            break;
        }
    }
    return layout;
}
