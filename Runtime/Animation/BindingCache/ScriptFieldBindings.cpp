#include "Runtime/Animation/BindingCache/ScriptFieldBindings.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Animation/BindingCache/AnimationBindingLimits.h"
#include "Runtime/Core/Objects/NativeTypes.h"
#include "Runtime/Core/Scripting/ScriptingHooks.h"
#include "Runtime/Core/Utilities/CRC32.h"
#include "Runtime/Scripting/Manager/ScriptingWrappers.h"
#include "Runtime/Scripting/ScriptingClasses.h"
#include "Runtime/Scripting/ScriptingFields.h"
#include "Runtime/Scripting/Serialization/ScriptSerializationLimits.h"
#include "Runtime/Serialize/SerializeLimits.h"
#include "Runtime/Serialize/TypeTree/TypeTree.h"

namespace
{
// The engine class a top-level script field refers to, when a curve may bind it.
const TypeRecord* ReferencedEngineClass(ScriptingObjectPtr instance, const char* fieldName, int32_t& fieldOffset)
{
    const ScriptingHooks& scripting = GetScriptingHooks();
    ScriptingFieldPtr field = ScriptingClassGetField(scripting.classOf(instance), fieldName);
    if (field == nullptr)
        return nullptr;
    ScriptingTypePtr type = ScriptingFieldGetType(field);
    if (ScriptingTypeGetTypeEnum(type) != kScriptTypeCodeClass)
        return nullptr;
    const TypeRecord* engineClass = NativeTypeForScriptingClass(ScriptingTypeGetClassOrElementClass(type));
    // Script classes and the plain base are not assets a curve can swap in.
    if (engineClass == nullptr || engineClass == &NativeType::Object || engineClass == &NativeType::VurdelBehaviour)
        return nullptr;
    fieldOffset = ScriptingFieldGetOffset(field);
    return engineClass;
}

bool IsTopLevel(const TypeTreeCursor& node)
{
    const TypeTreeCursor parent = node.Parent();
    return parent.IsValid() && !parent.Parent().IsValid();
}
} // namespace

int32_t GetAnimatableFieldKind(const TypeTreeCursor& node)
{
    const TypeTreeNode& record = node.GetNode();
    if ((record.m_MetaFlags & kMetaFlagNotAnimatable) != 0)
        return kBoundValueUnbound;
    const char* type = node.Type();
    if (std::strcmp(type, "float") == 0)
        return kBoundValueFloat;
    if (std::strcmp(type, "bool") == 0)
        return kBoundValueBool;
    if (std::strcmp(type, "UInt8") == 0 && (record.m_MetaFlags & kMetaFlagIntegerIsBool) != 0)
        return kBoundValueBool;
    return kBoundValueUnbound;
}

void BuildFieldBindings(const TypeTreeCursor& node, ScriptingObjectPtr instance, uint32_t parentState, dynamic_array<ScriptFieldBinding>& out)
{
    uint32_t state = parentState;
    if (state != CRC32Begin())
        state = CRC32Update(state, ".", 1);
    const char* name = node.Name();
    state = CRC32Update(state, name, std::strlen(name));
    const uint32_t id = CRC32Finish(state);

    const int32_t offset = node.GetByteOffset();
    const uint32_t offsetBits = static_cast<uint32_t>(offset);
    const bool inScript = offset != -1 && (offsetBits & kTypeTreeScriptDataOffsetBit) != 0;
    const uint32_t plainOffset = offsetBits & ~kTypeTreeScriptDataOffsetBit;
    const int32_t kind = GetAnimatableFieldKind(node);
    if (instance != nullptr && (inScript || offset == -1))
    {
        if (kind != kBoundValueUnbound && offset != -1)
        {
            out.push_back({id, plainOffset, static_cast<uint32_t>(kind), nullptr});
        }
        else if (IsTopLevel(node))
        {
            int32_t fieldOffset = -1;
            const TypeRecord* engineClass = ReferencedEngineClass(instance, name, fieldOffset);
            if (engineClass != nullptr && fieldOffset != -1)
                out.push_back({id, static_cast<uint32_t>(fieldOffset), kBoundValueScriptReference, engineClass});
        }
    }
    else if (instance == nullptr && !inScript && offset != -1 && kind != kBoundValueUnbound)
    {
        out.push_back({id, plainOffset, static_cast<uint32_t>(kind), nullptr});
    }

    for (TypeTreeCursor child = node.FirstChild(); child.IsValid(); child = child.Next())
        BuildFieldBindings(child, instance, state, out);
}

const ScriptFieldBinding* FindFieldBinding(const ScriptFieldBinding* entries, uint32_t count, uint32_t id)
{
    const ScriptFieldBinding* end = entries + count;
    const ScriptFieldBinding* found =
        std::lower_bound(entries, end, id, [](const ScriptFieldBinding& entry, uint32_t wanted) { return entry.id < wanted; });
    return found != end && found->id == id ? found : nullptr;
}
