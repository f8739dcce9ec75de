// The native-backed value classes' internal calls join the registration list.
#include "Runtime/Scripting/Bindings/NativeValueClassesBindings.h"

#define ICALL_FAMILY NativeValueClassesInternalCalls
#define ICALL_FAMILY_FILE "Runtime/Scripting/Bindings/NativeValueClassesBindings.inc"
#include "Runtime/Scripting/InternalCalls/RegisterInternalCallFamily.inc"
