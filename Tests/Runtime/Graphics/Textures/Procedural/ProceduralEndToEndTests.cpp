// A procedural material described by an assembly of our kit generates its
// outputs through the worker: linked, generated, integrated and uploaded,
// with a generation cache that a later generation reads instead.
#include "Runtime/GfxDevice/Formats/GraphicsFormat.h"
#include "Tests/Runtime/Graphics/Textures/Procedural/ProceduralTestSupport.h"

namespace procedural_end_to_end_tests
{
// Adds a ready-made material to the parent fixture, whose system, device and log the tests share.
// Uploads are collected by the device, so generated pixels can be checked without a GPU.
class ProceduralEndToEndTest : public ProceduralTest
{
protected:
    // A material over an archive of two solid orange outputs, 4 x 4: 10 with
    // a grayscale alpha (from red), 11 with its own alpha inverted.
    ProceduralMaterial* MakeProceduralMaterial(std::vector<ProceduralTexture*>& textures)
    {
        ProceduralMaterial* material = MakeMaterial();
        const float orange[4] = {1.0f, 0.5f, 0.0f, 1.0f};
        const SubstanceGraph graph = MakeSolidAssembly({10, 11}, orange);
        textures = {MakeOutputTexture(material), MakeOutputTexture(material)};
        ProceduralMaterialData& data = material->GetData();
        data.name = "orange";
        // The two texture IDs follow the order of the assembly's outputs, so index 0 is uid 10 and
        // index 1 is uid 11; the alpha settings below rely on that.
        DescribeFromAssembly(data, graph, {textures[0]->GetInstanceID(), textures[1]->GetInstanceID()});
        data.outputs[1].alphaSourceIsInverted = true;
        data.outputs[1].alphaSourceIsGrayscale = false;
        // As loaded: nothing generated yet, everything to compute.
        data.MarkInputsDirty();
        data.Set(kProceduralRegenerateAll);
        SubstanceArchiveData* archive = MakeArchive(graph);
        data.SetArchiveData(archive);
        // Drops the reference that came with making the archive; the data holds it from here on.
        archive->Release();
        return material;
    }
};

TEST_F(ProceduralEndToEndTest, AMaterialGeneratesItsOutputsThroughTheKit)
{
    std::vector<ProceduralTexture*> textures;
    ProceduralMaterial* material = MakeProceduralMaterial(textures);
    // Forgets any upload made while the material was set up, so the count of two below belongs to
    // the generation alone.
    device.uploads.clear();
    material->RebuildTextures();
    // One request covers both outputs, so this is 1 and not 2. It returns to 0 once the request
    // has been dealt with.
    EXPECT_EQ(material->m_PendingGenerations, 1);
    system->WaitForCompletion(nullptr);
    EXPECT_FALSE(system->IsProcessing());
    EXPECT_EQ(material->m_PendingGenerations, 0);
    ASSERT_NE(material->GetData().package, nullptr);
    EXPECT_FALSE(material->GetData().Has(kProceduralBroken));
    EXPECT_FALSE(material->GetData().Has(kProceduralNewlyLinked)) << "cleared when its first result was integrated";
    EXPECT_EQ(material->GetData().package->firstGenerationsPending.load(), 0);
    EXPECT_EQ(system->GetPackageUsers(material->GetData().package->handle).count(material->GetInstanceID()), 1u);
    ASSERT_EQ(device.uploads.size(), 2u);
    // 0.5 * 255 = 127.5 rounds up to 128. The first output takes its alpha from red, which is 1.0,
    // hence 255; the second inverts its own alpha of 1.0 to 0.
    const std::vector<uint8_t> orange = {255, 128, 0, 255};
    // The copy inverts its alpha only.
    const std::vector<uint8_t> inverted = {255, 128, 0, 0};
    // The order of the uploads is not assumed: the texture ID decides which colour is expected. 64
    // bytes are 4 x 4 pixels of 4 bytes.
    for (size_t i = 0; i < 2; ++i)
    {
        const CapturingGfxDevice::Upload& upload = device.uploads[i];
        EXPECT_EQ(upload.width, 4);
        EXPECT_EQ(upload.format, static_cast<uint32_t>(GetGraphicsFormat(kTexFormatRGBA32, 0)));
        ASSERT_EQ(upload.bytes.size(), 64u);
        const std::vector<uint8_t> expected = upload.texture == textures[0]->GetTextureID() ? orange : inverted;
        for (size_t p = 0; p < 64; p += 4)
            EXPECT_EQ(std::vector<uint8_t>(upload.bytes.begin() + static_cast<std::ptrdiff_t>(p), upload.bytes.begin() + static_cast<std::ptrdiff_t>(p) + 4),
                      expected);
    }
    for (ProceduralTexture* texture : textures)
    {
        EXPECT_EQ(texture->GetOutputDesc().uploadState, kSubstanceUploadGenerated);
        EXPECT_TRUE(texture->HasGeneratedContent());
    }

    // A changed input regenerates only what it affects, with the new value.
    const float blue[4] = {0, 0, 1, 1};
    material->SetInputVector("tint", blue);
    device.uploads.clear();
    material->RebuildTextures();
    system->WaitForCompletion(nullptr);
    ASSERT_EQ(device.uploads.size(), 2u);
    // Finds the first output's upload, whichever came first, because the alpha expected below
    // holds only for that output.
    const CapturingGfxDevice::Upload& plain = device.uploads[device.uploads[0].texture == textures[0]->GetTextureID() ? 0 : 1];
    // A grayscale alpha source takes its alpha from red: blue has none.
    EXPECT_EQ(std::vector<uint8_t>(plain.bytes.begin(), plain.bytes.begin() + 4), (std::vector<uint8_t>{0, 0, 255, 0}));
}

TEST_F(ProceduralEndToEndTest, GenerationIsRefusedUntilEnabled)
{
    // Replaces the fixture's system with one constructed directly, without CreateSubstanceSystem,
    // so that generation has not been enabled on it.
    DestroySubstanceSystem();
    system = KESTU_NEW(SubstanceSystem, kMemSubstance)();
    std::vector<ProceduralTexture*> textures;
    ProceduralMaterial* material = MakeProceduralMaterial(textures);
    // The test's own system is not the global one: queue through it directly.
    material->m_PendingGenerations = 1;
    // Linking and generating are queued as separate steps here, which lets the test show that the
    // first works while the second is refused.
    system->QueueLink(material[0]);
    system->WaitForCompletion(nullptr);
    ASSERT_NE(material->GetData().package, nullptr) << "linking runs";
    // RebuildTextures would have raised this count. As it is bypassed, the test sets the count
    // itself and then checks that even a refusal lowers it.
    material->m_PendingGenerations = 1;
    system->QueueSubstance(*material, false);
    system->WaitForCompletion(nullptr);
    EXPECT_EQ(material->m_PendingGenerations, 0) << "a refused request still counts out";
    for (ProceduralTexture* texture : textures)
        EXPECT_EQ(texture->GetOutputDesc().uploadState, kSubstanceUploadPlaceholder);
    // The package has to go while the system that linked it still exists, so this comes before the
    // delete.
    material->GetData().SetPackage(nullptr);
    KESTU_DELETE(system, kMemSubstance);
    // Gives the fixture a system again, made in the usual way, for its teardown to find.
    system = CreateSubstanceSystem();
}

TEST_F(ProceduralEndToEndTest, KitErrorsAreLoggedAgainstTheMaterial)
{
    std::vector<ProceduralTexture*> textures;
    ProceduralMaterial* material = MakeProceduralMaterial(textures);
    // The name and the injected code 21 must both turn up in the message, which proves that the
    // error is tied to this material. The failure call lets one start succeed and fails the next,
    // so the budget step passes first.
    material->SetName("faulty");
    // The first start is the budget's, the second the computation's.
    SubstanceKitFailCall("substanceHandleStart", 21, 1);
    material->RebuildTextures();
    system->WaitForCompletion(nullptr);
    EXPECT_EQ(log.CountContaining("Failed to start substance computation Material(faulty) Error Code (21)"), 1u);
    EXPECT_EQ(material->m_PendingGenerations, 0) << "a request that produced nothing still counts out";
}

TEST_F(ProceduralEndToEndTest, ABrokenMaterialIsAppliedWithoutGeneration)
{
    std::vector<ProceduralTexture*> textures;
    ProceduralMaterial* material = MakeProceduralMaterial(textures);
    SubstanceInput missing;
    missing.name = "$time";
    missing.archiveUID = 77;
    // Added after the material was described from its assembly, so no input with uid 77 exists
    // there. Linking cannot match it and marks the material broken.
    material->GetData().inputs.push_back(missing);
    material->RebuildTextures();
    system->WaitForCompletion(nullptr);
    EXPECT_TRUE(material->GetData().Has(kProceduralBroken));
    EXPECT_EQ(material->m_PendingGenerations, 1) << "applied only: nothing was queued to count it out";
    material->RebuildTextures();
    EXPECT_EQ(system->GetIncomingQueue().size(), 0u) << "a broken material queues nothing";
    // Reset by hand, since no queued request is left that would lower it.
    material->m_PendingGenerations = 0;
}
} // namespace procedural_end_to_end_tests

