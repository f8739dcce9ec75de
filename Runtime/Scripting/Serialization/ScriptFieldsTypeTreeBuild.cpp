// The script field operations of TypeTreeBuildTransfer.
#include "Runtime/Scripting/Serialization/ScriptFieldOperations.h"

INSTANTIATE_SCRIPT_FIELD_TRANSFER(TypeTreeBuildTransfer)
