// The audio internal calls join the registration list.
#include "Runtime/Scripting/Bindings/Audio/AudioBindings.h"

#define ICALL_FAMILY AudioInternalCalls
#define ICALL_FAMILY_FILE "Runtime/Scripting/Bindings/Audio/AudioBindings.inc"
#include "Runtime/Scripting/InternalCalls/RegisterInternalCallFamily.inc"
