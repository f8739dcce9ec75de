// The game service's internal calls join the registration list.
#include "Runtime/Scripting/Bindings/GameCenter/GameCenterBindings.h"

#define ICALL_FAMILY GameCenterInternalCalls
#define ICALL_FAMILY_FILE "Runtime/Scripting/Bindings/GameCenter/GameCenterBindings.inc"
#include "Runtime/Scripting/InternalCalls/RegisterInternalCallFamily.inc"