namespace procedural_end_to_end_tests
{
// An output coloured by an image input: the kit averages the image the
// worker asked the main thread for.
class ProceduralImageInputTest : public ProceduralEndToEndTest
{
protected:
    // Builds a material with one solid output and returns the output's texture through the
    // reference. The ID in inputTexture need not belong to an existing object; tests use that to
    // reach the fallback and the waiting state.
    ProceduralMaterial* MakeImageMaterial(InstanceID inputTexture, ProceduralTexture*& output)
    {
        ProceduralMaterial* material = MakeMaterial();
        SubstanceGraph graph;
        SubstanceGraphInput size;
        size.uid = 1;
        size.type = kSubstanceInputInt2;
        size.name = "$outputsize";
        // A power of two again: 2^1 = 2, so the output is 2 x 2.
        size.value[0] = size.value[1] = 1;
        SubstanceGraphInput image;
        image.uid = 2;
        image.type = kSubstanceInputImage;
        image.name = "pattern";
        graph.inputs = {size, image};
        SubstanceGraphOutput solid;
        solid.uid = 10;
        // Uid 2 is the image, so the output's solid colour comes from the image's average instead
        // of a colour value.
        solid.colorInputA = 2;
        graph.outputs = {solid};
        output = MakeOutputTexture(material);
        ProceduralMaterialData& data = material->GetData();
        DescribeFromAssembly(data, graph, {output->GetInstanceID()});
        data.outputs[0].alphaSourceIsGrayscale = false;
        // Index 1 is the image because the graph lists the size first. The assembly does not say
        // which texture to use, so the ID is written here and once more in imageInputs.
        data.inputs[1].kind = kSubstanceInputKindTexture;
        data.inputs[1].texture = inputTexture;
        SubstanceImageInput imageInput;
        imageInput.texture = inputTexture;
        data.imageInputs.push_back(imageInput);
        data.MarkInputsDirty();
        data.Set(kProceduralRegenerateAll);
        SubstanceArchiveData* archive = MakeArchive(graph);
        data.SetArchiveData(archive);
        archive->Release();
        return material;
    }
    // Looks at the latest upload, so after a second generation it gives the new colour. At least
    // one upload must have been recorded, as back() on an empty list is undefined.
    std::vector<uint8_t> FirstPixel() const { return std::vector<uint8_t>(device.uploads.back().bytes.begin(), device.uploads.back().bytes.begin() + 4); }
};

TEST_F(ProceduralImageInputTest, ImageInputsComeFromTheMainThreadAndNormalMapsAreUnpacked)
{
    Texture2D* source = MakeFilled(2, 2, kTexFormatRGBA32, false);
    // All four texels are set to this value, so the average is the texel itself and can be
    // compared exactly.
    const uint8_t texel[4] = {10, 20, 30, 255};
    for (int i = 0; i < 4; ++i)
        std::memcpy(source->GetTextureData()->GetData() + i * 4, texel, 4);
    ProceduralTexture* output = nullptr;
    ProceduralMaterial* material = MakeImageMaterial(source->GetInstanceID(), output);
    material->RebuildTextures();
    system->WaitForCompletion(nullptr);
    EXPECT_EQ(FirstPixel(), (std::vector<uint8_t>{10, 20, 30, 255}));

    // An alpha-green normal map is unpacked: red takes alpha, blue the height.
    source->SetLightmapFormat(kLightmapFormatNormalAlphaGreen);
    // Alpha holds x and green holds y. 128 / 255 * 2 - 1 is about 0.004, nearly level, so z =
    // sqrt(1 - x * x - y * y) is just under 1 and blue comes out as 254 or 255 depending on
    // rounding.
    const uint8_t flat[4] = {0, 128, 0, 128};
    for (int i = 0; i < 4; ++i)
        std::memcpy(source->GetTextureData()->GetData() + i * 4, flat, 4);
    // The ID is the same as before but the pixels behind it have changed, so the input is set
    // again ahead of the rebuild.
    material->SetInputValue(material->GetData().inputs[1], material->GetData().inputs[1].value, source->GetInstanceID());
    material->RebuildTextures();
    system->WaitForCompletion(nullptr);
    const std::vector<uint8_t> unpacked = FirstPixel();
    EXPECT_EQ(unpacked[0], 128);
    EXPECT_EQ(unpacked[1], 128);
    EXPECT_GE(unpacked[2], 254);
    EXPECT_EQ(unpacked[3], 255);
}

TEST_F(ProceduralImageInputTest, AMissingImageTextureGivesRed)
{
    ProceduralTexture* output = nullptr;
    // No object is made under this ID, so the request for the image finds no texture, and the
    // output must still be generated, in opaque red.
    ProceduralMaterial* material = MakeImageMaterial(123456, output);
    material->RebuildTextures();
    system->WaitForCompletion(nullptr);
    EXPECT_EQ(FirstPixel(), (std::vector<uint8_t>{255, 0, 0, 255}));
}
} // namespace procedural_end_to_end_tests

