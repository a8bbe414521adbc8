// The composition root: the controller and theme handed to QML, the watchers started, and the
// application's lifecycle mapped onto the controller (resume refreshes the day; the first
// activation at start-up is no resume; quitting ends the controller's notifications).
#include "core/manual_clock.h"
#include "qml/app/app_entry.h"
#include "qml/app/qml_types.h"
#include "recording_reminder_backend.h"

#include <QGuiApplication>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

class TstAppEntry : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void buildsRegistersAndMapsTheLifecycle()
    {
        ManualClock clock(DateTime::fromLocal(2025, 3, 9, 12, 0));
        RecordingReminderBackend backend;
        ControllerServices services;
        services.clock = &clock;
        services.timers = &clock;
        services.reminderBackend = &backend;
        {
            velkin::AppEntry entry(services);
            QCOMPARE(TodoControllerForeign::instance, &entry.controller());
            QCOMPARE(AppThemeForeign::instance, &entry.theme());

            entry.start(*qGuiApp);
            QCoreApplication::processEvents();
            QVERIFY(entry.controller().dayRolloverActive());
            QVERIFY(entry.controller().reminderWatcherActive());

            QSignalSpy changed(&entry.controller(), &TodoController::changed);
            // The next day arrives while the watcher's timer has not fired (a suspended machine).
            clock.setNow(DateTime::fromLocal(2025, 3, 10, 9, 0));
            entry.onApplicationStateChanged(Qt::ApplicationActive);
            QCOMPARE(changed.count(), 0);

            entry.onApplicationStateChanged(Qt::ApplicationHidden);
            entry.onApplicationStateChanged(Qt::ApplicationActive);
            QVERIFY(changed.count() >= 1);
            // The day was taken in on resume; asking again finds nothing new.
            QVERIFY(!entry.controller().refreshForDayChange());

            entry.onQuit();
            changed.clear();
            entry.controller().toggleDarkMode();
            QCOMPARE(changed.count(), 0);
        }
        QCOMPARE(TodoControllerForeign::instance, nullptr);
        QCOMPARE(AppThemeForeign::instance, nullptr);
    }
};

QTEST_MAIN(TstAppEntry)
#include "tst_app_entry.moc"
