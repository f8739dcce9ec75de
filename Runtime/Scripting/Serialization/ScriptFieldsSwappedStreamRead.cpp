// The script field operations of SwappedStreamReadTransfer.
#include "Runtime/Scripting/Serialization/ScriptFieldOperations.h"

INSTANTIATE_SCRIPT_FIELD_TRANSFER(SwappedStreamReadTransfer)
