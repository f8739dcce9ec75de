#pragma once
#include <cstdint>

// An object reference as serialized data holds it, relative to the file
// being read or written: file ID 0 is the same file, n >= 1 the file's n-th
// external reference; path ID 0 is no object.
struct LocalReference
{
    int32_t fileID;
    int64_t pathID;
};
