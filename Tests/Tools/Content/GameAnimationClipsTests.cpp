/*
 * Writes the shared assets into a data folder and loads the game's two animation clips and two
 * animator controllers back from them. The clips are checked twice over: as editable curves with
 * their keys, and as the dense muscle clip, a flat array of samples ordered by frame and then by
 * curve. The controllers are followed from layer to state machine, state and blend tree down to
 * the clip they play. Sizes and pointers are asserted before they are indexed or followed, so a
 * bad file stops the test at that check.
 */
#include <gtest/gtest.h>

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimatorController.h"
#include "Runtime/Animation/ClipMuscleConstant.h"
#include "Runtime/Animation/Gaitrix/ControllerData/ControllerConstant.h"
#include "Runtime/Core/Objects/NativeTypes.h"
#include "Runtime/Core/Objects/PPtr.h"
#include "Runtime/Loading/PersistentManager.h"
#include "Runtime/Player/PlayerFileNames.h"
#include "Tests/Support/DataFolder/DataFolderTest.h"
#include "Tools/Content/GameAnimationClips.h"
#include "Tools/Content/GameAnimatorControllers.h"
#include "Tools/Content/PlayerDataWriter.h"

using GameAnimationClipsTest = DataFolderTest;

// The keys are compared with the constants the clip is built from, the dense samples with values
// worked out by hand, so an error in the baking shows even when the curves are right.
TEST_F(GameAnimationClipsTest, TheSlowingClipLoadsFromTheSharedAssetsWithItsCurves)
{
    std::string error;
    ASSERT_TRUE(WriteSharedAssets(FullPath(kSharedAssetsFileName), error)) << error;
    AnimationClip* clip =
        PPtr<AnimationClip>(GetPersistentManager().GetInstanceIDForPath(kSharedAssetsFileName, kFirstGameAnimationClipLocalIdentifier)).Get();
    ASSERT_NE(clip, nullptr);
    EXPECT_STREQ(clip->GetName(), kSlowingClipName);
    EXPECT_EQ(clip->m_SampleRate, 60.0f);
    ASSERT_EQ(clip->m_PositionCurves.size(), 1u);
    const AnimationCurveVec3& glide = clip->m_PositionCurves[0].curve;
    ASSERT_EQ(glide.GetKeyCount(), 2u);
    EXPECT_EQ(glide.GetKey(1).time, kSlowingClipLength);
    // Slowing: more of the way is covered in the first half than in the second.
    const float halfway = glide.Evaluate(kSlowingClipLength * 0.5f).z;
    // A steady glide would be exactly at half the distance here. With the slowing formula used
    // below, z at 0.75 s is 3 - 0.75 = 2.25, well past 1.5.
    EXPECT_GT(halfway, glide.GetKey(1).value.z * 0.5f);
    ASSERT_EQ(clip->m_RotationCurves.size(), 1u);
    EXPECT_EQ(clip->m_RotationCurves[0].curve.GetKey(1).value, Quaternionf::identity);
    // The player samples the dense muscle clip: 60 frames a second over
    // 1.5 s, each frame the root's position then its rotation.
    ASSERT_TRUE(clip->HasMuscleClip());
    EXPECT_EQ(clip->GetClipLength(), kSlowingClipLength);
    EXPECT_FALSE(clip->GetLoopTime());
    const gaitrix::DenseClip& dense = clip->GetMuscleClip()->m_Clip->m_DenseClip;
    // Three position components and four rotation components make seven curves, so component c of
    // frame f is at 7 * f + c.
    ASSERT_EQ(dense.m_CurveCount, 7u);
    // 1.5 s at 60 frames a second is 90 steps; both ends are sampled, which makes 91 frames.
    ASSERT_EQ(dense.m_FrameCount, 91);
    const float* first = dense.m_SampleArray.Get();
    // Frame 22, at 22/60 s: the glide z = 4 t - 4 t^2 / 3.
    EXPECT_NEAR(first[7 * 22 + 2], 4.0f * 0.3666667f - 4.0f * 0.3666667f * 0.3666667f / 3.0f, 1e-5f);
    // The last frame, at 1.5 s: 4 * 1.5 - 4 * 2.25 / 3 = 3.
    EXPECT_NEAR(first[7 * 90 + 2], 3.0f, 1e-6f);
    // Component 3 is the rotation's x. The value is -sin(0.1), half the angle of a lean of 0.2
    // radians about the x axis.
    EXPECT_NEAR(first[3], -0.0998334f, 1e-6f) << "leaning back at the start";
    // Component 6 is the rotation's w, which is 1 for the identity.
    EXPECT_NEAR(first[7 * 90 + 6], 1.0f, 1e-6f) << "upright at the end";
    const dynamic_array<GenericBinding>& bindings = clip->m_ClipBindingConstant.genericBindings;
    ASSERT_EQ(bindings.size(), 2u);
    // The root's own path: the CRC-32 of no characters.
    EXPECT_EQ(bindings[0].path, 0u);
    EXPECT_EQ(bindings[1].path, 0u);
    // The bindings stand in the order of the samples: attribute 1 is the position, 2 the rotation.
    EXPECT_EQ(bindings[0].attribute, 1u);
    EXPECT_EQ(bindings[1].attribute, 2u);
}

