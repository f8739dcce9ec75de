/*
 * Declares free functions that act on a transform passed as first argument, along with the
 * enumerator that walks its children. A walk starts with GetEnumerator, then alternates MoveNext
 * and get_Current, and the enumerator carries the state between those calls.
 */
#pragma once
#include "Scripts/Engine/EngineObject.h"

// Transform: the stored values live in the engine behind internal calls;
// the directions, relative moves and turns and the child enumeration are
// managed. Space 0 is the world, any other value the transform's own axes
// (for Translate) or, for Rotate, only exactly 1 is self.
namespace KestuEngine
{
// Holds the transform and an index, not a copy of the children, so the index has meaning only
// against the transform's current child list. Adding, removing or reordering children during a
// walk can change which child a given index refers to.
struct TransformEnumerator_t : VurdelObject
{
    vurdel::Ref<Transform_t> outer;
    int32_t currentIndex;  // -1 before the first child
};

Vector3_t Transform_get_position(Transform_t* self);
void Transform_set_position(Transform_t* self, Vector3_t value);
Vector3_t Transform_get_localPosition(Transform_t* self);
void Transform_set_localPosition(Transform_t* self, Vector3_t value);
Quaternion_t Transform_get_rotation(Transform_t* self);
void Transform_set_rotation(Transform_t* self, Quaternion_t value);
Quaternion_t Transform_get_localRotation(Transform_t* self);
void Transform_set_localRotation(Transform_t* self, Quaternion_t value);
Vector3_t Transform_get_localScale(Transform_t* self);
void Transform_set_localScale(Transform_t* self, Vector3_t value);
Vector3_t Transform_get_lossyScale(Transform_t* self);
Matrix4x4_t Transform_get_worldToLocalMatrix(Transform_t* self);
Vector3_t Transform_get_up(Transform_t* self);
Vector3_t Transform_get_forward(Transform_t* self);

Transform_t* Transform_get_parent(Transform_t* self);
void Transform_set_parent(Transform_t* self, Transform_t* value);
void Transform_SetParent(Transform_t* self, Transform_t* parent);
void Transform_SetParentStays(Transform_t* self, Transform_t* parent, bool worldPositionStays);

// The two relativeTo parameters differ for values other than 0 and 1: with 2, Translate moves
// along the transform's own axes, while Rotate does not treat it as self. Pass exactly 0 or 1 to
// get the same meaning from both.
void Transform_Translate(Transform_t* self, Vector3_t translation, int32_t relativeTo);
void Transform_Translate1(Transform_t* self, Vector3_t translation);
void Transform_Rotate(Transform_t* self, Vector3_t eulerAngles, int32_t relativeTo);
void Transform_Rotate1(Transform_t* self, Vector3_t eulerAngles);
void Transform_RotateAround(Transform_t* self, Vector3_t point, Vector3_t axis, float angle);
Vector3_t Transform_TransformDirection(Transform_t* self, Vector3_t direction);
Vector3_t Transform_TransformPoint(Transform_t* self, Vector3_t position);
Vector3_t Transform_InverseTransformPoint(Transform_t* self, Vector3_t position);

int32_t Transform_get_childCount(Transform_t* self);
void Transform_SetAsFirstSibling(Transform_t* self);
bool Transform_IsChildOf(Transform_t* self, Transform_t* parent);
Transform_t* Transform_GetChild(Transform_t* self, int32_t index);
TransformEnumerator_t* Transform_GetEnumerator(Transform_t* self);
// Has to run before the first get_Current, because the index starts at -1, which is no child.
bool TransformEnumerator_MoveNext(TransformEnumerator_t* self);
VurdelObject* TransformEnumerator_get_Current(TransformEnumerator_t* self);
void TransformEnumerator_Reset(TransformEnumerator_t* self);
}
