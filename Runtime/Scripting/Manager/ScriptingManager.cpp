/*
 * Keeps the lookups between native types and managed classes, and a reference-counted registry of
 * script caches. RebuildNativeTypeMap fills both lookup tables together and draws a new generation
 * number; until it has run, the lookups answer null. One mutex guards the registry's map, and a
 * cache's destroy callback is called outside it. The constructor puts the manager into its slot,
 * from which the free accessors fetch it.
 */
#include "Runtime/Scripting/Manager/ScriptingManager.h"

#include <algorithm>
#include <array>

#include "Runtime/Core/Objects/NativeTypes.h"
#include "Runtime/Core/Objects/TypeRegistry.h"
#include "Runtime/Scripting/CommonScriptingClasses.h"
#include "Runtime/Scripting/ScriptingClassLookup.h"
#include "Runtime/Scripting/ScriptingClasses.h"

namespace
{
constexpr const char kEngineAssembly[] = "KestuEngine.dll";

// Where managed engine classes live, tried in this order.
constexpr const char* kEngineNamespaces[] = {
    "KestuEngine",        "KestuEngine.Audio", "KestuEngine.Playables", "KestuEngine.Playables.Audio", "KestuEngine.U2D",
    "KestuEngine.AI",     "KestuEngine.Profiling", "KestuEngine.VR",   "KestuEngine.Rendering",       "KestuEngine.Video",
};

// The first namespace that knows the name wins: a class in "KestuEngine" hides one of the same
// name in "KestuEngine.Video".
ScriptingClassPtr FindEngineScriptingClassByName(const char* name)
{
    for (const char* namespaze : kEngineNamespaces)
    {
        if (ScriptingClassPtr klass = FindScriptingClassSilent(kEngineAssembly, namespaze, name))
            return klass;
    }
    return nullptr;
}

// The managed class named like the type that derives from the managed
// Object; `own` tells whether the type's own name gave it.
ScriptingClassPtr FindEngineObjectClassForType(const TypeRecord* type, ScriptingClassPtr engineObject, bool& own)
{
    // Holds for the first candidate only. Once the walk moves to a base, the class found belongs
    // to that base and must not lead back to the derived type.
    own = true;
    for (const TypeRecord* candidate = type; candidate != nullptr; candidate = candidate->base)
    {
        ScriptingClassPtr klass = FindEngineScriptingClassByName(candidate->className);
        // A matching name is not enough, as an unrelated managed class may share it. Without the
        // managed Object class no candidate passes and the type gets null.
        if (klass != nullptr && engineObject != nullptr && ScriptingClassHasParent(klass, engineObject))
            return klass;
        own = false;
        if (candidate == &NativeType::Object)
            break;
    }
    return nullptr;
}
}

namespace
{
// One count for all managers, so that a manager made where another was freed
// never repeats a generation of the other.
std::atomic<uint64_t> s_NativeTypeMapGenerations{0};
// fetch_add answers the old value, so the first generation is 1. Relaxed order is enough: the
// number only has to be unique, and no other data is published through it.
uint64_t NextNativeTypeMapGeneration() { return s_NativeTypeMapGenerations.fetch_add(1, std::memory_order_relaxed) + 1; }
}

ScriptingManager::ScriptingManager(MemoryLabel label)
    : GlobalGameManager(label), m_Scripts(label), m_ClassesByTypeIndex(label), m_NativeTypesByClass(label),
      m_NativeTypeMapGeneration(NextNativeTypeMapGeneration())
{
    // The slot is filled while a derived manager is still being built: VurdelManager's own members
    // do not exist yet at this point.
    SetGameManager(kManagerSlotVurdelManager, this);
}

ScriptingManager::~ScriptingManager()
{
    // Drops just the registry's own reference. A cache at count 3 goes to 2 and lives on for its
    // holders; one at 1 is destroyed. No lock is taken, so other threads must be done with the
    // registry by now.
    for (auto& [key, cache] : m_ScriptCaches)
    {
        if (cache != nullptr && cache->references.fetch_sub(1) == 1 && cache->destroy != nullptr)
            cache->destroy(cache);
    }
}

namespace
{
struct PseudoTypeClass
{
    ScriptingClassPtr klass;
    const TypeRecord* type;
};

// The message parameter types that are no engine objects, by their managed classes.
std::array<PseudoTypeClass, 5> MessageParameterPseudoTypes()
{
    // Reads the common class table, which VurdelManager builds before it rebuilds the map.
    const CommonScriptingClasses& common = GetCommonScriptingClasses();
    return {PseudoTypeClass{FindEngineScriptingClassByName("Collision"), &NativeType::Collision},
            PseudoTypeClass{FindEngineScriptingClassByName("Collision2D"), &NativeType::Collision2D},
            PseudoTypeClass{common.boolean, &NativeType::Bool}, PseudoTypeClass{common.int32, &NativeType::Int},
            PseudoTypeClass{common.single, &NativeType::Float}};
}
} // namespace

const TypeRecord* MessageParameterPseudoTypeOf(ScriptingClassPtr klass)
{
    // A managed class that was not found leaves null in its pair; the null test keeps a null
    // argument from matching it.
    for (const PseudoTypeClass& pair : MessageParameterPseudoTypes())
        if (pair.klass != nullptr && pair.klass == klass)
            return pair.type;
    return nullptr;
}

