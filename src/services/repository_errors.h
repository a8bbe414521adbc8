// The repository's own failures, beside the backend client's AppwriteException.
// Neither is a backend error, so the sync engine counts both as "offline-like" (not 401/403,
// no status below 500); the sizes are refused before anything is sent.
#pragma once

#include <QString>

#include <stdexcept>

// A value too large to be stored: "Payload exceeds 65536 byte limit." and its preference twin.
class RepositoryArgumentError : public std::invalid_argument
{
public:
    explicit RepositoryArgumentError(const QString &message);
    QString message() const { return QString::fromUtf8(what()); }
};

// A row whose "payload" column cannot be read: not valid JSON, or a value of the wrong type.
class RowPayloadError : public std::runtime_error
{
public:
    RowPayloadError(QString tableId, QString rowId, const QString &reason);
    const QString &tableId() const { return _tableId; }
    const QString &rowId() const { return _rowId; }

private:
    QString _tableId;
    QString _rowId;
};
