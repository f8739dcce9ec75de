/*
 * Gives managed code a rect transform's anchors, pivot, size and position, and builds corner
 * points, offsets, edge placement and sizing out of them. The values themselves stay in the
 * engine: small pointer-style functions cross to it by internal call, by-value accessors wrap
 * those, and the composite methods are arithmetic over the accessors. Because a getter goes back
 * to the engine, the order of reads and writes inside a composite method matters. The one piece of
 * state kept on the managed side is the static delegate of reapply handlers, shared by its add,
 * remove and send functions. Tables at the end bind the functions to their managed signatures.
 */
#include "Scripts/Engine/RectTransform.h"

#include <atomic>
#include <bit>
#include <cstddef>

#include "PlatformLayer/Vurdel/VurdelClassLibrary.h"
#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "Runtime/Core/Math/Rect.h"
#include "Runtime/Core/Math/Simd/Float4.h"
#include "Runtime/Scripting/Bindings/ApplicationAndInputBindings.h"
#include "Runtime/Scripting/Bindings/ObjectModelBindings.h"
#include "Runtime/Scripting/InternalCalls/InternalCallCaller.h"
#include "Scripts/Engine/NativeValueViews.h"
#include "Scripts/Engine/ScriptSupport.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Engine/Vector.h"

namespace KestuEngine
{
// INTERNAL_get_rect hands the engine a Rect_t under the name of Rectf, so the two must occupy the
// same bytes. This catches a change of size; the order of the fields has to be kept equal by hand.
static_assert(sizeof(Rect_t) == sizeof(Rectf));

namespace
{
// Log type 0: an error line.
constexpr int32_t kErrorLogType = 0;

// From here to INTERNAL_set_pivot, a getter fills the storage its pointer names and a setter reads
// from it, so the pointer must refer to a whole value for the length of the call. The same
// functions are registered in the class table as the private managed methods, which is why they
// take pointers where the managed signatures say out or ref.
void INTERNAL_get_rect(RectTransform_t* self, Rect_t* value)
{
    KESTU_ICALL(ObjectModelInternalCalls, "KestuEngine.RectTransform::INTERNAL_get_rect(KestuEngine.Rect&)")(self, reinterpret_cast<Rectf*>(value));
}
void INTERNAL_get_anchorMin(RectTransform_t* self, Vector2_t* value)
{
    KESTU_ICALL(ObjectModelInternalCalls, "KestuEngine.RectTransform::INTERNAL_get_anchorMin(KestuEngine.Vector2&)")(self, Out(value));
}
void INTERNAL_set_anchorMin(RectTransform_t* self, Vector2_t* value)
{
    KESTU_ICALL(ObjectModelInternalCalls, "KestuEngine.RectTransform::INTERNAL_set_anchorMin(KestuEngine.Vector2&)")(self, In(value));
}
void INTERNAL_get_anchorMax(RectTransform_t* self, Vector2_t* value)
{
    KESTU_ICALL(ObjectModelInternalCalls, "KestuEngine.RectTransform::INTERNAL_get_anchorMax(KestuEngine.Vector2&)")(self, Out(value));
}
void INTERNAL_set_anchorMax(RectTransform_t* self, Vector2_t* value)
{
    KESTU_ICALL(ObjectModelInternalCalls, "KestuEngine.RectTransform::INTERNAL_set_anchorMax(KestuEngine.Vector2&)")(self, In(value));
}
void INTERNAL_get_anchoredPosition(RectTransform_t* self, Vector2_t* value)
{
    KESTU_ICALL(ObjectModelInternalCalls, "KestuEngine.RectTransform::INTERNAL_get_anchoredPosition(KestuEngine.Vector2&)")(self, Out(value));
}
void INTERNAL_set_anchoredPosition(RectTransform_t* self, Vector2_t* value)
{
    KESTU_ICALL(ObjectModelInternalCalls, "KestuEngine.RectTransform::INTERNAL_set_anchoredPosition(KestuEngine.Vector2&)")(self, In(value));
}
void INTERNAL_get_sizeDelta(RectTransform_t* self, Vector2_t* value)
{
    KESTU_ICALL(ObjectModelInternalCalls, "KestuEngine.RectTransform::INTERNAL_get_sizeDelta(KestuEngine.Vector2&)")(self, Out(value));
}
void INTERNAL_set_sizeDelta(RectTransform_t* self, Vector2_t* value)
{
    KESTU_ICALL(ObjectModelInternalCalls, "KestuEngine.RectTransform::INTERNAL_set_sizeDelta(KestuEngine.Vector2&)")(self, In(value));
}
void INTERNAL_get_pivot(RectTransform_t* self, Vector2_t* value)
{
    KESTU_ICALL(ObjectModelInternalCalls, "KestuEngine.RectTransform::INTERNAL_get_pivot(KestuEngine.Vector2&)")(self, Out(value));
}
void INTERNAL_set_pivot(RectTransform_t* self, Vector2_t* value)
{
    KESTU_ICALL(ObjectModelInternalCalls, "KestuEngine.RectTransform::INTERNAL_set_pivot(KestuEngine.Vector2&)")(self, In(value));
}

// Turns a pointer-style getter into one that returns its value. The getter is a template argument,
// so an instantiation is tied to one function and needs no pointer at run time.
template <typename Value, void (*Get)(RectTransform_t*, Value*)>
Value ReadRect(RectTransform_t* self)
{
    // Zeroed first, so the result is defined even if the getter writes nothing.
    Value value{};
    Get(self, &value);
    return value;
}

// A corner array the methods may fill: set and at least four long. Anything
// else logs the method's own message.
bool CheckCornerArray(VurdelArray* corners, const char* messageName)
{
    // The null test has to come first, since the length is read through the pointer. A longer
    // array passes too, and its elements from index 4 on are left alone.
    if (corners != nullptr && corners->maxLength >= 4)
        return true;
    // messageName is the name of a constant in the class table below, not the text to log;
    // ClassLiteral gets the text from the class. Renaming either constant there means changing the
    // caller's string as well.
    KESTU_ICALL(ApplicationAndInputInternalCalls, "KestuEngine.DebugLogHandler::Internal_Log(KestuEngine.LogType,System.String,KestuEngine.Object)")(
        kErrorLogType, ClassLiteral(vurdel::ClassOf<RectTransform_t>(), messageName), nullptr);
    return false;
}

// Does no checking of its own: the array must have passed CheckCornerArray. A rect with x -50, y
// -20, width 100 and height 40 gives (-50, -20), (-50, 20), (50, 20) and (50, -20), with z at 0.
void FillLocalCorners(RectTransform_t* self, VurdelArray* corners)
{
    // One read serves the four corners, so they describe the same rectangle.
    const Rect_t r = RectTransform_get_rect(self);
    const float x0 = r.x;
    const float y0 = r.y;
    const float x1 = r.x + r.width;
    const float y1 = r.y + r.height;
    vurdel::ArrayAt<Vector3_t>(corners, 0) = Vector3_t{x0, y0, 0.0f};
    vurdel::ArrayAt<Vector3_t>(corners, 1) = Vector3_t{x0, y1, 0.0f};
    vurdel::ArrayAt<Vector3_t>(corners, 2) = Vector3_t{x1, y1, 0.0f};
    vurdel::ArrayAt<Vector3_t>(corners, 3) = Vector3_t{x1, y0, 0.0f};
}

// Whether an edge placement along the axis would set nothing: anchors at
// end, the size and the position target(pivot) held already, each as the
// very same number (equal and of one sign, so -0 is no 0 and NaN never
// holds), the other axis's components as they are.
template <typename Target>
bool AllHeld(RectTransform_t* self, int32_t axis, float end, float size, Target target)
{
    ::RectTransformBindings::PlacementValues values;
    ::RectTransformBindings::GetPlacementValues(self, &values);
    // The two loads below take four floats from a member that holds two, and so run on into the
    // pair behind it. Reordering PlacementValues would put wrong numbers in the upper lanes, hence
    // the check at compile time.
    static_assert(offsetof(::RectTransformBindings::PlacementValues, anchorMax) == 2 * sizeof(float) &&
                  offsetof(::RectTransformBindings::PlacementValues, anchoredPosition) == 6 * sizeof(float));
    const simd::Float4 anchors = simd::Load(values.anchorMin);  // min x, min y, max x, max y
    const simd::Float4 placed = simd::Load(values.sizeDelta);   // size x, size y, position x, position y
    // The position depends on the pivot along the axis, which a placement reads but does not set,
    // so the pivot held now is the one to calculate with.
    const float position = target(values.pivot[axis]);
    // Lanes of the other axis get the held value as their target, so they compare equal to
    // themselves and do not affect the answer. The exception is a NaN held there: it is unequal
    // even to itself and sends the placement to the step-by-step path.
    const simd::Float4 anchorTargets = axis == 0 ? simd::Set(end, values.anchorMin[1], end, values.anchorMax[1])
                                                 : simd::Set(values.anchorMin[0], end, values.anchorMax[0], end);
    const simd::Float4 placedTargets = axis == 0 ? simd::Set(size, values.sizeDelta[1], position, values.anchoredPosition[1])
                                                 : simd::Set(values.sizeDelta[0], size, values.anchoredPosition[0], position);
    // Equality leaves a set bit per matching lane, and 0xF means that the four lanes match in both
    // vectors. It takes -0 and 0 as equal, so the sign bits are compared separately: a held -0
    // against a target of 0 passes the first test and fails on the sign masks.
    const int equal = simd::MoveMask(simd::And(simd::CmpEq(anchors, anchorTargets), simd::CmpEq(placed, placedTargets)));
    return equal == 0xF && simd::MoveMask(anchors) == simd::MoveMask(anchorTargets) && simd::MoveMask(placed) == simd::MoveMask(placedTargets);
}

// The rectangle of the parent when that is a live rect transform, else none.
Vector2_t ParentSize(RectTransform_t* self)
{
    Transform_t* parent = Transform_get_parent(self);
    // The order matters: null is ruled out before klass is read, and the class is matched before
    // the cast further down. An exact class match is enough because RectTransform is declared
    // sealed. The last test goes through the engine's own comparison, which can treat an object as
    // null though its pointer is set.
    if (parent == nullptr || parent->klass != vurdel::ClassOf<RectTransform_t>() || !Object_op_Inequality(parent, nullptr))
        return Vector2_t{0.0f, 0.0f};
    // Uses the parent's resolved rectangle rather than its sizeDelta, which leaves out whatever
    // the parent's own anchors span.
    const Rect_t r = RectTransform_get_rect(static_cast<RectTransform_t*>(parent));
    return Vector2_t{r.width, r.height};
}
}

void RectTransform_add_reapplyDrivenProperties(VurdelObject* value)
{
    VURDEL_METHOD_FRAME(RectTransform_add_reapplyDrivenProperties);
    // The new handler list is worked out from the seen value passed in, not from a fresh read of
    // the field. The lambda can therefore be evaluated again against a newer value without losing
    // another thread's subscription.
    ExchangeDelegate(StaticsOf<RectTransform_t>().reapplyDrivenProperties, [value](VurdelObject* seen) { return vurdel::CombineDelegates(seen, value); });
}
void RectTransform_remove_reapplyDrivenProperties(VurdelObject* value)
{
    VURDEL_METHOD_FRAME(RectTransform_remove_reapplyDrivenProperties);
    ExchangeDelegate(StaticsOf<RectTransform_t>().reapplyDrivenProperties, [value](VurdelObject* seen) { return vurdel::RemoveDelegate(seen, value); });
}
void RectTransform_SendReapplyDrivenProperties(RectTransform_t* driven)
{
    VURDEL_METHOD_FRAME(RectTransform_SendReapplyDrivenProperties);
    // Loaded once into a local, so the null test and the call use the same list even when a
    // handler is added or removed meanwhile. Having no subscribers is normal and does nothing.
    VurdelObject* handlers = std::atomic_ref<VurdelObject*>(StaticsOf<RectTransform_t>().reapplyDrivenProperties).load();
    if (handlers == nullptr)
        return;
    // The transform is a reference type, so its pointer goes into the argument list directly, not
    // the address of a variable holding it.
    void* arguments[] = {driven};
    vurdel::InvokeDelegate(handlers, arguments);
}

// The by-value accessors go through the same internal calls as the INTERNAL functions. A setter
// passes the address of its own parameter, so the caller's variable is not exposed to the engine.
Rect_t RectTransform_get_rect(RectTransform_t* self) { return ReadRect<Rect_t, INTERNAL_get_rect>(self); }
Vector2_t RectTransform_get_anchorMin(RectTransform_t* self) { return ReadRect<Vector2_t, INTERNAL_get_anchorMin>(self); }
void RectTransform_set_anchorMin(RectTransform_t* self, Vector2_t value) { INTERNAL_set_anchorMin(self, &value); }
Vector2_t RectTransform_get_anchorMax(RectTransform_t* self) { return ReadRect<Vector2_t, INTERNAL_get_anchorMax>(self); }
void RectTransform_set_anchorMax(RectTransform_t* self, Vector2_t value) { INTERNAL_set_anchorMax(self, &value); }
Vector2_t RectTransform_get_anchoredPosition(RectTransform_t* self) { return ReadRect<Vector2_t, INTERNAL_get_anchoredPosition>(self); }
void RectTransform_set_anchoredPosition(RectTransform_t* self, Vector2_t value) { INTERNAL_set_anchoredPosition(self, &value); }
Vector2_t RectTransform_get_sizeDelta(RectTransform_t* self) { return ReadRect<Vector2_t, INTERNAL_get_sizeDelta>(self); }
void RectTransform_set_sizeDelta(RectTransform_t* self, Vector2_t value) { INTERNAL_set_sizeDelta(self, &value); }
Vector2_t RectTransform_get_pivot(RectTransform_t* self) { return ReadRect<Vector2_t, INTERNAL_get_pivot>(self); }
void RectTransform_set_pivot(RectTransform_t* self, Vector2_t value) { INTERNAL_set_pivot(self, &value); }

void RectTransform_GetLocalCornerPoints(RectTransform_t* self, VurdelArray* corners)
{
    VURDEL_METHOD_FRAME(RectTransform_GetLocalCornerPoints);
    if (CheckCornerArray(corners, "LocalCornersError"))
        FillLocalCorners(self, corners);
}
void RectTransform_GetWorldCornerPoints(RectTransform_t* self, VurdelArray* corners)
{
    VURDEL_METHOD_FRAME(RectTransform_GetWorldCornerPoints);
    if (!CheckCornerArray(corners, "WorldCornersError"))
        return;
    // The caller's array doubles as working space: it holds local corners first, and the loop then
    // converts them in place.
    FillLocalCorners(self, corners);
    for (int32_t i = 0; i < 4; ++i)
    {
        Vector3_t& corner = vurdel::ArrayAt<Vector3_t>(corners, i);
        // The corner is a reference into the array. Its local value is read to make the call and
        // only then overwritten, so no second array is needed.
        corner = Transform_TransformPoint(self, corner);
    }
}

// Moves the lower-left corner to value, measured from the anchors, while the upper-right corner
// stays put. On one axis with position 10, size 100 and pivot 0.5, the corner is at -40. Setting
// -30 gives an offset of 10, size 90 and position 15, so the rect runs from -30 to 60, and its far
// side was at 60 before.
void RectTransform_set_offsetMin(RectTransform_t* self, Vector2_t value)
{
    const Vector2_t corner = Vector2_op_Subtraction(RectTransform_get_anchoredPosition(self),
                                                    Vector2_Scale(RectTransform_get_sizeDelta(self), RectTransform_get_pivot(self)));
    // Must be worked out before the size is written, as the corner is derived from the old size.
    const Vector2_t offset = Vector2_op_Subtraction(value, corner);
    RectTransform_set_sizeDelta(self, Vector2_op_Subtraction(RectTransform_get_sizeDelta(self), offset));
    const Vector2_t follow = Vector2_Scale(offset, Vector2_op_Subtraction(Vector2_t{1.0f, 1.0f}, RectTransform_get_pivot(self)));
    RectTransform_set_anchoredPosition(self, Vector2_op_Addition(RectTransform_get_anchoredPosition(self), follow));
}
// The counterpart for the upper-right corner: the size grows by the offset, and the position
// follows by the pivot's share of it. With position 10, size 100 and pivot 0.25 that corner is at
// 85 and the lower one at -15. Setting 105 gives an offset of 20, size 120 and position 15, and
// the lower corner is still at 15 - 30 = -15.
void RectTransform_set_offsetMax(RectTransform_t* self, Vector2_t value)
{
    const Vector2_t corner =
        Vector2_op_Addition(RectTransform_get_anchoredPosition(self),
                            Vector2_Scale(RectTransform_get_sizeDelta(self), Vector2_op_Subtraction(Vector2_t{1.0f, 1.0f}, RectTransform_get_pivot(self))));
    const Vector2_t offset = Vector2_op_Subtraction(value, corner);
    RectTransform_set_sizeDelta(self, Vector2_op_Addition(RectTransform_get_sizeDelta(self), offset));
    RectTransform_set_anchoredPosition(self,
                                       Vector2_op_Addition(RectTransform_get_anchoredPosition(self), Vector2_Scale(offset, RectTransform_get_pivot(self))));
}

// Pins the rect to one edge of its parent at the given inset and gives it a fixed size on that
// axis; the other axis keeps its values.
void RectTransform_SetEdgeInsetAndSize(RectTransform_t* self, int32_t edge, float inset, float size)
{
    VURDEL_METHOD_FRAME(RectTransform_SetEdgeInsetAndSize);
    // Right and top are the far ends of their axes, where the anchor is 1. An edge outside 0 to 3
    // raises nothing here and is handled like 0, left.
    const int32_t axis = edge == 2 || edge == 3 ? 1 : 0;
    const bool fromEnd = edge == 1 || edge == 2;
    const float end = fromEnd ? 1.0f : 0.0f;
    // A layout places the same children at the same places frame after
    // frame: a value the rect already holds is not set again (its setter
    // would change nothing), which spares most of a placement's calls.
    // Only the very same number counts as held (not -0 for 0, never NaN).
    auto same = [](float a, float b) { return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b) && a == a; };
    // A setter takes both components together, so a difference in either one causes the write. The
    // callback takes a non-const pointer, hence the copy.
    auto assign = [self, same](const Vector2_t& held, const Vector2_t& value, void (*set)(RectTransform_t*, Vector2_t*)) {
        if (!same(held.x, value.x) || !same(held.y, value.y))
        {
            Vector2_t copy = value;
            set(self, &copy);
        }
    };
    // Built from both components rather than stored into one of them: the
    // held value was just written to memory by its getter, and a narrow
    // store into it followed by a wide read back waits for both stores to
    // retire, a stall on every placement.
    auto withAxis = [axis](const Vector2_t& value, float component) {
        return axis == 0 ? Vector2_t{component, value.y} : Vector2_t{value.x, component};
    };

