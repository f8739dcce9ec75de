/*
 * Derives a rectangle and the local x and y from anchors, anchored position, size delta and pivot,
 * and works the anchored position back out when the transform itself is moved. The setters go
 * through SetRectValue into UpdateRectRecursive, which recomputes this rectangle and descends into
 * rect-transform children when it changed. Moves and parent changes arrive as a message at
 * OnTransformChanged. GetRectInParentSpace works in the parent's coordinates, while m_CachedRect
 * has its origin at the pivot.
 */
#include "Runtime/Core/GameObjects/Transform/RectTransform.h"

#include "Runtime/Core/GameObjects/GameObject.h"
#include "Runtime/Core/GameObjects/Transform/RectTransformPropertyBinding.h"
#include "Runtime/Core/Objects/IAnimation.h"
#include "Runtime/Core/GameObjects/Transform/TransformChangeDispatch.h"
#include "Runtime/Core/GameObjects/Transform/TransformLimits.h"
#include "Runtime/Core/GameObjects/Transform/TransformMessages.h"
#include "Runtime/Core/GameObjects/Transform/RectTransformTransfer.h"
#include "Runtime/Core/Math/FloatCompare.h"
#include "Runtime/Core/Objects/GameManager.h"
#include "Runtime/Core/Objects/MessageHandler.h"
#include "Runtime/Core/Objects/ModuleInterfaces.h"
#include "Runtime/Core/Objects/NativeClassRegistration.h"
#include "Runtime/Serialize/TransferFunctions/FieldRenames.h"

namespace
{
// The scripting manager's game-manager slot.
constexpr int kScriptingManagerSlot = 5;
// Awake modes that neither notify nor ask scripts to reapply driven properties.
constexpr int kQuietAwakeModes = 0xD;

ReapplyDrivenPropertiesFunction s_ReapplyDrivenProperties = nullptr;
SpriteRectFunction s_SpriteRect = nullptr;
RectTransformPropertyBinding* s_PropertyBinding = nullptr;

// The payload is registered as an Int, so it is read as int32_t before becoming flag bits.
void OnTransformChangedMessage(Object* receiver, int, MessageData& data)
{
    static_cast<RectTransform*>(receiver)->OnTransformChanged(static_cast<uint32_t>(data.Get<int32_t>()));
}

void InitializeRectTransformClass()
{
    RegisterFieldRename("RectTransform", "m_Position", "m_AnchoredPosition");
    GetMessageHandler().RegisterMessageCallback(&NativeType::RectTransform, TransformMessages::kOnTransformChanged,
                                                &OnTransformChangedMessage, &NativeType::Int);
    // Without an animation interface no binding is made, and s_PropertyBinding stays null, which
    // the cleanup tests.
    if (IAnimation* animation = GetIAnimation())
    {
        s_PropertyBinding = KESTU_NEW(RectTransformPropertyBinding, kMemAnimation)();
        animation->RegisterAnimationBinding(&NativeType::RectTransform, kRectTransformBindingKind, s_PropertyBinding);
    }
}

void CleanupRectTransformClass()
{
    if (s_PropertyBinding == nullptr)
        return;
    // Unregistered before it is deleted, so no registration is left pointing at freed memory. The
    // binding is freed even if the interface is gone by now.
    if (IAnimation* animation = GetIAnimation())
        animation->UnregisterAnimationBinding(&NativeType::RectTransform, kRectTransformBindingKind);
    KESTU_DELETE(s_PropertyBinding, kMemAnimation);
    s_PropertyBinding = nullptr;
}

bool IsRectTransform(const Transform* t) { return t != nullptr && t->IsDerivedFrom(RectTransform::GetTypeRecordStatic()); }

// The pivot is a fraction of the rectangle: x 10, width 200 and pivot 0.25 give 60.
Vector2f PivotPoint(const Rectf& r, const Vector2f& pivot) { return {r.x + r.width * pivot.x, r.y + r.height * pivot.y}; }
} // namespace

void SetReapplyDrivenPropertiesFunction(ReapplyDrivenPropertiesFunction function) { s_ReapplyDrivenProperties = function; }
void SetSpriteRectFunction(SpriteRectFunction function) { s_SpriteRect = function; }

RectTransform::RectTransform(MemoryLabel label) : Transform(label) {}
RectTransform::~RectTransform() = default;

// Leaves the anchored position alone, so ResetRect keeps it while Reset clears it. The rectangle
// is only marked dirty and is recomputed by the next GetRect or update.
void RectTransform::RestoreDefaultRectValues()
{
    m_AnchorMin = Vector2f(0.5f, 0.5f);
    m_AnchorMax = Vector2f(0.5f, 0.5f);
    m_SizeDelta = Vector2f(100.0f, 100.0f);
    m_Pivot = Vector2f(0.5f, 0.5f);
    m_Dirty = 1;
}

void RectTransform::Reset()
{
    Transform::Reset();
    RestoreDefaultRectValues();
    m_AnchoredPosition = Vector2f(0.0f, 0.0f);
}

void RectTransform::ResetRect()
{
    RestoreDefaultRectValues();
    ResetToDefaults();
}

