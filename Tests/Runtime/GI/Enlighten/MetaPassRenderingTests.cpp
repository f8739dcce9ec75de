/*
 * Checks how the meta pass is drawn by reading the command log of a recording graphics device, and
 * how its images reach the lighting kit and the debug view. Each fixture builds on the one before:
 * the first makes renderers and materials and draws entries directly, the second adds a system on
 * disk with a runtime manager, the third adds the debug view's state. Tests build their scene,
 * clear the device log, make one call and then compare the recorded lines. Where pixels matter, a
 * callback supplies the read-back image, because the recording device is given none by default.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Runtime/Core/GameObjects/AddingComponents.h"
#include "Runtime/Core/GameObjects/DestroyingObjects.h"
#include "Runtime/Core/GameObjects/GameObject.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Files/GUID.h"
#include "Runtime/GI/Enlighten/EnlightenRuntimeManager.h"
#include "Runtime/GI/Enlighten/GIDebugView.h"
#include "Runtime/GI/Enlighten/HLRTManager.h"
#include "Runtime/GI/Enlighten/MetaPassImage.h"
#include "Runtime/GI/Enlighten/MetaPassRendering.h"
#include "Runtime/GI/Enlighten/RadiosityData.h"
#include "Runtime/GI/EnlightenSceneMapping.h"
#include "Runtime/GfxDevice/Formats/ImageReference.h"
#include "Runtime/Graphics/Geometry/Mesh.h"
#include "Runtime/Graphics/Renderers/MeshRenderer.h"
#include "Runtime/Graphics/Textures/RenderTexturePool.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Tests/Runtime/Graphics/Drawing/DrawingTestSupport.h"
#include "Tests/Runtime/Graphics/Geometry/Meshes/MeshFixture.h"
#include "Tests/Support/CapturedLog.h"
#include "Tools/GIData/GIDataWriter.h"

namespace gi_meta_pass_rendering_tests
{
// Passes report their channels, which the fixture mesh all has: the forward
// pass 1, a material's own meta pass 3, the fallback's meta pass 9.
constexpr int kForwardChannels = 1;
// The numbers are bit sets of vertex channels: 1 is channel 0, 3 is channels 0 and 1, and 9 is
// channels 0 and 3. Being distinct, they identify the pass from the vertex declaration it asks
// for.
constexpr int kOwnMetaChannels = 3;
constexpr int kFallbackMetaChannels = 9;

// Puts the channel set into the shader file's name, so 3 selects channels3.glsl, and tags the pass
// with the light mode by which it is looked up.
std::string Pass(const std::string& name, const std::string& lightMode, int channels)
{
    return NormalPass(name, "channels" + std::to_string(channels) + ".glsl", ", \"tags\": {\"LightMode\": \"" + lightMode + "\"}");
}

// Reads a vector from the global property sheet, so the global pass context must exist. A property
// that is not there gives -1 in all four parts, which cannot be mistaken for the zeros that the
// tests expect after a draw.
Vector4f GlobalVector(const char* name)
{
    const ShaderPropertySheet& sheet = *GetGlobalPassContext().properties;
    const int32_t index = sheet.FindPropertyIndex(FastPropertyName::FromName(name), PropertyKind::Vector);
    return index >= 0 ? sheet.GetVector(index) : Vector4f(-1.0f, -1.0f, -1.0f, -1.0f);
}

// Mesh renderers of writer-made materials drawn by the meta pass on the
// recording device; its read-back answers from the test's image when one
// is given.
class GIMetaPassDraw : public DrawingTest
{
protected:
    void SetUp() override
    {
        DrawingTest::SetUp();
        // The pass context and the texture pool are global. The fixture creates one only if it is
        // absent and remembers that, so TearDown leaves alone what somebody else created.
        if (GetGlobalPassContextPtr() == nullptr)
        {
            CreateGlobalPassContext();
            m_OwnsContext = true;
        }
        if (GetRenderTexturePool() == nullptr)
        {
            CreateRenderTexturePool();
            m_OwnsPool = true;
        }
        log.SetSuppressConsole(true);
        // Drops what the setup recorded, so the log starts with the test's own commands.
        m_Device.ClearLog();
    }
    void TearDown() override
    {
        // The callback belongs to the test that set it and must not answer for a later one.
        m_Device.readbackImage = nullptr;
        ReleaseMetaPassMaterials();
        // Runs from the back. MakeRenderer puts game objects at the front, so its meshes and the
        // materials are destroyed before the game objects that used them. IDs are kept instead of
        // pointers so that an object that is already gone is looked up as null and skipped.
        for (auto it = m_Objects.rbegin(); it != m_Objects.rend(); ++it)
            if (Object* object = Object::IDToPointer(*it))
                DestroyObjectChecked(object);
        if (m_OwnsPool)
            DestroyRenderTexturePool();
        if (m_OwnsContext)
            DestroyGlobalPassContext();
        DrawingTest::TearDown();
    }

    // A material whose shader has the forward pass and, when asked, a meta pass.
    Material* MakeMaterial(const std::string& shaderName, bool withMeta, uint32_t giFlags = 0)
    {
        // The forward pass is present in every material, so a draw that picked the wrong pass
        // would show up as channel set 1.
        std::string passes = Pass("FORWARD", "FORWARDBASE", kForwardChannels);
        if (withMeta)
            passes += ", " + Pass("META", "META", kOwnMetaChannels);
        // The shader is built and loaded on the spot under the given name. The material's name
        // derives from it, and the message about a missing meta pass is checked against that name.
        Material* material = Material::CreateMaterial(Load(OneSubShader(shaderName, passes)), 0);
        material->SetName((shaderName + " material").c_str());
        material->SetLightmapFlags(giFlags);
        m_Objects.push_back(material->GetInstanceID());
        return material;
    }
    // "Standard", the fallback, with a meta pass when asked.
    void MakeStandard(bool withMeta)
    {
        std::string passes = Pass("FORWARD", "FORWARDBASE", kForwardChannels);
        if (withMeta)
            passes += ", " + Pass("META", "META", kFallbackMetaChannels);
        // Found by its name as the fallback, so a test calls this before it draws.
        Load(OneSubShader("Standard", passes));
    }
    // Builds a game object with a filled mesh and one material slot. The returned reference
    // belongs to the game object and is valid until TearDown destroys it.
    MeshRenderer& MakeRenderer(const char* name, Material* material)
    {
        Mesh& mesh = *NewTestObject<Mesh>();
        m_Objects.push_back(mesh.GetInstanceID());
        FillFixtureMesh(mesh);
        mesh.UpdateMeshBuffers();
        GameObject* gameObject = CreateGameObject(name, true, 0, {"Transform", "MeshRenderer"});
        // At the front, because TearDown works from the back and should reach game objects last.
        m_Objects.insert(m_Objects.begin(), gameObject->GetInstanceID());
        MeshRenderer& renderer = *gameObject->QueryComponent<MeshRenderer>();
        renderer.SetMesh(mesh.GetInstanceID());
        renderer.SetMaterialCount(1);
        // A null material leaves the one slot empty rather than removing it.
        renderer.SetMaterial(0, material != nullptr ? material->GetInstanceID() : kInstanceIDNone);
        return renderer;
    }
    // Scale is in the first two parts and offset in the last two, so (1, 1, 0, 0) leaves
    // coordinates as they are. The terrain scale and offset keep that neutral value for mesh
    // renderers.
    static MetaPassEntry EntryOf(const MeshRenderer& renderer, const Vector4f& scaleOffset = Vector4f(1.0f, 1.0f, 0.0f, 0.0f))
    {
        return MetaPassEntry{renderer.GetInstanceID(), scaleOffset, Vector4f(1.0f, 1.0f, 0.0f, 0.0f)};
    }
    // The channel set of each draw's vertex declaration ("{0:... 3:...}"
    // holds channels 0 and 3), in order: it names the pass that drew.
    std::vector<int> DrawnChannels() const
    {
        std::vector<int> channels;
        int declared = 0;
        // Both kinds of line are read in recorded order, so each draw can be paired with the
        // declaration that precedes it.
        for (const std::string& line : Of({"GetVertexDeclaration", "DrawBuffers"}))
        {
            if (line.rfind("DrawBuffers", 0) == 0)
            {
                // A declaration stays in force until the next one, so two draws after a single
                // declaration both report its channels.
                channels.push_back(declared);
                continue;
            }
            declared = 0;
            // Jumps to the brace and then from space to space, reading the number that follows.
            // "{0:... 3:...}" gives 0 and then 3, so the bits 1 and 8 add up to 9; atoi stops at
            // the colon.
            for (size_t at = line.find('{'); at != std::string::npos; at = line.find(' ', at + 1))
                declared |= 1 << std::atoi(line.c_str() + at + 1);
        }
        return channels;
    }

    CapturedLog log;
    bool m_OwnsContext = false;
    bool m_OwnsPool = false;
    std::vector<InstanceID> m_Objects;
};

TEST_F(GIMetaPassDraw, TheImageIsDrawnSolidThenInWireframeAndReadBackWithTheStateRestored)
{
    const MetaPassEntry entries[] = {EntryOf(MakeRenderer("Floor", MakeMaterial("Test/MetaLit", true)))};
    m_Device.ClearLog();
    std::vector<uint8_t> image(8 * 8 * 4);
    // False because no read-back image was supplied. The drawing is recorded all the same, and the
    // state has to be restored on this path too.
    EXPECT_FALSE(RenderMetaPassImage(8, 8, entries, 1, kMetaRenderAlbedo, kMetaPassModeAlbedo, image.data()));
    // Other commands are filtered out, so the test fixes the relative order of these five kinds
    // and lets anything else come between them.
    const Lines order = Of({"SetSRGBWrite", "Clear", "DrawBuffers", "SetWireframe", "ReadbackImage"});
    ASSERT_EQ(order.size(), 8u) << testing::PrintToString(order);
    EXPECT_EQ(order[0], "SetSRGBWrite(true)");
    EXPECT_EQ(order[1].rfind("Clear(", 0), 0u);
    EXPECT_EQ(order[2].rfind("DrawBuffers", 0), 0u);
    EXPECT_EQ(order[3], "SetWireframe(true)");
    EXPECT_EQ(order[4].rfind("DrawBuffers", 0), 0u);
    EXPECT_EQ(order[5], "SetWireframe(false)");
    EXPECT_EQ(order[6].rfind("ReadbackImage(", 0), 0u);
    EXPECT_EQ(order[7], "SetSRGBWrite(false)");
    // Both draws use the material's own meta pass, not its forward pass.
    EXPECT_EQ(DrawnChannels(), (std::vector<int>{kOwnMetaChannels, kOwnMetaChannels}));
    // The frame opened for the drawing must be closed again even though the read-back failed.
    EXPECT_FALSE(m_Device.IsInsideFrame());

    // Emission renders into a linear target: sRGB writes stay off.
    m_Device.ClearLog();
    // The material has no emission flags, so no mesh is drawn, yet the target is still set up and
    // the state restored: one line for each.
    RenderMetaPassImage(8, 8, entries, 1, kMetaRenderRealtimeEmission, kMetaPassModeEmission, image.data());
    EXPECT_EQ(Of({"SetSRGBWrite"}), (Lines{"SetSRGBWrite(false)", "SetSRGBWrite(false)"}));
}

TEST_F(GIMetaPassDraw, TheReadBackIsTurnedFromARGBToRGBA)
{
    const MetaPassEntry entries[] = {EntryOf(MakeRenderer("Floor", MakeMaterial("Test/MetaLit", true)))};
    m_Device.readbackImage = [](ImageReference& image, int32_t width, int32_t height) {
        for (int32_t i = 0; i < width * height; ++i)
        {
            uint8_t* texel = image.GetImageData() + i * 4;
            texel[0] = 10; // A
            // Each channel has its own value and blue carries the texel's index, so mixed-up
            // channels and misplaced texels are both visible. Texel 5 arrives as 10, 20, 30, 5 and
            // must leave as 20, 30, 5, 10.
            texel[1] = 20; // R
            texel[2] = 30; // G
            texel[3] = static_cast<uint8_t>(i); // B
        }
        return true;
    };
    // Width and height differ, so swapping them would not go unnoticed in the supplied image.
    std::vector<uint8_t> image(4 * 2 * 4);
    ASSERT_TRUE(RenderMetaPassImage(4, 2, entries, 1, kMetaRenderAlbedo, kMetaPassModeAlbedo, image.data()));
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(std::vector<uint8_t>(image.begin() + i * 4, image.begin() + i * 4 + 4), (std::vector<uint8_t>{20, 30, static_cast<uint8_t>(i), 10}))
            << i;
}

TEST_F(GIMetaPassDraw, AMaterialWithoutAMetaPassIsDrawnWithTheFallbacksAndOnlyWithoutOneIsTheMessagePrinted)
{
    MakeStandard(true);
    MeshRenderer& plain = MakeRenderer("Wall", MakeMaterial("Test/NoMeta", false));
    const MetaPassEntry entries[] = {EntryOf(plain)};
    m_Device.ClearLog();
    // Draws the entries without the surrounding image work, so there is one draw per entry and no
    // second one in wireframe.
    DrawMetaPassEntries(entries, 1, kMetaRenderAlbedo, kMetaPassModeAlbedo);
    EXPECT_EQ(DrawnChannels(), (std::vector<int>{kFallbackMetaChannels}));
    // The message is kept for the case where the fallback cannot help either.
    EXPECT_EQ(log.Console().find("does not have Meta pass"), std::string::npos);
}

TEST_F(GIMetaPassDraw, WithNoMetaPassAnywhereNothingIsDrawnAndTheMessageNamesMaterialAndObject)
{
    MakeStandard(false);
    // The material that cannot be drawn comes first, so the second entry proves that the loop goes
    // on after it.
    const MetaPassEntry entries[] = {EntryOf(MakeRenderer("Wall", MakeMaterial("Test/NoMeta", false))),
                                     EntryOf(MakeRenderer("Floor", MakeMaterial("Test/MetaLit", true)))};
    m_Device.ClearLog();
    DrawMetaPassEntries(entries, 2, kMetaRenderAlbedo, kMetaPassModeAlbedo);
    // The system is still drawn with its other materials.
    EXPECT_EQ(DrawnChannels(), (std::vector<int>{kOwnMetaChannels}));
    // The text names the material by its own name, not its shader's, and the game object by name,
    // so that the user can find both.
    EXPECT_NE(log.Console().find("GI: material 'Test/NoMeta material' does not have Meta pass, and could not find default material. Object 'Wall' "
                                 "will not be affecting GI.\n"),
              std::string::npos)
        << log.Console();
}

TEST_F(GIMetaPassDraw, EmissionDrawsOnlyMaterialsThatEmitInTheRequestedMode)
{
    // One combination of material flags and requested mode, and whether a draw is expected from
    // it.
    struct Case
    {
        uint32_t giFlags;
        uint32_t renderFlags;
        bool drawn;
    };
    // Bit 0 realtime emissive, bit 1 baked emissive, bit 2 emission is black.
    const Case cases[] = {
        {1, kMetaRenderRealtimeEmission, true},  {5, kMetaRenderRealtimeEmission, false}, {2, kMetaRenderRealtimeEmission, false},
        {2, kMetaRenderBakedEmission, true},     {6, kMetaRenderBakedEmission, false},    {0, kMetaRenderRealtimeEmission, false},
    };
    for (const Case& c : cases)
    {
        const MetaPassEntry entries[] = {EntryOf(MakeRenderer("Lamp", MakeMaterial("Test/Emit" + std::to_string(c.giFlags), true, c.giFlags)))};
        // Cleared after the renderer is built, so the count below covers the meta pass alone.
        m_Device.ClearLog();
        DrawMetaPassEntries(entries, 1, c.renderFlags, kMetaPassModeEmission);
        EXPECT_EQ(DrawnChannels().size(), c.drawn ? 1u : 0u) << "GI flags " << c.giFlags << ", render flags " << c.renderFlags;
        // Albedo mode draws whatever the material emits.
        m_Device.ClearLog();
        DrawMetaPassEntries(entries, 1, kMetaRenderAlbedo, kMetaPassModeAlbedo);
        EXPECT_EQ(DrawnChannels().size(), 1u);
    }
}

TEST_F(GIMetaPassDraw, TheControlVectorsSayWhatIsDrawnDuringTheDrawAndAreZeroAfterwards)
{
    // Flag 1 makes the material emit in realtime. Without it the emission case would draw nothing
    // and there would be no vectors to read.
    const MetaPassEntry entries[] = {EntryOf(MakeRenderer("Floor", MakeMaterial("Test/MetaLit", true, 1)))};
    struct Case
    {
        uint32_t renderFlags;
        MetaPassMode mode;
        Vector4f vertex, fragment;
    };
    // In the vertex vector the first part stands for static UVs and the second for dynamic ones.
    // In the fragment vector the first part is albedo and the second emission.
    const Case cases[] = {
        {kMetaRenderAlbedo, kMetaPassModeAlbedo, {0, 1, 0, 0}, {1, 0, 0, 0}},
        {kMetaRenderRealtimeEmission, kMetaPassModeEmission, {0, 1, 0, 0}, {0, 1, 0, 0}},
        {kMetaRenderAlbedo | kMetaRenderStaticUVs, kMetaPassModeAlbedo, {1, 0, 0, 0}, {1, 0, 0, 0}},
    };
    for (const Case& c : cases)
    {
        std::vector<Vector4f> seen;
        // The vectors are zeroed again after the draw, so they have to be read while the draw
        // command is being recorded.
        m_Device.SetLogSink([&](const std::string& line) {
            if (line.rfind("DrawBuffers", 0) == 0)
            {
                seen.push_back(GlobalVector(kMetaVertexControlName));
                seen.push_back(GlobalVector(kMetaFragmentControlName));
            }
        });
        DrawMetaPassEntries(entries, 1, c.renderFlags, c.mode);
        // The sink refers to this iteration's vector and has to be removed before that vector goes
        // out of scope.
        m_Device.SetLogSink(nullptr);
        // One draw, two vectors.
        ASSERT_EQ(seen.size(), 2u);
        EXPECT_EQ(seen[0], c.vertex) << c.renderFlags;
        EXPECT_EQ(seen[1], c.fragment) << c.renderFlags;
        // Zero and not -1, so the property exists and was reset.
        EXPECT_EQ(GlobalVector(kMetaVertexControlName), Vector4f(0.0f, 0.0f, 0.0f, 0.0f));
        EXPECT_EQ(GlobalVector(kMetaFragmentControlName), Vector4f(0.0f, 0.0f, 0.0f, 0.0f));
    }
}

TEST_F(GIMetaPassDraw, EachRendererDrawsWithItsOwnScaleOffsetInTheSystem)
{
    Material* material = MakeMaterial("Test/MetaLit", true);
    // The two entries take the left and the right half of the system. They share a material, so
    // the difference must come from the entry.
    const MetaPassEntry entries[] = {EntryOf(MakeRenderer("Floor", material), Vector4f(0.5f, 0.5f, 0.0f, 0.0f)),
                                     EntryOf(MakeRenderer("Wall", material), Vector4f(0.5f, 0.5f, 0.5f, 0.0f))};
    std::vector<Vector4f> seen;
    // Read at each draw, because the second renderer's value replaces the first one's in the same
    // built-in parameter.
    m_Device.SetLogSink([&](const std::string& line) {
        if (line.rfind("DrawBuffers", 0) == 0)
            seen.push_back(m_Device.GetBuiltinParamValues().Vector(kShaderVecDynamicLightmapST));
    });
    DrawMetaPassEntries(entries, 2, kMetaRenderAlbedo, kMetaPassModeAlbedo);
    m_Device.SetLogSink(nullptr);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], entries[0].scaleOffset);
    EXPECT_EQ(seen[1], entries[1].scaleOffset);
}

TEST_F(GIMetaPassDraw, RenderersOtherThanMeshRenderersContributeNothing)
{
    GameObject* gameObject = CreateGameObject("NotARenderer", true, 0, {"Transform"});
    m_Objects.push_back(gameObject->GetInstanceID());
    // One ID leads to a game object and not to a renderer, the other to no object at all. Both are
    // passed over without a draw.
    const MetaPassEntry entries[] = {MetaPassEntry{gameObject->GetInstanceID(), Vector4f(1, 1, 0, 0), Vector4f(1, 1, 0, 0)},
                                     MetaPassEntry{kInstanceIDNone, Vector4f(1, 1, 0, 0), Vector4f(1, 1, 0, 0)}};
    m_Device.ClearLog();
    DrawMetaPassEntries(entries, 2, kMetaRenderAlbedo, kMetaPassModeAlbedo);
    EXPECT_TRUE(DrawnChannels().empty());
}

TEST_F(GIMetaPassDraw, AlbedoIsPostProcessedIntoTheHalvedOutput)
{
    const MetaPassEntry entries[] = {EntryOf(MakeRenderer("Floor", MakeMaterial("Test/MetaLit", true)))};
    // The left half covered (A 255, R 200), the right half empty.
    m_Device.readbackImage = [](ImageReference& image, int32_t width, int32_t height) {
        for (int32_t y = 0; y < height; ++y)
            for (int32_t x = 0; x < width; ++x)
            {
                uint8_t* texel = image.GetImageData() + (y * width + x) * 4;
                const bool covered = x < width / 2;
                texel[0] = covered ? 255 : 0;
                texel[1] = covered ? 200 : 0;
                texel[2] = 0;
                texel[3] = 0;
            }
        return true;
    };
    // Filled with ones, so the zero expected in the last column must have been written.
    std::vector<uint8_t> output(4 * 4 * 4, 1);
    // The image is read back at 8 x 8 and each 2 x 2 block becomes one texel, hence the 4 x 4
    // output.
    ASSERT_TRUE(RenderAlbedo(8, 8, entries, 1, output.data(), 1, 1, kMetaRenderAlbedo, true, nullptr));
    // Columns 0, 1 covered; column 2 averages dilated column 4 and empty 5;
    // column 3 stays empty.
    EXPECT_EQ(output[0], 200);
    EXPECT_EQ(output[3], 255);
    // Of the four texels in the block, two hold 200 after dilation and two are empty: 400 >> 2 =
    // 100. The alpha below follows the same way, 510 >> 2 = 127.
    EXPECT_EQ(output[2 * 4 + 0], 100);
    EXPECT_EQ(output[2 * 4 + 3], 127);
    EXPECT_EQ(output[3 * 4 + 3], 0);
}

// A 4 x 4 system on disk (its albedo images are 8 x 8) whose one renderer
// is a mesh renderer of the test's; the read-back answers one colour.
class GIMetaPassSystem : public GIMetaPassDraw
{
protected:
    void SetUp() override
    {
        GIMetaPassDraw::SetUp();
        // The file system has to be there before a test loads the system's data from the folder.
        CreateFileSystem();
        folder = m_Folder.Join("GI");
        TemporaryFolder::MakeFolder(folder);
        float origin[] = {0, 0, 0}, u[] = {1, 0, 0}, v[] = {0, 0, 1}, n[] = {0, 1, 0};
        for (int i = 0; i < 16; ++i)
            system.bytes[i] = static_cast<uint8_t>(0x40 + i);
        ASSERT_TRUE(GIDataWriter::WriteSystem(folder, GIDataWriter::MakePlaneSystem(system, 4, 4, origin, u, v, n, 2, 2, 0.5f, 0.5f)));
        renderer = &MakeRenderer("Floor", MakeMaterial("Test/MetaLit", true));
        EnlightenRendererInformation entry;
        entry.renderer = PPtr<Object>(renderer->GetInstanceID());
        // Its parts differ enough that swapped axes, or an offset taken for a scale, would fail
        // the comparison in the entries test.
        entry.dynamicLightmapSTInSystem = Vector4f(0.5f, 1.0f, 0.25f, 0.0f);
        entry.systemId = 0;
        mapping.m_Renderers.push_back(entry);
        EnlightenSystemInformation info;
        // The system refers to its renderers as a range in m_Renderers, here one from index 0,
        // while the renderer points back through systemId. The two must agree.
        info.rendererIndex = 0;
        info.rendererSize = 1;
        info.inputSystemHash = system;
        info.radiositySystemHash = system;
        mapping.m_Systems.push_back(info);
        mapping.m_SystemAtlases.push_back(EnlightenSystemAtlasInformation());
        mapping.m_SystemAtlases.back().atlasSize = 8;
        GIRuntimeSettings settings;
        settings.enableRealtimeLightmaps = true;
        runtime->SetSettings(settings);
        // Every texel is opaque with red 255, green 51 and blue 0, which is 1, 0.2 and 0 after
        // division by 255. Dilating and halving a uniform image does not change it.
        m_Device.readbackImage = [](ImageReference& image, int32_t width, int32_t height) {
            for (int32_t i = 0; i < width * height; ++i)
            {
                uint8_t* texel = image.GetImageData() + i * 4;
                texel[0] = 255; // A
                texel[1] = 255; // R
                texel[2] = 51;  // G
                texel[3] = 0;   // B
            }
            return true;
        };
    }
    void TearDown() override
    {
        // The runtime goes first, while the file system and the device it was used with still
        // exist. Left to the member's destructor, it would outlive both teardowns.
        runtime.reset();
        DestroyFileSystem();
        GIMetaPassDraw::TearDown();
    }

    Hash128 system;
    std::string folder;
    EnlightenSceneMapping mapping;
    MeshRenderer* renderer = nullptr;
    // Built with the fixture object, so it exists before SetUp applies the settings to it. Loading
    // waits until the files are written.
    std::unique_ptr<EnlightenRuntimeManager> runtime = std::make_unique<EnlightenRuntimeManager>(1, true);
};

TEST_F(GIMetaPassSystem, TheEntriesAreTheSystemsRenderersWithTheirScaleOffsetsInTheSystem)
{
    runtime->LoadGIData(folder.c_str(), mapping);
    const std::vector<MetaPassEntry> entries = runtime->GetMetaPassEntries(system);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].renderer, renderer->GetInstanceID());
    EXPECT_EQ(entries[0].scaleOffset, Vector4f(0.5f, 1.0f, 0.25f, 0.0f));
    EXPECT_EQ(entries[0].terrainScaleOffset, Vector4f(1.0f, 1.0f, 0.0f, 0.0f));
    // An unknown system gives an empty list, not an error.
    EXPECT_TRUE(runtime->GetMetaPassEntries(Hash128()).empty());
}

TEST_F(GIMetaPassSystem, AQueuedSystemIsRenderedAtTwiceItsSizeAndItsAlbedoReachesTheKit)
{
    runtime->LoadGIData(folder.c_str(), mapping);
    // Taken before the update, which works through the queue. The load may queue a system more
    // than once, so later counts are multiples of this number.
    const size_t queued = runtime->GetAlbedoRenderQueue().size();
    ASSERT_GE(queued, 1u);
    // Drops the commands recorded by the load, so an albedo command found later stems from the
    // update.
    runtime->GetUpdateManager()->TakeLog();
    m_Device.ClearLog();
    runtime->Update();
    // Albedo and emission, each read back at 8 x 8.
    const Lines readbacks = Of({"ReadbackImage"});
    ASSERT_EQ(readbacks.size(), 2 * queued);
    // The 4 x 4 system is rendered at 8 x 8, from the corner of the target to the corner of the
    // image.
    EXPECT_NE(readbacks[0].find("0, 0, 8, 8, 0, 0)"), std::string::npos) << readbacks[0];
    // Albedo draws the floor twice; emission nothing, as its material does not emit.
    EXPECT_EQ(DrawnChannels().size(), 2 * queued);
    bool issued = false;
    for (const std::string& line : runtime->GetUpdateManager()->TakeLog())
        issued |= line.rfind("SetMaterialAlbedo ", 0) == 0;
    EXPECT_TRUE(issued);
    Enlighten::CpuSystem* kit = runtime->GetUpdateManager()->FindSystem(ToKitId(system));
    ASSERT_NE(kit, nullptr);
    ASSERT_GE(kit->ClusterAlbedo().size(), 3u);
    EXPECT_FLOAT_EQ(kit->ClusterAlbedo()[0], 1.0f);
    // Green 51 / 255 = 0.2, so the read-back colour has passed through channel reordering,
    // post-processing and cluster sampling without change.
    EXPECT_NEAR(kit->ClusterAlbedo()[1], 0.2f, 1e-6f);
    EXPECT_FLOAT_EQ(kit->ClusterAlbedo()[2], 0.0f);
}

TEST_F(GIMetaPassSystem, AChartMapShorterThanTheImageIsReportedBeforeAnythingIsDrawn)
{
    // A size of 4 x 4 in two 32-bit integers, followed by 16 zeroed entries, against the 64 texels
    // of the image to be rendered.
    std::string bytes(8 + 16 * 4, '\0');
    const int32_t four = 4;
    std::memcpy(&bytes[0], &four, 4);
    std::memcpy(&bytes[4], &four, 4);
    TemporaryFolder::WriteFile(folder + "/" + MakeGIFileName(system, "ecm").c_str(), bytes);
    runtime->LoadGIData(folder.c_str(), mapping);
    m_Device.ClearLog();
    EXPECT_FALSE(runtime->RenderSystemAlbedo(system, true));
    EXPECT_EQ(log.CountContaining("GI: the chart map of system " + std::string(Hash128ToString(system.bytes).c_str())), 1u);
    // The size is checked up front, so a system that cannot be post-processed costs no clear, draw
    // or read-back.
    EXPECT_TRUE(Of({"Clear", "DrawBuffers", "ReadbackImage"}).empty());
}

// The debug view over the same system: its shaders listed by name, a
// viewport of 110 x 60 standing for the screen.
class GIDebugViewDraw : public GIMetaPassSystem
{
protected:
    void SetUp() override
    {
        GIMetaPassSystem::SetUp();
        CreateGIDebugViewState();
        for (const char* name : {"Unlit/Color", "Hidden/GIDebug/TextureUV", "Hidden/GIDebug/UV1sAsPositions"})
            Load(OneSubShader(name, NormalPass("P", "channels1.glsl")));
        runtime->LoadGIData(folder.c_str(), mapping);
        m_Device.SetViewport(RectInt{0, 0, 110, 60});
        // Loading and shader setup may have recorded commands, while the first test below expects
        // a log that is entirely empty.
        m_Device.ClearLog();
    }
    void TearDown() override
    {
        // Released before the base fixture takes down the runtime and the device.
        DestroyGIDebugViewState();
        GIMetaPassSystem::TearDown();
    }
    // Gives the global state itself, so changes made by a test are what the view sees. Valid
    // between SetUp and TearDown.
    GIDebugViewState& State() { return *GetGIDebugViewState(); }
};

TEST_F(GIDebugViewDraw, WithNothingSelectedThePolledViewDrawsNothing)
{
    ASSERT_NE(GetGIDebugViewState(), nullptr);
    EXPECT_EQ(State().kind, 3);
    EXPECT_EQ(State().cyclingInterval, 2.0f);
    // Without a selection the view can be called on each frame at no cost: no command is recorded
    // and no texture is made.
    DrawGIDebugView(State(), *runtime, 100.0);
    EXPECT_TRUE(m_Device.GetLog().empty()) << testing::PrintToString(m_Device.GetLog());
    EXPECT_EQ(State().shownTexture, nullptr);
}

TEST_F(GIDebugViewDraw, CyclingSelectsTheNextSystemWhenDueAndWrapsAround)
{
    // The low byte switches cycling on. No due time has been set yet, so the first call selects at
    // once.
    State().cyclingFlags = 1;
    State().currentIndex = 0;
    DrawGIDebugView(State(), *runtime, 10.0);
    // One system: the next one is the same, by its first renderer.
    EXPECT_EQ(State().selectedRenderer, renderer->GetInstanceID());
    EXPECT_EQ(State().selectedSystem, system);
    // The call's time plus the interval: 10 + 2 = 12.
    EXPECT_EQ(State().nextCyclingTime, 12.0);
    // Not due yet, or held by the high byte: nothing changes.
    State().selectedRenderer = kInstanceIDNone;
    DrawGIDebugView(State(), *runtime, 11.0);
    EXPECT_EQ(State().selectedRenderer, kInstanceIDNone);
    // The low byte still asks for cycling, and 20 is past the due time of 12, so the high byte
    // alone holds the selection.
    State().cyclingFlags = 0x0101;
    DrawGIDebugView(State(), *runtime, 20.0);
    EXPECT_EQ(State().selectedRenderer, kInstanceIDNone);
    // A step backwards beyond the first system must still give a valid index. With one system that
    // can be 0 alone.
    SelectNextGIDebugSystem(State(), mapping, -3);
    EXPECT_EQ(State().currentIndex, 0);
}

TEST_F(GIDebugViewDraw, ASelectedRendererGetsItsBoundsTheTextureOverlayAndItsChartsInWireframe)
{
    // Gives the runtime an albedo image to show; the view displays the stored result.
    ASSERT_TRUE(runtime->RenderSystemAlbedo(system, false));
    State().selectedRenderer = renderer->GetInstanceID();
    State().selectedSystem = system;
    State().kind = 1; // the 4 x 4 albedo
    // Set again after the rendering, since the overlay is laid out from the current viewport and
    // the last expected line restores it.
    m_Device.SetViewport(RectInt{0, 0, 110, 60});
    m_Device.ClearLog();
    DrawGIDebugView(State(), *runtime, 0.0);
    ASSERT_NE(State().shownTexture, nullptr);
    // The rendered 8 x 8 image was halved, so the shown texture has the system's own size.
    EXPECT_EQ(State().shownTexture->GetDataWidth(), 4);
    EXPECT_EQ(State().shownSignature, runtime->GetDebugTextureSignature(system, 1));
    const Lines order = Of({"ImmediateBegin", "SetViewport", "SetWireframe", "DrawBuffers"});
    // The overlay is 50 high (60 - 10) and as wide, the texture being square.
    const Lines expected = {"ImmediateBegin(3, 1)", "SetViewport((4 4 52 52))", "SetViewport((5 5 50 50))", "SetWireframe(true)",
                            "SetWireframe(false)", "SetViewport((0 0 110 60))"};
    Lines named;
    // Draw lines are left out, so the comparison fixes the order of the state changes and not the
    // number of draws between them.
    for (const std::string& line : order)
        if (line.rfind("DrawBuffers", 0) != 0)
            named.push_back(line);
    EXPECT_EQ(named, expected) << testing::PrintToString(order);
    // The same signature keeps the texture.
    Texture2D* shown = State().shownTexture;
    // Nothing was rendered in between, so the signature is unchanged and the same texture object
    // must be used again instead of a new one.
    DrawGIDebugView(State(), *runtime, 0.0);
    EXPECT_EQ(State().shownTexture, shown);
}
} // namespace gi_meta_pass_rendering_tests
