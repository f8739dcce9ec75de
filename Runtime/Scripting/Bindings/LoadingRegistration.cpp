// The loading internal calls join the registration list.
#include "Runtime/Scripting/Bindings/LoadingBindings.h"

#define ICALL_FAMILY LoadingInternalCalls
#define ICALL_FAMILY_FILE "Runtime/Scripting/Bindings/LoadingBindings.inc"
#include "Runtime/Scripting/InternalCalls/RegisterInternalCallFamily.inc"
