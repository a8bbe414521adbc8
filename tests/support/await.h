// Runs a coroutine to completion inside a test and hands back its value or its exception.
// QCoro::waitFor aborts the process when an exception escapes the task, so tests go through
// awaitResult(), which catches inside the coroutine and rethrows on the test's own stack.
#pragma once

#include <QCoroTask>

#include <exception>
#include <optional>
#include <type_traits>
#include <variant>

namespace velkin::test {

template<typename T> struct Outcome
{
    std::optional<T> value;
    std::exception_ptr error;
    bool ok() const { return !error; }
    // Rethrows the caught exception as type E and returns it, or nullopt when none or another type.
    template<typename E> std::optional<E> errorAs() const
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

template<> struct Outcome<void>
{
    std::exception_ptr error;
    bool ok() const { return !error; }
    template<typename E> std::optional<E> errorAs() const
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

// The task's value or exception, caught inside the coroutine.
template<typename T> QCoro::Task<Outcome<T>> outcomeOf(QCoro::Task<T> task)
{
    Outcome<T> outcome;
    try {
        if constexpr (std::is_void_v<T>)
            co_await std::move(task);
        else
            outcome.value = co_await std::move(task);
    } catch (...) {
        outcome.error = std::current_exception();
    }
    co_return outcome;
}

template<typename T> Outcome<T> awaitResult(QCoro::Task<T> task)
{
    return QCoro::waitFor(outcomeOf(std::move(task)));
}

} // namespace velkin::test