// The menu's intro moves and grows its title and, at its very end, calls
// the intro end on the animated object: the menu shows once it has played.
TEST_F(GameAnimationClipsTest, TheMenuIntroAnimatesItsTitleAndEndsWithTheFinishEvent)
{
    std::string error;
    ASSERT_TRUE(WriteSharedAssets(FullPath(kSharedAssetsFileName), error)) << error;
    AnimationClip* clip =
        PPtr<AnimationClip>(GetPersistentManager().GetInstanceIDForPath(kSharedAssetsFileName, kFirstGameAnimationClipLocalIdentifier + 1)).Get();
    ASSERT_NE(clip, nullptr);
    EXPECT_STREQ(clip->GetName(), kMenuIntroClipName);
    ASSERT_EQ(clip->m_PositionCurves.size(), 1u);
    ASSERT_EQ(clip->m_ScaleCurves.size(), 1u);
    // Both curves must drive the same child and have their second key at the clip's end, so the
    // move and the growth finish together.
    for (const Vector3Curve* curve : {&clip->m_PositionCurves[0], &clip->m_ScaleCurves[0]})
    {
        EXPECT_STREQ(curve->path.c_str(), kMenuIntroTitlePath);
        ASSERT_EQ(curve->curve.GetKeyCount(), 2u);
        EXPECT_EQ(curve->curve.GetKey(1).time, kMenuIntroClipLength);
    }
    EXPECT_EQ(clip->m_ScaleCurves[0].curve.GetKey(1).value, Vector3f(1, 1, 1)) << "full size when the menu shows";
    ASSERT_EQ(clip->m_Events.size(), 1u);
    // The event sits exactly on the clip's length, the same time as the last keys.
    EXPECT_EQ(clip->m_Events[0].time, kMenuIntroClipLength);
    EXPECT_STREQ(clip->m_Events[0].functionName.c_str(), "Finish");

    // The player samples the curves from the dense muscle clip: 60 frames a
    // second over 3 s, each frame the title's position then its scale.
    ASSERT_TRUE(clip->HasMuscleClip());
    EXPECT_EQ(clip->GetClipLength(), kMenuIntroClipLength);
    EXPECT_FALSE(clip->GetLoopTime());
    const gaitrix::DenseClip& dense = clip->GetMuscleClip()->m_Clip->m_DenseClip;
    ASSERT_EQ(dense.m_CurveCount, 6u);
    // 3 s at 60 frames a second is 180 steps, and with both ends sampled 181 frames.
    ASSERT_EQ(dense.m_FrameCount, 181);
    EXPECT_EQ(dense.m_SampleRate, 60.0f);
    // Checked before the pointer arithmetic below, which reaches up to sample 6 * 180 + 5 = 1085,
    // the last of the 1086.
    ASSERT_EQ(dense.m_SampleArraySize, 6u * 181u);
    const float* first = dense.m_SampleArray.Get();
    const float* last = first + 6 * 180;
    // Components 0 to 2 are the position and 3 to 5 the scale: the title drops from y = 3 to y = 1
    // while it grows from a fifth of its size to full size.
    for (int c = 0; c < 6; ++c)
    {
        const float start[] = {0, 3, 0, 0.2f, 0.2f, 0.2f};
        const float end[] = {0, 1, 0, 1, 1, 1};
        EXPECT_NEAR(first[c], start[c], 1e-6f) << c;
        EXPECT_NEAR(last[c], end[c], 1e-6f) << c;
    }
    // Frame 90 is 1.5 s into the clip and component 1 is y. Only the range between start and end
    // is checked, which leaves the easing free.
    EXPECT_LT(first[6 * 90 + 1], 3.0f) << "halfway the title has fallen";
    EXPECT_GT(first[6 * 90 + 1], 1.0f);
    const dynamic_array<GenericBinding>& bindings = clip->m_ClipBindingConstant.genericBindings;
    ASSERT_EQ(bindings.size(), 2u);
    // The path hash of "Title", and the position and scale channels.
    EXPECT_EQ(bindings[0].path, 0xEAF7576Fu);
    EXPECT_EQ(bindings[1].path, bindings[0].path);
    EXPECT_EQ(bindings[0].attribute, 1u);
    EXPECT_EQ(bindings[1].attribute, 3u);
    EXPECT_EQ(bindings[0].typeID, NativeType::Transform.classID);
}

