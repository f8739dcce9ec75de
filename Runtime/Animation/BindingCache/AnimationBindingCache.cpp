#include "Runtime/Animation/BindingCache/AnimationBindingCache.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "Runtime/Animation/Bindings/GenericBinding.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Core/Callbacks/RuntimeInitializeAndCleanup.h"
#include "Runtime/Core/GameObjects/GameObject.h"
#include "Runtime/Core/GameObjects/GameObjectLimits.h"
#include "Runtime/Core/GameObjects/Transform/Transform.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/Core/Objects/IAnimation.h"
#include "Runtime/Core/Objects/NativeTypes.h"
#include "Runtime/Core/Objects/ObjectLimits.h"
#include "Runtime/Core/Objects/TypeRegistry.h"
#include "Runtime/Core/Scripting/ScriptingHooks.h"
#include "Runtime/Core/Utilities/CRC32.h"
#include "Runtime/Scripting/Behaviours/VurdelBehaviour.h"
#include "Runtime/Scripting/Behaviours/VurdelScript.h"
#include "Runtime/Scripting/Manager/ScriptingWrappers.h"
#include "Runtime/Scripting/ScriptingClasses.h"
#include "Runtime/Serialize/SerializedFile/GenerateTypeTree.h"
#include "Runtime/Serialize/TypeTree/TypeTree.h"

namespace
{
constinit AnimationBindingCache* s_Cache = nullptr;

// Kestu awakes an object whose fields an animation wrote with this mode.
constexpr int kAwakeAnimated = 16;

using Table = AnimationBindingCache::Table;

// Sorted entries of the object's layout, with the header in one block.
Table* BuildTable(Object& object, ScriptingObjectPtr instance, ScriptingClassPtr klass, const TypeRecord* type)
{
    TypeTree tree(kMemTypeTree);
    GenerateTypeTree(object, tree, 0);
    dynamic_array<ScriptFieldBinding> entries(kMemTypeTree);
    const TypeTreeCursor root = tree.Root();
    for (TypeTreeCursor field = root.FirstChild(); field.IsValid(); field = field.Next())
        BuildFieldBindings(field, instance, CRC32Begin(), entries);
    std::stable_sort(entries.begin(), entries.end(), [](const ScriptFieldBinding& a, const ScriptFieldBinding& b) { return a.id < b.id; });

    const size_t headerSize = (sizeof(Table) + 15) & ~size_t(15);
    void* block = KESTU_MALLOC_ALIGNED(kMemAnimation, headerSize + entries.size() * sizeof(ScriptFieldBinding), 16);
    Table* table = static_cast<Table*>(block);
    table->scriptClass = klass;
    table->type = type;
    table->count = static_cast<uint32_t>(entries.size());
    table->entries = reinterpret_cast<ScriptFieldBinding*>(static_cast<char*>(block) + headerSize);
    if (!entries.empty())
        std::memcpy(table->entries, entries.data(), entries.size() * sizeof(ScriptFieldBinding));
    return table;
}

void FreeTables(dynamic_array<Table*>& tables)
{
    for (Table* table : tables)
    {
        if (table != nullptr)
            KESTU_FREE(kMemAnimation, table);
    }
    tables.clear();
}

const TypeRecord* Lookup(const Table& table, const GenericBinding& binding, Object& targetObject, void* base, BoundValue& bound)
{
    const ScriptFieldBinding* entry = FindFieldBinding(table.entries, table.count, binding.attribute);
    if (entry == nullptr)
    {
        bound.kind = kBoundValueUnbound;
        return nullptr;
    }
    bound.target = static_cast<char*>(base) + entry->offset;
    bound.kind = static_cast<int32_t>(entry->kind);
    bound.targetObject = &targetObject;
    if (binding.isPPtrCurve == 0 && entry->kind == kBoundValueFloat)
        return &NativeType::Float;
    if (binding.isPPtrCurve == 0 && entry->kind == kBoundValueBool)
        return &NativeType::Bool;
    if (binding.isPPtrCurve != 0 && entry->kind == kBoundValueScriptReference)
        return entry->referenceClass;
    bound.target = nullptr;
    bound.kind = kBoundValueUnbound;
    bound.targetObject = nullptr;
    return nullptr;
}

// The first script behaviour whose instance is of the binding's script
// class or derives from it; null when the binding names no script.
VurdelBehaviour* FindScriptTarget(const GenericBinding& binding, GameObject& gameObject)
{
    Object* script = Object::IDToPointer(binding.script.GetInstanceID());
    if (script == nullptr || !script->IsDerivedFrom(&NativeType::VurdelScript))
        return nullptr;
    ScriptingClassPtr klass = static_cast<VurdelScript*>(script)->GetScriptClass();
    if (klass == nullptr)
        return nullptr;
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        Kestu::Component* component = gameObject.GetComponentAtIndex(i);
        if (component == nullptr || !component->IsDerivedFrom(&NativeType::VurdelBehaviour))
            continue;
        VurdelBehaviour* behaviour = static_cast<VurdelBehaviour*>(component);
        ScriptingClassPtr own = behaviour->GetScriptClass();
        if (own != nullptr && ScriptingClassHasParent(own, klass))
            return behaviour;
    }
    return nullptr;
}

