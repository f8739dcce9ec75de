#include "Runtime/Camera/RenderLoops/RenderLoopShaderProperties.h"

namespace RenderLoopShaderProperties
{
#define RENDER_LOOP_PROPERTY(variable, text) FastPropertyName variable;
#include "Runtime/Camera/RenderLoops/RenderLoopShaderProperties.inc"
#undef RENDER_LOOP_PROPERTY

namespace
{
// Each id starts at -1 and is looked up by name when the property table is
// made (the static ids and texts are kept until then).
struct Registration
{
    Registration()
    {
#define RENDER_LOOP_PROPERTY(variable, text) variable.Init(text);
#include "Runtime/Camera/RenderLoops/RenderLoopShaderProperties.inc"
#undef RENDER_LOOP_PROPERTY
    }
};
const Registration s_PropertyRegistration;
}
}
