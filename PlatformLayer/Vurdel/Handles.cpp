/*
 * Hands out 32-bit handles that keep a managed object alive (strong) or only watch it (weak).
 * NewHandle takes a slot from the kind's table and packs its place and generation into the handle;
 * lookups and frees go back through FindSlot, which turns away handles whose slot has been freed
 * or reused since. s_Lock guards both tables, and the collector's own lock is taken only inside
 * it. GC_THREADS has to be defined before gc.h is included for the header to declare its thread
 * support.
 */
#define GC_THREADS
#define GC_NO_THREAD_REDIRECTS
#include <gc/gc.h>

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

#include "PlatformLayer/Foundation/PlatformLog.h"
#include "PlatformLayer/Vurdel/Vurdel.h"
#include "PlatformLayer/Vurdel/VurdelCollector.h"

namespace
{
// A handle is kind | index << 2 | generation << 26.
enum HandleKind : uint32_t
{
    kHandleWeak = 1,
    kHandleStrong = 2,
};

constexpr uint32_t kIndexShift = kVurdelHandleKindBits;
constexpr uint32_t kGenerationShift = kVurdelHandleKindBits + kVurdelHandleIndexBits;
constexpr uint32_t kMaxSlots = 1u << kVurdelHandleIndexBits;
constexpr uint32_t kMaxChunks = kMaxSlots / kVurdelHandleChunkSize;
// Generations fill the bits above the index: with 6 bits they run from 0 to 63. They share a byte
// with kSlotInUse, so they must stay below 0x80.
constexpr uint8_t kGenerationMask = (1u << kVurdelHandleGenerationBits) - 1;
constexpr uint8_t kSlotInUse = 0x80;

// Strong slots hold object pointers in memory the collector scans as a root;
// weak slots hold hidden pointers in native memory, cleared by the collector
// through a disappearing link when the object dies.
struct HandleTable
{
    uintptr_t* chunks[kMaxChunks];
    uint8_t* states[kMaxChunks];  // in-use bit and generation of each slot
    // Slots at or above this index were never handed out, and their chunk may not exist yet, so it
    // must be checked before SlotAt or StateAt.
    uint32_t highWater;
    std::vector<uint32_t> freeSlots;
};

std::mutex s_Lock;

// Never destroyed: handles are freed by objects that may outlive main.
HandleTable& TableOf(uint32_t kind)
{
    static HandleTable* weak = new HandleTable();
    static HandleTable* strong = new HandleTable();
    return kind == kHandleWeak ? *weak : *strong;
}

uintptr_t* SlotAt(HandleTable& table, uint32_t index)
{
    // Chunks never move once allocated. The collector keeps the address of a weak slot in its
    // link, so one growing array could not take their place.
    return &table.chunks[index / kVurdelHandleChunkSize][index % kVurdelHandleChunkSize];
}

uint8_t& StateAt(HandleTable& table, uint32_t index)
{
    return table.states[index / kVurdelHandleChunkSize][index % kVurdelHandleChunkSize];
}

// Under s_Lock. Null when the handle names no live slot.
uintptr_t* FindSlot(VurdelGCHandle handle, uint32_t& kindOut, uint32_t& indexOut)
{
    const uint32_t kind = handle & ((1u << kVurdelHandleKindBits) - 1);
    if (kind != kHandleWeak && kind != kHandleStrong)
        return nullptr;
    HandleTable& table = TableOf(kind);
    const uint32_t index = (handle >> kIndexShift) & (kMaxSlots - 1);
    const uint8_t generation = static_cast<uint8_t>(handle >> kGenerationShift);
    if (index >= table.highWater)
        return nullptr;
    const uint8_t state = StateAt(table, index);
    // A freed slot fails on the in-use bit, a reused one on the generation.
    if ((state & kSlotInUse) == 0 || (state & kGenerationMask) != generation)
        return nullptr;
    kindOut = kind;
    indexOut = index;
    return SlotAt(table, index);
}

VurdelGCHandle NewHandle(uint32_t kind, VurdelObject* object)
{
    vurdel::collector::EnsureInitialised();
    std::lock_guard<std::mutex> guard(s_Lock);
    HandleTable& table = TableOf(kind);
    uint32_t index;
    if (!table.freeSlots.empty())
    {
        // Freed slots go first, so the table grows only when all handed-out ones are live.
        index = table.freeSlots.back();
        table.freeSlots.pop_back();
    }
    else
    {
        if (table.highWater == kMaxSlots)
        {
            PlatformLog("Vurdel: out of %s handles", kind == kHandleWeak ? "weak" : "strong");
            return 0;
        }
        index = table.highWater++;
        const uint32_t chunk = index / kVurdelHandleChunkSize;
        if (table.chunks[chunk] == nullptr)
        {
            const size_t bytes = kVurdelHandleChunkSize * sizeof(uintptr_t);
            // Strong chunks come from the collector so that their pointers count as roots. Weak
            // chunks come from calloc, where a slot keeps nothing alive.
            void* slots = kind == kHandleStrong ? vurdel::collector::AllocateUncollectable(bytes) : std::calloc(1, bytes);
            std::memset(slots, 0, bytes);
            table.chunks[chunk] = static_cast<uintptr_t*>(slots);
            table.states[chunk] = static_cast<uint8_t*>(std::calloc(kVurdelHandleChunkSize, 1));
        }
    }
    uint8_t& state = StateAt(table, index);
    const uint8_t generation = state & kGenerationMask;
    // The generation was already moved on when the slot was freed, so it is kept as it stands
    // here.
    state = kSlotInUse | generation;
    uintptr_t* slot = SlotAt(table, index);
    if (kind == kHandleStrong || object == nullptr)
    {
        *slot = reinterpret_cast<uintptr_t>(object);
    }
    else
    {
        *slot = GC_HIDE_POINTER(object);
        GC_general_register_disappearing_link(reinterpret_cast<void**>(slot), object);
    }
    // Weak slot 5 at generation 3 gives 1 | 20 | 0x0C000000 = 0x0C000015. The kind is never 0, so
    // 0 is free to mean no handle.
    return kind | (index << kIndexShift) | (static_cast<uint32_t>(generation) << kGenerationShift);
}

struct WeakRead
{
    uintptr_t* slot;
    VurdelObject* object;
};

// Runs with the collector's lock held, so no collection can clear the slot
// between reading it and the pointer reaching this thread's registers.
void* RevealWeak(void* data)
{
    WeakRead* read = static_cast<WeakRead*>(data);
    // Zero means the handle was made for null or its object has died. It must be tested before
    // revealing, which would turn it into a non-null pointer.
    const uintptr_t hidden = *read->slot;
    read->object = hidden != 0 ? static_cast<VurdelObject*>(GC_REVEAL_POINTER(hidden)) : nullptr;
    return nullptr;
}
}

