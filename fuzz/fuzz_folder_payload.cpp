// Folder payloads as rows and realtime messages carry them: decoding never crashes, refuses only
// with PayloadTypeError, and a decoded folder keeps its value through encoding and decoding.
#include "fuzz_support.h"

#include <cstddef>
#include <cstdint>

using namespace Qt::StringLiterals;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const Json::ParseResult parsed = Json::parse(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    if (!parsed.ok())
        return 0;
    fuzz::check(!fuzz::nestsTooDeeply(data, size), "text nested too deeply is refused");
    const auto decode = [](const QString &id, const rapidjson::Value &payload) {
        return TodoFolder::fromPayloadJson(id, payload);
    };
    QByteArray encoded;
    try {
        encoded = toPayloadText(decode(u"folder_1"_s, parsed.document));
    } catch (const PayloadTypeError &) {
        return 0;
    }
    fuzz::checkPayloadRoundTrip(u"folder_1"_s, encoded, decode);
    return 0;
}
