/*
 * Drives the canvas rebuild registry with recording elements and compares the exact order of calls
 * in one pass. Each test queues elements, runs a pass through Canvas_ForceUpdateCanvases and
 * checks gCalls, a process-wide list that the recorder's callbacks append to. A test can also set
 * gOnStage to act on the registry from inside a running stage, or make a stage or done hook raise
 * to see that the pass carries on. The fixture registers the test classes first and resets both
 * globals, because they outlive a single test. A separate table test covers rectangle
 * intersection.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "PlatformLayer/Vurdel/VurdelClassBuilder.h"
#include "PlatformLayer/Vurdel/VurdelCollector.h"
#include "PlatformLayer/Vurdel/VurdelCorlib.h"
#include "PlatformLayer/Vurdel/VurdelExceptions.h"
#include "PlatformLayer/Vurdel/VurdelImageBuilder.h"
#include "PlatformLayer/Vurdel/VurdelRuntime.h"
#include "Runtime/Core/GameObjects/AddingComponents.h"
#include "Runtime/Scripting/Behaviours/VurdelBehaviour.h"
#include "Runtime/Scripting/Manager/ScriptingWrappers.h"
#include "Scripts/Engine/Canvas.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/UI/Core/CanvasRebuildRegistry.h"
#include "Scripts/UI/Core/Rebuildable.h"
#include "Scripts/UI/Core/RectClipping.h"
#include "Scripts/UI/Core/UIComponent.h"
#include "Tests/Scripts/UI/Core/UICoreTest.h"
#include "Tests/Support/Vurdel/VurdelTestSupport.h"

using namespace KestuEngine;
using namespace KestuEngine::UI;

namespace
{
// Rebuildable : UIComponent, IRebuildable, recording every stage and done
// hook as "<id>:<stage>", "<id>:layout-done", "<id>:graphic-done". A stage
// listed in failStage raises; onStage runs inside the stage.
struct Recorder_t : UIComponent_t
{
    int32_t id;
    // Compared with the stage number passed to RunRebuildStage. The passes here use 0 to 2 for
    // layout and 3 and 4 for graphics, so -1 never matches and means that no stage fails.
    int32_t failStage;
    // Makes both done hooks raise, so an element that sits in both queues fails twice in one pass.
    bool failDone;
};

std::vector<std::string> gCalls;
// Runs after the stage is recorded and before failStage is checked. An empty function means no
// hook.
std::function<void(Recorder_t*, int32_t)> gOnStage;

void Record(Recorder_t* self, const std::string& what) { gCalls.push_back(std::to_string(self->id) + ":" + what); }

void Recorder_RunRebuildStage(Recorder_t* self, int32_t stage)
{
    // Recording comes first, so a stage that raises still shows up in gCalls, and anything the
    // hook causes is listed after the stage that caused it.
    Record(self, std::to_string(stage));
    if (gOnStage)
        gOnStage(self, stage);
    if (stage == self->failStage)
        vurdel::RaiseNew(vurdel::Corlib().invalidOperationException, "the stage failed");
}
Transform_t* Recorder_get_rebuildTransform(Recorder_t* self) { return Component_get_transform(self); }
void Recorder_OnLayoutPassDone(Recorder_t* self)
{
    // Recorded before the raise, so a failing hook still leaves its entry.
    Record(self, "layout-done");
    if (self->failDone)
        vurdel::RaiseNew(vurdel::Corlib().invalidOperationException, "the hook failed");
}
void Recorder_OnGraphicPassDone(Recorder_t* self)
{
    Record(self, "graphic-done");
    if (self->failDone)
        vurdel::RaiseNew(vurdel::Corlib().invalidOperationException, "the hook failed");
}
bool Recorder_HasBeenDestroyed(Recorder_t* self) { return UIComponent_HasBeenDestroyed(self); }

// A rectangular clipper recording "clippers" when it pushes.
void Clipper_ApplyClipping(VurdelObject*) { gCalls.push_back("clippers"); }
VurdelClass* gClipperClass = nullptr;

VurdelClass* RebuildableTestClass()
{
    // The image is built on the first call and kept for the rest of the process. Later calls
    // return the same class, so tests share class objects but not instances.
    static VurdelClass* klass = [] {
        vurdel::ImageBuilder builder("Assembly - UICoreTests.dll", "KestuEngine; KestuEngine.UI");
        {
            auto c = builder.Class<Recorder_t>("public class Tests.Rebuildable : UIComponent, IRebuildable");
            VURDEL_FIELD("public int id", id);
            VURDEL_FIELD("public int failStage", failStage);
            VURDEL_FIELD("public bool failDone", failDone);
            c.Method<&Recorder_RunRebuildStage>("public void RunRebuildStage(RebuildStage stage)");
            c.Method<&Recorder_get_rebuildTransform>("public Transform get_rebuildTransform()");
            c.Method<&Recorder_OnLayoutPassDone>("public void OnLayoutPassDone()");
            c.Method<&Recorder_OnGraphicPassDone>("public void OnGraphicPassDone()");
            c.Method<&Recorder_HasBeenDestroyed>("public bool HasBeenDestroyed()");
        }
        builder.Class("public class Tests.Clipper : IRectClipper").Method<&Clipper_ApplyClipping>("public void ApplyClipping()");
        VurdelImage* image = BuildTestImageOrAbort(builder, "the UI core test image");
        // Set as a side effect of building the image: gClipperClass stays null until
        // RebuildableTestClass has run once. The fixture's constructor makes that call before a
        // test body can create a clipper.
        gClipperClass = vurdel_class_from_name(image, "Tests", "Clipper");
        return vurdel_class_from_name(image, "Tests", "Rebuildable");
    }();
    return klass;
}

class CanvasRebuildRegistry : public UICoreTest
{
protected:
    CanvasRebuildRegistry()
    {
        RebuildableTestClass();
        CanvasRebuildRegistry_get_shared();
        // Cleared last, after the classes and the registry exist, so a test starts with an empty
        // record whatever the setup or an earlier test left in it.
        gCalls.clear();
        gOnStage = nullptr;
    }
    // The hooks capture locals of the test body by reference, and those are gone by now. Dropping
    // the hook here, before the base class destructor runs, keeps it from being called with
    // dangling references.
    ~CanvasRebuildRegistry() override { gOnStage = nullptr; }

    // An element on a new game object under the parent chain's end.
    Recorder_t* Add(int32_t id, GameObject* parent = nullptr, int32_t failStage = -1)
    {
        GameObject& gameObject = MakeGameObject(("element " + std::to_string(id)).c_str(), parent);
        auto* behaviour = static_cast<VurdelBehaviour*>(AddComponent(gameObject, &NativeType::VurdelBehaviour, RebuildableTestClass()));
        // The native behaviour owns the link to the scripting object; its instance is the
        // Recorder_t whose fields the callbacks read.
        auto* element = static_cast<Recorder_t*>(behaviour->GetInstance());
        element->id = id;
        element->failStage = failStage;
        return element;
    }
    // A chain of depth game objects; the last is the parent at that depth.
    GameObject* Chain(int depth)
    {
        // A depth of 0 returns null, which Add takes as no parent. Each call starts a new root, so
        // Chain(3) and Chain(2) share no objects.
        GameObject* parent = nullptr;
        for (int i = 0; i < depth; ++i)
            parent = &MakeGameObject("level", parent);
        return parent;
    }
    static void RunPass()
    {
        Canvas_ForceUpdateCanvases();
        // Checked after each pass run this way, including those where a stage or hook raised: a
        // flag left set would show that a failure had cut the pass short.
        EXPECT_FALSE(CanvasRebuildRegistry_IsLayoutPassRunning());
        EXPECT_FALSE(CanvasRebuildRegistry_IsGraphicPassRunning());
    }
    static int32_t TransformID(Recorder_t* element)
    {
        // The registry's log entries carry the native transform's instance ID, not the
        // component's, so this is the ID to match them with.
        return static_cast<Object*>(Component_get_transform(element)->m_NativePtr)->GetInstanceID();
    }
    size_t ExceptionEntries(int32_t instanceID) const
    {
        // Counts entries that are exceptions and belong to the given object, so other messages
        // logged during the pass do not disturb the result.
        size_t count = 0;
        for (const CapturedLog::Entry& entry : log.Entries())
            count += entry.type == kLogTypeException && entry.instanceID == instanceID ? 1 : 0;
        return count;
    }
};

using Calls = std::vector<std::string>;

TEST_F(CanvasRebuildRegistry, LayoutRunsShallowestFirstAndEveryElementFinishesAStageBeforeTheNext)
{
    // Here the id equals the depth, and the elements are queued as 3, 1, 2. An order that merely
    // followed queueing would give 3:0 first, so 1:0, 2:0, 3:0 can come only from ordering by
    // depth.
    Recorder_t* deep = Add(3, Chain(3));
    Recorder_t* top = Add(1, Chain(1));
    Recorder_t* middle = Add(2, Chain(2));
    for (Recorder_t* element : {deep, top, middle})
        CanvasRebuildRegistry_QueueLayoutRebuild(element);
    RunPass();
    // The outer order is by stage and the inner one by depth: all three elements finish stage 0
    // before 1:1 runs, and the done hooks wait until stage 2 is over for all of them.
    const Calls expected = {"1:0", "2:0", "3:0", "1:1", "2:1", "3:1", "1:2", "2:2", "3:2", "1:layout-done", "2:layout-done", "3:layout-done"};
    EXPECT_EQ(gCalls, expected);
    gCalls.clear();
    RunPass();
    EXPECT_TRUE(gCalls.empty()) << "the queue is empty after a pass";
}

TEST_F(CanvasRebuildRegistry, AnElementInBothQueuesRunsLayoutThenGraphicStages)
{
    Recorder_t* element = Add(1);
    // Queued for graphics first on purpose: the layout stages must still come first, so the order
    // between the two queues does not depend on which was filled first.
    CanvasRebuildRegistry_QueueGraphicRebuild(element);
    CanvasRebuildRegistry_QueueLayoutRebuild(element);
    RunPass();
    const Calls expected = {"1:0", "1:1", "1:2", "1:layout-done", "1:3", "1:4", "1:graphic-done"};
    EXPECT_EQ(gCalls, expected);
}

TEST_F(CanvasRebuildRegistry, TheRectangularClippersPushBetweenTheLayoutAndTheGraphicStages)
{
    Recorder_t* element = Add(1);
    VurdelObject* clipper = vurdel::NewObject(gClipperClass);
    RectClipperRegistry_AddClipper(clipper);
    RectClipperRegistry_AddClipper(clipper);
    CanvasRebuildRegistry_QueueGraphicRebuild(element);
    CanvasRebuildRegistry_QueueLayoutRebuild(element);
    RunPass();
    // One removal undoes both additions, which the second pass confirms by recording nothing.
    RectClipperRegistry_RemoveClipper(clipper);
    const Calls expected = {"1:0", "1:1", "1:2", "1:layout-done", "clippers", "1:3", "1:4", "1:graphic-done"};
    EXPECT_EQ(gCalls, expected) << "a clipper added twice pushes once";
    gCalls.clear();
    RunPass();
    EXPECT_TRUE(gCalls.empty()) << "a removed clipper no longer pushes";
}

struct IntersectCase
{
    const char* name;
    Rect_t a, b, overlap;
};

TEST(ClipRectMath, IntersectRectsGivesTheOverlapOrNothing)
{
    // Values are x, y, width, height. In the nested case the spans 0 to 100 and 50 to 150 overlap
    // from 50 to 100, giving width 50. Touching edges keep their position and height with zero
    // width, {100, 0, 0, 50}, whereas separate rectangles give all zeros, so the two outcomes stay
    // distinguishable.
    const IntersectCase cases[] = {
        {"nested", {0, 0, 100, 100}, {50, 50, 100, 100}, {50, 50, 50, 50}},
        {"inside", {0, 0, 100, 100}, {10, 20, 30, 40}, {10, 20, 30, 40}},
        {"touching on the right edge", {0, 0, 100, 100}, {100, 0, 50, 50}, {100, 0, 0, 50}},
        {"apart", {0, 0, 10, 10}, {20, 20, 10, 10}, {0, 0, 0, 0}},
    };
    for (const IntersectCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        const Rect_t r = ClipRectMath_IntersectRects(c.a, c.b);
        EXPECT_EQ(r.x, c.overlap.x);
        EXPECT_EQ(r.y, c.overlap.y);
        EXPECT_EQ(r.width, c.overlap.width);
        EXPECT_EQ(r.height, c.overlap.height);
    }
}

TEST_F(CanvasRebuildRegistry, QueueingTwiceForLayoutRunsOnce)
{
    Recorder_t* element = Add(1);
    // The return value tells whether this call added the element: true for the first, false for
    // the duplicate, which leaves a single run of the stages.
    EXPECT_TRUE(CanvasRebuildRegistry_TryQueueLayoutRebuild(element));
    EXPECT_FALSE(CanvasRebuildRegistry_TryQueueLayoutRebuild(element));
    RunPass();
    const Calls expected = {"1:0", "1:1", "1:2", "1:layout-done"};
    EXPECT_EQ(gCalls, expected);
}

TEST_F(CanvasRebuildRegistry, AFailingStageIsLoggedWithItsTransformAndTheNextElementRuns)
{
    // Both elements are roots, so their depth is equal and they run in the order they were queued.
    // The failing one therefore comes before its neighbour in each stage, which is what makes 2:1
    // after 1:1 meaningful.
    Recorder_t* failing = Add(1, nullptr, kLayoutCompute);
    Recorder_t* next = Add(2);
    CanvasRebuildRegistry_QueueLayoutRebuild(failing);
    CanvasRebuildRegistry_QueueLayoutRebuild(next);
    RunPass();
    EXPECT_EQ(ExceptionEntries(TransformID(failing)), 1u);
    EXPECT_EQ(ExceptionEntries(TransformID(next)), 0u);
    // A failure costs the element that one stage and nothing more: element 1 still gets stage 2
    // and its done hook.
    const Calls expected = {"1:0", "2:0", "1:1", "2:1", "1:2", "2:2", "1:layout-done", "2:layout-done"};
    EXPECT_EQ(gCalls, expected);
}

TEST_F(CanvasRebuildRegistry, AFailingDoneHookIsLoggedAndThePassGoesOn)
{
    Recorder_t* failing = Add(1);
    failing->failDone = true;
    Recorder_t* next = Add(2);
    for (Recorder_t* element : {failing, next})
    {
        CanvasRebuildRegistry_QueueLayoutRebuild(element);
        CanvasRebuildRegistry_QueueGraphicRebuild(element);
    }
    RunPass();
    // Element 1 is in both queues and raises in the layout hook and again in the graphic hook,
    // hence two entries for the same transform.
    EXPECT_EQ(ExceptionEntries(TransformID(failing)), 2u) << "one per done hook";
    EXPECT_FALSE(CanvasRebuildRegistry_IsLayoutPassRunning());
    EXPECT_FALSE(CanvasRebuildRegistry_IsGraphicPassRunning());
    const Calls expected = {"1:0", "2:0", "1:1", "2:1", "1:2", "2:2", "1:layout-done", "2:layout-done",
                            "1:3", "2:3", "1:4", "2:4", "1:graphic-done", "2:graphic-done"};
    EXPECT_EQ(gCalls, expected);
}

TEST_F(CanvasRebuildRegistry, GraphicQueueingIsRefusedInsideTheGraphicPassAndLayoutQueueingIsTakenInsideTheLayoutPass)
{
    Recorder_t* first = Add(1);
    Recorder_t* late = Add(2);
    Recorder_t* refused = Add(3);
    // Both results start as the opposite of what is expected, so the test also fails if the hook
    // never runs.
    bool graphicAccepted = true;
    bool layoutAccepted = false;
    gOnStage = [&](Recorder_t* self, int32_t stage) {
        if (self == first && stage == kLayoutPrepare)
            layoutAccepted = CanvasRebuildRegistry_TryQueueLayoutRebuild(late);
        if (self == first && stage == kRenderPrepare)
            graphicAccepted = CanvasRebuildRegistry_TryQueueGraphicRebuild(refused);
    };
    CanvasRebuildRegistry_QueueLayoutRebuild(first);
    CanvasRebuildRegistry_QueueGraphicRebuild(first);
    RunPass();
    EXPECT_TRUE(layoutAccepted);
    EXPECT_FALSE(graphicAccepted);
    EXPECT_EQ(log.CountContaining("cannot be queued for a graphic rebuild"), 1u);
    // Element 2 was queued while element 1 was in stage 0, yet 2:0 follows at once: the running
    // stage picks up late arrivals. Element 3 appears nowhere because its request was refused
    // rather than kept for the next pass.
    const Calls expected = {"1:0", "2:0", "1:1", "2:1", "1:2", "2:2", "1:layout-done", "2:layout-done", "1:3", "1:4", "1:graphic-done"};
    EXPECT_EQ(gCalls, expected);
}

TEST_F(CanvasRebuildRegistry, ADestroyedQueuedElementIsDroppedWithItsDoneHook)
{
    Recorder_t* doomed = Add(1);
    Recorder_t* kept = Add(2);
    CanvasRebuildRegistry_QueueLayoutRebuild(doomed);
    CanvasRebuildRegistry_QueueGraphicRebuild(doomed);
    CanvasRebuildRegistry_QueueGraphicRebuild(kept);
    Object_DestroyImmediate1(Component_get_gameObject(doomed));
    // The scripting object outlives its native side, so its fields and callbacks can still be
    // used. The test depends on that state, hence the assertion before the pass.
    ASSERT_TRUE(UIComponent_HasBeenDestroyed(doomed));
    RunPass();
    // The destroyed element runs no stage but still gets both done hooks, and they come before the
    // first graphic stage of element 2. That one was queued for graphics alone, so it has no
    // layout-done entry.
    const Calls expected = {"1:layout-done", "1:graphic-done", "2:3", "2:4", "2:graphic-done"};
    EXPECT_EQ(gCalls, expected);
}

TEST_F(CanvasRebuildRegistry, DequeueingOutsideAPassCallsBothDoneHooksAndInsideItIsRefused)
{
    Recorder_t* element = Add(1);
    CanvasRebuildRegistry_DequeueRebuild(element);
    // The extra parentheses keep the comma inside the braces from being read as a macro argument
    // separator.
    EXPECT_EQ(gCalls, (Calls{"1:layout-done", "1:graphic-done"})) << "even when not queued";

    gCalls.clear();
    gOnStage = [&](Recorder_t* self, int32_t stage) {
        if (stage == kLayoutPrepare)
            CanvasRebuildRegistry_DequeueRebuild(self);
    };
    CanvasRebuildRegistry_QueueLayoutRebuild(element);
    RunPass();
    EXPECT_EQ(log.CountContaining("cannot leave a rebuild queue"), 1u);
    // The call comes from inside 1:0. Its layout half is refused, so stages 1 and 2 and
    // layout-done still follow, while its graphic half completes immediately and puts
    // 1:graphic-done right after 1:0.
    const Calls expected = {"1:0", "1:graphic-done", "1:1", "1:2", "1:layout-done"};
    EXPECT_EQ(gCalls, expected) << "the graphic part still runs outside the graphic pass";
}
}

namespace
{
TEST_F(CanvasRebuildRegistry, ASteadyPassMakesNoCollectedAllocation)
{
    Recorder_t* deep = Add(2, Chain(2));
    Recorder_t* top = Add(1, Chain(1));
    // Queues the deeper element first, so the measured pass has to reorder the layout queue as
    // well as run it. Queueing is part of the measurement.
    auto pass = [&] {
        CanvasRebuildRegistry_QueueLayoutRebuild(deep);
        CanvasRebuildRegistry_QueueLayoutRebuild(top);
        CanvasRebuildRegistry_QueueGraphicRebuild(top);
        Canvas_ForceUpdateCanvases();
    };
    pass();  // grows the queues once
    // The counter is compared before and after on this thread, so the warm-up pass's allocations
    // do not count. The strings added to gCalls come from the standard library's heap, not the
    // collector.
    const uint64_t before = vurdel::collector::CollectedAllocationsOnThisThread();
    pass();
    EXPECT_EQ(vurdel::collector::CollectedAllocationsOnThisThread(), before);
}
}