extern "C" {

VurdelGCHandle vurdel_gchandle_new(VurdelObject* object, bool)
{
    return NewHandle(kHandleStrong, object);
}

VurdelGCHandle vurdel_gchandle_new_weakref(VurdelObject* object, bool)
{
    // A disappearing link needs the start of a collector object, so other addresses are refused.
    // Null is allowed and gives a live handle with no target.
    if (object != nullptr && !vurdel::collector::IsObjectStart(object))
    {
        PlatformLog("Vurdel: a weak handle was asked for something that is no managed object");
        return 0;
    }
    return NewHandle(kHandleWeak, object);
}

VurdelObject* vurdel_gchandle_get_target(VurdelGCHandle handle)
{
    if (handle == 0)
        return nullptr;
    std::lock_guard<std::mutex> guard(s_Lock);
    uint32_t kind, index;
    uintptr_t* slot = FindSlot(handle, kind, index);
    if (slot == nullptr)
        return nullptr;
    if (kind == kHandleStrong)
        return reinterpret_cast<VurdelObject*>(*slot);
    WeakRead read{slot, nullptr};
    // Holding s_Lock keeps the slot from being freed or reused, but does not stop a collection;
    // the collector's lock does that.
    GC_call_with_alloc_lock(&RevealWeak, &read);
    return read.object;
}

void vurdel_gchandle_free(VurdelGCHandle handle)
{
    if (handle == 0)
        return;
    std::lock_guard<std::mutex> guard(s_Lock);
    uint32_t kind, index;
    uintptr_t* slot = FindSlot(handle, kind, index);
    if (slot == nullptr)
    {
        PlatformLog("Vurdel: freeing a handle that is not live (0x%08x)", handle);
        return;
    }
    // A weak slot that reads zero has no link left to remove. A link left on a freed slot would
    // let the collector clear whatever handle uses the slot next.
    if (kind == kHandleWeak && *slot != 0)
        GC_unregister_disappearing_link(reinterpret_cast<void**>(slot));
    *slot = 0;
    HandleTable& table = TableOf(kind);
    uint8_t& state = StateAt(table, index);
    // The mask drops the in-use bit and wraps the count: 0x83 becomes 4, and 0xBF (generation 63)
    // becomes 0.
    state = static_cast<uint8_t>((state + 1) & kGenerationMask);
    table.freeSlots.push_back(index);
}

} // extern "C"
