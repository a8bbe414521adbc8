// The cache file reader: any bytes give a whole document or none, never a half-built one. A
// document it returns encodes to the text toJson() gives, and that text reads back to a document
// that encodes to the same text, except that a number of the pending queue (which this system
// never writes there) may move by a unit in the last place: RapidJSON's fast number reading is
// not exact, and its exact one has undefined behaviour in 1.1.
#include "fuzz_support.h"
#include "services/cached_workspace_state.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

// The same JSON, doubles compared to a relative 1e-14.
bool sameJson(const rapidjson::Value &a, const rapidjson::Value &b)
{
    if (a.IsNumber() && b.IsNumber()) {
        if (a.IsInt64() && b.IsInt64())
            return a.GetInt64() == b.GetInt64();
        if (a.IsUint64() && b.IsUint64())
            return a.GetUint64() == b.GetUint64();
        const double x = a.GetDouble();
        const double y = b.GetDouble();
        return x == y || std::fabs(x - y) <= 1e-14 * std::fmax(std::fabs(x), std::fabs(y));
    }
    if (a.GetType() != b.GetType())
        return false;
    if (a.IsString())
        return a.GetStringLength() == b.GetStringLength()
            && std::memcmp(a.GetString(), b.GetString(), a.GetStringLength()) == 0;
    if (a.IsArray()) {
        if (a.Size() != b.Size())
            return false;
        for (rapidjson::SizeType i = 0; i < a.Size(); ++i) {
            if (!sameJson(a[i], b[i]))
                return false;
        }
        return true;
    }
    if (a.IsObject()) {
        if (a.MemberCount() != b.MemberCount())
            return false;
        for (auto i = a.MemberBegin(), j = b.MemberBegin(); i != a.MemberEnd(); ++i, ++j) {
            if (!sameJson(i->name, j->name) || !sameJson(i->value, j->value))
                return false;
        }
        return true;
    }
    return a == b;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const auto document = CachedWorkspaceState::fromEncodedJson(
        QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)), fuzz::fixedClock());
    if (!document)
        return 0;
    fuzz::check(!fuzz::nestsTooDeeply(data, size), "text nested too deeply is refused");
    const QByteArray encoded = document->toEncodedJson();
    fuzz::check(encoded == Json::toCompactText(document->toJson()), "the file text is the text of toJson()",
                encoded, Json::toCompactText(document->toJson()));
    const auto reread = CachedWorkspaceState::fromEncodedJson(encoded, fuzz::fixedClock());
    fuzz::check(reread.has_value(), "a written cache file reads back", encoded);
    const QByteArray again = reread->toEncodedJson();
    if (again != encoded) {
        const Json::ParseResult first = Json::parse(encoded);
        const Json::ParseResult second = Json::parse(again);
        fuzz::check(first.ok() && second.ok() && sameJson(first.document, second.document),
                    "a written cache file reads back to the same document", encoded, again);
    }
    return 0;
}
