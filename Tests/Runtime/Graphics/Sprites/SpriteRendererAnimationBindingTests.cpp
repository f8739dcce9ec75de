/*
 * Checks how sprite renderers connect to the animation module, with a recorder standing in for
 * that module. The fixture installs the recorder, then registers the binding against it; the tests
 * read what the recorder logged or call the binding directly. The module pointer and the binding
 * are global, so tear-down has to undo set-up in reverse order.
 */
#include <gtest/gtest.h>

#include "Runtime/Core/Objects/ModuleInterfaces.h"
#include "Runtime/Graphics/Sprites/SpriteRendererAnimationBinding.h"
#include "Tests/Runtime/Graphics/Sprites/SpriteRendererTestSupport.h"
#include "Tests/Support/Animation/RecordingAnimation.h"

namespace
{
class SpriteRendererAnimationBindingTest : public SpriteRendererTest
{
protected:
    void SetUp() override
    {
        SpriteRendererTest::SetUp();
        // The suite started without an animation module: register anew.
        UnregisterSpriteRendererAnimationBinding();
        // The recorder goes in before the registration, which reports to the installed module;
        // otherwise its registered list would stay empty.
        SetIAnimation(&animation);
        RegisterSpriteRendererAnimationBinding();
    }
    void TearDown() override
    {
        // Withdraws while the recorder is still installed. The first test has already unregistered
        // by itself, so this call also runs with no binding left.
        UnregisterSpriteRendererAnimationBinding();
        SetIAnimation(nullptr);
        SpriteRendererTest::TearDown();
    }
    RecordingAnimation animation;
};
} // namespace

TEST_F(SpriteRendererAnimationBindingTest, TheClassRegistersUnderKind23AndWithdrawsAtItsCleanUp)
{
    ASSERT_EQ(animation.registered.size(), 1u);
    EXPECT_EQ(animation.registered[0].type, &NativeType::SpriteRenderer);
    EXPECT_EQ(animation.registered[0].kind, 23);
    EXPECT_EQ(animation.registered[0].binding, GetSpriteRendererAnimationBinding());
    UnregisterSpriteRendererAnimationBinding();
    ASSERT_EQ(animation.unregistered.size(), 1u);
    EXPECT_EQ(animation.unregistered[0].kind, 23);
    EXPECT_EQ(GetSpriteRendererAnimationBinding(), nullptr);
}

TEST_F(SpriteRendererAnimationBindingTest, OnlyReferenceCurvesOfTheSpriteBind)
{
    const SpriteRendererAnimationBinding& binding = *GetSpriteRendererAnimationBinding();
    struct Case
    {
        const char* path;
        uint32_t request;
        bool bound;
    };
    const Case cases[] = {{"m_Sprite", 1, true}, {"m_Sprite", 0, false}, {"m_Sprites", 1, false}, {"m_Color", 1, false}, {"", 1, false}};
    for (const Case& c : cases)
    {
        // 7 is a marker: an accepted path overwrites it with attribute 0, a refused one must leave
        // it alone.
        uint32_t attribute = 7;
        EXPECT_EQ(binding.GenerateBinding(c.path, c.request, attribute), c.bound) << c.path << " " << c.request;
        EXPECT_EQ(attribute, c.bound ? 0u : 7u) << c.path;
    }
    SpriteRenderer& renderer = MakeRenderer();
    // Attribute 0 resolves to a type only when the last argument asks for a reference.
    EXPECT_EQ(binding.ResolveBoundValue(renderer, 0, true), &NativeType::Sprite);
    EXPECT_EQ(binding.ResolveBoundValue(renderer, 0, false), nullptr);
}

TEST_F(SpriteRendererAnimationBindingTest, WritingAReferenceSwapsTheRenderersSprite)
{
    const SpriteRendererAnimationBinding& binding = *GetSpriteRendererAnimationBinding();
    SpriteRenderer& renderer = MakeRenderer();
    Sprite& first = NewQuadSprite();
    Sprite& second = NewQuadSprite(50, 50);
    const AnimationBoundProperty bound{&renderer, 0};
    EXPECT_EQ(binding.GetReferenceValue(bound), kInstanceIDNone);
    binding.SetReferenceValue(bound, first.GetInstanceID());
    EXPECT_EQ(renderer.GetSpriteID(), first.GetInstanceID());
    binding.SetReferenceValue(bound, second.GetInstanceID());
    EXPECT_EQ(binding.GetReferenceValue(bound), second.GetInstanceID());
    // A float read of the reference property gives 0 even while a sprite is set.
    EXPECT_EQ(binding.GetFloatValue(bound), 0.0f);
}
