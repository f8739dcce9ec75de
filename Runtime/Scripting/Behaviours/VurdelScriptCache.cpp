/*
 * Builds, shares and frees the per-class tables that lead from engine callbacks and registered
 * messages to script methods. AcquireScriptCache returns the manager's cache for a class or has
 * Build make one and registers it; ReleaseScriptCache undoes one acquisition. Build gathers the
 * methods of the class chain by name, then fills the fixed slots from s_Slots and the message
 * slots from the registration list, leaving out methods whose signature does not fit. The slot
 * table and the two hooks are file-wide and have no lock, so they should be set before the first
 * cache is built.
 */
#include "Runtime/Scripting/Behaviours/VurdelScriptCache.h"

#include <cstring>
#include <map>

#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/Core/Objects/MessageIdentifier.h"
#include "Runtime/Core/Objects/NativeTypes.h"
#include "Runtime/Core/Strings/Format.h"
#include "Runtime/Scripting/CommonScriptingClasses.h"
#include "Runtime/Scripting/CoreModuleScriptingClasses.h"
#include "Runtime/Scripting/ManagedAttributeManager.h"
#include "Runtime/Scripting/ScriptingClassLookup.h"
#include "Runtime/Scripting/ScriptingClasses.h"
#include "Runtime/Scripting/ScriptingMethods.h"

