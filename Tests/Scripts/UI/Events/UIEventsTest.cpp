/*
 * Supplies the fixture behind the event tests: it loads the script images, builds one test image
 * and offers helpers that attach its classes to game objects. The stub raycaster, the plain record
 * and graphic, the receivers and the scripted input source all live in that image.
 * StubRaycasterClass builds it on first use, and the other lookups find their classes by way of
 * the stub's image. TearDown resets the state that the receivers and the input source share
 * between tests.
 */
#include "Tests/Scripts/UI/Events/UIEventsTest.h"

#include <cstdio>
#include <cstdlib>

#include "PlatformLayer/Vurdel/Vurdel.h"
#include "PlatformLayer/Vurdel/VurdelClassBuilder.h"
#include "PlatformLayer/Vurdel/VurdelImageBuilder.h"
#include "Runtime/Core/GameObjects/AddingComponents.h"
#include "Runtime/Scripting/Behaviours/VurdelBehaviour.h"
#include "Runtime/Scripting/InternalCalls/InternalCallRegistry.h"
#include "Runtime/Scripting/Manager/ScriptingWrappers.h"
#include "Scripts/Engine/Behaviour.h"
#include "Scripts/Engine/RenderingObjects.h"
#include "Scripts/UI/Core/Graphic.h"
#include "Scripts/UI/Core/UIImage.h"
#include "Scripts/UI/Events/EventRecords.h"
#include "Tests/Scripts/UI/Events/ScriptedInputSource.h"
#include "Tests/Scripts/UI/Events/TestReceivers.h"
#include "Tests/Support/Scripting/LoadTestScriptImages.h"
#include "Tests/Support/Vurdel/VurdelTestSupport.h"

using namespace KestuEngine;
using namespace KestuEngine::EventSystems;

namespace
{
// A record subclass that keeps the base's flag: the slots must reach it.
struct PlainRecord_t : EventRecord_t
{
};

// Answers raycasts from plain fields, so a test decides what is hit without any real graphic. The
// fields are bound by name in StubRaycasterClass, and a new one needs a declaration there to be
// visible to scripts.
struct StubRaycaster_t : RaycasterBase_t
{
    int32_t sortPriority;
    int32_t renderPriority;
    GameObject_t* target;
    Rect_t area;
    int32_t depth;
};

// No camera, as for an overlay, whose hits are given in screen space.
Camera_t* Stub_get_castCamera(StubRaycaster_t*) { return nullptr; }

// The plainest graphic: the base quad, nothing overridden.
struct PlainGraphic_t : KestuEngine::UI::Graphic_t
{
};
void PlainGraphic_ctor(PlainGraphic_t* self) { KestuEngine::UI::Graphic_ctor(self); }

// One hit on the target while the pointer is inside the area, as an overlay
// graphic of that depth would give.
void Stub_CastInto(StubRaycaster_t* self, PointerEventRecord_t* record, VurdelList* results)
{
    const Vector2_t point = record->m_ScreenPoint;
    const Rect_t& area = self->area;
    // The area includes its lower edges but not its upper ones: with x = 20 and width = 10, a
    // point at 20 hits and one at 30 misses. Areas that touch therefore never both answer. A stub
    // without a target hits nothing.
    if (self->target == nullptr || point.x < area.x || point.y < area.y || point.x >= area.x + area.width || point.y >= area.y + area.height)
        return;
    RaycastResult_t hit{};
    hit.m_GameObject = self->target;
    hit.sourceRaycaster = self;
    hit.graphicDepth = self->depth;
    // Taken before the hit is added, so the first hit in the list gets 0 and the next one 1,
    // across all raycasters that fill the same list.
    hit.hitOrder = static_cast<float>(results->size);
    hit.screenPoint = point;
    vurdel::ListAdd(results, &hit);
}
int32_t Stub_get_sortOrderPriority(StubRaycaster_t* self) { return self->sortPriority; }
int32_t Stub_get_renderOrderPriority(StubRaycaster_t* self) { return self->renderPriority; }

VurdelImage* OpenUIImage()
{
    VurdelAssembly* ui = vurdel_domain_assembly_open(vurdel_domain_get(), KestuEngine::UI::kUIImageName);
    if (ui == nullptr)
    {
        // Nothing in these tests can run without the UI image, so the process ends here instead of
        // failing later on a null image.
        std::fprintf(stderr, "the UI image did not load\n");
        std::abort();
    }
    return vurdel_assembly_get_image(ui);
}
}

// The static makes this run once per process, however many fixtures ask for it. The order matters:
// the test image derives from classes such as RaycasterBase and Graphic, so it comes after the
// images are loaded.
void LoadUIEventImages()
{
    static const bool loaded = [] {
        RegisterInternalCallList();
        VurdelImage* ui = OpenUIImage();
        LoadTestScriptImages({OpenEngineScriptImage(), ui});
        // Called for its side effect of building the test image; the class it returns is not
        // needed here.
        UIEventsTest::StubRaycasterClass();
        return true;
    }();
    (void)loaded;
}

