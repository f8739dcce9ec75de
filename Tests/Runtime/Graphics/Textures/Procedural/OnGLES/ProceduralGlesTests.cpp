// A material described by an assembly of our kit generates on the worker;
// its output textures, uploaded to the OpenGL ES device, read back from
// Mesa as the kit's colours.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "PlatformLayer/Substance/SubstanceGraph.h"
#include "Runtime/GfxDevice/opengles/GlesHeaders.h"
#include "Runtime/Graphics/Textures/Procedural/ProceduralMaterial.h"
#include "Runtime/Graphics/Textures/Procedural/ProceduralTexture.h"
#include "Runtime/Graphics/Textures/Procedural/SubstancePackage.h"
#include "Runtime/Graphics/Textures/Procedural/SubstanceSystem.h"
#include "Tests/Support/CapturedLog.h"
#include "Tests/Support/GfxDevice/OpenGLES/GlesDeviceTest.h"
#include "Tests/Support/GfxDevice/OpenGLES/GlesTestContext.h"
#include "Tests/Support/ObjectModel/ObjectModelTestEnvironment.h"

namespace procedural_gles_tests
{
// Inputs: "$outputsize" 8 x 8, a colour; outputs: a solid of the colour
// (uid 10) and a checker of 2-pixel cells, black and white (uid 11).
SubstanceGraph MakeAssembly()
{
    SubstanceGraph graph;
    SubstanceGraphInput size;
    size.uid = 1;
    size.type = kSubstanceInputInt2;
    size.name = "$outputsize";
    // Sizes are given as powers of two: 3 stands for 2^3 = 8 pixels in each direction.
    size.value[0] = size.value[1] = 3;
    SubstanceGraphInput tint;
    tint.uid = 2;
    tint.type = kSubstanceInputFloat4;
    tint.name = "tint";
    const float teal[4] = {0.0f, 0.6f, 0.8f, 1.0f};
    std::memcpy(tint.value, teal, sizeof(teal));
    graph.inputs = {size, tint};
    SubstanceGraphOutput solid;
    solid.uid = 10;
    // Names the tint input by its uid, not by its position in graph.inputs, which is 1.
    solid.colorInputA = 2;
    SubstanceGraphOutput checker;
    checker.uid = 11;
    checker.kind = kSubstanceOutputChecker;
    checker.cellSize = 2;
    graph.outputs = {solid, checker};
    return graph;
}

class ProceduralOnGles : public GlesDeviceTest
{
protected:
    void SetUp() override
    {
        GlesDeviceTest::SetUp();
        // Returning here leaves system null, which is what TearDown tests before it touches the
        // worker.
        if (IsSkipped() || HasFatalFailure())
            return;
        log.SetSuppressConsole(true);
        system = CreateSubstanceSystem();
    }
    void TearDown() override
    {
        if (system != nullptr)
        {
            // Order matters: the worker must be idle before the objects it may still work on are
            // destroyed, and the system goes after them because releasing a material's package can
            // still involve it. The base takes the device down last.
            system->WaitForCompletion(nullptr);
            for (Object* object : made)
                Object::DestroyObjectImmediately(object);
            DestroySubstanceSystem();
        }
        GlesDeviceTest::TearDown();
    }
    // Reads level 0 through GL, so it sees what the device really holds and not the texture
    // object's own copy.
    std::vector<uint8_t> ReadBack(const ProceduralTexture& texture)
    {
        const GLuint name = static_cast<GLuint>(reinterpret_cast<uintptr_t>(device->GetNativeTexturePointer(texture.GetTextureID())));
        return ReadTextureLevel0(device->GetLayer(), name, texture.GetDataWidth(), texture.GetDataHeight());
    }

