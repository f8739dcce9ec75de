/*
 * Connects script behaviours to engine systems that know them only as plain objects: loading and
 * cloning, component rules, messages, delayed calls and animation. Two constant tables of function
 * pointers answer the object model's questions, either by casting the object to a behaviour or by
 * asking its script asset. Set-up creates the execution-order table and the method map before it
 * installs services and hooks. Clean-up drains released coroutines, removes the hooks and only
 * then destroys those two, so the order of both functions matters.
 */
#include "Runtime/Scripting/Behaviours/BehaviourClassSetUp.h"

#include <cstring>

#include "PlatformLayer/Vurdel/Vurdel.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Core/GameObjects/DelayedCallManager.h"
#include "Runtime/Core/GameObjects/GameObject.h"
#include "Runtime/Core/GameObjects/ScriptComponentServices.h"
#include "Runtime/Core/Objects/CheckedObjectCast.h"
#include "Runtime/Core/Objects/IAnimation.h"
#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/Core/Objects/MessageHandler.h"
#include "Runtime/Core/Objects/ModuleInterfaces.h"
#include "Runtime/Core/Objects/ScriptBehaviourServices.h"
#include "Runtime/Core/Objects/ScriptMessageHook.h"
#include "Runtime/Scripting/Behaviours/BehaviourLimits.h"
#include "Runtime/Scripting/Behaviours/Coroutine.h"
#include "Runtime/Scripting/Behaviours/ScriptLookup.h"
#include "Runtime/Scripting/Behaviours/ScriptMessages.h"
#include "Runtime/Scripting/Behaviours/ScriptMethodMap.h"
#include "Runtime/Scripting/Behaviours/ScriptableObjects.h"
#include "Runtime/Scripting/Behaviours/VurdelBehaviour.h"
#include "Runtime/Scripting/Behaviours/VurdelScriptCache.h"
#include "Runtime/Scripting/ManagedAttributeManager.h"
#include "Runtime/Scripting/Manager/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingArrays.h"
#include "Runtime/Scripting/ScriptingClasses.h"
#include "Runtime/Serialize/TransferFunctions/FieldRenames.h"

