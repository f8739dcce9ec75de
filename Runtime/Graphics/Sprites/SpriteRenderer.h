#pragma once
#include <cstdint>

#include "Runtime/Core/Containers/IntrusiveList.h"
#include "Runtime/Core/Jobs/JobTypes.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Core/Objects/PPtr.h"
#include "Runtime/Graphics/Renderers/Renderer.h"

class Sprite;
class SpriteRenderData;
class MessageIdentifier;
struct RenderNodePrepareContext;
struct RendererUpdateContext;
struct TransformAccess;

// What "OnSpriteTilingPropertyChange" carries (by pointer).
struct SpriteTilingProperty
{
    Vector4f border{0.0f, 0.0f, 0.0f, 0.0f};  // world units
    Vector2f pivot{0.0f, 0.0f};
    Vector2f spriteSize{0.0f, 0.0f};           // world units
    Vector2f size{0.0f, 0.0f};
    int32_t drawMode = 0;
    bool adaptive = false;
    float threshold = 0.0f;
};
extern MessageIdentifier kOnSpriteTilingPropertyChange;  // "OnSpriteTilingPropertyChange"
extern MessageIdentifier kOnSetPolygon2D;                // "OnSetPolygon2D"; nothing here sends it

// Draws one sprite on its game object, tinted, optionally mirrored and masked
// by sprite masks through the stencil buffer. The simple draw mode draws the
// sprite's own mesh; the sliced and tiled modes draw a mesh generated (in a
// job) for m_Size into the renderer's own render data. Renderer type 3,
// casting and receiving no shadows. Main thread, except GetRenderData and
// PrepareRenderBuffers (node-fill jobs) and the transform callback.
class SpriteRenderer : public Renderer
{
    KESTU_DECLARE_NATIVE_CLASS(SpriteRenderer, Renderer)
    KESTU_DECLARE_TRANSFER()

public:
    explicit SpriteRenderer(MemoryLabel label);
    ~SpriteRenderer() override;

    void MainThreadCleanup() override;
    void AwakeAfterLoad(int mode) override;
    void Reset() override;
    // The component added at run time: one slot with the sprites default material.
    void ResetFromContext() override;
    int32_t FillRenderNode(RenderNodeQueue& nodes, const RenderNodeFillRequest& request) override;

    void SetSprite(InstanceID sprite);
    InstanceID GetSpriteID() const { return m_Sprite.GetInstanceID(); }
    // m_Sprite resolved (loaded when needed).
    Sprite* GetSprite() const { return m_Sprite.Get(); }
    Sprite* GetCachedSprite() const { return m_CachedSprite; }
    // Material properties, cached sprite and geometry, after the sprite changed.
    void RefreshAll();
    // The sprite is going: nothing cached until the next refresh.
    void ForgetSprite() { m_CachedSprite = nullptr; }

    // What draws: the sprite's own data in the simple mode, else the
    // generated data once its job is done; null without a cached sprite.
    SpriteRenderData* GetRenderData();
    // testOnly: whether drawing needs nothing more (any thread). Otherwise
    // brings UVs and buffers up to date (main thread) and answers whether
    // the renderer can draw.
    bool PrepareRenderBuffers(bool testOnly);
    // Local bounds for a draw mode, flips applied.
    AABB GetLocalBounds(int32_t drawMode) const;

    void UpdateMaterialProperties();
    void RefreshCachedSprite();
    void RefreshGeometry(bool adjustScale);

    void SetDrawMode(int32_t mode) { m_DrawMode = mode; }
    int32_t GetDrawMode() const { return m_DrawMode; }
    void SetSize(const Vector2f& size) { m_Size = size; }
    const Vector2f& GetSize() const { return m_Size; }
    void SetFlip(bool flipX, bool flipY) { m_FlipX = flipX, m_FlipY = flipY; }
    bool GetFlipX() const { return m_FlipX; }
    bool GetFlipY() const { return m_FlipY; }
    void SetColor(const ColorRGBAf& color) { m_Color = color; }
    const ColorRGBAf& GetColor() const { return m_Color; }
    void SetMaskInteraction(int32_t interaction) { m_MaskInteraction = interaction; }
    int32_t GetMaskInteraction() const { return m_MaskInteraction; }
    void SetTileMode(int32_t mode, float threshold) { m_SpriteTileMode = mode, m_AdaptiveModeThreshold = threshold; }
    bool WasSpriteAssigned() const { return m_WasSpriteAssigned; }

    // The update manager's callback for type 3. Worker threads.
    using Renderer::UpdateTransformInfo;
    static void UpdateTransformInfo(const RendererUpdateContext& context, uint32_t startIndex, const TransformAccess* transforms, uint32_t count);

    static void InitializeClass();
    static void CleanupClass();

    ListNode<SpriteRenderer> m_SpriteNode;

private:
    void KeepVisibleSizeOnDrawModeChange();
    void SendTilingPropertyChange();
    Vector2f NaturalSize(const Sprite& sprite) const;

    PPtr<Sprite> m_Sprite;
    ColorRGBAf m_Color{1.0f, 1.0f, 1.0f, 1.0f};
    bool m_FlipX = false;
    bool m_FlipY = false;
    Sprite* m_CachedSprite = nullptr;
    int32_t m_MaskInteraction = 0;
    JobFence m_GenerationFence;
    SpriteRenderData* m_GeneratedRenderData;
    Vector2f m_Size{1.0f, 1.0f};
    int32_t m_DrawMode = 0;
    float m_AdaptiveModeThreshold = 0.5f;
    int32_t m_SpriteTileMode = 0;
    int32_t m_LastDrawMode = 0;
    bool m_WasSpriteAssigned = false;
};
