/*
 * Keeps a renderer's cached sprite, local bounds, material properties and geometry in step with
 * its sprite reference and draw settings. A sprite change, an awake and a full refresh take the
 * same path: material properties, then the cached sprite, then the geometry. In simple mode the
 * sprite's own render data is drawn; in the other modes a job fills a mesh block that this
 * renderer owns. m_GenerationFence guards that block, so code that reads, replaces or uploads the
 * mesh syncs it first. The end of the file ties the class to the transform updates, the render
 * nodes and the animation binding.
 */
#include "Runtime/Graphics/Sprites/SpriteRenderer.h"

#include <cmath>

#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Core/Math/FiniteValues.h"
#include "Runtime/Core/GameObjects/GameObject.h"
#include "Runtime/Core/GameObjects/GameObjectLimits.h"
#include "Runtime/Core/Callbacks/RuntimeInitializeAndCleanup.h"
#include "Runtime/Core/GameObjects/Transform/RectTransform.h"
#include "Runtime/Core/GameObjects/Transform/Transform.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Objects/MessageData.h"
#include "Runtime/Core/Objects/MessageIdentifier.h"
#include "Runtime/Core/Objects/NativeClassRegistration.h"
#include "Runtime/Graphics/Geometry/SharedMeshData.h"
#include "Runtime/Graphics/Renderers/RendererUpdateManager.h"
#include "Runtime/Graphics/Sprites/Sprite.h"
#include "Runtime/Graphics/Sprites/SpriteMeshGeneration.h"
#include "Runtime/Graphics/Sprites/SpriteRenderNodes.h"
#include "Runtime/Graphics/Sprites/SpriteRendererAnimationBinding.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

// Carries a pointer to a SpriteTilingProperty as its data; SendTilingPropertyChange fills and
// sends it.
MessageIdentifier kOnSpriteTilingPropertyChange("OnSpriteTilingPropertyChange");
MessageIdentifier kOnSetPolygon2D("OnSetPolygon2D");

namespace
{
// Awake modes that load or add the component: no rescale then.
constexpr int kAwakeLoadingBits = 0x7;

struct SpriteRendererPropertyNames
{
    FastPropertyName mainTex = FastPropertyName::FromName("_MainTex");
    FastPropertyName mainTexTexelSize = FastPropertyName::FromName("_MainTex_TexelSize");
    FastPropertyName maskInteraction = FastPropertyName::FromName("_MaskInteractionEnabled");
};
const SpriteRendererPropertyNames& PropertyNames()
{
    // A function-local static looks the names up on the first call, not during static
    // initialization, and C++ makes that first construction thread-safe.
    static const SpriteRendererPropertyNames names;
    return names;
}

// One NaN or infinity among the six values is enough to fail. KeepVisibleSizeOnDrawModeChange
// relies on this to keep a broken old extent out of the transform's scale.
bool IsFinite(const AABB& box)
{
    const float values[6] = {box.m_Center.x, box.m_Center.y, box.m_Center.z, box.m_Extent.x, box.m_Extent.y, box.m_Extent.z};
    for (float value : values)
    {
        if (!std::isfinite(value))
            return false;
    }
    return true;
}

// What a rect transform on a sprite renderer's game object takes its size
// and pivot from.
bool GetSpriteRect(const Object& object, Vector2f& size, AABB& bounds)
{
    // The type check has to come before the static_cast, since any Object may be passed in. On
    // false, size and bounds are left as the caller had them.
    if (!object.IsDerivedFrom(SpriteRenderer::GetTypeRecordStatic()))
        return false;
    const Sprite* sprite = static_cast<const SpriteRenderer&>(object).GetSprite();
    if (sprite == nullptr)
        return false;
    size = Vector2f(sprite->m_Rect.width / sprite->m_PixelsToUnits, sprite->m_Rect.height / sprite->m_PixelsToUnits);
    bounds = sprite->GetBounds();
    return true;
}
void InstallSpriteRect(void*) { SetSpriteRectFunction(&GetSpriteRect); }
void RemoveSpriteRect(void*) { SetSpriteRectFunction(nullptr); }
const RegisterRuntimeInitializeAndCleanup s_SpriteRect(&InstallSpriteRect, &RemoveSpriteRect);
} // namespace

