// Error answers of the backend ({"message","type","code"}, or any text): the message and type
// the client takes from them, and the exception built of those. Reading never crashes, a body
// that is no JSON object gives its trimmed text as the message, and the exception's text names
// the message.
#include "fuzz_support.h"
#include "services/appwrite/appwrite_exception.h"
#include "services/appwrite/json_object.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray body(reinterpret_cast<const char *>(data), qsizetype(size));
    QString message;
    QString type;
    if (const auto error = appwrite::JsonObject::parse(body)) {
        fuzz::check(!fuzz::nestsTooDeeply(data, size), "text nested too deeply is refused");
        fuzz::check(error->isObject(), "an error read as JSON is an object");
        message = error->string(u"message").value_or(QString());
        type = error->string(u"type").value_or(QString());
    } else {
        message = QString::fromUtf8(body).trimmed();
    }
    const appwrite::AppwriteException exception(message, type, 502, body);
    const QString text = exception.toString();
    fuzz::check(message.isEmpty() || text.contains(message), "the exception's text names the message",
                text.toUtf8());
    fuzz::check(exception.code() == 502 && exception.response() == body,
                "the exception keeps status and body");
    return 0;
}
