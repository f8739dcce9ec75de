// The GUI style internal calls join the registration list.
#include "Runtime/Scripting/Bindings/IMGUI/GUIStyleBindings.h"

#define ICALL_FAMILY GUIStyleInternalCalls
#define ICALL_FAMILY_FILE "Runtime/Scripting/Bindings/IMGUI/GUIStyleBindings.inc"
#include "Runtime/Scripting/InternalCalls/RegisterInternalCallFamily.inc"