namespace
{
// The validators are declared ahead of their bodies so that the slot list can name them in the
// initialiser of s_Slots.
ScriptCacheMethod ValidateOnRenderImage(ScriptCacheMethod method, ScriptingClassPtr klass, InstanceID owner);
ScriptCacheMethod ValidateOnSerializeNetworkView(ScriptCacheMethod method, ScriptingClassPtr klass, InstanceID owner);
ScriptCacheMethod ValidateOnNetworkInstantiate(ScriptCacheMethod method, ScriptingClassPtr klass, InstanceID owner);
ScriptCacheMethod ValidateOnAudioFilterRead(ScriptCacheMethod method, ScriptingClassPtr klass, InstanceID owner);

// One row of the fixed slot table. A null name makes FillFixedSlots skip the slot; a null
// validator selects the default rule, no parameters and no coroutine.
struct SlotDefinition
{
    const char* name;
    ScriptCacheSlotValidator validator;
};

// Constant-initialised, so modules may name slots from static initialisers.
SlotDefinition s_Slots[kScriptCacheFixedSlotCount] = {
#define SCRIPT_CACHE_SLOT(index, member, name, validator) {name, validator},
#include "Runtime/Scripting/Behaviours/ScriptCacheSlots.inc"
#undef SCRIPT_CACHE_SLOT
};

// Each list entry expands to +1, so three entries would give 0 +1 +1 +1 = 3.
constexpr int kListedSlots = 0
#define SCRIPT_CACHE_SLOT(index, member, name, validator) +1
#include "Runtime/Scripting/Behaviours/ScriptCacheSlots.inc"
#undef SCRIPT_CACHE_SLOT
    ;
// A list that is too short would otherwise compile and leave the last rows null. The check covers
// the number of entries, not their order: s_Slots is filled by position and ignores the index
// argument, while the enum uses it, so the entries must stand in index order.
static_assert(kListedSlots == kScriptCacheFixedSlotCount, "the slot table lists every fixed slot");

// Both pointers hold a single function, and setting a new one replaces the old. Null means there
// is nothing to call. They are read without synchronisation whenever a cache is built or
// destroyed.
ScriptCacheMethodHook s_MethodHook = nullptr;
ScriptCacheCommandsDestroyer s_CommandsDestroyer = nullptr;

const char* const kFunctionIgnored = "The function will be ignored.";
const char* const kMessageIgnored = "The message will be ignored.";
const char* const kLevelWasLoadedDeprecation =
    "This message has been deprecated and will be removed in a later version of Kestu.\nAdd a delegate to SceneManager.sceneLoaded "
    "instead to get notifications after scene loading has completed";

void LogCacheError(const core::string& message, InstanceID owner)
{
    LogMessageWithLocation(message, 0, "", 0, kLogModeError, owner);
}

// Expects two parameters of the render texture class. As with the other validators, an empty
// result leaves the slot empty, and the error has been logged by then.
ScriptCacheMethod ValidateOnRenderImage(ScriptCacheMethod method, ScriptingClassPtr klass, InstanceID owner)
{
    ScriptingClassPtr renderTexture = GetCoreModuleScriptingClasses().renderTexture;
    return ValidateMethodSignature(method, klass, renderTexture, renderTexture, owner) ? method : ScriptCacheMethod();
}

ScriptCacheMethod ValidateOnSerializeNetworkView(ScriptCacheMethod method, ScriptingClassPtr klass, InstanceID owner)
{
    const CoreModuleScriptingClasses& core = GetCoreModuleScriptingClasses();
    // One parameter selects the short form with the bit stream alone. Any other count goes to the
    // two-parameter check, so a method with 0 or 3 parameters is reported as needing exactly 2.
    if (ScriptingMethodGetParamCount(method.method) == 1)
        return ValidateMethodSignature(method, klass, &core.bitStream, 1, owner) ? method : ScriptCacheMethod();
    return ValidateMethodSignature(method, klass, core.bitStream, core.networkMessageInfo, owner) ? method : ScriptCacheMethod();
}

ScriptCacheMethod ValidateOnNetworkInstantiate(ScriptCacheMethod method, ScriptingClassPtr klass, InstanceID owner)
{
    const CoreModuleScriptingClasses& core = GetCoreModuleScriptingClasses();
    // The address of the single class field serves as an array of one expected type.
    return ValidateMethodSignature(method, klass, &core.networkMessageInfo, 1, owner) ? method : ScriptCacheMethod();
}

ScriptCacheMethod ValidateOnAudioFilterRead(ScriptCacheMethod method, ScriptingClassPtr klass, InstanceID owner)
{
    const CommonScriptingClasses& common = GetCommonScriptingClasses();
    return ValidateMethodSignature(method, klass, common.singleArray, common.int32, owner) ? method : ScriptCacheMethod();
}

// Compares the characters, not the pointers, so a slot or message name finds a method name stored
// elsewhere. The map keeps borrowed pointers and must not outlive the method names; Build drops it
// on return.
struct NameLess
{
    bool operator()(const char* a, const char* b) const { return std::strcmp(a, b) < 0; }
};
using MethodsByName = std::map<const char*, ScriptCacheMethod, NameLess>;

// Calls visit with every instance method of the class and of its bases in
// turn, up to and including the engine's Object class; the class's own
// methods first, each class's in declaration order.
template <class Visit>
void ForEachInstanceMethodOfTheChain(ScriptingClassPtr klass, Visit visit)
{
    ScriptingClassPtr engineObject = GetCoreModuleScriptingClasses().object;
    dynamic_array<ScriptingMethodPtr> methods(kMemTempAlloc);
    for (ScriptingClassPtr current = klass; current != nullptr; current = ScriptingClassGetParent(current))
    {
        methods.clear();
        ScriptingClassGetMethods(current, methods);
        for (ScriptingMethodPtr method : methods)
        {
            if (ScriptingMethodIsInstance(method))
                visit(method);
        }
        // Tested after the visit, so the engine's Object class is still covered but its bases are
        // not. If that class is unknown or not in the chain, the walk ends at the class without a
        // parent.
        if (current == engineObject)
            break;
    }
}

// Under its name: the most derived class's first declared method of a name wins.
void CollectInstanceMethods(ScriptingClassPtr klass, MethodsByName& byName)
{
    // emplace keeps an existing entry, so this depends on the walk going from the derived class to
    // its bases; an overwriting insert would let the base win. Overloads share one entry: if a
    // class declares Update(int) before Update(), the first one is what the slot checks see.
    ForEachInstanceMethodOfTheChain(klass, [&byName](ScriptingMethodPtr method) {
        byName.emplace(ScriptingMethodGetName(method), ScriptCacheMethod{method, ScriptingMethodIsVirtual(method) ? uint8_t(1) : uint8_t(0),
                                                                       ScriptingMethodIsDirectInstanceCall(method) ? uint8_t(1) : uint8_t(0)});
    });
}

// Compares for the exact IEnumerator class. A method that returns a type implementing it does not
// count as a coroutine here.
bool ReturnsEnumerator(ScriptingMethodPtr method)
{
    ScriptingTypePtr returned = ScriptingMethodGetReturnType(method);
    ScriptingClassPtr enumerator = GetCommonScriptingClasses().iEnumerator;
    return returned != nullptr && enumerator != nullptr && ScriptingClassFromType(returned) == enumerator;
}

void FillFixedSlots(VurdelScriptCache& cache, const MethodsByName& byName, InstanceID owner)
{
    const char* className = ScriptingClassGetName(cache.klass);
    for (int slot = 0; slot < kScriptCacheFixedSlotCount; ++slot)
    {
        const SlotDefinition& definition = s_Slots[slot];
        if (definition.name == nullptr)
            continue;
        auto found = byName.find(definition.name);
        if (found == byName.end())
            continue;
        const ScriptCacheMethod method = found->second;
        // A validator replaces the default checks below altogether, and its result is stored even
        // when it is empty.
        if (definition.validator != nullptr)
        {
            cache.methods[slot] = definition.validator(method, cache.klass, owner);
            continue;
        }
        if (ScriptingMethodGetParamCount(method.method) != 0)
        {
            LogCacheError(Format("Script error (%s): %s() can not take parameters.", className, definition.name), owner);
            continue;
        }
        if (ReturnsEnumerator(method.method))
        {
            // An enumerator method is kept in the two coroutine slots. In the plain Start and Main
            // slots it is passed over without an error, since it is legal there as a coroutine; in
            // any other slot it is logged and left out.
            if (slot == kScriptCacheStartCoroutine || slot == kScriptCacheMainCoroutine)
                cache.methods[slot] = method;
            else if (slot != kScriptCacheStart && slot != kScriptCacheMain)
                LogCacheError(Format("Script error (%s): %s() can not be a coroutine.", className, definition.name), owner);
            continue;
        }
        cache.methods[slot] = method;
    }
}

// Whether a one-parameter message method may receive the message's argument.
bool AcceptsMessageParameter(const MessageIdentifier& message, ScriptingClassPtr parameter)
{
    // Must not be null, as its size is read below. FillMessageSlots turns away messages without a
    // parameter type before it calls this.
    const TypeRecord* type = message.parameterType;
    if (type == &NativeType::VurdelObject)
        return true;
    if (parameter == GetCommonScriptingClasses().systemObject)
        return true;
    if (message.scriptParameterClassName != nullptr)
    {
        ScriptingClassPtr named = FindScriptingClassSilent("KestuEngine.dll", "KestuEngine", message.scriptParameterClassName);
        // The null test keeps a failed lookup from matching a parameter whose class is null too.
        if (named != nullptr && named == parameter)
            return true;
    }
    // Pseudo types (int, float, bool, collisions) have no size and must match exactly.
    if (type->size == 0)
        return type == MessageParameterPseudoTypeOf(parameter);
    // Engine-object classes pair with their types through the manager's
    // table. Without a manager (the content builder, which sends no
    // messages) there is nothing to judge by: the player judges at load.
    const ScriptingManager* manager = GetScriptingManagerPtr();
    if (manager == nullptr)
        return true;
    const TypeRecord* mapped = manager->GetNativeTypeForClass(parameter);
    // The message's type must be the mapped type or derive from it: a method may ask for a base of
    // what is sent, but not for something more derived. A class without a native type is refused.
    return mapped != nullptr && type->IsDerivedFrom(mapped);
}

void FillMessageSlots(VurdelScriptCache& cache, const MethodsByName& byName, InstanceID owner)
{
    const dynamic_array<MessageIdentifier*>& messages = GetMessageRegistrationList();
    // The index is the message ID, and skipped messages keep their place. With 29 fixed slots,
    // message 3 belongs in slot 32, which is where GetMessageSlot looks.
    for (size_t i = 0; i < messages.size(); ++i)
    {
        const MessageIdentifier& message = *messages[i];
        if (!message.HasOption(kMessageSendToScripts))
            continue;
        auto found = byName.find(message.messageName);
        if (found == byName.end())
            continue;
        const ScriptCacheMethod method = found->second;
        const char* name = message.messageName;
        // Only a warning: the method still goes through the checks below and is stored if it
        // passes.
        if (std::strcmp(name, "OnLevelWasLoaded") == 0)
            LogMessageWithLocation(Format("%s was found on %s\n%s", name, ScriptingClassGetName(cache.klass), kLevelWasLoadedDeprecation), 0, "", 0,
                                   kLogModeWarning, owner);
        // A method without parameters is accepted even if the message carries an argument. With
        // one parameter, its class has to fit the message; with two or more the method is left
        // out.
        const int32_t parameters = ScriptingMethodGetParamCount(method.method);
        if (parameters >= 2)
        {
            LogCacheError(Format("Script error: %s\nThe message must have 0 or 1 parameters.\n%s", name, kMessageIgnored), owner);
            continue;
        }
        if (parameters == 1)
        {
            if (message.parameterType == nullptr)
            {
                LogCacheError(Format("Script error: %s\nThe message may not have any parameters.\n%s", name, kMessageIgnored), owner);
                continue;
            }
            ScriptingClassPtr parameter = ScriptingClassFromType(ScriptingMethodGetParam(method.method, 0));
            if (!AcceptsMessageParameter(message, parameter))
            {
                LogCacheError(Format("Script error: %s\nThis message parameter has to be of type: %s\n%s", name, message.parameterType->className,
                                     kMessageIgnored),
                              owner);
                continue;
            }
        }
        cache.methods[kScriptCacheFixedSlotCount + i] = method;
    }
}

void CallMethodHook(ScriptingClassPtr klass)
{
    ScriptingClassPtr rpc = GetCoreModuleScriptingClasses().rPC;
    if (s_MethodHook == nullptr || rpc == nullptr)
        return;
    // Walks the chain again instead of using the name map, so base methods hidden by a derived one
    // of the same name are reported too.
    ForEachInstanceMethodOfTheChain(klass, [rpc](ScriptingMethodPtr method) {
        if (ScriptingMethodHasAttribute(method, rpc))
            s_MethodHook(ScriptingMethodGetName(method), method);
    });
}

// Installed in record.destroy so that the registry can free a cache knowing only its record. The
// cast relies on the record being the first member, and the memory label must match the one Build
// allocates with.
void DestroyCache(ScriptCacheRecord* record)
{
    VurdelScriptCache* cache = reinterpret_cast<VurdelScriptCache*>(record);
    KESTU_DELETE(cache, kMemScriptManager);
}

// The order of the tests decides the code: an abstract class that derives from VurdelBehaviour
// gives kScriptTypeAbstract, not kScriptTypeBehaviour, and so gets no method table. Null is
// handled first because the later calls need a class.
int32_t ScriptTypeOfClass(ScriptingClassPtr klass)
{
    if (klass == nullptr)
        return kScriptTypeNoClass;
    if (ScriptingClassIsAbstract(klass))
        return kScriptTypeAbstract;
    if (ScriptingClassIsGeneric(klass) || ScriptingClassIsInflated(klass))
        return kScriptTypeGeneric;
    const CoreModuleScriptingClasses& core = GetCoreModuleScriptingClasses();
    if (core.vurdelBehaviour != nullptr && ScriptingClassHasParent(klass, core.vurdelBehaviour))
        return kScriptTypeBehaviour;
    if (core.scriptableObject != nullptr && ScriptingClassHasParent(klass, core.scriptableObject))
        return kScriptTypeScriptableObject;
    return kScriptTypeNotDerived;
}
}

