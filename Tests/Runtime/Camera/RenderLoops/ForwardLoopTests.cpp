/*
 * Checks the forward render loop from its draws down to the order of its records. ForwardLoopTest
 * lays out nodes and materials, lets RenderForward build the object lists and run the loop over
 * one of them, and compares the text events that the run leaves behind. The ForwardSortKeysTest
 * cases need no device or camera: they fill plain object and node arrays, point a ForwardSortInput
 * at them and call the comparators or SortForwardPassRecords directly. The comparators define the
 * order there, and the sort is held to it. The input is built from bare pointers, so the arrays
 * have to outlive its use.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <vector>

#include "Runtime/Camera/RenderLoops/ForwardPassRecord.h"
#include "Runtime/Camera/RenderLoops/ForwardShaderRenderLoop.h"
#include "Runtime/Camera/RenderLoops/ForwardSortKeys.h"
#include "Runtime/Camera/RenderLoops/IntroSort.h"
#include "Runtime/Camera/RenderLoops/RenderLoopLists.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/GfxDevice/GfxDeviceServices.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Textures/RenderTexturePool.h"
#include "Runtime/Shaders/GrabCamera.h"
#include "Runtime/Shaders/PassApplication.h"
#include "Tests/Runtime/Camera/RenderLoops/ForwardRenderFixture.h"
#include "Tests/Support/ObjectModel/ContentShaderSupport.h"

namespace
{
class ForwardLoopTest : public ForwardRenderTest
{
protected:
    // Puts the hook back before the base class takes the job system and pass context down. A test
    // that never switched render jobs on writes back the pointer read at construction, so the
    // restore needs no condition.
    void TearDown() override
    {
        GetGfxDeviceServices().renderJobsEnabled = m_SavedRenderJobs;
        ForwardRenderTest::TearDown();
    }

    // Builds the lists and draws one of them forward, as the per-camera
    // loop does; the events of that call only.
    void RenderForward(bool opaque, int32_t renderingPath = 1)
    {
        // The context lives from here to ReleaseContext, and the object lists belong to it. The
        // events stay in the fixture afterwards, so a test reads them once this returns and before
        // the next call clears them.
        RenderLoopContext& loopContext = MakeContext();
        loopContext.renderingPath = renderingPath;
        BuildRenderObjectLists(loopContext, nullptr, 0);
        // Cleared after the lists are built and before the loop runs, so anything logged while
        // building cannot slip into the expected events.
        events.clear();
        DoForwardShaderRenderLoop(loopContext, opaque ? loopContext.opaqueObjects : loopContext.transparentObjects, cullResults, opaque, false, opaque, 0);
        ReleaseContext();
    }
    std::vector<std::string> Draws() const { return EventsStartingWith({"draw"}); }

    // Switches on both the device service hook and the flag in the global pass context. The hook
    // is process-wide and would leak into later tests, which is why TearDown restores it.
    void EnableRenderJobs()
    {
        m_SavedRenderJobs = GetGfxDeviceServices().renderJobsEnabled;
        GetGfxDeviceServices().renderJobsEnabled = [] { return true; };
        GetGlobalPassContext().jobifiedRendering = true;
    }

private:
    bool (*m_SavedRenderJobs)() = GetGfxDeviceServices().renderJobsEnabled;
};

TEST_F(ForwardLoopTest, AnEmptyListStillRaisesItsEventsAndRunsOneEmptyJob)
{
    for (bool opaque : {true, false})
    {
        SCOPED_TRACE(opaque);
        RenderForward(opaque);
        // The two kinds of list raise different pairs of camera events: 10 and 11 around the
        // opaque one, 16 and 17 around the transparent one.
        const std::vector<std::string> expected = opaque ? std::vector<std::string>{"event 10", "event 11"} : std::vector<std::string>{"event 16", "event 17"};
        EXPECT_EQ(EventsStartingWith({"event"}), expected);
        const std::vector<std::string> jobs = EventsStartingWith({"ExecuteAsyncCommands"});
        ASSERT_EQ(jobs.size(), 1u);
        // The number between the commas is the job count. It is 1 even with no records, so an
        // empty list still goes through the job path once.
        EXPECT_NE(jobs[0].find(", 1, "), std::string::npos) << jobs[0];
        EXPECT_TRUE(Draws().empty());
    }
}

TEST_F(ForwardLoopTest, AnObjectWithoutUsableSubShaderIsSkippedAndStillCounted)
{
    // Node 0 has nothing but a SHADOWCASTER pass, which gives the forward loop nothing to draw.
    // Node 1 comes after it and must still be drawn, so the skip passes over one object and does
    // not end the loop.
    Material* casterOnly = MakeMaterial(MakeShader("Test/CasterOnly", {"SHADOWCASTER"}));
    Material* lit = MakeMaterial(MakeShader("Test/Lit", {"FORWARDBASE"}));
    AddNode(Vector3f(0.0f, 0.0f, 3.0f), {casterOnly});
    AddNode(Vector3f(0.0f, 0.0f, 4.0f), {lit});
    RenderForward(true);
    EXPECT_EQ(Draws(), (std::vector<std::string>{"draw node 1 sub 0 channels 1"}));
}

TEST_F(ForwardLoopTest, ObjectsNamingASubShaderOrMaterialSlotPastTheirOwnDrawNothing)
{
    Material* lit = MakeMaterial(MakeShader("Test/OneSubShader", {"FORWARDBASE"}));
    AddNode(Vector3f(0.0f, 0.0f, 3.0f), {lit});
    AddNode(Vector3f(0.0f, 0.0f, 4.0f), {lit});
    AddNode(Vector3f(0.0f, 0.0f, 5.0f), {lit});
    // RenderForward would build the lists afresh and lose the edits below, so its steps are
    // spelled out here with the changes made between the build and the draw.
    RenderLoopContext& loopContext = MakeContext();
    BuildRenderObjectLists(loopContext, nullptr, 0);
    ASSERT_EQ(loopContext.opaqueObjects.size(), 3u);
    // The shader has one sub-shader and the node one material slot, so 0 is the last valid index
    // for both. Object 0 gets sub-shader 7 and object 1 gets slot 3; the loop has to drop both and
    // go on to node 2.
    loopContext.opaqueObjects[0].subShaderIndex = 7;
    loopContext.opaqueObjects[1].materialIndex = 3;
    events.clear();
    DoForwardShaderRenderLoop(loopContext, loopContext.opaqueObjects, cullResults, true, false, true, 0);
    ReleaseContext();
    EXPECT_EQ(Draws(), (std::vector<std::string>{"draw node 2 sub 0 channels 1"}));
}

TEST_F(ForwardLoopTest, AnAddPassRecordsNothingWithoutAdditiveLights)
{
    // The passes use channels 1 and 2 in the order of the light modes. An add pass that was
    // recorded without a light would show up as a second draw with channels 2.
    Material* material = MakeMaterial(MakeShader("Test/BaseAndAdd", {"FORWARDBASE", "FORWARDADD"}));
    AddNode(Vector3f(0.0f, 0.0f, 3.0f), {material});
    RenderForward(true);
    EXPECT_EQ(Draws(), (std::vector<std::string>{"draw node 0 sub 0 channels 1"}));
}

TEST_F(ForwardLoopTest, VertexLightmapPassesFollowTheDevicesRGBMFlag)
{
    GetGraphicsCaps().shaderCaps = 0xE3;  // shader level 3
    // The position in the list gives the channels: VERTEX draws with 1, VERTEXLM with 2 and
    // VERTEXLMRGBM with 3. The GLES case below therefore expects the RGBM pass and the Metal case
    // the plain lightmap pass.
    Material* material = MakeMaterial(MakeShader("Test/VertexLit", {"VERTEX", "VERTEXLM", "VERTEXLMRGBM"}));
    const int32_t lightmapped = AddNode(Vector3f(0.0f, 0.0f, 3.0f), {material});
    // AddNode leaves 0xFFFF here, which means no lightmap. Index 0 is a real lightmap, so this
    // node takes a lightmapped pass while the next one stays with the VERTEX pass.
    queue.GetNode(lightmapped).lightmapIndex = 0;
    AddNode(Vector3f(0.0f, 0.0f, 4.0f), {material});
    struct CapsCase
    {
        GraphicsCapsPreset preset;
        const char* lightmappedDraw;
    };
    const CapsCase cases[] = {{GraphicsCapsPreset::GLES, "draw node 0 sub 0 channels 3"}, {GraphicsCapsPreset::Metal, "draw node 0 sub 0 channels 2"}};
    for (const CapsCase& c : cases)
    {
        SCOPED_TRACE(c.lightmappedDraw);
        ApplyGraphicsCapsPreset(c.preset);
        RenderForward(true);
        std::vector<std::string> draws = Draws();
        // Which node draws first does not matter to this test, so the lines are put in text order,
        // where node 0 comes before node 1.
        std::sort(draws.begin(), draws.end());
        EXPECT_EQ(draws, (std::vector<std::string>{c.lightmappedDraw, "draw node 1 sub 0 channels 1"}));
    }
}

TEST_F(ForwardLoopTest, OpaqueObjectsGroupByMaterialAndTransparentOnesDrawBackToFront)
{
    Material* first = MakeMaterial(MakeShader("Test/First", {"FORWARDBASE"}));
    Material* second = MakeMaterial(MakeShader("Test/Second", {"FORWARDBASE"}));
    Material* glass = MakeMaterial(MakeShader("Test/Glass", {"FORWARDBASE"}, "\"Queue\": \"Transparent\""));
    // One coarse distance bucket (squared distances 8 to 32) for the opaque ones.
    AddNode(Vector3f(0.0f, 0.0f, 3.0f), {first});   // 0
    // With the camera at the origin the squared distances are 9, 16 and 25, all inside that
    // bucket. Distance cannot part the three, and the material is left to group them.
    AddNode(Vector3f(0.0f, 0.0f, 4.0f), {second});  // 1
    AddNode(Vector3f(0.0f, 0.0f, 5.0f), {first});   // 2: the farthest, the same material as 0
    AddNode(Vector3f(0.0f, 0.0f, 5.0f), {glass});   // 3
    AddNode(Vector3f(0.0f, 0.0f, 9.0f), {glass});   // 4
    AddNode(Vector3f(0.0f, 0.0f, 7.0f), {glass});   // 5

    RenderForward(true);
    const std::vector<std::string> opaque = Draws();
    ASSERT_EQ(opaque.size(), 3u);
    // Nodes 0 and 2 share a material and are adjacent whichever comes first.
    const bool grouped = (opaque[0].find("node 1") != std::string::npos) || (opaque[2].find("node 1") != std::string::npos);
    // Node 1 is the only one with the second material. At either end it leaves nodes 0 and 2 side
    // by side; in the middle it would split them, which is the one arrangement that fails.
    EXPECT_TRUE(grouped) << opaque[0] << " / " << opaque[1] << " / " << opaque[2];

    RenderForward(false);
    // The depths are 5, 9 and 7 for nodes 3, 4 and 5, so farthest first gives 4, 5, 3. That
    // differs from the order they were added in, so an unsorted list would fail.
    EXPECT_EQ(Draws(), (std::vector<std::string>{"draw node 4 sub 0 channels 1", "draw node 5 sub 0 channels 1", "draw node 3 sub 0 channels 1"}));
}

TEST_F(ForwardLoopTest, ATransparentSortOverrideSortsByItsCentreAndKey)
{
    Material* glass = MakeMaterial(MakeShader("Test/GlassOverride", {"FORWARDBASE"}, "\"Queue\": \"Transparent\""));
    const int32_t near = AddNode(Vector3f(0.0f, 0.0f, 2.0f), {glass});
    AddNode(Vector3f(0.0f, 0.0f, 6.0f), {glass});
    // The index into the queue's sort overrides starts at bit 12 of the word, so this names entry
    // 0. The value AddNode stores, 0xFFFFF000, has all of those bits set and names none.
    queue.GetNode(near).sortOverrideWord = 0u << 12;
    // The node itself sits at depth 2, in front of the other at 6. The override's centre at depth
    // 20 stands in for it, so it counts as the farther one and draws first.
    queue.GetSortOverrides().push_back(RenderNodeSortOverride{AABB(Vector3f(0.0f, 0.0f, 20.0f), Vector3f(1.0f, 1.0f, 1.0f)), 0});
    RenderForward(false);
    EXPECT_EQ(Draws(), (std::vector<std::string>{"draw node 0 sub 0 channels 1", "draw node 1 sub 0 channels 1"})) << "the override's centre is farther";

    // The distances are unchanged, and by them node 0 would still draw first. The order flips
    // because the sort key, 1 against 0, is compared before the distance.
    queue.GetSortOverrides()[0].sortKey = 1;
    RenderForward(false);
    EXPECT_EQ(Draws(), (std::vector<std::string>{"draw node 1 sub 0 channels 1", "draw node 0 sub 0 channels 1"})) << "a larger key draws later";
}

TEST_F(ForwardLoopTest, AGrabPassForcesOneJob)
{
    // Without this the first half could not tell a split from a single job: the drop from three
    // jobs to one has to come from the grab pass alone.
    EnableRenderJobs();
    Material* material = MakeMaterial(MakeShader("Test/Many", {"FORWARDBASE"}));
    for (int32_t i = 0; i < 300; ++i)
        AddNode(Vector3f(0.0f, 0.0f, 2.0f + static_cast<float>(i)), {material});
    RenderForward(true);
    const std::vector<std::string> jobs = EventsStartingWith({"ExecuteAsyncCommands"});
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_NE(jobs[0].find(", 3, "), std::string::npos) << jobs[0] << ": 300 records over three workers";
    EXPECT_EQ(Draws().size(), 300u);

    Shader* grab = Load("{\"name\": \"Test/Grab\", \"subShaders\": [{\"passes\": [{\"type\": \"grab\"}, " +
                        NormalPass("Lit", "channels1.glsl", ", \"tags\": {\"LightMode\": \"FORWARDBASE\"}") + "]}]}");
    AddNode(Vector3f(0.0f, 0.0f, 1.0f), {MakeMaterial(grab)});
    // The grab is prepared for the rendering camera while the loop gathers.
    const bool ownPool = GetRenderTexturePool() == nullptr;
    // A pool that already exists is used and left in place; one created here is also destroyed
    // here.
    if (ownPool)
        CreateRenderTexturePool();
    GetGraphicsCaps().supportsRenderTextureFormat[0] = true;
    GrabCamera grabCamera;
    grabCamera.pixelWidth = 64;
    grabCamera.pixelHeight = 32;
    // The global keeps a pointer to a local variable, so it must be set back to null before this
    // test returns.
    SetCurrentGrabCamera(&grabCamera);
    RenderForward(true);
    SetCurrentGrabCamera(nullptr);
    // The grab textures are given up before the pool is emptied and perhaps destroyed, so nothing
    // is left holding a texture of a pool that has gone.
    GrabPass::ReleaseFrameTextures();
    GetRenderTexturePool()->ReleaseAll();
    if (ownPool)
        DestroyRenderTexturePool();
    const std::vector<std::string> grabJobs = EventsStartingWith({"ExecuteAsyncCommands"});
    ASSERT_EQ(grabJobs.size(), 1u);
    // The 300 objects of the first half are still in the queue and render jobs are still on, so
    // one more object with a grab pass is enough to bring the whole list down to a single job.
    EXPECT_NE(grabJobs[0].find(", 1, "), std::string::npos) << grabJobs[0];
    EXPECT_EQ(EventsStartingWith({"GrabIntoRenderTexture"}).size(), 1u) << "grabbed where the grab pass draws";
}

TEST_F(ForwardLoopTest, TheLitShaderDrawsBaseAndAddPassesForwardAndItsVertexPassVertexLit)
{
    std::string error;
    Shader* shader = ReadContentShader(KESTU_SOURCE_DIR, "Kestu-Lit.json", error);
    ASSERT_NE(shader, nullptr) << error;
    m_Made.push_back(shader->GetInstanceID());
    const Plexform::RuntimeShader* runtime = shader->GetRuntimeShader();
    ASSERT_NE(runtime, nullptr);
    EXPECT_STREQ(shader->GetName(), "Kestu/Lit");
    // The shader keeps its forward passes in sub-shader 0 and its vertex-lit pass in sub-shader 1.
    // The two renders below reach them through the rendering path, 1 for the first and 0 for the
    // second.
    EXPECT_EQ(runtime->GetSubShaderIndexForPassType(2), 0) << "forward";
    EXPECT_EQ(runtime->GetSubShaderIndexForPassType(0), 1) << "vertex-lit";
    EXPECT_TRUE(runtime->GetSubShader(0)->m_HasForwardAdd);
    EXPECT_TRUE(runtime->GetSubShader(0)->m_ForwardAddShadows) << "spot and point lights cast shadows through the add pass";

    AddNode(Vector3f(0.0f, 0.0f, 3.0f), {MakeMaterial(shader)});
    RenderForward(true);
    EXPECT_EQ(Draws().size(), 1u) << "the base pass; the add pass waits for a light";
    RenderForward(true, 0);
    EXPECT_EQ(Draws().size(), 1u) << "the vertex pass";
}

// Records over hand-laid objects and nodes for the comparators.
struct SortFixture
{
    RenderObjectData objects[2] = {};
    RenderNode nodes[2] = {};
    // The first member stays null, as the order comes from the object index, the flags and the
    // arrays. Both records start as first passes, so the flags do not decide until a test changes
    // them.
    ForwardPassRecord records[2] = {{nullptr, 0, kForwardPassFirstOfObject}, {nullptr, 1, kForwardPassFirstOfObject}};
    SortFixture()
    {
        for (int32_t i = 0; i < 2; ++i)
        {
            objects[i].nodeIndex = i;
            objects[i].sortOverrideWord = 0xFFFFF000u;
        }
    }
};

TEST(ForwardSortKeysTest, OpaqueDistanceDecidesOnlyAsALateTieBreakWithoutFrontToBack)
{
    SortFixture f;
    // Object 0 is much nearer (a larger key), object 1 has the smaller batch key.
    f.objects[0].distanceKey = -1.0f;
    f.objects[1].distanceKey = -1.0e6f;
    f.objects[0].batchKey = 2;
    f.objects[1].batchKey = 1;
    // The checks below pin the rule down: mode 1 sorts front to back, mode 2 does not, and in mode
    // 0 the second argument turns it off.
    const ForwardSortInput frontToBack{f.objects, f.nodes, ForwardFrontToBack(1, false)};
    const ForwardSortInput sortMode2{f.objects, f.nodes, ForwardFrontToBack(2, false)};
    // Asked both ways round, because a comparator that answered true for both orders of a pair
    // would not be an order at all.
    EXPECT_TRUE(CompareForwardOpaque(f.records[1], f.records[0], frontToBack) == false);
    EXPECT_TRUE(CompareForwardOpaque(f.records[0], f.records[1], frontToBack)) << "the coarse distance comes before the batch key";
    EXPECT_TRUE(CompareForwardOpaque(f.records[1], f.records[0], sortMode2)) << "without it the batch key decides";
    f.objects[1].batchKey = 2;
    EXPECT_TRUE(CompareForwardOpaque(f.records[0], f.records[1], sortMode2)) << "then the nearer first";
    EXPECT_TRUE(ForwardFrontToBack(0, false));
    EXPECT_FALSE(ForwardFrontToBack(0, true));
}

TEST(ForwardSortKeysTest, TablesOpenWithSortKeyAndQueueAndEndWithTheObjectIndex)
{
    EXPECT_EQ(kForwardOpaqueSortKeys.front(), ForwardSortKey::RendererSortKey);
    EXPECT_EQ(kForwardOpaqueSortKeys[1], ForwardSortKey::Queue);
    EXPECT_EQ(kForwardOpaqueSortKeys.back(), ForwardSortKey::ObjectIndex);
    EXPECT_EQ(kForwardTransparentSortKeys[2], ForwardSortKey::DistanceAscending);
    EXPECT_EQ(kForwardTransparentSortKeys.back(), ForwardSortKey::ObjectIndex);

    // From here the test walks down the key table. It makes the objects differ in one key, checks
    // who wins, evens that key out and moves on to the next, so each step shows what decides once
    // the earlier keys tie.
    SortFixture f;
    // Object 0 has the higher queue and would lose on it. It still comes first below, which proves
    // that the renderer sort key is looked at before the queue.
    f.objects[0].queue = 2000;
    f.objects[1].queue = 1000;
    f.objects[0].rendererSortKey = 0;
    // Read as a signed number this would be the smallest 32-bit value and put object 1 first.
    f.objects[1].rendererSortKey = 0x80000000u;  // compared unsigned: larger
    const ForwardSortInput input{f.objects, f.nodes, true};
    EXPECT_TRUE(CompareForwardOpaque(f.records[0], f.records[1], input));
    EXPECT_TRUE(CompareForwardTransparent(f.records[0], f.records[1], input));
    f.objects[1].rendererSortKey = 0;
    EXPECT_TRUE(CompareForwardOpaque(f.records[1], f.records[0], input)) << "then the lower queue";
    f.objects[1].queue = 2000;
    f.records[0].flags = 0;
    EXPECT_TRUE(CompareForwardOpaque(f.records[1], f.records[0], input)) << "then an object's first pass";
    f.records[0].flags = kForwardPassFirstOfObject;
    f.nodes[1].staticBatchInfo.subMeshCount = 1;
    EXPECT_TRUE(CompareForwardOpaque(f.records[1], f.records[0], input)) << "then static batches";
    f.nodes[0].staticBatchInfo.subMeshCount = 1;
    // Neither record comes before the other, although their object indices differ. Static batches
    // therefore leave real ties, and the order among them is not total.
    EXPECT_FALSE(CompareForwardOpaque(f.records[0], f.records[1], input));
    EXPECT_FALSE(CompareForwardOpaque(f.records[1], f.records[0], input)) << "two equal static batches end the comparison";
    f.nodes[0].staticBatchInfo.subMeshCount = f.nodes[1].staticBatchInfo.subMeshCount = 0;
    EXPECT_TRUE(CompareForwardOpaque(f.records[0], f.records[1], input)) << "last the object index";
}

// Objects whose opaque keys collide on every field in turn (few distinct
// values each, both zeros, signed queues, the sort key's top bit), one or two
// records each, over nodes of their own. As a frame usually has them, the
// renderer key, lightmap, mesh subset and tie-break can be the same for all
// and the materials few: then the keys that differ fit in two words.
struct CollidingSortScene
{
    static constexpr int32_t kCount = 600;
    std::vector<RenderObjectData> objects = std::vector<RenderObjectData>(kCount);
    std::vector<RenderNode> nodes = std::vector<RenderNode>(kCount);
    std::vector<ForwardPassRecord> records;

    // The seed is fixed, so two scenes built with the same flag are identical, shuffle included.
    // Tests rely on that to sort one copy with the comparator and another with the sort under
    // test.
    explicit CollidingSortScene(bool frameLike = false)
    {
        // The two zeros compare equal as floats but differ in their bits, so a sort that packs
        // distances into integer keys must still treat them as one value.
        const float distances[] = {0.0f, -0.0f, -1.0f, -1.5f, -300.0f, -70000.0f, 2.0f};
        uint32_t seed = 99;
        const auto next = [&seed](uint32_t range) {
            // The low bits of a generator that wraps at a power of two repeat after few steps, so
            // the lowest eight are dropped before the remainder is taken.
            seed = seed * 1664525u + 1013904223u;
            return (seed >> 8) % range;
        };
        for (int32_t i = 0; i < kCount; ++i)
        {
            RenderObjectData& object = objects[i];
            object = RenderObjectData{};
            object.nodeIndex = i;
            object.sortOverrideWord = 0xFFFFF000u;
            object.rendererSortKey = next(4) == 0 ? 0x80000000u : 0u;
            // The queue is -5, 2000 or 2001. Taken as unsigned 16 bits, -5 would be 65531 and land
            // behind the others instead of in front.
            object.queue = static_cast<int16_t>(next(3) == 0 ? -5 : 2000 + static_cast<int32_t>(next(2)));
            object.batchKey = next(3) << 20;
            object.meshSubsetKey = next(3);
            object.distanceKey = distances[next(7)];
            RenderNode& node = nodes[i];
            node = RenderNode{};
            node.lightmapIndex = static_cast<uint16_t>(next(2) == 0 ? 0xFFFF : 3);
            node.lightmapIndexDynamic = 0xFFFF;
            node.sortTieBreak = static_cast<uint16_t>(next(3));
            if (frameLike)
            {
                object.rendererSortKey = 0;
                object.batchKey = next(3);
                object.meshSubsetKey = 7;
                node.lightmapIndex = 0xFFFF;
                node.sortTieBreak = 0;
            }
            // The low part of the flags is 0 or 1 here, and a second record carries one more
            // without the first-of-object bit. Two records of one object thus always differ in
            // their flags.
            const uint32_t firstPass = next(2);
            records.push_back(ForwardPassRecord{nullptr, static_cast<uint32_t>(i), firstPass | kForwardPassFirstOfObject});
            if (next(3) == 0)
                records.push_back(ForwardPassRecord{nullptr, static_cast<uint32_t>(i), firstPass + 1});
        }
        // Shuffled, so the sort has work to do.
        for (size_t i = records.size() - 1; i > 0; --i)
            std::swap(records[i], records[next(static_cast<uint32_t>(i + 1))]);
    }

    std::vector<uint64_t> Order() const
    {
        std::vector<uint64_t> order;
        // The object index fills the upper 32 bits and the flags the lower, so each record becomes
        // one number that names it uniquely within the scene.
        for (const ForwardPassRecord& record : records)
            order.push_back((static_cast<uint64_t>(record.objectIndex) << 32) | record.flags);
        return order;
    }
};

TEST(ForwardSortKeysTest, OpaqueSortGivesTheComparatorsOneOrderWhereKeysCollide)
{
    for (bool frameLike : {false, true})
    {
        for (bool frontToBack : {true, false})
        {
            CollidingSortScene scene(frameLike);
            const ForwardSortInput input{scene.objects.data(), scene.nodes.data(), frontToBack};
            CollidingSortScene expected(frameLike);
            // The object index ends the key table and the flags part the records of one object, so
            // no two records tie. Just one sorted sequence exists, and std::sort may serve as the
            // reference. The input points at the other scene's arrays, which hold the same values.
            std::sort(expected.records.begin(), expected.records.end(),
                      [&](const ForwardPassRecord& a, const ForwardPassRecord& b) { return CompareForwardOpaque(a, b, input); });
            SortForwardPassRecords(scene.records.data(), static_cast<int32_t>(scene.records.size()), true, input);
            EXPECT_EQ(scene.Order(), expected.Order()) << "front to back " << frontToBack << ", frame-like keys " << frameLike;
        }
    }
}

TEST(ForwardSortKeysTest, OpaqueSortWithStaticBatchesOrNaNDistancesIsTheComparatorsOwn)
{
    for (int32_t variant = 0; variant < 2; ++variant)
    {
        CollidingSortScene scene;
        if (variant == 0)
        {
            // Objects 0, 7, 14 and so on up to 595 become static batches, 86 in all, and any two
            // of them can tie in the comparator.
            for (int32_t i = 0; i < CollidingSortScene::kCount; i += 7)
                scene.nodes[i].staticBatchInfo.subMeshCount = 1;
        }
        else
        {
            // Every less-than or greater-than test against NaN is false, so one such distance is
            // enough to break the ordering that std::sort demands of its comparator.
            scene.objects[5].distanceKey = std::numeric_limits<float>::quiet_NaN();
        }
        const ForwardSortInput input{scene.objects.data(), scene.nodes.data(), true};
        // Here the comparator's order is not total (or not an order): the
        // records come out as the comparator's own sort leaves them.
        std::vector<ForwardPassRecord> expected = scene.records;
        // With ties the result depends on the algorithm and on the starting order. The reference
        // therefore uses IntroSort itself, on a copy taken before the scene's records are sorted.
        IntroSort(expected.data(), expected.data() + expected.size(),
                  [&](const ForwardPassRecord& a, const ForwardPassRecord& b) { return CompareForwardOpaque(a, b, input); });
        SortForwardPassRecords(scene.records.data(), static_cast<int32_t>(scene.records.size()), true, input);
        for (size_t i = 0; i < expected.size(); ++i)
        {
            ASSERT_EQ(scene.records[i].objectIndex, expected[i].objectIndex) << "variant " << variant << " at " << i;
            ASSERT_EQ(scene.records[i].flags, expected[i].flags) << "variant " << variant << " at " << i;
        }
    }
}

TEST(ForwardSortKeysTest, TheSortOrdersManyRecordsLikeTheComparator)
{
    constexpr int32_t kCount = 1000;
    std::vector<RenderObjectData> objects(kCount);
    // One node serves the whole input, so node keys cannot tell the records apart and the order
    // rests on the object keys.
    RenderNode node = {};
    std::vector<ForwardPassRecord> records;
    uint32_t seed = 12345;
    for (int32_t i = 0; i < kCount; ++i)
    {
        seed = seed * 1664525u + 1013904223u;
        objects[i] = RenderObjectData{};
        objects[i].batchKey = seed >> 28;
        // The queue comes from the top two bits of the same seed that gives the batch key its top
        // four. A batch key of 13, binary 1101, goes with queue 2003.
        objects[i].queue = static_cast<int16_t>(2000 + (seed >> 30));
        objects[i].distanceKey = -static_cast<float>(seed % 997);
        records.push_back(ForwardPassRecord{nullptr, static_cast<uint32_t>(i), kForwardPassFirstOfObject});
    }
    const ForwardSortInput input{objects.data(), &node, true};
    for (bool opaque : {true, false})
    {
        SortForwardPassRecords(records.data(), kCount, opaque, input);
        for (int32_t i = 1; i < kCount; ++i)
        {
            // Looking at neighbours is enough because the order is transitive. A later record may
            // tie with the one before it but must not belong in front of it.
            const bool inverted = opaque ? CompareForwardOpaque(records[i], records[i - 1], input) : CompareForwardTransparent(records[i], records[i - 1], input);
            ASSERT_FALSE(inverted) << i;
        }
    }
}
}
