// The script field operations of StreamWriteTransfer.
#include "Runtime/Scripting/Serialization/ScriptFieldOperations.h"

INSTANTIATE_SCRIPT_FIELD_TRANSFER(StreamWriteTransfer)