static_assert(offsetof(VurdelScriptCache, record) == 0, "the registry frees a cache through its record");

VurdelScriptCache::VurdelScriptCache() : methods(kMemScriptManager)
{
    record.destroy = &DestroyCache;
}

VurdelScriptCache::~VurdelScriptCache()
{
    // The commands are held as an untyped pointer, so freeing them is left to the installed
    // destroyer.
    if (void* commands = serializationCommands.exchange(nullptr))
    {
        if (s_CommandsDestroyer != nullptr)
            s_CommandsDestroyer(commands);
    }
}

const ScriptCacheMethod* VurdelScriptCache::GetMessageSlot(int messageID) const
{
    // The sign test on the next line matters: -1 converted to size_t and added to 29 wraps round
    // to 28, a valid fixed slot. A message the class does not handle yields a pointer to an empty
    // slot, not null; null means the ID is out of range or the class is no script.
    const size_t slot = static_cast<size_t>(kScriptCacheFixedSlotCount) + static_cast<size_t>(messageID);
    return messageID >= 0 && slot < methods.size() ? &methods[slot] : nullptr;
}

VurdelScriptCache* VurdelScriptCache::Build(ScriptingClassPtr klass, InstanceID owner, int32_t executionOrder)
{
    VurdelScriptCache* cache = KESTU_NEW(VurdelScriptCache, kMemScriptManager)();
    cache->klass = klass;
    cache->record.key = ScriptCacheKeyOf(klass);
    cache->executionOrder.store(executionOrder, std::memory_order_relaxed);
    cache->scriptType = ScriptTypeOfClass(klass);
    // A class that is no script, null included, still gets a cache with its key and type, but its
    // method table stays empty, so HasMethod is false for it. The hook and the creation callback
    // are skipped as well.
    if (!cache->IsScript())
        return cache;

    // Sized before the fill functions, which write by index. The length is fixed here, so a
    // message registered later has no slot in this cache.
    cache->methods.resize_initialized(kScriptCacheFixedSlotCount + GetMessageRegistrationList().size(), ScriptCacheMethod());
    MethodsByName byName;
    CollectInstanceMethods(klass, byName);
    FillFixedSlots(*cache, byName, owner);
    FillMessageSlots(*cache, byName, owner);
    CallMethodHook(klass);
    // Zero means that no order was given, so the class's default applies; any other value stored
    // above stays.
    if (executionOrder == 0)
        cache->executionOrder.store(GetManagedAttributeManager().GetDefaultExecutionOrder(klass), std::memory_order_relaxed);
    // Invoked once the tables and the order are complete, but before AcquireScriptCache registers
    // the cache.
    GlobalCallbacks::Get().scriptCacheCreated.Invoke(cache);
    return cache;
}

