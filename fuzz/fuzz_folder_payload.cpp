// Folder payloads as rows and realtime messages carry them: decoding never crashes, refuses only
// with PayloadTypeError, and a decoded folder keeps its value through encoding and decoding.
#include "fuzz_support.h"

#include <cstddef>
#include <cstdint>

using namespace Qt::StringLiterals;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    return fuzz::fuzzPayloadDecoder(data, size, u"folder_1"_s,
                                    [](const QString &id, const rapidjson::Value &payload) {
                                        return TodoFolder::fromPayloadJson(id, payload);
                                    });
}
