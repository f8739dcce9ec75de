#include "Runtime/Camera/Probes/ReflectionProbe.h"
#include "Runtime/Camera/Probes/ReflectionProbeManager.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Core/GameObjects/DestroyingObjects.h"
#include "Runtime/Core/GameObjects/Transform/Transform.h"
#include "Tests/Runtime/Camera/CameraTestSupport.h"

namespace
{
using ReflectionProbeFrameTest = CameraTest;

// The off-screen walk of the frame queues the every-frame probes and
// rebuilds the culling data that the frame's cameras copy afterwards.
TEST_F(ReflectionProbeFrameTest, TheOffscreenWalkQueuesEveryFrameProbesAndRebuildsTheCullingData)
{
    GameObject* gameObject = CreateGameObject("Probe", true, 0, {"Transform", "ReflectionProbe"});
    gameObject->QueryComponent<Transform>()->SetPosition(Vector3f(3, 0, 0));
    ReflectionProbe& probe = *gameObject->QueryComponent<ReflectionProbe>();
    probe.mode = kReflectionProbeModeRealtime;
    probe.refreshMode = 1;
    ReflectionProbeManager& probes = GetReflectionProbeManager();
    EXPECT_TRUE(probes.GetCullingData().bounds.empty());

    GetRenderManager().RenderOffscreenCameras();
    EXPECT_TRUE(probe.refreshPending);
    EXPECT_EQ(probes.GetTimeSlicedRequests().size(), 3u);
    ASSERT_EQ(probes.GetCullingData().bounds.size(), 1u);
    EXPECT_EQ(probes.GetCullingData().bounds[0].GetCenter(), Vector3f(3, 0, 0));
    EXPECT_EQ(probe.cullingIndex, 0);

    // Still pending the next frame: nothing more is queued.
    GetRenderManager().RenderOffscreenCameras();
    EXPECT_EQ(probes.GetTimeSlicedRequests().size(), 3u);
    DestroyObjectChecked(gameObject);
    EXPECT_TRUE(probes.GetTimeSlicedRequests().empty());
}
}  // namespace