// Declares everything before the image is built, so a new test class has to be added above the
// build step. The result is kept for the whole process, since the other class lookups start from
// it.
VurdelClass* UIEventsTest::StubRaycasterClass()
{
    static VurdelClass* klass = [] {
        vurdel::ImageBuilder builder("Assembly - UIEventsTests.dll", "KestuEngine; KestuEngine.UI; KestuEngine.EventSystems");
        {
            auto c = builder.Class<StubRaycaster_t>("public class Tests.StubRaycaster : RaycasterBase");
            VURDEL_FIELD("public int sortPriority", sortPriority);
            VURDEL_FIELD("public int renderPriority", renderPriority);
            VURDEL_FIELD("public GameObject target", target);
            VURDEL_FIELD("public Rect area", area);
            VURDEL_FIELD("public int depth", depth);
            c.Method<&Stub_CastInto>("public override void CastInto(PointerEventRecord record, List<RaycastResult> results)");
            c.Method<&Stub_get_castCamera>("public override Camera get_castCamera()");
            c.Method<&Stub_get_sortOrderPriority>("public override int get_sortOrderPriority()");
            c.Method<&Stub_get_renderOrderPriority>("public override int get_renderOrderPriority()");
        }
        builder.Class<PlainRecord_t>("public class Tests.PlainRecord : EventRecord");
        builder.Class<PlainGraphic_t>("public class Tests.PlainGraphic : Graphic").Method<&PlainGraphic_ctor>("public .ctor()");
        DeclareTestReceivers(builder);
        DeclareScriptedSource(builder);
        VurdelImage* image = BuildTestImageOrAbort(builder, "the UI event test image");
        return vurdel_class_from_name(image, "Tests", "StubRaycaster");
    }();
    return klass;
}

// Adds the native behaviour component for the class and returns its script instance, which callers
// cast to their own type. The cast is unchecked, so klass has to match it.
VurdelObject* UIEventsTest::AddScriptComponent(GameObject& gameObject, VurdelClass* klass)
{
    auto* behaviour = static_cast<VurdelBehaviour*>(AddComponent(gameObject, &NativeType::VurdelBehaviour, klass));
    return behaviour->GetInstance();
}

// Makes a new object for each raycaster, with no target set, so it hits nothing until AddHitArea
// or the test gives it one. Disabling comes after the component has been added.
RaycasterBase_t* UIEventsTest::AddRaycaster(const char* name, int32_t sortPriority, int32_t renderPriority, bool enabled)
{
    auto* raycaster = static_cast<StubRaycaster_t*>(AddScriptComponent(MakeGameObject(name), StubRaycasterClass()));
    raycaster->sortPriority = sortPriority;
    raycaster->renderPriority = renderPriority;
    if (!enabled)
        Behaviour_set_enabled(raycaster, false);
    return raycaster;
}

// The raycaster sits on an object of its own and not on the target, so it adds no component to the
// object under test.
RaycasterBase_t* UIEventsTest::AddHitArea(GameObject_t* target, Rect_t area, int32_t depth)
{
    auto* raycaster = static_cast<StubRaycaster_t*>(AddRaycaster("hit area"));
    raycaster->target = target;
    raycaster->area = area;
    raycaster->depth = depth;
    return raycaster;
}

// An unknown class name fails the test with a message and returns null, which is easier to trace
// than a failure inside AddComponent.
TestReceiver_t* UIEventsTest::AddReceiver(GameObject& gameObject, const char* className)
{
    VurdelClass* klass = vurdel_class_from_name(vurdel_class_get_image(StubRaycasterClass()), "Tests", className);
    if (klass == nullptr)
    {
        ADD_FAILURE() << "no receiver class " << className;
        return nullptr;
    }
    return static_cast<TestReceiver_t*>(AddScriptComponent(gameObject, klass));
}

// The hook and the input state outlive the fixture, so they are reset here; otherwise a touch or a
// held button would carry over into the next test.
void UIEventsTest::TearDown()
{
    ResetTestReceivers();
    ScriptedInput() = ScriptedInputState{};
    ScriptedWorldTest::TearDown();
}

VurdelClass* UIEventsTest::PlainRecordClass()
{
    static VurdelClass* klass = vurdel_class_from_name(vurdel_class_get_image(StubRaycasterClass()), "Tests", "PlainRecord");
    return klass;
}

VurdelClass* UIEventsTest::PlainGraphicClass()
{
    static VurdelClass* klass = vurdel_class_from_name(vurdel_class_get_image(StubRaycasterClass()), "Tests", "PlainGraphic");
    return klass;
}

// Goes from the native object to its script wrapper by instance ID.
GameObject_t* UIEventsTest::Managed(GameObject& gameObject)
{
    return static_cast<GameObject_t*>(ScriptingWrapperForInstanceID(gameObject.GetInstanceID()));
}
