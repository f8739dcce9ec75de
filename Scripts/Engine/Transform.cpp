/*
 * Implements the script Transform on top of the engine's object-model calls: position, rotation,
 * scale, parenting, movement, and walking over children. Nothing about the transform is cached
 * here, so each read asks the engine and each write goes straight to it. Public accessors deal in
 * values and pass addresses to the INTERNAL_ functions, which make the engine call. Translate,
 * Rotate and RotateAround are built from those accessors, reading the current state, computing in
 * C++ and writing the result back. Children are walked by TransformEnumerator_t, which holds only
 * the transform and an index.
 */
#include "Scripts/Engine/Transform.h"

#include <cstring>

#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "PlatformLayer/Vurdel/VurdelMetadata.h"
#include "PlatformLayer/Vurdel/VurdelRuntime.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Scripting/Bindings/ObjectModelBindings.h"
#include "Runtime/Scripting/InternalCalls/InternalCallCaller.h"
#include "Scripts/Engine/NativeValueViews.h"
#include "Scripts/Engine/Quaternion.h"
#include "Scripts/Engine/ScriptSupport.h"
#include "Scripts/Engine/Vector.h"

namespace KestuEngine
{
namespace
{
// Must equal World and Self in the Space enum declared below, since scripts pass those values as
// plain integers.
constexpr int32_t kSpaceWorld = 0;
constexpr int32_t kSpaceSelf = 1;


// The INTERNAL_ functions pass vectors and quaternions by address. Out wraps a value the engine
// fills and In one it reads, so the wrapper has to agree with the direction of the call.
void INTERNAL_get_position(Transform_t* self, Vector3_t* value)
{
    KESTU_ICALL(ObjectModelInternalCalls, "KestuEngine.Transform::INTERNAL_get_position(KestuEngine.Vector3&)")(self, Out(value));
}
void INTERNAL_set_position(Transform_t* self, Vector3_t* value)
{
    KESTU_ICALL(ObjectModelInternalCalls, "KestuEngine.Transform::INTERNAL_set_position(KestuEngine.Vector3&)")(self, In(value));
}
void INTERNAL_get_localPosition(Transform_t* self, Vector3_t* value)
{
    KESTU_ICALL(ObjectModelInternalCalls, "KestuEngine.Transform::INTERNAL_get_localPosition(KestuEngine.Vector3&)")(self, Out(value));
}
void INTERNAL_set_localPosition(Transform_t* self, Vector3_t* value)
{
    KESTU_ICALL(ObjectModelInternalCalls, "KestuEngine.Transform::INTERNAL_set_localPosition(KestuEngine.Vector3&)")(self, In(value));
}
void INTERNAL_get_rotation(Transform_t* self, Quaternion_t* value)
{
    KESTU_ICALL(ObjectModelInternalCalls, "KestuEngine.Transform::INTERNAL_get_rotation(KestuEngine.Quaternion&)")(self, Out(value));
}
void INTERNAL_set_rotation(Transform_t* self, Quaternion_t* value)
{
    KESTU_ICALL(ObjectModelInternalCalls, "KestuEngine.Transform::INTERNAL_set_rotation(KestuEngine.Quaternion&)")(self, In(value));
}
void INTERNAL_get_localRotation(Transform_t* self, Quaternion_t* value)
{
    KESTU_ICALL(ObjectModelInternalCalls, "KestuEngine.Transform::INTERNAL_get_localRotation(KestuEngine.Quaternion&)")(self, Out(value));
}
void INTERNAL_set_localRotation(Transform_t* self, Quaternion_t* value)
{
    KESTU_ICALL(ObjectModelInternalCalls, "KestuEngine.Transform::INTERNAL_set_localRotation(KestuEngine.Quaternion&)")(self, In(value));
}
void INTERNAL_get_localScale(Transform_t* self, Vector3_t* value)
{
    KESTU_ICALL(ObjectModelInternalCalls, "KestuEngine.Transform::INTERNAL_get_localScale(KestuEngine.Vector3&)")(self, Out(value));
}
void INTERNAL_set_localScale(Transform_t* self, Vector3_t* value)
{
    KESTU_ICALL(ObjectModelInternalCalls, "KestuEngine.Transform::INTERNAL_set_localScale(KestuEngine.Vector3&)")(self, In(value));
}
// Read only: the declarations offer no setter for the lossy scale, and scale is changed through
// localScale.
void INTERNAL_get_lossyScale(Transform_t* self, Vector3_t* value)
{
    KESTU_ICALL(ObjectModelInternalCalls, "KestuEngine.Transform::INTERNAL_get_lossyScale(KestuEngine.Vector3&)")(self, Out(value));
}
void INTERNAL_get_worldToLocalMatrix(Transform_t* self, Matrix4x4_t* value)
{
    // The matrix is passed by a plain cast rather than through Out, so Matrix4x4_t must keep the
    // same size and element order as Matrix4x4f.
    KESTU_ICALL(ObjectModelInternalCalls, "KestuEngine.Transform::INTERNAL_get_worldToLocalMatrix(KestuEngine.Matrix4x4&)")(
        self, reinterpret_cast<Matrix4x4f*>(value));
}
Transform_t* get_parentInternal(Transform_t* self)
{
    return static_cast<Transform_t*>(KESTU_ICALL(ObjectModelInternalCalls, "KestuEngine.Transform::get_parentInternal()")(self));
}
// Sets the parent without the RectTransform warning, which Transform_set_parent adds before coming
// here.
void set_parentInternal(Transform_t* self, Transform_t* value)
{
    KESTU_ICALL(ObjectModelInternalCalls, "KestuEngine.Transform::set_parentInternal(KestuEngine.Transform)")(self, value);
}
// The angle is in radians here, while the public RotateAround takes degrees; the conversion is
// made there, once.
void INTERNAL_CALL_RotateAroundInternal(Transform_t* self, Vector3_t* axis, float angle)
{
    KESTU_ICALL(ObjectModelInternalCalls,
                "KestuEngine.Transform::INTERNAL_CALL_RotateAroundInternal(KestuEngine.Transform,KestuEngine.Vector3&,System.Single)")(self, In(axis),
                                                                                                                                     angle);
}
// axis is a by-value parameter, so its address is that of a copy and the caller's vector is out of
// the engine's reach.
void RotateAroundInternal(Transform_t* self, Vector3_t axis, float angle) { INTERNAL_CALL_RotateAroundInternal(self, &axis, angle); }
void INTERNAL_CALL_TransformDirection(Transform_t* self, Vector3_t* direction, Vector3_t* value)
{
    KESTU_ICALL(ObjectModelInternalCalls,
                "KestuEngine.Transform::INTERNAL_CALL_TransformDirection(KestuEngine.Transform,KestuEngine.Vector3&,KestuEngine.Vector3&)")(
        self, In(direction), Out(value));
}
void INTERNAL_CALL_TransformPoint(Transform_t* self, Vector3_t* position, Vector3_t* value)
{
    KESTU_ICALL(ObjectModelInternalCalls,
                "KestuEngine.Transform::INTERNAL_CALL_TransformPoint(KestuEngine.Transform,KestuEngine.Vector3&,KestuEngine.Vector3&)")(
        self, In(position), Out(value));
}
void INTERNAL_CALL_InverseTransformPoint(Transform_t* self, Vector3_t* position, Vector3_t* value)
{
    KESTU_ICALL(ObjectModelInternalCalls,
                "KestuEngine.Transform::INTERNAL_CALL_InverseTransformPoint(KestuEngine.Transform,KestuEngine.Vector3&,KestuEngine.Vector3&)")(
        self, In(position), Out(value));
}

// Value getters zero-fill a local and pass its address; setters pass a copy.
template <typename Value, void (*Get)(Transform_t*, Value*)>
Value Read(Transform_t* self)
{
    // Get is a template argument, so each getter below names its engine call at compile time.
    // Starting from zero means that a call which writes nothing yields zeros instead of stack
    // contents.
    Value value{};
    Get(self, &value);
    return value;
}

// Script overloads that take three floats pack them into a vector and join the vector version, so
// the space is handled in one place. The forms without a space argument use Self.
void Transform_TranslateXYZ(Transform_t* self, float x, float y, float z, int32_t relativeTo)
{
    Transform_Translate(self, Vector3_t{x, y, z}, relativeTo);
}
void Transform_TranslateXYZ1(Transform_t* self, float x, float y, float z) { Transform_Translate(self, Vector3_t{x, y, z}, kSpaceSelf); }
void Transform_RotateXYZ(Transform_t* self, float x, float y, float z, int32_t relativeTo)
{
    Transform_Rotate(self, Vector3_t{x, y, z}, relativeTo);
}
void Transform_RotateXYZ1(Transform_t* self, float x, float y, float z) { Transform_Rotate(self, Vector3_t{x, y, z}, kSpaceSelf); }

bool IsExactlyRectTransform(const VurdelClass* klass)
{
    // Compares the object's own class by name and namespace and does not look at base classes, so
    // a class derived from RectTransform does not match.
    return std::strcmp(klass->name, "RectTransform") == 0 && std::strcmp(klass->namespaze, "KestuEngine") == 0;
}

void TransformEnumerator_ctor(TransformEnumerator_t* self, Transform_t* outer)
{
    self->outer = outer;
    // Stands before the first child, because MoveNext increments before it compares.
    self->currentIndex = -1;
}
}

// The accessors from here on pair each public value with its INTERNAL_ call. Setters take the
// value by copy, so the address they pass on belongs to their own parameter.
Vector3_t Transform_get_position(Transform_t* self) { return Read<Vector3_t, INTERNAL_get_position>(self); }
void Transform_set_position(Transform_t* self, Vector3_t value) { INTERNAL_set_position(self, &value); }
Vector3_t Transform_get_localPosition(Transform_t* self) { return Read<Vector3_t, INTERNAL_get_localPosition>(self); }
void Transform_set_localPosition(Transform_t* self, Vector3_t value) { INTERNAL_set_localPosition(self, &value); }
Quaternion_t Transform_get_rotation(Transform_t* self) { return Read<Quaternion_t, INTERNAL_get_rotation>(self); }
void Transform_set_rotation(Transform_t* self, Quaternion_t value) { INTERNAL_set_rotation(self, &value); }
Quaternion_t Transform_get_localRotation(Transform_t* self) { return Read<Quaternion_t, INTERNAL_get_localRotation>(self); }
void Transform_set_localRotation(Transform_t* self, Quaternion_t value) { INTERNAL_set_localRotation(self, &value); }
Vector3_t Transform_get_localScale(Transform_t* self) { return Read<Vector3_t, INTERNAL_get_localScale>(self); }
void Transform_set_localScale(Transform_t* self, Vector3_t value) { INTERNAL_set_localScale(self, &value); }
Vector3_t Transform_get_lossyScale(Transform_t* self) { return Read<Vector3_t, INTERNAL_get_lossyScale>(self); }
Matrix4x4_t Transform_get_worldToLocalMatrix(Transform_t* self) { return Read<Matrix4x4_t, INTERNAL_get_worldToLocalMatrix>(self); }
// Turns the y axis by the world rotation, so scale plays no part. With a rotation of 90 degrees
// about x, (0, 1, 0) becomes (0, 0, 1).
Vector3_t Transform_get_up(Transform_t* self) { return Quaternion_op_MultiplyVector(Transform_get_rotation(self), Vector3_t{0.0f, 1.0f, 0.0f}); }
Vector3_t Transform_get_forward(Transform_t* self)
{
    // The same for the z axis: a rotation of 90 degrees about y turns (0, 0, 1) into (1, 0, 0).
    return Quaternion_op_MultiplyVector(Transform_get_rotation(self), Vector3_t{0.0f, 0.0f, 1.0f});
}

Transform_t* Transform_get_parent(Transform_t* self) { return get_parentInternal(self); }
void Transform_set_parent(Transform_t* self, Transform_t* value)
{
    VURDEL_METHOD_FRAME(Transform_set_parent);
    // A canvas rectangle keeps its layout only through SetParent(parent, false).
    if (IsExactlyRectTransform(vurdel::CheckNotNull(self)->klass))
        LogThroughDebugHandler(2, ClassLiteral(vurdel::ClassOf<Transform_t>(), "RectParentWarning"), self);
    // Reached after the warning too: the message does not stop the change of parent. A null value
    // is passed on unchecked, whereas a null self is caught by CheckNotNull above.
    set_parentInternal(self, value);
}
// Asks for the world position to be kept, so the local values may change. Callers that want the
// local layout kept pass false to the two-argument form.
void Transform_SetParent(Transform_t* self, Transform_t* parent) { Transform_SetParentStays(self, parent, true); }
void Transform_SetParentStays(Transform_t* self, Transform_t* parent, bool worldPositionStays)
{
    KESTU_ICALL(ObjectModelInternalCalls, "KestuEngine.Transform::SetParent(KestuEngine.Transform,System.Boolean)")(self, parent,
                                                                                                                       worldPositionStays);
}

// Moves the object by adding an offset to its world position, whichever space the translation was
// given in.
void Transform_Translate(Transform_t* self, Vector3_t translation, int32_t relativeTo)
{
    const Vector3_t position = Transform_get_position(self);
    // The sum below is made in world space, so a translation along the object's own axes must
    // first be turned into world axes. Any value other than World is handled as Self. For an
    // object at (5, 0, 0) turned 90 degrees about y, a Self translation of (0, 0, 1) becomes (1,
    // 0, 0) and the object ends at (6, 0, 0).
    const Vector3_t offset = relativeTo == kSpaceWorld ? translation : Transform_TransformDirection(self, translation);
    Transform_set_position(self, Vector3_op_Addition(position, offset));
}
void Transform_Translate1(Transform_t* self, Vector3_t translation) { Transform_Translate(self, translation, kSpaceSelf); }

// Both spaces build the same turn q from the Euler angles and differ in the side on which it is
// applied. Any value other than Self takes the world path, the reverse of the default in
// Translate.
void Transform_Rotate(Transform_t* self, Vector3_t eulerAngles, int32_t relativeTo)
{
    const Quaternion_t q = Quaternion_Euler(eulerAngles.x, eulerAngles.y, eulerAngles.z);
    if (relativeTo == kSpaceSelf)
    {
        // With q on the right the turn is made about the object's own axes. World rotation is the
        // parent's times the local one, so changing only the local one gives world times q, and
        // the parent's rotation need not be read.
        Transform_set_localRotation(self, Quaternion_op_Multiply(Transform_get_localRotation(self), q));
        return;
    }
    // The old rotation is read before anything is written; the later reads return the same value,
    // since nothing is set until the last line.
    const Quaternion_t r0 = Transform_get_rotation(self);
    const Quaternion_t inverse = Quaternion_Inverse(Transform_get_rotation(self));
    // Re-expresses the world turn in the object's own axes: inverse * q * r0.
    const Quaternion_t turned = Quaternion_op_Multiply(Quaternion_op_Multiply(inverse, q), Transform_get_rotation(self));
    // For unit quaternions r0 * (inverse * q * r0) reduces to q * r0, the old rotation followed by
    // a turn about the world axes. Swapping the factors would turn the object about its own axes
    // instead.
    Transform_set_rotation(self, Quaternion_op_Multiply(r0, turned));
}
void Transform_Rotate1(Transform_t* self, Vector3_t eulerAngles) { Transform_Rotate(self, eulerAngles, kSpaceSelf); }

// The position moves here; the orientation turns in the engine.
void Transform_RotateAround(Transform_t* self, Vector3_t point, Vector3_t axis, float angle)
{
    Vector3_t position = Transform_get_position(self);
    const Quaternion_t q = Quaternion_AngleAxis(angle, axis);
    // Takes the offset from the pivot, turns it and adds the pivot back. With position (3, 0, 0),
    // point (1, 0, 0) and 180 degrees about y, the offset (2, 0, 0) becomes (-2, 0, 0) and the new
    // position is (-1, 0, 0), up to rounding.
    position = Vector3_op_Addition(point, Quaternion_op_MultiplyVector(q, Vector3_op_Subtraction(position, point)));
    Transform_set_position(self, position);
    // The engine call wants radians, so 180 goes in as about 3.14159. Without this step the object
    // would still follow its arc but no longer turn in step with it.
    RotateAroundInternal(self, axis, angle * kDegreesToRadians);
}

Vector3_t Transform_TransformDirection(Transform_t* self, Vector3_t direction)
{
    // Input and output are separate variables, so the engine can write the result without
    // overwriting the vector it is still reading.
    Vector3_t value{};
    INTERNAL_CALL_TransformDirection(self, &direction, &value);
    return value;
}
Vector3_t Transform_TransformPoint(Transform_t* self, Vector3_t position)
{
    Vector3_t value{};
    INTERNAL_CALL_TransformPoint(self, &position, &value);
    return value;
}
// Counterpart of TransformPoint: takes a world position and answers it in this transform's local
// space.
Vector3_t Transform_InverseTransformPoint(Transform_t* self, Vector3_t position)
{
    Vector3_t value{};
    INTERNAL_CALL_InverseTransformPoint(self, &position, &value);
    return value;
}

// The engine holds the hierarchy, and counts, order and lookups are asked of it afresh, so no copy
// here needs updating when children change.
int32_t Transform_get_childCount(Transform_t* self) { return KESTU_ICALL(ObjectModelInternalCalls, "KestuEngine.Transform::get_childCount()")(self); }
void Transform_SetAsFirstSibling(Transform_t* self) { KESTU_ICALL(ObjectModelInternalCalls, "KestuEngine.Transform::SetAsFirstSibling()")(self); }
bool Transform_IsChildOf(Transform_t* self, Transform_t* parent)
{
    return KESTU_ICALL(ObjectModelInternalCalls, "KestuEngine.Transform::IsChildOf(KestuEngine.Transform)")(self, parent);
}
Transform_t* Transform_GetChild(Transform_t* self, int32_t index)
{
    // The index is not checked here; a value outside 0 to childCount - 1 is passed to the engine
    // as it is.
    return static_cast<Transform_t*>(KESTU_ICALL(ObjectModelInternalCalls, "KestuEngine.Transform::GetChild(System.Int32)")(self, index));
}

// Each call makes a new enumerator, so nested loops over the same transform keep separate
// positions.
TransformEnumerator_t* Transform_GetEnumerator(Transform_t* self)
{
    auto* enumerator = static_cast<TransformEnumerator_t*>(vurdel::NewObject(vurdel::ClassOf<TransformEnumerator_t>()));
    // Needed to place the index at -1. Left at zero, the first MoveNext would step to 1 and child
    // 0 would be skipped.
    TransformEnumerator_ctor(enumerator, self);
    return enumerator;
}
// The count is read on every step, so a child removed meanwhile shows at once.
bool TransformEnumerator_MoveNext(TransformEnumerator_t* self)
{
    const int32_t count = Transform_get_childCount(self->outer);
    // With two children the index goes 0, 1, 2 and the answers are true, true, false; with none
    // the first answer is false. Only the count is refreshed: the index is not adjusted when
    // children are added, removed or reordered during the walk.
    return ++self->currentIndex < count;
}
// Meaningful only after a MoveNext that answered true; before the first one the index passed on is
// -1. The child is looked up on each read, so two reads can differ if the children change between
// them.
VurdelObject* TransformEnumerator_get_Current(TransformEnumerator_t* self) { return Transform_GetChild(self->outer, self->currentIndex); }
void TransformEnumerator_Reset(TransformEnumerator_t* self) { self->currentIndex = -1; }

VURDEL_TYPE("KestuEngine.dll", "public enum KestuEngine.Space { World = 0, Self = 1 }") {}

VURDEL_CLASS(Transform_t, "KestuEngine.dll", "public class KestuEngine.Transform : Component, IEnumerable")
{
    // Transform_set_parent fetches this text by the name RectParentWarning, so the name must be
    // changed in both places together.
    VURDEL_CONSTANT("private const string RectParentWarning = \"Parent of RectTransform is being set with parent property. Consider using the "
                    "SetParent method instead, with the worldPositionStays argument set to false. This will retain local orientation and scale "
                    "rather than world orientation and scale, which can prevent common UI scaling issues.\"");
    // Each entry ties a script signature to the C++ function that runs for it, so parameter order
    // and types must agree between the two. In the INTERNAL_ entries, out marks what the engine
    // fills and ref what it reads.
    VURDEL_METHOD("public Vector3 get_position()", Transform_get_position);
    VURDEL_METHOD("public void set_position(Vector3 value)", Transform_set_position);
    VURDEL_METHOD("private void INTERNAL_get_position(out Vector3 value)", INTERNAL_get_position);
    VURDEL_METHOD("private void INTERNAL_set_position(ref Vector3 value)", INTERNAL_set_position);
    VURDEL_METHOD("public Vector3 get_localPosition()", Transform_get_localPosition);
    VURDEL_METHOD("public void set_localPosition(Vector3 value)", Transform_set_localPosition);
    VURDEL_METHOD("private void INTERNAL_get_localPosition(out Vector3 value)", INTERNAL_get_localPosition);
    VURDEL_METHOD("private void INTERNAL_set_localPosition(ref Vector3 value)", INTERNAL_set_localPosition);
    VURDEL_METHOD("public Quaternion get_rotation()", Transform_get_rotation);
    VURDEL_METHOD("public void set_rotation(Quaternion value)", Transform_set_rotation);
    VURDEL_METHOD("private void INTERNAL_get_rotation(out Quaternion value)", INTERNAL_get_rotation);
    VURDEL_METHOD("private void INTERNAL_set_rotation(ref Quaternion value)", INTERNAL_set_rotation);
    VURDEL_METHOD("public Quaternion get_localRotation()", Transform_get_localRotation);
    VURDEL_METHOD("public void set_localRotation(Quaternion value)", Transform_set_localRotation);
    VURDEL_METHOD("private void INTERNAL_get_localRotation(out Quaternion value)", INTERNAL_get_localRotation);
    VURDEL_METHOD("private void INTERNAL_set_localRotation(ref Quaternion value)", INTERNAL_set_localRotation);
    VURDEL_METHOD("public Vector3 get_localScale()", Transform_get_localScale);
    VURDEL_METHOD("public void set_localScale(Vector3 value)", Transform_set_localScale);
    VURDEL_METHOD("private void INTERNAL_get_localScale(out Vector3 value)", INTERNAL_get_localScale);
    VURDEL_METHOD("private void INTERNAL_set_localScale(ref Vector3 value)", INTERNAL_set_localScale);
    VURDEL_METHOD("public Transform get_parent()", Transform_get_parent);
    VURDEL_METHOD("public void set_parent(Transform value)", Transform_set_parent);
    VURDEL_METHOD("internal Transform get_parentInternal()", get_parentInternal);
    VURDEL_METHOD("internal void set_parentInternal(Transform value)", set_parentInternal);
    VURDEL_METHOD("public void SetParent(Transform parent)", Transform_SetParent);
    VURDEL_METHOD("public void SetParent(Transform parent, bool worldPositionStays)", Transform_SetParentStays);
    VURDEL_METHOD("public Matrix4x4 get_worldToLocalMatrix()", Transform_get_worldToLocalMatrix);
    VURDEL_METHOD("private void INTERNAL_get_worldToLocalMatrix(out Matrix4x4 value)", INTERNAL_get_worldToLocalMatrix);
    VURDEL_METHOD("public Vector3 get_up()", Transform_get_up);
    VURDEL_METHOD("public Vector3 get_forward()", Transform_get_forward);
    // Translate and Rotate each have four script overloads, told apart by their parameter lists;
    // in C++ each overload has a function name of its own.
    VURDEL_METHOD("public void Translate(Vector3 translation, Space relativeTo)", Transform_Translate);
    VURDEL_METHOD("public void Translate(Vector3 translation)", Transform_Translate1);
    VURDEL_METHOD("public void Translate(float x, float y, float z, Space relativeTo)", Transform_TranslateXYZ);
    VURDEL_METHOD("public void Translate(float x, float y, float z)", Transform_TranslateXYZ1);
    VURDEL_METHOD("public void Rotate(Vector3 eulerAngles, Space relativeTo)", Transform_Rotate);
    VURDEL_METHOD("public void Rotate(Vector3 eulerAngles)", Transform_Rotate1);
    VURDEL_METHOD("public void Rotate(float xAngle, float yAngle, float zAngle, Space relativeTo)", Transform_RotateXYZ);
    VURDEL_METHOD("public void Rotate(float xAngle, float yAngle, float zAngle)", Transform_RotateXYZ1);
    VURDEL_METHOD("public void RotateAround(Vector3 point, Vector3 axis, float angle)", Transform_RotateAround);
    VURDEL_METHOD("internal void RotateAroundInternal(Vector3 axis, float angle)", RotateAroundInternal);
    VURDEL_METHOD("private static void INTERNAL_CALL_RotateAroundInternal(Transform self, ref Vector3 axis, float angle)",
                  INTERNAL_CALL_RotateAroundInternal);
    VURDEL_METHOD("public Vector3 TransformDirection(Vector3 direction)", Transform_TransformDirection);
    VURDEL_METHOD("private static void INTERNAL_CALL_TransformDirection(Transform self, ref Vector3 direction, out Vector3 value)",
                  INTERNAL_CALL_TransformDirection);
    VURDEL_METHOD("public Vector3 TransformPoint(Vector3 position)", Transform_TransformPoint);
    VURDEL_METHOD("private static void INTERNAL_CALL_TransformPoint(Transform self, ref Vector3 position, out Vector3 value)",
                  INTERNAL_CALL_TransformPoint);
    VURDEL_METHOD("public Vector3 InverseTransformPoint(Vector3 position)", Transform_InverseTransformPoint);
    VURDEL_METHOD("private static void INTERNAL_CALL_InverseTransformPoint(Transform self, ref Vector3 position, out Vector3 value)",
                  INTERNAL_CALL_InverseTransformPoint);
    VURDEL_METHOD("public int get_childCount()", Transform_get_childCount);
    VURDEL_METHOD("public void SetAsFirstSibling()", Transform_SetAsFirstSibling);
    VURDEL_METHOD("public Vector3 get_lossyScale()", Transform_get_lossyScale);
    VURDEL_METHOD("private void INTERNAL_get_lossyScale(out Vector3 value)", INTERNAL_get_lossyScale);
    VURDEL_METHOD("public bool IsChildOf(Transform parent)", Transform_IsChildOf);
    VURDEL_METHOD("public Transform GetChild(int index)", Transform_GetChild);
    VURDEL_METHOD("public virtual IEnumerator GetEnumerator()", Transform_GetEnumerator);
}

VURDEL_CLASS(TransformEnumerator_t, "KestuEngine.dll", "private sealed class KestuEngine.Transform/Enumerator : IEnumerator")
{
    // Declaring outer as a field tells the script runtime about the reference the enumerator holds
    // to its transform.
    VURDEL_FIELD("private Transform outer", outer);
    VURDEL_FIELD("private int currentIndex", currentIndex);
    VURDEL_METHOD("internal .ctor(Transform outer)", TransformEnumerator_ctor);
    VURDEL_METHOD("public virtual object get_Current()", TransformEnumerator_get_Current);
    VURDEL_METHOD("public virtual bool MoveNext()", TransformEnumerator_MoveNext);
    VURDEL_METHOD("public virtual void Reset()", TransformEnumerator_Reset);
}
}
