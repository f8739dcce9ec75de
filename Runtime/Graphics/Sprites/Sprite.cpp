/*
 * Keeps a sprite's render data in step with the atlas it is packed in, and derives bounds, padding
 * and texture coordinates from its pixel fields. Waking a sprite looks up its atlas, copies the
 * packed placement over m_RD and marks it dirty; PrepareRenderData later brings mesh and buffers
 * up to date. An atlas registered afterwards arrives through SetAtlas, which repeats the copy and
 * refreshes the listed renderers. Both teardown paths detach those renderers first, so that none
 * keeps a sprite that is gone.
 */
#include "Runtime/Graphics/Sprites/Sprite.h"

#include <algorithm>

#include "Runtime/Core/Containers/VersionedIndexPool.h"
#include "Runtime/Core/Objects/NativeClassRegistration.h"
#include "Runtime/Core/Utilities/RuntimeStatic.h"
#include "Runtime/Core/GameObjects/GameObjectLimits.h"
#include "Runtime/Graphics/Sprites/SpriteAtlas.h"
#include "Runtime/Graphics/Sprites/SpriteAtlasManager.h"
#include "Runtime/Graphics/Sprites/SpriteRenderer.h"
#include "Runtime/Graphics/Textures/SpriteRenderFunctions.h"
#include "Runtime/Graphics/Textures/Texture2D.h"

namespace
{
struct SpriteIDPool : VersionedIndexPool
{
    SpriteIDPool() : VersionedIndexPool(kMemUtility) {}
};
// The pool can be absent, so users test Get() first; an m_SpriteID of 0 means that the sprite
// holds no ID.
RuntimeStatic<SpriteIDPool> s_SpriteIDGenerator("SpriteIDGenerator", "Sprite", kMemResource, true, 0, 16);
} // namespace

Sprite::Sprite(MemoryLabel label) : NamedObject(label), m_AtlasTags(label), m_PhysicsShape(label) {}

Sprite::~Sprite()
{
    DetachRenderers();
    if (m_SpriteID != 0 && s_SpriteIDGenerator.Get() != nullptr)
        s_SpriteIDGenerator->ReleaseIndex(m_SpriteID);
}

void Sprite::DetachRenderers()
{
    // The callback unlinks the node being visited, so the walk has to tolerate removal of the
    // current element.
    ForEachSafe(m_Renderers, [](SpriteRenderer& renderer) {
        renderer.ForgetSprite();
        renderer.m_SpriteNode.RemoveFromList();
    });
}

void Sprite::MainThreadCleanup()
{
    DetachRenderers();
    m_RD.Release();
    if (m_SpriteID != 0 && s_SpriteIDGenerator.Get() != nullptr)
        s_SpriteIDGenerator->ReleaseIndex(m_SpriteID);
    // Zeroed so that the destructor, which runs the same release, does not give the index back
    // twice.
    m_SpriteID = 0;
    Super::MainThreadCleanup();
}

void Sprite::AwakeAfterLoad(int mode)
{
    Super::AwakeAfterLoad(mode);
    ResolveAtlas((mode & kAwakeCreated) == 0);
    // A sprite awakened again keeps its ID; a second allocation would lose track of the first
    // index.
    if (m_SpriteID == 0 && s_SpriteIDGenerator.Get() != nullptr)
        m_SpriteID = s_SpriteIDGenerator->AllocateIndex();
}

void Sprite::ResolveAtlas(bool searchByTags)
{
    if (searchByTags && m_SpriteAtlas.Get() == nullptr && !m_AtlasTags.empty())
    {
        if (SpriteAtlasManager* manager = GetSpriteAtlasManagerPtr())
        {
            // A miss has a side effect: the manager queues this sprite under its usable tags and
            // calls SetAtlas once a matching atlas registers.
            if (const SpriteAtlas* atlas = manager->FindAtlasForSprite(GetInstanceID()))
                m_SpriteAtlas = PPtr<SpriteAtlas>(atlas->GetInstanceID());
        }
    }
    const SpriteAtlas* atlas = m_SpriteAtlas.Get();
    const SpriteAtlasData* packed = atlas != nullptr ? atlas->FindRenderData(m_RenderDataKey) : nullptr;
    // Without a packed entry the sprite keeps the placement it already had in m_RD.
    if (packed == nullptr)
        return;
    m_RD.texture = packed->texture;
    m_RD.alphaTexture = packed->alphaTexture;
    m_RD.textureRect = packed->textureRect;
    m_RD.textureRectOffset = packed->textureRectOffset;
    m_RD.settingsRaw = packed->settingsRaw;
    m_RD.uvTransform = packed->uvTransform;
    m_RD.downscaleMultiplier = packed->downscaleMultiplier;
    m_RD.SetDirty();
}

