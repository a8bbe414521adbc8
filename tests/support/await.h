// Runs a coroutine to completion inside a test and hands back its value or its exception.
// QCoro::waitFor aborts the process when an exception escapes the task, so tests go through
// awaitResult(), which catches inside the coroutine and rethrows on the test's own stack.
#pragma once

#include <QCoroTask>

#include <exception>
#include <optional>
#include <variant>

namespace velkin::test {

template<typename T>
struct Outcome
{
    std::optional<T> value;
    std::exception_ptr error;
    bool ok() const { return !error; }
    // Rethrows the caught exception as type E and returns it, or nullopt when none or another type.
    template<typename E>
    std::optional<E> errorAs() const
    {
        if (!error)
            return std::nullopt;
        try {
            std::rethrow_exception(error);
        } catch (const E &e) {
            return e;
        } catch (...) {
            return std::nullopt;
        }
    }
};

template<>
struct Outcome<void>
{
    std::exception_ptr error;
    bool ok() const { return !error; }
    template<typename E>
    std::optional<E> errorAs() const
    {
        if (!error)
            return std::nullopt;
        try {
            std::rethrow_exception(error);
        } catch (const E &e) {
            return e;
        } catch (...) {
            return std::nullopt;
        }
    }
};

template<typename T>
Outcome<T> awaitResult(QCoro::Task<T> task)
{
    auto wrapper = [](QCoro::Task<T> inner) -> QCoro::Task<Outcome<T>> {
        Outcome<T> outcome;
        try {
            if constexpr (std::is_void_v<T>)
                co_await std::move(inner);
            else
                outcome.value = co_await std::move(inner);
        } catch (...) {
            outcome.error = std::current_exception();
        }
        co_return outcome;
    };
    return QCoro::waitFor(wrapper(std::move(task)));
}

} // namespace velkin::test