    // Gives the pivot's position relative to the anchor. From the left with inset 10, size 40 and
    // pivot 0.25 it is 10 + 10 = 20, so the rect covers 10 to 50. From the top with the same inset
    // and size and pivot 0.5 it is -10 - 20 = -30, covering -50 to -10.
    auto target = [fromEnd, inset, size](float along) { return fromEnd ? -inset - (1.0f - along) * size : inset + size * along; };

    // Most placements find every value held already: one visit reads them
    // all, and such a placement ends there. One that sets something takes the
    // calls one by one below, as a setter's callbacks may change what the
    // getters after it read.
    if (AllHeld(self, axis, end, size, target))
        return;

    // Both anchors go to the same end of the axis. They then span none of the parent, which is
    // what lets sizeDelta be set to the plain size below.
    const Vector2_t anchorMin = RectTransform_get_anchorMin(self);
    assign(anchorMin, withAxis(anchorMin, end), INTERNAL_set_anchorMin);
    const Vector2_t anchorMax = RectTransform_get_anchorMax(self);
    assign(anchorMax, withAxis(anchorMax, end), INTERNAL_set_anchorMax);

    const Vector2_t sizeDelta = RectTransform_get_sizeDelta(self);
    assign(sizeDelta, withAxis(sizeDelta, size), INTERNAL_set_sizeDelta);

