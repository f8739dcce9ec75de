/*
 * Sets up the world that the control tests run in and gives them helpers to build controls, attach
 * listeners, step frames and deliver events. The script images load once per process, while each
 * test gets its own canvas and event system. The journal and the platform code are process-wide,
 * so the constructor resets both. The helpers move between native objects, which own the
 * components, and their managed instances, which the script functions take. TearDown then removes
 * what the static storage and the garbage collector still hold.
 */
#include "Tests/Scripts/UI/Controls/ControlsTest.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "PlatformLayer/Vurdel/Vurdel.h"
#include "PlatformLayer/Vurdel/VurdelClassBuilder.h"
#include "PlatformLayer/Vurdel/VurdelImageBuilder.h"
#include "PlatformLayer/Vurdel/VurdelRuntime.h"
#include "Runtime/Core/GameObjects/AddingComponents.h"
#include "Runtime/Core/GameObjects/DestroyingObjects.h"
#include "Runtime/Core/GameObjects/Transform/RectTransform.h"
#include "Runtime/Scripting/Behaviours/Coroutine.h"
#include "Runtime/Scripting/Behaviours/VurdelBehaviour.h"
#include "Runtime/Scripting/InternalCalls/InternalCallRegistry.h"
#include "Runtime/Scripting/Manager/ScriptingWrappers.h"
#include "Runtime/UI/Canvas.h"
#include "Scripts/Engine/Application.h"
#include "Scripts/Engine/Canvas.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/KestuEvents.h"
#include "Scripts/Engine/RectTransform.h"
#include "Scripts/Engine/ScriptSupport.h"
#include "Scripts/UI/Controls/Selectable.h"
#include "Scripts/UI/Core/Graphic.h"
#include "Scripts/UI/Core/UIImage.h"
#include "Scripts/UI/Events/EventDispatch.h"
#include "Scripts/UI/Events/EventSystem.h"
#include "Tests/Scripts/UI/Controls/TestControls.h"
#include "Tests/Support/Scripting/LoadTestScriptImages.h"
#include "Tests/Support/Vurdel/VurdelTestSupport.h"

using namespace KestuEngine;
using namespace KestuEngine::UI;
using namespace KestuEngine::EventSystems;

namespace
{
// Ends the process when the image is missing: loading happens once for the whole run, so no later
// test could work without it.
VurdelImage* OpenUIImage()
{
    VurdelAssembly* ui = vurdel_domain_assembly_open(vurdel_domain_get(), kUIImageName);
    if (ui == nullptr)
    {
        std::fprintf(stderr, "the UI image did not load\n");
        std::abort();
    }
    return vurdel_assembly_get_image(ui);
}
}

namespace
{
// Kept outside the fixture because the call table takes the address of a plain function, which has
// no fixture to read from.
int32_t s_TestPlatform = kKeyboardPlatform;
int32_t TestPlatform() { return s_TestPlatform; }
}

void SetTestPlatform(int32_t platform) { s_TestPlatform = platform; }

std::vector<std::string>& ControlJournal()
{
    // Built on first use and shared by the whole process. Callers get a reference, so clearing it
    // empties the one journal that listeners write to.
    static std::vector<std::string> journal;
    return journal;
}

void LoadUIControlImages()
{
    // The initialiser of the static runs on the first call only, so later fixtures pass straight
    // through.
    static const bool loaded = [] {
        // The full list of calls goes in first, since the get_platform registered further down has
        // to take the place of the player's own.
        RegisterInternalCallList();
        VurdelImage* ui = OpenUIImage();
        LoadTestScriptImages({OpenEngineScriptImage(), ui});
        TestControlImage();
        // The player answers one platform code; the controls that branch on
        // it read the tests' choice instead. The first call binds the slot.
        RegisterInternalCall("KestuEngine.Application::get_platform", reinterpret_cast<const void*>(&TestPlatform));
        Application_get_platform();
        return true;
    }();
    (void)loaded;
}

