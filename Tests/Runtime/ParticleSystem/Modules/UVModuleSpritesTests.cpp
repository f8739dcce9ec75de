/*
 * Tests how the UV module in sprites mode turns a list of sprite ids into a table of frames and
 * puts the sprites' texture on the renderer as _MainTex. Each test fills the id list, calls
 * PrepareSpriteFrames and reads the table and the renderer's property sheet back. The module
 * remembers in customTextureSet that it set the texture, and a later PrepareSpriteFrames call
 * releases it once no sprite is usable or the mode has changed.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Core/GameObjects/AddingComponents.h"
#include "Runtime/Core/GameObjects/DestroyingObjects.h"
#include "Runtime/Core/GameObjects/GameObject.h"
#include "Runtime/ParticleSystem/Modules/UVModule.h"
#include "Runtime/ParticleSystem/Rendering/ParticleSystemRenderer.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Tests/Runtime/Graphics/Sprites/SpriteTestSupport.h"

namespace uv_module_sprite_tests
{
class UVModuleSprites : public SpriteTest
{
protected:
    void SetUp() override
    {
        SpriteTest::SetUp();
        m_Owner = CreateGameObject("Particles", true, 0, {"Transform", "ParticleSystemRenderer"});
        renderer = m_Owner->QueryComponent<ParticleSystemRenderer>();
        module.enabled = true;
        module.mode = UVModule::kModeSprites;
    }
    void TearDown() override
    {
        DestroyObjectChecked(m_Owner);
        SpriteTest::TearDown();
    }

    // A sprite over the texel rectangle of a texture, with its pivot.
    Sprite& SpriteOn(Texture2D* texture, Rectf rect, Vector2f pivot = Vector2f(0.5f, 0.5f))
    {
        Sprite& sprite = NewSprite();
        sprite.m_RD.texture = PPtr<Texture2D>(texture);
        sprite.m_RD.textureRect = rect;
        sprite.m_Pivot = pivot;
        return sprite;
    }

    void SetSprites(const std::vector<InstanceID>& ids) { module.sprites.assign(ids.data(), ids.data() + ids.size()); }

    std::vector<float> Frame(size_t k) const
    {
        // The table is flat, with kSpriteFrameFloats values per frame. There is no bounds check,
        // so k must be below SpriteFrameCount.
        const float* entry = module.spriteTable.data() + k * UVModule::kSpriteFrameFloats;
        return std::vector<float>(entry, entry + UVModule::kSpriteFrameFloats);
    }

    // Returns a default id when there is no sheet or the sheet has no _MainTex; a negative offset
    // means the name was not found.
    TextureID MainTexture() const
    {
        const ShaderPropertySheet* sheet = renderer->GetCustomProperties();
        if (sheet == nullptr)
            return TextureID();
        const int32_t offset = sheet->FindTexture(FastPropertyName::FromName("_MainTex"));
        return offset >= 0 ? sheet->GetTextureValueAt(offset).textureID : TextureID();
    }

    UVModule module;
    ParticleSystemRenderer* renderer = nullptr;

private:
    GameObject* m_Owner = nullptr;
};

TEST_F(UVModuleSprites, NullEntriesAreSkippedAndTheTextureBecomesMainTex)
{
    Texture2D* texture = NewTexture(64, 32);
    Sprite& a = SpriteOn(texture, Rectf(0.0f, 0.0f, 16.0f, 16.0f), Vector2f(0.25f, 0.5f));
    Sprite& b = SpriteOn(texture, Rectf(16.0f, 8.0f, 32.0f, 8.0f));
    SetSprites({kInstanceIDNone, a.GetInstanceID(), b.GetInstanceID()});
    module.PrepareSpriteFrames(*renderer);
    ASSERT_EQ(module.SpriteFrameCount(), 2u);
    // The null entry takes no frame, so this is sprite a. Its 16 x 16 texels on 64 x 32 end at
    // 16/64 = 0.25 and 16/32 = 0.5. The next pair is the pivot's offset from the centre: 0.5 -
    // 0.25 = 0.25 and 0.
    EXPECT_EQ(Frame(0), (std::vector<float>{0.0f, 0.0f, 0.25f, 0.5f, 0.25f, 0.0f, 1.0f, 1.0f}));
    // The rectangle runs from 16/64 and 8/32 to 48/64 and 16/32. Its pivot is central, so the
    // offsets are 0.
    EXPECT_EQ(Frame(1), (std::vector<float>{0.25f, 0.25f, 0.75f, 0.5f, 0.0f, 0.0f, 2.0f, 0.5f}));
    EXPECT_TRUE(module.customTextureSet);
    EXPECT_EQ(MainTexture(), texture->GetTextureID());
}

TEST_F(UVModuleSprites, SpritesOnAnotherTextureShowTheFirst)
{
    Sprite& a = SpriteOn(NewTexture(64, 64), Rectf(0.0f, 0.0f, 32.0f, 32.0f));
    Sprite& b = SpriteOn(NewTexture(64, 64), Rectf(32.0f, 32.0f, 32.0f, 32.0f));
    SetSprites({kInstanceIDNone, a.GetInstanceID(), b.GetInstanceID()});
    module.PrepareSpriteFrames(*renderer);
    ASSERT_EQ(module.SpriteFrameCount(), 2u);
    // The second sprite keeps its place in the count but shows the first one's rectangle, since
    // only one texture can be bound.
    EXPECT_EQ(Frame(1), Frame(0));
    // 32/64 is the first sprite's right edge; the second's own would be 64/64 = 1.
    EXPECT_EQ(Frame(0)[2], 0.5f);
}

TEST_F(UVModuleSprites, NoUsableSpriteGivesOneEmptyFrameAndReleasesMainTex)
{
    Sprite& a = SpriteOn(NewTexture(8, 8), Rectf(0.0f, 0.0f, 8.0f, 8.0f));
    SetSprites({a.GetInstanceID()});
    module.PrepareSpriteFrames(*renderer);
    ASSERT_TRUE(module.customTextureSet);
    ASSERT_NE(renderer->GetCustomProperties(), nullptr);

    // A rectangle of no size with scale 1. The table keeps one entry even without sprites, so
    // frame 0 can still be read.
    const std::vector<float> empty = {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 1.0f};
    // A sprite without a texture, the renderer's own object and a null entry.
    Sprite& bare = NewSprite();
    const std::vector<InstanceID> unusable[] = {{bare.GetInstanceID(), renderer->GetInstanceID(), kInstanceIDNone}, {}};
    for (const std::vector<InstanceID>& list : unusable)
    {
        // Prepares the good sprite first, restored at the end of each pass, so that there is a
        // texture to release.
        module.PrepareSpriteFrames(*renderer);
        SetSprites(list);
        module.PrepareSpriteFrames(*renderer);
        ASSERT_EQ(module.SpriteFrameCount(), 1u) << list.size();
        EXPECT_EQ(Frame(0), empty);
        EXPECT_FALSE(module.customTextureSet);
        EXPECT_EQ(renderer->GetCustomProperties(), nullptr);
        SetSprites({a.GetInstanceID()});
    }
}

TEST_F(UVModuleSprites, LeavingSpritesModeReleasesTheSheet)
{
    Sprite& a = SpriteOn(NewTexture(8, 8), Rectf(0.0f, 0.0f, 8.0f, 8.0f));
    SetSprites({a.GetInstanceID()});
    module.PrepareSpriteFrames(*renderer);
    ASSERT_NE(renderer->GetCustomProperties(), nullptr);
    module.mode = UVModule::kModeGrid;
    // Changing the mode releases nothing by itself; it takes this call to notice it.
    module.PrepareSpriteFrames(*renderer);
    EXPECT_EQ(renderer->GetCustomProperties(), nullptr);
    EXPECT_FALSE(module.customTextureSet);
}
} // namespace uv_module_sprite_tests