const TypeRecord* ScriptingManager::GetNativeTypeForClass(ScriptingClassPtr klass) const
{
    // The search stops at the first class address not below the wanted one, which may be a
    // neighbour. With classes at 0x10 and 0x30, asking for 0x20 lands on 0x30, and the equality
    // test turns that into null.
    auto it = std::lower_bound(m_NativeTypesByClass.begin(), m_NativeTypesByClass.end(), klass,
                               [](const ClassTypePair& pair, ScriptingClassPtr wanted) { return pair.klass < wanted; });
    return it != m_NativeTypesByClass.end() && it->klass == klass ? it->type : nullptr;
}

ScriptingClassPtr ScriptingManager::GetClassForTypeIndex(uint32_t runtimeTypeIndex) const
{
    // The bound covers the empty table before the first rebuild as well as indices beyond the type
    // count at the last one.
    return runtimeTypeIndex < m_ClassesByTypeIndex.size() ? m_ClassesByTypeIndex[runtimeTypeIndex] : nullptr;
}

void ScriptingManager::RebuildNativeTypeMap()
{
    TypeRegistry& registry = TypeRegistry::Get();
    dynamic_array<const TypeRecord*> types(kMemTempAlloc);
    registry.FindAllDerivedTypes(&NativeType::Object, types, false);
    m_ClassesByTypeIndex.clear();
    m_ClassesByTypeIndex.resize_initialized(static_cast<size_t>(registry.GetTypeCount()), nullptr);
    m_NativeTypesByClass.clear();
    m_NativeTypeMapGeneration = NextNativeTypeMapGeneration();

    ScriptingClassPtr engineObject = FindScriptingClassSilent(kEngineAssembly, "KestuEngine", "Object");
    for (const TypeRecord* type : types)
    {
        bool own = false;
        ScriptingClassPtr klass = FindEngineObjectClassForType(type, engineObject, own);
        // A class taken over from a base is stored here but not in the reverse table. If a type
        // has no managed class of its name and its base is Component, its index gives the managed
        // Component, while that class still leads back to the native Component alone.
        if (type->runtimeTypeIndex < m_ClassesByTypeIndex.size())
            m_ClassesByTypeIndex[type->runtimeTypeIndex] = klass;
        if (klass != nullptr && own)
            m_NativeTypesByClass.push_back(ClassTypePair{klass, type});
    }

    // Message parameter types, found by their managed classes.
    for (const PseudoTypeClass& pair : MessageParameterPseudoTypes())
    {
        if (pair.klass != nullptr)
            m_NativeTypesByClass.push_back(ClassTypePair{pair.klass, pair.type});
    }

    // Stability decides duplicates: std::unique keeps the first pair of equal classes, and engine
    // types were added before the pseudo-types, so an engine type wins over a pseudo-type.
    std::stable_sort(m_NativeTypesByClass.begin(), m_NativeTypesByClass.end(),
                     [](const ClassTypePair& a, const ClassTypePair& b) { return a.klass < b.klass; });
    auto last = std::unique(m_NativeTypesByClass.begin(), m_NativeTypesByClass.end(),
                            [](const ClassTypePair& a, const ClassTypePair& b) { return a.klass == b.klass; });
    m_NativeTypesByClass.resize_uninitialized(static_cast<size_t>(last - m_NativeTypesByClass.begin()));
}

ScriptCacheRecord* ScriptingManager::FindScriptCache(uint64_t key)
{
    std::lock_guard<std::mutex> guard(m_ScriptCacheLock);
    auto it = m_ScriptCaches.find(key);
    if (it == m_ScriptCaches.end() || it->second == nullptr)
        return nullptr;
    it->second->references.fetch_add(1);
    return it->second;
}

ScriptCacheRecord* ScriptingManager::RegisterScriptCache(ScriptCacheRecord* cache)
{
    std::lock_guard<std::mutex> guard(m_ScriptCacheLock);
    // The subscript inserts a null entry for an absent key, so an absent key and one mapped to
    // null take the same path below.
    ScriptCacheRecord*& entry = m_ScriptCaches[cache->key];
    if (entry == nullptr)
        entry = cache;
    // A new cache goes from 1 to 2: the registry and the caller. A second caller with the same key
    // gets that first cache at 3, and its own stays at 1.
    entry->references.fetch_add(1);
    return entry;
}

void ScriptingManager::ReleaseScriptCache(uint64_t key, const ScriptCacheRecord* cache)
{
    ScriptCacheRecord* released = nullptr;
    {
        std::lock_guard<std::mutex> guard(m_ScriptCacheLock);
        auto it = m_ScriptCaches.find(key);
        // The pointer is compared first, and the count is then read through the map's entry, which
        // the registry's reference keeps alive. With two holders the count is 3: the first release
        // leaves 2 and returns here, the second leaves 1 and goes on.
        if (it == m_ScriptCaches.end() || it->second != cache || it->second->references.load() > 1)
            return;
        // Taking the entry out under the lock means that no later FindScriptCache can hand this
        // cache out, so the count cannot rise again through the registry.
        released = it->second;
        m_ScriptCaches.erase(it);
    }
    // The registry's own reference, dropped outside the lock: freeing a cache
    // may release what it holds.
    if (released->references.fetch_sub(1) == 1 && released->destroy != nullptr)
        released->destroy(released);
}

bool ScriptingManager::HasScriptCache(uint64_t key)
{
    std::lock_guard<std::mutex> guard(m_ScriptCacheLock);
    auto it = m_ScriptCaches.find(key);
    return it != m_ScriptCaches.end() && it->second != nullptr;
}

ScriptingManager& GetScriptingManager()
{
    // Callers must know that the slot is filled; where it may be empty, the Ptr form is the one to
    // ask.
    return *GetScriptingManagerPtr();
}

ScriptingManager* GetScriptingManagerPtr()
{
    return static_cast<ScriptingManager*>(GetGameManager(kManagerSlotVurdelManager));
}