// The comma expression loads the images before the base constructor runs. Loading them in the body
// would be too late, because the base is built first.
ControlsTest::ControlsTest() : ScriptedWorldTest((LoadUIControlImages(), kImagesLoaded))
{
    // A platform picked by an earlier test would otherwise still be in force here.
    SetTestPlatform(kKeyboardPlatform);
    ControlJournal().clear();
    canvasObject = &MakeUIObject("canvas", nullptr, {}, {400, 400});
    // The leading :: picks the native canvas. With the using directives above, a bare UI could
    // also mean the KestuEngine::UI namespace of the scripts.
    AddComponent(*canvasObject, ::UI::Canvas::GetTypeRecordStatic());
    GameObject& holder = MakeGameObject("event system");
    auto* behaviour = static_cast<VurdelBehaviour*>(AddComponent(holder, &NativeType::VurdelBehaviour, EventSystemClass()));
    system = static_cast<EventSystem_t*>(behaviour->GetInstance());
}

void ControlsTest::TearDown()
{
    // The world goes first. The work mesh hangs on the static storage of the graphic class, so it
    // outlives the test's objects and has to be dropped by hand.
    ScriptedWorldTest::TearDown();
    auto& statics = StaticStorageOf<Graphic_t>();
    if (statics.s_WorkMesh != nullptr)
    {
        // The native side may be gone already, which leaves nothing to destroy. The static is
        // cleared either way, so the next test does not find a stale wrapper.
        if (auto* mesh = static_cast<Object*>(statics.s_WorkMesh->m_NativePtr))
            DestroyObjectChecked(mesh, true);
        statics.s_WorkMesh = nullptr;
    }
    // The managed Coroutine objects of the fades release their records from
    // their finalisers.
    for (int pass = 0; pass < 2; ++pass)
    {
        CollectAndFinalize();
        ProcessReleasedCoroutines();
    }
}

GameObject& ControlsTest::MakeUIObject(const char* name, GameObject* parent, Vector2f position, Vector2f size)
{
    GameObject* gameObject = CreateGameObject(name, true, 0, {"RectTransform"});
    Keep(*gameObject);
    RectTransform& rect = *gameObject->QueryComponent<RectTransform>();
    // Parenting comes before the size and position, so both are set against the final parent. The
    // parent must itself have a RectTransform; without a parent the object stays a root.
    if (parent != nullptr)
        rect.SetParent(parent->QueryComponent<RectTransform>(), kKeepLocal);
    rect.SetSizeDelta(size);
    rect.SetAnchoredPosition(position);
    return *gameObject;
}

VurdelClass* ControlsTest::ClassNamed(const char* className)
{
    // The UI image is asked first, so a test class that shares its name with a UI class would not
    // be found. The result is null when neither image has the name.
    VurdelClass* klass = UIImageClass(className);
    if (klass == nullptr)
        klass = vurdel_class_from_name(TestControlImage(), "Tests", className);
    return klass;
}

Selectable_t* ControlsTest::AddControl(const char* className, const char* name, GameObject* parent, Vector2f position)
{
    VurdelClass* klass = ClassNamed(className);
    if (klass == nullptr)
    {
        ADD_FAILURE() << "no control class " << className;
        return nullptr;
    }
    GameObject& gameObject = MakeUIObject(name, parent != nullptr ? parent : canvasObject, position);
    AddComponentByName(gameObject, "CanvasRenderer", nullptr);
    AddComponent(gameObject, &NativeType::VurdelBehaviour, PlainGraphicClass());
    auto* behaviour = static_cast<VurdelBehaviour*>(AddComponent(gameObject, &NativeType::VurdelBehaviour, klass));
    // The cast is unchecked: className must name a class whose instances are laid out as a
    // Selectable_t.
    return static_cast<Selectable_t*>(behaviour->GetInstance());
}

VurdelObject* ControlsTest::AddListener(GameObject& gameObject, const char* label)
{
    auto* behaviour = static_cast<VurdelBehaviour*>(AddComponent(gameObject, &NativeType::VurdelBehaviour, ControlListenerClass()));
    auto* listener = static_cast<ControlListener_t*>(behaviour->GetInstance());
    listener->label = vurdel_string_new_wrapper(label);
    return listener;
}

