#pragma once
#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Objects/GameManager.h"
#include "Runtime/Core/Objects/InstanceID.h"
#include "Runtime/Scripting/ScriptingTypes.h"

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

    // The script-cache registry; any thread, under one lock. Find gives the
    // registered cache or null.
    ScriptCacheRecord* FindScriptCache(uint64_t key);
    // Stores the cache when its key is absent or maps to none; an existing
    // cache stays. Answers the cache that is registered afterwards.
    ScriptCacheRecord* RegisterScriptCache(ScriptCacheRecord* cache);
    // After a cache's reference count has dropped (and is still positive):
    // when at most the registry's own reference remains, the entry goes and
    // that last reference is dropped, which frees the cache.
    void ReleaseScriptCache(uint64_t key);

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

private:
    std::mutex m_ScriptCacheLock;
    std::map<uint64_t, ScriptCacheRecord*> m_ScriptCaches;
};

// The manager in slot 5; the Ptr forms answer null while the slot is empty.
ScriptingManager& GetScriptingManager();
ScriptingManager* GetScriptingManagerPtr();
