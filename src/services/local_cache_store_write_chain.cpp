/*
 * Runs jobs one at a time on its own thread, in the order they were queued. Callers push under the
 * mutex and signal _wake; run() takes the front job and signals _idle once the queue is empty.
 */
#include "services/local_cache_store_write_chain.h"

#include <QThread>

using namespace Qt::StringLiterals;

LocalCacheWriteChain::LocalCacheWriteChain()
{
    _thread.reset(QThread::create([this] { run(); }));
    _thread->setObjectName(u"velkin-cache-writer"_s);
    _thread->start();
}

LocalCacheWriteChain::~LocalCacheWriteChain()
{
    {
        std::lock_guard lock(_mutex);
        _stopping = true;
    }
    _wake.notify_one();
    _thread->wait();
}

void LocalCacheWriteChain::appendJob(std::function<void()> job)
{
    {
        std::lock_guard lock(_mutex);
        _jobs.push_back(std::move(job));
    }
    _wake.notify_one();
}

bool LocalCacheWriteChain::waitUntilIdle(std::chrono::milliseconds bound)
{
    std::unique_lock lock(_mutex);
    // An empty queue is not enough: run() pops a job before calling it, so _running covers the one
    // still executing.
    return _idle.wait_for(lock, bound, [this] { return _jobs.empty() && !_running; });
}

void LocalCacheWriteChain::run()
{
    std::unique_lock lock(_mutex);
    for (;;) {
        _wake.wait(lock, [this] { return _stopping || !_jobs.empty(); });
        if (_jobs.empty())
            return; // stopping, and nothing left to do
        std::function<void()> job = std::move(_jobs.front());
        _jobs.pop_front();
        _running = true;
        // Unlocked while the job runs, so appendJob() does not have to wait for it to end.
        lock.unlock();
        job();
        job = nullptr; // release what the job holds before the queue may report idle
        lock.lock();
        _running = false;
        if (_jobs.empty())
            _idle.notify_all();
    }
}
