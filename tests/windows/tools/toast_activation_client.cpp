// Clicks a toast of Velkin the way Windows does: asks COM for the toast activator class (the CLSID on
// the Start-menu shortcut) as a local server, which starts velkin.exe with -Embedding when it is not
// running, and calls INotificationActivationCallback::Activate with the toast's launch argument.
//   toast_activation_client.exe LAUNCH_ARGUMENT    exit 0 when Activate returned S_OK
// Carrying the call to the other process needs the system's proxy for the interface (Windows has it).
#include "notification_activation_callback.h"
#include "notification_identity.h"

#include <windows.h>

#include <cstdio>
#include <objbase.h>

namespace {

int fail(const char *what, HRESULT result)
{
    std::printf("%s failed: 0x%08lx\n", what, static_cast<unsigned long>(result));
    return 1;
}

int activate(const wchar_t *launchArgument)
{
    CLSID clsid {};
    HRESULT hr = CLSIDFromString(velkin::windows::kToastActivatorClsid, &clsid);
    if (FAILED(hr))
        return fail("CLSIDFromString", hr);
    INotificationActivationCallback *callback = nullptr;
    hr = CoCreateInstance(clsid, nullptr, CLSCTX_LOCAL_SERVER, kIidActivationCallback,
                          reinterpret_cast<void **>(&callback));
    if (FAILED(hr))
        return fail("CoCreateInstance", hr);
    hr = callback->Activate(velkin::windows::kAppUserModelId, launchArgument, nullptr, 0);
    callback->Release();
    if (FAILED(hr))
        return fail("Activate", hr);
    std::printf("activated\n");
    return 0;
}

} // namespace

int wmain(int argc, wchar_t **argv)
{
    if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)))
        return 2;
    int code = 2;
    if (argc == 2)
        code = activate(argv[1]);
    std::fflush(stdout);
    CoUninitialize();
    return code;
}