bool IsAnimatedTrue(float value) { return value > kAnimatedBoolThreshold || value < -kAnimatedBoolThreshold; }
} // namespace

AnimationBindingCache::AnimationBindingCache()
    : m_Registrations(kMemDynamicArray), m_NativeTables(kMemDynamicArray), m_ScriptTables(kMemDynamicArray),
      m_ActiveStateHash(CRC32Finish(CRC32Update(CRC32Begin(), "m_IsActive", 10)))
{
    // Made before the classes are registered, the slots come with the first lookups.
    if (const TypeRegistry* registry = TypeRegistry::GetPtr())
        m_NativeTables.resize_initialized(static_cast<size_t>(registry->GetTypeCount()), nullptr);
}

AnimationBindingCache::~AnimationBindingCache()
{
    FreeTables(m_NativeTables);
    FreeTables(m_ScriptTables);
}

void AnimationBindingCache::Create()
{
    if (s_Cache != nullptr)
        return;
    s_Cache = KESTU_NEW(AnimationBindingCache, kMemAnimation)();
    GlobalCallbacks::Get().scriptClassesInvalidated.Register(&AnimationBindingCache::ClearScriptTables);
}

void AnimationBindingCache::Destroy()
{
    if (s_Cache == nullptr)
        return;
    GlobalCallbacks::Get().scriptClassesInvalidated.Unregister(&AnimationBindingCache::ClearScriptTables);
    KESTU_DELETE(s_Cache, kMemAnimation);
    s_Cache = nullptr;
}

AnimationBindingCache* AnimationBindingCache::Get() { return s_Cache; }

bool AnimationBindingCache::RegisterCustomBinding(const TypeRecord* type, int32_t kind, IAnimationBinding* binding)
{
    if (kind < 0 || kind >= kCustomBindingKindCount)
    {
        char message[128];
        std::snprintf(message, sizeof(message), "Custom animation binding kind %d is outside the %d slots; the binding is refused.", kind,
                      kCustomBindingKindCount);
        ErrorString(message);
        return false;
    }
    m_Registrations.push_back({type, kind});
    m_CustomBindings[kind] = binding;
    return true;
}

void AnimationBindingCache::UnregisterCustomBinding(int32_t kind, const IAnimationBinding* binding)
{
    if (kind >= 0 && kind < kCustomBindingKindCount && m_CustomBindings[kind] == binding)
        m_CustomBindings[kind] = nullptr;
}

IAnimationBinding* AnimationBindingCache::GetCustomBinding(int32_t kind) const
{
    return kind >= 0 && kind < kCustomBindingKindCount ? m_CustomBindings[kind] : nullptr;
}

void AnimationBindingCache::ClearScriptTables()
{
    if (s_Cache != nullptr)
        FreeTables(s_Cache->m_ScriptTables);
}