// The generated block exists from construction on, even in simple mode, so RefreshGeometry can use
// it without a null check until MainThreadCleanup deletes it.
SpriteRenderer::SpriteRenderer(MemoryLabel label)
    : Renderer(label, kRendererSprite), m_SpriteNode(this), m_GeneratedRenderData(KESTU_NEW(SpriteRenderData, label)())
{
    m_TransformInfo.localAABB = AABB::zero;
    // Sprites neither cast nor receive shadows.
    m_RendererFlags &= ~(kRendererCastShadowsMask | kRendererReceiveShadowsBit);
}

SpriteRenderer::~SpriteRenderer()
{
    ReleaseCustomProperties();
    // MainThreadCleanup leaves this pointer null, so the block is freed here only if that cleanup
    // did not run.
    if (m_GeneratedRenderData != nullptr)
        KESTU_DELETE(m_GeneratedRenderData, GetMemoryLabel());
}

void SpriteRenderer::MainThreadCleanup()
{
    // Unlinks the node from the sprite's renderer list before the sprite pointer is dropped, so
    // the sprite no longer reaches this renderer.
    m_SpriteNode.RemoveFromList();
    m_CachedSprite = nullptr;
    Super::MainThreadCleanup();
    // A running job holds its own reference to the block it writes.
    m_GenerationFence = JobFence();
    KESTU_DELETE(m_GeneratedRenderData, GetMemoryLabel());
    m_GeneratedRenderData = nullptr;
}

void SpriteRenderer::Reset()
{
    Super::Reset();
    m_Size = Vector2f(1.0f, 1.0f);
    m_DrawMode = kSpriteDrawModeSimple;
    m_AdaptiveModeThreshold = 0.5f;
    m_SpriteTileMode = 0;
    m_LastDrawMode = 0;
    m_MaskInteraction = 0;
}

void SpriteRenderer::ResetFromContext()
{
    Super::ResetFromContext();
    const GraphicsSettings* settings = GetGraphicsSettingsIfExists();
    // Without graphics settings the slot is set to no material.
    SetMaterial(0, settings != nullptr ? settings->GetSpritesDefaultMaterial(false) : kInstanceIDNone);
    if (m_DrawMode != kSpriteDrawModeSimple)
    {
        m_DrawMode = kSpriteDrawModeSimple;
        // localAABB still holds the bounds of the old draw mode here, and the adjusting refresh
        // needs them to work out the new scale.
        RefreshGeometry(true);
    }
    if (const Sprite* sprite = m_Sprite.Get())
        m_Size = NaturalSize(*sprite);
}

// Loading modes keep the stored size and scale. In other modes a sprite that appears where none
// was gives its natural size, and a draw mode that differs from the last awake's rescales the
// transform. m_WasSpriteAssigned is rewritten only in RefreshGeometry, so at the test it still
// tells the earlier state.
void SpriteRenderer::AwakeAfterLoad(int mode)
{
    Super::AwakeAfterLoad(mode);
    UpdateMaterialProperties();
    RefreshCachedSprite();
    bool adjust = false;
    if ((mode & kAwakeLoadingBits) == 0)
    {
        if (!m_WasSpriteAssigned && m_CachedSprite != nullptr)
            m_Size = NaturalSize(*m_CachedSprite);
        adjust = m_LastDrawMode != m_DrawMode;
    }
    m_LastDrawMode = m_DrawMode;
    SyncFence(m_GenerationFence);
    RefreshGeometry(adjust);
}

// The sprite's rect in units instead of pixels: 256 by 128 pixels at 64 pixels per unit give 4 by
// 2.
Vector2f SpriteRenderer::NaturalSize(const Sprite& sprite) const
{
    return Vector2f(sprite.m_Rect.width / sprite.m_PixelsToUnits, sprite.m_Rect.height / sprite.m_PixelsToUnits);
}

