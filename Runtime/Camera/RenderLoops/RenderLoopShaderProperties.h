#pragma once
#include "Runtime/GfxDevice/Programs/FastPropertyName.h"

// The shader property ids the render loops set, registered by name when the
// engine starts. Names that appear twice are ids of different loops.
namespace RenderLoopShaderProperties
{
#define RENDER_LOOP_PROPERTY(variable, text) extern FastPropertyName variable;
#include "Runtime/Camera/RenderLoops/RenderLoopShaderProperties.inc"
#undef RENDER_LOOP_PROPERTY
}
