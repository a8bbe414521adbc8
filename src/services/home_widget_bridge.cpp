/*
 * Hands out one shared bridge object, built on first use.
 */
#include "services/home_widget_bridge.h"

HomeWidgetBridge &HomeWidgetBridge::instance()
{
    static HomeWidgetBridge bridge;
    return bridge;
}