void SpriteRenderer::SetSprite(InstanceID sprite)
{
    if (sprite == m_Sprite.GetInstanceID())
        return;
    const PPtr<Sprite> next(sprite);
    const Sprite* resolved = next.Get();
    // Only a renderer whose old reference resolves to nothing takes the new sprite's size;
    // swapping one sprite for another keeps m_Size. The size must be set before the refreshes
    // below, because bounds outside simple mode are computed from it.
    if (m_Sprite.Get() == nullptr && resolved != nullptr)
        m_Size = NaturalSize(*resolved);
    m_Sprite = next;
    UpdateMaterialProperties();
    RefreshCachedSprite();
    RefreshGeometry(false);
}

void SpriteRenderer::RefreshAll()
{
    UpdateMaterialProperties();
    RefreshCachedSprite();
    RefreshGeometry(false);
}

void SpriteRenderer::RefreshCachedSprite()
{
    Sprite* sprite = m_Sprite.Get();
    // An unchanged sprite keeps its list entry and bounds. Changes of size, flip or mode therefore
    // get their new bounds from RefreshGeometry, not from here.
    if (sprite == m_CachedSprite)
        return;
    m_CachedSprite = sprite;
    m_TransformInfo.localAABB = GetLocalBounds(m_DrawMode);
    BoundsChanged();
    // The node leaves the previous sprite's list before it joins the next one; with a null sprite
    // it stays in no list.
    m_SpriteNode.RemoveFromList();
    if (sprite != nullptr)
        sprite->AddRenderer(m_SpriteNode);
}

AABB SpriteRenderer::GetLocalBounds(int32_t drawMode) const
{
    const Sprite* sprite = m_Sprite.Get();
    if (sprite == nullptr)
        return AABB::zero;
    if (drawMode == kSpriteDrawModeSimple)
        return sprite->GetBounds(Vector2f(0.0f, 0.0f), m_FlipX, m_FlipY);
    const float sx = m_FlipX ? -1.0f : 1.0f, sy = m_FlipY ? -1.0f : 1.0f;
    const Vector2f& pivot = sprite->m_Pivot;
    // A non-finite side counts as 0, as the generated mesh has it.
    const Vector2f size(FiniteOr(m_Size.x, 0.0f), FiniteOr(m_Size.y, 0.0f));
    // The pivot is the origin, and x0 and x1 are the two sides around it. Width 4 with pivot 0.25
    // gives 3 and -1, so centre 1 and half extent 2. Flipped, they are -3 and 1, so centre -1;
    // fabs keeps the half extent at 2 although the sides have swapped order.
    const float x0 = sx * size.x * (1.0f - pivot.x), x1 = -sx * size.x * pivot.x;
    const float y0 = sy * size.y * (1.0f - pivot.y), y1 = -sy * size.y * pivot.y;
    return AABB(Vector3f((x0 + x1) * 0.5f, (y0 + y1) * 0.5f, 0.0f), Vector3f(std::fabs(x0 - x1) * 0.5f, std::fabs(y0 - y1) * 0.5f, 0.1f));
}

void SpriteRenderer::UpdateMaterialProperties()
{
    const Sprite* sprite = m_Sprite.Get();
    // With no sprite the sheet keeps its former values. A sprite without a texture does overwrite
    // them, with an empty texture ID and a zero texel size.
    if (sprite == nullptr)
        return;
    ShaderPropertySheet& sheet = GetWritableCustomProperties();
    const Texture2D* texture = sprite->GetRenderData().texture.Get();
    TextureID id = {};
    Vector4f texelSize(0.0f, 0.0f, 0.0f, 0.0f);
    if (texture != nullptr)
    {
        id = texture->GetTextureID();
        texelSize = Vector4f(texture->GetTexelSizeX(), texture->GetTexelSizeY(), static_cast<float>(texture->GetDataWidth()),
                             static_cast<float>(texture->GetDataHeight()));
    }
    const SpriteRendererPropertyNames& names = PropertyNames();
    sheet.ReserveProperties(3);
    sheet.SetTextureFromID(names.mainTex, id, kTexDim2D, 0);
    sheet.SetVector(names.mainTexTexelSize, texelSize, 0);
    // Both kinds of mask interaction become 1 here; which one applies is not visible in the sheet.
    sheet.SetFloat(names.maskInteraction, 0, m_MaskInteraction != 0 ? 1.0f : 0.0f);
    // Must follow the last set, so that the hash covers all three values.
    sheet.ComputeHash();
}

