// Where the session value is kept between runs. It is a credential: production keeps it in the
// system keychain (KeychainSessionStore); tests inject InMemorySessionStore.
#pragma once

#include <QCoroTask>
#include <QObject>
#include <QString>

#include <optional>

namespace appwrite {

class SessionStore : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    ~SessionStore() override = default;

    // The stored session, or nullopt when none. Never fails: an unreadable store holds nothing.
    virtual QCoro::Task<std::optional<QString>> load() = 0;
    virtual QCoro::Task<> save(QString session) = 0;
    virtual QCoro::Task<> clear() = 0;
};

} // namespace appwrite
