// A procedural material and its output texture written by the serialized-file
// writer and loaded by the persistent manager: the texture awakes with its
// placeholder and its material, which brings the system up, and the
// material's kit description generates the texture's pixels.
#include "Runtime/Core/Objects/PPtr.h"
#include "Runtime/Loading/PersistentManager.h"
#include "Tests/Runtime/Graphics/Textures/Procedural/ProceduralTestSupport.h"
#include "Tests/Support/DataFolder/DataFolderTest.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

namespace procedural_written_asset_tests
{
// Saves a material and a texture built in memory to one file, fetches both back by path and
// identifier, and runs its checks on the loaded pair. The texture is fetched first, then its
// owner. The graph and archive are not saved with them: the test attaches these to the loaded
// material, rebuilds its outputs, and then starts the generation whose upload it compares.
constexpr const char* kFile = "sharedassets0.assets";

class ProceduralWrittenAsset : public TextureTestOn<DataFolderTest>
{
protected:
    void TearDown() override
    {
        // A test that stopped before loading finds no system here. Otherwise running generation is
        // finished before the base class takes its objects down, and the system goes last.
        if (SubstanceSystem* system = GetSubstanceSystem())
            system->WaitForCompletion(nullptr);
        DataFolderTest::TearDown();
        DestroySubstanceSystem();
    }
};

TEST_F(ProceduralWrittenAsset, AWriterMadeMaterialGeneratesItsOutputThroughTheKit)
{
    // Without this, the later check for a system would not show that loading created it.
    ASSERT_EQ(GetSubstanceSystem(), nullptr) << "no system before procedural data is loaded";
    ProceduralMaterial* material = DataFolderTest::Make<ProceduralMaterial>();
    material->Reset();
    material->SetName("Bricks");
    ProceduralTexture* texture = DataFolderTest::Make<ProceduralTexture>();
    texture->Reset();
    texture->SetName("Bricks_Diffuse");
    texture->m_SubstanceMaterial = PPtr<ProceduralMaterial>(material);
    // The archive's identifier is the upper half: 10 * 2^32 + 10 = 42949672970, from which
    // ArchiveUID() yields 10.
    texture->GetOutputDesc().substanceTextureUID = uint64_t{10} << 32 | 10;
    texture->GetOutputDesc().format = 1;
    texture->GetOutputDesc().mipmaps = 1;
    texture->GetOutputDesc().alphaSourceIsGrayscale = false;
    SerializedFileWriter writer;
    writer.AddObject(1, *material);
    writer.AddObject(2, *texture);
    Write(kFile, writer);

    ProceduralTexture* loaded = PPtr<ProceduralTexture>(GetPersistentManager().GetInstanceIDForPath(kFile, 2)).Get();
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->GetOutputDesc().uploadState, kSubstanceUploadPlaceholder);
    EXPECT_EQ(loaded->GetOutputDesc().outputFormat, kTexFormatRGBA32) << "RAW outputs ask for RGBA32";
    // Loaded from a file, the texture names its material without loading it.
    ProceduralMaterial* owner = PPtr<ProceduralMaterial>(GetPersistentManager().GetInstanceIDForPath(kFile, 1)).Get();
    ASSERT_NE(owner, nullptr);
    EXPECT_EQ(loaded->GetOwnerMaterial(), owner);
    EXPECT_STREQ(owner->GetName(), "Bricks");
    SubstanceSystem* system = GetSubstanceSystem();
    ASSERT_NE(system, nullptr) << "loaded procedural data brings the system up";

    // The material's description: our kit's assembly, one solid output.
    const float brick[4] = {0.6f, 0.2f, 0.1f, 1.0f};
    const SubstanceGraph graph = MakeSolidAssembly({10}, brick);
    ProceduralMaterialData& data = owner->GetData();
    DescribeFromAssembly(data, graph, {loaded->GetInstanceID()});
    data.MarkInputsDirty();
    data.Set(kProceduralRegenerateAll);
    SubstanceArchiveData* archive = MakeArchive(graph);
    // The key 77 ties the material to the registered archive. The registry has to hold its own
    // reference, since the test drops its one right after registering.
    owner->m_Archive = 77;
    RegisterSubstanceArchive(owner->m_Archive, archive);
    archive->Release();
    owner->m_Textures = {loaded->GetInstanceID()};
    owner->RebuildOutputs();
    ASSERT_FALSE(data.Has(kProceduralBroken));
    EXPECT_EQ(data.outputs[0].ArchiveUID(), 10u) << "the output identifiers come from the stored texture";

    // Uploads made while loading must not count, so the list is emptied and its one entry below
    // stems from this rebuild.
    device.uploads.clear();
    owner->RebuildTextures();
    system->WaitForCompletion(nullptr);
    ASSERT_EQ(device.uploads.size(), 1u);
    EXPECT_EQ(device.uploads[0].texture, loaded->GetTextureID());
    // A channel is scaled by 255 and rounded: 0.6 gives 153, 0.2 gives 51, 0.1 gives 25.5 and so
    // 26, 1.0 gives 255.
    EXPECT_EQ(std::vector<uint8_t>(device.uploads[0].bytes.begin(), device.uploads[0].bytes.begin() + 4), (std::vector<uint8_t>{153, 51, 26, 255}));
    EXPECT_EQ(loaded->GetDataWidth(), 4);
    UnregisterSubstanceArchive(77);
}
} // namespace procedural_written_asset_tests