VurdelScriptCache* AcquireScriptCache(ScriptingClassPtr klass, InstanceID owner, int32_t executionOrder, bool)
{
    ScriptingManager* manager = GetScriptingManagerPtr();
    const uint64_t key = ScriptCacheKeyOf(klass);
    if (manager != nullptr)
    {
        if (ScriptCacheRecord* found = manager->FindScriptCache(key))
        {
            VurdelScriptCache* cache = reinterpret_cast<VurdelScriptCache*>(found);
            // Zero leaves the shared order alone: after an acquisition with 100, one with 0 keeps
            // 100 and one with -50 changes it to -50 for all users of the cache.
            if (executionOrder != 0)
                cache->executionOrder.store(executionOrder, std::memory_order_relaxed);
            return cache;
        }
    }
    VurdelScriptCache* built = VurdelScriptCache::Build(klass, owner, executionOrder);
    // In this case two calls for the same class give two separate caches, each freed by its own
    // release.
    if (manager == nullptr)
    {
        // No registry: the caller's reference is the only one.
        return built;
    }
    ScriptCacheRecord* registered = manager->RegisterScriptCache(&built->record);
    // The manager answers with the record that holds the key. If that is another one, the cache
    // built here, still at its first count of 1, drops to 0 in ReleaseScriptCache and is destroyed
    // there.
    if (registered != &built->record)
    {
        // Another thread registered the class first: its cache is the one.
        ReleaseScriptCache(built);
        return reinterpret_cast<VurdelScriptCache*>(registered);
    }
    return built;
}

