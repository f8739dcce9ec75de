#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Camera/RenderLoops/BatchRenderer.h"
#include "Runtime/Camera/Scene/RenderNode.h"
#include "Runtime/Camera/Scene/RenderNodeQueue.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/VertexChannels.h"
#include "Runtime/Shaders/MaterialShaderRuntime.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Shaders/SharedMaterialData.h"
#include "Tests/Support/GfxDevice/RecordingGfxDevice.h"
#include "Tests/Support/ObjectModel/ObjectModelTestEnvironment.h"

using Lines = std::vector<std::string>;

// Passes apply with the result and the batching mode a test picks; each
// application records whether the instancing keywords were on.
class PassStandIn : public MaterialShaderRuntime
{
public:
    PassStandIn() { SetMaterialShaderRuntime(this); }
    ~PassStandIn() override { SetMaterialShaderRuntime(nullptr); }

    uint32_t ApplyPassSelecting(Plexform::Pass&, const SharedMaterialData& material, ShaderPassContext& context, Shader&, int passIndex, void*,
                                SelectedPrograms* selected) override
    {
        const auto on = [&](int32_t keyword) { return context.keywords.IsEnabled(keyword) || material.keywords.IsEnabled(keyword); };
        applications.push_back("pass " + std::to_string(passIndex) + (on(25) ? " INSTANCING_ON" : "") + (on(26) ? " PROCEDURAL_INSTANCING_ON" : ""));
        if (selected != nullptr)
            *selected = SelectedPrograms();
        return result;
    }
    int32_t GetBatchingMode(const Shader&) override { return batchingMode; }

    uint32_t result = kShaderChannelMaskVertex; // bit 0: the program allows batching
    int32_t batchingMode = Plexform::kBatchingNormal;
    Lines applications;
};

// What the node callbacks drew, in order, each line with the LOD fade and
// SH the device held at that moment: "single 2:0" or "batchA 0:0 1:0
// dynamic merge".
struct DrawnLine
{
    std::string text;
    Vector4f lodFade;
    Vector4f shAr;
};
std::vector<DrawnLine>& DrawnLines();
Lines DrawnTexts();
void RecordSingleDraw(RenderNodeQueue& queue, int32_t nodeIndex, uint32_t channels, int32_t subMesh);
void RecordOwnDataDraw(RenderNodeQueue& queue, int32_t nodeIndex, uint32_t channels, int32_t subMesh, void* data);
void RecordBatchA(RenderNodeQueue& queue, const void* batch, uint32_t channels);
void RecordBatchB(RenderNodeQueue& queue, const void* batch, uint32_t channels);

// A recording device installed as the current one, a render-node queue, a
// material, a shader and a pass for the batch renderer to apply.
class RenderLoopTest : public ::testing::Test
{
protected:
    RenderLoopTest();
    ~RenderLoopTest() override;

    // A node with the recording callbacks (batch callback A), the batching
    // byte and the LOD fade.
    int32_t AddNode(uint8_t batchingByte = kNodeBatchingDynamic, float lodFade = 0.0f);
    RenderNode& Node(int32_t index) { return queue.GetNode(index); }
    void Apply(BatchRenderer& batch, uint8_t batchingByte = kNodeBatchingDynamic, bool multiPass = false)
    {
        batch.ApplyPass(passContext, *material, *shader, pass, 0, batchingByte, multiPass, nullptr);
    }
    BuiltinShaderParamValues& Builtins() { return device.GetBuiltinParamValues(); }

    RecordingGfxDevice device;
    PassStandIn runtime;
    RenderNodeQueue queue{kMemTempJobAlloc};
    SharedMaterialData* material;
    Shader* shader;
    Plexform::Pass pass;
    ShaderPassContext passContext;

private:
    GraphicsCaps m_SavedCaps;
};
