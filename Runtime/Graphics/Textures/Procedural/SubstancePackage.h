#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "PlatformLayer/Substance/SubstanceKit.h"
#include "Runtime/Core/Objects/InstanceID.h"
#include "Runtime/Graphics/Textures/Procedural/SubstanceLimits.h"

// The linked data of materials linked together and the kit handle made from
// it, shared by reference count. Any thread may drop a reference; the last
// one removes the handle's package users, stops it being the active
// package, releases the handle and frees the record.
struct SubstancePackage
{
    void* linkedData = nullptr;
    size_t linkedDataSize = 0;
    SubstanceHandle* handle = nullptr;
    std::atomic<int32_t> references{1};
    std::atomic<int32_t> firstGenerationsPending{0};
    bool dataNotOwned = false;
    int32_t activeBudgetLevel = 0;
    int32_t idleBudgetLevel = kSubstanceIdleBudgetStartLevel;

    void Retain() { references.fetch_add(1); }
    void Release();
    // Copies the linked data into a buffer of its own; false (with the
    // error, every record broken) when it cannot.
    bool TakeLinkedData(const void* data, size_t size);
};

// A new package (references 1) or null when memory runs out.
SubstancePackage* CreateSubstancePackage();

// The memory budget of a level; the active budget takes 64 MiB for a level
// above 3, the idle one a single byte.
uint64_t SubstanceBudgetForLevel(int32_t level, bool active);
// The 112-byte record: one byte per processor slot, the budget at 72.
SubstanceHardwareResources MakeSubstanceHardwareResources(int32_t processorCount, int32_t processorUsage, uint64_t budget);

// The shared data of the archive asset holding a material's description.
struct SubstanceArchiveData
{
    struct LinkedData
    {
        void* data = nullptr;
        size_t size = 0;
    };

    std::atomic<int32_t> references{1};
    std::map<std::string, LinkedData> linkedDataStore;
    std::vector<uint8_t> assembly;
    bool pushed = false;
    std::set<std::string> pushedNames;

    void Retain() { references.fetch_add(1); }
    // Frees the store's buffers and the record at 0.
    void Release();
    bool StoreLinkedData(const std::string& name, const void* data, size_t size);
    const LinkedData* FindLinkedData(const std::string& name) const;
};
SubstanceArchiveData* CreateSubstanceArchiveData();

// Archive data by the instance ID of the archive asset holding it, filled by
// whatever loads archives (references kept by the registry). Main thread.
void RegisterSubstanceArchive(InstanceID archive, SubstanceArchiveData* data);
void UnregisterSubstanceArchive(InstanceID archive);
SubstanceArchiveData* FindSubstanceArchive(InstanceID archive);
