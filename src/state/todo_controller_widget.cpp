// The controller's side of the home-widget bridge: reached after every notification and on the
// widget read-back, so a platform with a home-screen widget attaches at these two points.
#include "services/home_widget_bridge.h"
#include "state/todo_controller.h"

void TodoController::_scheduleWidgetSync()
{
    // The desktop has no home-screen widget: reaching the bridge is all there is to do.
    HomeWidgetBridge::instance();
}

QCoro::Task<> TodoController::syncFromHomeWidget()
{
    HomeWidgetBridge::instance();
    co_return;
}