void RectTransform::ResetToDefaults()
{
    if (m_GameObject == nullptr)
        return;
    const Object* renderer = m_GameObject->QueryComponentByType(&NativeType::SpriteRenderer);
    if (renderer == nullptr || s_SpriteRect == nullptr)
        return;
    Vector2f size(0.0f, 0.0f);
    AABB bounds(Vector3f::zero, Vector3f::zero);
    if (!s_SpriteRect(*renderer, size, bounds))
    {
        SetSizeDelta(Vector2f(1.0f, 1.0f));
        return;
    }
    SetSizeDelta(size);
    // Both sizes are divisors below; a flat sprite keeps the current pivot.
    if (size.x != 0.0f && size.y != 0.0f)
    {
        const Vector3f lower = bounds.m_Center - bounds.m_Extent;
        // Puts the pivot at the sprite's local origin: a lower corner at -1 with size 4 gives
        // 0.25.
        SetPivot(Vector2f(-lower.x / size.x, -lower.y / size.y));
    }
}

Rectf RectTransform::GetRectInParentSpace()
{
    Rectf parent(0.0f, 0.0f, 0.0f, 0.0f);
    // GetRect refreshes a dirty parent first, which can run up the chain of rect transforms. Under
    // any other parent, or none, the parent rectangle stays empty and the anchors have no effect.
    if (IsRectTransform(GetParent()))
        parent = static_cast<RectTransform*>(GetParent())->GetRect();
    const float minX = parent.x + parent.width * m_AnchorMin.x;
    const float minY = parent.y + parent.height * m_AnchorMin.y;
    const float maxX = parent.x + parent.width * m_AnchorMax.x;
    const float maxY = parent.y + parent.height * m_AnchorMax.y;
    // Example: parent x -100 and width 200, anchors 0 and 1, size delta -20, pivot 0.5, anchored
    // position 0. The anchors span -100 to 100, so x is -100 + 10 = -90 and the width 200 - 20 =
    // 180.
    return {minX + m_AnchoredPosition.x - m_SizeDelta.x * m_Pivot.x, minY + m_AnchoredPosition.y - m_SizeDelta.y * m_Pivot.y,
            (maxX - minX) + m_SizeDelta.x, (maxY - minY) + m_SizeDelta.y};
}

const Rectf& RectTransform::GetRect()
{
    if (m_Dirty)
        UpdateRect();
    return m_CachedRect;
}

uint32_t RectTransform::UpdateRect()
{
    uint32_t result = 0;
    const Rectf r = GetRectInParentSpace();
    const Vector2f pivotPoint = PivotPoint(r, m_Pivot);
    const Vector3f current = GetLocalPosition();
    // The layout defines x and y only; z is carried over.
    const Vector3f derived(pivotPoint.x, pivotPoint.y, current.z);
    if (derived != current)
    {
        SetLocalPositionWithoutNotification(derived);
        result |= kRectPositionChanged;
    }
    // Width 180 with pivot 0.5 gives x -90. The offset depends on the pivot, so a pivot change
    // alone also sets kRectSizeChanged.
    const Rectf local(-r.width * m_Pivot.x, -r.height * m_Pivot.y, r.width, r.height);
    if (local != m_CachedRect)
    {
        m_CachedRect = local;
        result |= kRectSizeChanged;
    }
    m_Dirty = 0;
    return result;
}

// With newRect the caller supplies the pivot-relative rectangle and the local position is not
// touched; without it, both are derived here.
void RectTransform::UpdateRectRecursive(bool notify, const Rectf* newRect)
{
    if (newRect != nullptr)
    {
        if (*newRect == m_CachedRect)
            return;
        m_CachedRect = *newRect;
    }
    else
    {
        const uint32_t bits = UpdateRect();
        if ((bits & kRectPositionChanged) && notify && GetTransformAccess().hierarchy != nullptr)
        {
            SendTransformChanged(*GetTransformAccess().hierarchy, GetTransformAccess().index, kTransformLayoutPositionChanged);
            QueueTransformHierarchy(*GetTransformAccess().hierarchy);
        }
        // A change of position alone stops here: the children are laid out in the pivot-relative
        // rectangle, which is still the same.
        if ((bits & kRectSizeChanged) == 0)
            return;
    }
    // Children are updated before this object's own message, so its receivers find them already
    // laid out.
    for (int i = 0; i < GetChildrenCount(); ++i)
    {
        Transform& child = GetChild(i);
        if (IsRectTransform(&child))
            static_cast<RectTransform&>(child).UpdateRectRecursive(notify, nullptr);
    }
    if (notify)
    {
        MessageData none;
        SendMessageAny(TransformMessages::kOnRectTransformDimensionsChange, none);
    }
}

