// The account answer (GET /account) as the client reads it: the body as a JSON object, or an
// AppwriteException without a code that keeps the body; then the id, name and email as texts.
// (No check that the object writes back to readable text: RapidJSON 1.1 reads a lone low
// surrogate escape and some out-of-range numbers without complaint and cannot write them back,
// and the client never writes an answer back.)
#include "fuzz_support.h"
#include "services/appwrite/appwrite_client.h"
#include "services/appwrite/appwrite_exception.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    appwrite::HttpResponse response;
    response.status = 200;
    response.body = QByteArray(reinterpret_cast<const char *>(data), qsizetype(size));
    std::optional<appwrite::JsonObject> account;
    try {
        account = response.json();
    } catch (const appwrite::AppwriteException &e) {
        fuzz::check(!e.code().has_value() && e.response() == response.body,
                    "an unreadable answer fails without a code and keeps the body");
        return 0;
    }
    fuzz::check(!fuzz::nestsTooDeeply(data, size), "text nested too deeply is refused");
    fuzz::check(account->isObject(), "an answer read as JSON is an object");
    for (const auto key : {u"$id", u"name", u"email"}) {
        const rapidjson::Value *member = account->find(key);
        fuzz::check(account->string(key).has_value() == (member && member->IsString()),
                    "an account field reads as text exactly when it is a JSON string");
    }
    return 0;
}
