// The production session store: the system keychain through QtKeychain (Secret Service on
// Linux, Credential Manager on Windows), one entry per endpoint and project. When the keychain
// cannot be used, the session is kept in memory for the rest of the run; it is never written
// to a plain file.
#pragma once

#include "services/appwrite/session_store.h"

#include <QUrl>

namespace appwrite {

class KeychainSessionStore final : public SessionStore
{
    Q_OBJECT
public:
    KeychainSessionStore(const QUrl &endpoint, const QString &projectId, QObject *parent = nullptr);

    QCoro::Task<std::optional<QString>> load() override;
    QCoro::Task<> save(QString session) override;
    QCoro::Task<> clear() override;

    // True once a keychain call failed and the session lives in memory only.
    bool usesMemoryFallback() const { return _keychainUnavailable; }

    static const char *const serviceName;

private:
    void fallBackToMemory(const QString &why);

    QString _key;
    bool _keychainUnavailable = false;
    std::optional<QString> _memory;
};

} // namespace appwrite
