// The playable handle, graph and output-handle internal calls join the registration list.
#include "Runtime/Scripting/Bindings/Playables/PlayablesBindings.h"

#define ICALL_FAMILY PlayablesInternalCalls
#define ICALL_FAMILY_FILE "Runtime/Scripting/Bindings/Playables/PlayablesBindings.inc"
#include "Runtime/Scripting/InternalCalls/RegisterInternalCallFamily.inc"
