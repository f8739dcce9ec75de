/*
 * Keeps the tag, layer and sorting-layer tables, filled first with built-in entries from two
 * include lists and then with the stored ones. A registration fills a name-to-value and a
 * value-to-name table, and an entry that is already there wins over a later one. Sorting layers
 * form an ordered list whose positions are given out relative to the entry with unique ID 0, so
 * m_DefaultSortingLayerIndex has to match the list after it changes.
 */
#include "Runtime/Core/GameObjects/TagManager.h"

#include <map>
#include <string_view>

#include "Runtime/Core/Containers/LabelledAllocator.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/Core/Objects/SkipReferenceMarking.h"
#include "Runtime/Core/Objects/NativeClassRegistration.h"
#include "Runtime/Core/Objects/TransferBackEnds.h"

namespace
{
// Keys in byte order.
struct ByteOrder
{
    bool operator()(const core::string& a, const core::string& b) const { return a.compare(std::string_view(b.c_str(), b.size())) < 0; }
};

// The allocator's value type has to be the map's own element type, a pair with a const key.
template <class Key, class Value, class Compare = std::less<Key>>
using PermanentMap = std::map<Key, Value, Compare, LabelledAllocator<std::pair<const Key, Value>>>;

// Failed lookups return a reference, so the empty result must outlive the call.
const core::string& EmptyString()
{
    static const core::string empty(kMemPermanent);
    return empty;
}

struct BuiltinTag
{
    uint32_t value;
    const char* name;
};
constexpr BuiltinTag kBuiltinTags[] = {
#define BUILTIN_TAG(value, name) {value, name},
#include "Runtime/Core/GameObjects/BuiltinTags.inc"
#undef BUILTIN_TAG
};

struct BuiltinLayer
{
    uint32_t index;
    const char* name;
};
constexpr BuiltinLayer kBuiltinLayers[] = {
#define BUILTIN_LAYER(index, name) {index, name},
#include "Runtime/Core/GameObjects/BuiltinLayers.inc"
#undef BUILTIN_LAYER
};
}

// Map objects under "Resource", their entries under "Permanent".
template <class Map>
struct PermanentMapOf : Map
{
    // std::map takes a comparator before the allocator, so a default one is passed to get the
    // labelled allocator in.
    PermanentMapOf() : Map(typename Map::key_compare(), typename Map::allocator_type(kMemPermanent)) {}
};
// Named structs, unlike aliases, can be declared in the header without including the map.
struct TagManager::StringToTagMap : PermanentMapOf<PermanentMap<core::string, uint32_t, ByteOrder>> {};
struct TagManager::TagToStringMap : PermanentMapOf<PermanentMap<uint32_t, core::string>> {};
struct TagManager::StringToLayerMap : PermanentMapOf<PermanentMap<core::string, uint32_t, ByteOrder>> {};

TagManager::TagManager(MemoryLabel label)
    : GlobalGameManager(label),
      m_StringToTag(KESTU_NEW(StringToTagMap, kMemResource)()),
      m_TagToString(KESTU_NEW(TagToStringMap, kMemResource)()),
      m_StringToLayer(KESTU_NEW(StringToLayerMap, kMemResource)()),
      m_SortingLayers(label),
      m_DefaultSortingLayerIndex(0)
{
    // Writes into the three maps, so it must follow their allocation above.
    ResetToDefaults();
}

TagManager::~TagManager()
{
    KESTU_DELETE(m_StringToTag, kMemResource);
    KESTU_DELETE(m_TagToString, kMemResource);
    KESTU_DELETE(m_StringToLayer, kMemResource);
}

void TagManager::Reset()
{
    GlobalGameManager::Reset();
    ResetToDefaults();
}

// Clears before registering: existing entries are not replaced, so leftovers would block the
// built-in ones and be logged as duplicates.
void TagManager::ResetToDefaults()
{
    m_StringToTag->clear();
    m_TagToString->clear();
    m_StringToLayer->clear();
    for (core::string& name : m_LayerNames)
        name.clear();
    m_SortingLayers.clear();
    SortingLayerEntry defaultLayer;
    defaultLayer.name = "Default";
    // Set explicitly, because a new entry starts with ID 1.
    defaultLayer.uniqueID = 0;
    m_SortingLayers.push_back(defaultLayer);
    m_DefaultSortingLayerIndex = 0;

    for (const BuiltinTag& tag : kBuiltinTags)
        RegisterTag(tag.value, core::string(tag.name, kMemPermanent));
    for (const BuiltinLayer& layer : kBuiltinLayers)
        RegisterLayer(layer.index, core::string(layer.name, kMemPermanent));
}

void TagManager::LogDuplicate(const core::string& message) const
{
    LogMessageWithLocation(message, 0, __FILE__, __LINE__, kLogModeLog, GetInstanceID());
}

// The two directions are filled independently. If Foo is registered as 5 and then as 9,
// StringToTag keeps answering 5, while TagToString gives Foo for both values.
void TagManager::RegisterTag(uint32_t value, const core::string& name)
{
    // Gaps in the user tag list arrive as empty names, so a repeated empty name is not reported.
    if (!m_StringToTag->emplace(name, value).second && !name.empty())
        LogDuplicate(core::string("Default GameObject Tag: ") + name + " already registered");
    if (!m_TagToString->emplace(value, name).second)
        LogDuplicate(core::string("Default GameObject Tag for name: ") + name + " already registered");
}

