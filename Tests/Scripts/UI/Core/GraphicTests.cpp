/*
 * Tests how a graphic tracks due work, builds its mesh, picks its material and answers hit tests.
 * The fixture puts a canvas in the scene, and AddGraphic hangs graphics under it; a pass then
 * carries out whatever geometry and material work is flagged and queued. Generated meshes are read
 * back from one work mesh shared by all graphics, so a vertex count describes the graphic rebuilt
 * last. Two further scripting classes serve special cases: one generates a chosen number of
 * vertices, the other records the materials it is handed.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "PlatformLayer/Vurdel/VurdelClassBuilder.h"
#include "PlatformLayer/Vurdel/VurdelClassLibrary.h"
#include "PlatformLayer/Vurdel/VurdelCollector.h"
#include "PlatformLayer/Vurdel/VurdelImageBuilder.h"
#include "Runtime/Core/GameObjects/AddingComponents.h"
#include "Runtime/Core/GameObjects/DestroyingObjects.h"
#include "Runtime/Core/GameObjects/GameObject.h"
#include "Runtime/Core/GameObjects/Transform/RectTransform.h"
#include "Runtime/Scripting/Behaviours/VurdelBehaviour.h"
#include "Runtime/Scripting/Manager/ScriptingWrappers.h"
#include "Runtime/UI/Canvas.h"
#include "Runtime/UI/CanvasGroup.h"
#include "Runtime/UI/CanvasRenderer.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Behaviour.h"
#include "Scripts/Engine/Canvas.h"
#include "Scripts/Engine/EngineObject.h"
#include "Scripts/Engine/Mesh.h"
#include "Scripts/Engine/ScriptSupport.h"
#include "Scripts/UI/Core/CanvasGraphicRegistry.h"
#include "Scripts/UI/Core/CanvasRebuildRegistry.h"
#include "Scripts/UI/Core/Graphic.h"
#include "Tests/Scripts/UI/Core/UICoreTest.h"
#include "Tests/Support/Vurdel/VurdelTestSupport.h"

using namespace KestuEngine;
using namespace KestuEngine::UI;

namespace
{
// The plainest graphic: the base quad, nothing overridden.
struct PlainGraphic_t : Graphic_t
{
};

void PlainGraphic_ctor(PlainGraphic_t* self) { Graphic_ctor(self); }

// A graphic generating gVertexCount vertices through the vertex helper.
int32_t gVertexCount = 0;
void ManyVertices_ctor(PlainGraphic_t* self)
{
    // The base constructor runs first so that it cannot overwrite the flag set below. With
    // legacyMeshPath off, the mesh is generated through the VertexHelper override.
    Graphic_ctor(self);
    self->legacyMeshPath = false;
}
void ManyVertices_OnPopulateMesh(PlainGraphic_t*, VertexHelper_t* helper)
{
    // Empties the helper before filling it, so the vertex count is exactly gVertexCount and not
    // added to what an earlier generation left. No triangles are added: the test depends on the
    // number of vertices alone.
    VertexHelper_Reset(helper);
    for (int32_t i = 0; i < gVertexCount; ++i)
        VertexHelper_AppendVertex(helper, Vector3_t{0, 0, 0}, Color32_t{}, Vector2_t{});
}

// Material modifiers recording what they are given; the first hands on
// none, so the second must see none.
struct Modifier_t : UIComponent_t
{
    int32_t id;
};
// Pairs of modifier id and the material it was given, in call order. Shared by the whole process,
// so a test clears it before use.
std::vector<std::pair<int32_t, Material_t*>> gAdjusted;
Material_t* Modifier_AdjustRenderMaterial(Modifier_t* self, Material_t* baseMaterial)
{
    // Records the input before choosing the result, so even the modifier that returns null shows
    // what it received.
    gAdjusted.emplace_back(self->id, baseMaterial);
    return self->id == 1 ? nullptr : baseMaterial;
}

int gGeometryMarks = 0;
void CountGeometryMark() { ++gGeometryMarks; }

VurdelImage* GraphicTestImage()
{
    // Built once per process and shared by all tests; the classes are looked up in it by name.
    static VurdelImage* image = [] {
        vurdel::ImageBuilder builder("Assembly - UIGraphicTests.dll", "KestuEngine; KestuEngine.UI");
        builder.Class<PlainGraphic_t>("public class Tests.PlainGraphic : Graphic").Method<&PlainGraphic_ctor>("public .ctor()");
        // Uses the same native layout as PlainGraphic and adds no fields. The two classes differ
        // in their constructor and in the OnPopulateMesh override.
        builder.Class<PlainGraphic_t>("public class Tests.ManyVertices : Graphic")
            .Method<&ManyVertices_ctor>("public .ctor()")
            .Method<&ManyVertices_OnPopulateMesh>("protected override void OnPopulateMesh(VertexHelper vh)");
        {
            auto c = builder.Class<Modifier_t>("public class Tests.Modifier : UIComponent, IRenderMaterialModifier");
            VURDEL_FIELD("public int id", id);
            c.Method<&Modifier_AdjustRenderMaterial>("public Material AdjustRenderMaterial(Material baseMaterial)");
        }
        // Gives the counting function a method of its own in the image, so that a delegate can be
        // made from it.
        builder.Class("internal static class Tests.GraphicListeners").Method<&CountGeometryMark>("public static void CountGeometryMark()");
        return BuildTestImageOrAbort(builder, "the UI graphic test image");
    }();
    return image;
}

VurdelClass* CallbackClass()
{
    // The delegate type is looked up in the image that holds the engine's Object class, not in the
    // test image.
    return vurdel_class_from_name(vurdel_class_get_image(vurdel::ClassOf<Object_t>()), "KestuEngine.Events", "KestuEventCallback");
}

VurdelClass* PlainGraphicClass() { return vurdel_class_from_name(GraphicTestImage(), "Tests", "PlainGraphic"); }

class GraphicTest : public UICoreTest
{
protected:
    GraphicTest()
    {
        // Builds the test image before a test asks for one of its classes by name.
        PlainGraphicClass();
        CanvasRebuildRegistry_get_shared();
        gGeometryMarks = 0;
        canvasObject = &MakeUIObject("canvas", nullptr);
        canvas = static_cast<::UI::Canvas*>(AddComponent(*canvasObject, ::UI::Canvas::GetTypeRecordStatic()));
    }

    void TearDown() override
    {
        // The work mesh is shared state that would otherwise carry over to the next test. It is
        // destroyed before the base teardown, while the environment it was created in is still up.
        DestroySharedWorkMesh();
        UICoreTest::TearDown();
    }

    // A graphic of size width x height, its pivot at its centre, under the parent.
    Graphic_t* AddGraphic(GameObject& parent, float width, float height)
    {
        GameObject& gameObject = MakeUIObject("graphic", &parent);
        RectTransform& rect = *gameObject.QueryComponent<RectTransform>();
        rect.SetSizeDelta(Vector2f(width, height));
        // The renderer and the size are in place before the graphic is added, so the graphic finds
        // both as soon as it is created and enabled.
        AddComponentByName(gameObject, "CanvasRenderer", nullptr);
        auto* behaviour = static_cast<VurdelBehaviour*>(AddComponent(gameObject, &NativeType::VurdelBehaviour, PlainGraphicClass()));
        return static_cast<Graphic_t*>(behaviour->GetInstance());
    }
    static int32_t WorkMeshVertexCount()
    {
        // Reads the shared work mesh, not a particular graphic's own. A test must make sure that
        // the graphic it asks about was the last one to regenerate.
        return static_cast<int32_t>(vurdel_array_length(Mesh_get_vertices(Graphic_get_sharedWorkMesh())));
    }
    static void RunPass() { Canvas_ForceUpdateCanvases(); }

    GameObject* canvasObject = nullptr;
    ::UI::Canvas* canvas = nullptr;
};

TEST_F(GraphicTest, AColourSetToItsValueMarksNothingAndAnotherValueMarksGeometryOnce)
{
    Graphic_t* graphic = AddGraphic(*canvasObject, 10, 10);
    // A new graphic starts with all its work due. This pass clears that, so that flags seen later
    // come from the colour changes.
    RunPass();
    ASSERT_FALSE(graphic->m_NeedsGeometry);
    // The null target goes with a static method: the delegate has no instance to call it on.
    Graphic_AddGeometryDirtyListener(graphic, vurdel::NewDelegate(CallbackClass(), nullptr, vurdel::tMethodOf<&CountGeometryMark>));

    // White is the colour the graphic already has, so this assignment must be recognised as no
    // change.
    Graphic_set_color(graphic, Color_t{1, 1, 1, 1});
    EXPECT_FALSE(graphic->m_NeedsGeometry);
    EXPECT_EQ(gGeometryMarks, 0);
    // This check has a side effect: success means that the graphic has just been queued. The pass
    // below empties the queue again; without it the last check of the test would fail to queue for
    // the wrong reason.
    EXPECT_TRUE(CanvasRebuildRegistry_TryQueueGraphicRebuild(graphic)) << "nothing was queued";
    RunPass();

    Graphic_set_color(graphic, Color_t{1, 0, 0, 1});
    EXPECT_TRUE(graphic->m_NeedsGeometry);
    EXPECT_EQ(gGeometryMarks, 1);
    EXPECT_FALSE(CanvasRebuildRegistry_TryQueueGraphicRebuild(graphic)) << "the change queued the graphic";
}

TEST_F(GraphicTest, ADisabledGraphicIsNotQueuedAndEnablingQueuesAllWork)
{
    Graphic_t* graphic = AddGraphic(*canvasObject, 10, 10);
    RunPass();
    Behaviour_set_enabled(graphic, false);
    Graphic_set_color(graphic, Color_t{0, 1, 0, 1});
    // The colour change made while disabled leaves no flag behind. Nothing is lost by that, since
    // enabling marks both kinds of work and queues the graphic.
    EXPECT_FALSE(graphic->m_NeedsGeometry);
    Behaviour_set_enabled(graphic, true);
    EXPECT_TRUE(graphic->m_NeedsGeometry);
    EXPECT_TRUE(graphic->m_NeedsMaterial);
    EXPECT_FALSE(CanvasRebuildRegistry_TryQueueGraphicRebuild(graphic));
}

// The base quad: the rect's corners in the order (x0, y0), (x0, y1), (x1, y1),
// (x1, y0), the pivot at the centre.
TEST_F(GraphicTest, TheBaseMeshIsOneQuadOfTheRectAndANegativeWidthGivesAnEmptyMesh)
{
    struct Case
    {
        float width, height;
        int32_t vertices;
    };
    // A zero size still gives four vertices, all at the pivot; a negative width or height gives
    // none. Earlier cases' graphics stay in the scene but have no work due, so the work mesh holds
    // the new one's result.
    for (const Case& c : {Case{100, 50, 4}, Case{0, 0, 4}, Case{-1, 10, 0}, Case{10, -1, 0}})
    {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        Graphic_t* graphic = AddGraphic(*canvasObject, c.width, c.height);
        RunPass();
        ASSERT_EQ(WorkMeshVertexCount(), c.vertices);
        // Generating an empty mesh counts as finished work too, so the flag is cleared in all four
        // cases.
        EXPECT_FALSE(graphic->m_NeedsGeometry);
        if (c.vertices == 0)
            continue;
        VurdelArray* vertices = Mesh_get_vertices(Graphic_get_sharedWorkMesh());
        // With the pivot at the centre, 100 x 50 runs from -50 to 50 in x and from -25 to 25 in y,
        // so the first vertex is (-50, -25) and the third (50, 25).
        const float x0 = -c.width / 2, y0 = -c.height / 2, x1 = c.width / 2, y1 = c.height / 2;
        const float expected[4][2] = {{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}};
        for (int i = 0; i < 4; ++i)
        {
            const Vector3_t& p = vurdel::ArrayAt<Vector3_t>(vertices, i);
            EXPECT_FLOAT_EQ(p.x, expected[i][0]) << i;
            EXPECT_FLOAT_EQ(p.y, expected[i][1]) << i;
        }
    }
}

TEST_F(GraphicTest, MeshEffectsOnTheGameObjectRewriteTheQuad)
{
    struct Case
    {
        const char* effect;
        int32_t vertices;
    };
    // A plain quad has 4 vertices, but as two separate triangles it has 6. The expected counts are
    // multiples of that: 12 is two quads' worth and 30 is five.
    for (const Case& c : {Case{"Shadow", 12}, Case{"Outline", 30}})
    {
        SCOPED_TRACE(c.effect);
        Graphic_t* graphic = AddGraphic(*canvasObject, 10, 10);
        // Goes from the scripting object to the native one: the stored pointer is taken as an
        // Object first and then cast down to GameObject.
        GameObject& gameObject = *static_cast<GameObject*>(static_cast<Object*>(Component_get_gameObject(graphic)->m_NativePtr));
        AddComponent(gameObject, &NativeType::VurdelBehaviour, UIClass("KestuEngine.UI", c.effect));
        RunPass();
        EXPECT_EQ(WorkMeshVertexCount(), c.vertices);
    }
}

// A graphic without mesh effects keeps that answer between rebuilds; each
// change to its object's components between two rebuilds is seen by the
// next one, and a rebuild of the same state writes the same mesh.
TEST_F(GraphicTest, MeshEffectsAddedOrRemovedBetweenRebuildsAreSeenByTheNextRebuild)
{
    Graphic_t* graphic = AddGraphic(*canvasObject, 10, 10);
    GameObject& gameObject = *static_cast<GameObject*>(static_cast<Object*>(Component_get_gameObject(graphic)->m_NativePtr));
    // Filled in by the steps that add an effect and used by the later ones that disable or destroy
    // it. The steps capture them by reference and so must run in the listed order.
    Object_t* shadow = nullptr;
    Object_t* outline = nullptr;
    auto add = [&](const char* effect) {
        auto* behaviour = static_cast<VurdelBehaviour*>(AddComponent(gameObject, &NativeType::VurdelBehaviour, UIClass("KestuEngine.UI", effect)));
        return static_cast<Object_t*>(behaviour->GetInstance());
    };
    struct Step
    {
        const char* change;
        std::function<void()> apply;
        int32_t vertices;
    };
    const Step steps[] = {
        {"no effect", [] {}, 4},
        {"shadow added", [&] { shadow = add("Shadow"); }, 12},
        {"shadow destroyed", [&] { Object_DestroyImmediate1(shadow); }, 4},
        {"outline added", [&] { outline = add("Outline"); }, 30},
        {"outline disabled", [&] { Behaviour_set_enabled(static_cast<Behaviour_t*>(outline), false); }, 4},
        {"outline enabled", [&] { Behaviour_set_enabled(static_cast<Behaviour_t*>(outline), true); }, 30},
        {"outline destroyed", [&] { Object_DestroyImmediate1(outline); }, 4},
    };
    for (const Step& step : steps)
    {
        step.apply();
        // The first round shows that the change is noticed, the second that an unchanged state
        // gives the same count again. With a shadow, 12 must stay 12 and not grow by applying the
        // effect to its own output.
        for (int round = 0; round < 2; ++round)
        {
            Graphic_MarkGeometryDirty(graphic);
            RunPass();
            EXPECT_EQ(WorkMeshVertexCount(), step.vertices) << step.change << ", rebuild " << round;
        }
    }
}

TEST_F(GraphicTest, ACulledGraphicKeepsItsWorkUntilItIsQueuedAgain)
{
    Graphic_t* graphic = AddGraphic(*canvasObject, 10, 10);
    CanvasRenderer_t* renderer = Graphic_get_cachedCanvasRenderer(graphic);
    // Set directly on the native renderer, so the graphic itself is not told about the change.
    static_cast<::UI::CanvasRenderer*>(static_cast<Object*>(renderer->m_NativePtr))->SetCull(true);
    // The pass takes the graphic out of the queue but leaves both flags set, since a culled
    // graphic does no work.
    RunPass();
    EXPECT_TRUE(graphic->m_NeedsGeometry);
    EXPECT_TRUE(graphic->m_NeedsMaterial);
    static_cast<::UI::CanvasRenderer*>(static_cast<Object*>(renderer->m_NativePtr))->SetCull(false);
    RunPass();
    EXPECT_TRUE(graphic->m_NeedsGeometry) << "nothing queued it again";
    // Marks geometry alone, yet the material flag is cleared as well: it was still set from the
    // start, and one queued rebuild handles everything that is due.
    Graphic_MarkGeometryDirty(graphic);
    RunPass();
    EXPECT_FALSE(graphic->m_NeedsGeometry);
    EXPECT_FALSE(graphic->m_NeedsMaterial);
}

TEST_F(GraphicTest, FadesChangeTheRendererColourNotTheGraphicColour)
{
    Graphic_t* graphic = AddGraphic(*canvasObject, 10, 10);
    CanvasRenderer_t* renderer = Graphic_get_cachedCanvasRenderer(graphic);
    // Starts the renderer at red while the graphic stays white, so that a fade which used the
    // graphic's colour would be noticed.
    CanvasRenderer_SetColor(renderer, Color_t{1, 0, 0, 1});
    // With a duration of 0 the result is there on return, so no frame needs to be advanced. The
    // renderer goes from (1, 0, 0, 1) to (1, 0, 0, 0.25).
    Graphic_FadeAlphaTo(graphic, 0.25f, 0, true);
    Color_t faded = CanvasRenderer_GetColor(renderer);
    EXPECT_EQ(faded.r, 1);
    EXPECT_EQ(faded.g, 0);
    EXPECT_EQ(faded.a, 0.25f) << "an alpha fade keeps the renderer's colour channels";
    EXPECT_EQ(graphic->m_Color.a, 1);

    // The target's alpha of 0.5 is not applied: the renderer ends at (0, 0, 1, 0.25), keeping the
    // alpha from the previous fade.
    Graphic_FadeColorTo(graphic, Color_t{0, 0, 1, 0.5f}, 0, true, false, true);
    faded = CanvasRenderer_GetColor(renderer);
    EXPECT_EQ(faded.b, 1);
    EXPECT_EQ(faded.r, 0);
    EXPECT_EQ(faded.a, 0.25f) << "a colour-only fade keeps alpha";
}

// Lists from the pools, comparers and stream lists made once: a warm pass
// regenerating every graphic, with and without an effect, allocates nothing
// the collector tracks. The drawable elements generate through the vertex
// helper (the obsolete mesh path reads the mesh's arrays).
TEST_F(GraphicTest, ASteadyRebuildMakesNoCollectorAllocation)
{
    std::vector<Graphic_t*> graphics;
    for (int i = 0; i < 8; ++i)
    {
        graphics.push_back(AddGraphic(*canvasObject, 10.0f + i, 10));
        graphics.back()->legacyMeshPath = false;
    }
    // One of the eight graphics gets an effect, so the measured pass covers generation both with
    // and without one.
    GameObject& shadowed = *static_cast<GameObject*>(static_cast<Object*>(Component_get_gameObject(graphics[0])->m_NativePtr));
    AddComponent(shadowed, &NativeType::VurdelBehaviour, UIClass("KestuEngine.UI", "Shadow"));
    auto markAll = [&] {
        for (Graphic_t* graphic : graphics)
        {
            Graphic_MarkGeometryDirty(graphic);
            Graphic_MarkMaterialDirty(graphic);
        }
    };
    for (int warm = 0; warm < 2; ++warm)
    {
        markAll();
        RunPass();
    }
    const uint64_t before = vurdel::collector::CollectedAllocationsOnThisThread();
    // Marking is inside the measured part, so queueing must not allocate either.
    markAll();
    RunPass();
    EXPECT_EQ(vurdel::collector::CollectedAllocationsOnThisThread(), before);
    // Shows that the measured pass really rebuilt the graphics; a pass that skipped them would
    // also allocate nothing.
    EXPECT_FALSE(graphics[0]->m_NeedsGeometry);
}

// Too many vertices fail the graphic's stage: the pass logs it with the
// graphic's transform, the work mesh stays empty and the geometry stays due.
TEST_F(GraphicTest, AGraphicOfMoreThanTheMeshLimitFailsItsStage)
{
    struct Case
    {
        int32_t vertices;
        bool fails;
    };
    // The two cases sit on either side of the limit: 64999 vertices are accepted and 65000 already
    // fail.
    for (const Case& c : {Case{64999, false}, Case{65000, true}})
    {
        SCOPED_TRACE(c.vertices);
        // Must be set before the pass, because the count is read when the mesh is generated.
        gVertexCount = c.vertices;
        GameObject& gameObject = MakeUIObject("many", canvasObject);
        AddComponentByName(gameObject, "CanvasRenderer", nullptr);
        auto* behaviour =
            static_cast<VurdelBehaviour*>(AddComponent(gameObject, &NativeType::VurdelBehaviour, vurdel_class_from_name(GraphicTestImage(), "Tests", "ManyVertices")));
        auto* graphic = static_cast<Graphic_t*>(behaviour->GetInstance());
        // The log keeps entries from the earlier case, so counting starts from its present length.
        const size_t entriesBefore = log.Entries().size();
        RunPass();
        size_t exceptions = 0;
        for (size_t i = entriesBefore; i < log.Entries().size(); ++i)
            exceptions += log.Entries()[i].type == kLogTypeException &&
                                  log.Entries()[i].instanceID == gameObject.QueryComponent<RectTransform>()->GetInstanceID()
                              ? 1
                              : 0;
        EXPECT_EQ(exceptions, c.fails ? 1u : 0u);
        // The accepted case leaves 64999 vertices in the shared mesh. Finding 0 after the failing
        // case therefore shows that the failure did not leave the previous content behind.
        EXPECT_EQ(WorkMeshVertexCount(), c.fails ? 0 : c.vertices);
        EXPECT_EQ(graphic->m_NeedsGeometry, c.fails);
        // Takes this graphic out of play, so the next case's larger gVertexCount applies to its
        // own graphic alone.
        Behaviour_set_enabled(graphic, false);
    }
}

TEST_F(GraphicTest, TheRenderMaterialPassesThroughEveryModifierInComponentOrder)
{
    Graphic_t* graphic = AddGraphic(*canvasObject, 10, 10);
    GameObject& gameObject = *static_cast<GameObject*>(static_cast<Object*>(Component_get_gameObject(graphic)->m_NativePtr));
    VurdelClass* modifierClass = vurdel_class_from_name(GraphicTestImage(), "Tests", "Modifier");
    for (int32_t id : {1, 2})
    {
        auto* behaviour = static_cast<VurdelBehaviour*>(AddComponent(gameObject, &NativeType::VurdelBehaviour, modifierClass));
        static_cast<Modifier_t*>(behaviour->GetInstance())->id = id;
        // Disabling the second modifier shows that the enabled state does not matter here: a
        // disabled one is still asked.
        if (id == 2)
            Behaviour_set_enabled(static_cast<Modifier_t*>(behaviour->GetInstance()), false);
    }
    // Discards calls recorded during setup, so the list holds those of the single query below.
    gAdjusted.clear();
    EXPECT_EQ(Graphic_get_renderMaterial(graphic), nullptr);
    // Modifier 1 gets the shared default material and returns null; modifier 2 gets that null and
    // passes it on, which makes the final result null. The null does not end the chain or bring
    // back the default.
    const std::vector<std::pair<int32_t, Material_t*>> expected = {{1, Graphic_get_sharedDefaultMaterial()}, {2, nullptr}};
    EXPECT_EQ(gAdjusted, expected) << "the second, disabled, gets the first one's result";
}

TEST_F(GraphicTest, GraphicsAreRegisteredWithTheirCanvasWhileEnabled)
{
    Canvas_t* managedCanvas = static_cast<Canvas_t*>(GetOrCreateScriptingWrapper(canvas));
    // Asked for before a graphic exists, this gives the list that stands for no graphics. It is
    // kept to compare by identity at the end.
    VurdelObject* empty = CanvasGraphicRegistry_GraphicsOnCanvas(managedCanvas);
    EXPECT_EQ(IndexedCollection_Count(static_cast<IndexedCollection_t*>(empty)), 0);
    Graphic_t* graphic = AddGraphic(*canvasObject, 10, 10);
    auto* onCanvas = static_cast<IndexedCollection_t*>(CanvasGraphicRegistry_GraphicsOnCanvas(managedCanvas));
    ASSERT_EQ(IndexedCollection_Count(onCanvas), 1);
    EXPECT_EQ(IndexedCollection_ItemAt(onCanvas, 0), graphic);
    EXPECT_EQ(Graphic_get_owningCanvas(graphic), managedCanvas);
    Behaviour_set_enabled(graphic, false);
    EXPECT_EQ(CanvasGraphicRegistry_GraphicsOnCanvas(managedCanvas), empty) << "the one shared empty list";
}

// canvas > outer group > middle (group or override-sorting canvas) > graphic.
TEST_F(GraphicTest, TheHitTestAsksTheCanvasGroupsUpTheHierarchy)
{
    struct Case
    {
        const char* name;
        bool outerBlocks;
        bool middleGroupIgnoresParents;
        bool middleIsOverrideCanvas;
        bool hit;
    };
    // In these names, blocking means that the group stops the hit, which is
    // SetBlocksRaycasts(false). The last three rows all have such an outer group. In row two it is
    // reached and the hit fails; in rows three and four the walk up from the graphic ends at the
    // middle object, so the outer group has no say.
    const Case cases[] = {
        {"an open outer group", true, false, false, true},
        {"a blocking outer group", false, false, false, false},
        {"a nearer group ignoring its parents", false, true, false, true},
        {"an override-sorting canvas between", false, false, true, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        GameObject& outer = MakeUIObject("outer", canvasObject);
        auto& outerGroup = *static_cast<::UI::CanvasGroup*>(AddComponentByName(outer, "CanvasGroup", nullptr));
        outerGroup.SetBlocksRaycasts(c.outerBlocks);
        GameObject& middle = MakeUIObject("middle", &outer);
        // The middle object gets a group or a canvas only if the row asks for it. In the first two
        // rows it is a bare object, and the walk goes on to the outer group.
        if (c.middleGroupIgnoresParents)
            static_cast<::UI::CanvasGroup*>(AddComponentByName(middle, "CanvasGroup", nullptr))->SetIgnoreParentGroups(true);
        if (c.middleIsOverrideCanvas)
            static_cast<::UI::Canvas*>(AddComponent(middle, ::UI::Canvas::GetTypeRecordStatic()))->SetOverrideSorting(true);
        Graphic_t* graphic = AddGraphic(middle, 10, 10);
        EXPECT_EQ(Graphic_HitTest(graphic, Vector2_t{0, 0}, nullptr), c.hit);
        // Checked for all rows, including the three that were hit a moment before, so being
        // disabled outweighs whatever the groups allow.
        Behaviour_set_enabled(graphic, false);
        EXPECT_FALSE(Graphic_HitTest(graphic, Vector2_t{0, 0}, nullptr)) << "a disabled graphic is never hit";
    }
}
}
