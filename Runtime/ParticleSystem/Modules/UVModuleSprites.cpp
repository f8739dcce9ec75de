/*
 * Builds the table of sprite rectangles that the UV module animates through and binds the sprites'
 * texture to the renderer. Each usable sprite gives one entry of kSpriteFrameFloats floats, in
 * list order, and the others are left out. The table is not left empty: with no usable sprite, or
 * with the module off or in another mode, it holds one neutral frame. customTextureSet carries
 * over between calls that a texture was bound, so that a later call can release it.
 */
#include "Runtime/Graphics/Renderers/Renderer.h"
#include "Runtime/Graphics/Sprites/Sprite.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/ParticleSystem/Modules/UVModule.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

namespace
{
// The texture of a sprite that can give a frame, or null.
Texture2D* UsableTexture(const Sprite* sprite)
{
    if (sprite == nullptr)
        return nullptr;
    Texture2D* texture = sprite->m_RD.texture.Get();
    // The rectangle is divided by the texture's size.
    return texture != nullptr && texture->GetDataWidth() > 0 && texture->GetDataHeight() > 0 ? texture : nullptr;
}
} // namespace

void UVModule::PrepareSpriteFrames(Renderer& renderer)
{
    Texture2D* firstTexture = nullptr;
    if (enabled && mode == kModeSprites)
    {
        // Sized for the full list first, because the number of usable sprites is known only after
        // the loop, which then trims the table to count entries.
        spriteTable.resize_uninitialized(sprites.size() * kSpriteFrameFloats);
        size_t count = 0;
        float firstWidth = 1.0f;
        bool sameTexture = true;
        for (InstanceID id : sprites)
        {
            const Sprite* sprite = PPtr<Sprite>(id).Get();
            Texture2D* texture = UsableTexture(sprite);
            if (texture == nullptr)
                continue;
            const Rectf& rect = sprite->m_RD.textureRect;
            if (firstTexture == nullptr)
            {
                // The first usable sprite sets the unit of size for all frames; a width of 0 is
                // replaced by 1 because the entries divide by it.
                firstTexture = texture;
                firstWidth = rect.width != 0.0f ? rect.width : 1.0f;
            }
            sameTexture = sameTexture && texture == firstTexture;
            const float w = static_cast<float>(texture->GetDataWidth());
            const float h = static_cast<float>(texture->GetDataHeight());
            // Lower corner, upper corner, pivot offset from the centre, then size. Width and
            // height are both divided by the first width, which keeps the proportions. As first
            // sprite, a 64 x 32 rectangle at (64, 0) on a 256 x 128 texture gives 0.25, 0, 0.5,
            // 0.25 and the sizes 1 and 0.5.
            const float entry[kSpriteFrameFloats] = {rect.x / w,
                                                     rect.y / h,
                                                     (rect.x + rect.width) / w,
                                                     (rect.y + rect.height) / h,
                                                     0.5f - sprite->m_Pivot.x,
                                                     0.5f - sprite->m_Pivot.y,
                                                     rect.width / firstWidth,
                                                     rect.height / firstWidth};
            std::copy(entry, entry + kSpriteFrameFloats, spriteTable.begin() + count * kSpriteFrameFloats);
            ++count;
        }
        spriteTable.resize_uninitialized(count * kSpriteFrameFloats);
        // One texture per draw: frames on another show the first sprite.
        if (!sameTexture)
            for (size_t i = 1; i < count; ++i)
                std::copy(spriteTable.begin(), spriteTable.begin() + kSpriteFrameFloats, spriteTable.begin() + i * kSpriteFrameFloats);
    }
    if (firstTexture == nullptr)
    {
        static const float kEmptyFrame[kSpriteFrameFloats] = {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 1.0f};
        spriteTable.assign(kEmptyFrame, kEmptyFrame + kSpriteFrameFloats);
        // Released only on the change from bound to unbound, so a module that bound nothing leaves
        // the renderer's properties alone.
        if (customTextureSet)
        {
            renderer.ReleaseCustomProperties();
            customTextureSet = false;
        }
        return;
    }
    static const FastPropertyName kMainTex = FastPropertyName::FromName("_MainTex");
    ShaderPropertySheet& sheet = renderer.GetWritableCustomProperties();
    sheet.SetTextureFromID(kMainTex, firstTexture->GetTextureID(), kTexDim2D, 0);
    sheet.ComputeHash();
    customTextureSet = true;
}
