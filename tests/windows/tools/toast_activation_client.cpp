// Clicks a toast of Velkin the way Windows does: asks COM for the toast activator class (the CLSID on
// the Start-menu shortcut) as a local server, which starts velkin.exe with -Embedding when it is not
// running, and calls INotificationActivationCallback::Activate with the toast's launch argument.
//   toast_activation_client.exe LAUNCH_ARGUMENT           exit 0 when Activate returned S_OK
//   toast_activation_client.exe --marshaling TYPELIB_PATH describes the interface in a type library
//       and registers it, so COM can carry the call between processes (Windows has that proxy
//       built in; Wine has none)
#include "notification_identity.h"

#include <cstdio>
#include <cwchar>
#include <oaidl.h>
#include <objbase.h>
#include <oleauto.h>
#include <windows.h>

namespace {

struct UserInputEntry
{
    LPCWSTR key;
    LPCWSTR value;
};

struct INotificationActivationCallback : IUnknown
{
    virtual HRESULT STDMETHODCALLTYPE Activate(LPCWSTR appUserModelId, LPCWSTR invokedArgs,
                                               const UserInputEntry *data, ULONG count) = 0;
};

constexpr GUID kIidActivationCallback = {
    0x53e31837, 0x6600, 0x4a81, {0x93, 0x95, 0x75, 0xcf, 0xfe, 0x74, 0x6f, 0x94}};
// The type library of this description, made up for the test.
constexpr GUID kTypeLibId = {0x2f0c5a8e, 0x41d7, 0x4b8f, {0x9a, 0x61, 0x3c, 0x55, 0x0e, 0x72, 0x19, 0xb4}};

int fail(const char *what, HRESULT result)
{
    std::printf("%s failed: 0x%08lx\n", what, static_cast<unsigned long>(result));
    return 1;
}

int registerMarshaling(const wchar_t *path)
{
    ICreateTypeLib2 *library = nullptr;
    HRESULT hr = CreateTypeLib2(SYS_WIN64, path, &library);
    if (FAILED(hr))
        return fail("CreateTypeLib2", hr);
    library->SetGuid(kTypeLibId);
    library->SetVersion(1, 0);
    library->SetName(const_cast<LPOLESTR>(L"VelkinActivationMarshaling"));
    ICreateTypeInfo *info = nullptr;
    hr = library->CreateTypeInfo(const_cast<LPOLESTR>(L"INotificationActivationCallback"), TKIND_INTERFACE, &info);
    if (FAILED(hr))
        return fail("CreateTypeInfo", hr);
    info->SetGuid(kIidActivationCallback);
    info->SetTypeFlags(TYPEFLAG_FOLEAUTOMATION);
    ITypeLib *standard = nullptr;
    ITypeInfo *unknown = nullptr;
    HREFTYPE unknownRef = 0;
    hr = LoadRegTypeLib(IID_StdOle, 2, 0, 0, &standard);
    if (SUCCEEDED(hr))
        hr = standard->GetTypeInfoOfGuid(IID_IUnknown, &unknown);
    if (SUCCEEDED(hr))
        hr = info->AddRefTypeInfo(unknown, &unknownRef);
    if (SUCCEEDED(hr))
        hr = info->AddImplType(0, unknownRef);
    if (FAILED(hr))
        return fail("IUnknown as the base", hr);
    // Activate(LPCWSTR, LPCWSTR, entries, count), as Wine's type library marshaler can carry it: the
    // strings as BSTRs (which this client passes; a BSTR is a valid LPCWSTR on the other side), the
    // entries as a plain pointer-sized value (this client sends none).
    ELEMDESC parameters[4] {};
    const VARTYPE types[4] = {VT_BSTR, VT_BSTR, VT_UI8, VT_UI4};
    for (int i = 0; i < 4; ++i) {
        parameters[i].tdesc.vt = types[i];
        parameters[i].paramdesc.wParamFlags = PARAMFLAG_FIN;
    }
    FUNCDESC function {};
    function.memid = 0x60010000;
    function.funckind = FUNC_PUREVIRTUAL;
    function.invkind = INVOKE_FUNC;
    function.callconv = CC_STDCALL;
    function.cParams = 4;
    function.lprgelemdescParam = parameters;
    function.elemdescFunc.tdesc.vt = VT_HRESULT;
    hr = info->AddFuncDesc(0, &function);
    if (FAILED(hr))
        return fail("AddFuncDesc", hr);
    LPOLESTR names[] = {const_cast<LPOLESTR>(L"Activate"), const_cast<LPOLESTR>(L"appUserModelId"),
                        const_cast<LPOLESTR>(L"invokedArgs"), const_cast<LPOLESTR>(L"data"),
                        const_cast<LPOLESTR>(L"count")};
    info->SetFuncAndParamNames(0, names, 5);
    hr = info->LayOut();
    if (SUCCEEDED(hr))
        hr = library->SaveAllChanges();
    if (FAILED(hr))
        return fail("saving the type library", hr);
    info->Release();
    library->Release();
    ITypeLib *saved = nullptr;
    hr = LoadTypeLibEx(path, REGKIND_NONE, &saved);
    if (SUCCEEDED(hr))
        hr = RegisterTypeLib(saved, const_cast<LPOLESTR>(path), nullptr);
    if (FAILED(hr))
        return fail("RegisterTypeLib", hr);
    saved->Release();
    std::printf("marshaling registered\n");
    return 0;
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
    const BSTR id = SysAllocString(velkin::windows::kAppUserModelId);
    const BSTR argument = SysAllocString(launchArgument);
    hr = callback->Activate(id, argument, nullptr, 0);
    SysFreeString(argument);
    SysFreeString(id);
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
    if (argc == 3 && std::wcscmp(argv[1], L"--marshaling") == 0)
        code = registerMarshaling(argv[2]);
    else if (argc == 2)
        code = activate(argv[1]);
    std::fflush(stdout);
    CoUninitialize();
    return code;
}