void ReleaseScriptCache(VurdelScriptCache* cache)
{
    if (cache == nullptr)
        return;
    // Read before the count drops, because afterwards another thread may free the cache.
    const uint64_t key = cache->record.key;
    // fetch_sub returns the old count, so 1 is taken off again to get the new one. Zero is reached
    // by a cache that no registry holds; a registered one still has the registry's own reference,
    // so its last user brings it from 2 to 1 and the manager decides below.
    const int32_t remaining = cache->record.references.fetch_sub(1) - 1;
    if (remaining == 0)
    {
        DestroyCache(&cache->record);
        return;
    }
    if (ScriptingManager* manager = GetScriptingManagerPtr())
        manager->ReleaseScriptCache(key, &cache->record);
}

void RegisterScriptCacheSlot(int index, ScriptCacheSlotValidator validator, const char* name)
{
    if (index < 0 || index >= kScriptCacheFixedSlotCount)
        return;
    // Takes effect for caches built from now on; existing ones keep their methods. The name
    // pointer is stored as it is, so the string must live as long as the table. An index out of
    // range is ignored without a message.
    s_Slots[index] = SlotDefinition{name, validator};
}

// Null stands both for an index out of range and for a slot without a name.
const char* GetScriptCacheSlotName(int index)
{
    return index >= 0 && index < kScriptCacheFixedSlotCount ? s_Slots[index].name : nullptr;
}

