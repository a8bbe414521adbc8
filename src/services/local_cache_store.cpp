/*
 * Builds the platform's store through the file store's factory, so callers need only the abstract
 * interface.
 */
#include "services/local_cache_store.h"

#include "services/local_cache_store_io.h"

std::unique_ptr<LocalCacheStore> createPlatformLocalCacheStore()
{
    return createLocalCacheStoreImpl();
}
