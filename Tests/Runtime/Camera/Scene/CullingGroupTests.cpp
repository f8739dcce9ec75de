/*
 * Culls groups of bounding spheres against a camera and checks both the state byte of each sphere
 * and the events sent to script. A small script class with a static event method is built once;
 * its body copies what it receives into a global list that SetUp clears. The fixture owns the
 * groups and their sphere arrays, lists the groups globally and runs the culling for one camera at
 * a time. In a state byte, 0x80 is the visible bit and the low bits hold the distance band.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "PlatformLayer/Vurdel/VurdelClassBuilder.h"
#include "PlatformLayer/Vurdel/VurdelCorlib.h"
#include "Runtime/Camera/Scene/CullingGroup.h"
#include "Runtime/Camera/Scene/CullingTests.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Math/Random.h"
#include "Runtime/Scripting/CoreModuleScriptingClasses.h"
#include "Runtime/Scripting/LoadedScriptingImages.h"
#include "Tests/Runtime/Camera/Scene/SceneTestSupport.h"
#include "Tests/Support/CapturedLog.h"

namespace
{
// What KestuEngine.CullingGroup.SendEvents received, per call.
struct ReceivedCall
{
    VurdelObject* group;
    std::vector<CullingGroupEvent> events;
};
std::vector<ReceivedCall> s_Received;

// Copies the events out, so that they can be checked after the call has returned. A count of 0
// gives an entry with no events, which still shows that the call was made.
void SendEventsBody(VurdelObject* group, void* events, int32_t count)
{
    const CullingGroupEvent* first = static_cast<const CullingGroupEvent*>(events);
    s_Received.push_back(ReceivedCall{group, std::vector<CullingGroupEvent>(first, first + count)});
}

// The script side of culling groups in its simplest form: the class and
// its static event method in "KestuEngine.dll".
VurdelClass* CullingGroupClass()
{
    // The initializer runs once per process, so the image list and the table of core classes are
    // set up a single time for all tests here.
    static VurdelClass* klass = [] {
        const VurdelCorlib& corlib = vurdel::Corlib();
        VurdelImage* image = vurdel::CreateImage("KestuEngine.dll");
        vurdel::ClassBuilder builder(image, "KestuEngine", "CullingGroup");
        // The parameter types must match SendEventsBody: the group object, the address of the
        // events and their count.
        builder.Method(vurdel::StaticMethod("SendEvents", &SendEventsBody, nullptr,
                                            {vurdel_class_get_type(corlib.object), vurdel_class_get_type(corlib.intPtr),
                                             vurdel_class_get_type(corlib.int32)}));
        VurdelClass* built = builder.Build();
        // The rest of the core table is missing here: its reports are not this suite's.
        CapturedLog quiet;
        dynamic_array<ScriptingImagePtr> images(kMemScriptManager);
        images.push_back(image);
        SetLoadedScriptingImages(images);
        // The rebuild looks for classes in the loaded images, so it has to follow
        // SetLoadedScriptingImages.
        RebuildCoreModuleScriptingClasses();
        return built;
    }();
    return klass;
}

// The planes come from the projection alone, with no view matrix, so world space is camera space
// and the view runs down the negative z axis, from 0.3 to 100.
SceneCullingParameters CameraLookingDownZ()
{
    SceneCullingParameters parameters;
    Matrix4x4f projection;
    projection.SetPerspective(60.0f, 1.0f, 0.3f, 100.0f);
    ExtractProjectionPlanes(projection, parameters.cullingPlanes);
    parameters.cullingPlaneCount = kMaxCullingPlanes;
    return parameters;
}

constexpr InstanceID kCamera = 77;
constexpr InstanceID kOtherCamera = 78;

class CullingGroupTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        s_Received.clear();
        CullingGroupClass();
        // Without the method in the table no event could arrive, and the tests that expect none
        // would pass for the wrong reason.
        ASSERT_NE(GetCoreModuleScriptingClasses().cullingGroup_SendEvents, nullptr);
    }
    // Takes a flat array of x, y, z and radius per sphere, hence the division by 4. The group
    // reads this array in place, so a test can move a sphere by writing to sphereStorage. When the
    // outer vector grows, the inner vectors are moved and their buffers keep their addresses.
    CullingGroup& MakeGroup(std::vector<float> spheres, InstanceID camera = kCamera)
    {
        groups.push_back(std::make_unique<CullingGroup>());
        sphereStorage.push_back(std::move(spheres));
        CullingGroup& group = *groups.back();
        group.m_ScriptObject.AcquireStrong(vurdel_object_new(CullingGroupClass()));
        group.SetBoundingSpheres(sphereStorage.back().data(), static_cast<int32_t>(sphereStorage.back().size() / 4));
        group.SetTargetCamera(camera);
        group.SetListed(true);
        return group;
    }
    void Cull(InstanceID camera = kCamera)
    {
        CullCullingGroups(GetCullingGroups(), parameters, camera, nullptr, JobFence());
    }

    ScopedJobSystem jobs{2};
    SceneCullingParameters parameters = CameraLookingDownZ();
    std::vector<std::unique_ptr<CullingGroup>> groups;
    std::vector<std::vector<float>> sphereStorage;
};

TEST_F(CullingGroupTest, BecameVisibleIsSentBeforeTheOtherChanges)
{
    // Spheres 0 and 2 lie in front of the camera at z -10 and -20, sphere 1 behind it at z 10.
    CullingGroup& group = MakeGroup({0, 0, -10, 1, 0, 0, 10, 1, 0, 0, -20, 1});
    Cull();
    ASSERT_EQ(s_Received.size(), 2u) << "both calls even when one is empty";
    EXPECT_EQ(s_Received[0].group, group.m_ScriptObject.Resolve());
    ASSERT_EQ(s_Received[0].events.size(), 2u);
    EXPECT_EQ(s_Received[0].events[0].index, 0);
    EXPECT_EQ(s_Received[0].events[0].previousState, 0);
    EXPECT_EQ(s_Received[0].events[0].currentState, 0x80);
    EXPECT_EQ(s_Received[0].events[1].index, 2);
    EXPECT_TRUE(s_Received[1].events.empty());
    // The sphere behind the camera moves into view, the first one out of it.
    sphereStorage[0][2] = 30;
    // A sphere's z is at its index times 4 plus 2, so element 6 belongs to sphere 1.
    sphereStorage[0][6] = -30;
    s_Received.clear();
    Cull();
    ASSERT_EQ(s_Received.size(), 2u);
    ASSERT_EQ(s_Received[0].events.size(), 1u);
    EXPECT_EQ(s_Received[0].events[0].index, 1);
    ASSERT_EQ(s_Received[1].events.size(), 1u);
    EXPECT_EQ(s_Received[1].events[0].index, 0);
    EXPECT_EQ(s_Received[1].events[0].previousState, 0x80);
    // The second call carries what did not become visible; here sphere 0 loses the visible bit and
    // stays in band 0.
    EXPECT_EQ(s_Received[1].events[0].currentState, 0x00);
    // Nothing changed: two empty calls.
    s_Received.clear();
    Cull();
    ASSERT_EQ(s_Received.size(), 2u);
    EXPECT_TRUE(s_Received[0].events.empty() && s_Received[1].events.empty());
}

TEST_F(CullingGroupTest, AnotherCamerasGroupIsProcessedWithoutEvents)
{
    CullingGroup& plain = MakeGroup({0, 0, -10, 1}, kOtherCamera);
    CullingGroup& banded = MakeGroup({0, 0, -10, 1, 0, 0, -50, 1}, kOtherCamera);
    // One threshold makes two bands: 0 up to a distance of 20, and 1 beyond it.
    const float distances[] = {20.0f};
    banded.SetBoundingDistances(distances, 1);
    Cull(kOtherCamera);
    EXPECT_EQ(plain.GetState(0), 0x80);
    EXPECT_EQ(banded.GetState(0), 0x80);
    EXPECT_EQ(banded.GetState(1), 0x01) << "beyond the last band: hidden";
    s_Received.clear();
    sphereStorage[1][2] = -60;  // sphere 0 of the banded group moves to band 1
    // The groups target kOtherCamera, so culling for kCamera sends nothing and clears their
    // visible bits, but still brings the bands up to date.
    Cull(kCamera);
    EXPECT_TRUE(s_Received.empty());
    EXPECT_EQ(plain.GetState(0), 0x00) << "visible bit cleared";
    EXPECT_EQ(banded.GetState(0), 0x01) << "band rewritten, visible bit cleared";
    EXPECT_EQ(banded.GetState(1), 0x01);
}

TEST_F(CullingGroupTest, DistanceBands)
{
    // Reference point at the origin; thresholds 10 and 20 (squared 100, 400).
    CullingGroup& group = MakeGroup({0, 0, -10, 0,    // exactly at the first threshold: nearer band
                                     0, 0, -10.5f, 0, // beyond it
                                     0, 0, -21, 3,    // 441 - 9 = 432 > 400: beyond the last band
                                     0, 0, -5, 0});
    const float distances[] = {10.0f, 20.0f};
    group.SetBoundingDistances(distances, 2);
    group.SetKeepBeyondLastBand(true);
    Cull();
    EXPECT_EQ(group.GetState(0), 0x80);
    // 10.5 squared is 110.25, between 100 and 400, so the sphere is in band 1 and visible: 0x80 |
    // 0x01.
    EXPECT_EQ(group.GetState(1), 0x81);
    EXPECT_EQ(group.GetState(2), 0x82);
    EXPECT_EQ(group.GetState(3), 0x80);
    // Now the last band hides its spheres. The band number is still written, only the visible bit
    // goes.
    group.SetKeepBeyondLastBand(false);
    Cull();
    EXPECT_EQ(group.GetState(2), 0x02) << "in view, but beyond the last band";
    group.SetReferencePoint(Vector3f(0, 0, -21));
    Cull();
    // The reference point is now the sphere's own centre: 0 - 9 is below 100, which puts it back
    // in band 0.
    EXPECT_EQ(group.GetState(2), 0x80);
}

TEST_F(CullingGroupTest, NoGroupsOrNoSpheresScheduleNothing)
{
    Cull();
    EXPECT_TRUE(s_Received.empty());
    MakeGroup({});
    Cull();
    EXPECT_TRUE(s_Received.empty()) << "no spheres, no job, no events";
}

TEST_F(CullingGroupTest, ManyGroupsSplitOverJobsMatchOneTestPerSphere)
{
    Rand random(99);
    for (int g = 0; g < 5; ++g)
    {
        std::vector<float> spheres;
        // The groups hold 700, 731, 762, 793 and 824 spheres. The uneven sizes keep the groups
        // from all splitting at the same places.
        for (int i = 0; i < 700 + g * 31; ++i)
        {
            // x and y run from -100 to 99 and z from -150 to 49, so spheres fall inside the view,
            // beside it, behind the camera and past the far plane.
            spheres.push_back(static_cast<float>(random.Get() % 200) - 100.0f);
            spheres.push_back(static_cast<float>(random.Get() % 200) - 100.0f);
            spheres.push_back(static_cast<float>(random.Get() % 200) - 150.0f);
            spheres.push_back(static_cast<float>(random.Get() % 5));
        }
        MakeGroup(std::move(spheres));
    }
    ScopedJobSystem eight(8);
    Cull();
    for (size_t g = 0; g < groups.size(); ++g)
    {
        for (int i = 0; i < groups[g]->GetSphereCount(); ++i)
        {
            const float* s = &sphereStorage[g][static_cast<size_t>(i) * 4];
            // A sphere is inside when its centre is no further than its radius behind each plane;
            // touching counts as inside. No distances are set, so the band is 0 and the state is
            // either 0x80 or 0x00.
            bool inside = true;
            for (int p = 0; p < kMaxCullingPlanes; ++p)
                inside = inside && parameters.cullingPlanes[p].GetDistanceToPoint(Vector3f(s[0], s[1], s[2])) >= -s[3];
            ASSERT_EQ(groups[g]->GetState(i), inside ? 0x80 : 0x00) << g << " " << i;
        }
    }
}

TEST_F(CullingGroupTest, UnlistingMovesTheLastGroupIntoTheFreedIndex)
{
    CullingGroup& a = MakeGroup({});
    CullingGroup& b = MakeGroup({});
    CullingGroup& c = MakeGroup({});
    // The list a, b, c becomes c, b: the last entry fills the hole, and its stored index must
    // change with it.
    a.SetListed(false);
    EXPECT_EQ(a.GetListIndex(), -1);
    EXPECT_EQ(c.GetListIndex(), 0);
    EXPECT_EQ(b.GetListIndex(), 1);
    ASSERT_EQ(GetCullingGroups().size(), 2u);
    EXPECT_EQ(GetCullingGroups()[0], &c);
    // Repeating a request must change nothing; a second unlisting of a would otherwise work with
    // index -1.
    a.SetListed(false);
    b.SetListed(true);
    EXPECT_EQ(GetCullingGroups().size(), 2u) << "already in the state asked for";
    groups.clear();
    EXPECT_TRUE(GetCullingGroups().empty()) << "destruction unlists";
}

TEST_F(CullingGroupTest, TheSphereCountComesWithTheArray)
{
    CullingGroup& group = MakeGroup({0, 0, -10, 1, 0, 0, -10, 1});
    EXPECT_EQ(group.GetSphereCount(), 2);
    // A null array counts as no spheres, whatever count comes with it.
    group.SetBoundingSpheres(nullptr, 5);
    EXPECT_EQ(group.GetSphereCount(), 0);
    Cull();
    EXPECT_TRUE(s_Received.empty()) << "no spheres left: no job and no events";
}
}
