#pragma once
#include <cstring>

// A key of two texts kept by reference (string literals registered at
// start-up), ordered by their characters.
struct TextPairKey
{
    const char* first;
    const char* second;

    bool operator<(const TextPairKey& other) const
    {
        const int byFirst = std::strcmp(first, other.first);
        return byFirst != 0 ? byFirst < 0 : std::strcmp(second, other.second) < 0;
    }
};
