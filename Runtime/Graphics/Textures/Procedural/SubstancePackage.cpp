/*
 * Manages the lifetime of linked packages and archive data, both reference counted, and computes
 * the budget and processor settings given to the kit. A package frees its linked data only when it
 * made the copy itself; data borrowed from an archive's store stays with the archive. The registry
 * at the end maps instance IDs to archive data and holds one reference for each entry.
 */
#include "Runtime/Graphics/Textures/Procedural/SubstancePackage.h"

#include <cstring>
#include <new>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/Graphics/Textures/Procedural/SubstanceSystem.h"

namespace
{
void* AllocateAligned(size_t size)
{
    return AllocateWithLabel(size, kSubstancePackageAlignment, kMemSubstance, kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__);
}
} // namespace

SubstancePackage* CreateSubstancePackage()
{
    void* memory = AllocateAligned(sizeof(SubstancePackage));
    // Placement new in labelled memory is why Release runs the destructor by hand and frees with
    // the same label.
    return memory != nullptr ? new (memory) SubstancePackage : nullptr;
}

void SubstancePackage::Release()
{
    // fetch_sub returns the count before the subtraction, so 1 means the last reference just went;
    // a count of 2 drops to 1 and nothing is freed.
    if (references.fetch_sub(1) != 1)
        return;
    SubstanceHandle* released = handle;
    // The system forgets the package while the object still exists, so it is not left with a
    // pointer to freed memory.
    if (SubstanceSystem* system = GetSubstanceSystem())
        system->ForgetPackage(this);
    if (released != nullptr)
    {
        if (SubstanceSystem* system = GetSubstanceSystem())
            system->ReleaseHandle(released);
        else
            substanceHandleRelease(released);
    }
    if (!dataNotOwned && linkedData != nullptr)
        FreeWithLabel(linkedData, kMemSubstance);
    this->~SubstancePackage();
    FreeWithLabel(this, kMemSubstance);
}

bool SubstancePackage::TakeLinkedData(const void* data, size_t size)
{
    // Allocating before touching the old data leaves the package unchanged on failure. An empty
    // block still gets one byte, so null can only mean out of memory.
    void* copy = AllocateAligned(size == 0 ? 1 : size);
    if (copy == nullptr)
        return false;
    std::memcpy(copy, data, size);
    if (!dataNotOwned && linkedData != nullptr)
        FreeWithLabel(linkedData, kMemSubstance);
    linkedData = copy;
    linkedDataSize = size;
    dataNotOwned = false;
    return true;
}

uint64_t SubstanceBudgetForLevel(int32_t level, bool active)
{
    static const uint64_t kBudgets[kSubstanceBudgetLevelCount] = {67108864ull, 134217728ull, 268435456ull, 0ull};
    if (level >= 0 && level < kSubstanceBudgetLevelCount)
        return kBudgets[level];
    // Levels outside 0 to 3 depend on activity: level 4 gives an active package 64 MiB and an idle
    // one the value 1.
    return active ? kBudgets[0] : 1ull;
}

SubstanceHardwareResources MakeSubstanceHardwareResources(int32_t processorCount, int32_t processorUsage, uint64_t budget)
{
    SubstanceHardwareResources record;
    std::memset(&record, 0, sizeof(record));
    const int32_t processors = processorCount < 1 ? 1 : processorCount;
    // The floor of 1 keeps slot 0 in use on a single processor. With 6 processors and half usage,
    // slots 0 to 2 are used and 3 to 31 idle.
    const int32_t half = processors / 2 < 1 ? 1 : processors / 2;
    for (int32_t slot = 0; slot < kSubstanceProcessorSlots; ++slot)
    {
        const bool idle = (processorUsage == kSubstanceUseHalfTheProcessors && slot >= half) || (processorUsage == kSubstanceUseOneProcessor && slot > 0);
        record.processors[slot] = idle ? kSubstanceProcessorIdle : kSubstanceProcessorUse;
    }
    record.memoryBudget = budget;
    return record;
}

SubstanceArchiveData* CreateSubstanceArchiveData() { return KESTU_NEW(SubstanceArchiveData, kMemSubstance)(); }

void SubstanceArchiveData::Release()
{
    if (references.fetch_sub(1) != 1)
        return;
    for (auto& entry : linkedDataStore)
        FreeWithLabel(entry.second.data, kMemSubstance);
    KESTU_DELETE(this, kMemSubstance);
}

bool SubstanceArchiveData::StoreLinkedData(const std::string& name, const void* data, size_t size)
{
    // An existing entry is never replaced, because packages may point straight at its bytes.
    if (linkedDataStore.count(name) != 0)
    {
        WarningString("Trying to save linked substance data to a package that already has it");
        return false;
    }
    void* copy = AllocateAligned(size == 0 ? 1 : size);
    if (copy == nullptr)
    {
        WarningString("Could not allocate memory for a Substance package linked data");
        return false;
    }
    std::memcpy(copy, data, size);
    linkedDataStore[name] = LinkedData{copy, size};
    return true;
}

const SubstanceArchiveData::LinkedData* SubstanceArchiveData::FindLinkedData(const std::string& name) const
{
    // The returned pointer survives later stores, since std::map does not move its elements; it
    // ends with the archive data.
    auto found = linkedDataStore.find(name);
    return found != linkedDataStore.end() ? &found->second : nullptr;
}

namespace
{
std::map<InstanceID, SubstanceArchiveData*>& Archives()
{
    static std::map<InstanceID, SubstanceArchiveData*> archives;
    return archives;
}
} // namespace

void RegisterSubstanceArchive(InstanceID archive, SubstanceArchiveData* data)
{
    // Retaining first matters when the same data is registered again: the count goes from 1 to 2
    // and back to 1, whereas unregistering first would destroy it.
    data->Retain();
    UnregisterSubstanceArchive(archive);
    Archives()[archive] = data;
}

void UnregisterSubstanceArchive(InstanceID archive)
{
    auto found = Archives().find(archive);
    if (found == Archives().end())
        return;
    SubstanceArchiveData* data = found->second;
    Archives().erase(found);
    data->Release();
}

// Adds no reference, so a caller that keeps the pointer beyond the registration must retain it.
SubstanceArchiveData* FindSubstanceArchive(InstanceID archive)
{
    auto found = Archives().find(archive);
    return found != Archives().end() ? found->second : nullptr;
}
