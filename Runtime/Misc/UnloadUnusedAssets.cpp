/*
 * Runs a mark and sweep over the loaded objects. FindLiveObjects builds the object table and marks
 * the first roots, CreateObjectMapping makes instance IDs resolvable to table indices, MarkObjects
 * adds the remaining roots and follows references, and DeleteObjects removes what is still
 * unmarked. All phases share one GarbageCollectorState, and their order matters: the mapping
 * stores table indices, so the table must have stopped shrinking, and marking by ID needs the
 * mapping. An object that is not in the table can be neither marked nor deleted here.
 */
#include "Runtime/Misc/UnloadUnusedAssets.h"

#include <chrono>

#include "Runtime/Core/BatchDelete/BatchDeleteObjects.h"
#include "Runtime/Core/Callbacks/RuntimeInitializeAndCleanup.h"
#include "Runtime/Core/Containers/dynamic_bitset.h"
#include "Runtime/Core/GameObjects/GameObject.h"
#include "Runtime/Core/GameObjects/Transform/Transform.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Objects/GameManager.h"
#include "Runtime/Core/Objects/NativeTypes.h"
#include "Runtime/Core/Objects/ObjectLimits.h"
#include "Runtime/Core/Objects/SkipReferenceMarking.h"
#include "Runtime/Core/Objects/TypeRegistry.h"
#include "Runtime/Misc/AssetBundleManager.h"
#include "Runtime/Misc/GarbageCollectorState.h"
#include "Runtime/Misc/GenericSlowGarbageCollector.h"
#include "Runtime/Scripting/Behaviours/Coroutine.h"
#include "Runtime/Scripting/Behaviours/VurdelBehaviour.h"
#include "Runtime/Scripting/CoreModuleScriptingClasses.h"
#include "Runtime/Scripting/ScriptingRuntimeServices.h"

// Runtime type indices number the non-object types and the native classes.
constexpr uint32_t kRegisteredTypeRows = 0
#define NON_OBJECT_TYPE(classID, Identifier, name) +1
#include "Runtime/Core/Objects/NonObjectTypes.inc"
#undef NON_OBJECT_TYPE
#define NATIVE_CLASS(classID, Name, nameSpace, Base, flags) +1
#include "Runtime/Core/Objects/NativeClasses.inc"
#undef NATIVE_CLASS
    ;
// At most 1022 rows pass: 1022 + 1 = 1023 is still below 1024.
static_assert(kRegisteredTypeRows + 1 < kSkipReferenceMarkingTypeCount, "the skip set is indexed by runtime type index: indices stay below 1024");

