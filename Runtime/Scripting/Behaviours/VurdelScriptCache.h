#pragma once
#include <atomic>
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Objects/InstanceID.h"
#include "Runtime/Scripting/Behaviours/BehaviourLimits.h"
#include "Runtime/Scripting/Manager/ScriptingManager.h"
#include "Runtime/Core/Scripting/ScriptingTypes.h"

// What a script class is, as its cache records it.
enum ScriptTypeCode : int32_t
{
    kScriptTypeBehaviour = 0,         // derives from the engine's VurdelBehaviour class
    kScriptTypeScriptableObject = 1,  // derives from ScriptableObject
    kScriptTypeNotInitialized = -1,
    kScriptTypeNotDerived = -2,       // neither of the two
    kScriptTypeDoesNotExist = -3,
    kScriptTypeAbstract = -4,
    kScriptTypeInterface = -5,
    kScriptTypeGeneric = -6,          // a generic definition or instance
    kScriptTypeNoClass = -7,
};

// One slot: the method (null when empty), the flag byte the lookup gave
// it (1 for a virtual method) and whether the runtime's short call may run
// it (ScriptingMethodIsDirectInstanceCall).
struct ScriptCacheMethod
{
    ScriptingMethodPtr method = nullptr;
    uint8_t flag = 0;
    uint8_t direct = 0;
};

enum ScriptCacheSlot : int32_t
{
#define SCRIPT_CACHE_SLOT(index, member, name, validator) kScriptCache##member = index,
#include "Runtime/Scripting/Behaviours/ScriptCacheSlots.inc"
#undef SCRIPT_CACHE_SLOT
};

// A script class's methods for the engine's fixed callbacks and for every
// registered message, looked up and checked once and shared by every
// behaviour and script asset of the class. Never rebuilt in place. Its
// count starts at 1, the registry's reference; each user adds one.
struct VurdelScriptCache
{
    ScriptCacheRecord record;  // first: the registry frees the cache through it
    ScriptingClassPtr klass = nullptr;
    // kScriptCacheFixedSlotCount fixed slots, then one per registered message;
    // empty for a class that is no script.
    dynamic_array<ScriptCacheMethod> methods;
    int32_t scriptType = kScriptTypeNotInitialized;
    uint8_t isStateMachineBehaviour = 0;
    uint8_t sharedBetweenAnimators = 0;
    // Written when a later acquisition names an order; read on the main thread.
    std::atomic<int32_t> executionOrder{0};
    // The script fields' command cache, published with a compare-and-swap.
    std::atomic<void*> serializationCommands{nullptr};

    VurdelScriptCache();
    ~VurdelScriptCache();

    // A new cache (count 1) for the class; problems are logged with the
    // owner's instance ID. Main thread or the loading thread.
    static VurdelScriptCache* Build(ScriptingClassPtr klass, InstanceID owner, int32_t executionOrder);

    bool IsScript() const { return scriptType == kScriptTypeBehaviour || IsScriptableObjectType(); }
    // The checks that single out ScriptableObjects accept code 2 as well.
    bool IsScriptableObjectType() const { return scriptType == kScriptTypeScriptableObject || scriptType == 2; }
    bool HasMethod(int slot) const { return static_cast<size_t>(slot) < methods.size() && methods[slot].method != nullptr; }
    ScriptingMethodPtr GetMethod(int slot) const { return static_cast<size_t>(slot) < methods.size() ? methods[slot].method : nullptr; }
    const ScriptCacheMethod* GetMessageSlot(int messageID) const;
};

// The cache of the class: the registered one (a non-zero execution order
// overwrites its order), else a new one that is registered; the caller's
// reference is taken. Any thread that runs managed code; the registry locks.
VurdelScriptCache* AcquireScriptCache(ScriptingClassPtr klass, InstanceID owner, int32_t executionOrder, bool isEditorScript);
// Drops one reference; the cache goes with its last user. Null does nothing.
void ReleaseScriptCache(VurdelScriptCache* cache);

// A slot's own check: the method to keep, or an empty one.
using ScriptCacheSlotValidator = ScriptCacheMethod (*)(ScriptCacheMethod method, ScriptingClassPtr klass, InstanceID owner);
// Names fixed slot `index` (0-28) and its check; start-up, main thread.
void RegisterScriptCacheSlot(int index, ScriptCacheSlotValidator validator, const char* name);
const char* GetScriptCacheSlotName(int index);

// Called with every instance method of the class chain that carries the RPC
// attribute while a cache is built; null removes it. Start-up, main thread.
using ScriptCacheMethodHook = void (*)(const char* methodName, ScriptingMethodPtr method);
void RegisterScriptCacheMethodHook(ScriptCacheMethodHook hook);

// Frees a cache's script field commands when the cache goes; null while the
// script fields have not installed theirs.
using ScriptCacheCommandsDestroyer = void (*)(void* commands);
void SetScriptCacheCommandsDestroyer(ScriptCacheCommandsDestroyer destroyer);

// True when the method has exactly `count` parameters, each System.Object
// or a class that the expected type derives from or implements; otherwise
// the error is logged with the owner's instance ID.
bool ValidateMethodSignature(ScriptCacheMethod method, ScriptingClassPtr klass, const ScriptingClassPtr* expectedTypes, int count, InstanceID owner);
bool ValidateMethodSignature(ScriptCacheMethod method, ScriptingClassPtr klass, ScriptingClassPtr a, ScriptingClassPtr b, InstanceID owner);
bool ValidateMethodSignature(ScriptCacheMethod method, ScriptingClassPtr klass, ScriptingClassPtr a, ScriptingClassPtr b, ScriptingClassPtr c,
                             InstanceID owner);
bool ValidateMethodSignature(ScriptCacheMethod method, ScriptingClassPtr klass, ScriptingClassPtr a, ScriptingClassPtr b, ScriptingClassPtr c,
                             ScriptingClassPtr d, InstanceID owner);
