#pragma once
#include <cstdint>

#include "PlatformLayer/Vurdel/VurdelClassLibrary.h"
#include "Scripts/Engine/ScriptValueTypes.h"

// KestuEngine.Object and the engine classes scripts hold most: a managed
// engine object keeps its engine object's address first, zero once that is
// destroyed. The comparisons are inline: null tests are frequent and only
// compare references and read the address.
namespace KestuEngine
{
struct Object_t : VurdelObject
{
    // Complete here: the subclasses' structs inherit the name, and their
    // classes then hold four unused static bytes each.
    struct Statics
    {
        // -1 until the first GetObjectInstanceID asks the engine. Racing
        // first calls store the same value: accessed as a relaxed atomic.
        int32_t s_InstanceIDOffset;
    };
    void* m_NativePtr;
};
struct Component_t : Object_t
{
};
struct GameObject_t : Object_t
{
};
struct Behaviour_t : Component_t
{
};
struct VurdelBehaviour_t : Behaviour_t
{
};
struct Transform_t : Component_t
{
};
struct ScriptableObject_t : Object_t
{
};

// A null reference raises System.NullReferenceException.
inline bool Object_HasNativeObject(Object_t* o)
{
    return static_cast<Object_t*>(vurdel::CheckNotNull(o))->m_NativePtr != nullptr;
}
inline void* Object_GetNativePtr(Object_t* self) { return self->m_NativePtr; }

// Both null: equal; both set: the same reference; one null: equal when the
// other is dead.
inline bool Object_CompareBaseObjects(Object_t* x, Object_t* y)
{
    if (x == nullptr || y == nullptr)
        return x == y || (x != nullptr ? x->m_NativePtr : y->m_NativePtr) == nullptr;
    return x == y;
}
inline bool Object_op_Equality(Object_t* x, Object_t* y) { return Object_CompareBaseObjects(x, y); }
inline bool Object_op_Inequality(Object_t* x, Object_t* y) { return !Object_CompareBaseObjects(x, y); }
inline bool Object_op_Implicit(Object_t* x) { return x != nullptr && x->m_NativePtr != nullptr; }

bool Object_Equals(Object_t* self, VurdelObject* other);
int32_t Object_GetHashCode(Object_t* self);
int32_t Object_GetObjectInstanceID(Object_t* self);

void Object_Destroy(Object_t* obj, float t);
void Object_Destroy1(Object_t* obj);
void Object_DestroyImmediate(Object_t* obj, bool allowDestroyingAssets);
void Object_DestroyImmediate1(Object_t* obj);
void Object_DestroyObject(Object_t* obj, float t);
void Object_DestroyObject1(Object_t* obj);

Object_t* Object_Instantiate(Object_t* original);
Object_t* Object_InstantiateParent(Object_t* original, Transform_t* parent);
Object_t* Object_InstantiateParentStays(Object_t* original, Transform_t* parent, bool worldPositionStays);
Object_t* Object_InstantiateAt(Object_t* original, Vector3_t position, Quaternion_t rotation);
Object_t* Object_InstantiateAtParent(Object_t* original, Vector3_t position, Quaternion_t rotation, Transform_t* parent);

VurdelArray* Object_FindObjectsOfType(VurdelReflectionType* type);
VurdelArray* Object_FindSceneObjectsOfType(VurdelReflectionType* type);
VurdelArray* Object_FindObjectsOfTypeIncludingAssets(VurdelReflectionType* type);
Object_t* Object_FindFirstObjectOfType(VurdelReflectionType* type);

VurdelString* Object_get_name(Object_t* self);
void Object_set_name(Object_t* self, VurdelString* value);
int32_t Object_get_hideFlags(Object_t* self);
void Object_set_hideFlags(Object_t* self, int32_t value);
VurdelString* Object_ToString(Object_t* self);
void Object_DontDestroyOnLoad(Object_t* target);
bool Object_DoesObjectWithInstanceIDExist(int32_t instanceID);
void Object_EnsureRunningOnMainThread();
int32_t Object_GetOffsetOfInstanceIDInCPlusPlusObject();
}
