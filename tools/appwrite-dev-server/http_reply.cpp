/*
 * Builds HTTP replies and turns them into the bytes sent on the socket. The static factories each
 * fill in a status, headers and, where there is one, a body; the JSON and HTML error forms also
 * forbid caching. Nothing is written until serialize() lays out the status line, the headers and
 * the body. Content-Length and Connection are added only there, so the factories leave them out.
 */
#include "http_reply.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace velkin::devserver {

namespace {

// Gives the text after the number in the status line. Codes without a case get the placeholder
// "Status", so 422, which error() lets through, goes out as "HTTP/1.1 422 Status". Clients act on
// the number, not on this text.
QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 201:
        return "Created";
    case 204:
        return "No Content";
    case 301:
        return "Moved Permanently";
    case 302:
        return "Found";
    case 400:
        return "Bad Request";
    case 401:
        return "Unauthorized";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 408:
        return "Request Timeout";
    case 409:
        return "Conflict";
    case 412:
        return "Precondition Failed";
    case 429:
        return "Too Many Requests";
    case 500:
        return "Internal Server Error";
    case 501:
        return "Not Implemented";
    case 502:
        return "Bad Gateway";
    case 503:
        return "Service Unavailable";
    case 504:
        return "Gateway Timeout";
    default:
        return "Status";
    }
}

void addNoCacheHeaders(HttpReply &reply)
{
    reply.addHeader("Cache-Control", "no-cache, no-store, must-revalidate");
    reply.addHeader("Expires", "0");
    reply.addHeader("Pragma", "no-cache");
}

} // namespace

QString defaultErrorMessage(const QString &type)
{
    // Built once, on the first call, and shared by later ones.
    static const QHash<QString, QString> messages {
        {u"general_argument_invalid"_s, u"Invalid argument."_s},
        {u"general_query_invalid"_s, u"Invalid query."_s},
        {u"general_cursor_not_found"_s, u"The cursor is invalid."_s},
        {u"row_invalid_structure"_s,
         u"The row structure is invalid. Please ensure the attributes match the table definition."_s},
        {u"row_missing_payload"_s,
         u"The row data and permissions are missing. You must provide either row data or permissions to be updated."_s},
        {u"general_unauthorized_scope"_s, u"User (role: guests) missing scopes ([\"account\"])"_s},
        {u"user_unauthorized"_s, u"The current user is not authorized to perform the requested action."_s},
        {u"user_invalid_token"_s, u"Invalid token passed in the request."_s},
        {u"user_session_already_exists"_s,
         u"Creation of a session is prohibited when a session is active."_s},
        {u"user_session_not_found"_s, u"The current user session could not be found."_s},
        {u"user_blocked"_s,
         u"The current user has been blocked. You can unblock the user by making a request to the User API's \"Update User Status\" endpoint or in the Appwrite Console's Auth section."_s},
        {u"general_unknown_origin"_s,
         u"The request originated from an unknown origin. If you trust this domain, please list it as a trusted platform in the Appwrite console."_s},
        {u"project_not_found"_s,
         u"Project with the requested ID could not be found. Please check the value of the X-Appwrite-Project header to ensure the correct project ID is being used."_s},
        {u"database_not_found"_s, u"Database not found"_s},
        {u"table_not_found"_s, u"Table with the requested ID could not be found."_s},
        {u"row_not_found"_s, u"Row with the requested ID could not be found."_s},
        {u"general_route_not_found"_s,
         u"Route not found. Please ensure the endpoint is configured correctly and that the API route is valid for this SDK version. Refer to the API docs for more details."_s},
        {u"row_already_exists"_s,
         u"Row with the requested ID already exists. Try again with a different ID or use ID.unique() to generate a unique ID."_s},
        {u"project_provider_disabled"_s,
         u"This provider is disabled. Please enable the provider from your Appwrite console to continue."_s},
        {u"general_rate_limit_exceeded"_s,
         u"Rate limit for the current endpoint has been exceeded. Please try again after some time."_s},
        {u"general_unknown"_s, u"Server Error"_s},
        {u"general_server_error"_s, u"Server Error"_s},
        {u"general_service_unavailable"_s, u"The service is temporarily unavailable."_s},
    };
    // An unlisted or empty type gets the same text as general_unknown, so the result is never
    // empty.
    return messages.value(type, u"Server Error"_s);
}

