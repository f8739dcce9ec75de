#include <gtest/gtest.h>

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/ClipMuscleConstant.h"
#include "Runtime/Core/Objects/PPtr.h"
#include "Runtime/Loading/PersistentManager.h"
#include "Runtime/Player/PlayerFileNames.h"
#include "Tests/Support/DataFolder/DataFolderTest.h"
#include "Tools/Content/GameAnimationClips.h"
#include "Tools/Content/PlayerDataWriter.h"

using GameAnimationClipsTest = DataFolderTest;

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
    EXPECT_GT(halfway, glide.GetKey(1).value.z * 0.5f);
    ASSERT_EQ(clip->m_RotationCurves.size(), 1u);
    EXPECT_EQ(clip->m_RotationCurves[0].curve.GetKey(1).value, Quaternionf::identity);
    ASSERT_NE(clip->m_MuscleClip, nullptr) << "the stream always carries a constant";
    EXPECT_FALSE(clip->HasMuscleClip()) << "written with size 0";
}
