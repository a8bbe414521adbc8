// The nesting guard of every reader of JSON from outside (backend answers, realtime messages,
// row payloads, the cache file). RapidJSON's reader, writer and value copies recurse once per
// level, so text nested a few hundred thousand levels deep would overflow the stack; such text
// is refused before it is parsed. No document of this system nests more than a few levels.
#pragma once

#include <cstddef>

namespace velkin {

inline constexpr int kMaxJsonNesting = 128;

// True when arrays and objects in text nest deeper than limit; brackets inside strings do not
// count. For text that is not valid JSON the count is only exact up to the first error, which is
// as far as a parser gets. One pass, about 0.4 ms per megabyte.
inline bool jsonNestsDeeperThan(const char *text, std::size_t length, int limit = kMaxJsonNesting)
{
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < length; ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > limit)
                return true;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return false;
}

} // namespace velkin
