// The GUI's event and state internal calls join the registration list.
#include "Runtime/Scripting/Bindings/IMGUI/IMGUIEventsBindings.h"

#define ICALL_FAMILY IMGUIEventsInternalCalls
#define ICALL_FAMILY_FILE "Runtime/Scripting/Bindings/IMGUI/IMGUIEventsBindings.inc"
#include "Runtime/Scripting/InternalCalls/RegisterInternalCallFamily.inc"
