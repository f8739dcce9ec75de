#pragma once
#include <cstdint>

#include "PlatformLayer/Vurdel/VurdelObjectLayout.h"

// Time and the yield instructions. The engine recognises WaitForSeconds,
// WaitForFixedUpdate and WaitForEndOfFrame by class; the real-time wait is an
// enumerator it runs as a nested coroutine, testing the clock each frame.
namespace KestuEngine
{
struct WaitForSeconds_t : VurdelObject
{
    float m_Seconds;
};
// The base of script-defined waits: Current is null, MoveNext answers the
// virtual keepWaiting.
struct EnumeratorYieldInstruction_t : VurdelObject
{
};
// Its end time is fixed at construction, not when it is yielded.
struct WaitForRealSeconds_t : EnumeratorYieldInstruction_t
{
    float waitTime;
};

float Time_get_deltaTime();
float Time_get_unscaledTime();
float Time_get_unscaledDeltaTime();
int32_t Time_get_frameCount();
float Time_get_realtimeSinceStartup();

void WaitForSeconds_ctor(WaitForSeconds_t* self, float seconds);
void WaitForRealSeconds_ctor(WaitForRealSeconds_t* self, float time);
}
