#pragma once
// Where a property's value is found when a pass is applied: the material's
// sheet, then the pass context's sheet; tagged ids name the device's
// built-in values; what is found nowhere reads as the kind's default.
#include <cstdint>

#include "Runtime/GfxDevice/Programs/FastPropertyName.h"

class ShaderPropertySheet;

enum ShaderPropertySource : uint8_t
{
    kPropertyFromMaterial = 0,
    kPropertyFromContext = 1,
    kPropertyBuiltin = 2,
    kPropertyNone = 3,     // id -1
    kPropertyNotFound = 4,
};

struct ShaderPropertyValue
{
    const void* value;   // never null: the default when nothing is found
    int32_t offset;      // value offset in its sheet, the built-in index, or -1
    int32_t count;       // array size (1 for a single value and for defaults)
    ShaderPropertySource source;
};

// Either sheet may be null. Any thread that may read the sheets and the
// device's built-in values.
ShaderPropertyValue FindFloatValue(const ShaderPropertySheet* materialSheet, const ShaderPropertySheet* contextSheet, FastPropertyName id);
ShaderPropertyValue FindVectorValue(const ShaderPropertySheet* materialSheet, const ShaderPropertySheet* contextSheet, FastPropertyName id);
ShaderPropertyValue FindMatrixValue(const ShaderPropertySheet* materialSheet, const ShaderPropertySheet* contextSheet, FastPropertyName id);
ShaderPropertyValue FindIntValue(const ShaderPropertySheet* materialSheet, const ShaderPropertySheet* contextSheet, FastPropertyName id);
