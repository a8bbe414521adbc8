#include "services/appwrite/in_memory_session_store.h"

namespace appwrite {

QCoro::Task<std::optional<QString>> InMemorySessionStore::load()
{
    // A copy: QCoro 0.8 moves from an lvalue handed to co_return, which would empty the member.
    co_return std::optional<QString>(_session);
}

QCoro::Task<> InMemorySessionStore::save(QString session)
{
    _session = std::move(session);
    co_return;
}

QCoro::Task<> InMemorySessionStore::clear()
{
    _session.reset();
    co_return;
}

} // namespace appwrite
