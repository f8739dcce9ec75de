/*
 * Builds small procedural materials from scratch and gives the tests a fixture to run them in. One
 * graph is the common source: it is written into an archive for the kit and also described in the
 * material's record, so the identifiers on both sides agree. The fixture creates the global system
 * for each test, tracks the materials and checks at the end that no procedural memory is left.
 * Archives and images made by the free helpers belong to the caller, who must release or free
 * them.
 */
#pragma once
#include <cstring>
#include <string>
#include <vector>

#include "PlatformLayer/Substance/SubstanceGraph.h"
#include "PlatformLayer/Substance/SubstanceKitRecording.h"
#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/Graphics/Textures/Procedural/ProceduralMaterial.h"
#include "Runtime/Graphics/Textures/Procedural/ProceduralTexture.h"
#include "Runtime/Graphics/Textures/Procedural/SubstancePackage.h"
#include "Runtime/Graphics/Textures/Procedural/SubstanceSystem.h"
#include "Tests/Runtime/Graphics/Textures/TextureTestSupport.h"

// An assembly of our kit: "$outputsize" (log2 2, 2), "$randomseed", a colour
// input and one solid output of that colour per uid given.
inline SubstanceGraph MakeSolidAssembly(std::vector<uint32_t> outputUIDs, const float color[4], uint32_t firstInputUID = 1)
{
    SubstanceGraph graph;
    SubstanceGraphInput size;
    size.uid = firstInputUID;
    size.type = kSubstanceInputInt2;
    size.name = "$outputsize";
    // The size is given as powers of two: 2 stands for 4 texels, so the outputs come out 4 by 4.
    size.value[0] = size.value[1] = 2;
    SubstanceGraphInput seed;
    // The three inputs take consecutive uids, 1, 2 and 3 by default. Another first uid keeps a
    // second assembly's inputs apart from these.
    seed.uid = firstInputUID + 1;
    seed.type = kSubstanceInputInt;
    seed.name = "$randomseed";
    SubstanceGraphInput tint;
    tint.uid = firstInputUID + 2;
    tint.type = kSubstanceInputFloat4;
    tint.name = "tint";
    // Copies as many bytes as the input's value holds, so the colour must supply that many floats;
    // the parameter's [4] is not checked by the language.
    std::memcpy(tint.value, color, sizeof(tint.value));
    // Tests address inputs by position: index 2 is the tint. Changing this order breaks them.
    graph.inputs = {size, seed, tint};
    for (uint32_t uid : outputUIDs)
    {
        SubstanceGraphOutput output;
        output.uid = uid;
        output.colorInputA = tint.uid;
        graph.outputs.push_back(output);
    }
    return graph;
}

// The record's inputs and outputs matching the assembly: inputs with their
// archive identifiers, outputs RGBA32 without mips on the given textures.
inline void DescribeFromAssembly(ProceduralMaterialData& data, const SubstanceGraph& graph, const std::vector<InstanceID>& textures)
{
    data.inputs.clear();
    for (const SubstanceGraphInput& in : graph.inputs)
    {
        SubstanceInput input;
        input.name = in.name;
        input.valueType = in.type;
        input.archiveUID = in.uid;
        std::memcpy(input.value, in.value, sizeof(input.value));
        // Each input is listed as affecting all outputs, so changing any one of them concerns the
        // whole graph.
        for (const SubstanceGraphOutput& out : graph.outputs)
            input.affectedOutputs.insert(out.uid);
        data.inputs.push_back(input);
    }
    data.outputs.clear();
    for (size_t i = 0; i < graph.outputs.size(); ++i)
    {
        SubstanceOutputDesc output;
        // With fewer textures than outputs, the remaining outputs get no texture instead of
        // reading past the end.
        output.texture = i < textures.size() ? textures[i] : kInstanceIDNone;
        output.outputFormat = 4;
        output.format = 1;
        output.mipmaps = 1;
        // The archive uid goes in the high half and the package uid in the low half, here the same
        // number: uid 10 gives 0x0000000A0000000A. Widening to 64 bits has to come before the
        // shift.
        output.substanceTextureUID = uint64_t{graph.outputs[i].uid} << 32 | graph.outputs[i].uid;
        data.outputs.push_back(output);
    }
}

// The archive comes back with its creation reference, which the caller must release after handing
// it on.
inline SubstanceArchiveData* MakeArchive(const SubstanceGraph& graph)
{
    SubstanceArchiveData* archive = CreateSubstanceArchiveData();
    archive->assembly = WriteSubstanceGraph(graph, false);
    return archive;
}

// A generated RGBA32 image of one colour from OnMalloc.
inline SubstanceGeneratedImage MakeImage(int32_t width, int32_t height, uint8_t fill)
{
    SubstanceGeneratedImage image;
    // Four bytes a pixel, so a 2 by 2 image takes 16. The block comes from the kit's allocator and
    // must go back through SubstanceFreeImage.
    image.pixels = SubstanceOnMalloc(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 16);
    std::memset(image.pixels, fill, static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    image.packed = SubstanceGeneratedImage::Pack(static_cast<uint32_t>(width), static_cast<uint32_t>(height), 0, 0, 1);
    return image;
}

// The global system on the recording device, drained and destroyed after
// each test; procedural materials and textures made here are destroyed too.
class ProceduralTest : public TextureTest
{
protected:
    ProceduralTest()
    {
        // Counted before the system exists, so that the system's own blocks must also be gone when
        // the destructor compares.
        m_SubstanceBlocks = GetLiveAllocationCount(kMemSubstance);
        SubstanceKitClearFaults();
        SubstanceKitSetRecording(false);
        system = CreateSubstanceSystem();
        // Creating the system may queue work of its own; it is finished and the device log emptied
        // so that a test sees only its own calls.
        system->WaitForCompletion(nullptr);
        device.ClearLog();
    }
    ~ProceduralTest() override
    {
        // The order matters: requests in flight come home while their materials still exist, the
        // materials go before the system, and the memory is counted last.
        system->WaitForCompletion(nullptr);
        for (ProceduralMaterial* material : m_Materials)
            Object::DestroyObjectImmediately(material);
        DestroySubstanceSystem();
        SubstanceKitClearFaults();
        SubstanceKitSetRecording(false);
        EXPECT_EQ(GetLiveAllocationCount(kMemSubstance), m_SubstanceBlocks) << "procedural-texture memory left behind";
    }

    ProceduralMaterial* MakeMaterial()
    {
        ProceduralMaterial* material = NewTestObject<ProceduralMaterial>();
        material->Reset();
        // The record names its material by id, which is how a returning request can find where it
        // belongs.
        material->GetData().material = material->GetInstanceID();
        m_Materials.push_back(material);
        return material;
    }
    void DestroyMaterial(ProceduralMaterial* material)
    {
        // Taken off the list first, or the destructor would destroy the material a second time.
        std::erase(m_Materials, material);
        Object::DestroyObjectImmediately(material);
    }
    ProceduralTexture* MakeOutputTexture(ProceduralMaterial* material)
    {
        ProceduralTexture* texture = Make<ProceduralTexture>();
        texture->SetOwnerMaterial(material != nullptr ? material->GetInstanceID() : kInstanceIDNone);
        // Waking the texture uploads its placeholder, so a test that counts device calls has to
        // clear the log after this.
        texture->AwakeAfterLoad(2);
        if (material != nullptr)
            material->m_Textures.push_back(texture->GetInstanceID());
        return texture;
    }

    SubstanceSystem* system = nullptr;

private:
    uint64_t m_SubstanceBlocks = 0;
    std::vector<ProceduralMaterial*> m_Materials;
};