namespace
{
// The global managers; the per-scene slots above are the scenes' own roots.
constexpr int kGlobalManagerSlotCount = kFirstLevelManagerSlot;
// Hide flag 32: never unloaded.
constexpr int kHideFlagDontUnloadUnusedAsset = 32;

dynamic_bitset& SkipTypes()
{
    // Built on the first call and the same object from then on, so references handed out earlier
    // see the bits that are set later.
    static dynamic_bitset s_SkipTypes(kMemDefault);
    return s_SkipTypes;
}

// The set's storage goes back at runtime clean-up, before the memory manager.
const RegisterRuntimeInitializeAndCleanup s_SkipTypesCleanup(nullptr, [](void*) { SkipTypes().resize(0); });

using Clock = std::chrono::steady_clock;
double Milliseconds(Clock::duration duration)
{
    // Goes through whole nanoseconds to seconds, then to milliseconds: 2,500,000 ns becomes 0.0025
    // s, then 2.5 ms.
    return static_cast<double>(std::chrono::duration_cast<std::chrono::nanoseconds>(duration).count()) * 1e-9 * 1000.0;
}

// The entry's class is exactly the type: its runtime type index, read with
// the flags, saves a virtual call per object.
bool IsExactly(uint32_t typeIndex, const TypeRecord& type) { return typeIndex == type.runtimeTypeIndex; }

void MarkObject(const Object* object, GarbageCollectorWalker& walker)
{
    // Null is ignored, so callers can pass a missing parent or game object unchecked.
    if (object != nullptr)
        GenericSlowGarbageCollector::MarkInstanceID(object->GetInstanceID(), walker);
}

// Decides one entry of the object table: false when it leaves the table;
// roots are marked onto the root stack.
bool KeepCandidate(GarbageCollectorState& state, int32_t index)
{
    const GarbageCollectorObjectEntry& entry = state.objects[index];
    const uint32_t typeIndex = entry.flags & kCollectorTypeIndexMask;
    const bool dontUnload = (entry.flags & kCollectorDontUnloadBit) != 0;
    // Comes before the hide flag is looked at: a bundle leaves the table in any case, and
    // DeleteObjects, which reads only the table, can't pick it.
    if (IsDerivedFrom(typeIndex, &NativeType::AssetBundle))
        return false;
    bool root = dontUnload;
    // Only non-persistent objects are roots by their class. A persistent component without hide
    // flag 32 has to be reached through a reference.
    if ((entry.flags & kCollectorPersistentBit) == 0)
    {
        // These leave even with hide flag 32 set. What hangs on them is still found, because their
        // components become roots of their own below.
        if (IsExactly(typeIndex, NativeType::GameObject) || IsExactly(typeIndex, NativeType::Transform))
            return false;
        // Must be tested before the Component case, which would make every behaviour a root. A
        // behaviour without a game object is one only through its hide flag; otherwise something
        // has to reference it.
        if (IsExactly(typeIndex, NativeType::VurdelBehaviour))
            root = static_cast<const Kestu::Component*>(entry.object)->GetGameObjectPtr() != nullptr || dontUnload;
        else if (IsDerivedFrom(typeIndex, &NativeType::Component))
            root = true;
    }
    // Marks by index, since the ID mapping does not exist yet.
    if (root)
        MarkEntry(state, index, state.rootStack);
    return true;
}

void FindLiveObjects(GarbageCollectorState& state)
{
    dynamic_array<Object*> all(kMemTempAlloc);
    Object::FindObjectsOfType(&NativeType::Object, all);
    // An entry is marked once and pushed at most once, so neither array needs more room than the
    // number of objects found.
    state.objects.reserve(all.size());
    state.rootStack.reserve(all.size());
    for (Object* object : all)
    {
        // The mask keeps the type index in bits 0-28, clear of the flag bits added next.
        uint32_t flags = object->GetRuntimeTypeIndex() & kCollectorTypeIndexMask;
        if (object->IsPersistent())
            flags |= kCollectorPersistentBit;
        if ((object->GetHideFlags() & kHideFlagDontUnloadUnusedAsset) != 0)
            flags |= kCollectorDontUnloadBit;
        state.objects.push_back(GarbageCollectorObjectEntry{object, flags, object->GetInstanceID()});
    }
    // Only entries not yet decided move, so the indices already on the root stack stay right. With
    // A, B, C and B rejected, C moves to index 1, the size drops to 2, and C is decided at index 1
    // while A keeps index 0.
    size_t index = 0;
    while (index < state.objects.size())
    {
        if (KeepCandidate(state, static_cast<int32_t>(index)))
        {
            ++index;
            continue;
        }
        // The last entry takes the place and is decided next.
        state.objects[index] = state.objects.back();
        state.objects.pop_back();
    }
}

void CreateObjectMapping(GarbageCollectorState& state)
{
    state.indexMap.Clear();
    dynamic_array<InstanceID> ids(kMemTempAlloc);
    ids.resize_uninitialized(state.objects.size());
    // Entries marked so far hand in kInstanceIDNone instead of their ID: a reference to them has
    // nothing left to do.
    for (size_t i = 0; i < state.objects.size(); ++i)
        ids[i] = (state.objects[i].flags & kCollectorMarkedBit) == 0 ? state.objects[i].id : kInstanceIDNone;
    // When the pages can be built they serve the lookups and the hash table stays empty; it is
    // filled only as the fallback.
    if (state.indexPages.Build(ids.data(), ids.size()))
        return;
    // Reserves twice the table size, so 100 objects ask for 200, and inserts at most one key per
    // object.
    state.indexMap.Reserve(2 * state.objects.size());
    for (size_t i = 0; i < state.objects.size(); ++i)
        if ((state.objects[i].flags & kCollectorMarkedBit) == 0)
            state.indexMap.Insert(state.objects[i].object->GetInstanceID(), static_cast<int32_t>(i));
}

void DoNothingAroundTheWalk() {}

void MarkObjects(GarbageCollectorState& state, GarbageCollectorWalker& walker)
{
    for (int slot = 0; slot < kGlobalManagerSlotCount; ++slot)
        if (GameManager* manager = GetGameManagerIfExists(slot))
            MarkRootInstanceID(manager->GetInstanceID(), state);

    // Bundles name what they keep by instance ID; IDs without a table entry are dropped by
    // MarkRootInstanceID.
    if (AssetBundleManager* bundles = GetAssetBundleManagerPtr())
    {
        dynamic_array<InstanceID> kept(kMemTempAlloc);
        bundles->CollectObjectsKeptByBundles(kept);
        for (InstanceID id : kept)
            MarkRootInstanceID(id, state);
    }

    InitGarbageCollectorWalker(walker, state);
    walker.queue.reserve(state.objects.size());
    if (state.includeScripts)
    {
        // Without the scripting base class no script walk begins, and the loop below ends as soon
        // as the native references are used up.
        ScriptingClassPtr objectClass = GetCoreModuleScriptingClasses().object;
        if (objectClass != nullptr)
            walker.liveness = ScriptingLivenessBegin(objectClass, static_cast<int32_t>(state.objects.size()), &MarkReportedScriptObjects,
                                                     &walker, &DoNothingAroundTheWalk, &DoNothingAroundTheWalk);
    }

    // Set after the last root is pushed above. The cursor only counts down from here, so an index
    // pushed on the root stack later would lie beyond it and not be visited.
    state.rootCursor.store(static_cast<int32_t>(state.rootStack.size()));
    InvokeCollectorCallbacks(walker);
    if (walker.liveness != nullptr)
        ScriptingLivenessFromStatics(walker.liveness);

    // Takes work in a fixed order: queued objects first, then one root, and the script walk is
    // ended only when both have run out.
    for (;;)
    {
        if (!walker.queue.empty())
        {
            const int32_t index = walker.queue.back();
            walker.queue.pop_back();
            MarkDependencies(walker, index);
            continue;
        }
        // The value before the subtraction is the number of roots left: with 3 roots the cursor
        // reads 2, 1, 0, then -1. Later passes go further below zero and still count as empty.
        const int32_t cursor = state.rootCursor.fetch_sub(1) - 1;
        if (cursor >= 0)
        {
            MarkDependencies(walker, state.rootStack[cursor]);
            continue;
        }
        if (walker.liveness == nullptr)
            break;
        // The script walk reports what it reached in batches, the last one
        // when it ends: what that marks still has its own dependencies (a
        // prefab that only a script field holds keeps its components), so
        // the walk goes on, with a fresh script walk for the behaviours it
        // finds, until a script walk reports nothing new.
        ScriptingLivenessEnd(walker.liveness);
        // MarkDependencies feeds scripts into any walk that is not null, so the ended one must be
        // cleared before anything else is visited.
        walker.liveness = nullptr;
        // Ending the walk may have queued objects through MarkReportedScriptObjects; an empty
        // queue means it reached nothing new.
        if (walker.queue.empty())
            break;
        // The static fields went into the first walk and are not fed in again; this one starts
        // from the behaviours visited from now on.
        walker.liveness = ScriptingLivenessBegin(GetCoreModuleScriptingClasses().object, static_cast<int32_t>(state.objects.size()),
                                                 &MarkReportedScriptObjects, &walker, &DoNothingAroundTheWalk, &DoNothingAroundTheWalk);
    }
}

size_t DeleteObjects(GarbageCollectorState& state)
{
    // IDs are collected instead of pointers, because an object may be gone by the time its turn
    // comes.
    dynamic_array<InstanceID> unused(kMemTempAlloc);
    dynamic_array<InstanceID> behaviours(kMemTempAlloc);
    for (const GarbageCollectorObjectEntry& entry : state.objects)
    {
        if ((entry.flags & kCollectorMarkedBit) != 0)
            continue;
        unused.push_back(entry.object->GetInstanceID());
        if (IsExactly(entry.flags & kCollectorTypeIndexMask, NativeType::VurdelBehaviour))
            behaviours.push_back(entry.object->GetInstanceID());
    }
    // The scripts' notifications may destroy objects: each is looked up again.
    for (InstanceID id : behaviours)
        if (Object* object = Object::IDToPointer(id))
            static_cast<VurdelBehaviour*>(object)->WillUnloadScriptableObject();
    // Runs after all notifications, so each script is told while the other unused objects have not
    // yet been batch-deleted. The returned count is what was picked, including anything the
    // notifications destroyed themselves.
    BatchDeleteObjects(unused.data(), static_cast<int32_t>(unused.size()));
    return unused.size();
}
} // namespace

