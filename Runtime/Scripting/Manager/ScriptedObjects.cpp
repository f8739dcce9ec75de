/*
 * Serves script calls that search for live engine objects or destroy them. A search turns the
 * managed type into a native one, collects candidates from the object table, drops those the mode
 * excludes and answers the remaining wrappers in a managed array. Both destroy calls ask
 * CanDestroyObjectNow first; the delayed one then disables behaviours and queues the destruction,
 * while the immediate one destroys on the spot.
 */
#include "Runtime/Scripting/Manager/ScriptedObjects.h"

#include "Runtime/Core/GameObjects/Behaviour.h"
#include "Runtime/Core/GameObjects/DelayedCallManager.h"
#include "Runtime/Core/GameObjects/DestroyingObjects.h"
#include "Runtime/Core/GameObjects/GameObject.h"
#include "Runtime/Core/GameObjects/ScriptComponentServices.h"
#include "Runtime/Core/GameObjects/Transform/Transform.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Strings/Format.h"
#include "Runtime/Scripting/Manager/ScriptingWrappers.h"
#include "Runtime/Scripting/ScriptingArrays.h"
#include "Runtime/Scripting/ScriptingClasses.h"
#include "Runtime/Scripting/ScriptingObjects.h"

namespace
{
// Hide flag of objects that finding leaves out unless asked for everything.
constexpr int kHideFlagDontFind = 4;
// Script type code of a ScriptableObject's class.
constexpr int kScriptTypeScriptableObject = 1;

bool IsScriptableObject(const Kestu::Component& script)
{
    const ScriptComponentServices* services = GetScriptComponentServices();
    return services != nullptr && services->getScriptType != nullptr && services->getScriptType(script) == kScriptTypeScriptableObject;
}

// Persistence is judged before the object's kind, so an inactive asset and an active one are
// treated alike. A non-persistent object that is neither game object nor component has no active
// state to ask for and stays in.
bool LeftOutOfScenes(const Object& object)
{
    if (object.IsPersistent())
        return true;
    if (object.IsDerivedFrom(&NativeType::GameObject))
        return !static_cast<const GameObject&>(object).IsActive();
    if (!object.IsDerivedFrom(&NativeType::Component))
        return false;
    const Kestu::Component& component = static_cast<const Kestu::Component&>(object);
    // ScriptableObjects have no game object and are found all the same.
    if (component.IsDerivedFrom(&NativeType::VurdelBehaviour) && IsScriptableObject(component))
        return false;
    return !component.IsActive();
}

bool LeftOut(const Object& object, int32_t mode)
{
    if (mode == kFindObjectsAll)
        return false;
    // Tested before the scene rule, so the flag excludes an object in both remaining modes. Flags
    // of 5 give 5 & 4 = 4 and leave the object out; flags of 3 give 0 and let it go on.
    if ((object.GetHideFlags() & kHideFlagDontFind) != 0)
        return true;
    // A mode outside the enum behaves like kFindObjectsIncludingAssets, since just the other two
    // values are compared.
    return mode == kFindObjectsInScenes && LeftOutOfScenes(object);
}

void DisableBehaviours(GameObject& gameObject)
{
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        Kestu::Component* component = gameObject.GetComponentAtIndex(i);
        if (component != nullptr && component->IsDerivedFrom(&NativeType::Behaviour))
            static_cast<Behaviour*>(component)->SetEnabled(false);
    }
}

// A game object's own behaviours and those of its direct children; the
// grandchildren's stay enabled until they are destroyed.
void DisableBehavioursAtOnce(Object& object)
{
    if (object.IsDerivedFrom(&NativeType::Behaviour))
    {
        // A behaviour given by itself is disabled alone; its game object and the other components
        // there keep their state.
        static_cast<Behaviour&>(object).SetEnabled(false);
        return;
    }
    if (!object.IsDerivedFrom(&NativeType::GameObject))
        return;
    GameObject& gameObject = static_cast<GameObject&>(object);
    DisableBehaviours(gameObject);
    const Transform* transform = static_cast<const Transform*>(gameObject.GetTransformComponent());
    if (transform == nullptr)
        return;
    for (int i = 0; i < transform->GetChildrenCount(); ++i)
    {
        if (GameObject* child = transform->GetChild(i).GetGameObjectPtr())
            DisableBehaviours(*child);
    }
}
}

ScriptingArrayPtr FindAllObjectsOfType(ScriptingSystemTypeObjectPtr type, int32_t mode)
{
    ScriptingClassPtr klass = ScriptingClassFromSystemType(type);
    if (klass == nullptr)
    {
        ErrorString("FindAllObjectsOfType: Invalid Type");
        return nullptr;
    }
    const TypeRecord* native = NativeTypeForScriptingClass(klass);
    if (native == nullptr)
    {
        ErrorString(Format("FindAllObjectsOfType: The type has to be derived from KestuEngine.Object. Type is %s.", ScriptingClassGetName(klass)));
        return nullptr;
    }

    dynamic_array<Object*> objects(kMemTempAlloc);
    Object::FindObjectsOfType(native, objects);
    dynamic_array<ScriptingObjectPtr> kept(kMemTempAlloc);
    for (Object* object : objects)
    {
        if (LeftOut(*object, mode))
            continue;
        // Asked after the mode filter, because this call may create a managed object. A
        // script-backed object without a live instance gives null and drops out.
        ScriptingObjectPtr wrapper = GetOrCreateScriptingWrapper(object);
        // The native type can be wider than the requested class. For a script class without a
        // native type of its name, the search runs on VurdelBehaviour and brings up instances of
        // other scripts too; this test narrows them down.
        if (wrapper != nullptr && ScriptingClassHasParent(ScriptingObjectGetClass(wrapper), klass))
            kept.push_back(wrapper);
    }
    // Sized after filtering, so the array has no unused places. If it cannot be made, the loop
    // ends at once and null is answered.
    ScriptingArrayPtr array = ScriptingArrayNew(klass, kept.size());
    for (size_t i = 0; array != nullptr && i < kept.size(); ++i)
        ScriptingArraySetReference(array, i, kept[i]);
    return array;
}

void DestroyObjectScripted(InstanceID instanceID, float delay)
{
    if (!IsWorldPlaying())
    {
        ErrorString("Destroy may not be called from edit mode! Use DestroyImmediate instead.\n"
                    "Also think twice if you really want to destroy something in edit mode. Since this will destroy objects permanently.");
        return;
    }
    Object* object = Object::IDToPointer(instanceID);
    if (object == nullptr)
        return;
    // Asked first: a refused destruction must leave the behaviours as they are.
    if (!CanDestroyObjectNow(object))
        return;
    // The negated comparison also catches NaN, which compares false with everything. Delays of 0
    // and -1 disable at once; 0.5 leaves the behaviours enabled here.
    if (!(delay > 0.0f))
        DisableBehavioursAtOnce(*object);
    DestroyObjectDelayed(object, delay);
}

void DestroyObjectImmediateScripted(Object* object)
{
    // There is no test for a playing world, unlike in DestroyObjectScripted, whose error message
    // sends edit-mode callers here.
    if (object != nullptr && CanDestroyObjectNow(object))
        DestroyObjectChecked(object);
}
