#pragma once
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Strings/CommonStrings.h"

// Buckets of the lookup table.
constexpr int kCommonStringBucketCount = 20;

// Finds a text among the built-in common strings: each text of the block sits
// in bucket (hash mod 20) in block order. Built once by a runtime initialise
// callback, read-only afterwards (any thread).
class CommonStringTable
{
public:
    CommonStringTable();

    // The block's text equal to the given one, or null. A pointer that already
    // lies inside the block is answered unchanged, even in the middle of a text.
    const char* Lookup(const char* text) const;
    const char* Lookup(const char* text, size_t length) const;

private:
    struct Entry
    {
        uint32_t hash;
        const char* text;
    };

    dynamic_array<Entry> m_Buckets[kCommonStringBucketCount];
};

// Null before the table is built and after it is destroyed.
const CommonStringTable* GetCommonStringTable();
