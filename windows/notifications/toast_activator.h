// The COM class behind the activator CLSID on the Start-menu shortcut (notification_identity.h).
// Windows calls its Activate with the clicked toast's launch argument, the task id: in the running
// app, or in a velkin.exe it starts for the click ("-Embedding") when the app is not running.
// Activations arrive on the thread that registered the class, through its messages.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace velkin::windows {

// True when COM started this process as the activator's server.
bool startedForActivation(int argc, char **argv);

class ToastActivator
{
public:
    using Activated = std::function<void(const std::wstring &launchArgument)>;

    ToastActivator();
    // Withdraws the class from COM.
    ~ToastActivator();
    ToastActivator(const ToastActivator &) = delete;
    ToastActivator &operator=(const ToastActivator &) = delete;

    // Offers the class to COM for this process (once; later calls return the first result).
    bool registerClass();
    // Runs the thread's messages until an activation came or boundMs passed; true when one came.
    bool waitForActivation(unsigned long boundMs);
    // The launch argument of the oldest activation no handler has taken yet.
    std::optional<std::wstring> takeQueued();
    // Where activations go from now on; those still queued go there first.
    void setHandler(Activated handler);

    struct State;

private:
    std::shared_ptr<State> _state;
    unsigned long _cookie = 0;
    bool _registered = false;
    bool _attempted = false;
};

} // namespace velkin::windows
