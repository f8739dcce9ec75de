/*
 * Resolves a property id to a typed pointer, an offset and a count, without copying the value. The
 * typed functions differ only in the kind they hand to one shared search, which deals with
 * built-in ids first, then asks the material's sheet, then the context's, and stops at the first
 * hit. Results point into a sheet's value buffer, the device's built-in tables or constants of
 * this unit. A pointer into a sheet is therefore good only until that sheet's buffer is moved or
 * released.
 */
#include "Runtime/Shaders/ShaderPropertyLookup.h"

#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Vector4.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

namespace
{
const float kDefaultPropertyFloat = 0.0f;
const Vector4f kDefaultPropertyVector(0.0f, 0.0f, 0.0f, 0.0f);
const int32_t kDefaultPropertyInt = 0;

// Kinds without a case of their own, Float among them, get the float default.
const void* PropertyKindDefault(PropertyKind kind)
{
    switch (kind)
    {
    case PropertyKind::Vector:
        return &kDefaultPropertyVector;
    case PropertyKind::Matrix:
    {
        // Made on first use: the identity constant is another unit's static.
        static const Matrix4x4f identity = Matrix4x4f::identity;
        return &identity;
    }
    case PropertyKind::Int:
        return &kDefaultPropertyInt;
    default:
        return &kDefaultPropertyFloat;
    }
}

// Writes to out only on a hit, so after a miss the caller's defaults still stand. The source field
// is left to the caller, which knows which sheet it passed.
bool FindInSheet(const ShaderPropertySheet* sheet, FastPropertyName id, PropertyKind kind, ShaderPropertyValue& out)
{
    if (sheet == nullptr)
        return false;
    const int32_t index = sheet->FindPropertyIndex(id, kind);
    if (index < 0)
        return false;
    out.value = sheet->GetValueData(index);
    out.offset = static_cast<int32_t>(sheet->GetValueOffset(index));
    const int32_t arraySize = sheet->GetArraySize(index);
    out.count = arraySize > 0 ? arraySize : 1;
    return true;
}

ShaderPropertyValue FindPropertyValue(const ShaderPropertySheet* materialSheet, const ShaderPropertySheet* contextSheet, FastPropertyName id,
                                      PropertyKind kind)
{
    // This is the complete answer for an invalid id; a miss further down changes only the source.
    ShaderPropertyValue result{PropertyKindDefault(kind), -1, 1, kPropertyNone};
    if (!id.IsValid())
        return result;
    if (id.IsBuiltin())
    {
        // Only vector and matrix built-ins hold values a property can read.
        const BuiltinShaderParamValues& builtins = GetGfxDevice().GetBuiltinParamValues();
        const int32_t index = id.BuiltinIndex();
        // An index past the table's end counts as not found. Built-in ids never fall through to
        // the sheets.
        if (id.IsBuiltinVector() && index < kBuiltinVectorParamCount)
            result = {&builtins.vectors[index], index, 1, kPropertyBuiltin};
        else if (id.IsBuiltinMatrix() && index < kBuiltinMatrixParamCount)
            result = {&builtins.matrices[index], index, 1, kPropertyBuiltin};
        else
            result.source = kPropertyNotFound;
        return result;
    }
    // The material is asked first, so a property held by both sheets reads from the material.
    if (FindInSheet(materialSheet, id, kind, result))
        result.source = kPropertyFromMaterial;
    else if (FindInSheet(contextSheet, id, kind, result))
        result.source = kPropertyFromContext;
    else
        result.source = kPropertyNotFound;
    return result;
}
} // namespace

ShaderPropertyValue FindFloatValue(const ShaderPropertySheet* materialSheet, const ShaderPropertySheet* contextSheet, FastPropertyName id)
{
    return FindPropertyValue(materialSheet, contextSheet, id, PropertyKind::Float);
}

ShaderPropertyValue FindVectorValue(const ShaderPropertySheet* materialSheet, const ShaderPropertySheet* contextSheet, FastPropertyName id)
{
    return FindPropertyValue(materialSheet, contextSheet, id, PropertyKind::Vector);
}

ShaderPropertyValue FindMatrixValue(const ShaderPropertySheet* materialSheet, const ShaderPropertySheet* contextSheet, FastPropertyName id)
{
    return FindPropertyValue(materialSheet, contextSheet, id, PropertyKind::Matrix);
}

ShaderPropertyValue FindIntValue(const ShaderPropertySheet* materialSheet, const ShaderPropertySheet* contextSheet, FastPropertyName id)
{
    return FindPropertyValue(materialSheet, contextSheet, id, PropertyKind::Int);
}