bool AnimationBindingCache::IsAnimatorBlobCurve(const GenericBinding& binding)
{
    return binding.typeID == NativeType::Animator.classID && binding.customType == kBoundValueAnimatorBlob;
}

const AnimationBindingCache::Table* AnimationBindingCache::FindNativeTable(const TypeRecord* type) const
{
    const uint32_t index = type->runtimeTypeIndex;
    return index < m_NativeTables.size() ? m_NativeTables[index] : nullptr;
}

const TypeRecord* AnimationBindingCache::BindFloat(const GenericBinding& binding, Transform& transform, BoundValue& bound)
{
    const TypeRecord* type = FindTypeByClassID(binding.typeID);
    if (binding.customType != 0)
        return CustomBind(binding, type, transform, bound);
    if (type == nullptr)
        return nullptr;
    if (type == &NativeType::GameObject)
    {
        // Path hash 0 is the animator's own game object, which a curve may not switch off.
        if (binding.attribute != m_ActiveStateHash || binding.path == 0)
            return nullptr;
        bound.target = nullptr;
        bound.kind = kBoundValueGameObjectActive;
        bound.customBinding = nullptr;
        bound.targetObject = &transform.GetGameObject();
        return &NativeType::Bool;
    }
    if (type == &NativeType::Animator)
        return &NativeType::Float;
    if (type == &NativeType::VurdelBehaviour)
        return ScriptBind(binding, type, transform, bound);
    return NativeBind(binding, type, transform, bound);
}

const TypeRecord* AnimationBindingCache::BindReference(const GenericBinding& binding, Transform& transform, BoundValue& bound)
{
    const TypeRecord* type = FindTypeByClassID(binding.typeID);
    if (binding.customType != 0)
        return CustomBind(binding, type, transform, bound);
    if (type == &NativeType::VurdelBehaviour)
        return ScriptBind(binding, type, transform, bound);
    return nullptr;
}

const TypeRecord* AnimationBindingCache::NativeBind(const GenericBinding& binding, const TypeRecord* type, Transform& transform, BoundValue& bound)
{
    Kestu::Component* component = transform.GetGameObject().QueryComponentByType(type);
    if (component == nullptr)
        return nullptr;
    const uint32_t index = type->runtimeTypeIndex;
    if (index >= kRuntimeTypeIndexUnassigned)
        return nullptr;
    // Classes registered after the cache was made take the slots they need.
    if (index >= m_NativeTables.size())
        m_NativeTables.resize_initialized(index + 1, nullptr);
    if (m_NativeTables[index] == nullptr)
        m_NativeTables[index] = BuildTable(*component, nullptr, nullptr, type);
    bound.customBinding = nullptr;
    return Lookup(*m_NativeTables[index], binding, *component, component, bound);
}

const AnimationBindingCache::Table* AnimationBindingCache::ScriptTableFor(ScriptingClassPtr klass, const TypeRecord* type, Object& behaviour,
                                                                          ScriptingObjectPtr instance)
{
    for (const Table* table : m_ScriptTables)
    {
        if (table->scriptClass == klass)
            return table;
    }
    m_ScriptTables.push_back(BuildTable(behaviour, instance, klass, type));
    return m_ScriptTables.back();
}

const TypeRecord* AnimationBindingCache::ScriptBind(const GenericBinding& binding, const TypeRecord* type, Transform& transform, BoundValue& bound)
{
    VurdelBehaviour* behaviour = FindScriptTarget(binding, transform.GetGameObject());
    ScriptingObjectPtr instance = behaviour != nullptr ? behaviour->GetInstance() : nullptr;
    if (instance == nullptr)
    {
        bound.kind = kBoundValueUnbound;
        return nullptr;
    }
    const Table* table = ScriptTableFor(GetScriptingHooks().classOf(instance), type, *behaviour, instance);
    bound.customBinding = nullptr;
    return Lookup(*table, binding, *behaviour, instance, bound);
}

