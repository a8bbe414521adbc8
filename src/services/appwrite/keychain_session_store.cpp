/*
 * Moves one session text in and out of the system keychain with asynchronous jobs. load(), save()
 * and clear() each build a job in their own coroutine frame and wait in run() for it to finish.
 * The first failure, a missing entry aside, sets _keychainUnavailable for good, and from then on
 * the three work on _memory alone.
 */
#include "services/appwrite/keychain_session_store.h"

#include <QCoroSignal>
#include <QLoggingCategory>
#include <qt6keychain/keychain.h>

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(velkinSession, "velkin.session", QtInfoMsg)

namespace appwrite {

const char *const KeychainSessionStore::serviceName = "Velkin";

namespace {

// Runs a keychain job to its end; the job stays owned by the caller's frame.
QCoro::Task<> run(QKeychain::Job &job)
{
    // By default a job deletes itself when finished, which must not happen to an object living in
    // a coroutine frame.
    job.setAutoDelete(false);
    job.setInsecureFallback(false);
    job.start();
    co_await qCoro(&job, &QKeychain::Job::finished);
}

} // namespace

KeychainSessionStore::KeychainSessionStore(const QUrl &endpoint, const QString &projectId, QObject *parent)
    : SessionStore(parent), _key(u"appwrite-session %1 %2"_s.arg(projectId, endpoint.toString()))
{ }

void KeychainSessionStore::fallBackToMemory(const QString &why)
{
    if (!_keychainUnavailable)
        qCWarning(velkinSession) << "system keychain unavailable, the session is kept for this run only:"
                                 << why;
    _keychainUnavailable = true;
}

QCoro::Task<std::optional<QString>> KeychainSessionStore::load()
{
    if (_keychainUnavailable)
        co_return std::optional<QString>(_memory); // a copy: co_return moves from lvalues
    QKeychain::ReadPasswordJob job(QString::fromLatin1(serviceName));
    job.setKey(_key);
    co_await run(job);
    if (job.error() == QKeychain::NoError) {
        const QString value = job.textData();
        // An empty stored text counts as no session.
        co_return value.isEmpty() ? std::nullopt : std::optional<QString>(value);
    }
    if (job.error() != QKeychain::EntryNotFound)
        fallBackToMemory(job.errorString());
    // After EntryNotFound this is usually empty, but it holds the session while a save() is still
    // writing.
    co_return std::optional<QString>(_memory); // a copy: co_return moves from lvalues
}

QCoro::Task<> KeychainSessionStore::save(QString session)
{
    // Set before the wait, so a failed write leaves the session already in memory; success resets
    // it below.
    _memory = session;
    if (_keychainUnavailable)
        co_return;
    QKeychain::WritePasswordJob job(QString::fromLatin1(serviceName));
    job.setKey(_key);
    job.setTextData(session);
    co_await run(job);
    if (job.error() != QKeychain::NoError)
        fallBackToMemory(job.errorString());
    else
        _memory.reset();
}

QCoro::Task<> KeychainSessionStore::clear()
{
    _memory.reset();
    if (_keychainUnavailable)
        co_return;
    QKeychain::DeletePasswordJob job(QString::fromLatin1(serviceName));
    job.setKey(_key);
    co_await run(job);
    // Deleting an entry that does not exist has reached its goal, so it causes no fallback.
    if (job.error() != QKeychain::NoError && job.error() != QKeychain::EntryNotFound)
        fallBackToMemory(job.errorString());
}

} // namespace appwrite
