/*
 * Holds the C++ bodies of small managed types and the declarations that bind them to their managed
 * names. Most attributes only store their constructor arguments for later reading, and those
 * without fields share one empty constructor. TrackedReference builds equality, inequality and
 * hashing on a single pointer. The delegate helpers and the object stack call into the class
 * library through methods looked up once and then kept in function-local statics.
 */
#include "Scripts/Engine/Attributes.h"

#include "PlatformLayer/Vurdel/VurdelCorlib.h"
#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "PlatformLayer/Vurdel/VurdelExceptions.h"
#include "PlatformLayer/Vurdel/VurdelMetadata.h"
#include "PlatformLayer/Vurdel/VurdelRuntime.h"
#include "Scripts/Engine/ScriptSupport.h"

// The script attributes, tracked references, the delegate utilities and the
// object stack: small types that never reach the engine.
namespace KestuEngine
{
namespace
{
// Both limits are stored exactly as given; the constructor neither orders nor compares them.
struct ValueRangeAttribute_t : VurdelObject
{
    float min;
    float max;
};
struct TooltipAttribute_t : VurdelObject
{
    vurdel::Ref<VurdelString> tooltip;
};
// The components a component needs on its game object.
struct RequireComponent_t : VurdelObject
{
    // Set by both constructors, so a single required type is found here and not in m_Type1.
    vurdel::Ref<VurdelReflectionType> m_Type0;
    vurdel::Ref<VurdelReflectionType> m_Type1;  // null when one is named
};
// The native class a managed class stands for ("UI::Canvas").
struct NativeClassAttribute_t : VurdelObject
{
    vurdel::Ref<VurdelString> m_QualifiedNativeName;
};
// The name a serialized field was stored under before it was renamed.
struct FormerlySerializedAsAttribute_t : VurdelObject
{
    vurdel::Ref<VurdelString> m_oldName;
};
// The gap in pixels an inspector leaves above a field.
struct SpaceAttribute_t : VurdelObject
{
    float height;
};
// The rule is kept as text whichever constructor ran, so ToString can return it without any
// conversion.
struct RuleNameAttribute_t : VurdelObject
{
    vurdel::Ref<VurdelString> rule;
};

void ValueRangeAttribute_ctor(ValueRangeAttribute_t* self, float min, float max)
{
    self->min = min;
    self->max = max;
}
void TooltipAttribute_ctor(TooltipAttribute_t* self, VurdelString* tooltip) { self->tooltip = tooltip; }
// The height used when none is given is 8 pixels; SpaceAttribute_ctorHeight stores its argument
// instead, zero and negative values included.
void SpaceAttribute_ctor(SpaceAttribute_t* self) { self->height = 8.0f; }
// Leaves m_Type1 alone, which is how a reader can tell one required type from two.
void RequireComponent_ctor(RequireComponent_t* self, VurdelReflectionType* requiredComponent) { self->m_Type0 = requiredComponent; }
void RequireComponent_ctor2(RequireComponent_t* self, VurdelReflectionType* requiredComponent, VurdelReflectionType* requiredComponent2)
{
    self->m_Type0 = requiredComponent;
    self->m_Type1 = requiredComponent2;
}
void NativeClassAttribute_ctor(NativeClassAttribute_t* self, VurdelString* qualifiedCppName) { self->m_QualifiedNativeName = qualifiedCppName; }
VurdelString* NativeClassAttribute_get_QualifiedNativeName(NativeClassAttribute_t* self) { return self->m_QualifiedNativeName; }
// Declared private on the managed side. The constructor writes the field directly and does not go
// through here, so a change made only in this setter would miss construction.
void NativeClassAttribute_set_QualifiedNativeName(NativeClassAttribute_t* self, VurdelString* value) { self->m_QualifiedNativeName = value; }
void FormerlySerializedAsAttribute_ctor(FormerlySerializedAsAttribute_t* self, VurdelString* oldName) { self->m_oldName = oldName; }
VurdelString* FormerlySerializedAsAttribute_get_oldName(FormerlySerializedAsAttribute_t* self) { return self->m_oldName; }
void SpaceAttribute_ctorHeight(SpaceAttribute_t* self, float height) { self->height = height; }
void RuleNameAttribute_ctor(RuleNameAttribute_t* self, VurdelString* ruleName) { self->rule = ruleName; }
// An enumeration value is kept as the text of its name.
void RuleNameAttribute_ctorEnum(RuleNameAttribute_t* self, VurdelObject* value) { self->rule = vurdel::ObjectToString(vurdel::CheckNotNull(value)); }
// Returns the stored string object itself, so it gives null if the string constructor was handed
// null.
VurdelString* RuleNameAttribute_ToString(RuleNameAttribute_t* self) { return self->rule; }

// Defined as the negation of equality, so the null rules live in one place and the two operators
// cannot disagree.
bool TrackedReference_op_Inequality(TrackedReference_t* x, TrackedReference_t* y) { return !TrackedReference_op_Equality(x, y); }

// The base is a class-library type with no C++ body here, so its parameterless constructor is
// found at run time through the object's class and run on the same object. Without this call the
// stack's inherited state would never be set up.
void ObjectStack_ctor(VurdelObject* self)
{
    // The static is filled from the first object constructed and reused for later ones. That holds
    // while the objects arriving here have the same parent class; a subclass of ObjectStack
    // running this body would have ObjectStack as its parent instead.
    static const VurdelMethod* baseConstructor = LibraryMethod(self->klass->parent, ".ctor", 0);
    // Calls the compiled body directly, with the object as its only argument, so the cast must
    // match the signature of a constructor without parameters.
    reinterpret_cast<void (*)(VurdelObject*)>(baseConstructor->body)(self);
}
}

// Has external linkage because AttributeHelperEngine.cpp binds its own field-less attributes to it
// too.
void Attribute_ctor(VurdelObject*) {}

// A null reference and a handle tracking nothing count as the same. With x null, a y whose pointer
// is 0 gives true and a y whose pointer is 0x10 gives false.
bool TrackedReference_op_Equality(TrackedReference_t* x, TrackedReference_t* y)
{
    // Must come first: each of the two tests after it reads the other operand's pointer, which is
    // valid only once the case of both being null is gone.
    if (x == nullptr && y == nullptr)
        return true;
    if (y == nullptr)
        return x->m_NativePtr == nullptr;
    if (x == nullptr)
        return y->m_NativePtr == nullptr;
    return x->m_NativePtr == y->m_NativePtr;
}

// The isinst test gives null for a null object, and the operator then decides, so Equals(null) is
// true for a handle whose pointer is zero. That matches comparing with null through the operator.
bool TrackedReference_Equals(TrackedReference_t* self, VurdelObject* o)
{
    auto* that = static_cast<TrackedReference_t*>(vurdel_object_isinst(o, vurdel::ClassOf<TrackedReference_t>()));
    return TrackedReference_op_Equality(that, self);
}

// Equal handles have equal pointers and so equal hashes, as hashed collections require. On a
// 64-bit platform only the low 32 bits remain: 0x100000010 gives 16, so different pointers may
// share a hash. A zero pointer hashes to 0.
int32_t TrackedReference_GetHashCode(TrackedReference_t* self) { return static_cast<int32_t>(reinterpret_cast<intptr_t>(self->m_NativePtr)); }

VurdelObject* DelegateUtility_CreateDelegate(VurdelReflectionMethod* method, VurdelReflectionType* delegateType, VurdelObject* target)
{
    // Three arguments do not identify the overload, since Delegate also has one that takes a
    // method name as a string. The extra 2 and "MethodInfo" select the one whose parameter at
    // index 2, counted from zero, is a MethodInfo.
    static const VurdelMethod* create = LibraryMethod(vurdel::Corlib().delegate, "CreateDelegate", 3, 2, "MethodInfo");
    // The order is the library overload's (type, target, method), not this function's (method,
    // type, target). All three are references and are passed as they are.
    void* arguments[] = {delegateType, target, method};
    return vurdel::Invoke(create, nullptr, arguments);
}

// Supplies no target, so it suits static methods; here the type already comes first, as the
// library expects.
VurdelObject* DelegateUtility_CreateStaticDelegate(VurdelReflectionType* delegateType, VurdelReflectionMethod* method)
{
    static const VurdelMethod* create = LibraryMethod(vurdel::Corlib().delegate, "CreateDelegate", 2);
    void* arguments[] = {delegateType, method};
    return vurdel::Invoke(create, nullptr, arguments);
}

VurdelReflectionMethod* DelegateUtility_GetMethodInfo(VurdelObject* d)
{
    VURDEL_METHOD_FRAME(DelegateUtility_GetMethodInfo);
    static const VurdelMethod* getMethod = LibraryMethod(vurdel::Corlib().delegate, "get_Method", 0);
    // A static-free getter call: the delegate is the object it runs on, so it is checked for null
    // before the invocation.
    return reinterpret_cast<VurdelReflectionMethod*>(vurdel::Invoke(getMethod, vurdel::CheckNotNull(d), nullptr));
}

VURDEL_TYPE("KestuEngine.dll", "public interface KestuEngine.ISerializationCallbackReceiver")
{
    // An interface has no bodies to bind, so only the signatures are declared.
    VURDEL_ABSTRACT_METHOD("void OnBeforeSerialize()");
    VURDEL_ABSTRACT_METHOD("void OnAfterDeserialize()");
}

VURDEL_TYPE("KestuEngine.dll", "[AttributeUsage(AttributeTargets.Field, Inherited = true)] public sealed class KestuEngine.SerializeField : Attribute")
{
    VURDEL_METHOD("public .ctor()", Attribute_ctor);
}
VURDEL_TYPE("KestuEngine.dll", "public sealed class KestuEngine.SerializePrivateVariables : Attribute")
{
    VURDEL_METHOD("public .ctor()", Attribute_ctor);
}

// Abstract base of the value range, tooltip and space attributes below; it adds no fields, so
// their constructors need no call to it.
VURDEL_TYPE("KestuEngine.dll", "[AttributeUsage(AttributeTargets.Field, Inherited = true)] public abstract class KestuEngine.PropertyAttribute : Attribute")
{
    VURDEL_METHOD("protected .ctor()", Attribute_ctor);
}
VURDEL_CLASS(ValueRangeAttribute_t, "KestuEngine.dll",
             "[AttributeUsage(AttributeTargets.Field, Inherited = true)] public sealed class KestuEngine.ValueRangeAttribute : PropertyAttribute")
{
    // The readonly in the managed text matches the C++ side, where only the constructor writes
    // these members.
    VURDEL_FIELD("public readonly float min", min);
    VURDEL_FIELD("public readonly float max", max);
    VURDEL_METHOD("public .ctor(float min, float max)", ValueRangeAttribute_ctor);
}
VURDEL_CLASS(TooltipAttribute_t, "KestuEngine.dll",
             "[AttributeUsage(AttributeTargets.Field, Inherited = true)] public class KestuEngine.TooltipAttribute : PropertyAttribute")
{
    VURDEL_FIELD("public readonly string tooltip", tooltip);
    VURDEL_METHOD("public .ctor(string tooltip)", TooltipAttribute_ctor);
}
VURDEL_CLASS(RequireComponent_t, "KestuEngine.dll", "[AttributeUsage(AttributeTargets.Class)] public sealed class KestuEngine.RequireComponent : Attribute")
{
    VURDEL_FIELD("public Type m_Type0", m_Type0);
    VURDEL_FIELD("public Type m_Type1", m_Type1);
    VURDEL_METHOD("public .ctor(Type requiredComponent)", RequireComponent_ctor);
    VURDEL_METHOD("public .ctor(Type requiredComponent, Type requiredComponent2)", RequireComponent_ctor2);
}
VURDEL_CLASS(NativeClassAttribute_t, "KestuEngine.dll", "[AttributeUsage(AttributeTargets.Class)] internal sealed class KestuEngine.NativeClassAttribute : Attribute")
{
    VURDEL_FIELD("private string m_QualifiedNativeName", m_QualifiedNativeName);
    VURDEL_METHOD("public .ctor(string qualifiedCppName)", NativeClassAttribute_ctor);
    VURDEL_METHOD("public string get_QualifiedNativeName()", NativeClassAttribute_get_QualifiedNativeName);
    VURDEL_METHOD("private void set_QualifiedNativeName(string value)", NativeClassAttribute_set_QualifiedNativeName);
}
VURDEL_TYPE("KestuEngine.dll", "[AttributeUsage(AttributeTargets.Class)] public sealed class KestuEngine.SharedBetweenAnimatorsAttribute : Attribute")
{
    VURDEL_METHOD("public .ctor()", Attribute_ctor);
}
VURDEL_CLASS(FormerlySerializedAsAttribute_t, "KestuEngine.dll",
             "[AttributeUsage(AttributeTargets.Field)] public class KestuEngine.Serialization.FormerlySerializedAsAttribute : Attribute")
{
    VURDEL_FIELD("private string m_oldName", m_oldName);
    VURDEL_METHOD("public .ctor(string oldName)", FormerlySerializedAsAttribute_ctor);
    VURDEL_METHOD("public string get_oldName()", FormerlySerializedAsAttribute_get_oldName);
}
VURDEL_CLASS(SpaceAttribute_t, "KestuEngine.dll",
             "[AttributeUsage(AttributeTargets.Field, Inherited = true)] public class KestuEngine.SpaceAttribute : PropertyAttribute")
{
    VURDEL_FIELD("public readonly float height", height);
    // Overloads share the managed name .ctor and differ only in their parameters, so each is bound
    // to a separately named C++ function.
    VURDEL_METHOD("public .ctor()", SpaceAttribute_ctor);
    VURDEL_METHOD("public .ctor(float height)", SpaceAttribute_ctorHeight);
}
VURDEL_TYPE("KestuEngine.dll", "[AttributeUsage(AttributeTargets.Method)] internal class KestuEngine.ThreadSafeAttribute : Attribute")
{
    VURDEL_METHOD("public .ctor()", Attribute_ctor);
}
VURDEL_TYPE("KestuEngine.dll", "[AttributeUsage(AttributeTargets.Parameter)] internal class KestuEngine.WritableAttribute : Attribute")
{
    VURDEL_METHOD("public .ctor()", Attribute_ctor);
}
VURDEL_CLASS(RuleNameAttribute_t, "KestuEngine.dll", "public class KestuEngine.RuleNameAttribute : Attribute")
{
    VURDEL_FIELD("public string rule", rule);
    VURDEL_METHOD("public .ctor(string ruleName)", RuleNameAttribute_ctor);
    VURDEL_METHOD("public .ctor(Enum value)", RuleNameAttribute_ctorEnum);
    VURDEL_METHOD("public override string ToString()", RuleNameAttribute_ToString);
}

// The engine's class table names it; the pointer is the whole identity.
VURDEL_CLASS(TrackedReference_t, "KestuEngine.dll", "public class KestuEngine.TrackedReference")
{
    // The managed field is called m_Ptr although the C++ member is m_NativePtr. Code that looks
    // the field up by name depends on the quoted form.
    VURDEL_FIELD("internal IntPtr m_Ptr", m_NativePtr);
    // Not an attribute, but it needs the same empty body. The constructor does not set the
    // pointer, so a new handle must be given one afterwards.
    VURDEL_METHOD("protected .ctor()", Attribute_ctor);
    VURDEL_METHOD("public static bool op_Equality(TrackedReference x, TrackedReference y)", TrackedReference_op_Equality);
    VURDEL_METHOD("public static bool op_Inequality(TrackedReference x, TrackedReference y)", TrackedReference_op_Inequality);
    // Equals and GetHashCode are overridden together; replacing only one would break lookups in
    // dictionaries that use these handles as keys.
    VURDEL_METHOD("public override bool Equals(object o)", TrackedReference_Equals);
    VURDEL_METHOD("public override int GetHashCode()", TrackedReference_GetHashCode);
}

VURDEL_TYPE("KestuEngine.dll", "internal static class KestuEngine.DelegateUtility")
{
    VURDEL_METHOD("public static Delegate CreateDelegate(MethodInfo method, Type delegateType, object target)", DelegateUtility_CreateDelegate);
    VURDEL_METHOD("public static Delegate CreateDelegate(Type delegateType, MethodInfo method)", DelegateUtility_CreateStaticDelegate);
    VURDEL_METHOD("public static MethodInfo GetMethodInfo(Delegate d)", DelegateUtility_GetMethodInfo);
}

// The base named here is what ObjectStack_ctor finds as the class's parent, so changing it changes
// which constructor runs.
VURDEL_TYPE("KestuEngine.dll", "internal class KestuEngine.ObjectStack : Stack<object>")
{
    VURDEL_METHOD("public .ctor()", ObjectStack_ctor);
}
}
