#include "Runtime/GfxDevice/Programs/FastPropertyName.h"

#include <atomic>
#include <cstring>

#include "Runtime/Core/Callbacks/RuntimeInitializeAndCleanup.h"
#include "Runtime/Core/Containers/InternedNameMap.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Threads/ReadWriteSpinLock.h"
#include "Runtime/Core/Utilities/CRC32.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"

namespace
{
constexpr const char* kNonInitName = "<noninit>";

struct PropertyNameTable
{
    InternedNameMap<CStringLess> map{kMemShader};
    // Entry i is the name of plain id i; the copies belong to the map.
    dynamic_array<const char*> names = dynamic_array<const char*>(kMemDynamicArray);
    int32_t nextId = 0;
};

struct EarlyRegistration
{
    FastPropertyName* id;
    const char* name;
};

ReadWriteSpinLock s_Lock;
// Set and cleared on the main thread by the initialise and clean-up
// callbacks, which no lookup may overlap.
std::atomic<PropertyNameTable*> s_Table{nullptr};

PropertyNameTable* Table() { return s_Table.load(std::memory_order_acquire); }
// Set by the first start-up: later requests without a table (after clean-up)
// are not kept, as their ids need not outlive it.
std::atomic<bool> s_StartedOnce{false};

// Static initialisers register before the table exists; a function-local
// object, so it is built by the first of them whatever the unit order.
dynamic_array<EarlyRegistration>& EarlyRegistrations()
{
    static dynamic_array<EarlyRegistration> registrations(kMemShader);
    return registrations;
}

// The tagged id of a device parameter name, or -1.
int32_t BuiltinIdOf(const char* name)
{
    int32_t index = 0;
    if (GetBuiltinVectorParamIndex(name, &index))
        return static_cast<int32_t>(FastPropertyName::kBuiltinVectorTag | static_cast<uint32_t>(index));
    if (GetBuiltinMatrixParamIndex(name, &index))
        return static_cast<int32_t>(FastPropertyName::kBuiltinMatrixTag | static_cast<uint32_t>(index));
    if (GetBuiltinTexEnvParamIndex(name, &index))
        return static_cast<int32_t>(FastPropertyName::kBuiltinTexEnvTag | static_cast<uint32_t>(index));
    return -1;
}

const RegisterRuntimeInitializeAndCleanup s_PropertyNamesLifetime([](void*) { InitializePropertyNames(); },
                                                                  [](void*) { CleanupPropertyNames(); }, 0);
}

FastPropertyName FastPropertyName::FromName(const char* name)
{
    FastPropertyName id;
    id.Init(name);
    return id;
}

void FastPropertyName::Init(const char* name)
{
    PropertyNameTable* table = Table();
    if (table == nullptr)
    {
        if (s_StartedOnce.load(std::memory_order_relaxed))
            index = -1;
        else
            EarlyRegistrations().push_back(EarlyRegistration{this, name});
        return;
    }
    if (std::strcmp(name, kNonInitName) == 0)
    {
        index = -1;
        return;
    }
    {
        ReadWriteSpinLock::AutoReadLock read(s_Lock);
        int32_t known = -1;
        if (table->map.Find(name, known))
        {
            index = known;
            return;
        }
    }

    const int32_t builtin = BuiltinIdOf(name);
    char* copy = table->map.CopyName(name);

    ReadWriteSpinLock::AutoWriteLock write(s_Lock);
    int32_t id = builtin;
    if (builtin == -1)
        id = table->nextId++;
    if (table->map.Insert(copy, id))
    {
        if (builtin == -1)
            table->names.push_back(copy);
    }
    else if (builtin == -1)
    {
        // Another thread registered the name between the two locks: give the
        // plain id back, so ids stay consecutive.
        --table->nextId;
    }
    index = id;
}

const char* FastPropertyName::GetName() const
{
    if (index == -1)
        return kNonInitName;
    switch (Tag())
    {
        case kBuiltinMatrixTag: return GetBuiltinMatrixParamName(BuiltinIndex());
        case kBuiltinTexEnvTag: return GetBuiltinTexEnvParamName(BuiltinIndex());
        case kBuiltinVectorTag: return GetBuiltinVectorParamName(BuiltinIndex());
        default: break;
    }
    PropertyNameTable* table = Table();
    if (table == nullptr)
        return kNonInitName;
    ReadWriteSpinLock::AutoReadLock read(s_Lock);
    return static_cast<size_t>(index) < table->names.size() ? table->names[index] : kNonInitName;
}

uint32_t ComputePropertyNameHash(const char* name)
{
    return CRC32Finish(CRC32Update(CRC32Begin(), name, std::strlen(name))) & 0x0FFFFFFFu;
}

void FindPropertyNameByHash(FastPropertyName& outId, uint32_t hash)
{
    outId.index = -1;
    PropertyNameTable* table = Table();
    if (table == nullptr)
        return;
    ReadWriteSpinLock::AutoReadLock read(s_Lock);
    // The walk goes on after a match: of several names with one hash, the
    // last in name order wins.
    table->map.ForEach([&](const char* name, int32_t id) {
        if (ComputePropertyNameHash(name) == hash)
            outId.index = id;
    });
}

void InitializePropertyNames()
{
    InitBuiltinShaderParamTables();
    s_StartedOnce.store(true, std::memory_order_relaxed);
    if (Table() == nullptr)
        s_Table.store(KESTU_NEW(PropertyNameTable, kMemShader)(), std::memory_order_release);

    FastPropertyName empty;
    empty.Init("");

    dynamic_array<EarlyRegistration>& early = EarlyRegistrations();
    for (const EarlyRegistration& registration : early)
        registration.id->Init(registration.name);
    early.clear_dealloc();
}

void CleanupPropertyNames()
{
    PropertyNameTable* table = s_Table.exchange(nullptr, std::memory_order_acq_rel);
    KESTU_DELETE(table, kMemShader);
    CleanupBuiltinShaderParamTables();
}

bool PropertyNamesInitialized() { return Table() != nullptr; }

int32_t GetPropertyNameCount()
{
    PropertyNameTable* table = Table();
    if (table == nullptr)
        return 0;
    ReadWriteSpinLock::AutoReadLock read(s_Lock);
    return static_cast<int32_t>(table->names.size());
}
