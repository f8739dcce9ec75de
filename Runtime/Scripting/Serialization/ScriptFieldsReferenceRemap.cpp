// The script field operations of ReferenceRemapTransfer.
#include "Runtime/Scripting/Serialization/ScriptFieldOperations.h"

INSTANTIATE_SCRIPT_FIELD_TRANSFER(ReferenceRemapTransfer)