void CollectSkipReferenceMarkingTypes()
{
    dynamic_bitset& skip = SkipTypes();
    // Sized and cleared first, so a repeated call starts from an empty set.
    skip.resize(kSkipReferenceMarkingTypeCount);
    skip.reset_all();
    TypeRegistry& registry = TypeRegistry::Get();
    // Each search resumes after the index found last; -1 starts before index 0, and a negative
    // result ends the loop.
    for (int32_t index = registry.FindNextTypeWithAttribute(&SkipReferenceMarkingAttribute, -1); index >= 0;
         index = registry.FindNextTypeWithAttribute(&SkipReferenceMarkingAttribute, index))
    {
        AssertMsg(static_cast<uint32_t>(index) < kSkipReferenceMarkingTypeCount, "runtime type indices stay below 1024");
        // Checked again besides the assertion, so an index of 1024 or more never reaches the
        // bitset.
        if (static_cast<uint32_t>(index) < kSkipReferenceMarkingTypeCount)
            skip.set(static_cast<size_t>(index));
    }
}

const dynamic_bitset& GetSkipReferenceMarkingTypes()
{
    return SkipTypes();
}

void MarkRootInstanceID(InstanceID id, GarbageCollectorState& state)
{
    if (id == kInstanceIDNone)
        return;
    // Works only after CreateObjectMapping; roots found earlier are marked by index through
    // MarkEntry.
    const int32_t index = FindCollectorIndex(state, id);
    // An entry already marked is not pushed a second time, which also keeps reference cycles from
    // looping.
    if (index < 0 || static_cast<size_t>(index) >= state.objects.size() || (state.objects[index].flags & kCollectorMarkedBit) != 0)
        return;
    MarkEntry(state, index, state.rootStack);
}

