/*
 * Builds the shader property names once, in a function-local static, and returns that same
 * instance on each call.
 */
#include "Runtime/UI/CanvasPropertyNames.h"

namespace UI
{
const CanvasPropertyNames& GetCanvasPropertyNames()
{
    // The initialisers are positional, so their order must match the struct's fields.
    static const CanvasPropertyNames names{FastPropertyName::FromName("_MainTex"),         FastPropertyName::FromName("_AlphaTex"),
                                           FastPropertyName::FromName("_MainTex_TexelSize"), FastPropertyName::FromName("_TextureSampleAdd"),
                                           FastPropertyName::FromName("_UseClipRect"),      FastPropertyName::FromName("_ClipRect")};
    return names;
}
} // namespace UI