namespace procedural_end_to_end_tests
{
TEST_F(ProceduralEndToEndTest, NothingChangedComputesNothingUnlessReadable)
{
    std::vector<ProceduralTexture*> textures;
    ProceduralMaterial* material = MakeProceduralMaterial(textures);
    // The first generation uses up the dirty inputs and the regenerate flag, so the rebuilds in
    // the loop start with nothing changed.
    material->RebuildTextures();
    system->WaitForCompletion(nullptr);
    const struct
    {
        bool readable;
        size_t uploads;
    } cases[] = {{false, 0}, {true, 2}};
    for (const auto& c : cases)
    {
        // The flag is set and not cleared again, so the case without it has to run first.
        if (c.readable)
            material->GetData().Set(kProceduralReadable);
        device.uploads.clear();
        // Recording starts anew for each case, so the pushes counted below belong to this rebuild
        // alone.
        SubstanceKitSetRecording(true);
        material->RebuildTextures();
        system->WaitForCompletion(nullptr);
        size_t pushes = 0;
        // rfind with position 0 can only match at the start, so this counts the recorded calls
        // with that prefix.
        for (const std::string& line : SubstanceKitTakeRecord())
            pushes += line.rfind("substanceHandlePushOutputs(", 0) == 0 ? 1 : 0;
        EXPECT_EQ(pushes, c.readable ? 2u : 0u) << "readable " << c.readable;
        EXPECT_EQ(device.uploads.size(), c.uploads) << "readable " << c.readable;
        EXPECT_EQ(material->m_PendingGenerations, 0);
    }
    // A readable RGBA32 output keeps its pixels for GetPixels32.
    EXPECT_EQ(textures[0]->GetBakedData().size(), 4u * 4u * 4u);
}
} // namespace procedural_end_to_end_tests

