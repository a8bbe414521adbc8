// INotificationActivationCallback, the interface a toast click reaches the app through, declared
// by hand: mingw-w64 ships no header for it.
#pragma once

#include <windows.h>

#include <objbase.h>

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

inline constexpr GUID kIidActivationCallback = {
    0x53e31837, 0x6600, 0x4a81, {0x93, 0x95, 0x75, 0xcf, 0xfe, 0x74, 0x6f, 0x94}};
