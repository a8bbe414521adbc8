// The one error type of the backend client. It mirrors the SDKs' AppwriteException: message,
// type, status code and response body. The code is absent when no HTTP status was received
// (network failure, time-out, unreadable answer), which is how callers tell "offline" apart.
#pragma once

#include <QByteArray>
#include <QString>

#include <exception>
#include <optional>

namespace appwrite {

class AppwriteException : public std::exception
{
public:
    AppwriteException(QString message, QString type = {}, std::optional<int> code = std::nullopt,
                      QByteArray response = {});

    const QString &message() const { return _message; }
    // The backend's snake_case error type ("row_not_found"); empty when none.
    const QString &type() const { return _type; }
    // The HTTP status (or the code the backend put into an OAuth failure redirect).
    std::optional<int> code() const { return _code; }
    // The raw response body, when there was one.
    const QByteArray &response() const { return _response; }

    // "AppwriteException: <type>, <message> (<code>)", or just "AppwriteException" without a message.
    QString toString() const;
    const char *what() const noexcept override { return _what.constData(); }

private:
    QString _message;
    QString _type;
    std::optional<int> _code;
    QByteArray _response;
    QByteArray _what;
};

} // namespace appwrite
