/*
 * Forwards play, pause and stop requests from managed code to the engine's internal calls and
 * keeps no state of its own. The forms without arguments fill in defaults and go through the forms
 * with arguments, so each control reaches the engine in one place. The class table at the end ties
 * both sets to their managed signatures.
 */
#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "Runtime/Scripting/Bindings/ParticlesAndPhysics/ParticlesAndPhysicsBindings.h"
#include "Runtime/Scripting/InternalCalls/InternalCallCaller.h"
#include "Scripts/Engine/ParticleSystem.h"

// The particle system's play controls; the short forms act on the children
// too.
namespace KestuEngine
{
namespace
{
// Has to equal StopEmitting in the enum declared below, because the engine receives the bare
// integer.
constexpr int32_t kStopEmitting = 1;  // emitted particles live out their lives
}

void ParticleSystem_PlayChildren(ParticleSystem_t* self, bool withChildren)
{
    KESTU_ICALL(ParticlesAndPhysicsInternalCalls, "KestuEngine.ParticleSystem::Play(System.Boolean)")(self, withChildren);
}
void ParticleSystem_PauseChildren(ParticleSystem_t* self, bool withChildren)
{
    KESTU_ICALL(ParticlesAndPhysicsInternalCalls, "KestuEngine.ParticleSystem::Pause(System.Boolean)")(self, withChildren);
}
void ParticleSystem_StopChildren(ParticleSystem_t* self, bool withChildren, int32_t stopBehavior)
{
    // stopBehavior is passed on without a range check.
    KESTU_ICALL(ParticlesAndPhysicsInternalCalls, "KestuEngine.ParticleSystem::Stop(System.Boolean,KestuEngine.ParticleSystemStopBehavior)")(
        self, withChildren, stopBehavior);
}
void ParticleSystem_Play(ParticleSystem_t* self) { ParticleSystem_PlayChildren(self, true); }
void ParticleSystem_Pause(ParticleSystem_t* self) { ParticleSystem_PauseChildren(self, true); }
// Live particles fade out on their own here; removing them at once takes the longer form with 0,
// StopEmittingAndClear.
void ParticleSystem_Stop(ParticleSystem_t* self) { ParticleSystem_StopChildren(self, true, kStopEmitting); }

VURDEL_TYPE("KestuEngine.dll", "public enum KestuEngine.ParticleSystemStopBehavior { StopEmittingAndClear = 0, StopEmitting = 1 }") {}

VURDEL_CLASS(ParticleSystem_t, "KestuEngine.dll", "public sealed class KestuEngine.ParticleSystem : Component")
{
    VURDEL_METHOD("public void Play(bool withChildren)", ParticleSystem_PlayChildren);
    VURDEL_METHOD("public void Play()", ParticleSystem_Play);
    VURDEL_METHOD("public void Pause(bool withChildren)", ParticleSystem_PauseChildren);
    VURDEL_METHOD("public void Pause()", ParticleSystem_Pause);
    VURDEL_METHOD("public void Stop(bool withChildren, ParticleSystemStopBehavior stopBehavior)", ParticleSystem_StopChildren);
    VURDEL_METHOD("public void Stop()", ParticleSystem_Stop);
}
}
