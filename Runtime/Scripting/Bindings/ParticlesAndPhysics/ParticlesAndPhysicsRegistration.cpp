// The particle-system and physics internal calls join the registration list.
#include "Runtime/Scripting/Bindings/ParticlesAndPhysics/ParticlesAndPhysicsBindings.h"

#define ICALL_FAMILY ParticlesAndPhysicsInternalCalls
#define ICALL_FAMILY_FILE "Runtime/Scripting/Bindings/ParticlesAndPhysics/ParticlesAndPhysicsBindings.inc"
#include "Runtime/Scripting/InternalCalls/RegisterInternalCallFamily.inc"