    SubstanceSystem* system = nullptr;
    std::vector<Object*> made;
    CapturedLog log;
};

TEST_F(ProceduralOnGles, GeneratedOutputsReadBackAsTheKitsColours)
{
    ProceduralMaterial* material = NewTestObject<ProceduralMaterial>();
    material->Reset();
    made.push_back(material);
    ProceduralMaterialData& data = material->GetData();
    data.material = material->GetInstanceID();
    const SubstanceGraph graph = MakeAssembly();
    std::vector<ProceduralTexture*> textures;
    for (const SubstanceGraphOutput& out : graph.outputs)
    {
        ProceduralTexture* texture = NewTestObject<ProceduralTexture>();
        texture->Reset();
        // Material and texture refer to each other by instance ID, so both directions are set: the
        // owner here, the material's list below. The output description then ties the texture to
        // its output in the assembly.
        texture->SetOwnerMaterial(material->GetInstanceID());
        texture->AwakeAfterLoad(2);
        made.push_back(texture);
        textures.push_back(texture);
        material->m_Textures.push_back(texture->GetInstanceID());
        SubstanceOutputDesc output;
        output.texture = texture->GetInstanceID();
        output.outputFormat = 4;
        output.format = 1;
        output.mipmaps = 1;
        output.alphaSourceIsGrayscale = false;
        // The uid fills both halves: output 10 gives 10 * 2^32 + 10 = 42949672970. Making it 64
        // bits wide before the shift keeps the upper half from being lost.
        output.substanceTextureUID = uint64_t{out.uid} << 32 | out.uid;
        data.outputs.push_back(output);
    }
    for (const SubstanceGraphInput& in : graph.inputs)
    {
        SubstanceInput input;
        input.name = in.name;
        input.valueType = in.type;
        input.archiveUID = in.uid;
        // Nothing has been given to the kit yet, so the input starts dirty, and both outputs are
        // listed as depending on it.
        input.flags = kSubstanceInputDirty;
        std::memcpy(input.value, in.value, sizeof(input.value));
        input.affectedOutputs = {10, 11};
        data.inputs.push_back(input);
    }
    // The flag and the archive have to be in place before RebuildTextures, which starts the work
    // from this data.
    data.Set(kProceduralRegenerateAll);
    SubstanceArchiveData* archive = CreateSubstanceArchiveData();
    archive->assembly = WriteSubstanceGraph(graph, false);
    data.SetArchiveData(archive);
    // Gives up the creator's reference; the data keeps the archive, and the local pointer is not
    // used again.
    archive->Release();

    material->RebuildTextures();
    // Blocks until the worker has finished; the flags, sizes and pixels below are meaningful only
    // after it.
    system->WaitForCompletion(nullptr);
    ASSERT_FALSE(data.Has(kProceduralBroken));
    ASSERT_EQ(textures[0]->GetDataWidth(), 8);
    ASSERT_EQ(textures[0]->GetOutputDesc().uploadState, kSubstanceUploadGenerated);

    // 0.6 and 0.8 of 255 round to 153 and 204.
    const std::vector<uint8_t> solid = ReadBack(*textures[0]);
    ASSERT_EQ(solid.size(), 8u * 8u * 4u);
    for (size_t i = 0; i < solid.size(); i += 4)
        EXPECT_EQ(std::vector<uint8_t>(solid.begin() + static_cast<std::ptrdiff_t>(i), solid.begin() + static_cast<std::ptrdiff_t>(i) + 4),
                  (std::vector<uint8_t>{0, 153, 204, 255}))
            << "pixel " << i / 4;
    const std::vector<uint8_t> checker = ReadBack(*textures[1]);
    // Fatal on a mismatch, because the loops index 8 * 8 * 4 = 256 bytes directly.
    ASSERT_EQ(checker.size(), 8u * 8u * 4u);
    for (int32_t y = 0; y < 8; ++y)
    {
        for (int32_t x = 0; x < 8; ++x)
        {
            // The cell indices are x / 2 and y / 2, and an odd sum is white: (2, 0) gives 1, so
            // 255, and (2, 2) gives 2, so 0.
            const uint8_t expected = ((x / 2 + y / 2) & 1) != 0 ? 255 : 0;
            EXPECT_EQ(checker[static_cast<size_t>((y * 8 + x) * 4)], expected) << x << ", " << y;
            EXPECT_EQ(checker[static_cast<size_t>((y * 8 + x) * 4 + 3)], 255);
        }
    }
}
} // namespace procedural_gles_tests
