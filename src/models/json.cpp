/*
 * Wraps RapidJSON parsing, writing and text conversion for Qt types. Reading goes from bytes
 * through parse to a document, whose members are then fetched with member and toQString. Writing
 * builds values whose texts live in a document's pool and ends in toCompactText.
 */
#include "models/json.h"

#include "core/json_nesting.h"

#include <rapidjson/error/en.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

using namespace Qt::StringLiterals;

namespace Json {

ParseResult parse(const QByteArray &utf8)
{
    ParseResult result;
    // Depth is checked before parsing because RapidJSON's default parser recurses for each level,
    // and deeply nested input could exhaust the stack. On this path and after a parse error the
    // document stays null.
    if (velkin::jsonNestsDeeperThan(utf8.constData(), size_t(utf8.size()))) {
        result.error = u"nested deeper than %1 levels"_s.arg(velkin::kMaxJsonNesting);
        return result;
    }
    result.document.Parse(utf8.constData(), size_t(utf8.size()));
    if (result.document.HasParseError()) {
        result.error =
            u"%1 at offset %2"_s
                .arg(QString::fromUtf8(rapidjson::GetParseError_En(result.document.GetParseError())))
                .arg(result.document.GetErrorOffset());
    }
    return result;
}

QByteArray toCompactText(const rapidjson::Value &value)
{
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    value.Accept(writer);
    // Copies the text out, as the buffer ends with this function.
    return QByteArray(buffer.GetString(), qsizetype(buffer.GetSize()));
}

rapidjson::Value string(QStringView text, Allocator &allocator)
{
    // Encodes straight into the document's pool; the pool lives as long as the value may.
    const char16_t *units = reinterpret_cast<const char16_t *>(text.utf16());
    const qsizetype count = text.size();
    // The first pass only counts bytes, so that the pool is asked once for the exact size. Its
    // branches must match those of the writing pass, or the second would run past the block.
    size_t length = 0;
    for (qsizetype i = 0; i < count; ++i) {
        const char16_t c = units[i];
        if (c < 0x80) {
            length += 1;
        } else if (c < 0x800) {
            length += 2;
        } else if (QChar::isHighSurrogate(c) && i + 1 < count && QChar::isLowSurrogate(units[i + 1])) {
            length += 4;
            ++i;
        } else {
            length += 3; // a lone surrogate becomes U+FFFD, also three bytes
        }
    }
    // One byte more for the terminating zero, which RapidJSON expects behind a referenced string.
    char *out = static_cast<char *>(allocator.Malloc(length + 1));
    size_t n = 0;
    for (qsizetype i = 0; i < count; ++i) {
        char32_t c = units[i];
        if (c < 0x80) {
            out[n++] = char(c);
            continue;
        }
        if (c < 0x800) {
            // Two bytes up to U+07FF: U+00E9 becomes C3 A9.
            out[n++] = char(0xC0 | (c >> 6));
            out[n++] = char(0x80 | (c & 0x3F));
            continue;
        }
        if (QChar::isHighSurrogate(c) && i + 1 < count && QChar::isLowSurrogate(units[i + 1])) {
            // Uses up both halves of the pair: D83D DE00 is U+1F600, written F0 9F 98 80.
            c = QChar::surrogateToUcs4(char16_t(c), units[++i]);
            out[n++] = char(0xF0 | (c >> 18));
            out[n++] = char(0x80 | ((c >> 12) & 0x3F));
            out[n++] = char(0x80 | ((c >> 6) & 0x3F));
            out[n++] = char(0x80 | (c & 0x3F));
            continue;
        }
        if (QChar::isSurrogate(c))
            c = QChar::ReplacementCharacter;
        out[n++] = char(0xE0 | (c >> 12));
        out[n++] = char(0x80 | ((c >> 6) & 0x3F));
        out[n++] = char(0x80 | (c & 0x3F));
    }
    out[n] = '\0';
    // The value refers to the pool's bytes without a second copy.
    return rapidjson::Value(rapidjson::StringRef(out, rapidjson::SizeType(n)));
}

rapidjson::Value asciiString(const char *text, int length, Allocator &allocator)
{
    // Passing the allocator makes RapidJSON copy, so text may be a local buffer.
    return rapidjson::Value(text, rapidjson::SizeType(length), allocator);
}

QString toQString(const rapidjson::Value &value)
{
    // The explicit length keeps any zero characters inside the text.
    return QString::fromUtf8(value.GetString(), qsizetype(value.GetStringLength()));
}

const rapidjson::Value *member(const rapidjson::Value &object, const char *key)
{
    if (!object.IsObject())
        return nullptr;
    const auto it = object.FindMember(key);
    // The pointer leads into object and holds only while its members are left unchanged.
    return it == object.MemberEnd() ? nullptr : &it->value;
}

} // namespace Json
