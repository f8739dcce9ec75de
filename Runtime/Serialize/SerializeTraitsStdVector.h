#pragma once
#include <vector>

#include "Runtime/Serialize/SerializeTraits.h"

// std::vector fields transfer like dynamic_array ("vector"); std::vector<bool>
// has no element storage and is not supported.
template <class T, class Allocator>
struct SerializeTraits<std::vector<T, Allocator>>
{
    static_assert(!std::is_same_v<T, bool>, "std::vector<bool> cannot be transferred");
    static const char* GetTypeString() { return "vector"; }
    static constexpr bool IsBasicType() { return false; }
    static constexpr bool AllowTransferOptimization() { return false; }
    static constexpr bool MayHoldObjectReferences() { return ::MayHoldObjectReferences<T>(); }
    static constexpr size_t kMinimumStreamSize = 4;

    template <class TransferFunction>
    static void Transfer(std::vector<T, Allocator>& data, TransferFunction& transfer) { transfer.TransferSTLStyleArray(data); }
};

template <class T, class Allocator>
struct SerializeContainer<std::vector<T, Allocator>>
{
    using value_type = T;
    static size_t Size(const std::vector<T, Allocator>& array) { return array.size(); }
    static T* Data(std::vector<T, Allocator>& array) { return array.data(); }
    static void ResizeForRead(std::vector<T, Allocator>& array, size_t count, MemoryLabel) { array.resize(count); }
};
