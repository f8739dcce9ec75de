/*
 * Runs the bloom script on a recording graphics device and reads the order, target sizes and
 * shader passes of its blits back from the device's log. The fixture sets up the globals that
 * rendering needs, then writes, parses, serialises and loads a nine-pass shader and registers it
 * by name, which is how the script finds it. Some tests call the image effect directly with two
 * textures, others go through the component life cycle or the camera registry. Values the script
 * computes are read from its material after the render. Textures and shaders made here belong to
 * the fixture, which destroys them in TearDown.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraRegistryFunctions.h"
#include "Runtime/Camera/CameraStacks.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Core/GameObjects/AddingComponents.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/Programs/FastPropertyName.h"
#include "Runtime/Graphics/Geometry/MeshVertexFormat.h"
#include "Runtime/Graphics/Textures/RenderTexture.h"
#include "Runtime/Graphics/Textures/RenderTexturePool.h"
#include "Runtime/Serialize/TransferFunctions/StreamReadTransfer.h"
#include "Runtime/Settings/ScreenManager.h"
#include "Runtime/Settings/ScreenManagerIPhone.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Scripts/Game/Bloom.h"
#include "Tests/Runtime/Graphics/Drawing/DrawingTestSupport.h"
#include "Tests/Scripts/Game/Support/GameScriptsTest.h"
#include "Tests/Support/ObjectModel/ObjectModelTestEnvironment.h"
#include "Tests/Support/ObjectModel/ObjectTransferSupport.h"
#include "Tests/Support/TemporaryFolder.h"
#include "Tools/ShaderWriter/ShaderSource.h"

namespace
{
constexpr int kBloomPassCount = 9;
// The shader declares the texture the composite adds to.
const char kBaseTextureProperty[] =
    R"(, "properties": [{"name": "_BloomBaseTexture", "description": "Base", "type": "Texture", "default": "black", "dimension": 2}])";

// The bloom on the recording device: its shader is a writer-made one of nine
// passes whose pass k draws with channel set k + 1, so each blit's draw
// names its pass, and the viewport before it the size of its target.
class BloomTest : public GameScriptsTest
{
protected:
    BloomTest() : device(kGfxRendererOpenGLES3x) {}

    // The order matters: the capabilities are saved before the fake device goes in, the surface
    // map exists before a test makes a texture, and the script mapper sits in its slot before the
    // shader is loaded, because loading enters the shader in the mapper.
    void SetUp() override
    {
        GameScriptsTest::SetUp();
        savedCaps = GetGraphicsCaps();
        InstallFakeProgramDevice(device);
        Thread::RecordMainThread();
        RegisterGlslGpuProgramConstructor(&MakeChannelReportingProgram);
        StaticMeshVertexFormat::InitializeAll();
        GraphicsCaps& caps = GetGraphicsCaps();
        // The bloom halves its sizes down to ones such as 142x80, so textures that are not powers
        // of two have to be allowed. Every format counts as supported, so the choice of format
        // does not depend on the machine running the test.
        caps.hasNativeQuad = true;
        caps.npotRenderTextures = 2;
        caps.maxRenderTextureSize = 4096;
        for (bool& supported : caps.supportsRenderTextureFormat)
            supported = true;
        // The test shader has vertex sources and nothing else, so the vertex stage is the one
        // marked active.
        device.activeShaderStages = 1u << kShaderVertex;
        device.GetDynamicVBO()->BeginFrame(DynamicVBO::NextMainThreadFrame());
        // This and the two globals after it are made if missing, and a flag records that, so
        // TearDown destroys what this fixture made and leaves alone what was there before.
        if (GetGlobalPassContextPtr() == nullptr)
        {
            CreateGlobalPassContext();
            madePassContext = true;
        }
        if (GetRenderTexturePool() == nullptr)
        {
            CreateRenderTexturePool();
            madePool = true;
        }
        if (GetRenderManagerPtr() == nullptr)
        {
            CreateRenderManager();
            madeRenderManager = true;
        }
        InstallCameraFunctions();
        RenderTexture::CreateSurfaceMap();
        mapper = NewTestObject<ScriptMapper>();
        SetGameManager(kManagerSlotScriptMapper, mapper);
        shader = LoadBloomShader();
        device.ClearLog();
    }

    // Undoes SetUp: the test's textures and the pooled ones go while the surface map still exists,
    // and the shaders go before the mapper that lists them. The saved capabilities come back last,
    // with the removal of the device.
    void TearDown() override
    {
        GameScriptsTest::TearDown();
        for (RenderTexture* texture : textures)
            Object::DestroyObjectImmediately(texture);
        GetRenderTexturePool()->ReleaseAll();
        if (madePool)
            DestroyRenderTexturePool();
        RenderTexture::DestroySurfaceMap();
        for (Shader* made : shaders)
            Object::DestroyObjectImmediately(made);
        Shader::DestroyDefaultRuntimeShader();
        // The slot is emptied first, so that it does not point at a destroyed mapper.
        SetGameManager(kManagerSlotScriptMapper, nullptr);
        Object::DestroyObjectImmediately(mapper);
        UninstallCameraFunctions();
        if (madeRenderManager)
            DestroyRenderManager();
        if (madePassContext)
            DestroyGlobalPassContext();
        RemoveFakeProgramDevice(savedCaps);
    }

    // Pass k gets a source file that reports k + 1 channels: pass 0 uses channels1.glsl, pass 8
    // uses channels9.glsl. The built shader is written to bytes and read back like a stored asset.
    // Tests can load a second one under another name, and both are destroyed in TearDown.
    Shader* LoadBloomShader(const char* name = "Hidden/Kestu/Bloom")
    {
        std::string passes;
        for (int k = 0; k < kBloomPassCount; ++k)
        {
            const std::string glsl = "channels" + std::to_string(k + 1) + ".glsl";
            TemporaryFolder::WriteFile(folder.Join(glsl), "#ifdef VERTEX\nchannels=" + std::to_string(k + 1) + "\n#endif\n");
            passes += (k == 0 ? "" : ", ") + NormalPass("P" + std::to_string(k), glsl);
        }
        ShaderSourceBuild build;
        std::string error;
        EXPECT_TRUE(ParseShaderSource(OneSubShader(name, passes, kBaseTextureProperty), folder.Path(), build, error)) << error;
        const std::vector<uint8_t> bytes = WriteShaderSourceObject(build);
        Shader* made = NewTestObject<Shader>();
        shaders.push_back(made);
        // The reader must consume exactly what the writer produced; a difference means that the
        // two disagree on the layout.
        EXPECT_EQ(ReadObject<StreamReadTransfer>(*made, bytes), bytes.size());
        // Loading has two steps, and the threaded one comes first.
        made->AwakeAfterLoadThreaded();
        made->AwakeAfterLoad(0);
        // A lookup by name uses the index, so it has to be rebuilt after the new entry goes in;
        // without this the script would not find its shader.
        mapper->m_Shaders.m_ObjectToName.emplace(PPtr<Shader>(made), core::string(made->GetName()));
        mapper->m_Shaders.RebuildNameIndex();
        return made;
    }

    // The descriptor is set before the texture awakes, so that it awakes with the wanted size. The
    // fixture keeps the texture until TearDown, and callers just borrow the reference.
    RenderTexture& MakeTexture(int32_t width, int32_t height)
    {
        RenderTexture* texture = NewTestObject<RenderTexture>();
        texture->Reset();
        RenderTextureDescriptor desc;
        desc.width = width;
        desc.height = height;
        texture->SetRenderTextureDesc(desc);
        texture->AwakeAfterLoad(4);
        textures.push_back(texture);
        return *texture;
    }

    // A camera with the bloom behaviour, its shader found by name.
    Bloom_t* MakeBloomCamera()
    {
        // The camera goes on before the script here; the reverse order has its own test.
        GameObject& gameObject = MakeGameObject("Main Camera");
        AddComponentsByName(gameObject, {"Camera"});
        return AddScript<Bloom_t>(gameObject);
    }

    // Each draw since the log was cleared: "<target width>x<height> pass <k>".
    std::vector<std::string> Blits() const
    {
        // Walks the log in order and remembers the latest viewport, so a draw is paired with the
        // size set before it. A "?" in the result means that a draw came before any viewport was
        // set.
        std::vector<std::string> blits;
        std::string viewport = "?";
        for (const std::string& line : device.LogOf({"SetViewport", "DrawBuffers"}))
        {
            if (line.rfind("SetViewport", 0) == 0)
            {
                int x = 0, y = 0, width = 0, height = 0;
                std::sscanf(line.c_str(), "SetViewport((%d %d %d %d))", &x, &y, &width, &height);
                viewport = std::to_string(width) + "x" + std::to_string(height);
                continue;
            }
            // The channel set is the number after the last comma, and stoi stops at the first
            // character that is no digit. Channel set 4 therefore reads as pass 3.
            const int channels = std::stoi(line.substr(line.rfind(", ") + 2));
            blits.push_back(viewport + " pass " + std::to_string(channels - 1));
        }
        return blits;
    }

    // Calls the script's image effect directly, with no camera rendering, so the log holds the
    // bloom's own blits.
    void Render(Bloom_t* bloom, RenderTexture& source, RenderTexture& destination)
    {
        Bloom_OnRenderImage(bloom, Wrap<KestuEngine::RenderTexture_t>(source), Wrap<KestuEngine::RenderTexture_t>(destination));
    }

    // Reads what the last render left on the script's material; it needs an enabled behaviour,
    // since disabling destroys the material.
    float MaterialFloat(Bloom_t* bloom, const char* name) { return Native<Material>(bloom->material)->GetFloat(FastPropertyName::FromName(name)); }

    RecordingGfxDevice device;
    GraphicsCaps savedCaps;
    TemporaryFolder folder;
    ScriptMapper* mapper = nullptr;
    Shader* shader = nullptr;
    // Every shader loaded by a test, including the one from SetUp, kept for destruction in
    // TearDown.
    std::vector<Shader*> shaders;
    std::vector<RenderTexture*> textures;
    bool madePassContext = false;
    bool madePool = false;
    bool madeRenderManager = false;
};

TEST_F(BloomTest, TheChainsSizesAndPassesFollowQualityAndRadius)
{
    struct Case
    {
        const char* name;
        int32_t width;
        int32_t height;
        bool highQuality;
        bool antiFlicker;
        float radius;
        float sampleScale;
        std::vector<std::string> blits;
    };
    // The level count follows from log2(height) + radius - 8. For 640 and 2.5 that is 9.3219 - 5.5
    // = 3.8219: three levels down, two blits up, and a sample scale of 0.5 plus the fraction,
    // 1.3219. Low quality starts from a height of 320, which gives 2.8219: two levels and the same
    // scale.
    const Case cases[] = {
        {"high quality", 1136, 640, true, true, 2.5f, 1.3219281f,
         {"1136x640 pass 1", "568x320 pass 3", "284x160 pass 4", "142x80 pass 4", "284x160 pass 6", "568x320 pass 6", "1136x640 pass 8"}},
        {"low quality starts at half size", 1136, 640, false, true, 2.5f, 1.3219281f,
         {"568x320 pass 1", "284x160 pass 3", "142x80 pass 4", "284x160 pass 5", "1136x640 pass 7"}},
        {"without the flicker filter", 1136, 640, true, false, 2.5f, 1.3219281f,
         {"1136x640 pass 0", "568x320 pass 2", "284x160 pass 4", "142x80 pass 4", "284x160 pass 6", "568x320 pass 6", "1136x640 pass 8"}},
        // log2(64) + 1 - 8 < 1: still one level, and no blit up.
        {"a small source", 128, 64, true, true, 1.0f, 0.5f, {"128x64 pass 1", "64x32 pass 3", "128x64 pass 8"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Bloom_t* bloom = MakeBloomCamera();
        bloom->highQuality = c.highQuality;
        bloom->antiFlicker = c.antiFlicker;
        bloom->radius = c.radius;
        RenderTexture& source = MakeTexture(c.width, c.height);
        RenderTexture& destination = MakeTexture(c.width, c.height);
        // Cleared after the textures are made, so that their creation leaves nothing in the list
        // of blits.
        device.ClearLog();
        Render(bloom, source, destination);
        EXPECT_EQ(Blits(), c.blits);
        EXPECT_NEAR(MaterialFloat(bloom, "_BloomSampleScale"), c.sampleScale, 1e-5f);
        // The offset is -0.5 just for low quality with the flicker filter on, the second case; the
        // other three give 0.
        EXPECT_EQ(MaterialFloat(bloom, "_BloomPrefilterOffset"), !c.highQuality && c.antiFlicker ? -0.5f : 0.0f);
        Material* material = Native<Material>(bloom->material);
        EXPECT_EQ(material->GetTexture(FastPropertyName::FromName("_BloomBaseTexture")), &source) << "the composite adds to the source";
        // The level textures are borrowed for one render. The arrays must be empty afterwards, or
        // the script would hold on to textures that it has given back.
        for (int32_t level = 0; level < kBloomMaxLevels; ++level)
        {
            EXPECT_EQ(vurdel::ArrayAt<VurdelObject*>(bloom->blurDown, level), nullptr);
            EXPECT_EQ(vurdel::ArrayAt<VurdelObject*>(bloom->blurUp, level), nullptr);
        }
    }
}

TEST_F(BloomTest, ANegativeThresholdOrIntensityActsAsZero)
{
    Bloom_t* bloom = MakeBloomCamera();
    bloom->thresholdGamma = -1.0f;
    bloom->intensity = -2.0f;
    RenderTexture& source = MakeTexture(256, 128);
    RenderTexture& destination = MakeTexture(256, 128);
    Render(bloom, source, destination);
    EXPECT_EQ(MaterialFloat(bloom, "_BloomThreshold"), 0.0f);
    EXPECT_EQ(MaterialFloat(bloom, "_BloomIntensity"), 0.0f);
    // With a threshold of 0 and a knee of 1e-5, x is threshold - knee, y is twice the knee, and z
    // is 0.25 / knee = 25000.
    const Vector4f curve = Native<Material>(bloom->material)->GetVector(FastPropertyName::FromName("_BloomCurve"));
    // The knee is then the smallest one: 1e-5.
    EXPECT_FLOAT_EQ(curve.x, -1e-5f);
    EXPECT_FLOAT_EQ(curve.y, 2e-5f);
    EXPECT_FLOAT_EQ(curve.z, 25000.0f);
    EXPECT_EQ(curve.w, 0.0f);
}

TEST_F(BloomTest, AfterTheFirstFrameThePoolServesEveryTextureAgain)
{
    Bloom_t* bloom = MakeBloomCamera();
    RenderTexture& source = MakeTexture(1136, 640);
    RenderTexture& destination = MakeTexture(1136, 640);
    RenderTexturePool& pool = *GetRenderTexturePool();
    // Taken before the first render as a baseline, so the check concerns what the bloom borrows
    // and not what was already in use.
    const size_t inUse = pool.GetInUseCount();
    Render(bloom, source, destination);
    const int32_t created = pool.GetCreatedCount();
    EXPECT_EQ(pool.GetInUseCount(), inUse) << "every texture went back";
    for (int frame = 0; frame < 3; ++frame)
    {
        Render(bloom, source, destination);
        // The collection runs between frames as well: if it dropped a texture the next frame
        // needs, that texture would be made anew and the created count would rise.
        pool.GarbageCollect(15);
    }
    EXPECT_EQ(pool.GetCreatedCount(), created);
    EXPECT_EQ(pool.GetInUseCount(), inUse);
}

TEST_F(BloomTest, TheMaterialLivesWhileTheBehaviourIsEnabledAndAnyShaderSetWins)
{
    Bloom_t* bloom = MakeBloomCamera();
    Material* material = Native<Material>(bloom->material);
    ASSERT_NE(material, nullptr);
    EXPECT_EQ(material->GetShader(), shader);
    EXPECT_EQ(material->GetHideFlags(), 52);
    // The ID is kept because the material's pointer is dead once the behaviour is disabled.
    const InstanceID id = material->GetInstanceID();
    Behaviour* behaviour = Native<Behaviour>(bloom);
    behaviour->SetEnabled(false);
    EXPECT_EQ(Object::IDToPointer(id), nullptr);

    // The second shader has a different name, so a lookup by the bloom's usual name cannot return
    // it. If it ends up on the new material, the script took it from its field.
    Shader* other = LoadBloomShader("Tests/Other Bloom");
    bloom->shader = Wrap<KestuEngine::Shader_t>(*other);
    behaviour->SetEnabled(true);
    EXPECT_EQ(Native<Material>(bloom->material)->GetShader(), other);
}

TEST_F(BloomTest, ACameraAwokenAfterItsBloomStillRunsIt)
{
    GameObject& gameObject = MakeGameObject("Late Camera");
    // The script goes on before there is a camera to join, so the camera has to pick it up when it
    // awakes.
    AddScript<Bloom_t>(gameObject);
    AddComponentsByName(gameObject, {"Camera"});
    Camera* camera = gameObject.QueryComponent<Camera>();
    ASSERT_NE(camera, nullptr);
    EXPECT_TRUE(camera->HasImageEffects());

    // Disabled, the behaviour leaves; a camera awoken again adds nothing.
    Behaviour* bloom = static_cast<Behaviour*>(gameObject.GetComponentAtIndex(1));
    bloom->SetEnabled(false);
    EXPECT_FALSE(camera->HasImageEffects());
    camera->AwakeAfterLoad(0);
    EXPECT_FALSE(camera->HasImageEffects());
    // Enabled with the camera present, the behaviour joins again, and the camera's next awakening
    // must not lose it.
    bloom->SetEnabled(true);
    camera->AwakeAfterLoad(0);
    EXPECT_TRUE(camera->HasImageEffects());
}

// The registry renders the bloom camera into its stack's intermediate
// texture: the camera clears that texture, the bloom reads it as its source
// and composites into the back buffer, with no copy of the back buffer first;
// the back buffer stays the active target.
TEST_F(BloomTest, TheRegistrysBloomCameraDrawsIntoItsStackTextureAndTheCompositeIntoTheBackBuffer)
{
    if (GetScreenManagerPtr() == nullptr)
        InitScreenManager();
    SetScreenSize(1136, 640);
    Bloom_t* bloom = MakeBloomCamera();
    device.ClearLog();
    RenderManagerRenderCameras(0);
    // Put back before the first check: a failed ASSERT leaves the test early and would otherwise
    // carry this screen size into later tests.
    SetScreenSize(0, 0);
    // Read straight after the cameras have rendered, while the active target is still the one they
    // left.
    const std::string activeAfter = device.Describe(device.GetActiveRenderColorSurface(0));

    Material* material = Native<Material>(bloom->material);
    auto* source = dynamic_cast<RenderTexture*>(material->GetTexture(FastPropertyName::FromName("_BloomBaseTexture")));
    ASSERT_NE(source, nullptr) << "the bloom ran";
    EXPECT_EQ(source->GetWidth(), 1136);
    EXPECT_EQ(source->GetHeight(), 640);
    const std::string backBuffer = device.Describe(device.GetBackBufferColorSurface());
    const std::string cameraTarget = device.Describe(source->GetColorSurfaceHandle());

    // Each clear and draw with where it went: the back buffer, the bloom's
    // source, or another target named by its viewport.
    std::vector<std::string> events;
    std::string target = "?";
    std::string viewport = "?";
    for (const std::string& line : device.LogOf({"SetRenderTargetsImpl", "SetViewport", "Clear", "DrawBuffers"}))
    {
        if (line.rfind("SetRenderTargetsImpl", 0) == 0)
        {
            // The first colour surface is the text between "colors " and the next space. It can be
            // compared with the names that Describe gave above.
            const size_t at = line.find("colors ") + std::strlen("colors ");
            target = line.substr(at, line.find(' ', at) - at);
        }
        else if (line.rfind("SetViewport", 0) == 0)
        {
            int x = 0, y = 0, width = 0, height = 0;
            std::sscanf(line.c_str(), "SetViewport((%d %d %d %d))", &x, &y, &width, &height);
            viewport = std::to_string(width) + "x" + std::to_string(height);
        }
        else
        {
            // The two known surfaces are matched by name first; any other target is one of the
            // bloom's own textures and is told apart by its size.
            const std::string where = target == backBuffer ? "back buffer" : target == cameraTarget ? "camera target" : viewport;
            const bool clear = line.rfind("Clear", 0) == 0;
            events.push_back(clear ? "clear " + where : where + " pass " + std::to_string(std::stoi(line.substr(line.rfind(", ") + 2)) - 1));
        }
    }
    // The script's fields are left at their defaults, and the blits match the first high quality
    // case, except that the last one lands in the back buffer.
    EXPECT_EQ(events, (std::vector<std::string>{"clear camera target", "1136x640 pass 1", "568x320 pass 3", "284x160 pass 4", "142x80 pass 4",
                                                "284x160 pass 6", "568x320 pass 6", "back buffer pass 8"}));
    EXPECT_EQ(activeAfter, backBuffer) << "what draws after the cameras, such as the overlay canvases, goes to the screen";
    EXPECT_EQ(GetCurrentCameraRenderingState(), nullptr);
}
}
