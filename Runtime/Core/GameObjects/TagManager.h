#pragma once
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/GameObjects/GameObjectLimits.h"
#include "Runtime/Core/Objects/GameManager.h"
#include "Runtime/Core/Strings/Format.h"
#include "Runtime/Core/Strings/String.h"
#include "Runtime/Serialize/SerializeTraits.h"

// One sorting layer: a shown name and a stable identity (0 is "Default").
struct SortingLayerEntry
{
    DECLARE_SERIALIZE(SortingLayerEntry)

    core::string name;
    uint32_t uniqueID = 1;
    bool locked = false; // not stored; nothing in the player reads it
};

// The project's tags (names of the 16-bit tag values), the names of the 32
// layers and the ordered sorting layers. Main thread only.
class TagManager : public GlobalGameManager
{
    KESTU_DECLARE_NATIVE_CLASS(TagManager, GlobalGameManager)
    KESTU_DECLARE_TRANSFER()

public:
    explicit TagManager(MemoryLabel label);
    ~TagManager() override;

    void Reset() override;  // ResetToDefaults
    bool ClassQuerySlot12() const override { return true; }

    // Only the built-in tags, layer names and the "Default" sorting layer.
    void ResetToDefaults();
    // Existing entries are never replaced; a duplicate is reported.
    void RegisterTag(uint32_t value, const core::string& name);
    void RegisterLayer(uint32_t index, const core::string& name);

    // The tag value, or -1 for a name that is not registered.
    int32_t StringToTag(const core::string& name) const;
    // The name, or the empty string for a value without one.
    const core::string& TagToString(uint32_t value) const;
    // The name, or the empty string (reported) outside 0-31.
    const core::string& LayerToString(int32_t index) const;

    // Sorting-layer indices are relative to the default layer (index 0).
    uint32_t GetSortingLayerUniqueIDFromIndex(int32_t index) const;
    int32_t GetSortingLayerIndexFromUniqueID(uint32_t uniqueID) const;
    bool IsSortingLayerUniqueIDValid(uint32_t uniqueID) const;
    // Inserts "Default" (ID 0) at the front when no layer has ID 0.
    void EnsureDefaultSortingLayer();
    const dynamic_array<SortingLayerEntry>& GetSortingLayers() const { return m_SortingLayers; }
    int32_t GetDefaultSortingLayerIndex() const { return m_DefaultSortingLayerIndex; }

private:
    struct StringToTagMap;
    struct TagToStringMap;
    struct StringToLayerMap;

    // The names of the user tag values in ascending order, from the first
    // user value up to the highest registered one, "" where a value has no
    // name: positions are what assigns values when the list is read back.
    void GetUserTagNamesForWriting(dynamic_array<core::string>& names) const;
    void RegisterUserTags(const dynamic_array<core::string>& names);
    void RegisterStoredLayers(const dynamic_array<core::string>& names);
    void FindDefaultSortingLayer();
    void LogDuplicate(const core::string& message) const;

    StringToTagMap* m_StringToTag;
    TagToStringMap* m_TagToString;
    StringToLayerMap* m_StringToLayer;
    core::string m_LayerNames[kLayerCount];
    dynamic_array<SortingLayerEntry> m_SortingLayers;
    int32_t m_DefaultSortingLayerIndex;
};

// The manager in slot 2; null before the global managers exist.
TagManager* GetTagManagerPtr();
TagManager& GetTagManager();

constexpr int kTagManagerTransferVersion = 2;

template <class TransferFunction>
void SortingLayerEntry::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(name, "name");
    transfer.Transfer(uniqueID, "uniqueID");
}

template <class TransferFunction>
void TagManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(kTagManagerTransferVersion);
    constexpr bool reading = TransferFunction::IsReading();
    if (reading)
        ResetToDefaults();

    dynamic_array<core::string> tags(kMemTempAlloc);
    if (!reading)
        GetUserTagNamesForWriting(tags);
    transfer.Transfer(tags, "tags");
    transfer.Align();
    if (reading)
        RegisterUserTags(tags);

    if (reading && transfer.StoredVersionAtMost(1))
    {
        // Before the list, each layer was a field of its own.
        for (uint32_t i = 0; i < kLayerCount; ++i)
        {
            core::string name(kMemTempAlloc);
            const core::string field = i < kFirstUserLayer ? Format("Builtin Layer %u", i) : Format("User Layer %u", i);
            transfer.Transfer(name, field.c_str());
            if (i >= kFirstUserLayer && !name.empty())
                RegisterLayer(i, name);
        }
    }
    else
    {
        dynamic_array<core::string> layers(kMemTempAlloc);
        if (!reading)
            layers.assign(m_LayerNames, m_LayerNames + kLayerCount);
        transfer.Transfer(layers, "layers");
        transfer.Align();
        if (reading)
            RegisterStoredLayers(layers);
    }

    // Entries read without "uniqueID" keep 1.
    if (reading)
        m_SortingLayers.clear();
    transfer.Transfer(m_SortingLayers, "m_SortingLayers");
    transfer.Align();
    if (reading)
    {
        EnsureDefaultSortingLayer();
        FindDefaultSortingLayer();
    }
}
