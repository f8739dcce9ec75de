/*
 * Finds shaders and property IDs by name for scripts. The index PropertyToID returns is the number
 * the material calls take as their nameID.
 */
#include "Runtime/GfxDevice/Programs/FastPropertyName.h"
#include "Runtime/Scripting/Bindings/Rendering/RenderingBindings.h"
#include "Runtime/Scripting/Manager/ScriptingWrappers.h"
#include "Runtime/Scripting/ScriptingStrings.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"

ScriptingObjectPtr ShaderBindings::Find(ScriptingStringPtr name)
{
    const ScriptMapper* mapper = GetScriptMapper();
    // Without a mapper the search ends in null and raises nothing.
    if (mapper == nullptr)
        return nullptr;
    return GetOrCreateScriptingWrapper(mapper->FindShader(ScriptingStringRefToString(&name)));
}

int32_t ShaderBindings::PropertyToID(ScriptingStringPtr name)
{
    // Tested first, so a null name never reaches the string conversion.
    if (name == nullptr)
        return -1;
    return FastPropertyName::FromName(ScriptingStringRefToString(&name).c_str()).index;
}
