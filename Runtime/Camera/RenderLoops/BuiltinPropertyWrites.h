#pragma once
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/Programs/FastPropertyName.h"
#include "Runtime/Shaders/DynamicPropertySheet.h"

// The property ids of the device's built-in parameters, as per-draw sheets name them.
inline FastPropertyName BuiltinVectorName(BuiltinShaderVectorParam param)
{
    return FastPropertyName(static_cast<int32_t>(FastPropertyName::kBuiltinVectorTag | static_cast<uint32_t>(param)));
}
inline FastPropertyName BuiltinMatrixName(BuiltinShaderMatrixParam param)
{
    return FastPropertyName(static_cast<int32_t>(FastPropertyName::kBuiltinMatrixTag | static_cast<uint32_t>(param)));
}
inline FastPropertyName BuiltinTexEnvName(BuiltinShaderTexEnvParam param)
{
    return FastPropertyName(static_cast<int32_t>(FastPropertyName::kBuiltinTexEnvTag | static_cast<uint32_t>(param)));
}

// A per-object value in both places a draw may read it: the device's
// built-in block (marked changed) and, appended without a lookup and
// without colour conversion, the job's per-draw sheet, from which batched
// and instanced draws take it.
inline void WriteBuiltinVector(BuiltinShaderParamValues& builtins, DynamicPropertySheet& sheet, BuiltinShaderVectorParam param, const Vector4f& value)
{
    builtins.Vector(param) = value;
    builtins.dirty = true;
    sheet.AddPendingVector(BuiltinVectorName(param), value);
}
