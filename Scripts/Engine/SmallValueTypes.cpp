/*
 * Gives a handful of small script types their constructors, conversions, equality and field
 * access, then declares them to the Vurdel runtime. Each declaration at the end pairs a script
 * signature, written as text, with the C++ member or function behind it. Plain properties need no
 * function of their own: the FieldGet and FieldSet templates produce one from a member pointer.
 * Functions outside the unnamed namespace can also be called from other C++ code through the
 * header.
 */
#include "Scripts/Engine/SmallValueTypes.h"


#include "PlatformLayer/Vurdel/VurdelClassLibrary.h"
#include "PlatformLayer/Vurdel/VurdelCorlib.h"
#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "PlatformLayer/Vurdel/VurdelMetadata.h"
#include "PlatformLayer/Vurdel/VurdelRuntime.h"
#include "Scripts/Engine/Attributes.h"
#include "Scripts/Engine/ScriptSupport.h"

namespace KestuEngine
{
namespace
{
// The curve key's and the skeleton bone's property kept for old scripts:
// it reads 0 and takes nothing.
template <typename T>
int32_t ReadsZero(T*)
{
    // The answer doesn't depend on earlier writes: after set_legacyFlags(5), get_legacyFlags()
    // still yields 0.
    return 0;
}
// Has the parameters of a setter but uses neither, so a script's assignment runs and leaves the
// object as it was.
template <typename T>
void TakesNothing(T*, int32_t)
{
}

// Only the specialization below has a body, so anything other than a pointer to member fails at
// compile time.
template <typename>
struct MemberOf;
// Splits a member pointer's type in two. For &LayerMask_t::m_Mask, of type int32_t LayerMask_t::*,
// OwnerType is LayerMask_t and ValueType is int32_t.
template <typename Owner, typename Value>
struct MemberOf<Value Owner::*>
{
    using OwnerType = Owner;
    using ValueType = Value;
};
// The member is a template argument, so each use becomes a separate plain function that takes only
// self and can be registered as a getter. The auto return type drops the reference, so callers get
// a copy of the field.
template <auto Member>
auto FieldGet(typename MemberOf<decltype(Member)>::OwnerType* self)
{
    return self->*Member;
}
// The parameter has the field's own type, so for the strings of HumanBone_t the store is an
// assignment between two vurdel::Ref values.
template <auto Member>
void FieldSet(typename MemberOf<decltype(Member)>::OwnerType* self, typename MemberOf<decltype(Member)>::ValueType value)
{
    self->*Member = value;
}

// Null is accepted here; Equals and GetHashCode each have a branch for it.
void DefaultValueAttribute_ctor(DefaultValueAttribute_t* self, VurdelObject* value) { self->DefaultValue = value; }
VurdelObject* DefaultValueAttribute_get_Value(DefaultValueAttribute_t* self) { return self->DefaultValue; }

void TextLinesAttribute_ctor(TextLinesAttribute_t* self, int32_t minLines, int32_t maxLines)
{
    self->minLines = minLines;
    self->maxLines = maxLines;
}
}

// The braces fill Keyframe_t by position, so its fields must stay in the order time, value, in
// tangent, out tangent. Time 0.5 and value 2 give {0.5, 2, 0, 0}.
void Keyframe_ctor(Keyframe_t* self, float time, float value) { *self = Keyframe_t{time, value, 0.0f, 0.0f}; }
void Keyframe_ctorTangents(Keyframe_t* self, float time, float value, float inTangent, float outTangent)
{
    *self = Keyframe_t{time, value, inTangent, outTangent};
}

// The bits pass through unchanged both ways, negative numbers included: 5 becomes a mask holding 5
// and converts back to 5.
LayerMask_t LayerMask_op_ImplicitFromInt(int32_t intVal) { return LayerMask_t{intVal}; }
int32_t LayerMask_op_ImplicitToInt(LayerMask_t mask) { return mask.m_Mask; }

bool DefaultValueAttribute_Equals(DefaultValueAttribute_t* self, VurdelObject* obj)
{
    VURDEL_METHOD_FRAME(DefaultValueAttribute_Equals);
    // Has to come before the cast below, because a script may pass an object of another class.
    if (obj == nullptr || !vurdel_object_isinst(obj, vurdel::ClassOf<DefaultValueAttribute_t>()))
        return false;
    VurdelObject* other = static_cast<DefaultValueAttribute_t*>(obj)->DefaultValue;
    // Keeps ObjectEquals from being asked about a null left side. The other value may still be
    // null when it is passed on.
    if (self->DefaultValue == nullptr)
        return other == nullptr;
    return vurdel::ObjectEquals(self->DefaultValue, other);
}

int32_t DefaultValueAttribute_GetHashCode(DefaultValueAttribute_t* self)
{
    VURDEL_METHOD_FRAME(DefaultValueAttribute_GetHashCode);
    // Hashing the held value keeps this in step with Equals, which compares the held values too.
    if (self->DefaultValue != nullptr)
        return vurdel::ObjectHashCode(self->DefaultValue);
    // base.GetHashCode(): the attribute base keeps Object's, called directly.
    static const VurdelMethod* baseHash = LibraryMethod(vurdel::Corlib().object, "GetHashCode", 0);
    // Calling the body directly avoids a virtual call, which would land in this override again.
    // The static keeps the looked-up method, so the search runs only once.
    return reinterpret_cast<int32_t (*)(VurdelObject*)>(baseHash->body)(self);
}

VURDEL_CLASS(LayerMask_t, "KestuEngine.dll", "public struct KestuEngine.LayerMask")
{
    VURDEL_FIELD("private int m_Mask", m_Mask);
    VURDEL_METHOD("public static LayerMask op_Implicit(int intVal)", LayerMask_op_ImplicitFromInt);
    VURDEL_METHOD("public static int op_Implicit(LayerMask mask)", LayerMask_op_ImplicitToInt);
    VURDEL_METHOD("public int get_value()", FieldGet<&LayerMask_t::m_Mask>);
    VURDEL_METHOD("public void set_value(int value)", FieldSet<&LayerMask_t::m_Mask>);
}

VURDEL_CLASS(HumanLimit_t, "KestuEngine.dll", "public struct KestuEngine.HumanLimit")
{
    VURDEL_FIELD("private Vector3 m_Min", m_Min);
    VURDEL_FIELD("private Vector3 m_Max", m_Max);
    VURDEL_FIELD("private Vector3 m_Center", m_Center);
    VURDEL_FIELD("private float m_AxisLength", m_AxisLength);
    VURDEL_FIELD("private int m_UseDefaultValues", m_UseDefaultValues);
}

VURDEL_CLASS(HumanBone_t, "KestuEngine.dll", "public struct KestuEngine.HumanBone")
{
    VURDEL_FIELD("private string m_BoneName", m_BoneName);
    VURDEL_FIELD("private string m_HumanName", m_HumanName);
    // Held by value inside the bone, so copying a HumanBone copies its limits as well.
    VURDEL_FIELD("public HumanLimit limit", limit);
    VURDEL_METHOD("public string get_boneName()", FieldGet<&HumanBone_t::m_BoneName>);
    VURDEL_METHOD("public void set_boneName(string value)", FieldSet<&HumanBone_t::m_BoneName>);
    VURDEL_METHOD("public string get_humanName()", FieldGet<&HumanBone_t::m_HumanName>);
    VURDEL_METHOD("public void set_humanName(string value)", FieldSet<&HumanBone_t::m_HumanName>);
}

VURDEL_CLASS(SkeletonBone_t, "KestuEngine.dll", "public struct KestuEngine.SkeletonBone")
{
    VURDEL_FIELD("public string name", name);
    VURDEL_FIELD("internal string parentName", parentName);
    VURDEL_FIELD("public Vector3 position", position);
    VURDEL_FIELD("public Quaternion rotation", rotation);
    VURDEL_FIELD("public Vector3 scale", scale);
    // No field backs this property, so it adds nothing to the struct's layout.
    VURDEL_METHOD("public int get_legacyFlags()", ReadsZero<SkeletonBone_t>);
    VURDEL_METHOD("public void set_legacyFlags(int value)", TakesNothing<SkeletonBone_t>);
}

VURDEL_CLASS(DefaultValueAttribute_t, "KestuEngine.dll",
             "[AttributeUsage(AttributeTargets.Parameter | AttributeTargets.GenericParameter)] public class KestuEngine.Internal.DefaultValueAttribute : Attribute")
{
    VURDEL_FIELD("private object DefaultValue", DefaultValue);
    VURDEL_METHOD("public .ctor(string value)", DefaultValueAttribute_ctor);
    VURDEL_METHOD("public object get_Value()", DefaultValueAttribute_get_Value);
    VURDEL_METHOD("public override bool Equals(object obj)", DefaultValueAttribute_Equals);
    VURDEL_METHOD("public override int GetHashCode()", DefaultValueAttribute_GetHashCode);
}

VURDEL_TYPE("KestuEngine.dll", "[AttributeUsage(AttributeTargets.Method | AttributeTargets.Property)] public class KestuEngine.Internal.ExcludeFromDocsAttribute : Attribute")
{
    // The attribute carries no data, so the shared Attribute_ctor is enough and no C++ struct is
    // named.
    VURDEL_METHOD("public .ctor()", Attribute_ctor);
}

VURDEL_TYPE("KestuEngine.dll", "[AttributeUsage(AttributeTargets.Field, Inherited = true)] public sealed class KestuEngine.HideInInspector : Attribute")
{
    VURDEL_METHOD("public .ctor()", Attribute_ctor);
}

VURDEL_TYPE("KestuEngine.dll", "[AttributeUsage(AttributeTargets.Class)] public sealed class KestuEngine.PreferBinarySerialization : Attribute")
{
    VURDEL_METHOD("public .ctor()", Attribute_ctor);
}

VURDEL_CLASS(TextLinesAttribute_t, "KestuEngine.dll", "[AttributeUsage(AttributeTargets.Field, Inherited = true)] public sealed class KestuEngine.TextLinesAttribute : PropertyAttribute")
{
    VURDEL_FIELD("public readonly int minLines", minLines);
    VURDEL_FIELD("public readonly int maxLines", maxLines);
    VURDEL_METHOD("public .ctor(int minLines, int maxLines)", TextLinesAttribute_ctor);
}
}
