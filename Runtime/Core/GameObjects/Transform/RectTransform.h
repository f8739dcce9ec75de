#pragma once
#include <cstdint>

#include "Runtime/Core/GameObjects/Transform/Transform.h"
#include "Runtime/Core/Math/Geometry/AABB.h"
#include "Runtime/Core/Math/Rect.h"
#include "Runtime/Core/Math/Vector2.h"

class RectTransform;

// The managed side's reapplication of driven layout properties; the
// scripting bridge installs it. Called only while the scripting manager exists.
using ReapplyDrivenPropertiesFunction = void (*)(RectTransform& transform);
void SetReapplyDrivenPropertiesFunction(ReapplyDrivenPropertiesFunction function);

// The size in world units and the local bounds of the sprite a sprite
// renderer shows, for the rect transform of its game object; false when it
// shows none. The sprites library installs it (null: sprites are unknown and
// the rect is left as it is).
using SpriteRectFunction = bool (*)(const Object& spriteRenderer, Vector2f& size, AABB& bounds);
void SetSpriteRectFunction(SpriteRectFunction function);

// UpdateRect result bits.
enum RectTransformUpdateBits : uint32_t
{
    kRectPositionChanged = 1,
    kRectSizeChanged = 2,
};

// The transform of user-interface elements: a rectangle placed in its
// parent's rectangle by anchors, an anchored position, a size delta and a
// pivot. The local x and y follow from them; moving the transform in its
// plane moves the anchored position back. The rectangle is cached and kept
// current; children that are rect transforms follow their parent's rectangle.
//
// Main thread only.
class RectTransform : public Transform
{
    KESTU_DECLARE_NATIVE_CLASS(RectTransform, Transform)
    KESTU_DECLARE_TRANSFER()

public:
    explicit RectTransform(MemoryLabel label);
    ~RectTransform() override;

    void AwakeAfterLoad(int mode) override;
    // The same without asking scripts to reapply driven properties: for a
    // clone whose other objects are not awake yet; the cloner asks once
    // they are.
    void AwakeAfterLoadWithoutReapply(int mode);
    void Reset() override;
    void ResetFromContext() override { ResetToDefaults(); }
    void Deactivate(int operation) override;
    void ResetRect() override;

    // Fits the size (and pivot) to a sprite on the same game object.
    void ResetToDefaults();

    // The rectangle relative to the pivot, recomputed first when dirty.
    const Rectf& GetRect();
    Rectf GetRectInParentSpace();
    uint32_t UpdateRect();
    void UpdateRectRecursive(bool notify, const Rectf* newRect = nullptr);

    const Vector2f& GetAnchorMin() const { return m_AnchorMin; }
    const Vector2f& GetAnchorMax() const { return m_AnchorMax; }
    const Vector2f& GetAnchoredPosition() const { return m_AnchoredPosition; }
    const Vector2f& GetSizeDelta() const { return m_SizeDelta; }
    const Vector2f& GetPivot() const { return m_Pivot; }
    // Values within 10 ULPs of the stored ones change nothing.
    void SetAnchorMin(const Vector2f& anchor);
    void SetAnchorMax(const Vector2f& anchor);
    void SetAnchoredPosition(const Vector2f& position);
    void SetSizeDelta(const Vector2f& size);
    void SetPivot(const Vector2f& pivot);
    // For converting a plain transform: no update.
    void SetAnchoredPositionWithoutUpdate(const Vector2f& position) { m_AnchoredPosition = position; }

    void GetWorldPositionAndRectSize(Vector3f& worldPosition, Vector2f& size);
    void RestoreWorldPositionAndRectSize(const Vector3f& worldPosition, const Vector2f& size, bool notify);

    void OnTransformChanged(uint32_t flags);
    void SendReapplyDrivenProperties();

    // The canvas marks the rect transforms below it; the next plain move
    // re-derives the position from the layout first.
    void SetSnapToLayout(bool snap) { m_SnapToLayout = snap ? 1 : 0; }
    bool IsSnapToLayout() const { return m_SnapToLayout != 0; }
    bool IsDirty() const { return m_Dirty != 0; }

private:
    void SetRectValue(Vector2f& stored, const Vector2f& value);
    void RestoreDefaultRectValues();

    Rectf m_CachedRect{0.0f, 0.0f, 0.0f, 0.0f};
    Vector2f m_AnchorMin{0.5f, 0.5f};
    Vector2f m_AnchorMax{0.5f, 0.5f};
    Vector2f m_AnchoredPosition{0.0f, 0.0f};
    Vector2f m_SizeDelta{100.0f, 100.0f};
    Vector2f m_Pivot{0.5f, 0.5f};
    uint8_t m_SnapToLayout = 0;
    uint8_t m_Dirty = 1;
};