// Follows the controller's constant down to its clip. It has one layer, one state machine and one
// state, so index 0 is used throughout, and each count is asserted before its array is read.
TEST_F(GameAnimationClipsTest, EachControllerLoadsWithItsOneStatePlayingItsClipOnce)
{
    struct Case
    {
        int64_t pathID;
        const char* controllerName;
        const char* stateName;
        const char* clipName;
    };
    // The second controller's identifier follows directly on the first, so the order of these rows
    // must match the order in the file.
    const Case cases[] = {{kFirstGameAnimatorControllerLocalIdentifier, kSlowingControllerName, kSlowingStateName, kSlowingClipName},
                          {kFirstGameAnimatorControllerLocalIdentifier + 1, kMenuIntroControllerName, kMenuIntroStateName, kMenuIntroClipName}};
    std::string error;
    ASSERT_TRUE(WriteSharedAssets(FullPath(kSharedAssetsFileName), error)) << error;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.controllerName);
        AnimatorController* controller = PPtr<AnimatorController>(GetPersistentManager().GetInstanceIDForPath(kSharedAssetsFileName, c.pathID)).Get();
        ASSERT_NE(controller, nullptr);
        EXPECT_STREQ(controller->GetName(), c.controllerName);
        ASSERT_NE(controller->GetControllerConstant(), nullptr) << "the constant passed its check after loading";
        const gaitrix::ControllerConstant& constant = *controller->GetControllerConstant();
        ASSERT_EQ(constant.m_LayerCount, 1u);
        ASSERT_EQ(constant.m_StateMachineCount, 1u);
        const gaitrix::StateMachineConstant& machine = *constant.m_StateMachineArray[0];
        ASSERT_EQ(machine.m_StateConstantCount, 1u);
        const gaitrix::StateConstant& state = *machine.m_StateConstantArray[0];
        // The state holds only the ID of its name; the controller turns it back into text.
        EXPECT_STREQ(controller->StringFromID(state.m_NameID), c.stateName);
        EXPECT_FALSE(state.m_Loop);
        const gaitrix::BlendTreeConstant* tree = gaitrix::GetBlendTreeForMotionSet(state, 0);
        ASSERT_NE(tree, nullptr);
        // The blend tree refers to its clip by number, and 0 stands for the one entry of the
        // controller's clip list checked next.
        EXPECT_EQ(tree->m_NodeArray[0]->m_ClipID, 0u);
        ASSERT_EQ(controller->GetAnimationClips().size(), 1u);
        const AnimationClip* clip = controller->GetAnimationClips()[0].Get();
        ASSERT_NE(clip, nullptr);
        EXPECT_STREQ(clip->GetName(), c.clipName);
    }
}