void RectTransform::OnTransformChanged(uint32_t flags)
{
    // The anchors now refer to another rectangle, so the stored layout values are kept and the
    // position is derived anew.
    if (flags & kTransformParentChanged)
    {
        UpdateRectRecursive(true, nullptr);
        return;
    }
    // Goes on only if the position bit is set and both the layout-driven and sibling-order bits
    // are clear.
    if ((flags & (kTransformPositionChanged | kTransformLayoutDriven | kTransformSiblingOrderChanged)) != kTransformPositionChanged)
        return;
    const Rectf r = GetRectInParentSpace();
    const Vector2f pivotPoint = PivotPoint(r, m_Pivot);
    // Applies once: the layout position replaces the moved x and y, so the difference below comes
    // out as about zero and the anchored position holds.
    if (m_SnapToLayout)
    {
        const Vector3f current = GetLocalPosition();
        SetLocalPositionWithoutNotification(Vector3f(pivotPoint.x, pivotPoint.y, current.z));
        m_SnapToLayout = 0;
    }
    const Vector3f local = GetLocalPosition();
    // Adds the distance from the derived pivot point to the actual position: anchored 10, local 70
    // and pivot point 50 give 30.
    const Vector2f moved(m_AnchoredPosition.x + local.x - pivotPoint.x, m_AnchoredPosition.y + local.y - pivotPoint.y);
    // A canvas placement stores the value directly, without the recursive update and its messages.
    if (flags & kTransformCanvasPlaced)
        m_AnchoredPosition = moved;
    else
        SetAnchoredPosition(moved);
}

void RectTransform::SetRectValue(Vector2f& stored, const Vector2f& value)
{
    // Both components must be close for the early return, which leaves the stored value as it was
    // and spares the subtree an update.
    if (CompareApproximatelyULPs(stored.x, value.x, kRectTransformCompareULPs) &&
        CompareApproximatelyULPs(stored.y, value.y, kRectTransformCompareULPs))
        return;
    stored = value;
    UpdateRectRecursive(true, nullptr);
}

void RectTransform::SetAnchorMin(const Vector2f& anchor) { SetRectValue(m_AnchorMin, anchor); }
void RectTransform::SetAnchorMax(const Vector2f& anchor) { SetRectValue(m_AnchorMax, anchor); }
void RectTransform::SetAnchoredPosition(const Vector2f& position) { SetRectValue(m_AnchoredPosition, position); }
void RectTransform::SetSizeDelta(const Vector2f& size) { SetRectValue(m_SizeDelta, size); }
void RectTransform::SetPivot(const Vector2f& pivot) { SetRectValue(m_Pivot, pivot); }

void RectTransform::GetWorldPositionAndRectSize(Vector3f& worldPosition, Vector2f& size)
{
    // Must come before GetPosition: refreshing a dirty rectangle can move the transform.
    const Rectf& r = GetRect();
    worldPosition = GetPosition();
    size = Vector2f(r.width, r.height);
}

void RectTransform::RestoreWorldPositionAndRectSize(const Vector3f& worldPosition, const Vector2f& size, bool notify)
{
    const Rectf r = GetRectInParentSpace();
    // With fixed anchors the size follows the size delta one for one: going from width 100 to 130
    // adds 30.
    m_SizeDelta = m_SizeDelta + (size - Vector2f(r.width, r.height));
    // Places the transform by the new size, so the distance below is measured from where the
    // layout puts it.
    UpdateRect();
    const Vector3f d = worldPosition - GetPosition();
    const Matrix4x4f toLocal = GetParent() != nullptr ? GetParent()->GetWorldToLocalMatrix() : GetWorldToLocalMatrix();
    // The anchored position is in the parent's space, so the world distance is converted before it
    // is added.
    const Vector3f moved = toLocal.MultiplyVector3(d);
    m_AnchoredPosition = m_AnchoredPosition + Vector2f(moved.x, moved.y);
    UpdateRectRecursive(notify, nullptr);
}

void RectTransform::AwakeAfterLoad(int mode)
{
    AwakeAfterLoadWithoutReapply(mode);
    // The mask covers bits 1, 4 and 8: mode 4 stays quiet, while modes 0 and 2 ask the scripts.
    if ((mode & kQuietAwakeModes) == 0)
        SendReapplyDrivenProperties();
}

void RectTransform::AwakeAfterLoadWithoutReapply(int mode)
{
    Transform::AwakeAfterLoad(mode);
    UpdateRectRecursive((mode & kQuietAwakeModes) == 0, nullptr);
    // A snap request from before the awake is dropped, so the next move counts as a real one.
    m_SnapToLayout = 0;
}

void RectTransform::SendReapplyDrivenProperties()
{
    if (s_ReapplyDrivenProperties != nullptr && GameManagerExists(kScriptingManagerSlot))
        s_ReapplyDrivenProperties(*this);
}

void RectTransform::Deactivate(int operation)
{
    // Operation 1: the component itself is being removed.
    if (operation == 1)
    {
        MessageData none;
        BroadcastMessageAny(TransformMessages::kOnRectTransformRemoved, none);
    }
    // Runs for every operation, after the removal broadcast when there is one.
    SendReapplyDrivenProperties();
}

KESTU_IMPLEMENT_TRANSFER(RectTransform)
KESTU_REGISTER_NATIVE_CLASS(RectTransform, {.initCallback = &InitializeRectTransformClass, .cleanupCallback = &CleanupRectTransformClass});
