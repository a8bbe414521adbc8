// Starting a coroutine "without waiting": the task runs on by itself and any exception it
// throws is caught and logged here instead of vanishing inside a dropped QCoro::Task.
#pragma once

#include <QCoroTask>
#include <QLoggingCategory>

#include <exception>

Q_DECLARE_LOGGING_CATEGORY(velkinAsync)

namespace velkin {

namespace detail {
void logDetachedFailure(const char *what);
}

template<typename T> void startDetached(QCoro::Task<T> task)
{
    [](QCoro::Task<T> inner) -> QCoro::Task<> {
        try {
            co_await std::move(inner);
        } catch (const std::exception &e) {
            detail::logDetachedFailure(e.what());
        } catch (...) {
            detail::logDetachedFailure("unknown exception");
        }
    }(std::move(task));
}

} // namespace velkin
