// The messages of the realtime socket, as typed values. An event keeps its payload both as JSON
// and as the JSON text it arrived as, so the repository can check and decode it itself.
#pragma once

#include "services/appwrite/json_object.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace appwrite {

struct RealtimeEvent
{
    QStringList events;
    QStringList channels;
    QString timestamp;
    JsonObject payload; // the row (or other resource) after the change; as it was for a delete
    QByteArray payloadJson; // the same payload as compact JSON text
};

struct RealtimeMessage
{
    enum class Type {
        Connected,
        Event,
        Pong,
        Response,
        Error,
        Unknown,
    };
    Type type = Type::Unknown;
    // Connected: the accepted channels, and whether the connection has a user (not a guest).
    QStringList channels;
    bool hasUser = false;
    // Response: which request, and whether it succeeded.
    QString responseTo;
    bool success = false;
    // Error.
    int errorCode = 0;
    QString errorMessage;
    // Event.
    RealtimeEvent event;

    // nullopt when the text is not a JSON object with a string "type".
    static std::optional<RealtimeMessage> parse(QByteArrayView text);
};

} // namespace appwrite
