// The script field operations of StreamReadTransfer.
#include "Runtime/Scripting/Serialization/ScriptFieldOperations.h"

INSTANTIATE_SCRIPT_FIELD_TRANSFER(StreamReadTransfer)
