#pragma once
#include "Runtime/Core/Hash/Hash128.h"

// Hash order: the first 64-bit word, then the second.
struct Hash128Less
{
    bool operator()(const Hash128& a, const Hash128& b) const;
};
