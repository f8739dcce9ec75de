/*
 * Drives the custom render texture manager one frame at a time under a fake clock and reads what
 * it did from the device's log. A test makes textures with MakeCustom, queues work or sets an
 * update mode, calls Frame and then compares the logged calls. Clearing the log just before the
 * frames under test keeps setup calls out of the counts. The manager and s_Now outlive a single
 * test, so no test may rely on a particular frame number.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Core/GameObjects/GameObjectLimits.h"
#include "Runtime/Graphics/Textures/Custom/CustomRenderTexture.h"
#include "Runtime/Graphics/Textures/Custom/CustomRenderTextureManager.h"
#include "Tests/Runtime/Camera/RenderLoops/BlitTestSupport.h"

namespace custom_render_texture_manager_tests
{
// The fake clock: each Update is a new frame of the given length.
CustomRenderTextureFrameTime s_Now{0, 0.0f};
// Reads s_Now at the moment of the call, so Frame can move time on without telling the manager
// about it.
CustomRenderTextureFrameTime FakeClock() { return s_Now; }

class CustomRenderTextures : public BlitTest
{
protected:
    void SetUp() override
    {
        BlitTest::SetUp();
        InitializeCustomRenderTextureManager();
        // The manager lives for the process: frames go on counting.
        s_Now.deltaTime = 0.0f;
        GetCustomRenderTextureManager().SetClock(&FakeClock);
        // Two passes drawing with channels 1 and 2.
        material = MakeMaterial(MakeShader("CustomTexture", {"", ""}));
    }
    // The textures go first, while the fixture is still whole. The clock is then reset, so that
    // the manager does not keep reading s_Now after the fixture is gone.
    void TearDown() override
    {
        for (CustomRenderTexture* texture : m_Made)
            Object::DestroyObjectImmediately(texture);
        GetCustomRenderTextureManager().SetClock(nullptr);
        BlitTest::TearDown();
    }

    // The descriptor and the material are set before AwakeAfterLoad, so the texture wakes up fully
    // described. The height stays 16, which lets tests tell textures apart by width and keeps the
    // default cube square. The reference holds until TearDown, which destroys the texture; a test
    // must not destroy it itself.
    CustomRenderTexture& MakeCustom(int32_t width = 16, int32_t dimension = kTexDim2D)
    {
        CustomRenderTexture* texture = NewTestObject<CustomRenderTexture>();
        texture->Reset();
        RenderTextureDescriptor desc;
        desc.width = width;
        desc.height = 16;
        desc.dimension = dimension;
        texture->SetRenderTextureDesc(desc);
        texture->m_Material = PPtr<Material>(material);
        texture->AwakeAfterLoad(kAwakeCreated);
        m_Made.push_back(texture);
        return *texture;
    }
    // One frame of the given length.
    void Frame(float deltaTime = 0.1f)
    {
        // The frame number has to grow, because an unforced Update does nothing for a frame it has
        // already handled.
        s_Now = {s_Now.frame + 1, deltaTime};
        GetCustomRenderTextureManager().Update(false);
    }
    // Keeps the calls in the order they were logged, also between different names, so a test can
    // check how draws and copies interleave.
    std::vector<std::string> Lines(std::initializer_list<const char*> names) const
    {
        std::vector<std::string> lines;
        for (const std::string& line : m_Device.LogOf(names))
            lines.push_back(line);
        return lines;
    }
    // Counts since the last ClearLog; a test that does not clear takes the difference of two
    // counts instead.
    size_t Count(const char* name) const { return m_Device.LogOf({name}).size(); }

    Material* material = nullptr;

private:
    // Raw pointers to what MakeCustom made, kept for TearDown to destroy.
    std::vector<CustomRenderTexture*> m_Made;
};

TEST_F(CustomRenderTextures, APeriodicTextureDrawsWhenItsPeriodHasPassedAndStartsCountingAgain)
{
    CustomRenderTexture& texture = MakeCustom();
    texture.m_UpdateMode = kCustomRenderTextureUpdatePeriodic;
    texture.m_UpdatePeriod = 0.5f;
    GetCustomRenderTextureManager().AddPerFrameUpdate(texture);
    // A frame of length 0 gets first-time work out of the way without adding to the elapsed time.
    Frame(0.0f);
    m_Device.ClearLog();
    std::vector<size_t> drawsPerFrame;
    for (int frame = 0; frame < 6; ++frame)
    {
        const size_t before = Count("DrawNullGeometry");
        // Two steps of 0.25 make exactly 0.5 in floating point, so the draw falls on frames 2, 4
        // and 6. A step such as 0.1 has no exact float and could shift the frame on which the
        // period is reached.
        Frame(0.25f);
        drawsPerFrame.push_back(Count("DrawNullGeometry") - before);
    }
    EXPECT_EQ(drawsPerFrame, (std::vector<size_t>{0, 1, 0, 1, 0, 1}));
    // The same frame again does nothing unless forced.
    const size_t before = Count("DrawNullGeometry");
    // Twice the period, so a draw is due and the unchanged frame number is what holds it back.
    texture.m_ElapsedTime = 1.0f;
    GetCustomRenderTextureManager().Update(false);
    EXPECT_EQ(Count("DrawNullGeometry"), before);
}

TEST_F(CustomRenderTextures, SeventeenZonesDrawAsSixteenAndOneAndASwapCopiesTheSecondBufferFirst)
{
    CustomRenderTexture& texture = MakeCustom();
    dynamic_array<CustomRenderTextureUpdateZone> zones(kMemTempAlloc);
    zones.resize_initialized(17);
    texture.SetUpdateZones(zones);
    GetCustomRenderTextureManager().QueueUpdate(texture);
    m_Device.ClearLog();
    Frame();
    // Each zone takes 6 vertices: 16 x 6 = 96 for the full batch and 6 for the zone left over.
    EXPECT_EQ(Lines({"DrawNullGeometry"}), (std::vector<std::string>{"DrawNullGeometry(0, 96, 1)", "DrawNullGeometry(0, 6, 1)"}));

    texture.m_DoubleBuffered = true;
    // Zone 16 already sits alone in the second batch, so asking for a swap there leaves the draws
    // as they were and adds a copy.
    zones[16].needSwap = true;
    texture.SetUpdateZones(zones);
    GetCustomRenderTextureManager().QueueUpdate(texture);
    // This frame creates the second buffer. The log is cleared after it, and the next frame shows
    // the calls with the buffer in place.
    Frame();
    ASSERT_NE(texture.GetSecondBuffer(), nullptr);
    m_Device.ClearLog();
    GetCustomRenderTextureManager().QueueUpdate(texture);
    Frame();
    // The previous result first, then again before the swapping zone.
    EXPECT_EQ(Lines({"DrawNullGeometry", "CopyTexture"}).size(), 4u);
    const std::vector<std::string> order = Lines({"DrawNullGeometry", "CopyTexture"});
    // A match of rfind at position 0 is a prefix test: the call's name matters here, not its
    // arguments.
    EXPECT_EQ(order[0].rfind("CopyTexture", 0), 0u) << order[0];
    EXPECT_EQ(order[1], "DrawNullGeometry(0, 96, 1)");
    EXPECT_EQ(order[2].rfind("CopyTexture", 0), 0u) << order[2];
    EXPECT_EQ(order[3], "DrawNullGeometry(0, 6, 1)");
}

TEST_F(CustomRenderTextures, ACubeWithFaceMaskThreeInitialisesAndUpdatesTwoFaces)
{
    CustomRenderTexture& texture = MakeCustom(16, kTexDimCube);
    // 3 is binary 11: bits 0 and 1 choose faces 0 and 1. Without zones a face takes one draw, so
    // two faces give two draws, while the initialisation shows up as clears.
    texture.m_CubemapFaceMask = 3;
    GetCustomRenderTextureManager().QueueInitialize(texture);
    GetCustomRenderTextureManager().QueueUpdate(texture);
    m_Device.ClearLog();
    Frame();
    EXPECT_EQ(Count("Clear"), 2u) << "the initialisation colour on faces 0 and 1";
    EXPECT_EQ(Count("DrawNullGeometry"), 2u);
}

TEST_F(CustomRenderTextures, ASizeChangeReplacesTheSecondBufferOnTheNextTick)
{
    CustomRenderTexture& texture = MakeCustom();
    texture.m_DoubleBuffered = true;
    // The test queues no update: the manager's tick is what creates, keeps, replaces and drops the
    // second buffer.
    Frame();
    RenderTexture* first = texture.GetSecondBuffer();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetWidth(), 16);
    // The ID is kept because the pointer will dangle once the buffer is destroyed, while looking
    // up a dead ID gives null.
    const InstanceID firstID = first->GetInstanceID();
    Frame();
    EXPECT_EQ(texture.GetSecondBuffer()->GetInstanceID(), firstID) << "an unchanged texture keeps it";
    texture.Release();
    texture.SetWidth(32);
    Frame();
    ASSERT_NE(texture.GetSecondBuffer(), nullptr);
    EXPECT_EQ(texture.GetSecondBuffer()->GetWidth(), 32);
    EXPECT_EQ(Object::IDToPointer(firstID), nullptr) << "the old buffer is gone";
    texture.m_DoubleBuffered = false;
    Frame();
    EXPECT_EQ(texture.GetSecondBuffer(), nullptr);
}

TEST_F(CustomRenderTextures, ATextureThatReadsAnotherUpdatesAfterIt)
{
    // The reader is made first, so only the dependency puts it second; the
    // viewports tell the textures apart by width.
    Material* readerMaterial = MakeMaterial(MakeShader("Reader", {""}));
    CustomRenderTexture& reader = MakeCustom(16);
    CustomRenderTexture& read = MakeCustom(32);
    // This texture property is what makes the reader depend on the other texture; neither
    // dependency set is filled by hand.
    readerMaterial->GetSavedProperties().GetOrAddTexEnv(FastPropertyName::FromName("_MainTex")).m_Texture = PPtr<Texture>(&read);
    reader.m_Material = PPtr<Material>(readerMaterial);
    GetCustomRenderTextureManager().QueueUpdate(reader);
    GetCustomRenderTextureManager().QueueUpdate(read);
    m_Device.ClearLog();
    Frame();
    EXPECT_EQ(reader.m_DependsOn.count(read.GetInstanceID()), 1u);
    EXPECT_EQ(read.m_Dependents.count(reader.GetInstanceID()), 1u);
    // The textures' own sizes as their targets and updates set them, each
    // run once; the back buffer's between them left out.
    std::vector<std::string> updates;
    // Repeats in a row are folded into one entry, so the list shows the order of the textures. If
    // their updates were interleaved, more than two entries would remain.
    for (const std::string& line : Lines({"SetViewport"}))
        if ((line == "SetViewport((0 0 32 16))" || line == "SetViewport((0 0 16 16))") && (updates.empty() || updates.back() != line))
            updates.push_back(line);
    EXPECT_EQ(updates, (std::vector<std::string>{"SetViewport((0 0 32 16))", "SetViewport((0 0 16 16))"}));
}

TEST_F(CustomRenderTextures, TexturesOnACycleUpdateByInstanceIDEveryFrame)
{
    CustomRenderTexture& a = MakeCustom(16);
    CustomRenderTexture& b = MakeCustom(32);
    CustomRenderTexture& alone = MakeCustom(64);
    // The cycle is written straight into the sets and the sort is called directly, so no material
    // or drawing is involved.
    a.m_DependsOn.insert(b.GetInstanceID());
    b.m_DependsOn.insert(a.GetInstanceID());
    for (int frame = 0; frame < 3; ++frame)
    {
        dynamic_array<CustomRenderTexture*> list(kMemTempAlloc);
        // The input order changes between rounds: b, alone, a and then a, alone, b. The result has
        // to stay the same.
        list.push_back(frame == 1 ? &a : &b);
        list.push_back(&alone);
        list.push_back(frame == 1 ? &b : &a);
        CustomRenderTextureManager::SortByDependencies(list);
        ASSERT_EQ(list.size(), 3u);
        // Worked out from the IDs, since creation order need not be ID order.
        const CustomRenderTexture* lower = a.GetInstanceID() < b.GetInstanceID() ? &a : &b;
        const CustomRenderTexture* higher = lower == &a ? &b : &a;
        EXPECT_EQ(list[0], lower) << frame;
        EXPECT_EQ(list[1], higher) << frame;
        EXPECT_EQ(list[2], &alone) << frame;
    }
}

TEST_F(CustomRenderTextures, TheGraphicsStartInitialisesEveryTextureButOnDemandOnes)
{
    CustomRenderTexture& atStart = MakeCustom();
    CustomRenderTexture& onDemand = MakeCustom();
    onDemand.m_InitializationMode = kCustomRenderTextureInitOnDemand;
    onDemand.m_UpdateMode = kCustomRenderTextureUpdatePeriodic;
    // Far longer than the one 0.1 frame below, so the period cannot cause a draw and spoil the
    // counts.
    onDemand.m_UpdatePeriod = 100.0f;
    GetCustomRenderTextureManager().OnGraphicsInitialized();
    m_Device.ClearLog();
    Frame();
    EXPECT_EQ(Count("Clear"), 1u) << "only the texture initialised at start";
    EXPECT_EQ(Count("DrawNullGeometry"), 1u) << "and updated once";
    (void)atStart;
}
}  // namespace custom_render_texture_manager_tests
