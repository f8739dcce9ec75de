#pragma once
#include <map>

#include "Runtime/Core/Containers/LabelledAllocator.h"
#include "Runtime/Core/Objects/GameManager.h"
#include "Runtime/Core/Objects/PPtr.h"
#include "Runtime/Core/Strings/String.h"
#include "Runtime/Serialize/SerializeTraits.h"

// One asset and the objects that must be loaded with it, in stored order.
struct ResourceManager_Dependency
{
    DECLARE_SERIALIZE(ResourceManager_Dependency)

    PPtr<Object> m_Object;
    dynamic_array<PPtr<Object>> m_Dependencies{kMemResource};
};

// Resources paths compare as unsigned bytes over the common length; a prefix
// orders before the longer path.
struct ResourcePathLess
{
    bool operator()(const core::string& a, const core::string& b) const;
};

// The global manager of the assets stored in the resources folders: the
// path of each to a reference, and the objects each one depends on. Read
// once with the global managers and never changed. Main thread.
class ResourceManager : public GlobalGameManager
{
    KESTU_DECLARE_NATIVE_CLASS(ResourceManager, GlobalGameManager)
    KESTU_DECLARE_TRANSFER()

public:
    // Equal paths keep the order they were inserted (and stored) in.
    using Container = std::multimap<core::string, PPtr<Object>, ResourcePathLess,
                                    LabelledAllocator<std::pair<const core::string, PPtr<Object>>>>;
    using Dependencies = dynamic_array<ResourceManager_Dependency>;

    explicit ResourceManager(MemoryLabel label);
    // The path map goes first, then the dependency list, then the base.
    ~ResourceManager() override;

    Container& GetContainer() { return m_Container; }

    // The entries whose path equals the given one after its ASCII capitals
    // are lowered (nothing else is changed: callers turn backslashes into
    // slashes), in stored order; an empty range for none.
    std::pair<Container::iterator, Container::iterator> GetPathRange(const core::string& path);
    // Loads what the asset of the ID needs, in two depth-first passes: every
    // script asset of the closure first, then all of it. The asset itself is
    // the caller's. An ID without a dependency element is a no-op.
    void PreloadDependencies(InstanceID instanceID);
    // Sorted by the instance ID of m_Object after every read.
    Dependencies& GetDependentAssets() { return m_DependentAssets; }

private:
    // Declared in this order so that destruction releases the map first.
    Dependencies m_DependentAssets;
    Container m_Container;
};
