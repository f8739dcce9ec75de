/*
 * Ties native engine objects to their managed counterparts and finds either from the other.
 * Wrappers are bound in BindScriptingWrapper, which looks for an existing managed object and sets
 * both directions under the instance-ID map lock, so threads racing for one object end up with the
 * same wrapper. The class of a wrapper made on demand comes from the ScriptingManager's type map.
 * Native records that are not Objects have their own path, which takes no lock here.
 */
#include "Runtime/Scripting/Manager/ScriptingWrappers.h"

#include <cstring>

#include "PlatformLayer/Vurdel/Vurdel.h"
#include "Runtime/Core/Objects/Object.h"
#include "Runtime/Core/Objects/TypeRegistry.h"
#include "Runtime/Scripting/Manager/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingClassLookup.h"
#include "Runtime/Scripting/ScriptingClasses.h"
#include "Runtime/Core/Scripting/ScriptingObjectHandle.h"
#include "Runtime/Scripting/ScriptingObjects.h"

namespace
{
// Only instances with room for the pointer cache are engine objects.
bool HasPointerCache(ScriptingObjectPtr managed)
{
    // The cached pointer lies in the first field behind the header; in a smaller instance, writing
    // it would run past the end.
    const int32_t minimumSize = static_cast<int32_t>(kVurdelObjectHeaderSize + sizeof(void*));
    return vurdel_class_instance_size(vurdel_object_get_class(managed)) >= minimumSize;
}

// Holds the lock for a scope, so that the early return in BindScriptingWrapper lets it go too.
class InstanceIDMapLock
{
public:
    InstanceIDMapLock() { Object::LockInstanceIDMap(); }
    ~InstanceIDMapLock() { Object::UnlockInstanceIDMap(); }
    InstanceIDMapLock(const InstanceIDMapLock&) = delete;
    InstanceIDMapLock& operator=(const InstanceIDMapLock&) = delete;
};

bool DerivesFrom(ScriptingClassPtr klass, ScriptingClassPtr base)
{
    return klass != nullptr && base != nullptr && ScriptingClassHasParent(klass, base);
}
}

ScriptingObjectPtr BindScriptingWrapper(ScriptingObjectPtr managed, Object* nativeObject)
{
    if (managed == nullptr || nativeObject == nullptr)
        return managed;
    InstanceIDMapLock lock;
    // Asked again under the lock: GetOrCreateScriptingWrapper looked without it, and another
    // thread may have bound a wrapper since.
    if (ScriptingObjectPtr bound = nativeObject->GetScriptingObjectHandle().Resolve())
        return bound;
    if (HasPointerCache(managed))
        ScriptingObjectSetCachedPtr(managed, nativeObject);
    // Set last, because the handle is what makes the wrapper reachable from the native object.
    nativeObject->SetCachedScriptingObject(managed);
    return managed;
}

ScriptingObjectPtr CreateScriptingWrapper(ScriptingClassPtr klass, Object* nativeObject)
{
    ScriptingObjectPtr object = ScriptingObjectNew(klass);
    // The answer may differ from the instance made here: if another was bound meanwhile, that one
    // is returned.
    return object != nullptr ? BindScriptingWrapper(object, nativeObject) : nullptr;
}

ScriptingObjectPtr CreateScriptingWrapperAndConstruct(ScriptingClassPtr klass, Object* nativeObject, ScriptingExceptionPtr* exception)
{
    *exception = nullptr;
    ScriptingObjectPtr object = CreateScriptingWrapper(klass, nativeObject);
    // The constructor runs after binding, so its code can already reach the native object. The
    // object is answered even when it throws; callers tell success by the exception.
    if (object != nullptr)
        vurdel_runtime_object_init_exception(object, exception);
    return object;
}

ScriptingObjectPtr GetOrCreateScriptingWrapper(Object* object)
{
    if (object == nullptr)
        return nullptr;
    if (ScriptingObjectPtr existing = object->GetScriptingObjectHandle().Resolve())
        return existing;
    if (object->IsScriptBacked())
        return nullptr;
    ScriptingManager* manager = GetScriptingManagerPtr();
    if (manager == nullptr)
        return nullptr;
    // The map already holds a base's class for types without their own, so the first pass usually
    // answers. Going on to the bases helps a type whose index lies outside the table.
    for (const TypeRecord* type = object->GetTypeRecord(); type != nullptr && type->base != nullptr; type = type->base)
    {
        if (ScriptingClassPtr klass = manager->GetClassForTypeIndex(type->runtimeTypeIndex))
            return CreateScriptingWrapper(klass, object);
    }
    return nullptr;
}

ScriptingObjectPtr ScriptingWrapperForInstanceID(InstanceID id)
{
    return id != kInstanceIDNone ? GetOrCreateScriptingWrapper(Object::IDToPointer(id)) : nullptr;
}

InstanceID ScriptingObjectGetInstanceID(ScriptingObjectPtr managed)
{
    const Object* native = static_cast<const Object*>(ScriptingObjectGetCachedPtr(managed));
    return native != nullptr ? native->GetInstanceID() : kInstanceIDNone;
}

ScriptingObjectPtr GetOrCreateScriptingObjectForHandle(void* holder, ScriptingObjectHandle& handle, ScriptingClassPtr klass)
{
    if (ScriptingObjectPtr live = handle.Resolve())
        return live;
    // Lets go of the dead handle before a new one is taken. If no object can be made, the handle
    // stays released and a later call tries again.
    handle.Release();
    ScriptingObjectPtr object = ScriptingObjectNew(klass);
    if (object == nullptr)
        return nullptr;
    handle.AcquireStrong(object);
    ScriptingObjectSetCachedPtr(object, holder);
    return object;
}

const TypeRecord* NativeTypeForScriptingClass(ScriptingClassPtr klass)
{
    ScriptingClassPtr engineObject = FindScriptingClassSilent("KestuEngine.dll", "KestuEngine", "Object");
    ScriptingClassPtr behaviourClass = FindScriptingClassSilent("KestuEngine.dll", "KestuEngine", "VurdelBehaviour");
    ScriptingClassPtr scriptableObject = FindScriptingClassSilent("KestuEngine.dll", "KestuEngine", "ScriptableObject");
    // Settled once for the class asked about and kept for the whole walk, whichever parent the
    // walk has reached.
    const bool classIsScript = DerivesFrom(klass, behaviourClass) || DerivesFrom(klass, scriptableObject);
    for (ScriptingClassPtr current = klass; DerivesFrom(current, engineObject); current = ScriptingClassGetParent(current))
    {
        const char* name = ScriptingClassGetName(current);
        // The namespace is compared too, so a script's own class that happens to be called
        // ScriptableObject elsewhere keeps its name.
        if (std::strcmp(name, "ScriptableObject") == 0 && std::strcmp(ScriptingClassGetNamespace(current), "KestuEngine") == 0)
            name = "VurdelBehaviour";
        const TypeRecord* type = FindTypeByName(name);
        // Guards against chance names. A script class called "Transform" finds the native
        // Transform, which is no VurdelBehaviour; the two sides disagree, and the walk goes on to
        // its parents.
        if (type != nullptr && type->IsDerivedFrom(&NativeType::Object) && type->IsDerivedFrom(&NativeType::VurdelBehaviour) == classIsScript)
            return type;
    }
    return nullptr;
}
