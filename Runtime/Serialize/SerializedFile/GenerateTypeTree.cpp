#include "Runtime/Serialize/SerializedFile/GenerateTypeTree.h"

#include "Runtime/Core/Objects/Object.h"
#include "Runtime/Scripting/ScriptingClasses.h"
#include "Runtime/Scripting/ScriptingObjects.h"
#include "Runtime/Serialize/TransferFunctions/TypeTreeBuildTransfer.h"
#include "Runtime/Serialize/TypeTree/TypeTree.h"

void GenerateTypeTree(Object& object, TypeTree& tree, int32_t transferFlags)
{
    const TypeTree empty(tree.GetMemoryLabel());
    tree.CopyFrom(empty);

    const TypeRecord* type = object.GetTypeRecord();
    TypeTreeBuildTransfer transfer(tree, transferFlags, dynamic_cast<const void*>(&object), type->size);
    if (type == &NativeType::VurdelBehaviour)
    {
        if (ScriptingObjectPtr instance = object.GetScriptingObjectHandle().Resolve())
        {
            if (ScriptingClassPtr klass = ScriptingObjectGetClass(instance))
                transfer.SetScriptDataRange(instance, ScriptingClassGetInstanceSize(klass));
        }
    }
    object.VirtualTransfer(transfer);
}