const TypeRecord* AnimationBindingCache::CustomBind(const GenericBinding& binding, const TypeRecord* type, Transform& transform, BoundValue& bound)
{
    IAnimationBinding* custom = GetCustomBinding(binding.customType);
    if (custom == nullptr || type == nullptr)
        return nullptr;
    Object* target = nullptr;
    if (type == &NativeType::VurdelBehaviour)
        target = FindScriptTarget(binding, transform.GetGameObject());
    else
        target = transform.GetGameObject().QueryComponentByType(type);
    if (target == nullptr)
        return nullptr;
    const TypeRecord* valueType = custom->ResolveBoundValue(*target, binding.attribute, binding.isPPtrCurve != 0);
    if (valueType == nullptr)
        return nullptr;
    bound.target = reinterpret_cast<void*>(static_cast<uintptr_t>(custom->ResolveBoundAttribute(*target, binding.attribute)));
    bound.kind = binding.customType;
    bound.customBinding = custom;
    bound.targetObject = target;
    return valueType;
}

namespace
{
AnimationBoundProperty CustomProperty(const BoundValue& bound)
{
    return {bound.targetObject, static_cast<uint32_t>(reinterpret_cast<uintptr_t>(bound.target))};
}
} // namespace

float GetFloatValue(const BoundValue& bound)
{
    switch (bound.kind)
    {
        case kBoundValueFloat: return *static_cast<const float*>(bound.target);
        case kBoundValueBool: return *static_cast<const uint8_t*>(bound.target) != 0 ? 1.0f : 0.0f;
        case kBoundValueGameObjectActive: return static_cast<GameObject*>(bound.targetObject)->IsSelfActive() ? 1.0f : 0.0f;
        default: return bound.customBinding != nullptr ? bound.customBinding->GetFloatValue(CustomProperty(bound)) : 0.0f;
    }
}

bool SetFloatValue(const BoundValue& bound, float value)
{
    switch (bound.kind)
    {
        case kBoundValueFloat:
        {
            float& field = *static_cast<float*>(bound.target);
            const bool changed = field != value;
            field = value;
            return changed;
        }
        case kBoundValueBool:
        {
            uint8_t& field = *static_cast<uint8_t*>(bound.target);
            const uint8_t stored = IsAnimatedTrue(value) ? 1 : 0;
            const bool changed = field != stored;
            field = stored;
            return changed;
        }
        case kBoundValueGameObjectActive:
            static_cast<GameObject*>(bound.targetObject)->SetActive(IsAnimatedTrue(value));
            return false;
        default:
            if (bound.customBinding != nullptr)
                bound.customBinding->SetFloatValue(CustomProperty(bound), value);
            return false;
    }
}

InstanceID GetReferenceValue(const BoundValue& bound)
{
    if (bound.kind == kBoundValueScriptReference)
        return ScriptingObjectGetInstanceID(*static_cast<ScriptingObjectPtr*>(bound.target));
    return bound.customBinding != nullptr ? bound.customBinding->GetReferenceValue(CustomProperty(bound)) : kInstanceIDNone;
}

bool SetReferenceValue(const BoundValue& bound, InstanceID id)
{
    if (bound.kind == kBoundValueScriptReference)
    {
        ScriptingObjectPtr& field = *static_cast<ScriptingObjectPtr*>(bound.target);
        // Loads the object when it is not in memory yet.
        ScriptingObjectPtr wrapper = id != kInstanceIDNone ? GetOrCreateScriptingWrapper(DereferenceInstanceID(id, false)) : nullptr;
        const bool changed = field != wrapper;
        field = wrapper;
        return changed;
    }
    if (bound.customBinding != nullptr)
        bound.customBinding->SetReferenceValue(CustomProperty(bound), id);
    return false;
}

void NotifyAnimatedObject(Object& object) { object.AwakeAfterLoad(kAwakeAnimated); }

namespace
{
const RegisterRuntimeInitializeAndCleanup s_BindingCacheLifetime([](void*) { AnimationBindingCache::Create(); },
                                                                 [](void*) { AnimationBindingCache::Destroy(); });
}
