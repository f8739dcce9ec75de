#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/GfxDeviceServices.h"
#include "Runtime/GfxDevice/Programs/FastPropertyName.h"
#include "Runtime/GfxDevice/Programs/GpuProgram.h"
#include "Runtime/GfxDevice/Programs/GpuProgramParameters.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceClient.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceWorker.h"
#include "Runtime/GfxDevice/threaded/ThreadedDeviceLimits.h"
#include "Runtime/GfxDevice/threaded/ThreadedDisplayList.h"
#include "Runtime/Shaders/GpuProgramParameterWriter.h"
#include "Runtime/Shaders/ShaderKeywordSet.h"
#include "Runtime/Shaders/ShaderProgram.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Tests/Runtime/GfxDevice/threaded/GfxStreamTestSupport.h"
#include "Tests/Runtime/GfxDevice/threaded/Threads/ThreadedClientRig.h"
#include "Tests/Support/GfxDevice/RecordingGfxDevice.h"

// Display lists recorded and played again through a client with its worker
// on the render thread (and, for shader changes, through one that plays lists
// at once): each play sets the shaders with the values of its own call.

namespace
{
constexpr int32_t kWeightsName = 21;     // float[4]: not in the material, so each call's sheet
constexpr int32_t kTintName = 22;        // in the material: kept as recorded
constexpr int32_t kCallColorName = 23;   // not in the material
constexpr int32_t kMaterialTexName = 24; // in the material
constexpr int32_t kParticlesName = 25;   // a buffer
constexpr int32_t kNowhereTexName = 26;  // in no sheet and no built-in
const int32_t kLightName = static_cast<int32_t>(FastPropertyName::kBuiltinVectorTag | kShaderVecLightColor0);
const int32_t kWhiteName = static_cast<int32_t>(FastPropertyName::kBuiltinTexEnvTag | kShaderTexEnvWhite);

// The recording device that also keeps the vertex stage's constant block of
// each shader change (blockSize bytes: the test knows its layout).
struct BlockRecordingDevice : RecordingGfxDevice
{
    BlockRecordingDevice() : RecordingGfxDevice(kRecordingRenderer) {}
    void SetShadersThreadable(GpuProgram* const programs[kShaderTypeCount], const GpuProgramParameters* const parameters[kShaderTypeCount],
                              const uint8_t* const parameterBlocks[kShaderTypeCount]) override
    {
        RecordingGfxDevice::SetShadersThreadable(programs, parameters, parameterBlocks);
        if (parameterBlocks[kShaderVertex] != nullptr)
            blocks.emplace_back(parameterBlocks[kShaderVertex], parameterBlocks[kShaderVertex] + blockSize);
    }

    size_t blockSize = 0;
    std::vector<std::vector<uint8_t>> blocks;
};

GpuProgram* MakeProgram(int32_t, const void*, size_t, CreateGpuProgramOutput&) { return KESTU_NEW(GpuProgram, kMemGfxDevice)(); }

// A vertex-stage variant with a program of its own, made through a device
// that exists only for that (no device is global once it is made).
struct VertexStage
{
    explicit VertexStage(int32_t textureName) : variant("Test/Recorded", kShaderVertex, dynamic_array<uint8_t>(kMemTempAlloc), nullptr, ShaderKeywordSet())
    {
        GfxDeviceServices& services = GetGfxDeviceServices();
        const auto savedMaker = services.createGpuProgram;
        GfxDevice* savedDevice = GetGfxDevicePtr();
        RecordingGfxDevice maker(kRecordingRenderer);
        services.createGpuProgram = &MakeProgram;
        SetGfxDevice(&maker);
        variant.EnsureGpuProgram();
        SetGfxDevice(savedDevice);
        services.createGpuProgram = savedMaker;

        GpuProgramParameters& parameters = variant.GetParameters();
        parameters.AddVectorParam(kWeightsName, 0, 4, kGpuValueFloat, 1, -1, nullptr);
        parameters.AddVectorParam(kTintName, 1, 0, kGpuValueFloat, 4, -1, nullptr);
        parameters.AddVectorParam(kCallColorName, 2, 0, kGpuValueFloat, 4, -1, nullptr);
        parameters.AddVectorParam(kLightName, 3, 0, kGpuValueFloat, 4, -1, nullptr);
        parameters.AddTextureParam(kMaterialTexName, 0, 0, kTexDim2D, nullptr);
        parameters.AddTextureParam(textureName, 1, -1, kTexDim2D, nullptr);
        parameters.AddBufferParam(kParticlesName, 2, nullptr, -1, -1);
        parameters.MakeReady();
        stages[kShaderVertex] = reinterpret_cast<SubProgram*>(&variant);
    }

    // What the direct path gives the device for this stage: the material's
    // values, then those of the call's sheet and of the built-ins.
    std::vector<uint8_t> DirectBlock(const ShaderPropertySheet& material, const ShaderPropertySheet& call, const BuiltinShaderParamValues& builtins) const
    {
        dynamic_array<uint8_t> block(kMemTempAlloc);
        WriteValues(variant.GetParameters(), &material, &call, block, 0, nullptr, nullptr, &builtins);
        return std::vector<uint8_t>(block.begin(), block.end());
    }

