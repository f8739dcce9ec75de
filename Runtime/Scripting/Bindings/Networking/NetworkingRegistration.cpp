// The legacy multiplayer classes' internal calls join the registration list.
#include "Runtime/Scripting/Bindings/Networking/NetworkingBindings.h"

#define ICALL_FAMILY NetworkingInternalCalls
#define ICALL_FAMILY_FILE "Runtime/Scripting/Bindings/Networking/NetworkingBindings.inc"
#include "Runtime/Scripting/InternalCalls/RegisterInternalCallFamily.inc"
