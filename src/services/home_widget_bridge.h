// Where the workspace would be mirrored to a home-screen widget of the operating system and
// the widget's changes read back. The desktop has no such widget, so nothing here does any
// work; the controller still reaches the bridge at the same points as on every platform.
#pragma once

class HomeWidgetBridge
{
public:
    // The process-wide bridge, created on first use.
    static HomeWidgetBridge &instance();

    HomeWidgetBridge(const HomeWidgetBridge &) = delete;
    HomeWidgetBridge &operator=(const HomeWidgetBridge &) = delete;

    // Whether a home-screen widget is attached; nothing on this platform attaches one.
    bool isWidgetAttached() const { return _widgetAttached; }

private:
    HomeWidgetBridge() = default;
    bool _widgetAttached = false;
};
