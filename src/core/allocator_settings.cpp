#include "core/allocator_settings.h"

#include <cstdlib> // says whether the C library is glibc

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace velkin {

void applyAllocatorSettings()
{
#if defined(__GLIBC__)
    // Setting either bound also stops glibc from moving both on its own.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    mallopt(M_TRIM_THRESHOLD, 32 * 1024 * 1024);
#endif
}

} // namespace velkin
