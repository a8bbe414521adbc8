// Writes the offline cache file for the controller: at once, or 150 ms after the last keystroke
// while a title or note is typed, and removes it when a session ends. It also keeps what the
// store reported about its health (a failing write, a copy that could not be read and was set
// aside) for the status line. What is written is asked of the owner at the moment of writing:
// a document, or none (nothing is cached signed out, in demo mode or while a session ends).
#pragma once

#include "core/clock.h"
#include "services/cached_workspace_state.h"
#include "services/local_cache_store.h"

#include <QCoroTask>
#include <QObject>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class CacheWriter : public QObject
{
    Q_OBJECT

public:
    using DocumentSource = std::function<std::optional<CachedWorkspaceState>()>;
    // Runs before each asynchronous write with the document about to be written.
    using BeforeWrite = std::function<void(const CachedWorkspaceState &)>;

    CacheWriter(std::shared_ptr<LocalCacheStore> store, TimerSource &timers, DocumentSource document,
                BeforeWrite beforeWrite, QObject *parent = nullptr);

    const std::shared_ptr<LocalCacheStore> &store() const { return m_store; }

    // A write now (started, not waited for), or after the typing pause when debounce is set.
    void write(bool debounce);
    // Writes now and completes when the store has the document.
    QCoro::Task<> writeNow();
    // For quitting: writes and blocks until every write has reached the disk or bound has passed.
    // True when nothing is left unwritten.
    bool writeBlocking(std::chrono::milliseconds bound);
    // Removes the cache file, waited for; a write waiting for the typing pause is dropped.
    QCoro::Task<> clear();
    // Drops a write waiting for the typing pause.
    void cancelPending();
    bool isWaitingForTypingPause() const;

    bool isWriteFailing() const { return m_isWriteFailing; }
    // A failing write (until one succeeds again), else, for the rest of this run, a saved copy
    // that could not be read and was kept aside. "" when none.
    QString problemMessage() const;
    // Takes the store's health after a load or save; emits healthChanged when the message changed.
    void takeHealth();

Q_SIGNALS:
    void healthChanged();

private:
    std::shared_ptr<LocalCacheStore> m_store;
    TimerSource &m_timers;
    DocumentSource m_document;
    BeforeWrite m_beforeWrite;
    OneShotTimer *m_debounceTimer = nullptr;
    bool m_isWriteFailing = false;
    std::optional<QString> m_setAsideFile;
};
