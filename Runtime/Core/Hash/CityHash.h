#pragma once
#include <cstddef>
#include <cstdint>

// CityHash64 exactly as published in CityHash 1.1 (little-endian reads), so
// hashes kept by caches and tables stay valid. Pure; any thread.
uint64_t CityHash64(const void* data, size_t length);
