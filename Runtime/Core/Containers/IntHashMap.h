#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>

#include "Runtime/Core/Containers/LabelledDenseHashMap.h"
#include "Runtime/Core/Hash/IntegerHash.h"

struct IntHashMapHash
{
    size_t operator()(int32_t key) const { return JenkinsIntegerHash(static_cast<uint32_t>(key)); }
};

// Hash map from int32 keys (instance IDs and the like), hashed with the
// Jenkins integer hash. Owners pick the reserved keys (the persistent manager
// uses -1 empty and -2 deleted).
template <typename Value>
using IntHashMap = LabelledDenseHashMap<int32_t, Value, IntHashMapHash, std::equal_to<int32_t>>;
