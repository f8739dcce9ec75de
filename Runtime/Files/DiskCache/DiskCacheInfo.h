#pragma once
#include <cstdint>
#include <vector>

#include "Runtime/Core/Strings/String.h"

// The text files of the disk cache. Any thread; none prints anything.

// "__info" of a cache folder: expiration time, the number 1, the last access
// of the oldest item ("%llu\n%d\n%llu\n"). False without a file or a line;
// one line is enough for the expiration time.
bool ReadCacheInfo(const char* cacheFolder, int64_t* expiration, int64_t* oldest);
// Writes the file unless the folder is missing; failures are ignored.
void WriteCacheInfo(const char* cacheFolder, int64_t expiration, int64_t oldest);

// "__info" of an item folder: "-1", the last access, the count of names, the
// names. Either out-value may be null.
bool ReadItemInfo(const char* itemFolder, int32_t* time, std::vector<core::string>* names);
// The text's length when written, else 0.
int32_t WriteItemInfo(const char* itemFolder, const std::vector<core::string>& names, int32_t time);
int32_t WriteItemInfo(const char* itemFolder, const std::vector<core::string>& names);

// Seconds since the POSIX epoch.
int64_t DiskCacheNow();
