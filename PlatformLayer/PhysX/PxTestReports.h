#pragma once
#include "PlatformLayer/PhysX/PxSimulationEventCallback.h"

// For tests of the code that receives reports: reports queued here reach the
// scene's callback at its next fetchResults, after the step's own, as if the
// step had found them. Contact points are copied. Main thread, between steps.
namespace physx
{
class PxScene;

namespace test
{
void injectTriggerReport(PxScene& scene, const PxTriggerPair& pair);
void injectContactReport(PxScene& scene, const PxContactPairHeader& header, const PxContactPair& pair);
void injectConstraintBreak(PxScene& scene, const PxConstraintInfo& info);
}
}
