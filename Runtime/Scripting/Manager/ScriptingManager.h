#pragma once
#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Objects/GameManager.h"
#include "Runtime/Core/Objects/InstanceID.h"
#include "Runtime/Core/Scripting/ScriptingTypes.h"

struct TypeRecord;

// The part of a script class's method cache that the registry handles: the
// cache type embeds it first and frees itself in `destroy` when the last
// reference goes.
struct ScriptCacheRecord
{
    uint64_t key = 0;  // the bitwise complement of the managed class's address
    std::atomic<int32_t> references{1};
    void (*destroy)(ScriptCacheRecord* cache) = nullptr;
};

// The key of a managed class's cache.
inline uint64_t ScriptCacheKeyOf(ScriptingClassPtr klass)
{
    return ~static_cast<uint64_t>(reinterpret_cast<uintptr_t>(klass));
}

// The scripting state of the player, in game-manager slot 5 (VurdelManager is
// the class that is made). Main thread, except the script-cache registry,
// which the loading thread uses too.
class ScriptingManager : public GlobalGameManager
{
public:
    explicit ScriptingManager(MemoryLabel label);
    ~ScriptingManager() override;

    // The native type record paired with a managed class (binary search); null when none.
    const TypeRecord* GetNativeTypeForClass(ScriptingClassPtr klass) const;
    // The managed class of a runtime type index; null where none.
    ScriptingClassPtr GetClassForTypeIndex(uint32_t runtimeTypeIndex) const;

    // Pairs every native class derived from Object with the managed class of
    // its name, or of its nearest base's name, and a few pseudo-types with
    // their managed classes; see the source for the rules.
    void RebuildNativeTypeMap();
    // Changes with every rebuild of the map, and differs between managers:
    // callers that remember answers of the two lookups above compare it.
    uint64_t GetNativeTypeMapGeneration() const { return m_NativeTypeMapGeneration; }

    // The script-cache registry; any thread (the loading thread acquires
    // caches too), under one lock. A registered cache holds one reference of
    // the registry's own. Find and Register hand the caller one more
    // reference, taken under the lock: a reference added after the lock is
    // let go could land on a cache that a concurrent release has just freed.
    //
    // The registered cache with a reference for the caller, or null.
    ScriptCacheRecord* FindScriptCache(uint64_t key);
    // Stores a new cache (count 1: the registry's) when its key is absent or
    // maps to none; an existing cache stays, and the caller then frees its
    // own, which was never registered. Answers the registered cache with a
    // reference for the caller.
    ScriptCacheRecord* RegisterScriptCache(ScriptCacheRecord* cache);
    // After the caller dropped its reference and the count stayed positive:
    // when the cache is the one registered under its key and at most the
    // registry's own reference remains, the entry goes and that last
    // reference is dropped, which frees the cache. A cache that was never
    // registered leaves the registry alone. The cache is compared, never
    // read: a concurrent release may have freed it already.
    void ReleaseScriptCache(uint64_t key, const ScriptCacheRecord* cache);
    // Whether a cache is registered under the key; takes no reference.
    bool HasScriptCache(uint64_t key);

    // The script assets of the build: instance IDs, ascending, no duplicates.
    dynamic_array<InstanceID> m_Scripts;

protected:
    struct ClassTypePair
    {
        ScriptingClassPtr klass;
        const TypeRecord* type;
    };

    dynamic_array<ScriptingClassPtr> m_ClassesByTypeIndex;
    dynamic_array<ClassTypePair> m_NativeTypesByClass;  // sorted by class address, no class twice
    uint64_t m_NativeTypeMapGeneration = 0;

private:
    std::mutex m_ScriptCacheLock;
    std::map<uint64_t, ScriptCacheRecord*> m_ScriptCaches;
};

// The manager in slot 5; the Ptr forms answer null while the slot is empty.
ScriptingManager& GetScriptingManager();
ScriptingManager* GetScriptingManagerPtr();

// The type a message parameter of a class that is no engine object stands
// for (bool, int, float, the collisions); null for any other class. Needs
// no manager: the content builder makes script caches before its manager.
const TypeRecord* MessageParameterPseudoTypeOf(ScriptingClassPtr klass);