    ShaderSubProgram variant;
    SubProgram* stages[kShaderTypeCount] = {};
};

using ListRig = ThreadedClientRig<BlockRecordingDevice>;

void SetBuiltins(BuiltinShaderParamValues& builtins, float light, TextureID white)
{
    builtins.Vector(kShaderVecLightColor0) = Vector4f(light, light, light, 1);
    builtins.texEnvs[kShaderTexEnvWhite].textureID = white;
    builtins.texEnvs[kShaderTexEnvWhite].dimension = kTexDim2D;
}
}

TEST(GfxDisplayListThreads, ARecordedShaderChangePlaysWithTheSheetAndBuiltInsOfEachCall)
{
    ShaderPropertySheet material(kMemDefault), first(kMemDefault), second(kMemDefault);
    material.SetVector(FastPropertyName(kTintName), Vector4f(1, 0, 0, 1), 0);
    material.SetTextureFromID(FastPropertyName(kMaterialTexName), 10, kTexDim2D, 0);
    const float firstWeights[2] = {0.5f, 0.25f};
    first.SetArrayValues(FastPropertyName(kWeightsName), PropertyKind::Float, firstWeights, 2);
    first.SetVector(FastPropertyName(kCallColorName), Vector4f(0, 1, 0, 1), 0);
    const float secondWeights[4] = {1, 2, 3, 4};
    second.SetArrayValues(FastPropertyName(kWeightsName), PropertyKind::Float, secondWeights, 4);
    second.SetVector(FastPropertyName(kCallColorName), Vector4f(0, 0, 1, 1), 0);
    // The tint in a call's sheet does not reach a list: the material's was recorded.
    second.SetVector(FastPropertyName(kTintName), Vector4f(5, 5, 5, 5), 0);

    for (bool threaded : {true, false})
    {
        SCOPED_TRACE(threaded ? "threaded" : "without a thread");
        VertexStage stage(kWhiteName);
        ListRig rig(threaded, kGfxClientRingSize);
        BuiltinShaderParamValues& builtins = rig.client.GetBuiltinParamValues();
        SetBuiltins(builtins, 9, 30);
        const std::vector<uint8_t> firstPlay = stage.DirectBlock(material, first, builtins);
        rig.real.blockSize = firstPlay.size();

        ThreadedDisplayList* list = nullptr;
        ASSERT_TRUE(rig.client.BeginRecording());
        rig.client.SetShadersMainThread(stage.stages, &material, nullptr);
        ASSERT_TRUE(rig.client.EndRecording(&list, &first));
        ASSERT_NE(list, nullptr);
        // The weights, the call colour and the light; the white texture; the buffer.
        EXPECT_EQ(list->GetPatches().values[kPatchFloat].size(), 1u);
        EXPECT_EQ(list->GetPatches().values[kPatchVector].size(), 2u);
        EXPECT_EQ(list->GetPatches().textures.size(), 1u);
        EXPECT_EQ(list->GetPatches().buffers.size(), 1u);

        SetBuiltins(builtins, 7, 31);
        list->Call(&second);
        rig.client.FlushCommands();
        EXPECT_EQ(rig.real.blocks, (std::vector<std::vector<uint8_t>>{firstPlay, stage.DirectBlock(material, second, builtins)}));
        EXPECT_TRUE(rig.client.IsShaderActive(kShaderVertex));
        list->Release();
    }
}

TEST(GfxDisplayListThreads, AShaderChangeWhoseTextureFallsBackToItsDefaultIsPlayedOnceAndNotKept)
{
    ShaderPropertySheet material(kMemDefault);
    material.SetTextureFromID(FastPropertyName(kMaterialTexName), 10, kTexDim2D, 0);
    for (bool threaded : {true, false})
    {
        SCOPED_TRACE(threaded ? "threaded" : "without a thread");
        VertexStage stage(kNowhereTexName);
        ListRig rig(threaded, kGfxClientRingSize);
        rig.real.blockSize = stage.DirectBlock(material, material, rig.client.GetBuiltinParamValues()).size();
        ThreadedDisplayList* list = nullptr;
        rig.client.BeginRecording();
        rig.client.SetShadersMainThread(stage.stages, &material, nullptr);
        EXPECT_FALSE(rig.client.EndRecording(&list, &material));
        EXPECT_EQ(list, nullptr);
        rig.client.FlushCommands();
        EXPECT_EQ(rig.real.blocks.size(), 1u);
        // The next recording starts replayable again.
        rig.client.BeginRecording();
        EXPECT_TRUE(rig.client.EndRecording(&list, nullptr));
        list->Release();
    }
}

TEST(GfxDisplayListThreads, ARecordingWithAnUploadIsDoneOnceByTheRenderThreadAndNotKept)
{
    ListRig rig(true, kGfxClientRingSize);
    const uint8_t texels[16] = {};
    ThreadedDisplayList* list = reinterpret_cast<ThreadedDisplayList*>(1);
    rig.client.BeginRecording();
    rig.client.UploadTexture2D(3, kTexDim2D, texels, sizeof(texels), 2, 2, 4, 1, 0, 0);
    EXPECT_FALSE(rig.client.EndRecording(&list, nullptr));
    EXPECT_EQ(list, nullptr);
    rig.client.FlushCommands();
    EXPECT_EQ(rig.real.LogOf({"UploadTexture2D"}).size(), 1u);
}
