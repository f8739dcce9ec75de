#pragma once
#include <string>
#include <vector>

#include "PlatformLayer/Vurdel/VurdelClassLibrary.h"
#include "Runtime/Core/Math/Vector2.h"
#include "Scripts/Engine/ScriptValueTypes.h"
#include "Scripts/UI/Events/EventRecords.h"
#include "Tests/Support/Scripting/World/ScriptedWorldTest.h"

namespace KestuEngine
{
struct RectTransform_t;
}
namespace KestuEngine::UI
{
struct Selectable_t;
}
namespace KestuEngine::EventSystems
{
struct EventSystem_t;
}

// A scripted world with the engine image, the UI image and the control
// tests' own image loaded.
void LoadUIControlImages();

// Application.platform as the controls read it: the player's own code (a
// platform with an on-screen keyboard) unless a test picks another.
inline constexpr int32_t kKeyboardPlatform = 8;
inline constexpr int32_t kDesktopPlatform = 2;
void SetTestPlatform(int32_t platform);

// What the test image's listeners and overrides write, in call order.
std::vector<std::string>& ControlJournal();

// A canvas at the world origin (its own rect at 0, 0) whose children are the
// controls, and an event system. Each control's object has a canvas renderer
// and a plain graphic before the control, so the control takes that graphic
// as its state graphic.
class ControlsTest : public ScriptedWorldTest
{
protected:
    ControlsTest();
    void TearDown() override;

    // A UI object of the size, its pivot at its centre, at the local point.
    GameObject& MakeUIObject(const char* name, GameObject* parent = nullptr, Vector2f position = {}, Vector2f size = {100, 40});
    // A control of the UI image's class (Selectable, Button ...) or of the
    // test image's (namespace Tests), on a new object under the parent (the
    // canvas by default).
    KestuEngine::UI::Selectable_t* AddControl(const char* className, const char* name = "control", GameObject* parent = nullptr,
                                              Vector2f position = {});
    // A test listener behaviour (Tests.ControlListener) on the object: its
    // Pressed() logs "<label>:Pressed", Switched(bool) "<label>:true|false",
    // Valued(float) "<label>:<value as %g>", Scrolled(Vector2) "<label>:<x>,<y>",
    // Texted(string) "<label>:<text>", Chose(int) "<label>:<index>".
    VurdelObject* AddListener(GameObject& gameObject, const char* label);
    // A serialized listener on the event calling the listener's method.
    static void ListenTo(VurdelObject* event, VurdelObject* listener, const char* method, int32_t mode);

    static GameObject& NativeObject(KestuEngine::Component_t* component);
    static KestuEngine::GameObject_t* Managed(GameObject& gameObject);
    static KestuEngine::RectTransform_t* ManagedRect(GameObject& gameObject);
    // The colour the control's state graphic is drawn with.
    static KestuEngine::Color_t Shown(KestuEngine::UI::Selectable_t* control);
    // Tints every state distinctly and fades over the time.
    static void UseTestTints(KestuEngine::UI::Selectable_t* control, float fadeTime = 0);
    // Frames of the length until the seconds have passed.
    void RunFor(double seconds, double frame = 0.02);

    KestuEngine::EventSystems::PointerEventRecord_t* PointerRecord(int32_t button, KestuEngine::UI::Selectable_t* pressedOn);
    // DeliverTo of the kind to the control's object with the record.
    static void Deliver(KestuEngine::UI::Selectable_t* control, KestuEngine::EventSystems::BasicEventRecord_t* record, int32_t kind);

    static VurdelClass* ClassNamed(const char* className);

    GameObject* canvasObject = nullptr;
    KestuEngine::EventSystems::EventSystem_t* system = nullptr;
};

// Test tints: idle red, hover green, press blue, disabled grey at half alpha.
inline constexpr KestuEngine::Color_t kIdleTint{1, 0, 0, 1};
inline constexpr KestuEngine::Color_t kHoverTint{0, 1, 0, 1};
inline constexpr KestuEngine::Color_t kPressTint{0, 0, 1, 1};
inline constexpr KestuEngine::Color_t kDisabledTint{0.5f, 0.5f, 0.5f, 0.5f};

// Channel by channel, within the tolerance.
::testing::AssertionResult ColorNear(KestuEngine::Color_t actual, KestuEngine::Color_t expected, float tolerance = 1e-5f);
