#pragma once
// Applying a pass to the device: its programs for the enabled keywords with
// their parameter values, and its render states for the material's state
// key; a grab pass copies the screen into a temporary render texture
// instead and publishes it as a texture property.
#include <cstdint>

class Shader;
class ShaderPropertySheet;
class ShaderSubProgram;
struct ShaderPassContext;
namespace Plexform
{
class Pass;
}

// What nothing is drawn with.
constexpr uint32_t kApplyPassNothingToDraw = 0xFFFFFFFFu;

// The vertex channels the chosen vertex variant reads, or
// kApplyPassNothingToDraw (a grab pass, no vertex variant). outPrograms,
// when given, receives the six chosen variants (all null for a grab pass).
// The main thread or render jobs.
uint32_t ApplyPass(Plexform::Pass& pass, uint32_t stateKey, const ShaderPropertySheet* materialSheet, ShaderPassContext& passContext,
                   Shader* shader, int32_t passIndex, ShaderSubProgram** outPrograms);

// Grab textures of the camera being rendered: named ones are grabbed once
// per camera render, the unnamed one at every use. Main thread.
namespace GrabPass
{
void ApplyImmediate(const Plexform::Pass& pass, ShaderPassContext& passContext);
// When the camera's rendering is cleaned up: every grab texture back to the pool.
void ReleaseFrameTextures();
// After the pool was emptied: forget them without releasing.
void ResetFrameTextures();
}
