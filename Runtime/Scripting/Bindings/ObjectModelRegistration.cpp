// The object model's internal calls join the registration list.
#include "Runtime/Scripting/Bindings/ObjectModelBindings.h"

#define ICALL_FAMILY ObjectModelInternalCalls
#define ICALL_FAMILY_FILE "Runtime/Scripting/Bindings/ObjectModelBindings.inc"
#include "Runtime/Scripting/InternalCalls/RegisterInternalCallFamily.inc"
