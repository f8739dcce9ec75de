// The script field operations of TypeTreeReadTransfer.
#include "Runtime/Scripting/Serialization/ScriptFieldOperations.h"

INSTANTIATE_SCRIPT_FIELD_TRANSFER(TypeTreeReadTransfer)