    // Position and pivot are read only after the anchors and size are written, so they include
    // whatever those setters changed.
    const Vector2_t position = RectTransform_get_anchoredPosition(self);
    const Vector2_t pivot = RectTransform_get_pivot(self);
    assign(position, withAxis(position, target(axis == 0 ? pivot.x : pivot.y)), INTERNAL_set_anchoredPosition);
}

// The resolved size is sizeDelta plus the part of the parent between the anchors, so that part is
// subtracted here. With a parent 800 wide and anchors at 0.25 and 0.75 the span is 400: a size of
// 500 stores 100, and a size of 300 stores -100.
void RectTransform_SetSizeKeepingAnchors(RectTransform_t* self, int32_t axis, float size)
{
    VURDEL_METHOD_FRAME(RectTransform_SetSizeKeepingAnchors);
    Vector2_t parentSize = ParentSize(self);
    Vector2_t sizeDelta = RectTransform_get_sizeDelta(self);
    Vector2_t anchorMax = RectTransform_get_anchorMax(self);
    Vector2_t anchorMin = RectTransform_get_anchorMin(self);
    // An axis other than 0 or 1 raises at these indexers, before anything has been set. If the
    // parent size is zero the span is zero, and sizeDelta becomes the size itself.
    const float spanned = Vector2_get_Item(&parentSize, axis) * (Vector2_get_Item(&anchorMax, axis) - Vector2_get_Item(&anchorMin, axis));
    // Only the chosen component is replaced; the other goes back to the engine as it was read.
    Vector2_set_Item(&sizeDelta, axis, size - spanned);
    RectTransform_set_sizeDelta(self, sizeDelta);
}

