// The text-rendering classes' internal calls join the registration list.
#include "Runtime/Scripting/Bindings/TextRendering/TextRenderingBindings.h"

#define ICALL_FAMILY TextRenderingInternalCalls
#define ICALL_FAMILY_FILE "Runtime/Scripting/Bindings/TextRendering/TextRenderingBindings.inc"
#include "Runtime/Scripting/InternalCalls/RegisterInternalCallFamily.inc"
