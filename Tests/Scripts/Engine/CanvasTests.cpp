/*
 * Tests canvas update events and the canvas renderer's material and vertex-stream helpers. Event
 * handlers and replaced renderer internal calls write to one shared list, so a test can compare
 * the exact sequence of effects. Delegates for the event are made from free functions declared as
 * managed methods below. The suite setup registers the internal calls and loads the engine image;
 * each test starts with an empty list and leaves the static event null for the next one.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "PlatformLayer/Vurdel/VurdelClassLibrary.h"
#include "PlatformLayer/Vurdel/VurdelCorlib.h"
#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "PlatformLayer/Vurdel/VurdelExceptions.h"
#include "PlatformLayer/Vurdel/VurdelRuntime.h"
#include "Runtime/Scripting/CommonScriptingClasses.h"
#include "Runtime/Scripting/CoreModuleScriptingClasses.h"
#include "Runtime/Scripting/InternalCalls/InternalCallRegistry.h"
#include "Runtime/Scripting/LoadedScriptingImages.h"
#include "Runtime/Scripting/ModuleScriptingClasses.h"
#include "Runtime/Scripting/ScriptingArrays.h"
#include "Runtime/Scripting/ScriptingLimits.h"
#include "Scripts/Engine/Canvas.h"
#include "Scripts/Engine/ScriptSupport.h"
#include "Tests/Scripts/Engine/ScriptEngineTest.h"
#include "Tests/Support/Scripting/LoadTestScriptImages.h"
#include "Tests/Support/CapturedLog.h"

using namespace KestuEngine;

namespace
{
// What the handlers and the recording renderer calls did, in order.
std::vector<std::string>& Calls()
{
    static std::vector<std::string> calls;
    return calls;
}

// Gives a typed view of one element in a list's backing array. T must be the element type, because
// its size is used as the stride.
template <typename T>
const T* At(VurdelArray* items, int32_t index)
{
    return static_cast<const T*>(ScriptingArrayElementAddress(items, index, sizeof(T)));
}

void CanvasHandlers_Rebuild() { Calls().push_back("rebuild"); }
void CanvasHandlers_Layout() { Calls().push_back("layout"); }
// Records itself before raising, so the list proves the handler was reached even though it never
// returns normally.
void CanvasHandlers_Fail()
{
    Calls().push_back("fail");
    vurdel::RaiseInvalidOperation("rebuild failed");
}

// The renderer's material list as the recording internal calls keep it.
int32_t gMaterialCount = 0;
// Get and set share one counter, so code that reads the count, writes it and reads it again sees
// its own change.
int32_t RecordedGetMaterialCount(ScriptingObjectPtr) { return gMaterialCount; }
void RecordedSetMaterialCount(ScriptingObjectPtr, int32_t count)
{
    Calls().push_back("materialCount=" + std::to_string(count));
    gMaterialCount = count;
}
// Only the slot index is kept; the renderer and the material do not appear in the record.
void RecordedSetMaterial(ScriptingObjectPtr, ScriptingObjectPtr, int32_t index) { Calls().push_back("material " + std::to_string(index)); }
void RecordedSetTexture(ScriptingObjectPtr, ScriptingObjectPtr) { Calls().push_back("texture"); }
}

VURDEL_TYPE("KestuEngine.CanvasTests.dll", "internal static class KestuEngine.Tests.CanvasHandlers")
{
    VURDEL_METHOD("public static void Rebuild()", CanvasHandlers_Rebuild);
    VURDEL_METHOD("public static void Layout()", CanvasHandlers_Layout);
    VURDEL_METHOD("public static void Fail()", CanvasHandlers_Fail);
}

namespace
{
class CanvasClasses : public ScriptEngineTest
{
protected:
    // Hides the base setup and so calls it explicitly. The names registered here must match the
    // internal calls exactly, or the calls would not reach the recorders.
    static void SetUpTestSuite()
    {
        ScriptEngineTest::SetUpTestSuite();
        RegisterInternalCall("KestuEngine.CanvasRenderer::get_materialCount", reinterpret_cast<const void*>(&RecordedGetMaterialCount));
        RegisterInternalCall("KestuEngine.CanvasRenderer::set_materialCount", reinterpret_cast<const void*>(&RecordedSetMaterialCount));
        RegisterInternalCall("KestuEngine.CanvasRenderer::SetMaterial", reinterpret_cast<const void*>(&RecordedSetMaterial));
        RegisterInternalCall("KestuEngine.CanvasRenderer::SetTexture", reinterpret_cast<const void*>(&RecordedSetTexture));
        // The vertex-stream bodies make their lists of the engine image's
        // value classes, found through the class tables.
        LoadTestScriptImages({OpenEngineScriptImage()});
    }

    void SetUp() override { Calls().clear(); }
    // The event is a static of the class, so handlers added by one test would otherwise run in the
    // next.
    void TearDown() override { StaticsOf<Canvas_t>().willRenderCanvases = nullptr; }

    // Finds the delegate class by name among the types nested in Canvas. A miss records a failure
    // and returns null without ending the test.
    static VurdelClass* WillRenderCanvasesClass()
    {
        const VurdelClass* canvas = vurdel::ClassOf<Canvas_t>();
        for (uint32_t i = 0; i < canvas->nestedTypeCount; ++i)
        {
            if (std::strcmp(canvas->nestedTypes[i]->name, "WillRenderCanvases") == 0)
                return canvas->nestedTypes[i];
        }
        ADD_FAILURE() << "Canvas declares no WillRenderCanvases";
        return nullptr;
    }
    // Each call makes a new delegate object for the same static method, with no target. The
    // removal test relies on this to show that delegates match by method and not by identity.
    template <auto Body>
    static VurdelObject* Handler()
    {
        return vurdel::NewDelegate(WillRenderCanvasesClass(), nullptr, vurdel::tMethodOf<Body>);
    }
};

// Covers both entry points with a null event, which has to be checked before it is invoked.
TEST_F(CanvasClasses, ForceUpdateCanvasesWithoutHandlersReturnsAtOnce)
{
    Canvas_ForceUpdateCanvases();
    Canvas_SendWillRenderCanvases();
    EXPECT_TRUE(Calls().empty());
}

TEST_F(CanvasClasses, HandlersRunInTheOrderCombinedAndARemovalTakesOneOfTwoAdditions)
{
    VurdelObject* rebuild = Handler<&CanvasHandlers_Rebuild>();
    Canvas_add_willRenderCanvases(rebuild);
    Canvas_add_willRenderCanvases(Handler<&CanvasHandlers_Layout>());
    // The same delegate is added a second time and is kept twice, so it runs both before and after
    // the layout handler.
    Canvas_add_willRenderCanvases(rebuild);
    Canvas_SendWillRenderCanvases();
    EXPECT_EQ(Calls(), (std::vector<std::string>{"rebuild", "layout", "rebuild"}));

    Calls().clear();
    // A fresh but equal delegate removes one entry, the last match: rebuild, layout, rebuild
    // becomes rebuild, layout. Removing the first match would have left layout, rebuild.
    Canvas_remove_willRenderCanvases(Handler<&CanvasHandlers_Rebuild>());
    Canvas_ForceUpdateCanvases();
    EXPECT_EQ(Calls(), (std::vector<std::string>{"rebuild", "layout"}));

    Calls().clear();
    Canvas_remove_willRenderCanvases(rebuild);
    Canvas_remove_willRenderCanvases(Handler<&CanvasHandlers_Layout>());
    Canvas_ForceUpdateCanvases();
    EXPECT_TRUE(Calls().empty());
    // Removing the last handler leaves null and not an empty delegate, so the null check in the
    // send path keeps working.
    EXPECT_EQ(StaticsOf<Canvas_t>().willRenderCanvases, nullptr);
}

// The layout handler is added after the failing one and must not appear in the calls, since the
// exception leaves the combined delegate at that point.
TEST_F(CanvasClasses, AThrowingHandlerStopsTheRestAndTheEngineReportsIt)
{
    Canvas_add_willRenderCanvases(Handler<&CanvasHandlers_Rebuild>());
    Canvas_add_willRenderCanvases(Handler<&CanvasHandlers_Fail>());
    Canvas_add_willRenderCanvases(Handler<&CanvasHandlers_Layout>());

    // The engine's own call, as the canvas manager makes it each frame.
    CapturedLog log;
    // Taken from the class tables, so the test also proves that the engine can find the method.
    ScriptingMethodPtr send = GetUIModuleScriptingClasses().canvas_SendWillRenderCanvases;
    ASSERT_NE(send, nullptr);
    // The exception ends inside this call and becomes a log entry; it does not reach the test.
    CallCoreModuleStaticMethod(send);

    EXPECT_EQ(Calls(), (std::vector<std::string>{"rebuild", "fail"}));
    // One script-exception report; its text comes from the managed stack-trace
    // utility, which this image does not carry.
    ASSERT_EQ(log.Entries().size(), 1u);
    EXPECT_EQ(log.Entries()[0].mode, kScriptExceptionLogMode);
}

TEST_F(CanvasClasses, SetMaterialWithATextureGrowsOnlyAnEmptyMaterialList)
{
    struct Case
    {
        int32_t countBefore;
        std::vector<std::string> calls;
    };
    // The count written is max(1, count): 0 becomes 1, while 3 is written back as 3 and no slot is
    // lost. The count comes first because slot 0 has to exist before a material is put in it.
    const Case cases[] = {
        {0, {"materialCount=1", "material 0", "texture"}},
        {3, {"materialCount=3", "material 0", "texture"}},
    };
    auto* renderer = static_cast<CanvasRenderer_t*>(vurdel::NewObject(vurdel::ClassOf<CanvasRenderer_t>()));
    for (const Case& c : cases)
    {
        Calls().clear();
        // Sets the starting count directly, so this step does not show up among the recorded
        // calls.
        gMaterialCount = c.countBefore;
        // The null material and texture are passed on all the same; both calls are still expected
        // in the record.
        CanvasRenderer_SetMaterialAndTexture(renderer, nullptr, nullptr);
        EXPECT_EQ(Calls(), c.calls) << c.countBefore;
        EXPECT_EQ(gMaterialCount, std::max(1, c.countBefore));
    }
}

TEST_F(CanvasClasses, SplittingWithoutIndicesFillsTheChannelsAndLeavesTheIndexList)
{
    VurdelList* vertices = vurdel::NewList(vurdel::ClassOf<UIVertex_t>());
    // The values depend on n, so reading element 1 shows that the order is kept: position x is 1,
    // red is 11 and the y of uv3 is 1.
    for (int n = 0; n < 2; ++n)
    {
        UIVertex_t v{};
        v.position = {float(n), 1.0f, 2.0f};
        v.color = {uint8_t(10 + n), 0, 0, 255};
        v.uv3 = {0.5f, float(n)};
        v.tangent = {0.0f, 0.0f, 1.0f, -1.0f};
        vurdel::ListAdd(vertices, &v);
    }
    auto channel = [](VurdelClass* element) { return vurdel::NewList(element); };
    VurdelList* positions = channel(vurdel::ClassOf<Vector3_t>());
    VurdelList* colors = channel(vurdel::ClassOf<Color32_t>());
    VurdelList* uvs[4] = {channel(vurdel::ClassOf<Vector2_t>()), channel(vurdel::ClassOf<Vector2_t>()), channel(vurdel::ClassOf<Vector2_t>()),
                          channel(vurdel::ClassOf<Vector2_t>())};
    VurdelList* normals = channel(vurdel::ClassOf<Vector3_t>());
    VurdelList* tangents = channel(vurdel::ClassOf<Vector4_t>());
    // Filled with values no split would produce for two vertices, so any write to the list can be
    // seen.
    VurdelList* indices = channel(vurdel::Corlib().int32);
    for (int32_t index : {7, 8, 9})
        vurdel::ListAdd(indices, &index);

    CanvasRenderer_SplitUIVertexStreamsNoIndices(vertices, positions, colors, uvs[0], uvs[1], uvs[2], uvs[3], normals, tangents);

    // The sizes are asserted before any element is read, so a short list ends the test instead of
    // being read past its end.
    ASSERT_EQ(positions->size, 2);
    ASSERT_EQ(colors->size, 2);
    ASSERT_EQ(uvs[3]->size, 2);
    ASSERT_EQ(tangents->size, 2);
    EXPECT_EQ(At<Vector3_t>(positions->items, 1)->x, 1.0f);
    EXPECT_EQ(At<Color32_t>(colors->items, 1)->r, 11);
    EXPECT_EQ(At<Vector2_t>(uvs[3]->items, 1)->y, 1.0f);
    EXPECT_EQ(At<Vector4_t>(tangents->items, 0)->w, -1.0f);
    ASSERT_EQ(indices->size, 3);
    for (int32_t i = 0; i < 3; ++i)
        EXPECT_EQ(*At<int32_t>(indices->items, i), 7 + i);

    // The full split replaces the indices by 0..n-1.
    CanvasRenderer_SplitUIVertexStreams(vertices, positions, colors, uvs[0], uvs[1], uvs[2], uvs[3], normals, tangents, indices);
    // Two entries, not 3 + 2 = 5: the old 7, 8, 9 are gone and the new indices are not appended to
    // them.
    ASSERT_EQ(indices->size, 2);
    EXPECT_EQ(*At<int32_t>(indices->items, 0), 0);
    EXPECT_EQ(*At<int32_t>(indices->items, 1), 1);
}
}
