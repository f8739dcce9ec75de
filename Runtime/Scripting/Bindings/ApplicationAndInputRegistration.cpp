// The application, time, input, screen and utility internal calls join the registration list.
#include "Runtime/Scripting/Bindings/ApplicationAndInputBindings.h"

#define ICALL_FAMILY ApplicationAndInputInternalCalls
#define ICALL_FAMILY_FILE "Runtime/Scripting/Bindings/ApplicationAndInputBindings.inc"
#include "Runtime/Scripting/InternalCalls/RegisterInternalCallFamily.inc"
