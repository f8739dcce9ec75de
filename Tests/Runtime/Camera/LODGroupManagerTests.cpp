/*
 * Checks how LOD groups are stored, how a level mask is chosen for a camera and how cross-fade
 * data is encoded. Describe builds a group description, AddGroup or UpdateGroup turns it into a
 * record, and ComputeForCamera compares a distance metric with the relative sizes of the levels,
 * which are the group's size divided by the screen height. An answer is kept per camera for about
 * a millisecond, so cases move the fixture's clock between calls to get a fresh one.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <memory>
#include <vector>

#include "Runtime/Camera/LODGroupManager.h"
#include "Runtime/Camera/Scene/CullingParameters.h"
#include "Runtime/Time/StartupClock.h"
#include "Tests/Support/CapturedLog.h"

namespace
{
// A manager of its own and a clock the case moves.
class LODGroups : public ::testing::Test
{
protected:
    LODGroups() { SetStartupClockSource([](void* self) { return static_cast<LODGroups*>(self)->now; }, this); }
    // The clock source holds a pointer to this fixture, so it must be taken away before the
    // fixture is gone.
    ~LODGroups() override { SetStartupClockSource(nullptr, nullptr); }

    // Levels showing below the heights (screen-relative), each with one
    // renderer; the group sits at its reference point, size 1.
    LODGroupDescription& Describe(std::vector<float> heights, int32_t fadeMode = kLODFadeNone, const Vector3f& at = Vector3f(0, 0, 0))
    {
        // Descriptions are held by pointer, so the returned reference survives later calls that
        // grow the vector; the manager's records also point back at them.
        descriptions.push_back(std::make_unique<LODGroupDescription>());
        LODGroupDescription& group = *descriptions.back();
        group.instanceID = 4242;
        group.localReferencePoint = at;
        group.fadeMode = fadeMode;
        group.levelCount = static_cast<int32_t>(heights.size());
        for (size_t i = 0; i < heights.size(); ++i)
        {
            group.levels[i].screenRelativeHeight = heights[i];
            group.levels[i].fadeTransitionWidth = 0.1f;
            group.levels[i].renderers = &kRenderers[i];
            group.levels[i].rendererCount = 1;
        }
        return group;
    }
    static CullingParameters Perspective(const Vector3f& position)
    {
        CullingParameters parameters;
        parameters.lodPosition = position;
        parameters.lodFieldOfView = 60.0f;
        parameters.orthographic = false;
        return parameters;
    }

    static constexpr InstanceID kRenderers[kMaximumLODLevels] = {1001, 1002, 1003, 1004, 1005, 1006, 1007, 1008};
    double now = 10.0;
    CapturedLog log;
    std::vector<std::unique_ptr<LODGroupDescription>> descriptions;
    // Declared last and so destroyed first, while the descriptions its records point to still
    // exist.
    LODGroupManager manager;
};

// The warning count adds up, one from AddGroup and one for each UpdateGroup, until the log is
// cleared. The warning needs cross-fading, a full eight levels and a renderer in the last of them;
// the end of the case takes away the renderer, then puts it back and takes away the fading.
TEST_F(LODGroups, CrossFadingEightLevelsWarnsOncePerUpdateThatTheLastCannotFadeOut)
{
    LODGroupDescription& group = Describe({0.9f, 0.8f, 0.7f, 0.6f, 0.5f, 0.4f, 0.3f, 0.2f}, kLODFadeCrossFade);
    const uint32_t index = manager.AddGroup(group);
    EXPECT_EQ(log.CountContaining("Cross-fading from LOD7 to Culled is disabled."), 1u);
    ASSERT_FALSE(log.Entries().empty());
    EXPECT_EQ(log.Entries().back().instanceID, 4242) << "named by the group";
    manager.UpdateGroup(index, group, Vector3f(0, 0, 0), 1.0f);
    EXPECT_EQ(log.CountContaining("Cross-fading from LOD7 to Culled is disabled."), 2u);
    EXPECT_EQ(manager.GetGroup(index).fadeInfo[7], 0u) << "no band on the last level";
    EXPECT_GT(manager.GetGroup(index).fadeInfo[6], 0u);

    // Animated, the eighth level takes the marker and the warning still comes.
    group.animateCrossFading = true;
    manager.UpdateGroup(index, group, Vector3f(0, 0, 0), 1.0f);
    EXPECT_EQ(manager.GetGroup(index).fadeInfo[7], 0x80000003u);
    EXPECT_EQ(log.CountContaining("Cross-fading from LOD7 to Culled is disabled."), 3u);
    group.animateCrossFading = false;

    // Without a renderer in the last level there is nothing to warn about.
    log.Clear();
    group.levels[7].rendererCount = 0;
    manager.UpdateGroup(index, group, Vector3f(0, 0, 0), 1.0f);
    EXPECT_EQ(log.CountContaining("Cross-fading"), 0u);
    // Nor without cross-fading.
    group.levels[7].rendererCount = 1;
    group.fadeMode = kLODFadeNone;
    manager.UpdateGroup(index, group, Vector3f(0, 0, 0), 1.0f);
    EXPECT_EQ(log.CountContaining("Cross-fading"), 0u);
}

TEST_F(LODGroups, AnimatedCrossFadingMarksTheFirstLevelAndFadesTheOthersInFromTheirPrevious)
{
    LODGroupDescription& group = Describe({0.6f, 0.3f, 0.1f}, kLODFadeCrossFade);
    group.animateCrossFading = true;
    const LODGroupData& record = manager.GetGroup(manager.AddGroup(group));
    EXPECT_EQ(record.fadeInfo[0], kLODFadeAnimated);
    EXPECT_EQ(record.fadeInfo[1], 0x80000003u);
    EXPECT_EQ(record.fadeInfo[2], 0x80000003u);
    // The group has size 1 and the last level ends at height 0.1, so the distance is 1 / 0.1 = 10.
    EXPECT_FLOAT_EQ(record.maxDistance, 10.0f) << "the last level's relative size";
}

// The metric factor is about 1.155. Distance 1 gives 1.155, below 2, so level 0 and mask 1;
// distance 10 gives 11.5, between 2 and 20, so level 1 and mask 2; distance 100 gives 115, beyond
// 20, so mask 0.
TEST_F(LODGroups, TwoComputationsWithinAMillisecondGiveTheFirstAnswer)
{
    const uint32_t index = manager.AddGroup(Describe({0.5f, 0.05f}));
    // Relative sizes 2 and 20; the metric is 2 tan(30 degrees) times the distance.
    LODCameraResult first = manager.ComputeForCamera(Perspective(Vector3f(0, 0, 1)), 7, 0.0f);
    ASSERT_EQ(first.count, 2u);
    EXPECT_EQ(first.masks[index], 1u);

    now += 0.0005;
    LODCameraResult again = manager.ComputeForCamera(Perspective(Vector3f(0, 0, 10)), 7, 0.0f);
    EXPECT_EQ(again.masks[index], 1u) << "kept";
    // Another camera computes its own answer.
    EXPECT_EQ(manager.ComputeForCamera(Perspective(Vector3f(0, 0, 10)), 8, 0.0f).masks[index], 2u);

    now += 0.002;
    EXPECT_EQ(manager.ComputeForCamera(Perspective(Vector3f(0, 0, 10)), 7, 0.0f).masks[index], 2u);
    now += 0.002;
    EXPECT_EQ(manager.ComputeForCamera(Perspective(Vector3f(0, 0, 100)), 7, 0.0f).masks[index], 0u) << "culled beyond the last level";
    EXPECT_EQ(manager.GetCameraCount(), 2u);

    // Half a second unused: the data goes.
    now += 0.6;
    manager.RemoveStaleCameras();
    EXPECT_EQ(manager.GetCameraCount(), 0u);
}

TEST_F(LODGroups, AnOrthographicCameraPicksTheSameLevelAtAnyDistance)
{
    const uint32_t nearGroup = manager.AddGroup(Describe({0.5f, 0.05f}, kLODFadeNone, Vector3f(0, 0, 1)));
    const uint32_t farGroup = manager.AddGroup(Describe({0.5f, 0.05f}, kLODFadeNone, Vector3f(0, 0, 900)));
    CullingParameters parameters = Perspective(Vector3f(0, 0, 0));
    parameters.orthographic = true;
    parameters.orthographicSize = 5.0f;  // metric 10 everywhere: level 1
    LODCameraResult result = manager.ComputeForCamera(parameters, 7, 0.0f);
    EXPECT_EQ(result.masks[nearGroup], 2u);
    EXPECT_EQ(result.masks[farGroup], 2u);

    // Seen in perspective, the far one is culled.
    now += 0.01;
    // More than a millisecond has passed, so camera 7 is computed anew. Distance 1 gives 1.155 and
    // level 0; distance 900 gives about 1039, far beyond 20.
    result = manager.ComputeForCamera(Perspective(Vector3f(0, 0, 0)), 7, 0.0f);
    EXPECT_EQ(result.masks[nearGroup], 1u);
    EXPECT_EQ(result.masks[farGroup], 0u);
}

TEST_F(LODGroups, ADistanceBandCrossFadesIntoTheNextLevel)
{
    LODGroupDescription& group = Describe({0.5f, 0.05f}, kLODFadeCrossFade);
    group.levels[0].fadeTransitionWidth = 0.5f;
    const uint32_t index = manager.AddGroup(group);
    const LODGroupData& record = manager.GetGroup(index);
    // Level 0 ends at relative size 2; its band reaches back to 1 / 0.75.
    const float band = 2.0f - 1.0f / 0.75f;
    // The band starts at height 0.75, halfway between 0.5 and 1, so it is 2 - 1.333 = 0.667 long.
    // The record keeps the float's bits in an integer, hence the cast.
    EXPECT_FLOAT_EQ(std::bit_cast<float>(record.fadeInfo[0]), band);
    const float scale = 2.0f * std::tan(30.0f * 3.14159265f / 180.0f);
    // A quarter of the band is left before level 0 ends, at metric 1.833, which gives the fade of
    // 0.25. Dividing by the scale turns the metric back into a distance.
    const float metric = 2.0f - band / 4.0f;
    LODCameraResult result = manager.ComputeForCamera(Perspective(Vector3f(0, 0, metric / scale)), 7, 0.0f);
    EXPECT_EQ(result.masks[index], 3u) << "both levels inside the band";
    EXPECT_NEAR(result.fades[index], 0.25f, 1e-3f);
}

TEST_F(LODGroups, RemovingAGroupMovesTheLastRecordIntoItsIndex)
{
    LODGroupDescription& first = Describe({0.5f});
    LODGroupDescription& second = Describe({0.4f});
    LODGroupDescription& third = Describe({0.3f});
    const uint32_t a = manager.AddGroup(first);
    manager.AddGroup(second);
    manager.AddGroup(third);
    EXPECT_EQ(manager.GetGroupCount(), 4u) << "record 0 is the dummy";
    // The records are the dummy, then first, second and third at 1 to 3. Removing 1 moves third
    // from 3 to 1 and returns it, so the caller can learn whose index changed.
    EXPECT_EQ(manager.RemoveGroup(a), &third);
    EXPECT_EQ(manager.GetGroup(a).group, &third);
    EXPECT_EQ(manager.RemoveGroup(3), nullptr) << "out of range";
    // Index 2 now holds second, the last record. Unlike the call before, this one does remove a
    // group although it returns null, which the count of 2, the dummy and third, confirms.
    EXPECT_EQ(manager.RemoveGroup(manager.GetGroupCount() - 1), nullptr) << "the last moves nothing";
    EXPECT_EQ(manager.GetGroupCount(), 2u);
    EXPECT_EQ(GetLevelMaskForRenderer(third, 1001), 1u);
    EXPECT_EQ(GetLevelMaskForRenderer(third, 1002), 0u);
}
} // namespace