HttpReply HttpReply::json(int status, const QJsonValue &value)
{
    HttpReply reply;
    reply.status = status;
    reply.addHeader("Content-Type", "application/json; charset=UTF-8");
    // A QJsonDocument holds an array or an object at the top. Any other value, such as a string or
    // null, becomes an empty object through toObject(), and the body is then "{}".
    reply.body = value.isArray() ? QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact)
                                 : QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact);
    return reply;
}

HttpReply HttpReply::error(int status, const QString &type, const QString &message)
{
    // Only these statuses pass through; anything else reaches the client as 500 "Server Error".
    static const QList<int> passed {400, 401, 402, 403, 404, 408, 409, 412, 416, 422, 429, 451, 501, 503};
    // Decides both the code and the text. With 404, no message and type row_not_found, the client
    // gets 404 and the default text for that type. With 502 it gets 500 and "Server Error", and a
    // message passed by the caller is dropped, though the type is still sent.
    const bool passes = passed.contains(status);
    const QString text = !passes ? u"Server Error"_s
        : message.isEmpty()      ? defaultErrorMessage(type)
                                 : message;
    const int code = passes ? status : 500;
    // The body repeats the final code, not the requested one, so it agrees with the status line.
    // An empty type is reported as general_unknown.
    HttpReply reply = json(code,
                           QJsonObject {{u"message"_s, text},
                                        {u"code"_s, code},
                                        {u"type"_s, type.isEmpty() ? u"general_unknown"_s : type},
                                        {u"version"_s, QString::fromLatin1(serverVersion)}});
    addNoCacheHeaders(reply);
    return reply;
}

HttpReply HttpReply::noContent()
{
    HttpReply reply;
    reply.status = 204;
    return reply;
}

HttpReply HttpReply::text(int status, const QByteArray &contentType, const QByteArray &body)
{
    HttpReply reply;
    reply.status = status;
    // An empty content type leaves the header out altogether rather than sending it blank.
    if (!contentType.isEmpty())
        reply.addHeader("Content-Type", contentType);
    reply.body = body;
    return reply;
}

// Unlike error(), this keeps the status as given and doesn't look up a default text: an empty
// message leaves an empty paragraph.
HttpReply HttpReply::htmlError(int status, const QString &type, const QString &message)
{
    // Message and type are escaped because they are placed into markup; "<b>" must show up as
    // text.
    const QString escaped = message.toHtmlEscaped();
    // The status is filled in first and replaces both %1 marks. Message and type then go in
    // through one two-argument arg() call, which substitutes them in a single pass. With chained
    // calls, a message containing "%3" would have the type inserted into it.
    const QByteArray page =
        u"<!DOCTYPE html><html><head><title>Error %1</title></head><body><h1>Error %1</h1><p>%2</p><p>Type: %3</p></body></html>"_s
            .arg(status)
            .arg(escaped, type.toHtmlEscaped())
            .toUtf8();
    HttpReply reply = text(status, "text/html; charset=UTF-8", page);
    addNoCacheHeaders(reply);
    return reply;
}

HttpReply HttpReply::redirect(int status, const QByteArray &location)
{
    HttpReply reply;
    reply.status = status;
    // The location is sent as given, so the caller has to pass it already encoded.
    reply.addHeader("Location", location);
    reply.addHeader("Cache-Control", "no-store, no-cache, must-revalidate, max-age=0");
    reply.addHeader("Pragma", "no-cache");
    return reply;
}

QByteArray HttpReply::serialize(bool keepAlive) const
{
    QByteArray out = "HTTP/1.1 " + QByteArray::number(status) + ' ' + reasonPhrase(status) + "\r\n";
    out += "Server: appwrite-dev-server\r\n";
    out += "X-Appwrite-Version: " + QByteArray(serverVersion) + "\r\n";
    // One line per entry: values under the same name aren't joined.
    for (const auto &[name, value] : headers)
        out += name + ": " + value + "\r\n";
    // Counts the whole body even when cutAfter shortens what is sent. With a 200-byte body and
    // cutAfter 50, the client is told 200 and receives 50, which is how a reply broken off midway
    // is imitated.
    out += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
    // Only announces what happens to the connection; closing the socket is up to the caller.
    out += keepAlive ? "Connection: keep-alive\r\n" : "Connection: close\r\n";
    out += "\r\n";
    // A negative cutAfter means no cut, and 0 sends the headers alone. qMin is needed because
    // first() must not be asked for more bytes than the body has.
    out += cutAfter >= 0 ? body.first(qMin(cutAfter, body.size())) : body;
    return out;
}

} // namespace velkin::devserver
