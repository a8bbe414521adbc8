/*
 * Turns one text frame of the realtime socket into a typed message. Once the text has proved to be
 * an object with a string type, parsing no longer fails: a field that cannot be read becomes an
 * empty, zero or false value. A type that no branch names leaves the message at Unknown.
 */
#include "services/appwrite/realtime_event.h"

using namespace Qt::StringLiterals;

namespace appwrite {

std::optional<RealtimeMessage> RealtimeMessage::parse(QByteArrayView text)
{
    const auto root = JsonObject::parse(text);
    if (!root)
        return std::nullopt;
    const auto type = root->string(u"type");
    if (!type)
        return std::nullopt;
    // A frame without a data object gets an empty one, so the lookups below simply miss.
    const JsonObject data = root->object(u"data").value_or(JsonObject());

    RealtimeMessage message;
    if (*type == u"connected"_s) {
        message.type = Type::Connected;
        message.channels = data.stringList(u"channels").value_or(QStringList());
        message.hasUser = data.object(u"user").has_value();
    } else if (*type == u"event"_s) {
        message.type = Type::Event;
        message.event.events = data.stringList(u"events").value_or(QStringList());
        message.event.channels = data.stringList(u"channels").value_or(QStringList());
        message.event.timestamp = data.string(u"timestamp").value_or(QString());
        // A payload of another JSON kind, such as a string, still fills payloadJson; payload
        // itself is set only from an object.
        if (const auto *payload = data.find(u"payload")) {
            message.event.payloadJson = JsonObject::serialize(*payload);
            if (auto object = data.object(u"payload"))
                message.event.payload = *std::move(object);
        }
    } else if (*type == u"pong"_s) {
        message.type = Type::Pong;
    } else if (*type == u"response"_s) {
        message.type = Type::Response;
        message.responseTo = data.string(u"to").value_or(QString());
        message.success = data.boolean(u"success").value_or(false);
        message.hasUser = data.object(u"user").has_value();
    } else if (*type == u"error"_s) {
        message.type = Type::Error;
        message.errorCode = int(data.integer(u"code").value_or(0));
        message.errorMessage = data.string(u"message").value_or(QString());
    }
    return message;
}

} // namespace appwrite
