#include <cstdio>

#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "PlatformLayer/Vurdel/VurdelRuntime.h"
#include "Scripts/Engine/Behaviour.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/ScriptSupport.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/Behaviours/SmallBehaviours.h"

// The player's end-to-end probe of the game's slowing object: every
// LateUpdate, once its animator has written the frame's pose, it logs the
// speed the object's AnimatorSlowdown gave the animator this frame, the
// local position's z and the local rotation's x.
namespace EndToEnd
{
using namespace KestuEngine;

struct SlowingProbe_t : VurdelBehaviour_t
{
};

void SlowingProbe_LateUpdate(SlowingProbe_t* self)
{
    VURDEL_METHOD_FRAME(SlowingProbe_LateUpdate);
    const AnimatorSlowdown_t* slowdown = Component_GetComponent_T<AnimatorSlowdown_t>(self);
    if (slowdown == nullptr)
        return;
    Transform_t* transform = Component_get_transform(self);
    const Vector3_t at = Transform_get_localPosition(transform);
    const Quaternion_t turn = Transform_get_localRotation(transform);
    char line[96];
    std::snprintf(line, sizeof(line), "slowing: speed %.6f z %.6f lean %.6f", slowdown->speedValue, at.z, turn.x);
    LogThroughDebugHandler(3, vurdel::NewString(line), nullptr);
}

VURDEL_CLASS(SlowingProbe_t, "Assembly - EndToEnd.dll", "public class EndToEnd.SlowingProbe : VurdelBehaviour")
{
    VURDEL_METHOD("private void LateUpdate()", SlowingProbe_LateUpdate);
}
}
