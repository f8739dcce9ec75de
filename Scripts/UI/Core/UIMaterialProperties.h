#pragma once

// The material properties and the shader keyword through which UI masking
// drives the UI shaders' stencil state (Content/Shaders/UI-Default.json and
// UI-DefaultETC1.json name the same). The stencil material cache sets the
// six integers in this order on every variant it makes.
namespace KestuEngine::UI
{
inline constexpr const char* kStencilRefProperty = "_UIStencilRef";
inline constexpr const char* kStencilOperationProperty = "_UIStencilPass";
inline constexpr const char* kStencilComparisonProperty = "_UIStencilTest";
inline constexpr const char* kStencilReadMaskProperty = "_UIStencilReadMask";
inline constexpr const char* kStencilWriteMaskProperty = "_UIStencilWriteMask";
inline constexpr const char* kColorWriteMaskProperty = "_UIColorWriteMask";
inline constexpr const char* kStencilProperties[] = {kStencilRefProperty,       kStencilOperationProperty, kStencilComparisonProperty,
                                                     kStencilReadMaskProperty, kStencilWriteMaskProperty, kColorWriteMaskProperty};
// Optional on a material: 1 while the variant clips by alpha.
inline constexpr const char* kAlphaClipProperty = "_UIAlphaClip";
inline constexpr const char* kAlphaClipKeyword = "KESTU_UI_ALPHA_CLIP";
}
