// Entry of velkin_test_app: the app exactly as velkin runs it, with AppTestDriver reading
// commands from standard input before and after the entry starts.
#include "app_test_driver.h"
#include "run_velkin.h"

#include <QCoreApplication>

int main(int argc, char *argv[])
{
    velkin::PlatformHooks hooks;
    hooks.beforeStart = [](velkin::AppEntry &entry) -> QCoro::Task<> {
        auto *driver = new velkin::test::AppTestDriver(entry, QCoreApplication::instance());
        co_await driver->waitForStart();
    };
    return velkin::runVelkin(argc, argv, hooks);
}
