// A reminder backend for controller tests: writes every call into a log instead of reaching the
// desktop, keeps the click callback so a test can "click" a notification, and can hold its
// initialisation or its immediate notifications until the test releases them, so a test can act
// while the controller is waiting for the backend.
#pragma once

#include "core/date_time.h"
#include "services/reminder_notification_backend.h"

#include <QStringList>

#include <coroutine>
#include <vector>

class RecordingReminderBackend final : public ReminderNotificationBackend
{
public:
    // "schedule <id> <title> | <body> | <payload> @ <yyyy-MM-dd HH:mm>", "show <id> <title> |
    // <body> | <payload>", "cancel <id>", "cancelAll", "initialize", "permissions".
    QStringList log;
    TapCallback tap;
    bool holdInitialize = false;
    bool holdShows = false;

    // A call still held when the test ends goes on, so its coroutines finish and are freed; the
    // controller is gone by then (the fixture destroys it first) and its waits end at once.
    ~RecordingReminderBackend() override { release(); }

    // What canShowNotifications() answers; a change is reported like a real backend's.
    void setAvailable(bool available)
    {
        if (_available == available)
            return;
        _available = available;
        if (_onAvailability)
            _onAvailability();
    }
    bool canShowNotifications() const override { return _available; }
    void setAvailabilityCallback(AvailabilityCallback callback) override
    {
        _onAvailability = std::move(callback);
    }

    // Lets every held call go on, in the order they were held.
    void release()
    {
        std::vector<std::coroutine_handle<>> held;
        held.swap(_held);
        for (const std::coroutine_handle<> handle : held)
            handle.resume();
    }
    int heldCount() const { return int(_held.size()); }

    // The log lines for one kind of call.
    QStringList callsOf(const QString &op) const
    {
        QStringList out;
        for (const QString &line : log) {
            if (line == op || line.startsWith(op + u' '))
                out << line;
        }
        return out;
    }

    QCoro::Task<> initialize(TapCallback onNotificationTap) override
    {
        log << QStringLiteral("initialize");
        if (onNotificationTap)
            tap = std::move(onNotificationTap);
        if (holdInitialize)
            co_await Held {this};
    }
    QCoro::Task<> requestPermissionsIfNeeded() override
    {
        log << QStringLiteral("permissions");
        co_return;
    }
    QCoro::Task<> schedule(QString title, QString body, int id, DateTime when, QString payload) override
    {
        log << QStringLiteral("schedule %1 %2 | %3 | %4 @ %5")
                   .arg(id)
                   .arg(title, body, payload, when.toLocalQDateTime().toString(u"yyyy-MM-dd HH:mm"));
        co_return;
    }
    QCoro::Task<> showImmediate(QString title, QString body, int id, QString payload) override
    {
        log << QStringLiteral("show %1 %2 | %3 | %4").arg(id).arg(title, body, payload);
        if (holdShows)
            co_await Held {this};
    }
    QCoro::Task<> cancel(int id) override
    {
        log << QStringLiteral("cancel %1").arg(id);
        co_return;
    }
    QCoro::Task<> cancelAll() override
    {
        log << QStringLiteral("cancelAll");
        co_return;
    }

private:
    struct Held
    {
        RecordingReminderBackend *backend;
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<> handle) { backend->_held.push_back(handle); }
        void await_resume() const noexcept { }
    };

    std::vector<std::coroutine_handle<>> _held;
    bool _available = true;
    AvailabilityCallback _onAvailability;
};
