#pragma once
// The table of the names behind an asset's 32-bit name and path hashes, as
// stored: a map of (hash, string) pairs.
#include <cstdint>
#include <map>

#include "Runtime/Core/Strings/String.h"
#include "Runtime/Serialize/StoredPairMap.h"

using StoredStringTableEntry = StoredPair<uint32_t, core::string>;

// Written in ascending hash order; a read replaces the table, and of a hash
// stored twice the first string stays.
template <class TransferFunction>
void TransferStringTable(TransferFunction& transfer, std::map<uint32_t, core::string>& table, const char* name)
{
    StoredPairMap<StoredStringTableEntry> stored;
    if constexpr (TransferFunction::IsWriting())
    {
        for (const auto& [hash, text] : table)
            stored.entries.push_back(StoredStringTableEntry{hash, text});
    }
    transfer.Transfer(stored, name);
    if constexpr (TransferFunction::IsReading())
    {
        if (!transfer.DidReadLastField())
            return;
        table.clear();
        for (const StoredStringTableEntry& entry : stored.entries)
            table.emplace(entry.first, entry.second);
    }
}
