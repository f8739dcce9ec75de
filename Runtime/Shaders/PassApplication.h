#pragma once
// Applying a pass to the device: its programs for the enabled keywords with
// their parameter values, and its render states for the material's state
// key; a grab pass copies the screen into a temporary render texture
// instead and publishes it as a texture property.
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/GfxDevice/RenderSurface.h"

class RenderTexture;
class Shader;
class ShaderPropertySheet;
class ShaderSubProgram;
struct GrabCamera;
struct ShaderKeywordSet;
struct ShaderPassContext;
namespace Plexform
{
class Pass;
}

// The grabs a render loop prepared on the main thread while it collected its
// draws, one per grab texture name: the texture, the surface to grab into
// and the rectangle. Applying a grab pass with them only issues the device's
// grab (named textures once a frame, the unnamed one at every use) and binds
// the texture, so render jobs may apply them. Made and destroyed with its loop.
class GrabPassState
{
public:
    struct Record
    {
        int32_t nameID = -1;
        RenderTexture* texture = nullptr;
        RenderSurfaceHandle surface;
        int32_t x = 0, y = 0, width = 0, height = 0;
        bool perUse = false;
        bool grabbed = false;
    };

    explicit GrabPassState(MemoryLabel label) : m_Records(label) {}
    Record* Find(int32_t nameID);
    void Add(const Record& record) { m_Records.push_back(record); }
    int32_t GetCount() const { return static_cast<int32_t>(m_Records.size()); }

private:
    dynamic_array<Record> m_Records;
};

// What nothing is drawn with.
constexpr uint32_t kApplyPassNothingToDraw = 0xFFFFFFFFu;

// The vertex channels the chosen vertex variant reads, or
// kApplyPassNothingToDraw (a grab pass, no vertex variant). outPrograms,
// when given, receives the six chosen variants (all null for a grab pass).
// A grab pass grabs through the loop's prepared grabs when given, else at
// once. The variants are chosen for the context's keywords and, when given,
// the material's. The main thread, or render jobs with prepared grabs.
uint32_t ApplyPass(Plexform::Pass& pass, uint32_t stateKey, const ShaderPropertySheet* materialSheet, ShaderPassContext& passContext,
                   Shader* shader, int32_t passIndex, ShaderSubProgram** outPrograms, GrabPassState* grabs = nullptr,
                   const ShaderKeywordSet* materialKeywords = nullptr);

// Grab textures of the camera being rendered: named ones are grabbed once
// per camera render, the unnamed one at every use. Main thread.
namespace GrabPass
{
void ApplyImmediate(const Plexform::Pass& pass, ShaderPassContext& passContext);
// While a loop collects its draws: the grab of the pass's texture for the
// camera, recorded in the state (once per name) and its texture bound in the
// global pass context; false when no texture could be had. Main thread.
bool PrepareForRenderLoop(GrabPassState& state, const Plexform::Pass& pass, const GrabCamera& camera);
// The prepared grab of the pass's texture; nothing without one.
void ApplyPrepared(const Plexform::Pass& pass, ShaderPassContext& passContext, GrabPassState& state);
// When the camera's rendering is cleaned up: every grab texture back to the pool.
void ReleaseFrameTextures();
// After the pool was emptied: forget them without releasing.
void ResetFrameTextures();
}
