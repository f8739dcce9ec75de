/*
 * Runs ApplyPass and the GrabPass functions against a recording device and judges them by the
 * calls it logged and by the properties left in the pass context. Grabs take two routes: at once
 * through the current camera, or prepared in a GrabPassState during gathering and carried out when
 * the pass is applied. A normal pass sets programs and render states and returns a channel mask,
 * where a grab pass returns 0xFFFFFFFF. The log is cleared before each measured call, so the
 * counts belong to that call alone.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "Runtime/Graphics/Textures/RenderTexturePool.h"
#include "Runtime/Shaders/PassApplication.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Shaders/GrabCamera.h"
#include "Tests/Runtime/Shaders/ShaderObject/ShaderObjectTestSupport.h"

namespace
{
// Counts the log lines that begin with the name; rfind with position 0 looks at the start of the
// line only, so the arguments logged after the name do not matter.
size_t CountStarting(const std::vector<std::string>& log, const char* name)
{
    return static_cast<size_t>(std::count_if(log.begin(), log.end(), [name](const std::string& line) { return line.rfind(name, 0) == 0; }));
}

// Adds what a grab needs to the shader fixture: a render texture pool, a supported format and a
// current camera of 64 x 32. A pool that already exists is used and left standing; only one made
// here is destroyed.
class PassApplicationTest : public ShaderObjectTest
{
protected:
    void SetUp() override
    {
        ShaderObjectTest::SetUp();
        if (GetRenderTexturePool() == nullptr)
        {
            CreateRenderTexturePool();
            m_OwnPool = true;
        }
        GetGraphicsCaps().supportsRenderTextureFormat[0] = true;
        m_Camera.pixelWidth = 64;
        m_Camera.pixelHeight = 32;
        // Registered by address, so TearDown has to unset it before the fixture and its camera go
        // away.
        SetCurrentGrabCamera(&m_Camera);
    }
    void TearDown() override
    {
        // The grabbed textures are let go before the pool is emptied, and the pool itself is
        // destroyed only after the base class has torn down.
        GrabPass::ReleaseFrameTextures();
        GetRenderTexturePool()->ReleaseAll(); // while the device that made their surfaces lives
        SetCurrentGrabCamera(nullptr);
        ShaderObjectTest::TearDown();
        if (m_OwnPool)
            DestroyRenderTexturePool();
    }

    // Looks in the first sub-shader only and dereferences each step, so the shader must have been
    // built and the index must exist.
    Plexform::Pass& PassOf(Shader& shader, int32_t index) { return *shader.GetRuntimeShader()->GetSubShader(0)->GetPass(index); }

    ShaderPassContext m_Context;
    GrabCamera m_Camera;
    bool m_OwnPool = false;
};

FastPropertyName Name(const char* text)
{
    FastPropertyName name;
    name.Init(text);
    return name;
}
} // namespace

TEST_F(PassApplicationTest, AGrabPassDrawsNothingAndPublishesItsTexture)
{
    Shader* shader = Load(OneSubShader("Test/ApplyGrab", "{\"type\": \"grab\"}, {\"type\": \"grab\", \"texture\": \"_Behind\"}"));
    for (int32_t index : {0, 1})
    {
        ShaderSubProgram* programs[6];
        // Filled with a non-null dummy that is never dereferenced, so the nulls checked below
        // prove that ApplyPass cleared all six slots.
        std::fill(std::begin(programs), std::end(programs), reinterpret_cast<ShaderSubProgram*>(1));
        m_Device.ClearLog();
        // All bits set stands for a pass with nothing to draw, as opposed to a channel mask.
        EXPECT_EQ(ApplyPass(PassOf(*shader, index), 0, nullptr, m_Context, shader, index, programs), 0xFFFFFFFFu);
        for (ShaderSubProgram* program : programs)
            EXPECT_EQ(program, nullptr);
        EXPECT_EQ(CountStarting(m_Device.GetLog(), "NotifySetPass"), 1u);
        // A grab pass without a texture name publishes under _GrabTexture.
        const char* property = index == 0 ? "_GrabTexture" : "_Behind";
        const int32_t offset = m_Context.properties->FindTexture(Name(property));
        ASSERT_GE(offset, 0) << property;
        EXPECT_NE(m_Context.properties->GetTextureValueAt(offset).textureID, 0) << property;
        // Next to the texture goes a vector under its name with _ST added; scale 1, 1 and offset
        // 0, 0 use the grabbed image as it is.
        const int32_t scaleOffset = m_Context.properties->FindPropertyIndex(Name((std::string(property) + "_ST").c_str()), PropertyKind::Vector);
        ASSERT_GE(scaleOffset, 0) << property;
        const Vector4f st = m_Context.properties->GetVector(scaleOffset);
        EXPECT_EQ(st, Vector4f(1.0f, 1.0f, 0.0f, 0.0f)) << property;
    }
}

TEST_F(PassApplicationTest, NamedGrabsGrabOncePerCameraRenderUnnamedOnesEveryTime)
{
    Shader* shader = Load(OneSubShader("Test/GrabTwice", "{\"type\": \"grab\", \"texture\": \"_Named\"}, {\"type\": \"grab\", \"texture\": \"_Named\"},"
                                                         "{\"type\": \"grab\"}, {\"type\": \"grab\"}"));
    struct Case
    {
        int32_t first, second;
        size_t grabs;
    };
    // Passes 0 and 1 share a name, so the second finds the texture already grabbed; passes 2 and 3
    // have none and grab both times.
    const Case cases[] = {{0, 1, 1}, {2, 3, 2}};
    for (const Case& c : cases)
    {
        m_Device.ClearLog();
        // The program array is optional: null is passed where the test has no use for it.
        ApplyPass(PassOf(*shader, c.first), 0, nullptr, m_Context, shader, c.first, nullptr);
        ApplyPass(PassOf(*shader, c.second), 0, nullptr, m_Context, shader, c.second, nullptr);
        EXPECT_EQ(CountStarting(m_Device.GetLog(), "GrabIntoRenderTexture"), c.grabs) << c.first;
    }
    // The next camera render grabs the named texture again.
    GrabPass::ReleaseFrameTextures();
    m_Device.ClearLog();
    ApplyPass(PassOf(*shader, 0), 0, nullptr, m_Context, shader, 0, nullptr);
    EXPECT_EQ(CountStarting(m_Device.GetLog(), "GrabIntoRenderTexture"), 1u);
    // Without a camera a grab pass does nothing.
    SetCurrentGrabCamera(nullptr);
    m_Device.ClearLog();
    // Pass 2 is unnamed and would grab on each call, so a count of zero can only come from the
    // missing camera.
    ApplyPass(PassOf(*shader, 2), 0, nullptr, m_Context, shader, 2, nullptr);
    EXPECT_EQ(CountStarting(m_Device.GetLog(), "GrabIntoRenderTexture"), 0u);
}

// A render loop prepares its grabs while it gathers and grabs as it draws:
// the named texture once in the camera's render, the unnamed one each time.
TEST_F(PassApplicationTest, PreparedGrabsGrabAtTheDrawAndBindTheirTexture)
{
    Shader* shader = Load(OneSubShader("Test/Prepared", "{\"type\": \"grab\", \"texture\": \"_Named\"}, {\"type\": \"grab\", \"texture\": \"_Named\"},"
                                                       "{\"type\": \"grab\"}"));
    GrabPassState grabs(kMemTempAlloc);
    m_Device.ClearLog();
    for (int32_t index : {0, 1, 2})
        ASSERT_TRUE(GrabPass::PrepareForRenderLoop(grabs, PassOf(*shader, index), m_Camera)) << index;
    EXPECT_EQ(grabs.GetCount(), 2) << "one record per texture name";
    EXPECT_EQ(CountStarting(m_Device.GetLog(), "GrabIntoRenderTexture"), 0u) << "nothing is grabbed while gathering";
    // PrepareForRenderLoop is given no context and publishes in the global one, so the texture can
    // be found there before anything has been grabbed into it.
    ASSERT_NE(GetGlobalPassContextPtr(), nullptr);
    EXPECT_GE(GetGlobalPassContextPtr()->properties->FindTexture(Name("_Named")), 0) << "the loop's jobs see the texture";

    struct Case
    {
        int32_t pass;
        size_t grabs;
        const char* property;
    };
    // The cases share one state, so their order matters: pass 0 grabs _Named, pass 1 finds that
    // done, and pass 2 grabs on both of its draws.
    for (const Case& c : {Case{0, 1, "_Named"}, Case{1, 0, "_Named"}, Case{2, 1, "_GrabTexture"}, Case{2, 1, "_GrabTexture"}})
    {
        m_Device.ClearLog();
        // A new context for each draw: a texture found in it was bound by this very call, also
        // when the call grabbed nothing.
        ShaderPassContext jobContext;
        EXPECT_EQ(ApplyPass(PassOf(*shader, c.pass), 0, nullptr, jobContext, shader, c.pass, nullptr, &grabs), 0xFFFFFFFFu);
        EXPECT_EQ(CountStarting(m_Device.GetLog(), "GrabIntoRenderTexture"), c.grabs) << c.pass;
        const int32_t offset = jobContext.properties->FindTexture(Name(c.property));
        ASSERT_GE(offset, 0) << c.property;
        EXPECT_NE(jobContext.properties->GetTextureValueAt(offset).textureID, 0);
    }
    // A name the loop never prepared grabs nothing.
    GrabPassState empty(kMemTempAlloc);
    m_Device.ClearLog();
    ApplyPass(PassOf(*shader, 0), 0, nullptr, m_Context, shader, 0, nullptr, &empty);
    EXPECT_EQ(CountStarting(m_Device.GetLog(), "GrabIntoRenderTexture"), 0u);
}

TEST_F(PassApplicationTest, ANormalPassSetsProgramsThenItsStatesInOrder)
{
    Shader* shader = Load(OneSubShader("Test/ApplyNormal", NormalPass("P", "ok.glsl", ", \"state\": {\"stencilRef\": 2}")));
    ShaderSubProgram* programs[6] = {};
    m_Device.ClearLog();
    const uint32_t channels = ApplyPass(PassOf(*shader, 0), 0, nullptr, m_Context, shader, 0, programs);
    EXPECT_NE(channels, 0xFFFFFFFFu);
    ASSERT_NE(programs[kShaderVertex], nullptr);
    // The returned channels are those the vertex program asks for.
    EXPECT_EQ(channels, static_cast<uint32_t>(programs[kShaderVertex]->GetChannelMask()));
    // LogOf keeps the listed calls in the order they came. Both SetShaders names are listed
    // because either may be used; six lines mean one of them and one of each other call.
    const std::vector<std::string> log =
        m_Device.LogOf({"NotifySetPass", "SetShadersMainThread", "SetShadersThreadable", "SetBlendState", "SetDepthState", "SetRasterState", "SetStencilState"});
    ASSERT_EQ(log.size(), 6u);
    EXPECT_EQ(log[0].rfind("NotifySetPass", 0), 0u);
    EXPECT_EQ(log[1].rfind("SetShaders", 0), 0u);
    EXPECT_EQ(log[2].rfind("SetBlendState", 0), 0u);
    EXPECT_EQ(log[3].rfind("SetDepthState", 0), 0u);
    EXPECT_EQ(log[4].rfind("SetRasterState", 0), 0u);
    // The stencil reference from the shader's state, 2, is the last argument logged.
    EXPECT_NE(log[5].find(", 2)"), std::string::npos) << log[5];
    // While a render loop drives the stencil, the pass leaves it.
    m_Context.passesSetStencil = false;
    m_Device.ClearLog();
    ApplyPass(PassOf(*shader, 0), 0, nullptr, m_Context, shader, 0, nullptr);
    EXPECT_EQ(m_Device.LogOf({"SetStencilState"}).size(), 0u);
}

TEST_F(PassApplicationTest, AMaterialsStateKeyPicksItsEntry)
{
    // The blend factor is bound to a property whose default is 1, so it can differ from material
    // to material.
    Shader* shader = Load(OneSubShader("Test/ApplyKey", NormalPass("P", "ok.glsl", ", \"state\": {\"blend\": {\"srcBlend\": \"_SrcBlend\"}}"),
                                       ", \"properties\": [{\"name\": \"_SrcBlend\", \"type\": \"Float\", \"default\": 1}]"));
    Plexform::Pass& pass = PassOf(*shader, 0);
    ShaderPropertySheet* material = KESTU_NEW(ShaderPropertySheet, kMemShader)(kMemShader);
    material->SetFloat(Name("_SrcBlend"), 0, 12.7f);
    // The key is computed from the values of the properties the state refers to. EnsureStateEntry
    // provides the entry under that key, and ApplyPass is then given the same key.
    const uint32_t key = ComputeStateKey(pass.GetRenderState().GetStatePropertyIDs(), material, m_Context.properties);
    const PassStateEntry& entry = pass.GetRenderState().EnsureStateEntry(m_Device, key, material, m_Context.properties);
    // The material's 12.7 ends up as factor 10: not the default 1, so the material was consulted,
    // and not 12, so the value was limited on the way.
    EXPECT_EQ(entry.blend->sourceState.targets[0].srcBlend, 10);
    m_Device.ClearLog();
    ApplyPass(pass, key, material, m_Context, shader, 0, nullptr);
    const std::vector<std::string> blend = m_Device.LogOf({"SetBlendState"});
    ASSERT_EQ(blend.size(), 1u);
    m_Device.ClearLog();
    // Applying the entry directly must log the same blend call as ApplyPass did with the key,
    // which shows that the key led to this entry.
    pass.GetRenderState().ApplyRenderStates(m_Device, entry, material, m_Context.properties, false);
    EXPECT_EQ(m_Device.LogOf({"SetBlendState"}), blend);
    // Given back only after the last call that takes the sheet.
    material->Release();
}
