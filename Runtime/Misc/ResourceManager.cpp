/*
 * Stores the path map and dependency lists of the resources assets, and loads an asset's
 * dependencies on request. Transfer moves the map through a temporary array of pairs and sorts the
 * dependency elements by instance ID after a read. PreloadDependencies relies on that sort,
 * because its walk finds each element by binary search. Path lookups lower the requested path
 * only, so a stored key with ASCII capitals would not be matched.
 */
#include "Runtime/Misc/ResourceManager.h"

#include <algorithm>
#include <cstring>
#include <set>

#include "Runtime/Core/Objects/SkipReferenceMarking.h"
#include "Runtime/Core/Objects/NativeClassRegistration.h"
#include "Runtime/Core/Objects/TransferBackEnds.h"
#include "Runtime/Core/Objects/TypeRecord.h"
#include "Runtime/Core/Strings/StringUtilities.h"
#include "Runtime/Loading/LoadingHooks.h"
#include "Runtime/Loading/PersistentManager.h"

namespace
{
// One stored path entry: "first" the path, "second" the reference.
struct ResourcePathEntry
{
    // The type name given here and the field names in Transfer describe the stored layout, so they
    // have to agree with existing data.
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
    // Only the common length is compared as bytes, then size decides: "ab" and "abc" agree over
    // two bytes, so "ab" comes first.
    const size_t common = std::min(a.size(), b.size());
    const int byBytes = std::memcmp(a.data(), b.data(), common);
    return byBytes != 0 ? byBytes < 0 : a.size() < b.size();
}

ResourceManager::ResourceManager(MemoryLabel label)
    : GlobalGameManager(label), m_DependentAssets(kMemResource), m_Container(ResourcePathLess(), Container::allocator_type(kMemResource))
{
}

ResourceManager::~ResourceManager() = default;

std::pair<ResourceManager::Container::iterator, ResourceManager::Container::iterator> ResourceManager::GetPathRange(const core::string& path)
{
    // Lowering works on a temporary copy, so the caller's string stays as it was.
    core::string lowered(path.data(), path.size(), kMemTempAlloc);
    ToLowerAsciiInPlace(lowered);
    return m_Container.equal_range(lowered);
}

namespace
{
enum class PreloadPass
{
    kScriptsOnly,
    kAll,
};

const TypeRecord* ClassOfDependency(InstanceID id)
{
    // A loaded object gives its class directly; otherwise the persistent manager is asked, so that
    // the scripts-only pass can test a dependency without loading it.
    if (const Object* loaded = Object::IDToPointer(id))
        return loaded->GetTypeRecord();
    PersistentManager* manager = GetPersistentManagerPtr();
    return manager != nullptr ? manager->GetClassOfPersistentObject(id) : nullptr;
}

// Depth-first in stored order; the visited set ends cycles. The walk keeps
// its own stack so that a long dependency chain from data cannot overflow
// the thread's stack.
void VisitDependencies(const ResourceManager::Dependencies& assets, InstanceID root, PreloadPass pass)
{
    struct Frame
    {
        // Points into the assets array, which therefore must not change during the walk.
        const ResourceManager_Dependency* element;
        size_t next;
    };
    std::set<InstanceID> visited;
    dynamic_array<Frame> stack(kMemTempAlloc);
    auto enter = [&](InstanceID id) {
        if (visited.count(id) != 0)
            return;
        const ResourceManager_Dependency* found =
            std::lower_bound(assets.begin(), assets.end(), id,
                             [](const ResourceManager_Dependency& element, InstanceID key) { return element.m_Object.GetInstanceID() < key; });
        // The search gives the first element whose ID is not below the key, so equality still has
        // to be checked. An object without an element has no further dependencies to walk.
        if (found == assets.end() || found->m_Object.GetInstanceID() != id)
            return;
        visited.insert(id);
        stack.push_back(Frame{found, 0});
    };
    enter(root);
    while (!stack.empty())
    {
        Frame& frame = stack.back();
        if (frame.next >= frame.element->m_Dependencies.size())
        {
            stack.pop_back();
            continue;
        }
        // The position advances before the dependency is entered, because entering may grow the
        // stack and leave the frame reference dangling.
        const InstanceID dependency = frame.element->m_Dependencies[frame.next++].GetInstanceID();
        // Each dependency is loaded before its own dependencies are.
        if (pass == PreloadPass::kAll || ClassOfDependency(dependency) == &NativeType::VurdelScript)
            (void)PPtr<Object>(dependency).Get();
        // Entered even when the scripts-only pass did not load it, so that scripts further down
        // are reached. If an asset needs a texture whose element lists a script, the first pass
        // loads just the script and the second requests both.
        enter(dependency);
    }
}
} // namespace

void ResourceManager::PreloadDependencies(InstanceID instanceID)
{
    VisitDependencies(m_DependentAssets, instanceID, PreloadPass::kScriptsOnly);
    VisitDependencies(m_DependentAssets, instanceID, PreloadPass::kAll);
    // A synchronous load returns with its procedural textures generated.
    if (const auto wait = GetProceduralTextureHooks().waitForCompletion)
        wait();
}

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

    // The map is rebuilt only when the transfer may have changed the references. A remap walk that
    // writes nothing back, such as the unused-asset collector's, leaves it untouched.
    bool rewritesReferences = TransferFunction::IsReading();
    if constexpr (TransferFunction::IsRemapReferenceTransfer())
        rewritesReferences = transfer.IsWritingBack();
    if (rewritesReferences)
    {
        m_Container.clear();
        // A multimap inserts an equal key after those already present, so entries with the same
        // path keep their stored order.
        for (const ResourcePathEntry& entry : stored.entries)
            m_Container.emplace(core::string(entry.first.data(), entry.first.size(), kMemResource), entry.second);
    }

    transfer.Transfer(m_DependentAssets, "m_DependentAssets");
    transfer.Align();
    if constexpr (TransferFunction::IsReading())
    {
        // The stored order need not follow the instance IDs, and the binary search in
        // VisitDependencies would miss elements without this sort.
        std::sort(m_DependentAssets.begin(), m_DependentAssets.end(), [](const ResourceManager_Dependency& a, const ResourceManager_Dependency& b) {
            return a.m_Object.GetInstanceID() < b.m_Object.GetInstanceID();
        });
    }
}

KESTU_IMPLEMENT_TRANSFER(ResourceManager)
KESTU_REGISTER_NATIVE_CLASS(ResourceManager, KESTU_SKIP_REFERENCE_MARKING);