void TagManager::RegisterLayer(uint32_t index, const core::string& name)
{
    AssertMsg(index < kLayerCount, "layer index out of range");
    // Keeps the index inside m_LayerNames even where the assertion does not stop the call.
    if (index >= kLayerCount)
        return;
    if (!m_StringToLayer->emplace(name, index).second && !name.empty())
        LogDuplicate(core::string("Default GameObject BitMask: ") + name + " already registered");
    // An unnamed slot can still be filled later; once it has a name, that name stays until the
    // reset.
    if (!m_LayerNames[index].empty())
        LogDuplicate(core::string("Default GameObject BitMask for name: ") + name + " already registered");
    else
        m_LayerNames[index] = name;
}

int32_t TagManager::StringToTag(const core::string& name) const
{
    const auto found = m_StringToTag->find(name);
    return found != m_StringToTag->end() ? static_cast<int32_t>(found->second) : -1;
}

const core::string& TagManager::TagToString(uint32_t value) const
{
    const auto found = m_TagToString->find(value);
    return found != m_TagToString->end() ? found->second : EmptyString();
}

const core::string& TagManager::LayerToString(int32_t index) const
{
    if (index < 0 || index >= static_cast<int32_t>(kLayerCount))
    {
        LogMessageWithLocation("Layer index out of bounds", 0, __FILE__, __LINE__, kLogModeError);
        return EmptyString();
    }
    return m_LayerNames[index];
}

// With the default layer at position 2, index -1 reads position 1 and index 0 the default itself.
// Outside the list the answer is 0, the default layer's ID.
uint32_t TagManager::GetSortingLayerUniqueIDFromIndex(int32_t index) const
{
    // Added in 64 bits, so an extreme index cannot overflow before the range check.
    const int64_t position = static_cast<int64_t>(index) + m_DefaultSortingLayerIndex;
    if (position < 0 || position >= static_cast<int64_t>(m_SortingLayers.size()))
        return 0;
    return m_SortingLayers[static_cast<size_t>(position)].uniqueID;
}

// The inverse mapping: with the default at position 2, an ID found at position 0 gives -2. An
// unknown ID gives 0, just as the default does; IsSortingLayerUniqueIDValid tells them apart.
int32_t TagManager::GetSortingLayerIndexFromUniqueID(uint32_t uniqueID) const
{
    if (uniqueID == 0)
        return 0;
    for (size_t i = 0; i < m_SortingLayers.size(); ++i)
    {
        if (m_SortingLayers[i].uniqueID == uniqueID)
            return static_cast<int32_t>(i) - m_DefaultSortingLayerIndex;
    }
    return 0;
}

bool TagManager::IsSortingLayerUniqueIDValid(uint32_t uniqueID) const
{
    if (uniqueID == 0)
        return true;
    for (const SortingLayerEntry& entry : m_SortingLayers)
    {
        if (entry.uniqueID == uniqueID)
            return true;
    }
    return false;
}

// An existing default layer may stand anywhere and its index is not updated here, which is why
// Transfer calls FindDefaultSortingLayer next.
void TagManager::EnsureDefaultSortingLayer()
{
    for (const SortingLayerEntry& entry : m_SortingLayers)
    {
        if (entry.uniqueID == 0)
            return;
    }
    SortingLayerEntry defaultLayer;
    defaultLayer.name = "Default";
    defaultLayer.uniqueID = 0;
    m_SortingLayers.insert(m_SortingLayers.begin(), defaultLayer);
    m_DefaultSortingLayerIndex = 0;
}

void TagManager::FindDefaultSortingLayer()
{
    for (size_t i = 0; i < m_SortingLayers.size(); ++i)
    {
        if (m_SortingLayers[i].uniqueID == 0)
        {
            m_DefaultSortingLayerIndex = static_cast<int32_t>(i);
            return;
        }
    }
}

void TagManager::GetUserTagNamesForWriting(dynamic_array<core::string>& names) const
{
    // Every value keeps its place, named or not: leaving one out would give
    // every later tag the value below its own when the list is read back.
    names.clear();
    // The map is ordered by value, so starting at the first user value skips the built-in tags
    // below it.
    for (auto entry = m_TagToString->lower_bound(kFirstUserTag); entry != m_TagToString->end() && entry->first <= kLastUserTag; ++entry)
    {
        // Pads with empty names up to this value's position. If kFirstUserTag and kFirstUserTag +
        // 3 are registered, the list grows to one name, is padded to three entries, and ends with
        // four.
        names.resize_initialized(entry->first - kFirstUserTag, core::string(kMemTempAlloc));
        names.push_back(entry->second);
    }
}

// Position decides the value, so empty names are registered too and the gaps survive the next
// write.
void TagManager::RegisterUserTags(const dynamic_array<core::string>& names)
{
    for (size_t i = 0; i < names.size(); ++i)
        RegisterTag(kFirstUserTag + static_cast<uint32_t>(i), names[i]);
}

// Layers below kFirstUserLayer keep the names given by ResetToDefaults, whatever the list holds. A
// longer list is cut at kLayerCount and a shorter one leaves the remaining layers unnamed.
void TagManager::RegisterStoredLayers(const dynamic_array<core::string>& names)
{
    const size_t count = names.size() < kLayerCount ? names.size() : kLayerCount;
    for (size_t i = kFirstUserLayer; i < count; ++i)
        RegisterLayer(static_cast<uint32_t>(i), names[i]);
}

TagManager* GetTagManagerPtr()
{
    return static_cast<TagManager*>(GetGameManager(kManagerSlotTagManager));
}

// Dereferences without a check, so the manager must exist; callers that may run earlier use
// GetTagManagerPtr and test for null.
TagManager& GetTagManager()
{
    return *GetTagManagerPtr();
}

KESTU_IMPLEMENT_TRANSFER(TagManager)
KESTU_REGISTER_NATIVE_CLASS(TagManager, KESTU_SKIP_REFERENCE_MARKING);
