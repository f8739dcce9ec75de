// The rendering classes' internal calls join the registration list.
#include "Runtime/Scripting/Bindings/Rendering/RenderingBindings.h"

#define ICALL_FAMILY RenderingInternalCalls
#define ICALL_FAMILY_FILE "Runtime/Scripting/Bindings/Rendering/RenderingBindings.inc"
#include "Runtime/Scripting/InternalCalls/RegisterInternalCallFamily.inc"
