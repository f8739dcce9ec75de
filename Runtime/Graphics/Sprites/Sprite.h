#pragma once
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Containers/IntrusiveList.h"
#include "Runtime/Core/Math/Geometry/AABB.h"
#include "Runtime/Core/Objects/NamedObject.h"
#include "Runtime/Core/Objects/ObjectTransfer.h"
#include "Runtime/Core/Strings/String.h"
#include "Runtime/Files/GUID.h"
#include "Runtime/Graphics/Sprites/SpriteRenderData.h"

class SpriteRenderer;

// The key of a sprite's entry in its atlas's render-data table.
struct SpriteRenderDataKey
{
    static const char* GetTypeString() { return "pair"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    GUID first;
    int64_t second = 0;
};

// The 2D image asset: a rectangle of a texture with a pivot, nine-slice
// borders and a small mesh of its own, all drawn from one SpriteRenderData.
// Main thread, except IsRenderDataReady.
class Sprite : public NamedObject
{
    KESTU_DECLARE_NATIVE_CLASS(Sprite, NamedObject)
    KESTU_DECLARE_TRANSFER()

public:
    explicit Sprite(MemoryLabel label);
    ~Sprite() override;

    void MainThreadCleanup() override;
    // Binds the atlas (searching by tags unless made from code), then takes
    // the run-time sprite ID.
    void AwakeAfterLoad(int mode) override;

    // With searchByTags, a sprite not bound yet asks the atlas manager (and
    // waits when no atlas has its tags). A bound atlas's packed data for
    // m_RenderDataKey replaces the render data's placement.
    void ResolveAtlas(bool searchByTags);
    // The atlas manager's binding of a waiting sprite; refreshes every
    // renderer that shows it.
    void SetAtlas(InstanceID atlas);

    // False (nothing changed) while the texture does not resolve; else the
    // UVs and GPU buffers are brought up to date.
    bool PrepareRenderData();
    // Flags only: callable from render-node jobs.
    bool IsRenderDataReady() const { return m_RD.GetMeshBuffers() != nullptr && !m_RD.IsGeometryDirty() && !m_RD.AreBuffersDirty(); }
    void MarkRenderDataDirty() { m_RD.SetDirty(); }

    // In world units around position; a flip mirrors the range about 0.
    AABB GetBounds(const Vector2f& position = Vector2f(0.0f, 0.0f), bool flipX = false, bool flipY = false) const;
    // The margins tight packing trimmed: left, bottom, right, top, in pixels.
    Vector4f GetPadding() const;
    // (0, 0, 1, 1) while the texture does not resolve.
    Vector4f GetOuterUV() const;
    Vector4f GetInnerUV() const;

    // The renderers that hold this sprite cached; they add and remove their
    // own nodes, and forget the sprite when it goes.
    void AddRenderer(ListNode<SpriteRenderer>& node) { m_Renderers.push_front(node); }
    const List<SpriteRenderer>& GetRenderers() const { return m_Renderers; }

    SpriteRenderData& GetRenderData() { return m_RD; }
    const SpriteRenderData& GetRenderData() const { return m_RD; }
    uint32_t GetSpriteID() const { return m_SpriteID; }

    Rectf m_Rect{0.0f, 0.0f, 0.0f, 0.0f};
    Vector2f m_Offset{0.0f, 0.0f};
    Vector4f m_Border{0.0f, 0.0f, 0.0f, 0.0f};
    Vector2f m_Pivot{0.0f, 0.0f};
    SpriteRenderData m_RD;
    float m_PixelsToUnits = 100.0f;
    uint32_t m_Extrude = 0;
    bool m_IsPolygon = false;
    SpriteRenderDataKey m_RenderDataKey;
    dynamic_array<core::string> m_AtlasTags;
    PPtr<SpriteAtlas> m_SpriteAtlas;
    dynamic_array<dynamic_array<Vector2f>> m_PhysicsShape;

private:
    void DetachRenderers();

    List<SpriteRenderer> m_Renderers;
    uint32_t m_SpriteID = 0;
};
