/*
 * Implements the native side of KestuEngine.Object for scripts: equality, hashing, instance IDs,
 * destruction, cloning, searching and the name and flag accessors. Much of it forwards to the
 * engine through internal calls picked by a managed signature string. The public Instantiate
 * functions sort out null arguments and a missing parent first, then pass through private wrappers
 * that make the engine call. Liveness rests on m_NativePtr, which equality and the instance ID
 * read directly, without asking the engine. The one piece of static state is the cached instance
 * ID offset. The class block at the end ties each managed signature to its function.
 */
#include "Scripts/Engine/EngineObject.h"

#include <atomic>
#include <cstring>

#include "PlatformLayer/Vurdel/VurdelClassBuilder.h"
#include "PlatformLayer/Vurdel/VurdelCorlib.h"
#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "PlatformLayer/Vurdel/VurdelExceptions.h"
#include "PlatformLayer/Vurdel/VurdelMetadata.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Scripting/Bindings/ObjectModelBindings.h"
#include "Runtime/Scripting/InternalCalls/InternalCallCaller.h"
#include "Scripts/Engine/ScriptSupport.h"

namespace KestuEngine
{
namespace
{
// The offset must start at -1 because GetObjectInstanceID takes any other value as already known.
// A zeroed static would pass for an offset of 0, and IDs would be read from the start of the
// engine object.
void Object_cctor() { StaticStorageOf<Object_t>().s_InstanceIDOffset = -1; }
// Sets nothing, so constructing an Object does not by itself give it an engine object. While
// m_NativePtr is null, the comparisons treat the new object as equal to null.
void Object_ctor(Object_t*) {}

// Builds a System.ArgumentException whose text comes from a string constant of the managed Object
// class. The name must match a VURDEL_CONSTANT in the class block below: "NullToInstantiate"
// yields "The Object you want to instantiate is null." It does not return, so callers need no
// return after it.
[[noreturn]] void RaiseArgumentLiteral(const char* constantName)
{
    VurdelException* exception = vurdel::NewException(vurdel::Corlib().argumentException, "");
    // Replaces the message given at creation, so the text has one home, the class constant.
    exception->message = ClassLiteral(vurdel::ClassOf<Object_t>(), constantName);
    vurdel::Raise(exception);
}

// A plain reference test: a dead source passes and fails in the engine.
void RequireArgument(Object_t* argument, const char* constantName)
{
    // Compares the pointer itself and not through op_Equality, which would also reject a destroyed
    // object here.
    if (argument == nullptr)
        RaiseArgumentLiteral(constantName);
}

// An unchecked downcast: the caller must know that the object is an Object_t or null.
// Object_Equals gets that from isinst, the clone wrappers from the declared return type of the
// engine call.
Object_t* AsObject(VurdelObject* managed) { return static_cast<Object_t*>(managed); }

Object_t* Internal_CloneSingle(Object_t* data)
{
    return AsObject(KESTU_ICALL(ObjectModelInternalCalls, "KestuEngine.Object::Internal_CloneSingle(KestuEngine.Object)")(data));
}
Object_t* Internal_CloneSingleWithParent(Object_t* data, Transform_t* parent, bool worldPositionStays)
{
    return AsObject(KESTU_ICALL(ObjectModelInternalCalls,
                                "KestuEngine.Object::Internal_CloneSingleWithParent(KestuEngine.Object,KestuEngine.Transform,System.Boolean)")(
        data, parent, worldPositionStays));
}
// Takes the position and rotation by address, as the ref parameters in the managed signature ask.
// The casts reinterpret the script structs as the engine's math types, so the two layouts must
// stay identical.
Object_t* INTERNAL_CALL_Internal_InstantiateSingle(Object_t* data, Vector3_t* pos, Quaternion_t* rot)
{
    return AsObject(KESTU_ICALL(ObjectModelInternalCalls,
                                "KestuEngine.Object::INTERNAL_CALL_Internal_InstantiateSingle(KestuEngine.Object,KestuEngine.Vector3&,KestuEngine.Quaternion&)")(
        data, reinterpret_cast<const Vector3f*>(pos), reinterpret_cast<const Quaternionf*>(rot)));
}
Object_t* INTERNAL_CALL_Internal_InstantiateSingleWithParent(Object_t* data, Transform_t* parent, Vector3_t* pos, Quaternion_t* rot)
{
    return AsObject(KESTU_ICALL(ObjectModelInternalCalls, "KestuEngine.Object::INTERNAL_CALL_Internal_InstantiateSingleWithParent("
                                                          "KestuEngine.Object,KestuEngine.Transform,KestuEngine.Vector3&,KestuEngine.Quaternion&)")(
        data, parent, reinterpret_cast<const Vector3f*>(pos), reinterpret_cast<const Quaternionf*>(rot)));
}
// The by-value parameters are this call's own copies, so their addresses are valid just until it
// returns. The engine has to be done with them by then.
Object_t* Internal_InstantiateSingle(Object_t* data, Vector3_t pos, Quaternion_t rot)
{
    return INTERNAL_CALL_Internal_InstantiateSingle(data, &pos, &rot);
}
Object_t* Internal_InstantiateSingleWithParent(Object_t* data, Transform_t* parent, Vector3_t pos, Quaternion_t rot)
{
    return INTERNAL_CALL_Internal_InstantiateSingleWithParent(data, parent, &pos, &rot);
}

// System.Object.GetHashCode, called non-virtually as `base.GetHashCode()`.
int32_t BaseGetHashCode(VurdelObject* self)
{
    // Looked up on the first call and kept, since a function-local static is initialised once even
    // when threads race.
    static const VurdelMethod* method = vurdel::FindMethod(vurdel::Corlib().object, "GetHashCode", 0);
    // Calls the method body directly. Virtual dispatch on self would land in Object_GetHashCode
    // again and recurse without end.
    return reinterpret_cast<int32_t (*)(VurdelObject*)>(method->body)(self);
}
}

// Follows the engine's notion of equality, in which a destroyed object equals null. A destroyed
// self therefore equals a null argument, while two distinct destroyed objects remain unequal
// because they are compared by reference.
bool Object_Equals(Object_t* self, VurdelObject* other)
{
    // Gives null both for a null argument and for an object of an unrelated class, which is why
    // the next test looks at other as well.
    Object_t* c = AsObject(vurdel_object_isinst(other, vurdel::ClassOf<Object_t>()));
    // Catches a non-null argument that is not an engine object, such as a string. Without this, c
    // would go on as null and a destroyed self would compare equal to the string. A destroyed
    // engine object also passes the first test, but its c is not null, so it goes on to the
    // reference comparison.
    if (Object_op_Equality(c, nullptr) && other != nullptr && c == nullptr)
        return false;
    return Object_CompareBaseObjects(self, c);
}

// Uses the System.Object hash and takes no account of m_NativePtr, so destroying the object does
// not change the hash and it can still be found as a dictionary key.
int32_t Object_GetHashCode(Object_t* self) { return BaseGetHashCode(self); }

// Reads the ID straight out of the engine object's memory, which saves an engine call on each use
// after the first. With an offset of 8, for example, it returns the four bytes that start 8 bytes
// past m_NativePtr.
int32_t Object_GetObjectInstanceID(Object_t* self)
{
    // A destroyed object has no memory to read, so its ID is 0. The test must come before the read
    // below.
    if (self->m_NativePtr == nullptr)
        return 0;
    // Relaxed order is enough because the offset stands alone: no other data is published with it.
    // A thread that still sees -1 just asks the engine again and stores the same number.
    std::atomic_ref<int32_t> offset(StaticsOf<Object_t>().s_InstanceIDOffset);
    int32_t value = offset.load(std::memory_order_relaxed);
    if (value == -1)
    {
        value = Object_GetOffsetOfInstanceIDInCPlusPlusObject();
        offset.store(value, std::memory_order_relaxed);
    }
    int32_t id;
    // The copy avoids assuming that the address is aligned for an int32_t or that one is declared
    // there.
    std::memcpy(&id, static_cast<const char*>(self->m_NativePtr) + static_cast<int64_t>(value), sizeof(id));
    return id;
}

void Object_Destroy(Object_t* obj, float t)
{
    KESTU_ICALL(ObjectModelInternalCalls, "KestuEngine.Object::Destroy(KestuEngine.Object,System.Single)")(obj, t);
}
// The overload without a delay is the timed one with a delay of zero, so both take the same engine
// path.
void Object_Destroy1(Object_t* obj) { Object_Destroy(obj, 0.0f); }
void Object_DestroyImmediate(Object_t* obj, bool allowDestroyingAssets)
{
    KESTU_ICALL(ObjectModelInternalCalls, "KestuEngine.Object::DestroyImmediate(KestuEngine.Object,System.Boolean)")(obj, allowDestroyingAssets);
}
// Assets are protected by default: a caller has to pass true to the longer overload to let them be
// destroyed.
void Object_DestroyImmediate1(Object_t* obj) { Object_DestroyImmediate(obj, false); }
void Object_DestroyObject(Object_t* obj, float t)
{
    KESTU_ICALL(ObjectModelInternalCalls, "KestuEngine.Object::DestroyObject(KestuEngine.Object,System.Single)")(obj, t);
}
void Object_DestroyObject1(Object_t* obj) { Object_DestroyObject(obj, 0.0f); }

// Clones with neither a parent nor a placement. A null original raises ArgumentException here,
// while a destroyed one is passed on to the engine.
Object_t* Object_Instantiate(Object_t* original)
{
    VURDEL_METHOD_FRAME(Object_Instantiate);
    RequireArgument(original, "NullToInstantiate");
    return Internal_CloneSingle(original);
}
// The two-argument overload passes false for worldPositionStays. The managed signature of the
// longer overload calls the same flag instantiateInWorldSpace.
Object_t* Object_InstantiateParent(Object_t* original, Transform_t* parent) { return Object_InstantiateParentStays(original, parent, false); }
Object_t* Object_InstantiateParentStays(Object_t* original, Transform_t* parent, bool worldPositionStays)
{
    VURDEL_METHOD_FRAME(Object_InstantiateParentStays);
    // op_Equality also holds for a destroyed parent, so a Transform that is gone counts as no
    // parent and the clone is made without one. The flag then has no effect.
    if (Object_op_Equality(parent, nullptr))
        return Internal_CloneSingle(original);
    RequireArgument(original, "NullToInstantiate");
    return Internal_CloneSingleWithParent(original, parent, worldPositionStays);
}
Object_t* Object_InstantiateAt(Object_t* original, Vector3_t position, Quaternion_t rotation)
{
    VURDEL_METHOD_FRAME(Object_InstantiateAt);
    // Has to come first, because the class test below reads original->klass and would dereference
    // null.
    RequireArgument(original, "NullToInstantiate");
    // Scriptable objects have no place in the scene.
    if (vurdel_class_is_subclass_of(original->klass, vurdel::ClassOf<ScriptableObject_t>(), false))
        RaiseArgumentLiteral("ScriptableObjectAtPosition");
    return Internal_InstantiateSingle(original, position, rotation);
}
Object_t* Object_InstantiateAtParent(Object_t* original, Vector3_t position, Quaternion_t rotation, Transform_t* parent)
{
    VURDEL_METHOD_FRAME(Object_InstantiateAtParent);
    // A null or destroyed parent falls back to the placement without a parent, with position and
    // rotation kept.
    if (Object_op_Equality(parent, nullptr))
        return Internal_InstantiateSingle(original, position, rotation);
    RequireArgument(original, "NullToInstantiate");
    return Internal_InstantiateSingleWithParent(original, parent, position, rotation);
}

VurdelArray* Object_FindObjectsOfType(VurdelReflectionType* type)
{
    return KESTU_ICALL(ObjectModelInternalCalls, "KestuEngine.Object::FindObjectsOfType(System.Type)")(type);
}
VurdelArray* Object_FindSceneObjectsOfType(VurdelReflectionType* type)
{
    return KESTU_ICALL(ObjectModelInternalCalls, "KestuEngine.Object::FindSceneObjectsOfType(System.Type)")(type);
}
VurdelArray* Object_FindObjectsOfTypeIncludingAssets(VurdelReflectionType* type)
{
    return KESTU_ICALL(ObjectModelInternalCalls, "KestuEngine.Object::FindObjectsOfTypeIncludingAssets(System.Type)")(type);
}
// Runs the full search and takes element 0, so it costs as much as FindObjectsOfType. An empty
// result gives null and does not raise.
Object_t* Object_FindFirstObjectOfType(VurdelReflectionType* type)
{
    VURDEL_METHOD_FRAME(Object_FindFirstObjectOfType);
    VurdelArray* found = Object_FindObjectsOfType(type);
    // A type the engine cannot search gives no array: reading its length raises.
    if (vurdel::CheckNotNull(found) != nullptr && found->maxLength > 0)
        return vurdel::ArrayAt<Object_t*>(found, 0);
    return nullptr;
}

VurdelString* Object_get_name(Object_t* self) { return KESTU_ICALL(ObjectModelInternalCalls, "KestuEngine.Object::get_name()")(self); }
void Object_set_name(Object_t* self, VurdelString* value)
{
    KESTU_ICALL(ObjectModelInternalCalls, "KestuEngine.Object::set_name(System.String)")(self, value);
}
int32_t Object_get_hideFlags(Object_t* self) { return KESTU_ICALL(ObjectModelInternalCalls, "KestuEngine.Object::get_hideFlags()")(self); }
// The HideFlags enum crosses as its underlying int, so combined bits arrive unchanged.
void Object_set_hideFlags(Object_t* self, int32_t value)
{
    KESTU_ICALL(ObjectModelInternalCalls, "KestuEngine.Object::set_hideFlags(KestuEngine.HideFlags)")(self, value);
}
VurdelString* Object_ToString(Object_t* self) { return KESTU_ICALL(ObjectModelInternalCalls, "KestuEngine.Object::ToString()")(self); }
void Object_DontDestroyOnLoad(Object_t* target)
{
    KESTU_ICALL(ObjectModelInternalCalls, "KestuEngine.Object::DontDestroyOnLoad(KestuEngine.Object)")(target);
}
bool Object_DoesObjectWithInstanceIDExist(int32_t instanceID)
{
    return KESTU_ICALL(ObjectModelInternalCalls, "KestuEngine.Object::DoesObjectWithInstanceIDExist(System.Int32)")(instanceID);
}
void Object_EnsureRunningOnMainThread() { KESTU_ICALL(ObjectModelInternalCalls, "KestuEngine.Object::EnsureRunningOnMainThread()")(); }
int32_t Object_GetOffsetOfInstanceIDInCPlusPlusObject()
{
    return KESTU_ICALL(ObjectModelInternalCalls, "KestuEngine.Object::GetOffsetOfInstanceIDInCPlusPlusObject()")();
}

// The last two values are combinations. DontSave is 4 + 16 + 32 = 52, and HideAndDontSave adds
// HideInHierarchy and NotEditable: 52 + 1 + 8 = 61. HideInInspector (2) is not part of it. A new
// single flag needs the next free bit, 64.
VURDEL_TYPE("KestuEngine.dll",
            "[Flags] public enum KestuEngine.HideFlags { None = 0, HideInHierarchy = 1, HideInInspector = 2, DontSaveInEditor = 4, NotEditable = 8, "
            "DontSaveInBuild = 16, DontUnloadUnusedAsset = 32, DontSave = 52, HideAndDontSave = 61 }")
{
}

// Describes the managed class to the runtime. A signature here and the C++ parameter list beside
// it must change together. Overloads share a managed name and differ in their parameters, so their
// C++ functions need names of their own, as with Destroy and Object_Destroy1.
VURDEL_CLASS(Object_t, "KestuEngine.dll", "public class KestuEngine.Object")
{
    VURDEL_FIELD("private IntPtr m_NativePtr", m_NativePtr);
    VURDEL_STATIC_FIELD("private static int s_InstanceIDOffset", s_InstanceIDOffset);
    // RaiseArgumentLiteral finds these two constants by name, so renaming one means changing the
    // strings passed to it.
    VURDEL_CONSTANT("private const string NullToInstantiate = \"The Object you want to instantiate is null.\"");
    VURDEL_CONSTANT("private const string ScriptableObjectAtPosition = "
                    "\"Cannot instantiate a ScriptableObject with a position and rotation\"");
    VURDEL_METHOD("private static .cctor()", Object_cctor);
    VURDEL_METHOD("public .ctor()", Object_ctor);
    VURDEL_METHOD("private static bool CompareBaseObjects(Object lhs, Object rhs)", Object_CompareBaseObjects);
    VURDEL_METHOD("public static bool op_Equality(Object x, Object y)", Object_op_Equality);
    VURDEL_METHOD("public static bool op_Inequality(Object x, Object y)", Object_op_Inequality);
    VURDEL_METHOD("public static bool op_Implicit(Object exists)", Object_op_Implicit);
    VURDEL_METHOD("public override bool Equals(object other)", Object_Equals);
    VURDEL_METHOD("public override int GetHashCode()", Object_GetHashCode);
    VURDEL_METHOD("public int GetObjectInstanceID()", Object_GetObjectInstanceID);
    VURDEL_METHOD("internal static bool HasNativeObject(Object o)", Object_HasNativeObject);
    VURDEL_METHOD("internal IntPtr GetNativePtr()", Object_GetNativePtr);
    VURDEL_METHOD("public static void Destroy(Object obj, float t)", Object_Destroy);
    VURDEL_METHOD("public static void Destroy(Object obj)", Object_Destroy1);
    VURDEL_METHOD("public static void DestroyImmediate(Object obj, bool allowDestroyingAssets)", Object_DestroyImmediate);
    VURDEL_METHOD("public static void DestroyImmediate(Object obj)", Object_DestroyImmediate1);
    VURDEL_METHOD("public static void DestroyObject(Object obj, float t)", Object_DestroyObject);
    VURDEL_METHOD("public static void DestroyObject(Object obj)", Object_DestroyObject1);
    VURDEL_METHOD("public static Object Instantiate(Object original)", Object_Instantiate);
    VURDEL_METHOD("public static Object Instantiate(Object original, Transform parent)", Object_InstantiateParent);
    VURDEL_METHOD("public static Object Instantiate(Object original, Transform parent, bool instantiateInWorldSpace)", Object_InstantiateParentStays);
    VURDEL_METHOD("public static Object Instantiate(Object original, Vector3 position, Quaternion rotation)", Object_InstantiateAt);
    VURDEL_METHOD("public static Object Instantiate(Object original, Vector3 position, Quaternion rotation, Transform parent)",
                  Object_InstantiateAtParent);
    // The generic overloads are declared by signature alone and have no function attached here.
    VURDEL_ABSTRACT_METHOD("public static T Instantiate<T>(T original)");
    VURDEL_ABSTRACT_METHOD("public static T Instantiate<T>(T original, Transform parent)");
    VURDEL_ABSTRACT_METHOD("public static T Instantiate<T>(T original, Transform parent, bool worldPositionStays)");
    VURDEL_ABSTRACT_METHOD("public static T Instantiate<T>(T original, Vector3 position, Quaternion rotation)");
    VURDEL_ABSTRACT_METHOD("public static T Instantiate<T>(T original, Vector3 position, Quaternion rotation, Transform parent)");
    VURDEL_METHOD("private static Object Internal_CloneSingle(Object data)", Internal_CloneSingle);
    VURDEL_METHOD("private static Object Internal_CloneSingleWithParent(Object data, Transform parent, bool worldPositionStays)",
                  Internal_CloneSingleWithParent);
    VURDEL_METHOD("private static Object Internal_InstantiateSingle(Object data, Vector3 pos, Quaternion rot)", Internal_InstantiateSingle);
    VURDEL_METHOD("private static Object INTERNAL_CALL_Internal_InstantiateSingle(Object data, ref Vector3 pos, ref Quaternion rot)",
                  INTERNAL_CALL_Internal_InstantiateSingle);
    VURDEL_METHOD("private static Object Internal_InstantiateSingleWithParent(Object data, Transform parent, Vector3 pos, Quaternion rot)",
                  Internal_InstantiateSingleWithParent);
    VURDEL_METHOD("private static Object INTERNAL_CALL_Internal_InstantiateSingleWithParent(Object data, Transform parent, ref Vector3 pos, "
                  "ref Quaternion rot)",
                  INTERNAL_CALL_Internal_InstantiateSingleWithParent);
    VURDEL_METHOD("public static Object[] FindObjectsOfType(Type type)", Object_FindObjectsOfType);
    VURDEL_METHOD("public static Object[] FindSceneObjectsOfType(Type type)", Object_FindSceneObjectsOfType);
    VURDEL_METHOD("public static Object[] FindObjectsOfTypeIncludingAssets(Type type)", Object_FindObjectsOfTypeIncludingAssets);
    VURDEL_METHOD("public static Object FindFirstObjectOfType(Type type)", Object_FindFirstObjectOfType);
    VURDEL_ABSTRACT_METHOD("public static T FindFirstObjectOfType<T>()");
    VURDEL_ABSTRACT_METHOD("public static T[] FindObjectsOfType<T>()");
    VURDEL_METHOD("public string get_name()", Object_get_name);
    VURDEL_METHOD("public void set_name(string value)", Object_set_name);
    VURDEL_METHOD("public HideFlags get_hideFlags()", Object_get_hideFlags);
    VURDEL_METHOD("public void set_hideFlags(HideFlags value)", Object_set_hideFlags);
    VURDEL_METHOD("public override string ToString()", Object_ToString);
    VURDEL_METHOD("public static void DontDestroyOnLoad(Object target)", Object_DontDestroyOnLoad);
    VURDEL_METHOD("internal static bool DoesObjectWithInstanceIDExist(int instanceID)", Object_DoesObjectWithInstanceIDExist);
    VURDEL_METHOD("internal static void EnsureRunningOnMainThread()", Object_EnsureRunningOnMainThread);
    VURDEL_METHOD("private static int GetOffsetOfInstanceIDInCPlusPlusObject()", Object_GetOffsetOfInstanceIDInCPlusPlusObject);
}
}
