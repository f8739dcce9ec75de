#include "Runtime/Serialize/SerializedFile/GenerateTypeTree.h"

#include "Runtime/Core/Objects/Object.h"
#include "Runtime/Core/Scripting/ScriptingHooks.h"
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
        // A resolved counterpart exists only where the scripting bridge filled the hooks.
        if (ScriptingObjectPtr instance = object.GetScriptingObjectHandle().Resolve())
        {
            const ScriptingHooks& scripting = GetScriptingHooks();
            if (ScriptingClassPtr klass = scripting.classOf(instance))
                transfer.SetScriptDataRange(instance, scripting.instanceSize(klass));
        }
    }
    object.VirtualTransfer(transfer);
}