void SpriteRenderer::RefreshGeometry(bool adjustScale)
{
    if (m_CachedSprite == nullptr)
    {
        m_WasSpriteAssigned = false;
        // The job may still be writing the mesh whose vertex count is read next. A block with
        // vertices is then replaced by an empty one, so the old sprite's geometry is not kept; an
        // empty block is reused.
        SyncFence(m_GenerationFence);
        const SharedMeshData* mesh = m_GeneratedRenderData->GetSharedMeshData();
        if (mesh != nullptr && mesh->GetVertexCount() > 0)
        {
            KESTU_DELETE(m_GeneratedRenderData, GetMemoryLabel());
            m_GeneratedRenderData = KESTU_NEW(SpriteRenderData, GetMemoryLabel())();
        }
        return;
    }
    m_WasSpriteAssigned = true;
    // Has to run before localAABB is overwritten below, since the old bounds are the measure for
    // the new scale.
    if (adjustScale)
        KeepVisibleSizeOnDrawModeChange();
    if (m_DrawMode != kSpriteDrawModeSimple)
    {
        const SpriteRenderData& own = m_CachedSprite->GetRenderData();
        m_GeneratedRenderData->texture = own.texture;
        m_GeneratedRenderData->alphaTexture = own.alphaTexture;
        // The previous job may still write the block being replaced.
        SyncFence(m_GenerationFence);
        SharedMeshData* mesh = m_GeneratedRenderData->AcquireUnsharedMeshData();
        // Schedules the mesh job under m_GenerationFence. The bounds below come from m_Size and
        // the pivot, not from the mesh, so nothing here waits for the job.
        GenerateNineSliceSpriteMesh(m_GenerationFence, mesh, m_Size, m_DrawMode, m_SpriteTileMode == 1, *m_CachedSprite, m_AdaptiveModeThreshold);
        m_GeneratedRenderData->MarkGeometryChanged();
    }
    m_TransformInfo.localAABB = GetLocalBounds(m_DrawMode);
    BoundsChanged();
    SendTilingPropertyChange();
}

// Scales x and y by old extent over new extent, so the sprite covers the same area in the new
// mode. A half width going from 2 to 1 turns a scale of 1.5 into 3. The z scale is untouched.
void SpriteRenderer::KeepVisibleSizeOnDrawModeChange()
{
    if (m_Sprite.Get() == nullptr || !IsFinite(m_TransformInfo.localAABB) || m_GameObject == nullptr)
        return;
    Transform* transform = static_cast<Transform*>(m_GameObject->GetTransformComponent());
    if (transform == nullptr)
        return;
    const Vector3f& oldExtent = m_TransformInfo.localAABB.m_Extent;
    const AABB bounds = GetLocalBounds(m_DrawMode);
    Vector3f scale = transform->GetLocalScale();
    scale.x = scale.x * oldExtent.x / bounds.m_Extent.x;
    scale.y = scale.y * oldExtent.y / bounds.m_Extent.y;
    transform->SetLocalScale(scale);
}