// Adds the listener as a persistent call, found by method name when the event is raised. The mode
// decides which argument the method receives.
void ControlsTest::ListenTo(VurdelObject* event, VurdelObject* listener, const char* method, int32_t mode)
{
    SerializedListener_t* call = NewSerializedListener();
    call->m_Target = static_cast<Object_t*>(listener);
    call->m_MethodName = vurdel_string_new_wrapper(method);
    call->m_Mode = mode;
    call->m_CallState = 2;
    auto* target = static_cast<KestuEventBase_t*>(event);
    // The list holds references, so it takes the address of the variable that holds the reference
    // and not the object itself.
    vurdel::ListAdd(target->m_PersistentCalls->m_Calls, &call);
    // The call was added straight to the list, past the event's own methods. Unless it is marked
    // dirty, an event that has already prepared its calls could miss the new one.
    KestuEventBase_MarkPersistentCallsDirty(target);
}

GameObject& ControlsTest::NativeObject(Component_t* component)
{
    // The native pointer is read as an Object first and then narrowed to a GameObject.
    return *static_cast<GameObject*>(static_cast<Object*>(Component_get_gameObject(component)->m_NativePtr));
}

GameObject_t* ControlsTest::Managed(GameObject& gameObject)
{
    // Goes the opposite way to NativeObject, finding the managed wrapper by the instance ID.
    return static_cast<GameObject_t*>(ScriptingWrapperForInstanceID(gameObject.GetInstanceID()));
}

RectTransform_t* ControlsTest::ManagedRect(GameObject& gameObject)
{
    return static_cast<RectTransform_t*>(GameObject_get_transform(Managed(gameObject)));
}

// Reads the renderer and not the graphic's own colour, because the renderer is where the tint
// fades show.
Color_t ControlsTest::Shown(Selectable_t* control) { return CanvasRenderer_GetColor(Graphic_get_cachedCanvasRenderer(control->m_StateGraphic)); }

void ControlsTest::UseTestTints(Selectable_t* control, float fadeTime)
{
    // Starting from the standard set keeps valid values in the fields that are not assigned here.
    StateColorSet_t colors = StateColorSet_get_standardSet();
    colors.m_IdleTint = kIdleTint;
    colors.m_HoverTint = kHoverTint;
    colors.m_PressTint = kPressTint;
    colors.m_DisabledTint = kDisabledTint;
    colors.m_TintFadeTime = fadeTime;
    Selectable_set_stateColors(control, colors);
}

void ControlsTest::RunFor(double seconds, double frame)
{
    // Whole frames only, rounded up: 0.05 s at 0.02 s runs three. The 1e-9 absorbs rounding in the
    // sum, so 0.06 s also runs three and not four. Zero seconds runs none.
    for (double passed = 0; passed < seconds - 1e-9; passed += frame)
        RunFrame(frame);
}

PointerEventRecord_t* ControlsTest::PointerRecord(int32_t button, Selectable_t* pressedOn)
{
    PointerEventRecord_t* record = PointerEventRecord_New(system);
    record->m_PressedButton = button;
    // With null the press target stays unset, which suits clicks on objects that are not
    // selectables.
    if (pressedOn != nullptr)
        PointerEventRecord_set_pressTarget(record, Component_get_gameObject(pressedOn));
    return record;
}

void ControlsTest::Deliver(Selectable_t* control, BasicEventRecord_t* record, int32_t kind)
{
    EventDispatch_DeliverTo(Component_get_gameObject(control), record, static_cast<ReceiverKind>(kind));
}

::testing::AssertionResult ColorNear(Color_t actual, Color_t expected, float tolerance)
{
    // The tolerance is inclusive. A NaN channel fails its comparison and so is reported as a
    // mismatch.
    if (std::fabs(actual.r - expected.r) <= tolerance && std::fabs(actual.g - expected.g) <= tolerance && std::fabs(actual.b - expected.b) <= tolerance &&
        std::fabs(actual.a - expected.a) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "shown (" << actual.r << ", " << actual.g << ", " << actual.b << ", " << actual.a << "), expected ("
                                         << expected.r << ", " << expected.g << ", " << expected.b << ", " << expected.a << ")";
}
