// Shared pieces of the fuzz targets: a fixed clock, the check that turns a broken rule into a
// crash libFuzzer records, and the payload round trip every record decoder must keep.
#pragma once

#include "core/clock.h"
#include "core/json_nesting.h"
#include "models/json.h"
#include "models/payload_codec.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>

namespace fuzz {

// Decoding fills a missing creation time from the clock; a fixed one keeps runs repeatable.
class FixedClock final : public Clock
{
public:
    DateTime now() const override { return DateTime::fromMicrosSinceEpoch(1'741'521'600'000'000); }
};

inline const Clock &fixedClock()
{
    static const FixedClock clock;
    return clock;
}

// Readers refuse text nested deeper than velkin::kMaxJsonNesting (core/json_nesting.h).
inline bool nestsTooDeeply(const uint8_t *data, size_t size)
{
    return velkin::jsonNestsDeeperThan(reinterpret_cast<const char *>(data), size);
}

[[noreturn]] inline void fail(const char *rule, const QByteArray &first = {}, const QByteArray &second = {})
{
    std::fprintf(stderr, "rule broken: %s\n", rule);
    if (!first.isEmpty())
        std::fprintf(stderr, "  first:  %s\n", first.constData());
    if (!second.isEmpty())
        std::fprintf(stderr, "  second: %s\n", second.constData());
    std::abort();
}

inline void check(bool holds, const char *rule, const QByteArray &first = {}, const QByteArray &second = {})
{
    if (!holds)
        fail(rule, first, second);
}

// The documented rule of the payload decoders: a decoded record re-encodes to a payload that
// decodes to the same record, so encoding it again gives the same text. decode(id, payload)
// returns the record or throws PayloadTypeError; a payload this system wrote never throws.
template<typename Decode>
void checkPayloadRoundTrip(const QString &id, const QByteArray &encoded, Decode decode)
{
    const Json::ParseResult reread = Json::parse(encoded);
    check(reread.ok(), "an encoded payload is valid JSON", encoded);
    std::optional<QByteArray> again;
    try {
        again = toPayloadText(decode(id, reread.document));
    } catch (const PayloadTypeError &e) {
        fail("an encoded payload decodes", encoded, e.what());
    }
    check(*again == encoded, "an encoded payload decodes to the same record", encoded, *again);
}

// One run of a payload decoder target: outside text either fails to parse, is refused with
// PayloadTypeError, or decodes to a record that passes checkPayloadRoundTrip.
template<typename Decode>
int fuzzPayloadDecoder(const uint8_t *data, size_t size, const QString &id, Decode decode)
{
    const Json::ParseResult parsed =
        Json::parse(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    if (!parsed.ok())
        return 0;
    check(!nestsTooDeeply(data, size), "text nested too deeply is refused");
    QByteArray encoded;
    try {
        encoded = toPayloadText(decode(id, parsed.document));
    } catch (const PayloadTypeError &) {
        return 0;
    }
    checkPayloadRoundTrip(id, encoded, decode);
    return 0;
}

} // namespace fuzz