namespace procedural_end_to_end_tests
{
// While the worker owns a batch (here: waiting for an image input), the
// main thread's last release of a package defers the kit handle's release
// to the worker; the package record itself goes at once.
TEST_F(ProceduralImageInputTest, ALastReleaseWhileTheWorkerIsBusyDefersTheHandle)
{
    ProceduralTexture* output = nullptr;
    ProceduralMaterial* material = MakeImageMaterial(kInstanceIDNone, output);
    material->RebuildTextures();
    // Held, so no update serves the request between two polls.
    system->HoldImageRequestsForTests(true);
    bool waiting = false;
    // The condition also stores the result in waiting. The limit of 10000 polls turns a worker
    // that never asks into a failed assertion instead of a hang.
    for (int update = 0; update < 10000 && !(waiting = system->IsImageRequestWaiting()); ++update)
    {
        system->Update(false);
        Thread::Sleep(0.001);
    }
    ASSERT_TRUE(waiting) << "the worker never asked for the image";

    ProceduralMaterialData& data = material->GetData();
    ASSERT_NE(data.package, nullptr);
    // A second package over the same link, held by nobody else.
    SubstancePackage* package = CreateSubstancePackage();
    ASSERT_TRUE(package->TakeLinkedData(data.package->linkedData, data.package->linkedDataSize));
    // The second package gets a handle of its own, so releasing it leaves the handle used by the
    // material's package alone.
    ASSERT_EQ(substanceHandleInit(&package->handle, system->GetKitContext(), package->linkedData, package->linkedDataSize, system), 0);
    SubstanceKitSetRecording(true);
    // The old size is also the index at which a new command will appear. The worker is held up
    // waiting for the image, so it takes nothing from the queue in the meantime.
    const size_t before = system->GetIncomingQueue().size();
    package->Release();
    ASSERT_EQ(system->GetIncomingQueue().size(), before + 1);
    EXPECT_EQ(system->GetIncomingQueue()[before].type, kSubstanceCommandReleaseHandle);
    // The kit may not see the release yet, because the worker is still in the middle of its batch.
    for (const std::string& line : SubstanceKitTakeRecord())
        EXPECT_NE(line.rfind("substanceHandleRelease(", 0), 0u) << "released too early";
    // Started before the hold is lifted; otherwise the worker could release the handle before the
    // call is recorded.
    SubstanceKitSetRecording(true);
    system->HoldImageRequestsForTests(false);
    system->WaitForCompletion(nullptr);
    size_t releases = 0;
    for (const std::string& line : SubstanceKitTakeRecord())
        releases += line.rfind("substanceHandleRelease(", 0) == 0 ? 1 : 0;
    // Exactly one, for the second package: the material still holds the first, so that handle
    // stays.
    EXPECT_EQ(releases, 1u);
}
} // namespace procedural_end_to_end_tests