namespace
{
// An unchecked cast: the caller must already know that the object is a VurdelBehaviour. Functions
// here that may be handed some other object use CheckedObjectCast instead.
const VurdelBehaviour& AsBehaviour(const Object& object) { return static_cast<const VurdelBehaviour&>(object); }
VurdelBehaviour& AsBehaviour(Object& object) { return static_cast<VurdelBehaviour&>(object); }

// ---- What loading and cloning ask

void BindScript(Object& behaviour, Object* script)
{
    // A script produced but not read yet has no cache: the behaviour's own
    // read assigns it then.
    const VurdelScript* asset = CheckedObjectCast<VurdelScript>(script);
    if (asset == nullptr || asset->GetScriptCache() == nullptr)
        return;
    AsBehaviour(behaviour).SetScriptClass(asset->GetScriptClass());
}

// Empty for an object that is not a script: the reference that named it may
// name any object.
core::string ScriptFullClassName(const Object& object)
{
    const VurdelScript* script = CheckedObjectCast<VurdelScript>(&object);
    return script != nullptr ? script->GetFullClassName() : core::string(kMemTempAlloc);
}

// The initialiser is positional, so the entries must keep the member order of
// ScriptBehaviourServices. The table lives as long as the program, which lets set-up hand out its
// address.
const ScriptBehaviourServices kBehaviourServices = {
    [](const Object& behaviour) { return AsBehaviour(behaviour).GetScriptReference(); },
    [](Object& behaviour, InstanceID script) { AsBehaviour(behaviour).SetScriptReference(script); },
    &BindScript,
    [](const Object& behaviour) { return AsBehaviour(behaviour).GetExecutionOrder(); },
    &ScriptFullClassName,
    [](const Object& source, Object& clone) { AsBehaviour(clone).CopyScriptFrom(AsBehaviour(source)); },
};

// ---- What the component rules and lookups ask

int ScriptClassStatus(const Object& object)
{
    const VurdelScript* script = CheckedObjectCast<VurdelScript>(&object);
    const VurdelScriptCache* cache = script != nullptr ? script->GetScriptCache() : nullptr;
    // An object that is not a script, a script without a cache and a script without a class all
    // give the same answer, so callers cannot tell them apart.
    if (cache == nullptr || cache->scriptType == kScriptTypeNoClass || cache->scriptType == kScriptTypeNotInitialized)
        return kScriptTypeNotInitialized;
    // 0 stands for a class that can be a component. A ScriptableObject class is a valid script but
    // no component, so it is reported as kScriptTypeNotDerived; the remaining states pass through
    // unchanged.
    return cache->scriptType == kScriptTypeBehaviour ? 0 : cache->scriptType == kScriptTypeScriptableObject ? kScriptTypeNotDerived : cache->scriptType;
}

// Positional like the table above. The entries that take a Component cast it without a check, so
// they may be asked about script components only; those that take an Object check its type first.
const ScriptComponentServices kComponentServices = {
    [](const Kestu::Component& component) { return AsBehaviour(component).GetScriptClass(); },
    [](const TypeRecord* type) -> ScriptingClassPtr {
        const ScriptingManager* manager = GetScriptingManagerPtr();
        // Without a scripting manager or a type the answer is a null class, so the lookup may be
        // asked while no manager exists.
        return manager != nullptr && type != nullptr ? manager->GetClassForTypeIndex(type->runtimeTypeIndex) : nullptr;
    },
    [](ScriptingClassPtr klass) -> Object* { return FindScriptOfClass(klass); },
    [](const char* name) -> ScriptingClassPtr {
        const VurdelScript* script = FindScriptByName(name);
        return script != nullptr ? script->GetScriptClass() : nullptr;
    },
    &ScriptClassStatus,
    [](const Object& object) {
        const VurdelScript* script = CheckedObjectCast<VurdelScript>(&object);
        return script != nullptr && script->m_IsEditorScript;
    },
    [](ScriptingClassPtr klass) { return GetManagedAttributeManager().GetParentTypeDisallowingMultipleInclusion(klass); },
    &GetRequiredComponentClasses,
    [](Kestu::Component& component, ScriptingClassPtr klass) { AsBehaviour(component).SetScriptByClass(klass); },
    [](const Kestu::Component& component) { return AsBehaviour(component).IsDestroying(); },
    [](const Kestu::Component& component) { return core::string(AsBehaviour(component).GetScriptClassName(), kMemTempAlloc); },
    [](const Kestu::Component& component) -> int { return AsBehaviour(component).GetScriptType(); },
};

bool SendMessageHook(GameObject* target, const char* methodName, ScriptingObjectPtr argument)
{
    // A null target counts as a message not delivered.
    return target != nullptr && SendMessageToGameObject(*target, methodName, argument);
}

// ---- The enabled flag as an animated property

constexpr const char kEnabledProperty[] = "m_Enabled";

// Presents the enabled flag to the animation system as a float curve. It holds no state: the
// behaviour to read or write arrives with each call, so one instance is enough for all of them.
class VurdelBehaviourPropertyBinding : public IAnimationBinding
{
public:
    float GetFloatValue(const AnimationBoundProperty& bound) const override
    {
        return AsBehaviour(*bound.targetObject).GetEnabled() ? 1.0f : 0.0f;
    }
    void SetFloatValue(const AnimationBoundProperty& bound, float value) const override
    {
        // Values within 0.001 of zero mean off: 0.0005 disables, while 0.01 and -1 both enable. A
        // curve that blends from 0 to 1 therefore switches the behaviour on almost at once, not at
        // the halfway point. NaN fails both comparisons and disables.
        AsBehaviour(*bound.targetObject).SetEnabled(value > 0.001f || value < -0.001f);
    }
    // Only as a value curve: bit 0 of the request asks for an object reference.
    bool GenerateBinding(const char* propertyPath, uint32_t requestFlags, uint32_t& attribute) const override
    {
        if ((requestFlags & 1u) != 0 || propertyPath == nullptr || std::strcmp(propertyPath, kEnabledProperty) != 0)
            return false;
        // 0 is the one attribute this binding hands out; BindingToPropertyPath must keep turning
        // it back into the same name.
        attribute = 0;
        return true;
    }
    const char* BindingToPropertyPath(uint32_t attribute) const override { return attribute == 0 ? kEnabledProperty : nullptr; }
    void GetAnimatableProperties(dynamic_array<const char*>& paths) const override { paths.push_back(kEnabledProperty); }
};

// Owned here. It stays null when there is no animation interface at set-up, which tells clean-up
// that nothing was registered.
VurdelBehaviourPropertyBinding* s_PropertyBinding = nullptr;
}