void RegisterScriptCacheMethodHook(ScriptCacheMethodHook hook) { s_MethodHook = hook; }

void SetScriptCacheCommandsDestroyer(ScriptCacheCommandsDestroyer destroyer) { s_CommandsDestroyer = destroyer; }

bool ValidateMethodSignature(ScriptCacheMethod method, ScriptingClassPtr klass, const ScriptingClassPtr* expectedTypes, int count, InstanceID owner)
{
    const char* className = ScriptingClassGetName(klass);
    const char* methodName = ScriptingMethodGetName(method.method);
    // Checked first, so the loop below can read parameter i and expectedTypes[i] for each i under
    // count.
    if (ScriptingMethodGetParamCount(method.method) != count)
    {
        const core::string prefix = Format("Script error (%s): %s.\n", className, methodName);
        LogCacheError(Format("%sThe function must have exactly %i parameters.\n%s", prefix.c_str(), count, kFunctionIgnored), owner);
        return false;
    }
    ScriptingClassPtr systemObject = GetCommonScriptingClasses().systemObject;
    for (int i = 0; i < count; ++i)
    {
        // The test runs from the expected class to the declared one, so a method may declare a
        // base or interface of what it is given. If the expected class is unknown (null),
        // System.Object is the one declaration that passes.
        ScriptingClassPtr parameter = ScriptingClassFromType(ScriptingMethodGetParam(method.method, i));
        if (parameter != nullptr &&
            (parameter == systemObject || (expectedTypes[i] != nullptr && ScriptingClassIsSubclassOf(expectedTypes[i], parameter))))
            continue;
        // The first mismatch logs the whole expected list, such as "A and B.", and ends the check,
        // so a call logs at most one error.
        core::string text = Format("Script error(%s): %s.\nThe function parameters have to be of type: ", className, methodName);
        for (int j = 0; j < count; ++j)
        {
            if (j > 0)
                text += " and ";
            text += expectedTypes[j] != nullptr ? ScriptingClassGetName(expectedTypes[j]) : "<unknown>";
        }
        text += ".\n";
        text += kFunctionIgnored;
        LogCacheError(text, owner);
        return false;
    }
    return true;
}

// The fixed-count forms pack their classes into a local array for the general check. The count
// passed on must equal the array's length.
bool ValidateMethodSignature(ScriptCacheMethod method, ScriptingClassPtr klass, ScriptingClassPtr a, ScriptingClassPtr b, InstanceID owner)
{
    const ScriptingClassPtr types[] = {a, b};
    return ValidateMethodSignature(method, klass, types, 2, owner);
}

bool ValidateMethodSignature(ScriptCacheMethod method, ScriptingClassPtr klass, ScriptingClassPtr a, ScriptingClassPtr b, ScriptingClassPtr c,
                             InstanceID owner)
{
    const ScriptingClassPtr types[] = {a, b, c};
    return ValidateMethodSignature(method, klass, types, 3, owner);
}

bool ValidateMethodSignature(ScriptCacheMethod method, ScriptingClassPtr klass, ScriptingClassPtr a, ScriptingClassPtr b, ScriptingClassPtr c,
                             ScriptingClassPtr d, InstanceID owner)
{
    const ScriptingClassPtr types[] = {a, b, c, d};
    return ValidateMethodSignature(method, klass, types, 4, owner);
}
