#pragma once
#include <cstddef>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Serialize/SerializeTraits.h"

// A stored "pair" of a "first" and a "second" field.
template <class First, class Second>
struct StoredPair
{
    static const char* GetTypeString() { return "pair"; }
    static constexpr bool AllowTransferOptimization() { return false; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(first, "first");
        transfer.Transfer(second, "second");
    }
    First first{};
    Second second{};
};

// A sorted array of pairs, stored as a "map": the count, then the pairs in
// order, without alignment after them. The owner keeps the order.
template <class Pair>
struct StoredPairMap
{
    dynamic_array<Pair> entries{kMemManager};
};

template <class Pair>
struct SerializeTraits<StoredPairMap<Pair>>
{
    static const char* GetTypeString() { return "map"; }
    static constexpr bool IsBasicType() { return false; }
    static constexpr bool AllowTransferOptimization() { return false; }
    static constexpr bool MayHoldObjectReferences() { return false; }
    static constexpr size_t kMinimumStreamSize = 4;

    template <class TransferFunction>
    static void Transfer(StoredPairMap<Pair>& data, TransferFunction& transfer) { transfer.TransferSTLStyleArray(data.entries); }
};