// Does not test whether the entry is marked already: callers do, or handle each index once as
// FindLiveObjects does. A skipped class still gets its bit, so the object survives, but its
// references keep nothing alive. A null skip set skips no class.
void MarkEntry(GarbageCollectorState& state, int32_t index, dynamic_array<int32_t>& stack)
{
    uint32_t& flags = state.objects[index].flags;
    flags |= kCollectorMarkedBit;
    if (state.skipTypes == nullptr || !state.skipTypes->test(flags & kCollectorTypeIndexMask))
        stack.push_back(index);
}

void MarkDependencies(GarbageCollectorWalker& walker, int32_t index)
{
    GarbageCollectorState& state = *walker.state;
    const GarbageCollectorObjectEntry entry = state.objects[index];
    const bool persistent = (entry.flags & kCollectorPersistentBit) != 0;
    Object* object = entry.object;
    const uint32_t typeIndex = entry.flags & kCollectorTypeIndexMask;
    if (IsExactly(typeIndex, NativeType::GameObject))
    {
        if (persistent)
        {
            const GameObject& gameObject = *static_cast<GameObject*>(object);
            // A kept prefab game object keeps all of its components, whether or not something else
            // references them.
            for (int i = 0; i < gameObject.GetComponentCount(); ++i)
                MarkObject(gameObject.GetComponentAtIndex(i), walker);
        }
        return;
    }
    if (IsExactly(typeIndex, NativeType::Transform))
    {
        const Transform& transform = *static_cast<Transform*>(object);
        if (persistent)
            MarkObject(transform.GetGameObjectPtr(), walker);
        // Links are followed down to the children and up to the parent, so reaching one transform
        // of a prefab keeps the whole hierarchy, not just the part below it.
        for (const Transform* child : transform.GetChildren())
            MarkObject(child, walker);
        MarkObject(transform.GetParent(), walker);
        return;
    }
    // Without script references a behaviour takes the general walk at the end, like other classes.
    if (IsExactly(typeIndex, NativeType::VurdelBehaviour) && state.includeScripts)
    {
        VurdelBehaviour& behaviour = *static_cast<VurdelBehaviour*>(object);
        if (persistent)
            MarkObject(behaviour.GetGameObjectPtr(), walker);
        GenericSlowGarbageCollector::MarkInstanceID(behaviour.GetScriptReference(), walker);
        if (walker.liveness != nullptr)
        {
            // A behaviour may have no script instance; then only its native references count.
            if (ScriptingObjectPtr instance = behaviour.GetInstance())
                ScriptingLivenessFromRoot(instance, walker.liveness);
            // An object may be held only by a running coroutine's local variables, so each
            // enumerator is a starting point too.
            CoroutineList& coroutines = behaviour.GetActiveCoroutines();
            // The list is a ring closed by its head node, so reaching the head ends it.
            for (const auto* node = coroutines.front(); node != nullptr && node != coroutines.head(); node = node->m_Next)
                if (ScriptingObjectPtr enumerator = node->GetData()->enumerator.Resolve())
                    ScriptingLivenessFromRoot(enumerator, walker.liveness);
        }
        return;
    }
    object->VirtualTransfer(walker.transfer);
}

