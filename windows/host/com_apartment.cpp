#include "com_apartment.h"

#include <objbase.h>

namespace velkin::windows {

ComApartment::ComApartment()
    // S_FALSE (already initialised on this thread) also needs its matching uninitialise.
    : _initialised(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)))
{ }

ComApartment::~ComApartment()
{
    if (_initialised)
        CoUninitialize();
}

} // namespace velkin::windows
