#pragma once
#include <map>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/GameObjects/GameObject.h"
#include "Runtime/Core/Objects/PPtr.h"
#include "Runtime/Files/GUID.h"
#include "Runtime/Serialize/SerializeTraits.h"
#include "Runtime/Serialize/SerializeTraitsGUID.h"
#include "Runtime/Serialize/StoredPairMap.h"

// GUIDs compare as four unsigned words, data[0] first.
struct GUIDWordsLess
{
    bool operator()(const GUID& a, const GUID& b) const
    {
        for (int i = 0; i < 4; ++i)
            if (a.data[i] != b.data[i])
                return a.data[i] < b.data[i];
        return false;
    }
};

// The network manager's prefabs by asset GUID, stored as a "map" of "pair"s
// ("first" GUID, "second" PPtr<GameObject>) in key order.
using AssetToPrefabMap = std::map<GUID, PPtr<GameObject>, GUIDWordsLess>;

using StoredAssetToPrefabEntry = StoredPair<GUID, PPtr<GameObject>>;

template <>
struct SerializeTraits<AssetToPrefabMap>
{
    static const char* GetTypeString() { return "map"; }
    static constexpr bool IsBasicType() { return false; }
    static constexpr bool AllowTransferOptimization() { return false; }
    static constexpr bool MayHoldObjectReferences() { return true; }
    static constexpr size_t kMinimumStreamSize = 4;

    // A read empties the map first and keeps the first entry of a GUID that
    // comes twice.
    template <class TransferFunction>
    static void Transfer(AssetToPrefabMap& data, TransferFunction& transfer)
    {
        dynamic_array<StoredAssetToPrefabEntry> entries(kMemManager);
        if (!TransferFunction::IsReading())
            for (const auto& [guid, prefab] : data)
                entries.push_back(StoredAssetToPrefabEntry{guid, prefab});
        transfer.TransferSTLStyleArray(entries);
        if constexpr (TransferFunction::IsRemapReferenceTransfer())
        {
            if (!transfer.IsWritingBack())
                return;
        }
        else if (!TransferFunction::IsReading())
            return;
        data.clear();
        for (const StoredAssetToPrefabEntry& entry : entries)
            data.emplace(entry.first, entry.second);
    }
};
