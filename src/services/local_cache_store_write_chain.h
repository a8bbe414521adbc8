// The cache store's one worker thread: file operations run there one after another, in the order
// they were appended, and each hands back a QFuture that a coroutine on the GUI thread can await
// (the completion is delivered through the awaiting thread's event loop).
#pragma once

#include <QFuture>
#include <QPromise>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <type_traits>

class QThread;

class LocalCacheWriteChain
{
public:
    LocalCacheWriteChain();
    // Runs every operation still queued, then stops the thread.
    ~LocalCacheWriteChain();
    LocalCacheWriteChain(const LocalCacheWriteChain &) = delete;
    LocalCacheWriteChain &operator=(const LocalCacheWriteChain &) = delete;

    // Queues operation (a copyable callable) behind every earlier one. An exception it throws is
    // kept in the future.
    template<typename Operation>
    auto append(Operation operation) -> QFuture<std::invoke_result_t<Operation &>>
    {
        using Result = std::invoke_result_t<Operation &>;
        auto promise = std::make_shared<QPromise<Result>>();
        QFuture<Result> future = promise->future();
        promise->start();
        appendJob([promise, operation = std::move(operation)]() mutable {
            try {
                if constexpr (std::is_void_v<Result>)
                    operation();
                else
                    promise->addResult(operation());
            } catch (...) {
                promise->setException(std::current_exception());
            }
            promise->finish();
        });
        return future;
    }

    // Blocks the caller until every queued operation has finished or bound has passed.
    // True when the queue is drained.
    bool waitUntilIdle(std::chrono::milliseconds bound);

private:
    void appendJob(std::function<void()> job);
    void run();

    std::mutex _mutex;
    std::condition_variable _wake; // a job arrived, or stop
    std::condition_variable _idle; // the queue ran empty
    std::deque<std::function<void()>> _jobs;
    bool _running = false; // a job is being run right now
    bool _stopping = false;
    std::unique_ptr<QThread> _thread;
};
