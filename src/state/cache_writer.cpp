/*
 * Each save asks m_document for the current state at the moment of writing and hands it to the
 * store, so a delayed write carries the latest edits. Writing, clearing and quitting all stop the
 * debounce timer first, which keeps an older request from firing afterwards. Health is read back
 * from the store once an asynchronous save has finished.
 */
#include "state/cache_writer.h"

#include "core/async.h"

#include <QPointer>

using namespace Qt::StringLiterals;

namespace {

constexpr std::chrono::milliseconds kTypingPause {150};

} // namespace

CacheWriter::CacheWriter(std::shared_ptr<LocalCacheStore> store, TimerSource &timers, DocumentSource document,
                         BeforeWrite beforeWrite, QObject *parent)
    : QObject(parent), m_store(std::move(store)), m_timers(timers), m_document(std::move(document)),
      m_beforeWrite(std::move(beforeWrite))
{ }

void CacheWriter::write(bool debounce)
{
    cancelPending();
    if (!debounce) {
        velkin::startDetached(writeNow());
        return;
    }
    if (!m_debounceTimer) {
        m_debounceTimer = m_timers.createTimer(this);
        connect(m_debounceTimer, &OneShotTimer::timeout, this, [this] { velkin::startDetached(writeNow()); });
    }
    // The pause restarts with each call: calls at 0, 100 and 200 ms lead to one write at 350 ms.
    m_debounceTimer->start(kTypingPause);
}

QCoro::Task<> CacheWriter::writeNow()
{
    cancelPending();
    std::optional<CachedWorkspaceState> state = m_document();
    // The store is held here, so a write that is still running outlives a destroyed writer.
    std::shared_ptr<LocalCacheStore> store = m_store;
    if (store && state) {
        // The writer may be destroyed during the save, so its members are used after the wait only
        // if this pointer is still set.
        QPointer<CacheWriter> self(this);
        m_beforeWrite(*state);
        co_await store->save(std::move(*state));
        if (self)
            takeHealth();
    }
}

bool CacheWriter::writeBlocking(std::chrono::milliseconds bound)
{
    cancelPending();
    if (!m_store)
        return true;
    // Without a document nothing new is saved, but the wait below still covers writes started
    // earlier.
    if (std::optional<CachedWorkspaceState> state = m_document())
        velkin::startDetached(m_store->save(std::move(*state)));
    return m_store->waitForPendingWrites(bound);
}

QCoro::Task<> CacheWriter::clear()
{
    cancelPending();
    std::shared_ptr<LocalCacheStore> store = m_store;
    if (store)
        co_await store->clear();
}

void CacheWriter::cancelPending()
{
    if (m_debounceTimer)
        m_debounceTimer->stop();
}

bool CacheWriter::isWaitingForTypingPause() const
{
    return m_debounceTimer && m_debounceTimer->isActive();
}

QString CacheWriter::problemMessage() const
{
    if (m_isWriteFailing)
        return u"Can't save on this device (disk full or read-only?) — recent changes will be lost when Velkin closes."_s;
    if (m_setAsideFile)
        return u"The saved offline copy could not be read; it was kept as %1."_s.arg(*m_setAsideFile);
    return {};
}

void CacheWriter::takeHealth()
{
    if (!m_store)
        return;
    // Texts are compared, not fields: a file set aside while writes keep failing leaves the
    // message as it was, so no signal is sent.
    const QString before = problemMessage();
    m_isWriteFailing = m_store->isWriteFailing();
    if (std::optional<QString> setAside = m_store->takeSetAsideFile())
        m_setAsideFile = std::move(setAside);
    if (problemMessage() != before)
        Q_EMIT healthChanged();
}