// Binds managed signatures to the functions above. An instance method's self does not appear in
// its signature, while the static ones, such as SendReapplyDrivenProperties, list their parameters
// in full.
VURDEL_CLASS(RectTransform_t, "KestuEngine.dll", "public sealed class KestuEngine.RectTransform : Transform")
{
    // These two texts are what CheckCornerArray logs, found by the constants' names.
    VURDEL_CONSTANT("private const string LocalCornersError = \"GetLocalCornerPoints needs an array of at least four elements.\"");
    VURDEL_CONSTANT("private const string WorldCornersError = \"GetWorldCornerPoints needs an array of at least four elements.\"");
    VURDEL_STATIC_FIELD("private static RectTransform/ReapplyDrivenProperties reapplyDrivenProperties", reapplyDrivenProperties);
    VURDEL_METHOD("public static void add_reapplyDrivenProperties(RectTransform/ReapplyDrivenProperties value)", RectTransform_add_reapplyDrivenProperties);
    VURDEL_METHOD("public static void remove_reapplyDrivenProperties(RectTransform/ReapplyDrivenProperties value)",
                  RectTransform_remove_reapplyDrivenProperties);
    VURDEL_METHOD("internal static void SendReapplyDrivenProperties(RectTransform driven)", RectTransform_SendReapplyDrivenProperties);
    VURDEL_METHOD("public Rect get_rect()", RectTransform_get_rect);
    VURDEL_METHOD("private void INTERNAL_get_rect(out Rect value)", INTERNAL_get_rect);
    VURDEL_METHOD("public Vector2 get_anchorMin()", RectTransform_get_anchorMin);
    VURDEL_METHOD("public void set_anchorMin(Vector2 value)", RectTransform_set_anchorMin);
    VURDEL_METHOD("private void INTERNAL_get_anchorMin(out Vector2 value)", INTERNAL_get_anchorMin);
    VURDEL_METHOD("private void INTERNAL_set_anchorMin(ref Vector2 value)", INTERNAL_set_anchorMin);
    VURDEL_METHOD("public Vector2 get_anchorMax()", RectTransform_get_anchorMax);
    VURDEL_METHOD("public void set_anchorMax(Vector2 value)", RectTransform_set_anchorMax);
    VURDEL_METHOD("private void INTERNAL_get_anchorMax(out Vector2 value)", INTERNAL_get_anchorMax);
    VURDEL_METHOD("private void INTERNAL_set_anchorMax(ref Vector2 value)", INTERNAL_set_anchorMax);
    VURDEL_METHOD("public Vector2 get_anchoredPosition()", RectTransform_get_anchoredPosition);
    VURDEL_METHOD("public void set_anchoredPosition(Vector2 value)", RectTransform_set_anchoredPosition);
    VURDEL_METHOD("private void INTERNAL_get_anchoredPosition(out Vector2 value)", INTERNAL_get_anchoredPosition);
    VURDEL_METHOD("private void INTERNAL_set_anchoredPosition(ref Vector2 value)", INTERNAL_set_anchoredPosition);
    VURDEL_METHOD("public Vector2 get_sizeDelta()", RectTransform_get_sizeDelta);
    VURDEL_METHOD("public void set_sizeDelta(Vector2 value)", RectTransform_set_sizeDelta);
    VURDEL_METHOD("private void INTERNAL_get_sizeDelta(out Vector2 value)", INTERNAL_get_sizeDelta);
    VURDEL_METHOD("private void INTERNAL_set_sizeDelta(ref Vector2 value)", INTERNAL_set_sizeDelta);
    VURDEL_METHOD("public Vector2 get_pivot()", RectTransform_get_pivot);
    VURDEL_METHOD("public void set_pivot(Vector2 value)", RectTransform_set_pivot);
    VURDEL_METHOD("private void INTERNAL_get_pivot(out Vector2 value)", INTERNAL_get_pivot);
    VURDEL_METHOD("private void INTERNAL_set_pivot(ref Vector2 value)", INTERNAL_set_pivot);
    VURDEL_METHOD("public void GetLocalCornerPoints(Vector3[] corners)", RectTransform_GetLocalCornerPoints);
    VURDEL_METHOD("public void GetWorldCornerPoints(Vector3[] corners)", RectTransform_GetWorldCornerPoints);
    VURDEL_METHOD("public void set_offsetMin(Vector2 value)", RectTransform_set_offsetMin);
    VURDEL_METHOD("public void set_offsetMax(Vector2 value)", RectTransform_set_offsetMax);
    VURDEL_METHOD("public void SetEdgeInsetAndSize(int edge, float inset, float size)", RectTransform_SetEdgeInsetAndSize);
    VURDEL_METHOD("public void SetSizeKeepingAnchors(int axis, float size)", RectTransform_SetSizeKeepingAnchors);
}

// The type of the handlers kept in reapplyDrivenProperties. Its single parameter must agree with
// the one-element argument list that SendReapplyDrivenProperties builds.
VURDEL_TYPE("KestuEngine.dll", "public delegate void KestuEngine.RectTransform/ReapplyDrivenProperties(RectTransform driven)") {}
}
