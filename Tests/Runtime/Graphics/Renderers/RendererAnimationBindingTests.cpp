#include <gtest/gtest.h>

#include <zlib.h>

#include <cstring>
#include <vector>

#include "Runtime/Animation/Bindings/GenericBinding.h"
#include "Runtime/Animation/Bindings/GenericPropertyBinding.h"
#include "Runtime/Core/Objects/ModuleInterfaces.h"
#include "Tests/Runtime/Graphics/Renderers/RendererTestSupport.h"
#include "Tests/Support/Animation/RecordingAnimation.h"

namespace
{
uint32_t ZlibCRC(const char* text) { return static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(text), static_cast<uInt>(std::strlen(text)))); }

class RendererAnimationBinding : public RendererTest
{
protected:
    void SetUp() override
    {
        RendererTest::SetUp();
        // The suite's start-up ran without an animation module: register anew.
        UnregisterRendererAnimationBindings();
        SetIAnimation(&animation);
        RegisterRendererAnimationBindings();
    }
    void TearDown() override
    {
        UnregisterRendererAnimationBindings();
        SetIAnimation(nullptr);
        RendererTest::TearDown();
    }
    RecordingAnimation animation;
};
} // namespace

TEST_F(RendererAnimationBinding, TheClassRegistersOneGenericPropertyUnderKind26AndUnregistersIt)
{
    ASSERT_EQ(animation.registered.size(), 1u);
    EXPECT_EQ(animation.registered[0].type, &NativeType::Renderer);
    EXPECT_EQ(animation.registered[0].kind, 26);
    GenericPropertyBinding* binding = GetRendererGenericPropertyBinding();
    ASSERT_NE(binding, nullptr);
    EXPECT_EQ(animation.registered[0].binding, binding);
    EXPECT_EQ(binding->GetCount(), 1u);
    UnregisterRendererAnimationBindings();
    ASSERT_EQ(animation.unregistered.size(), 1u);
    EXPECT_EQ(animation.unregistered[0].kind, 26);
    EXPECT_EQ(GetRendererGenericPropertyBinding(), nullptr);
}

TEST_F(RendererAnimationBinding, ReceiveShadowsMatchesByItsCRCAndOnlyForValueCurves)
{
    GenericPropertyBinding& binding = *GetRendererGenericPropertyBinding();
    GenericBinding match;
    ASSERT_TRUE(binding.MatchAttribute("m_ReceiveShadows", false, match));
    EXPECT_EQ(match.attribute, ZlibCRC("m_ReceiveShadows"));
    GenericBinding reference;
    EXPECT_FALSE(binding.MatchAttribute("m_ReceiveShadows", true, reference));
    EXPECT_EQ(reference.attribute, 0u);
    EXPECT_FALSE(binding.MatchAttribute("m_CastShadows", false, reference));

    uint32_t index = 99;
    EXPECT_EQ(binding.ResolveBoundValue(match, index), &NativeType::Bool);
    EXPECT_EQ(index, 0u);
    match.isPPtrCurve = 1;
    index = 99;
    EXPECT_EQ(binding.ResolveBoundValue(match, index), nullptr);
    EXPECT_EQ(index, 99u) << "nothing stored for a reference curve";
}

TEST_F(RendererAnimationBinding, WrittenValuesNearZeroSwitchReceiveShadowsOff)
{
    MeshRenderer& renderer = MakeMeshRenderer("animated", nullptr);
    GenericPropertyBinding& binding = *GetRendererGenericPropertyBinding();
    struct Case
    {
        float written;
        bool receives;
    };
    for (const Case& c : {Case{0.0005f, false}, Case{-0.002f, true}, Case{0.0f, false}, Case{0.0011f, true}, Case{-0.0005f, false}})
    {
        binding.WriteFloat(renderer, 0, c.written);
        EXPECT_EQ(renderer.GetReceiveShadows(), c.receives) << c.written;
        EXPECT_EQ(binding.ReadFloat(renderer, 0), c.receives ? 1.0f : 0.0f) << c.written;
    }
    // The module interface names the property by its hash.
    const AnimationBoundProperty bound{&renderer, ZlibCRC("m_ReceiveShadows")};
    binding.SetFloatValue(bound, -0.002f);
    EXPECT_EQ(binding.GetFloatValue(bound), 1.0f);
}
