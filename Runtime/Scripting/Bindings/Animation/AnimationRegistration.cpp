// The animation internal calls join the registration list.
#include "Runtime/Scripting/Bindings/Animation/AnimationBindings.h"

#define ICALL_FAMILY AnimationInternalCalls
#define ICALL_FAMILY_FILE "Runtime/Scripting/Bindings/Animation/AnimationBindings.inc"
#include "Runtime/Scripting/InternalCalls/RegisterInternalCallFamily.inc"
