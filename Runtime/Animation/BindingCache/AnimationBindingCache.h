#pragma once
// Resolves the generic bindings of animation curves to the values they
// animate on a transform's game object: float and bool fields of native
// components and script instances (found once per class by a type-tree walk),
// object-reference fields of script instances, the game object's active
// state, and the custom bindings other modules register. One per process,
// between its Create and Destroy. Main thread, no lock.
#include <cstdint>

#include "Runtime/Animation/BindingCache/AnimationBindingLimits.h"
#include "Runtime/Animation/BindingCache/BoundValue.h"
#include "Runtime/Animation/BindingCache/ScriptFieldBindings.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Objects/InstanceID.h"

class IAnimationBinding;
class Object;
class Transform;
struct GenericBinding;
struct TypeRecord;

class AnimationBindingCache
{
public:
    // The table of one class (or script class): its entries sorted by ID,
    // in the same block as the header.
    struct Table
    {
        ScriptingClassPtr scriptClass;
        const TypeRecord* type;
        uint32_t count;
        ScriptFieldBinding* entries;
    };

    static void Create();
    static void Destroy();
    // Null before Create and after Destroy.
    static AnimationBindingCache* Get();

    // False, with an error, for a kind outside the fixed slots; a later
    // registration of a kind replaces the binding.
    bool RegisterCustomBinding(const TypeRecord* type, int32_t kind, IAnimationBinding* binding);
    // Clears the slot when it still holds the binding.
    void UnregisterCustomBinding(int32_t kind, const IAnimationBinding* binding);
    IAnimationBinding* GetCustomBinding(int32_t kind) const;
    // Script tables go when script classes may have changed; native tables stay.
    static void ClearScriptTables();

    // The value type (the float or bool pseudo-type, or a custom binding's
    // answer) of a float curve, filling the bound value; null when unbound.
    const TypeRecord* BindFloat(const GenericBinding& binding, Transform& transform, BoundValue& bound);
    // The referenced engine class of an object-reference curve; null when unbound.
    const TypeRecord* BindReference(const GenericBinding& binding, Transform& transform, BoundValue& bound);
    // Curves of animator parameters, which the animation core evaluates itself.
    static bool IsAnimatorBlobCurve(const GenericBinding& binding);

    // For inspection: the native table of a class, the script tables built.
    const Table* FindNativeTable(const TypeRecord* type) const;
    size_t GetScriptTableCount() const { return m_ScriptTables.size(); }

    // Through Create and Destroy only.
    AnimationBindingCache();
    ~AnimationBindingCache();
    AnimationBindingCache(const AnimationBindingCache&) = delete;
    AnimationBindingCache& operator=(const AnimationBindingCache&) = delete;

private:

    const TypeRecord* CustomBind(const GenericBinding& binding, const TypeRecord* type, Transform& transform, BoundValue& bound);
    const TypeRecord* NativeBind(const GenericBinding& binding, const TypeRecord* type, Transform& transform, BoundValue& bound);
    const TypeRecord* ScriptBind(const GenericBinding& binding, const TypeRecord* type, Transform& transform, BoundValue& bound);
    const Table* ScriptTableFor(ScriptingClassPtr klass, const TypeRecord* type, Object& behaviour, ScriptingObjectPtr instance);

    struct Registration
    {
        const TypeRecord* type;
        int32_t kind;
    };
    dynamic_array<Registration> m_Registrations;
    IAnimationBinding* m_CustomBindings[kCustomBindingKindCount] = {};
    dynamic_array<Table*> m_NativeTables;
    dynamic_array<Table*> m_ScriptTables;
    uint32_t m_ActiveStateHash;
};

// Bound-value access for the animator's write-back.
float GetFloatValue(const BoundValue& bound);
// Whether the stored value changed.
bool SetFloatValue(const BoundValue& bound, float value);
// The instance ID behind a reference, 0 for none.
InstanceID GetReferenceValue(const BoundValue& bound);
bool SetReferenceValue(const BoundValue& bound, InstanceID id);
// Tells an object its animated fields changed (awake mode 16).
void NotifyAnimatedObject(Object& object);