void UnloadUnusedAssets(bool includeScriptReferences)
{
    const Clock::time_point start = Clock::now();
    const size_t countBefore = Object::GetLoadedObjectCount();

    GarbageCollectorState state;
    state.includeScripts = includeScriptReferences;
    // The set must have been sized by CollectSkipReferenceMarkingTypes before, since MarkEntry
    // tests it by type index.
    state.skipTypes = &SkipTypes();
    GarbageCollectorWalker walker(state);

    FindLiveObjects(state);
    const Clock::time_point found = Clock::now();
    CreateObjectMapping(state);
    const Clock::time_point mapped = Clock::now();
    MarkObjects(state, walker);
    const Clock::time_point marked = Clock::now();

    // Marking must leave the object count unchanged: an object created meanwhile has no table
    // entry and takes no part in the decision.
    if (Object::GetLoadedObjectCount() != countBefore)
        ErrorString("UnloadUnusedAssets incorrect caused some assets to load. This can easily cause deadlocks or crashes.");

    DeleteObjects(state);
    const Clock::time_point deleted = Clock::now();

    const size_t countAfter = Object::GetLoadedObjectCount();
    // Reports the drop in the count, not what DeleteObjects picked: 1200 before and 1150 after
    // prints 50. Casting before subtracting gives a negative number instead of a wrapped one if
    // the count grew.
    PrintConsoleMessage("\nUnloading %d unused Assets to reduce memory usage. Loaded Objects now: %d.\n",
                        static_cast<int>(countBefore) - static_cast<int>(countAfter), static_cast<int>(countAfter));
    PrintConsoleMessage("Total: %f ms (FindLiveObjects: %f ms CreateObjectMapping: %f ms MarkObjects: %f ms  DeleteObjects: %f ms)\n\n",
                        Milliseconds(deleted - start), Milliseconds(found - start), Milliseconds(mapped - found), Milliseconds(marked - mapped),
                        Milliseconds(deleted - marked));
}
