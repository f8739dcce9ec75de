#include "Runtime/Misc/ResourceManager.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Core/Objects/NativeClassRegistration.h"
#include "Runtime/Core/Objects/TransferBackEnds.h"

namespace
{
// One stored path entry: "first" the path, "second" the reference.
struct ResourcePathEntry
{
    DECLARE_SERIALIZE(pair)

    core::string first{kMemResource};
    PPtr<Object> second;
};

template <class TransferFunction>
void ResourcePathEntry::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(first, "first");
    transfer.Transfer(second, "second");
}

// The path map as data stores it: a "map" holding an array of pairs, with
// no alignment after it as a whole.
struct ResourcePathEntries
{
    DECLARE_SERIALIZE(map)

    dynamic_array<ResourcePathEntry> entries{kMemTempAlloc};
};

template <class TransferFunction>
void ResourcePathEntries::Transfer(TransferFunction& transfer)
{
    transfer.TransferSTLStyleArray(entries);
}
} // namespace

template <class TransferFunction>
void ResourceManager_Dependency::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_Object, "m_Object");
    transfer.Transfer(m_Dependencies, "m_Dependencies");
    transfer.Align();
}

bool ResourcePathLess::operator()(const core::string& a, const core::string& b) const
{
    const size_t common = std::min(a.size(), b.size());
    const int byBytes = std::memcmp(a.data(), b.data(), common);
    return byBytes != 0 ? byBytes < 0 : a.size() < b.size();
}

ResourceManager::ResourceManager(MemoryLabel label)
    : GlobalGameManager(label), m_DependentAssets(kMemResource), m_Container(ResourcePathLess(), Container::allocator_type(kMemResource))
{
}

ResourceManager::~ResourceManager() = default;

template <class TransferFunction>
void ResourceManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);

    // The map travels through a copy in key order; a type-tree read of data
    // without the field leaves the copy, and so the map, as it was.
    ResourcePathEntries stored;
    stored.entries.reserve(m_Container.size());
    for (const auto& [path, reference] : m_Container)
    {
        ResourcePathEntry& entry = stored.entries.emplace_back();
        entry.first.assign(path.data(), path.size());
        entry.second = reference;
    }
    transfer.Transfer(stored, "m_Container");

    bool rewritesReferences = TransferFunction::IsReading();
    if constexpr (TransferFunction::IsRemapReferenceTransfer())
        rewritesReferences = transfer.IsWritingBack();
    if (rewritesReferences)
    {
        m_Container.clear();
        for (const ResourcePathEntry& entry : stored.entries)
            m_Container.emplace(core::string(entry.first.data(), entry.first.size(), kMemResource), entry.second);
    }

    transfer.Transfer(m_DependentAssets, "m_DependentAssets");
    transfer.Align();
    if constexpr (TransferFunction::IsReading())
    {
        std::sort(m_DependentAssets.begin(), m_DependentAssets.end(), [](const ResourceManager_Dependency& a, const ResourceManager_Dependency& b) {
            return a.m_Object.GetInstanceID() < b.m_Object.GetInstanceID();
        });
    }
}

KESTU_IMPLEMENT_TRANSFER(ResourceManager)
KESTU_REGISTER_NATIVE_CLASS(ResourceManager);
