// How the C library's allocator hands memory back, set once at start.
//
// glibc serves blocks of 128 KB and more with their own mappings, returned to the system when
// freed, until the first such block is freed: from then on it raises that bound to the freed
// block's size (up to 32 MB) and serves everything below it from the heaps. Reading the offline
// cache frees its multi-megabyte text early, so every later buffer below that size (the parse
// windows, the reader threads' scratch, images) was taken from the heaps, and each reader
// thread's heap kept a megabyte or two of freed space resident for good. Keeping the bound where
// it starts lets those blocks go back when freed. The heap's top is still kept up to a generous
// size, as it is now, so the load's many small frees do not hand pages back and fault them in again.
#pragma once

namespace velkin {

// Call at the start of the process, before any thread starts. Does nothing on other allocators.
void applyAllocatorSettings();

} // namespace velkin
