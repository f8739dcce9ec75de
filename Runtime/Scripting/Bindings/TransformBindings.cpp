#include "Runtime/Core/GameObjects/Transform/Transform.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Scripting/Bindings/ObjectModelBindings.h"
#include "Runtime/Scripting/InternalCalls/InternalCallExceptions.h"
#include "Runtime/Scripting/InternalCalls/InternalCallSelf.h"
#include "Runtime/Scripting/Manager/ScriptingWrappers.h"

namespace
{
Transform& SelfTransform(ScriptingObjectPtr& self)
{
    return *ScriptingObjectToNativeOrThrow<Transform>(&self);
}
}

void TransformBindings::INTERNAL_get_position(ScriptingObjectPtr self, Vector3f* value)
{
    *ThrowIfNullWithNullText(value) = SelfTransform(self).GetPosition();
}

void TransformBindings::INTERNAL_set_position(ScriptingObjectPtr self, const Vector3f* value)
{
    Transform& transform = SelfTransform(self);
    transform.SetPosition(*ThrowIfNullWithNullText(value));
}

void TransformBindings::INTERNAL_get_localPosition(ScriptingObjectPtr self, Vector3f* value)
{
    *ThrowIfNullWithNullText(value) = SelfTransform(self).GetLocalPosition();
}

void TransformBindings::INTERNAL_set_localPosition(ScriptingObjectPtr self, const Vector3f* value)
{
    Transform& transform = SelfTransform(self);
    transform.SetLocalPosition(*ThrowIfNullWithNullText(value));
}

void TransformBindings::INTERNAL_get_rotation(ScriptingObjectPtr self, Quaternionf* value)
{
    *ThrowIfNullWithNullText(value) = SelfTransform(self).GetRotation();
}

void TransformBindings::INTERNAL_set_rotation(ScriptingObjectPtr self, const Quaternionf* value)
{
    Transform& transform = SelfTransform(self);
    transform.SetRotation(*ThrowIfNullWithNullText(value));
}

void TransformBindings::INTERNAL_get_localRotation(ScriptingObjectPtr self, Quaternionf* value)
{
    *ThrowIfNullWithNullText(value) = SelfTransform(self).GetLocalRotation();
}

void TransformBindings::INTERNAL_set_localRotation(ScriptingObjectPtr self, const Quaternionf* value)
{
    Transform& transform = SelfTransform(self);
    transform.SetLocalRotation(*ThrowIfNullWithNullText(value));
}

void TransformBindings::INTERNAL_get_localScale(ScriptingObjectPtr self, Vector3f* value)
{
    *ThrowIfNullWithNullText(value) = SelfTransform(self).GetLocalScale();
}

void TransformBindings::INTERNAL_set_localScale(ScriptingObjectPtr self, const Vector3f* value)
{
    Transform& transform = SelfTransform(self);
    transform.SetLocalScale(*ThrowIfNullWithNullText(value));
}

ScriptingObjectPtr TransformBindings::get_parentInternal(ScriptingObjectPtr self)
{
    return GetOrCreateScriptingWrapper(SelfTransform(self).GetParent());
}

void TransformBindings::set_parentInternal(ScriptingObjectPtr self, ScriptingObjectPtr parent)
{
    Transform& transform = SelfTransform(self);
    transform.SetParent(ScriptingObjectToNativeOrNull<Transform>(parent), kWorldPositionStays);
}

void TransformBindings::SetParent(ScriptingObjectPtr self, ScriptingObjectPtr parent, bool worldPositionStays)
{
    Transform& transform = SelfTransform(self);
    transform.SetParent(ScriptingObjectToNativeOrNull<Transform>(parent), worldPositionStays ? kWorldPositionStays : kKeepLocal);
}

void TransformBindings::INTERNAL_get_worldToLocalMatrix(ScriptingObjectPtr self, Matrix4x4f* value)
{
    *ThrowIfNullWithNullText(value) = SelfTransform(self).GetWorldToLocalMatrix();
}

void TransformBindings::INTERNAL_CALL_RotateAroundInternal(ScriptingObjectPtr self, const Vector3f* axis, float angle)
{
    Transform& transform = SelfTransform(self);
    transform.RotateAroundInternal(*ThrowIfNullWithNullText(axis), angle);
}

void TransformBindings::INTERNAL_CALL_TransformDirection(ScriptingObjectPtr self, const Vector3f* direction, Vector3f* result)
{
    const Transform& transform = SelfTransform(self);
    *ThrowIfNullWithNullText(result) = transform.TransformDirection(*ThrowIfNullWithNullText(direction));
}

void TransformBindings::INTERNAL_CALL_TransformPoint(ScriptingObjectPtr self, const Vector3f* position, Vector3f* result)
{
    const Transform& transform = SelfTransform(self);
    *ThrowIfNullWithNullText(result) = transform.TransformPoint(*ThrowIfNullWithNullText(position));
}

void TransformBindings::INTERNAL_CALL_InverseTransformPoint(ScriptingObjectPtr self, const Vector3f* position, Vector3f* result)
{
    const Transform& transform = SelfTransform(self);
    *ThrowIfNullWithNullText(result) = transform.InverseTransformPoint(*ThrowIfNullWithNullText(position));
}

int32_t TransformBindings::get_childCount(ScriptingObjectPtr self)
{
    return SelfTransform(self).GetChildrenCount();
}

void TransformBindings::SetAsFirstSibling(ScriptingObjectPtr self)
{
    SelfTransform(self).SetSiblingIndex(0);
}

void TransformBindings::INTERNAL_get_lossyScale(ScriptingObjectPtr self, Vector3f* value)
{
    *ThrowIfNullWithNullText(value) = SelfTransform(self).GetWorldScaleLossy();
}

bool TransformBindings::IsChildOf(ScriptingObjectPtr self, ScriptingObjectPtr parent)
{
    const Transform& transform = SelfTransform(self);
    return transform.IsChildOf(*ScriptingObjectToNativeOrThrow<Transform>(&parent));
}

ScriptingObjectPtr TransformBindings::GetChild(ScriptingObjectPtr self, int32_t index)
{
    const Transform& transform = SelfTransform(self);
    if (index < 0 || index >= transform.GetChildrenCount())
        RaiseKestuException("Transform child out of bounds");
    return GetOrCreateScriptingWrapper(&transform.GetChild(index));
}
