/*
 * Runs the root motion pass and the animation pass of single playables on small hand-made clips
 * and checks the values, the written marks and the event windows that result. Bind sets up the
 * clip table, the defaults and the context that the nodes share, and ClipPlayable then creates a
 * node at a given time and prepares it against that context, so binding comes first. Results land
 * in an AnimationNodeOutput whose value mask tells which values were written, and tests plant
 * numbers there to see what was left alone. The last fixture replaces the clip steps with ones
 * that record their arguments.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "Runtime/Animation/AnimationEvents.h"
#include "Runtime/Animation/AvatarMask.h"
#include "Runtime/Animation/Gaitrix/ControllerData/ControllerConstant.h"
#include "Runtime/Animation/Gaitrix/Skeleton/SkeletonOps.h"
#include "Runtime/Animation/Playables/AnimationClipPlayable.h"
#include "Runtime/Animation/Playables/AnimationLayerMixerPlayable.h"
#include "Runtime/Animation/Playables/AnimationMixerPlayable.h"
#include "Runtime/Animation/Playables/AnimationOffsetPlayable.h"
#include "Runtime/Animation/Playables/AnimationPosePlayable.h"
#include "Runtime/Animation/Playables/ClipEvaluationSteps.h"
#include "Runtime/Animation/Sampling/ClipSampling.h"
#include "Tests/Runtime/Animation/Playables/PlayableClipFixture.h"
#include "Tests/Support/Animation/ExpectFloat4.h"

using gaitrix::float4;
using gaitrix::testing::ExpectNear;

namespace
{
// The paths differ from each other and from 0, which is the path of the root itself.
constexpr uint32_t kFloatAttribute = 0xF1;
constexpr uint32_t kArmPath = 0xA1;
constexpr uint32_t kLegPath = 0xB2;
constexpr uint32_t kRootBonePath = 0xC3;

// Writes a fixed root motion, as a humanoid clip's first pass would.
class RootMotionSource : public AnimationPlayable
{
public:
    explicit RootMotionSource(float x) : m_X(x) {}
    void ProcessRootMotion(const AnimationPlayableEvaluationConstant&, const AnimationPlayableEvaluationInput&, AnimationNodeOutput& output) override
    {
        // The x given to the constructor identifies the source, so a test can tell from the result
        // which input won. The status bit has to be set too, as it marks the output as holding
        // root motion.
        output.m_RootMotion->motionX = gaitrix::XformIdentity();
        output.m_RootMotion->motionX.t = float4{m_X, 0, 0, 0};
        output.m_Status |= kNodeHasRootMotion;
    }

private:
    float m_X;
};

class AnimationPlayablePassTest : public PlayableClipFixture
{
protected:
    // Two one-second clips of the root's position and one float, linear
    // from their first frame to their second.
    void BindTwoClips()
    {
        // Each frame holds x, y, z and then the float. Halfway, at 0.5 s, the position is (1, 2,
        // 3) and the float 3.
        first = &DenseClip({PlayableTransformBinding(0, kBindTransformPosition), PlayableFloatBinding(kFloatAttribute)}, 4, 1.0f,
                           {0, 0, 0, 2, 2, 4, 6, 4});
        // Both frames are equal, so this clip gives (8, 8, 8) and 6 at whatever time it is
        // sampled.
        second = &DenseClip({PlayableTransformBinding(0, kBindTransformPosition), PlayableFloatBinding(kFloatAttribute)}, 4, 1.0f,
                            {8, 8, 8, 6, 8, 8, 8, 6});
        Bind({first, second});
        // The defaults can be changed only after Bind. Values of 10 and 100 lie well away from
        // those of the clips, so a default's share in a blend shows up in the result.
        defaults->m_FloatValues[0] = 10.0f;
        defaults->m_PositionValues[0] = float4{100, 100, 100, 0};
    }

    AnimationClipPlayable* ClipPlayable(AnimationClip* clip, double time)
    {
        auto* playable = graph->CreatePlayable<AnimationClipPlayable>(clip);
        playable->SetDuration(100.0);
        playable->SetTime(time);
        // The clip is looked up in the context's clip table here. A clip that is not in the table
        // still gets bindings, but its clip constant stays null.
        playable->PrepareBindings(context);
        return playable;
    }

    float Float(const AnimationNodeOutput& output) const { return output.m_Values->m_FloatValues[0]; }
    // Whether a value counts as written is told by the mask, not by the value, which may hold
    // anything.
    bool FloatWritten(const AnimationNodeOutput& output) const { return output.m_ValueMask->m_FloatValues[0]; }

    AnimationClip* first = nullptr;
    AnimationClip* second = nullptr;
};
} // namespace

TEST_F(AnimationPlayablePassTest, AClipPlayableSamplesWhatItsClipBindsAndLeavesTheRestUnwritten)
{
    AnimationClip& positions = DenseClip({PlayableTransformBinding(0, kBindTransformPosition)}, 3, 1.0f, {0, 0, 0, 2, 4, 6});
    // This clip is bound but not played. It gives the table a float value that the played clip
    // does not animate, which is the one expected to stay unwritten.
    AnimationClip& floats = DenseClip({PlayableFloatBinding(kFloatAttribute)}, 1, 1.0f, {1, 3});
    Bind({&positions, &floats});
    AnimationClipPlayable* playable = ClipPlayable(&positions, 0.5);
    ASSERT_NE(playable->GetClipConstant(), nullptr);
    AnimationNodeOutput& output = *NewOutput();
    playable->ProcessAnimation(context, input, output);
    // 0.5 s lies halfway between the two frames, (0, 0, 0) and (2, 4, 6).
    ExpectNear(output.m_Values->m_PositionValues[0], float4{1, 2, 3, 0});
    EXPECT_TRUE(output.m_ValueMask->m_PositionValues[0]);
    EXPECT_FALSE(FloatWritten(output));
}

TEST_F(AnimationPlayablePassTest, TheFirstPassWritesTheRootsValuesAloneUnlessGenericValuesAreWanted)
{
    BindTwoClips();
    context.rootMotion = true;
    struct Case
    {
        bool genericValues;
        bool floatWritten;
    };
    for (const Case& c : {Case{false, false}, Case{true, true}})
    {
        input.genericValues = c.genericValues;
        AnimationClipPlayable* playable = ClipPlayable(first, 0.5);
        AnimationNodeOutput& output = *NewOutput(true);
        // Neither the clip nor the defaults give -1, so finding it afterwards proves that the pass
        // did not touch the float.
        output.m_Values->m_FloatValues[0] = -1.0f;
        playable->ProcessRootMotion(context, input, output);
        ExpectNear(output.m_Values->m_PositionValues[0], float4{1, 2, 3, 0});
        EXPECT_TRUE(output.m_ValueMask->m_PositionValues[0]);
        EXPECT_EQ(FloatWritten(output), c.floatWritten) << c.genericValues;
        EXPECT_EQ(Float(output), c.floatWritten ? 3.0f : -1.0f) << c.genericValues;
    }
}

TEST_F(AnimationPlayablePassTest, AMixersFirstPassBlendsTheRootsValuesByWeight)
{
    BindTwoClips();
    context.rootMotion = true;
    // Without generic values the mixer, like a single clip, handles the root alone. That is why
    // the float, which both clips bind, ends up unwritten.
    input.genericValues = false;
    auto* mixer = graph->CreatePlayable<AnimationMixerPlayable>();
    ASSERT_TRUE(ConnectPlayables(ClipPlayable(first, 0.0), mixer, 0, -1));
    ASSERT_TRUE(ConnectPlayables(ClipPlayable(second, 0.0), mixer, 0, -1));
    mixer->SetInputWeight(0, 0.25f);
    mixer->SetInputWeight(1, 0.5f);
    AnimationNodeOutput& output = *NewOutput(true);
    mixer->ProcessRootMotion(context, input, output);
    // 0.25 of (0, 0, 0), 0.5 of (8, 8, 8) and 0.25 of the default (100, 100, 100).
    ExpectNear(output.m_Values->m_PositionValues[0], float4{29, 29, 29, 0});
    EXPECT_FALSE(FloatWritten(output));
}

TEST_F(AnimationPlayablePassTest, AClipMissingFromTheTableBindsWithoutConstantAndFollowsTheUnboundRules)
{
    BindTwoClips();
    // Created after Bind and not handed to it, so the clip table does not know this clip although
    // it binds a float that the table has.
    AnimationClip& absent = DenseClip({PlayableFloatBinding(kFloatAttribute)}, 1, 1.0f, {1, 3});
    struct Case
    {
        bool leaveUnwritten;
        bool floatWritten;
        float floatValue;
    };
    // Left unwritten, the marks are cleared; otherwise every value but the
    // root's takes its default.
    for (const Case& c : {Case{true, false, -1.0f}, Case{false, true, 10.0f}})
    {
        AnimationClipPlayable* playable = ClipPlayable(&absent, 0.5);
        playable->SetLeaveUnboundUnwritten(c.leaveUnwritten);
        // Allocated bindings do not mean that the clip was found. Code that plays the clip has to
        // look at the clip constant as well.
        EXPECT_TRUE(playable->GetBindingsAllocated());
        EXPECT_EQ(playable->GetClipConstant(), nullptr);
        AnimationNodeOutput& output = *NewOutput();
        // All marks start out set, so the first case can show that they get cleared. The value
        // itself stays at -1 there, as just the mark is taken away.
        gaitrix::SetValueMask(output.m_ValueMask, true);
        output.m_Values->m_FloatValues[0] = -1.0f;
        playable->ProcessAnimation(context, input, output);
        EXPECT_EQ(FloatWritten(output), c.floatWritten) << c.leaveUnwritten;
        EXPECT_EQ(Float(output), c.floatValue) << c.leaveUnwritten;
        // Written defaults leave the root as the first pass left it.
        EXPECT_EQ(output.m_ValueMask->m_PositionValues[0], !c.leaveUnwritten) << c.leaveUnwritten;
    }
}

TEST_F(AnimationPlayablePassTest, ACurveCountPast32BitsLeavesTheClipUnplayed)
{
    // Two dense curves are needed for the wrap: UINT32_MAX + 2 is 1 in 32 bits.
    AnimationClip& clip = DenseClip({PlayableFloatBinding(kFloatAttribute)}, 2, 1.0f, {1, 3, 1, 3});
    Bind({&clip});
    // The streamed count would wrap the sum to a buffer of one sample.
    const_cast<gaitrix::Clip*>(clip.GetMuscleClip()->m_Clip.Get())->m_StreamedClip.curveCount = UINT32_MAX;
    AnimationClipPlayable* playable = ClipPlayable(&clip, 0.5);
    EXPECT_TRUE(playable->GetBindingsAllocated());
    // A clip refused for its size looks like one missing from the table: bindings are allocated,
    // the constant is null, and the pass leaves the float unwritten.
    EXPECT_EQ(playable->GetClipConstant(), nullptr);
    AnimationNodeOutput& output = *NewOutput();
    playable->ProcessAnimation(context, input, output);
    EXPECT_FALSE(FloatWritten(output));
}

TEST_F(AnimationPlayablePassTest, MixersBlendTheirActiveInputsByWeightAndFillTheRestFromTheDefaults)
{
    BindTwoClips();
    struct Case
    {
        float firstWeight;
        float secondWeight;
        float expected; // the float at time 0: 2 from the first clip, 6 from the second, default 10
        bool written;
    };
    // Weight short of 1 goes to the default. The first row gives 0.5 + 1.5 + 5 = 7, the second
    // 1.998 + 0.01 = 2.008. With exactly 1 on one input nothing is left to fill.
    const Case cases[] = {
        {0.25f, 0.25f, 0.25f * 2 + 0.25f * 6 + 0.5f * 10, true}, // their average times 0.5, plus half the default
        {0.999f, 0.0f, 0.999f * 2 + 0.001f * 10, true},          // the blend path, not the single input's
        {1.0f, 0.0f, 2.0f, true},                                // in place
        {0.5f, 0.5f, 4.0f, true},
        {0.0f, 0.0f, -1.0f, false}, // nothing active: the empty result
    };
    for (const Case& c : cases)
    {
        auto* mixer = graph->CreatePlayable<AnimationMixerPlayable>();
        ASSERT_TRUE(ConnectPlayables(ClipPlayable(first, 0.0), mixer, 0, -1));
        ASSERT_TRUE(ConnectPlayables(ClipPlayable(second, 0.0), mixer, 0, -1));
        mixer->SetInputWeight(0, c.firstWeight);
        mixer->SetInputWeight(1, c.secondWeight);
        AnimationNodeOutput& output = *NewOutput();
        // The planted value and the set marks matter in the last row, where an empty result means
        // cleared marks over values that nobody rewrote.
        output.m_Values->m_FloatValues[0] = -1.0f;
        gaitrix::SetValueMask(output.m_ValueMask, true);
        mixer->ProcessAnimation(context, input, output);
        EXPECT_EQ(FloatWritten(output), c.written) << c.firstWeight << " " << c.secondWeight;
        EXPECT_NEAR(Float(output), c.expected, 1e-5f) << c.firstWeight << " " << c.secondWeight;
    }
}

TEST_F(AnimationPlayablePassTest, AnAdditiveMixerInputGetsNoDefaults)
{
    BindTwoClips();
    auto* mixer = graph->CreatePlayable<AnimationMixerPlayable>();
    ASSERT_TRUE(ConnectPlayables(ClipPlayable(first, 0.0), mixer, 0, -1));
    mixer->SetInputWeight(0, 0.5f);
    // Additive values are added onto a pose later, so filling the missing weight with defaults
    // would add part of the base pose a second time. Half of 2 is 1, whereas a fill would give 1 +
    // 5 = 6.
    input.additive = 1;
    AnimationNodeOutput& output = *NewOutput();
    mixer->ProcessAnimation(context, input, output);
    EXPECT_NEAR(Float(output), 1.0f, 1e-6f);
}

TEST_F(AnimationPlayablePassTest, OneAdditiveLayerTakesTheGeneralPathAndOneOverrideLayerTheDirectOne)
{
    BindTwoClips();
    struct Case
    {
        bool additive;
        float weight;
        float expected;
    };
    // In the override rows the weight makes no difference, so 0.25 still gives 2 and not a blend
    // with the default of 10. The last row works out as 10 + 0.5 x 2 = 11.
    const Case cases[] = {
        {false, 1.0f, 2.0f},               // evaluated straight into the output
        {false, 0.25f, 2.0f},              // the single override layer ignores its weight
        {true, 1.0f, 10.0f + 2.0f},        // added onto the defaults
        {true, 0.5f, 10.0f + 0.5f * 2.0f},
    };
    for (const Case& c : cases)
    {
        auto* layers = graph->CreatePlayable<AnimationLayerMixerPlayable>();
        ASSERT_TRUE(ConnectPlayables(ClipPlayable(first, 0.0), layers, 0, -1));
        layers->SetLayerAdditive(0, c.additive);
        layers->SetInputWeight(0, c.weight);
        // Comes after connecting and setting up the layers, since the bindings depend on them: a
        // new layer mask, for one, makes them dirty.
        layers->PrepareBindings(context);
        AnimationNodeOutput& output = *NewOutput();
        layers->ProcessAnimation(context, input, output);
        EXPECT_NEAR(Float(output), c.expected, 1e-5f) << c.additive << " " << c.weight;
        EXPECT_TRUE(FloatWritten(output));
    }
}

TEST_F(AnimationPlayablePassTest, AnOverrideLayerBlendsTowardItsValuesAndKeepsWhatItDoesNotAnimate)
{
    // The second float is bound by the base clip alone. The top layer has no mark for it, so it
    // must come through as 3 and not be pulled toward a default.
    AnimationClip& base = DenseClip({PlayableFloatBinding(kFloatAttribute), PlayableFloatBinding(kFloatAttribute + 1)}, 2, 1.0f, {2, 3, 2, 3});
    AnimationClip& top = DenseClip({PlayableFloatBinding(kFloatAttribute)}, 1, 1.0f, {6, 6});
    Bind({&base, &top});
    auto* layers = graph->CreatePlayable<AnimationLayerMixerPlayable>();
    ASSERT_TRUE(ConnectPlayables(ClipPlayable(&base, 0.0), layers, 0, -1));
    ASSERT_TRUE(ConnectPlayables(ClipPlayable(&top, 0.0), layers, 0, -1));
    // A quarter of the way from the base's 2 to the top's 6 is 3.
    layers->SetInputWeight(1, 0.25f);
    layers->PrepareBindings(context);
    AnimationNodeOutput& output = *NewOutput();
    layers->ProcessAnimation(context, input, output);
    EXPECT_NEAR(output.m_Values->m_FloatValues[0], 2.0f + 0.25f * (6.0f - 2.0f), 1e-6f);
    EXPECT_NEAR(output.m_Values->m_FloatValues[1], 3.0f, 1e-6f);
}

TEST_F(AnimationPlayablePassTest, ALayersTransformMaskKeepsThePathsItDoesNotListFromTheLayersBelow)
{
    // Twelve equal numbers cover two paths, three axes and two frames, so a clip gives v for both
    // bones at any time.
    auto positions = [](float v) { return std::vector<float>{v, v, v, v, v, v, v, v, v, v, v, v}; };
    const std::initializer_list<GenericBinding> paths = {PlayableTransformBinding(kArmPath, kBindTransformPosition),
                                                         PlayableTransformBinding(kLegPath, kBindTransformPosition)};
    AnimationClip& lower = DenseClip(paths, 6, 1.0f, positions(1.0f));
    AnimationClip& upper = DenseClip(paths, 6, 1.0f, positions(5.0f));
    Bind({&lower, &upper});
    auto* layers = graph->CreatePlayable<AnimationLayerMixerPlayable>();
    ASSERT_TRUE(ConnectPlayables(ClipPlayable(&lower, 0.0), layers, 0, -1));
    ASSERT_TRUE(ConnectPlayables(ClipPlayable(&upper, 0.0), layers, 0, -1));
    // The arm is the only path listed, which leaves the leg out of the upper layer.
    const gaitrix::SkeletonMaskElement arm = {kArmPath, 1.0f};
    gaitrix::memory::GaitrixAllocator heap;
    gaitrix::SkeletonMask* mask = gaitrix::CreateSkeletonMask(1, &arm, heap);
    layers->SetLayerMask(1, mask, gaitrix::HumanPoseMask::Full());
    // The mask is gone before the layers are prepared and evaluated, so the layer must hold its
    // own copy and the caller keeps ownership of what it passed.
    gaitrix::DestroySkeletonMask(mask, heap);
    // A new mask invalidates the bindings. PrepareBindings has to run again before the next pass
    // for the mask to take effect.
    EXPECT_TRUE(layers->GetBindingsDirty());
    layers->PrepareBindings(context);
    AnimationNodeOutput& output = *NewOutput();
    layers->ProcessAnimation(context, input, output);
    const gaitrix::ValueConstant* values = bindings->clipSet->valueConstant->m_ValueArray.Get();
    for (uint32_t v = 0; v < 2; ++v)
    {
        // The order of the two values in the table is not assumed: m_ID tells which bone an entry
        // is, and m_Index where its position lies in the output.
        const float expected = values[v].m_ID == kArmPath ? 5.0f : 1.0f;
        EXPECT_EQ(output.m_Values->m_PositionValues[values[v].m_Index].x, expected) << values[v].m_ID;
    }
    layers->CleanupNow();
    EXPECT_FALSE(layers->GetBindingsAllocated());
}

// The avatar mask asset on the upper layer: the arm it lists plays the upper
// clip, the leg it leaves out keeps the lower layer's pose.
// The CRC of "Body/Arm", as the mask hashes its paths.
constexpr uint32_t kMaskedArmHash = 0xB3C0B709u;

TEST_F(AnimationPlayablePassTest, AnAvatarMaskOnALayerKeepsTheBonesItLeavesOutFromTheLayerBelow)
{
    auto positions = [](float v) { return std::vector<float>{v, v, v, v, v, v, v, v, v, v, v, v}; };
    const std::initializer_list<GenericBinding> paths = {PlayableTransformBinding(kMaskedArmHash, kBindTransformPosition),
                                                         PlayableTransformBinding(kLegPath, kBindTransformPosition)};
    AnimationClip& lower = DenseClip(paths, 6, 1.0f, positions(1.0f));
    AnimationClip& upper = DenseClip(paths, 6, 1.0f, positions(5.0f));
    Bind({&lower, &upper});
    AvatarMask* mask = NewTestObject<AvatarMask>(kMemAnimation);
    mask->AddTransform("Body/Arm", 1.0f);
    // Clears one body part so that the body mask is no longer full. The arm and the leg below are
    // decided by the transform mask, not by this.
    mask->SetBodyPartActive(9, false);
    auto* layers = graph->CreatePlayable<AnimationLayerMixerPlayable>();
    ASSERT_TRUE(ConnectPlayables(ClipPlayable(&lower, 0.0), layers, 0, -1));
    ASSERT_TRUE(ConnectPlayables(ClipPlayable(&upper, 0.0), layers, 0, -1));
    // Turns the asset's path text into a path hash. It has to equal the hash the clips are bound
    // with, or the arm would count as left out and keep the lower layer's 1.
    layers->SetLayerMaskFromAvatarMask(1, *mask);
    const AnimationLayer* layer = layers->GetLayer(1);
    ASSERT_NE(layer->transformMask, nullptr);
    EXPECT_EQ(layer->transformMask->m_Data[0].m_PathHash, kMaskedArmHash);
    EXPECT_FALSE(layer->bodyMask.IsFull()) << "the cleared body part";
    layers->PrepareBindings(context);
    AnimationNodeOutput& output = *NewOutput();
    layers->ProcessAnimation(context, input, output);
    const gaitrix::ValueConstant* values = bindings->clipSet->valueConstant->m_ValueArray.Get();
    for (uint32_t v = 0; v < 2; ++v)
    {
        const float expected = values[v].m_ID == kMaskedArmHash ? 5.0f : 1.0f;
        EXPECT_EQ(output.m_Values->m_PositionValues[values[v].m_Index].x, expected) << values[v].m_ID;
    }
    layers->CleanupNow();
    Object::DestroyObjectImmediately(mask);
}

TEST_F(AnimationPlayablePassTest, ALayerWhoseMaskExcludesTheRootBoneLeavesTheHumanoidRootAlone)
{
    BindTwoClips();
    // With a humanoid context and a known root bone, a layer's transform mask also decides whether
    // the layer may move the root: it has to list the root bone's path.
    context.humanoid = true;
    context.hasRootBone = true;
    context.rootBonePathHash = kRootBonePath;
    struct Case
    {
        uint32_t maskedPath;
        bool affectsRoot;
        float rootX;
    };
    // A mask with just the arm excludes layer 1, so x stays 1 from layer 0. A mask with the root
    // bone lets layer 1 override it with 5.
    for (const Case& c : {Case{kArmPath, false, 1.0f}, Case{kRootBonePath, true, 5.0f}})
    {
        auto* layers = graph->CreatePlayable<AnimationLayerMixerPlayable>();
        ASSERT_TRUE(ConnectPlayables(graph->CreatePlayable<RootMotionSource>(1.0f), layers, 0, -1));
        ASSERT_TRUE(ConnectPlayables(graph->CreatePlayable<RootMotionSource>(5.0f), layers, 0, -1));
        const gaitrix::SkeletonMaskElement element = {c.maskedPath, 1.0f};
        const gaitrix::SkeletonMask mask = {1, const_cast<gaitrix::SkeletonMaskElement*>(&element)};
        layers->SetLayerMask(1, &mask, gaitrix::HumanPoseMask::Full());
        layers->PrepareBindings(context);
        // Layer 0 was given no mask, so nothing keeps it from the root in either case.
        EXPECT_TRUE(layers->LayerAffectsRoot(0));
        EXPECT_EQ(layers->LayerAffectsRoot(1), c.affectsRoot);
        AnimationNodeOutput& output = *NewOutput(false, true);
        layers->ProcessRootMotion(context, input, output);
        EXPECT_EQ(output.m_RootMotion->motionX.t.x, c.rootX) << c.maskedPath;
        EXPECT_NE(output.m_Status & kNodeHasRootMotion, 0u);
    }
}

TEST_F(AnimationPlayablePassTest, AnOffsetMovesAndTurnsTheRootOfItsInput)
{
    BindTwoClips();
    // The square root of one half is both the sine and the cosine of 45 degrees, so (0, h, 0, h)
    // is a turn of 90 degrees about y.
    const float h = std::sqrt(0.5f);
    auto* offset = graph->CreatePlayable<AnimationOffsetPlayable>(Vector3f(0, 0, 2), Quaternionf(0, h, 0, h));
    ASSERT_TRUE(ConnectPlayables(graph->CreatePlayable<RootMotionSource>(1.0f), offset, 0, -1));
    AnimationNodeOutput& output = *NewOutput(true);
    // The input's position is turned first and moved afterwards: (1, 0, 0) becomes (0, 0, -1), and
    // adding (0, 0, 2) gives (0, 0, 1). In the other order the result would be (2, 0, -1).
    offset->ProcessRootMotion(context, input, output);
    // A quarter turn about y takes (1, 0, 0) to (0, 0, -1).
    ExpectNear(output.m_RootMotion->motionX.t, float4{0, 0, 1, 0});
    // The source's own rotation is the identity, so the offset's rotation comes out unchanged.
    ExpectNear(output.m_RootMotion->motionX.q, float4{0, h, 0, h});
}

TEST_F(AnimationPlayablePassTest, APosePlayablePlaysBackTheStateItCaptured)
{
    BindTwoClips();
    auto* pose = graph->CreatePlayable<AnimationPosePlayable>();
    pose->PrepareBindings(context);
    AnimationNodeOutput& captured = *NewOutput();
    captured.m_Values->m_FloatValues[0] = 42.0f;
    captured.m_ValueMask->m_FloatValues[0] = true;
    // Captures happen in this call, but just when one was requested before. Here none is pending,
    // so the 42 is passed by.
    pose->ClearInputsChanged(context, &captured);
    AnimationNodeOutput& before = *NewOutput();
    pose->ProcessAnimation(context, input, before);
    EXPECT_FALSE(FloatWritten(before)) << "nothing captured before a request";
    pose->RequestCapture();
    // This call serves the request and clears it. A further capture needs a new RequestCapture.
    pose->ClearInputsChanged(context, &captured);
    EXPECT_FALSE(pose->IsCapturePending());
    AnimationNodeOutput& output = *NewOutput();
    pose->ProcessAnimation(context, input, output);
    EXPECT_TRUE(FloatWritten(output));
    EXPECT_EQ(Float(output), 42.0f);
}

TEST_F(AnimationPlayablePassTest, TheFirstUpdateWithADeltaFiresAnEventAtTheStart)
{
    BindTwoClips();
    AddEvent(*first, 0.0f);
    AnimationClipPlayable* playable = ClipPlayable(first, 0.0);
    // ClipPlayable sets the time by hand. Clearing the flag makes the next UpdateTime count as the
    // start of playback and not as a continuation from a time already set.
    playable->ClearFlags(kPlayableTimeSet);
    std::vector<float> fired;
    // The steps cover 0 to 0.1 s and 0.1 to 0.2 s. Playback starts exactly on the event at 0,
    // which must still fire in the first window and must not come back in the second.
    for (double delta : {0.1, 0.1})
    {
        playable->UpdateTime(delta);
        dynamic_array<ClipEventWindow> windows;
        playable->CollectAnimationEvents(windows, 1.0f);
        ASSERT_EQ(windows.size(), 1u);
        EXPECT_EQ(windows[0].clipInfo.clipInstanceID, first->GetInstanceID());
        ForEachEventInWindow(*first, windows[0], [&fired](const AnimationEvent& event) { fired.push_back(event.time); });
    }
    EXPECT_EQ(fired, std::vector<float>{0.0f}) << "once, in the first update's window only";
}

TEST_F(AnimationPlayablePassTest, AWeightOfZeroGivesNoEventWindowUnlessAWindowFlagAsks)
{
    BindTwoClips();
    AddEvent(*first, 0.5f);
    struct Case
    {
        int32_t flags;
        float weight;
        size_t windows;
    };
    // A weight of 0 suppresses the window by default. Either of the two flags brings it back, and
    // the window then still carries its weight of 0.
    const Case cases[] = {{AnimationClipPlayable::kEventWindowDefault, 0.0f, 0}, {AnimationClipPlayable::kEventWindowDefault, 0.5f, 1},
                          {AnimationClipPlayable::kEventWindowFirstUpdate, 0.0f, 1}, {AnimationClipPlayable::kEventWindowTransition, 0.0f, 1}};
    for (const Case& c : cases)
    {
        AnimationClipPlayable* playable = ClipPlayable(first, 0.25);
        // UpdateTime is not called in this test, so the running state is set by hand. Without it
        // there would be no window whatever the weight and flags, as the last playable here shows.
        playable->SetUpdateState(AnimationClipPlayable::kRunning);
        playable->SetEventWindowFlags(c.flags);
        auto* mixer = graph->CreatePlayable<AnimationMixerPlayable>();
        ASSERT_TRUE(ConnectPlayables(playable, mixer, 0, -1));
        mixer->SetInputWeight(0, c.weight);
        dynamic_array<ClipEventWindow> windows;
        // The weight of 1 passed in is scaled by the mixer's input weight on the way down, so the
        // clip's window reports 0.5 for an input at 0.5.
        mixer->CollectAnimationEvents(windows, 1.0f);
        EXPECT_EQ(windows.size(), c.windows) << c.flags << " " << c.weight;
        if (!windows.empty())
            EXPECT_EQ(windows[0].clipInfo.weight, c.weight);
    }
    AnimationClipPlayable* never = ClipPlayable(first, 0.25);
    dynamic_array<ClipEventWindow> windows;
    never->CollectAnimationEvents(windows, 1.0f);
    EXPECT_TRUE(windows.empty()) << "a playable never updated has no window";
}

TEST_F(AnimationPlayablePassTest, ALoopingWindowPastTheEndCountsTheCycleAndATransitionEndsIt)
{
    AnimationClip& loop = DenseClip({PlayableFloatBinding(kFloatAttribute)}, 1, 1.0f, {0, 1}, 2.0f, true);
    AddEvent(loop, 1.0f);
    Bind({&loop});
    AnimationClipPlayable* playable = ClipPlayable(&loop, 1.5);
    // The second SetTime turns the earlier 1.5 into the previous time, and the event window runs
    // from that to the new time.
    playable->SetTime(2.5); // from 1.5 s to 2.5 s of a 2 s loop
    playable->SetUpdateState(AnimationClipPlayable::kRunning);
    dynamic_array<ClipEventWindow> windows;
    playable->CollectAnimationEvents(windows, 1.0f);
    ASSERT_EQ(windows.size(), 1u);
    EXPECT_NEAR(windows[0].fromTime, 1.5f, 1e-5f);
    EXPECT_NEAR(windows[0].toTime, 2.5f, 1e-5f) << "0.5 s into the next cycle, counted on from the first";
    EXPECT_EQ(windows[0].fireFlag, 1);

    // Leaving the state with a transition from 0.6 of the clip lasting 0.25
    // of it: the window ends at 1.2 + 0.5 s.
    gaitrix::TransitionConstant transition = {};
    // Both numbers are fractions of the 2 s clip: 0.6 x 2 = 1.2 s and 0.25 x 2 = 0.5 s. Their sum
    // of 1.7 s comes before the playable's 2.5 s, so it cuts the window short.
    transition.m_ExitTime = 0.6f;
    transition.m_TransitionDuration = 0.25f;
    playable->SetEventWindowTransition(&transition);
    // The state being left plays at the speed its record's second vector holds third.
    AnimatorStateInfo info = {};
    const float speed = 1.0f;
    // Byte 24 is 16 bytes for the first vector of four floats plus 8 for two floats of the second.
    std::memcpy(info.bytes + 24, &speed, sizeof(speed));
    playable->SetStateInfo(info);
    playable->SetEventWindowFlags(AnimationClipPlayable::kEventWindowTransition);
    windows.clear();
    // The weight passed in is 0, so the window exists here thanks to the transition flag set
    // above.
    playable->CollectAnimationEvents(windows, 0.0f);
    ASSERT_EQ(windows.size(), 1u);
    EXPECT_NEAR(windows[0].toTime, 1.7f, 1e-5f);
    EXPECT_NEAR(windows[0].fromTime, 1.5f, 1e-5f);
    EXPECT_EQ(windows[0].fireFlag, 1);
}

namespace
{
// The core's clip steps as a recording: what each call was handed.
struct StepCall
{
    const char* step;
    float normalizedTime;
    float normalizedPreviousTime;
    float phase;
    bool additive;
    bool loopBlend;
    float previousSample; // the first curve of the previous sample, for the root motion
    float currentSample;
};
// The step lambdas capture nothing, so their record lives in a static that all of them can reach.
// It outlasts a single test, which is why SetUp empties it.
std::vector<StepCall>& StepCalls()
{
    static std::vector<StepCall> calls;
    return calls;
}
StepCall Record(const char* step, const ClipEvaluationArguments& a, const gaitrix::ClipSampleBuffer* previous,
                const gaitrix::ClipSampleBuffer* current)
{
    // A sample of -1 means that the step was handed no such buffer. The first value is read
    // without checking a count, so the clips used here need at least one curve.
    return {step, a.normalizedTime, a.normalizedPreviousTime, a.phase, a.additive, a.loopBlend, previous != nullptr ? previous->values[0] : -1.0f,
            current != nullptr ? current->values[0] : -1.0f};
}
const ClipEvaluationSteps kRecordingSteps = {
    [](const ClipEvaluationArguments& a, const gaitrix::ClipSampleBuffer& previous, const gaitrix::ClipSampleBuffer& current, AnimationNodeOutput&) {
        StepCalls().push_back(Record("rootMotion", a, &previous, &current));
    },
    [](const ClipEvaluationArguments& a, AnimationNodeOutput&) { StepCalls().push_back(Record("adjust", a, nullptr, nullptr)); },
    [](const ClipEvaluationArguments& a, const gaitrix::ClipSampleBuffer& current, AnimationNodeOutput&) {
        StepCalls().push_back(Record("humanPose", a, nullptr, &current));
    },
};

class ClipStepsTest : public AnimationPlayablePassTest
{
protected:
    void SetUp() override
    {
        StepCalls().clear();
        SetClipEvaluationSteps(&kRecordingSteps);
    }
    void TearDown() override
    {
        // The steps are installed globally, so they are taken out again to keep later tests from
        // recording here.
        SetClipEvaluationSteps(nullptr);
        AnimationPlayablePassTest::TearDown();
    }
};
} // namespace

TEST_F(ClipStepsTest, TheCoresStepsGetTheNormalisedTimesThePhaseAndTheLayersFlags)
{
    // Two seconds, looping with loop blend; the float curve runs 2 to 4.
    AnimationClip& clip = DenseClip({PlayableFloatBinding(kFloatAttribute)}, 1, 0.5f, {2, 4}, 2.0f, true);
    // Set on the clip's constant itself, before binding. It has to arrive as loopBlend in the
    // adjust step's arguments.
    const_cast<gaitrix::ClipMuscleConstant*>(clip.GetMuscleClip())->m_LoopBlend = true;
    Bind({&clip});
    AnimationClipPlayable* playable = ClipPlayable(&clip, 0.5);
    // Over a length of 2 s the times normalise to 0.5 / 2 = 0.25 and 1.5 / 2 = 0.75. The float
    // rises by 1 per second from 2, so its samples there are 2.5 and 3.5.
    playable->SetTime(1.5); // from 0.5 s to 1.5 s
    input.additive = 1;

    // Without a humanoid context the first pass has no motion step.
    AnimationNodeOutput& generic = *NewOutput(true);
    playable->ProcessRootMotion(context, input, generic);
    EXPECT_TRUE(StepCalls().empty());

    // Both switches are on from here: the same first pass that recorded nothing above must now
    // reach the motion step.
    context.humanoid = true;
    context.humanoidPass = true;
    AnimationNodeOutput& output = *NewOutput(true, true);
    playable->ProcessRootMotion(context, input, output);
    playable->ProcessAnimation(context, input, output);
    // One call comes from the first pass and two from the second, with the adjustment before the
    // human pose.
    ASSERT_EQ(StepCalls().size(), 3u);
    const StepCall& motion = StepCalls()[0];
    EXPECT_STREQ(motion.step, "rootMotion");
    EXPECT_EQ(motion.normalizedTime, 0.75f);
    EXPECT_EQ(motion.normalizedPreviousTime, 0.25f);
    EXPECT_EQ(motion.previousSample, 2.5f) << "sampled at the previous time";
    EXPECT_EQ(motion.currentSample, 3.5f);
    EXPECT_STREQ(StepCalls()[1].step, "adjust");
    EXPECT_EQ(StepCalls()[1].phase, 0.75f);
    EXPECT_TRUE(StepCalls()[1].additive);
    EXPECT_TRUE(StepCalls()[1].loopBlend);
    EXPECT_STREQ(StepCalls()[2].step, "humanPose");
    EXPECT_EQ(StepCalls()[2].currentSample, 3.5f);
    // The recording steps leave the output alone, so this bit was set by the playable itself.
    EXPECT_NE(output.m_Status & kNodeApplyFootIK, 0u);
}
