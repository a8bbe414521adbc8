// A session store that lives as long as the object: for tests (one store shared by a client
// and its "restarted" successor) and as the keychain's fallback for one run.
#pragma once

#include "services/appwrite/session_store.h"

namespace appwrite {

class InMemorySessionStore final : public SessionStore
{
    Q_OBJECT
public:
    using SessionStore::SessionStore;

    QCoro::Task<std::optional<QString>> load() override;
    QCoro::Task<> save(QString session) override;
    QCoro::Task<> clear() override;

    // Synchronous access for tests and for the keychain fallback.
    const std::optional<QString> &value() const { return _session; }
    void setValue(std::optional<QString> session) { _session = std::move(session); }

private:
    std::optional<QString> _session;
};

} // namespace appwrite
