/*
 * Acts as a COM server for toast clicks and passes their launch arguments to a handler.
 * registerClass() gives COM a factory, the factory makes callback objects, and their Activate()
 * forwards into the shared State, which queues arguments until a handler is set. The activator
 * owns State, while the COM objects hold weak references and may outlive it. State has no lock, so
 * activations and calls to the activator belong on one thread, with COM initialised there before
 * registerClass().
 */
#include "toast_activator.h"

#include "notification_activation_callback.h"
#include "notification_identity.h"

#include <windows.h>

#include <atomic>
#include <cwchar>
#include <objbase.h>

namespace velkin::windows {

namespace {

// The count starts at one for the creator, who must call Release() after handing the object on.
template<typename Interface> class ComObject : public Interface
{
public:
    ULONG STDMETHODCALLTYPE AddRef() override { return ++_references; }
    ULONG STDMETHODCALLTYPE Release() override
    {
        const ULONG left = --_references;
        if (left == 0)
            delete this;
        return left;
    }

protected:
    virtual ~ComObject() = default;
    // Success adds a reference that the caller must release; an unknown interface gives null.
    HRESULT answer(REFIID iid, const GUID &own, void **object)
    {
        if (iid == IID_IUnknown || iid == own) {
            *object = static_cast<Interface *>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }

private:
    std::atomic<ULONG> _references {1};
};

} // namespace

struct ToastActivator::State
{
    std::deque<std::wstring> queued;
    Activated handler;

    void activated(std::wstring argument)
    {
        if (handler)
            handler(argument);
        else
            queued.push_back(std::move(argument));
    }
};

namespace {

class ActivationCallback final : public ComObject<INotificationActivationCallback>
{
public:
    explicit ActivationCallback(std::weak_ptr<ToastActivator::State> state) : _state(std::move(state)) { }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void **object) override
    {
        return answer(iid, kIidActivationCallback, object);
    }
    HRESULT STDMETHODCALLTYPE Activate(LPCWSTR, LPCWSTR invokedArgs, const UserInputEntry *, ULONG) override
    {
        // The activator may have been withdrawn while COM still held this object.
        if (const std::shared_ptr<ToastActivator::State> state = _state.lock())
            state->activated(invokedArgs ? std::wstring(invokedArgs) : std::wstring());
        return S_OK;
    }

private:
    std::weak_ptr<ToastActivator::State> _state;
};

class ActivatorFactory final : public ComObject<IClassFactory>
{
public:
    explicit ActivatorFactory(std::weak_ptr<ToastActivator::State> state) : _state(std::move(state)) { }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void **object) override
    {
        return answer(iid, IID_IClassFactory, object);
    }
    HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown *outer, REFIID iid, void **object) override
    {
        *object = nullptr;
        if (outer)
            return CLASS_E_NOAGGREGATION;
        // The new object holds one reference, QueryInterface() adds the caller's, and Release()
        // drops the first; if the query fails, Release() deletes the object.
        auto *callback = new ActivationCallback(_state);
        const HRESULT result = callback->QueryInterface(iid, object);
        callback->Release();
        return result;
    }
    HRESULT STDMETHODCALLTYPE LockServer(BOOL) override { return S_OK; }

private:
    std::weak_ptr<ToastActivator::State> _state;
};

bool isEmbeddingSwitch(const char *argument)
{
    // An empty argument fails the first test, so argument + 1 stays inside the string; the case of
    // the letters is ignored.
    return (argument[0] == '-' || argument[0] == '/') && _stricmp(argument + 1, "Embedding") == 0;
}

} // namespace

bool startedForActivation(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i) {
        if (argv[i] && isEmbeddingSwitch(argv[i]))
            return true;
    }
    return false;
}

ToastActivator::ToastActivator() : _state(std::make_shared<State>())
{ }

ToastActivator::~ToastActivator()
{
    if (_registered)
        CoRevokeClassObject(_cookie);
}

bool ToastActivator::registerClass()
{
    if (_attempted)
        return _registered;
    _attempted = true;
    CLSID clsid {};
    if (FAILED(CLSIDFromString(kToastActivatorClsid, &clsid)))
        return false;
    auto *factory = new ActivatorFactory(_state);
    DWORD cookie = 0;
    _registered =
        SUCCEEDED(CoRegisterClassObject(clsid, factory, CLSCTX_LOCAL_SERVER, REGCLS_MULTIPLEUSE, &cookie));
    // COM holds its own reference while the class is registered; after a failed registration this
    // deletes the factory.
    factory->Release();
    _cookie = cookie;
    return _registered;
}

// Watches the queue, so it belongs before setHandler(): with a handler set, activations bypass the
// queue.
bool ToastActivator::waitForActivation(unsigned long boundMs)
{
    // A fixed end keeps wake-ups from extending the wait: with 5000 ms and a wake-up after 1200,
    // the next wait is 3800.
    const ULONGLONG end = GetTickCount64() + boundMs;
    while (_state->queued.empty()) {
        const ULONGLONG now = GetTickCount64();
        if (now >= end)
            return false;
        // MWMO_INPUTAVAILABLE also returns for messages already seen but left in the queue, which
        // would otherwise be slept past.
        MsgWaitForMultipleObjectsEx(0, nullptr, static_cast<DWORD>(end - now), QS_ALLINPUT,
                                    MWMO_INPUTAVAILABLE);
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }
    return true;
}

std::optional<std::wstring> ToastActivator::takeQueued()
{
    if (_state->queued.empty())
        return std::nullopt;
    std::wstring first = std::move(_state->queued.front());
    _state->queued.pop_front();
    return first;
}

void ToastActivator::setHandler(Activated handler)
{
    _state->handler = std::move(handler);
    // Each entry leaves the queue before its handler call; an empty handler leaves the queue
    // untouched.
    while (_state->handler && !_state->queued.empty())
        _state->handler(*takeQueued());
}

} // namespace velkin::windows
