/*
 * Forwards the scripts' Play, Pause and Stop to the native ParticleSystem behind self, through its
 * FromScript entry points.
 */
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/Scripting/Bindings/ParticlesAndPhysics/ParticlesAndPhysicsBindings.h"
#include "Runtime/Scripting/InternalCalls/InternalCallSelf.h"

namespace
{
ParticleSystem& SelfSystem(ScriptingObjectPtr& self) { return *ScriptingObjectToNativeOrThrow<ParticleSystem>(&self); }
}

void ParticleSystemBindings::Play(ScriptingObjectPtr self, bool withChildren) { SelfSystem(self).PlayFromScript(withChildren); }
void ParticleSystemBindings::Pause(ScriptingObjectPtr self, bool withChildren) { SelfSystem(self).PauseFromScript(withChildren); }
void ParticleSystemBindings::Stop(ScriptingObjectPtr self, bool withChildren, int32_t stopBehaviour)
{
    // stopBehaviour is passed on as the plain integer the script gave; its meaning is settled in
    // StopFromScript.
    SelfSystem(self).StopFromScript(withChildren, stopBehaviour);
}
