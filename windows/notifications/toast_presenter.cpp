/*
 * Shows toasts through the Windows Runtime and reports clicks on them. open() looks up the
 * runtime's entry points, then obtains a notifier for the app's id and a toast factory, and show()
 * needs both. show() builds XML, turns it into a toast with a click handler, and keeps the shown
 * toast by id so that close() can hide it. A click is queued to the thread of the Qt application
 * object. The callback sits in an object shared with the handlers, which the destructor empties,
 * so the presenter belongs on that same thread.
 */
#include "toast_presenter.h"

#include "notification_identity.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <windows.h>

#include <atomic>
#include <inspectable.h>
#include <memory>
#include <shobjidl.h>
#include <winstring.h>

namespace velkin::windows {

namespace {

// The few Windows Runtime interfaces a toast needs, declared by hand: mingw-w64 ships no headers
// for Windows.UI.Notifications. Method order follows the Windows SDK's metadata.
struct EventToken
{
    // Passed by value to the remove methods, so its size is part of the binary call.
    __int64 value;
};

// Calls go by vtable position, so methods nobody calls here must stay, in this order; types not
// declared here are passed as IInspectable pointers.
struct IXmlDocumentIO : IInspectable
{
    virtual HRESULT STDMETHODCALLTYPE LoadXml(HSTRING xml) = 0;
    virtual HRESULT STDMETHODCALLTYPE LoadXmlWithSettings(HSTRING xml, IInspectable *settings) = 0;
    virtual HRESULT STDMETHODCALLTYPE SaveToFileAsync(IInspectable *file, IInspectable **operation) = 0;
};

struct IToastNotification : IInspectable
{
    virtual HRESULT STDMETHODCALLTYPE get_Content(IInspectable **content) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_ExpirationTime(IInspectable *value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_ExpirationTime(IInspectable **value) = 0;
    virtual HRESULT STDMETHODCALLTYPE add_Dismissed(IUnknown *handler, EventToken *token) = 0;
    virtual HRESULT STDMETHODCALLTYPE remove_Dismissed(EventToken token) = 0;
    virtual HRESULT STDMETHODCALLTYPE add_Activated(IUnknown *handler, EventToken *token) = 0;
    virtual HRESULT STDMETHODCALLTYPE remove_Activated(EventToken token) = 0;
    virtual HRESULT STDMETHODCALLTYPE add_Failed(IUnknown *handler, EventToken *token) = 0;
    virtual HRESULT STDMETHODCALLTYPE remove_Failed(EventToken token) = 0;
};

struct IToastNotifier : IInspectable
{
    virtual HRESULT STDMETHODCALLTYPE Show(IToastNotification *notification) = 0;
    virtual HRESULT STDMETHODCALLTYPE Hide(IToastNotification *notification) = 0;
};

struct IToastNotificationManagerStatics : IInspectable
{
    virtual HRESULT STDMETHODCALLTYPE CreateToastNotifier(IToastNotifier **notifier) = 0;
    virtual HRESULT STDMETHODCALLTYPE CreateToastNotifierWithId(HSTRING id, IToastNotifier **notifier) = 0;
};

struct IToastNotificationFactory : IInspectable
{
    virtual HRESULT STDMETHODCALLTYPE CreateToastNotification(IInspectable *content,
                                                              IToastNotification **toast) = 0;
};

struct IToastActivatedEventArgs : IInspectable
{
    virtual HRESULT STDMETHODCALLTYPE get_Arguments(HSTRING *arguments) = 0;
};

constexpr GUID kIidToastManagerStatics = {
    0x50ac103f, 0xd235, 0x4598, {0xbb, 0xef, 0x98, 0xfe, 0x4d, 0x1a, 0x3a, 0xd4}};
constexpr GUID kIidToastFactory = {
    0x04124b20, 0x82c6, 0x4229, {0xb1, 0x09, 0xfd, 0x9e, 0xd4, 0x66, 0x2b, 0x53}};
constexpr GUID kIidXmlDocumentIO = {
    0x6cd0e74e, 0xee65, 0x4489, {0x9e, 0xbf, 0xca, 0x43, 0xe8, 0x7b, 0xa6, 0x37}};
constexpr GUID kIidToastActivatedArgs = {
    0xe3bf92f3, 0xc197, 0x436f, {0x82, 0x65, 0x06, 0x25, 0x82, 0x4f, 0x8d, 0xac}};
// TypedEventHandler<ToastNotification, Object>
constexpr GUID kIidActivatedHandler = {
    0xab54de2d, 0x97d9, 0x5528, {0xb6, 0xad, 0x10, 0x5a, 0xfe, 0x15, 0x65, 0x30}};

// combase's Windows Runtime entry points, looked up at run time: where they are missing, toasts are
// not available and the balloon takes over.
struct Combase
{
    using GetFactory = HRESULT(WINAPI *)(HSTRING, REFIID, void **);
    using Activate = HRESULT(WINAPI *)(HSTRING, IInspectable **);
    using CreateString = HRESULT(WINAPI *)(LPCWSTR, UINT32, HSTRING *);
    using DeleteString = HRESULT(WINAPI *)(HSTRING);
    using RawBuffer = PCWSTR(WINAPI *)(HSTRING, UINT32 *);