void InitializeVurdelBehaviourClass()
{
    GetMessageHandler().RegisterAllMessagesHandler(&NativeType::VurdelBehaviour, &HandleScriptMessage, &CanHandleScriptMessage);
    RegisterFieldRename("VurdelBehaviour", "m_EditorClassIdentifier", "m_ScriptingClassIdentifier");
    RegisterFieldRename("GUISkin", "customStyles", "m_CustomStyles");
    // The table and the map exist before the services and hooks below go in and are destroyed
    // after those are taken out, so a call arriving through a hook finds both.
    CreateScriptExecutionOrderTable();
    CreateScriptMethodMap();
    SetScriptBehaviourServices(&kBehaviourServices);
    SetScriptComponentServices(&kComponentServices);
    SetScriptMessageHook(&SendMessageHook);
    // Released coroutines are handled as part of the delayed-call passes from here on.
    SetDelayedCallPassHook(&ProcessReleasedCoroutines);
    // Clean-up has to unregister this same function, or the callback list would keep calling it
    // afterwards.
    GlobalCallbacks::Get().beforeDestroyAllObjects.Register(&DisableScriptableObjectsBeforeUnload);
    if (IAnimation* animation = GetIAnimation())
    {
        s_PropertyBinding = KESTU_NEW(VurdelBehaviourPropertyBinding, kMemAnimation)();
        animation->RegisterAnimationBinding(&NativeType::VurdelBehaviour, kVurdelBehaviourBindingKind, s_PropertyBinding);
    }
}

void CleanupVurdelBehaviourClass()
{
    // Managed Coroutine objects nothing holds any more give their records
    // back from their finalisers: those run first, or the records outlive
    // the runtime.
    if (vurdel_thread_current() != nullptr)
    {
        vurdel_gc_collect(vurdel_gc_max_generation());
        vurdel_gc_wait_for_pending_finalizers();
    }
    // Handles what the finalisers have just released. It has to follow them, and it is called
    // directly because the hook that normally does this work is about to be removed.
    ProcessReleasedCoroutines();
    GlobalCallbacks::Get().beforeDestroyAllObjects.Unregister(&DisableScriptableObjectsBeforeUnload);
    SetDelayedCallPassHook(nullptr);
    SetScriptMessageHook(nullptr);
    SetScriptComponentServices(nullptr);
    SetScriptBehaviourServices(nullptr);
    DestroyScriptMethodMap();
    DestroyScriptExecutionOrderTable();
    if (s_PropertyBinding != nullptr)
    {
        // The animation interface may already be gone at this point. The binding is then only
        // deleted, since there is nothing left to unregister it from.
        if (IAnimation* animation = GetIAnimation())
            animation->UnregisterAnimationBinding(&NativeType::VurdelBehaviour, kVurdelBehaviourBindingKind);
        // Deleted after unregistering, so the animation system is not left with a pointer to freed
        // memory. The memory label has to match the one used at creation.
        KESTU_DELETE(s_PropertyBinding, kMemAnimation);
        // Makes a repeated clean-up skip this block and lets a later set-up start afresh.
        s_PropertyBinding = nullptr;
    }
}
