/*
 * Both the reference and the string it holds are tested before the text is read, as either can be
 * null.
 */
#include "Runtime/Animation/ScriptShaderPropertyID.h"

#include "Runtime/GfxDevice/Programs/FastPropertyName.h"
#include "Runtime/Scripting/ScriptingStrings.h"

int32_t ShaderPropertyIDForScriptString(const ScriptingStringPtr* reference)
{
    if (reference == nullptr || *reference == nullptr)
        return -1;
    const core::string name = ScriptingStringRefToString(reference);
    return FastPropertyName::FromName(name.c_str()).index;
}