void SpriteRenderer::SendTilingPropertyChange()
{
    SpriteTilingProperty record;
    record.drawMode = m_DrawMode;
    if (m_CachedSprite != nullptr)
    {
        const Sprite& sprite = *m_CachedSprite;
        const float ppu = sprite.m_PixelsToUnits;
        record.border = Vector4f(sprite.m_Border.x / ppu, sprite.m_Border.y / ppu, sprite.m_Border.z / ppu, sprite.m_Border.w / ppu);
        record.pivot = sprite.m_Pivot;
        record.spriteSize = NaturalSize(sprite);
        record.size = m_Size;
        record.adaptive = m_SpriteTileMode == 1;
        record.threshold = m_AdaptiveModeThreshold;
    }
    if ((m_DrawMode == kSpriteDrawModeSimple || m_CachedSprite != nullptr) && m_GameObject != nullptr)
    {
        // The record lives on this stack frame, so receivers may use the pointer only during the
        // call and must copy what they want to keep.
        MessageData data(nullptr, static_cast<const void*>(&record));
        m_GameObject->SendMessageAny(kOnSpriteTilingPropertyChange, data);
    }
}

// Null without a cached sprite. Simple mode returns the sprite's own data, which other renderers
// of that sprite use too, so it is not this renderer's to change. In the other modes the call
// blocks until the mesh job is done.
SpriteRenderData* SpriteRenderer::GetRenderData()
{
    if (m_CachedSprite == nullptr)
        return nullptr;
    if (m_DrawMode == kSpriteDrawModeSimple)
        return &m_CachedSprite->GetRenderData();
    if (!m_GenerationFence.IsEmpty())
        SyncFence(m_GenerationFence);
    return m_GeneratedRenderData;
}

// With testOnly it only reports readiness and never waits or creates anything; otherwise it does
// the work. Without a sprite the test fails, while the full call succeeds with nothing to do.
bool SpriteRenderer::PrepareRenderBuffers(bool testOnly)
{
    if (m_CachedSprite == nullptr)
        return !testOnly;
    if (m_DrawMode == kSpriteDrawModeSimple)
        return testOnly ? m_CachedSprite->IsRenderDataReady() : m_CachedSprite->PrepareRenderData();
    // A fence that has not been synced counts as not ready, even if buffers from an earlier mesh
    // exist.
    if (testOnly)
        return m_GeneratedRenderData->GetMeshBuffers() != nullptr && !m_GeneratedRenderData->IsGeometryDirty() &&
               !m_GeneratedRenderData->AreBuffersDirty() && m_GenerationFence.IsEmpty();
    SyncFence(m_GenerationFence);
    m_GeneratedRenderData->CreateMeshBuffers();
    return true;
}

void SpriteRenderer::UpdateTransformInfo(const RendererUpdateContext& context, uint32_t, const TransformAccess* transforms, uint32_t count)
{
    for (uint32_t i = 0; i < count; ++i)
    {
        // Goes from the hierarchy slot back to the Transform, its game object and the renderer on
        // it. Entries where a link is missing are skipped, and the rest of the batch is still
        // stored.
        const Transform* own = transforms[i].hierarchy->transforms[transforms[i].index];
        GameObject* gameObject = own != nullptr ? own->GetGameObjectPtr() : nullptr;
        SpriteRenderer* renderer = gameObject != nullptr ? gameObject->QueryComponent<SpriteRenderer>() : nullptr;
        if (renderer != nullptr)
            StoreRendererTransform(context, *renderer, transforms[i], kOddNegativeScaleTransform);
    }
}

void SpriteRenderer::InitializeClass()
{
    // Registration is skipped when there is no update manager; the render nodes and the animation
    // binding are set up either way.
    if (RendererUpdateManager* manager = GetRendererUpdateManagerPtr())
        manager->RegisterRendererType(kRendererSprite, &SpriteRenderer::UpdateTransformInfo, &BeginRendererUpdateBatch, &BeginRendererUpdateSingle,
                                      &EndRendererUpdate);
    InitializeSpriteRenderNodes();
    RegisterSpriteRendererAnimationBinding();
}

void SpriteRenderer::CleanupClass()
{
    // Undoes the last two steps of InitializeClass in reverse order.
    UnregisterSpriteRendererAnimationBinding();
    CleanupSpriteRenderNodes();
}

KESTU_REGISTER_NATIVE_CLASS(SpriteRenderer, {.initCallback = &SpriteRenderer::InitializeClass, .cleanupCallback = &SpriteRenderer::CleanupClass});