    HMODULE module = nullptr;
    GetFactory getFactory = nullptr;
    Activate activate = nullptr;
    CreateString createString = nullptr;
    DeleteString deleteString = nullptr;
    RawBuffer rawBuffer = nullptr;

    // Through void (*)(), the one function pointer type a FARPROC may be cast from without a warning.
    template<typename F> F procedure(const char *name) const
    {
        // A missing export gives null, which load() checks; F must match the export's real
        // signature, as the cast checks nothing.
        return reinterpret_cast<F>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
    }

    bool load()
    {
        // The module is never freed, so function pointers copied into click handlers stay valid
        // after the presenter is gone.
        module = LoadLibraryW(L"combase.dll");
        if (!module)
            return false;
        getFactory = procedure<GetFactory>("RoGetActivationFactory");
        activate = procedure<Activate>("RoActivateInstance");
        createString = procedure<CreateString>("WindowsCreateString");
        deleteString = procedure<DeleteString>("WindowsDeleteString");
        rawBuffer = procedure<RawBuffer>("WindowsGetStringRawBuffer");
        // All five or none: later code calls these pointers without testing them.
        return getFactory && activate && createString && deleteString && rawBuffer;
    }
};

// An HSTRING that deletes itself.
class RuntimeString
{
public:
    // The value is null after a failure, and for an empty text as well, so callers test get()
    // before use.
    RuntimeString(const Combase &combase, const std::wstring &text) : _combase(combase)
    {
        if (FAILED(combase.createString(text.c_str(), static_cast<UINT32>(text.size()), &_value)))
            _value = nullptr;
    }
    ~RuntimeString()
    {
        if (_value)
            _combase.deleteString(_value);
    }
    RuntimeString(const RuntimeString &) = delete;
    RuntimeString &operator=(const RuntimeString &) = delete;
    HSTRING get() const { return _value; }

private:
    // Only referenced, so the Combase must outlive the string.
    const Combase &_combase;
    HSTRING _value = nullptr;
};

// Takes the pointer by reference and nulls it, so a second release does nothing and null means not
// held.
template<typename T> void release(T *&pointer)
{
    if (pointer) {
        pointer->Release();
        pointer = nullptr;
    }
}

QString xmlEscaped(const QString &text)
{
    // The apostrophe comes last: done first, the ampersand of its entity would be escaped again.
    // Tom's & Ann becomes Tom&apos;s &amp; Ann.
    return text.toHtmlEscaped().replace(QLatin1Char('\''), QLatin1String("&apos;"));
}

// The click on a toast arrives on a thread of the notification platform; the payload is handed to
// the GUI thread, where the presenter may have gone meanwhile (the shared callback is then empty).
class ActivatedHandler final : public IUnknown
{
public:
    ActivatedHandler(const Combase &combase, std::shared_ptr<NotificationPresenter::Clicked> clicked)
        : _combase(combase), _clicked(std::move(clicked))
    { }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void **object) override
    {
        // IAgileObject tells COM the handler may be called on any thread directly, without
        // marshalling.
        if (iid == IID_IUnknown || iid == kIidActivatedHandler || iid == IID_IAgileObject) {
            *object = this;
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++_references; }
    ULONG STDMETHODCALLTYPE Release() override
    {
        const ULONG left = --_references;
        if (left == 0)
            delete this;
        return left;
    }
    // Must stay the first virtual method after the three of IUnknown, since the platform calls the
    // delegate by that vtable position. Without readable event arguments the click is dropped; if
    // only the argument string is empty or fails, an empty payload is still delivered.
    virtual HRESULT STDMETHODCALLTYPE Invoke(IToastNotification *, IInspectable *arguments)
    {
        IToastActivatedEventArgs *activated = nullptr;
        if (!arguments
            || FAILED(
                arguments->QueryInterface(kIidToastActivatedArgs, reinterpret_cast<void **>(&activated))))
            return S_OK;
        HSTRING text = nullptr;
        QString payload;
        if (SUCCEEDED(activated->get_Arguments(&text)) && text) {
            UINT32 length = 0;
            const PCWSTR raw = _combase.rawBuffer(text, &length);
            payload = QString::fromWCharArray(raw, static_cast<qsizetype>(length));
            _combase.deleteString(text);
        }
        activated->Release();
        // The lambda captures this copy and not the handler, which may be released before the
        // queued call runs.
        std::shared_ptr<NotificationPresenter::Clicked> clicked = _clicked;
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [clicked, payload] {
                if (*clicked)
                    (*clicked)(payload);
            },
            Qt::QueuedConnection);
        return S_OK;
    }

private:
    ~ActivatedHandler() = default;
    Combase _combase; // a copy: toasts in the Action Center may be clicked after the presenter went
    std::shared_ptr<NotificationPresenter::Clicked> _clicked;
    std::atomic<ULONG> _references {1};
};

} // namespace

struct ToastPresenter::Runtime
{
    Combase combase;
    IToastNotifier *notifier = nullptr;
    IToastNotificationFactory *factory = nullptr;
    // Shared with each click handler; emptying the function inside disables them all at once,
    // while the handlers keep the object itself alive.
    std::shared_ptr<Clicked> clicked = std::make_shared<Clicked>();
};

// Gives the process the same id that open() hands to the notifier; Windows expects it at startup,
// before the first window appears.
void setAppUserModelId()
{
    SetCurrentProcessExplicitAppUserModelID(kAppUserModelId);
}

ToastPresenter::ToastPresenter() : _runtime(new Runtime)
{ }

ToastPresenter::~ToastPresenter()
{
    *_runtime->clicked = {};
    // Released without Hide(), so toasts already on screen or in the Action Center are not
    // withdrawn.
    for (IInspectable *toast : std::as_const(_shown))
        toast->Release();
    release(_runtime->factory);
    release(_runtime->notifier);
    delete _runtime;
}

// Succeeds only with both notifier and factory in hand; needs COM initialised on the calling
// thread.
bool ToastPresenter::open(Clicked onClicked)
{
    Runtime &rt = *_runtime;
    *rt.clicked = std::move(onClicked);
    if (!rt.combase.load())
        return false;
    IToastNotificationManagerStatics *manager = nullptr;
    {
        RuntimeString name(rt.combase, L"Windows.UI.Notifications.ToastNotificationManager");
        if (!name.get()
            || FAILED(rt.combase.getFactory(name.get(), kIidToastManagerStatics,
                                            reinterpret_cast<void **>(&manager))))
            return false;
    }
    RuntimeString id(rt.combase, kAppUserModelId);
    const HRESULT made = id.get() ? manager->CreateToastNotifierWithId(id.get(), &rt.notifier) : E_FAIL;
    // Needed only to make the notifier, and released before the check so both outcomes free it.
    manager->Release();
    if (FAILED(made) || !rt.notifier)
        return false;
    RuntimeString toastClass(rt.combase, L"Windows.UI.Notifications.ToastNotification");
    if (!toastClass.get()
        || FAILED(rt.combase.getFactory(toastClass.get(), kIidToastFactory,
                                        reinterpret_cast<void **>(&rt.factory)))) {
        // Nulled again, so show() refuses after a failed open().
        release(rt.notifier);
        return false;
    }
    return true;
}

bool ToastPresenter::show(int id, const QString &title, const QString &body, const QString &payload)
{
    Runtime &rt = *_runtime;
    if (!rt.notifier || !rt.factory)
        return false;
    // One arg() call fills all three places in a single pass, so a title containing %3 is kept as
    // text and not replaced by the body.
    const QString xml = QStringLiteral("<toast launch=\"%1\"><visual><binding template=\"ToastGeneric\">"
                                       "<text>%2</text><text>%3</text></binding></visual></toast>")
                            .arg(xmlEscaped(payload), xmlEscaped(title), xmlEscaped(body));
    IInspectable *document = nullptr;
    IXmlDocumentIO *documentIO = nullptr;
    IToastNotification *toast = nullptr;
    bool shown = false;
    {
        RuntimeString documentClass(rt.combase, L"Windows.Data.Xml.Dom.XmlDocument");
        RuntimeString text(rt.combase, xml.toStdWString());
        // Each step runs only if the one before succeeded; pointers not reached stay null, which
        // the releases at the end accept.
        if (documentClass.get() && text.get()
            && SUCCEEDED(rt.combase.activate(documentClass.get(), &document))
            && SUCCEEDED(document->QueryInterface(kIidXmlDocumentIO, reinterpret_cast<void **>(&documentIO)))
            && SUCCEEDED(documentIO->LoadXml(text.get()))
            && SUCCEEDED(rt.factory->CreateToastNotification(document, &toast))) {
            auto *handler = new ActivatedHandler(rt.combase, rt.clicked);
            EventToken token {};
            toast->add_Activated(handler, &token);
            // Drops the creator's reference; the one taken by add_Activated() keeps the handler
            // alive with the toast.
            handler->Release();
            // An earlier toast with this id goes first, because insert() would overwrite its
            // pointer without releasing it.
            close(id);
            shown = SUCCEEDED(rt.notifier->Show(toast));
            if (shown) {
                // _shown now owns the reference, and nulling the local pointer keeps release()
                // from dropping it.
                _shown.insert(id, toast);
                toast = nullptr;
            }
        }
    }
    release(toast);
    release(documentIO);
    release(document);
    return shown;
}

void ToastPresenter::close(int id)
{
    IInspectable *toast = _shown.take(id);
    if (!toast)
        return;
    // The notifier is set here, since entries exist only after a successful Show(); the cast is
    // valid because show() stores nothing else.
    _runtime->notifier->Hide(static_cast<IToastNotification *>(toast));
    toast->Release();
}

void ToastPresenter::closeAll()
{
    // A copy of the keys, because close() removes entries from _shown during the loop.
    const QList<int> ids = _shown.keys();
    for (const int id : ids)
        close(id);
}

} // namespace velkin::windows
