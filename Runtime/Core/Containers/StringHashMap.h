#pragma once
#include <cstddef>

#include "Runtime/Core/Containers/LabelledDenseHashMap.h"
#include "Runtime/Core/Hash/XXHash.h"
#include "Runtime/Core/Strings/String.h"

struct StringHashMapHash
{
    size_t operator()(const core::string& key) const { return XXHash32(key.data(), key.size(), kStringHashSeed); }
};

struct StringHashMapEqual
{
    bool operator()(const core::string& a, const core::string& b) const { return a == b; }
};

// Hash map from engine strings, hashed with XXH32 over the key's bytes and
// the engine seed. Owners pick the reserved keys (for example "" empty and
// "<>" deleted: texts no real key can be).
template <typename Value = void*>
using StringHashMap = LabelledDenseHashMap<core::string, Value, StringHashMapHash, StringHashMapEqual>;
