// The canvas classes' internal calls join the registration list.
#include "Runtime/Scripting/Bindings/UICanvas/UICanvasBindings.h"

#define ICALL_FAMILY UICanvasInternalCalls
#define ICALL_FAMILY_FILE "Runtime/Scripting/Bindings/UICanvas/UICanvasBindings.inc"
#include "Runtime/Scripting/InternalCalls/RegisterInternalCallFamily.inc"