void Sprite::SetAtlas(InstanceID atlas)
{
    m_SpriteAtlas = PPtr<SpriteAtlas>(atlas);
    // The search by tags still runs here if the given ID does not resolve to an atlas.
    ResolveAtlas(true);
    ForEachSafe(m_Renderers, [](SpriteRenderer& renderer) { renderer.RefreshAll(); });
}

bool Sprite::PrepareRenderData()
{
    if (m_RD.texture.Get() == nullptr)
        return false;
    // The mesh comes first, since the buffers are created from it.
    m_RD.UpdateMesh(m_Pivot, m_Rect);
    m_RD.CreateMeshBuffers();
    return true;
}

AABB Sprite::GetBounds(const Vector2f& position, bool flipX, bool flipY) const
{
    const float ppu = m_PixelsToUnits;
    const float halfWidth = m_Rect.width / ppu * 0.5f;
    const float halfHeight = m_Rect.height / ppu * 0.5f;
    const float offsetX = m_Offset.x / ppu;
    const float offsetY = m_Offset.y / ppu;
    // With 200 pixels at 100 per unit, an m_Offset.x of 50 and position 0, the range is -1.5 to
    // 0.5, and flipX turns it into -0.5 to 1.5. The position is mirrored too: at x = 2 the range
    // 0.5 to 2.5 becomes -2.5 to -0.5.
    float minX = -halfWidth - offsetX + position.x, maxX = halfWidth - offsetX + position.x;
    float minY = -halfHeight - offsetY + position.y, maxY = halfHeight - offsetY + position.y;
    if (flipX)
    {
        const float a = minX;
        minX = -maxX;
        maxX = -a;
    }
    if (flipY)
    {
        const float a = minY;
        minY = -maxY;
        maxY = -a;
    }
    // Passed as centre and half extents; the 0.1 gives the flat sprite some depth.
    return AABB(Vector3f((minX + maxX) * 0.5f, (minY + maxY) * 0.5f, 0.0f), Vector3f((maxX - minX) * 0.5f, (maxY - minY) * 0.5f, 0.1f));
}

Vector4f Sprite::GetPadding() const
{
    const Rectf& tr = m_RD.textureRect;
    const Vector2f& to = m_RD.textureRectOffset;
    // A rect 64 wide with a textureRect 50 wide at offset 4 has 4 pixels trimmed on the left and
    // 64 - (4 + 50) = 10 on the right.
    return Vector4f(to.x, to.y, m_Rect.width - (to.x + tr.width), m_Rect.height - (to.y + tr.height));
}

Vector4f Sprite::GetOuterUV() const
{
    const Texture2D* texture = m_RD.texture.Get();
    if (texture == nullptr)
        return Vector4f(0.0f, 0.0f, 1.0f, 1.0f);
    const float sx = texture->GetTexelSizeX(), sy = texture->GetTexelSizeY();
    const Rectf& tr = m_RD.textureRect;
    return Vector4f(tr.x * sx, tr.y * sy, (tr.x + tr.width) * sx, (tr.y + tr.height) * sy);
}

Vector4f Sprite::GetInnerUV() const
{
    const Texture2D* texture = m_RD.texture.Get();
    if (texture == nullptr)
        return Vector4f(0.0f, 0.0f, 1.0f, 1.0f);
    const float sx = texture->GetTexelSizeX(), sy = texture->GetTexelSizeY();
    const Rectf& tr = m_RD.textureRect;
    const Vector2f& to = m_RD.textureRectOffset;
    const Rectf& r = m_Rect;
    const Vector4f& b = m_Border;
    // Borders are measured from the untrimmed m_Rect, so the trimmed margin is taken off each one
    // first. With textureRect x 100 and width 50, offset 4, rect width 64 and borders 12 and 14,
    // the inner edges lie at 100 + 12 - 4 = 108 and 150 - (14 - 10) = 146 texels.
    return Vector4f(sx * (tr.x + b.x - to.x), sy * (tr.y + b.y - to.y), sx * (tr.x + tr.width - (b.z - (r.width - (to.x + tr.width)))),
                    sy * (tr.y + tr.height - (b.w - (r.height - (to.y + tr.height)))));
}

namespace
{
// The cast is unchecked, so whoever calls the installed mark must pass a Sprite.
void MarkSpriteDirty(Object& sprite) { static_cast<Sprite&>(sprite).MarkRenderDataDirty(); }
void InstallSpriteDirtyMark() { SetSpriteRenderDataDirtyMark(&MarkSpriteDirty); }
void RemoveSpriteDirtyMark() { SetSpriteRenderDataDirtyMark(nullptr); }
}

KESTU_REGISTER_NATIVE_CLASS(Sprite, {.initCallback = &InstallSpriteDirtyMark, .cleanupCallback = &RemoveSpriteDirtyMark});
