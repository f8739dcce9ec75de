/*
 * Moves layout values between scripts and the native RectTransform. Each call resolves self to its
 * native transform, raising when that fails, and then copies a value out or hands one to the
 * matching setter. Nothing is cached here, so each call sees the transform's current state.
 * GetPlacementValues reads the anchors, size, position and pivot in one call, so its caller
 * resolves self once instead of once per value.
 */
#include "Runtime/Core/GameObjects/Transform/RectTransform.h"
#include "Runtime/Scripting/Bindings/ObjectModelBindings.h"
#include "Runtime/Scripting/InternalCalls/InternalCallExceptions.h"
#include "Runtime/Scripting/InternalCalls/InternalCallSelf.h"

namespace
{
// Takes self by reference because the conversion needs the address of the caller's variable. The
// result is a reference, so callers need no null check of their own.
RectTransform& SelfRectTransform(ScriptingObjectPtr& self)
{
    return *ScriptingObjectToNativeOrThrow<RectTransform>(&self);
}
}

void RectTransformBindings::INTERNAL_get_rect(ScriptingObjectPtr self, Rectf* value)
{
    // Resolved in its own statement, so a bad self raises before a null value does.
    RectTransform& transform = SelfRectTransform(self);
    *ThrowIfNullWithNullText(value) = transform.GetRect();
}

// Fills plain float pairs, x first and then y, in storage the caller provides; values must not be
// null.
void RectTransformBindings::GetPlacementValues(ScriptingObjectPtr self, PlacementValues* values)
{
    const RectTransform& transform = SelfRectTransform(self);
    // The parameter is a reference to an array of exactly two floats, so a PlacementValues field
    // of another size would not compile.
    auto copy = [](float (&into)[2], const Vector2f& value) {
        into[0] = value.x;
        into[1] = value.y;
    };
    copy(values->anchorMin, transform.GetAnchorMin());
    copy(values->anchorMax, transform.GetAnchorMax());
    copy(values->sizeDelta, transform.GetSizeDelta());
    copy(values->anchoredPosition, transform.GetAnchoredPosition());
    copy(values->pivot, transform.GetPivot());
}

void RectTransformBindings::INTERNAL_get_anchorMin(ScriptingObjectPtr self, Vector2f* value)
{
    *ThrowIfNullWithNullText(value) = SelfRectTransform(self).GetAnchorMin();
}

void RectTransformBindings::INTERNAL_set_anchorMin(ScriptingObjectPtr self, const Vector2f* value)
{
    // Self is resolved before value is checked, here and in the other setters: with both bad, the
    // exception is about self. Either failure leaves the transform unchanged.
    RectTransform& transform = SelfRectTransform(self);
    transform.SetAnchorMin(*ThrowIfNullWithNullText(value));
}

void RectTransformBindings::INTERNAL_get_anchorMax(ScriptingObjectPtr self, Vector2f* value)
{
    *ThrowIfNullWithNullText(value) = SelfRectTransform(self).GetAnchorMax();
}

void RectTransformBindings::INTERNAL_set_anchorMax(ScriptingObjectPtr self, const Vector2f* value)
{
    RectTransform& transform = SelfRectTransform(self);
    transform.SetAnchorMax(*ThrowIfNullWithNullText(value));
}

void RectTransformBindings::INTERNAL_get_anchoredPosition(ScriptingObjectPtr self, Vector2f* value)
{
    *ThrowIfNullWithNullText(value) = SelfRectTransform(self).GetAnchoredPosition();
}

void RectTransformBindings::INTERNAL_set_anchoredPosition(ScriptingObjectPtr self, const Vector2f* value)
{
    RectTransform& transform = SelfRectTransform(self);
    transform.SetAnchoredPosition(*ThrowIfNullWithNullText(value));
}

void RectTransformBindings::INTERNAL_get_sizeDelta(ScriptingObjectPtr self, Vector2f* value)
{
    *ThrowIfNullWithNullText(value) = SelfRectTransform(self).GetSizeDelta();
}

void RectTransformBindings::INTERNAL_set_sizeDelta(ScriptingObjectPtr self, const Vector2f* value)
{
    RectTransform& transform = SelfRectTransform(self);
    transform.SetSizeDelta(*ThrowIfNullWithNullText(value));
}

void RectTransformBindings::INTERNAL_get_pivot(ScriptingObjectPtr self, Vector2f* value)
{
    *ThrowIfNullWithNullText(value) = SelfRectTransform(self).GetPivot();
}

void RectTransformBindings::INTERNAL_set_pivot(ScriptingObjectPtr self, const Vector2f* value)
{
    RectTransform& transform = SelfRectTransform(self);
    transform.SetPivot(*ThrowIfNullWithNullText(value));
}
