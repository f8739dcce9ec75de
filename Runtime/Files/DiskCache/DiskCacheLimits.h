#pragma once
#include <cstdint>

// Names and limits of the disk cache.

// Folder of all caches under the library folder, the one cache the registry
// makes, and the staging folder beside the caches.
constexpr const char* kDiskCacheRootName = "KestuCache";
constexpr const char* kDiskCacheSharedName = "Shared";
constexpr const char* kDiskCacheStagingName = "Temp";
// Info file of a cache and of an item; lock file of a staging element.
constexpr const char* kDiskCacheInfoFileName = "__info";
constexpr const char* kDiskCacheLockFileName = "__lock";
// An item unused for this long (150 days) is deleted when the index is read.
constexpr int32_t kDiskCacheExpirationDelaySeconds = 12960000;
// The expiration time until an index read sets it.
constexpr int64_t kDiskCacheNoExpiration = 2147483647;
// The shared cache's maximum size: no limit.
constexpr uint64_t kDiskCacheUnlimitedSize = 9223372036854775807ull;
