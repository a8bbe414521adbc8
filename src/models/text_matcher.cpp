/*
 * Hashes character pairs into signatures and scans for a query by comparing UTF-16 units, so both
 * texts must already be lower-cased alike.
 */
#include "models/text_matcher.h"

#include <cstring>

TextSignature TextSignature::of(QStringView text)
{
    TextSignature signature;
    for (qsizetype i = 1; i < text.size(); ++i) {
        const quint64 pair = (quint64(text[i - 1].unicode()) << 16) | text[i].unicode();
        // The top 7 bits pick the bit: 70 lands in bits[1], bit 6. Texts under two units set none,
        // so one-character queries are never ruled out.
        const unsigned bit = unsigned((pair * 0x9E3779B97F4A7C15ull) >> 57); // 0..127
        signature.bits[bit >> 6] |= quint64(1) << (bit & 63);
    }
    return signature;
}

TextMatcher::TextMatcher(QString queryLower)
    : _query(std::move(queryLower)), _signature(TextSignature::of(_query))
{ }

bool TextMatcher::matches(QStringView textLower) const
{
    const qsizetype n = _query.size();
    if (n == 0)
        return true;
    // Negative when the text is shorter than the query, so the loop never runs.
    const qsizetype last = textLower.size() - n;
    const char16_t first = _query.front().unicode();
    const char16_t *text = reinterpret_cast<const char16_t *>(textLower.utf16());
    const char16_t *rest = reinterpret_cast<const char16_t *>(_query.utf16()) + 1;
    for (qsizetype pos = 0; pos <= last; ++pos) {
        if (text[pos] == first && std::memcmp(text + pos + 1, rest, size_t(n - 1) * sizeof(char16_t)) == 0)
            return true;
    }
    return false;
}
