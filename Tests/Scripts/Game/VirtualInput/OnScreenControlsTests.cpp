/*
 * Drives the on-screen controls through pointer events, acceleration samples and direct calls, and
 * checks the virtual axes and buttons they write. A case usually adds a control to an inactive
 * object, sets its fields, activates it so that it registers its axes, and then feeds it input.
 * Results are read back by name through VirtualInputManager, which works because the base fixture
 * makes a fresh touch source active. Several controls do their setup in their start, so those
 * cases run a frame before the first event.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Runtime/Core/GameObjects/Transform/Transform.h"
#include "Runtime/Input/Sensors/MotionSensors.h"
#include "Scripts/Game/VirtualInput/OnScreenControls.h"
#include "Scripts/UI/Core/UIImage.h"
#include "Scripts/UI/Events/EventDispatch.h"
#include "Scripts/UI/Events/EventRecords.h"
#include "Scripts/UI/Events/EventSystem.h"
#include "Scripts/UI/Events/StandaloneInputModule.h"
#include "Scripts/Engine/GameObject.h"
#include "Tests/Scripts/Game/VirtualInput/VirtualInputTest.h"

namespace
{
using KestuEngine::EventSystems::PointerEventRecord_New;

// A pointer record at the screen point, of the pointer key.
PointerRecord* Pointer(float x, float y, int32_t key = 0)
{
    PointerRecord* record = PointerEventRecord_New(nullptr);
    record->m_ScreenPoint = KestuEngine::Vector2_t{x, y};
    record->m_PointerKey = key;
    return record;
}

// Reading an axis that does not exist creates it at 0, so a 0 from here does not prove that a
// control registered it; the cases ask AxisExists for that.
float Axis(const char* name) { return VirtualInputManager_GetAxis(Name(name)); }

using KestuEngine::EventSystems::ReceiverKind;
using KestuEngine::EventSystems::kIPointerDownReceiver;
using KestuEngine::EventSystems::kIPointerUpReceiver;
using KestuEngine::EventSystems::kIDragReceiver;

// The event as the event system hands it to the object's receivers.
void Deliver(GameObject& target, ReceiverKind kind, float x = 0.0f, float y = 0.0f, int32_t key = 0)
{
    // The result tells whether a receiver took the event. Checking it here makes a control that
    // lacks the handler fail at the delivery, not later at a puzzling axis value.
    EXPECT_TRUE(KestuEngine::EventSystems::EventDispatch_DeliverTo(Wrap<KestuEngine::GameObject_t>(target), Pointer(x, y, key), kind))
        << "no receiver of kind " << kind << " on " << target.GetName();
}

class OnScreenControls : public VirtualInput
{
protected:
    OnScreenControls()
    {
        RunFrame(0.02);  // the frame time the handlers step by
        // Acceleration samples outlive a case, so they are cleared both before and after it; a
        // leftover would tilt the next one.
        ClearAcceleration();
    }
    ~OnScreenControls() override { ClearAcceleration(); }

    // The control on a game object that is activated once the case has set
    // its fields, as a scene enables it.
    template <typename T>
    T* AddControl(const char* name, GameObject*& holder)
    {
        holder = &MakeGameObject(name, nullptr, false);
        return AddScript<T>(*holder);
    }
};

TEST_F(OnScreenControls, TwoAxisButtonsOfOneNameAndOppositeValuesDriveOneAxis)
{
    GameObject* plusObject = nullptr;
    GameObject* minusObject = nullptr;
    auto* plus = AddControl<TouchAxisButton_t>("Plus", plusObject);
    auto* minus = AddControl<TouchAxisButton_t>("Minus", minusObject);
    plus->axisName = Name("Steer");
    minus->axisName = Name("Steer");
    // Only this button's value is set: plus keeps its default, which pushes the axis the positive
    // way.
    minus->axisValue = -1.0f;
    // The order matters to the checks below: plus registers the axis, and minus, enabled second,
    // finds both the axis and its partner.
    plusObject->Activate();
    minusObject->Activate();
    ASSERT_NE(plus->axis, nullptr);
    EXPECT_EQ(minus->axis, plus->axis) << "the second button takes the registered axis";
    EXPECT_EQ(minus->pairedWith, plus);
    EXPECT_EQ(plus->pairedWith, nullptr) << "the first found no other when it was enabled";

    // Each event moves the axis one frame's step: 3 per second of 0.02 s.
    Deliver(*plusObject, kIPointerDownReceiver);
    // The press looks for the partner again, which is how plus finds the button that was enabled
    // after it.
    EXPECT_EQ(plus->pairedWith, minus);
    EXPECT_FLOAT_EQ(Axis("Steer"), 0.06f);
    for (int i = 0; i < 3; ++i)
        Deliver(*minusObject, kIPointerDownReceiver);
    // From 0.06, three steps of 0.06 towards -1 give -0.12.
    EXPECT_FLOAT_EQ(Axis("Steer"), -0.12f);
    Deliver(*minusObject, kIPointerUpReceiver);
    // A release steps the axis back towards the middle by the same 0.06 and does not jump to 0.
    // The release of plus below takes the second step, from -0.06 to 0.
    EXPECT_FLOAT_EQ(Axis("Steer"), -0.06f);
    Deliver(*plusObject, kIPointerUpReceiver);
    EXPECT_FLOAT_EQ(Axis("Steer"), 0.0f);

    // The axis is shared, so turning off one of the two buttons is enough to remove it.
    minusObject->Deactivate(kDeactivatePlain);
    EXPECT_FALSE(VirtualInputManager_AxisExists(Name("Steer"))) << "a disabled button removes the axis";
}

TEST_F(OnScreenControls, AStickFollowsTheDragWithinItsRangeAndRestsWhenReleased)
{
    GameObject* holder = nullptr;
    AddControl<OnScreenStick_t>("Stick", holder);
    // Set before the stick starts, because it takes its position then as the centre that drags are
    // measured from and the place it returns to.
    holder->QueryComponent<Transform>()->SetPosition(Vector3f(200.0f, 100.0f, 0.0f));
    holder->Activate();
    RunFrame();
    struct Case
    {
        float x, y;
        float horizontal, vertical;
        Vector3f position;
    };
    // The range is 100 units around (200, 100), and an axis is the offset divided by it. In the
    // second case 50.7 is cut to 50, giving 0.5, and 60 down gives -0.6; the length of about 78
    // needs no clamping. The last offset, (-300, 300), is about 424 long and is scaled to 100,
    // leaving 70.7 a side: the limit is a circle, not a square.
    const Case cases[] = {
        {350.0f, 100.0f, 1.0f, 0.0f, Vector3f(300.0f, 100.0f, 0.0f)},  // 150 right clamps to the range
        {250.7f, 40.0f, 0.5f, -0.6f, Vector3f(250.0f, 40.0f, 0.0f)},   // whole units
        {200.0f, 300.0f, 0.0f, 1.0f, Vector3f(200.0f, 200.0f, 0.0f)},
        {-100.0f, 400.0f, -std::sqrt(0.5f), std::sqrt(0.5f), Vector3f(200.0f - 100.0f * std::sqrt(0.5f), 100.0f + 100.0f * std::sqrt(0.5f), 0.0f)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.x) + ", " + std::to_string(c.y));
        Deliver(*holder, kIDragReceiver, c.x, c.y);
        EXPECT_NEAR(Axis("Horizontal"), c.horizontal, 1e-5f);
        EXPECT_NEAR(Axis("Vertical"), c.vertical, 1e-5f);
        const Vector3f position = holder->QueryComponent<Transform>()->GetPosition();
        EXPECT_NEAR(position.x, c.position.x, 1e-3f);
        EXPECT_NEAR(position.y, c.position.y, 1e-3f);
    }
    // The release puts back the stored centre and writes plain zeros, so the checks after it
    // compare exactly.
    Deliver(*holder, kIPointerUpReceiver);
    EXPECT_EQ(Axis("Horizontal"), 0.0f);
    EXPECT_EQ(Axis("Vertical"), 0.0f);
    EXPECT_EQ(holder->QueryComponent<Transform>()->GetPosition(), Vector3f(200.0f, 100.0f, 0.0f));
}

TEST_F(OnScreenControls, AStickOfOneAxisLeavesTheOtherAlone)
{
    GameObject* holder = nullptr;
    auto* stick = AddControl<OnScreenStick_t>("Stick", holder);
    // Set before activation, since it decides which axes the control registers.
    stick->axesToUse = kControlAxesVerticalOnly;
    holder->Activate();
    RunFrame();
    EXPECT_FALSE(VirtualInputManager_AxisExists(Name("Horizontal")));
    // The stick rests at the origin. The 80 across is dropped, and 50 of the range of 100 gives
    // 0.5.
    Deliver(*holder, kIDragReceiver, 80.0f, 50.0f);
    EXPECT_FLOAT_EQ(Axis("Vertical"), 0.5f);
    EXPECT_EQ(holder->QueryComponent<Transform>()->GetPosition().x, 0.0f) << "no horizontal movement";
    holder->Deactivate(kDeactivatePlain);
    EXPECT_FALSE(VirtualInputManager_AxisExists(Name("Vertical")));
}

TEST_F(OnScreenControls, TheTiltAtTheFullAngleGivesOneAndLevelGivesZero)
{
    GameObject* holder = nullptr;
    auto* tilt = AddControl<TiltAxis_t>("Tilt", holder);
    // The name has to be in place before the activation registers the axis under it.
    tilt->mapping->axisName = Name("Lean");
    holder->Activate();
    struct Case
    {
        int32_t around;
        float degrees;
        float offset;
        float expected;
    };
    // The full angle is 25 degrees: 12.5 gives 0.5, and 60 is held at 1. The offset is added
    // before the division, so 5 + 7.5 = 12.5 also gives 0.5.
    const Case cases[] = {
        {0, 25.0f, 0.0f, 1.0f},   {0, -25.0f, 0.0f, -1.0f}, {0, 0.0f, 0.0f, 0.0f}, {0, 12.5f, 0.0f, 0.5f},
        {0, 60.0f, 0.0f, 1.0f},   {0, 5.0f, 7.5f, 0.5f},    {1, 25.0f, 0.0f, 1.0f}, {1, -12.5f, 0.0f, -0.5f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.around) + " at " + std::to_string(c.degrees));
        tilt->tiltAround = c.around;
        tilt->centreOffset = c.offset;
        const double radians = c.degrees * 3.14159265358979 / 180.0;
        const float across = static_cast<float>(std::sin(radians));
        // Builds the gravity a device held at this angle would read: (0, -1, 0) when level, with
        // the sine moving into x for a tilt around 0 and into z for a tilt around 1.
        AddAccelerationSample(c.around == 0 ? across : 0.0f, static_cast<float>(-std::cos(radians)), c.around == 1 ? across : 0.0f, 1.0);
        RunFrame();
        EXPECT_NEAR(Axis("Lean"), c.expected, 1e-4f);
    }
    // A device at rest reads no acceleration: level.
    ClearAcceleration();
    // The last case left -0.5 on the axis, so a 0 afterwards shows that this frame wrote it.
    RunFrame();
    EXPECT_EQ(Axis("Lean"), 0.0f);
    holder->Deactivate(kDeactivatePlain);
    EXPECT_FALSE(VirtualInputManager_AxisExists(Name("Lean")));
}

TEST_F(OnScreenControls, ReleasingTheSwipePadZeroesBothAxes)
{
    GameObject* holder = nullptr;
    auto* pad = AddControl<TouchSwipePad_t>("Pad", holder);
    pad->controlStyle = kSwipeRelative;
    // The pad takes its first centre from this image, so the image must be there before the pad
    // starts.
    AddGameScript(*holder, KestuEngine::UI::UIImageClass("Image"));
    holder->QueryComponent<Transform>()->SetPosition(Vector3f(5.0f, 6.0f, 0.0f));
    holder->Activate();
    RunFrame();
    EXPECT_EQ(pad->centre.x, 5.0f) << "the start centres the pad on its image";
    EXPECT_EQ(pad->centre.y, 6.0f);
    // Planted by hand so that there is something to clear: with both axes at 0 the checks after
    // the release would prove nothing.
    VirtualInputManager_SetAxisValue(Name("Horizontal"), 0.7f);
    VirtualInputManager_SetAxisValue(Name("Vertical"), -0.4f);

    Deliver(*holder, kIPointerDownReceiver, 30.0f, 40.0f, 2);
    EXPECT_TRUE(pad->dragging);
    EXPECT_EQ(pad->pointerId, 2);
    EXPECT_EQ(pad->centre.x, 30.0f) << "a relative pad centres on the press";
    EXPECT_EQ(pad->centre.y, 40.0f);
    // No finger 2 is down: the frame leaves the axes.
    TouchSwipePad_Update(pad);
    EXPECT_FLOAT_EQ(Axis("Horizontal"), 0.7f);

    Deliver(*holder, kIPointerUpReceiver, 30.0f, 40.0f, 2);
    EXPECT_FALSE(pad->dragging);
    // Between presses the pad holds no pointer, marked by -1; the press above had stored key 2.
    EXPECT_EQ(pad->pointerId, -1);
    EXPECT_EQ(Axis("Horizontal"), 0.0f);
    EXPECT_EQ(Axis("Vertical"), 0.0f);
    holder->Deactivate(kDeactivatePlain);
    EXPECT_FALSE(VirtualInputManager_AxisExists(Name("Horizontal")));
    EXPECT_FALSE(VirtualInputManager_AxisExists(Name("Vertical")));
}

TEST_F(OnScreenControls, TheRelaysSetButtonsAndAxesByName)
{
    GameObject& holder = MakeGameObject("Relays");
    auto* relay = AddScript<ButtonRelay_t>(holder);
    relay->name = Name("Thrust");
    auto* slider = AddScript<SliderAxisRelay_t>(holder);
    slider->axisName = Name("Throttle");
    struct Case
    {
        const char* method;
        bool held;
        float axis;
    };
    // The rows build on each other: the button stays held from Press until Release, while the
    // three Set methods change only the axis. Button and axis share the one name, Thrust, without
    // disturbing each other.
    const Case cases[] = {
        {"Press", true, 0.0f},        {"SetPositive", true, 1.0f}, {"SetNegative", true, -1.0f},
        {"SetNeutral", true, 0.0f},   {"Release", false, 0.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.method);
        CallByName(relay, c.method);
        EXPECT_EQ(VirtualInputManager_GetButton(Name("Thrust")), c.held);
        EXPECT_EQ(Axis("Thrust"), c.axis);
    }
    // The slider's 0 to 1 is stretched to -1 to 1 as twice the value less 1: 0.75 gives 0.5.
    for (const auto& [value, axis] : std::vector<std::pair<float, float>>{{0.0f, -1.0f}, {0.75f, 0.5f}, {1.0f, 1.0f}})
    {
        // The call takes an array of pointers to its arguments, so the float goes in by address;
        // the cast only drops the const of the loop's binding.
        void* arguments[] = {const_cast<float*>(&value)};
        CallByName(slider, "HandleInput", arguments, 1);
        EXPECT_EQ(Axis("Throttle"), axis) << value;
    }
}

TEST_F(OnScreenControls, TheRigShowsItsControlsAndMakesAnEventSystemOnlyWhenNoneExists)
{
    GameObject& rigObject = MakeGameObject("Rig", nullptr, false);
    GameObject& stick = MakeGameObject("Stick", &rigObject, false);
    GameObject& button = MakeGameObject("Button", &rigObject, false);
    AddScript<InputControlRig_t>(rigObject);
    rigObject.Activate();
    EXPECT_TRUE(stick.IsSelfActive());
    EXPECT_TRUE(button.IsSelfActive());

    // Searches by object name, then the checks below confirm that the object found carries the
    // components.
    auto eventSystems = [] {
        dynamic_array<Object*> found(kMemTempAlloc);
        Object::FindObjectsOfType(&NativeType::GameObject, found);
        std::vector<GameObject*> named;
        for (Object* object : found)
            if (std::string(object->GetName()) == "EventSystem")
                named.push_back(static_cast<GameObject*>(object));
        return named;
    };
    // Activating the rig has already shown the stick. Hiding it again separates the start's own
    // pass from the one at enabling.
    stick.Deactivate(kDeactivatePlain);
    RunFrame();
    EXPECT_TRUE(stick.IsSelfActive()) << "the start shows the controls again";
    std::vector<GameObject*> made = eventSystems();
    ASSERT_EQ(made.size(), 1u);
    // The rig made this object, not MakeGameObject, so the fixture has to be told about it.
    for (GameObject* gameObject : made)
        Keep(*gameObject);
    auto* system = Wrap<KestuEngine::GameObject_t>(*made[0]);
    EXPECT_NE(KestuEngine::GameObject_GetComponent(system, KestuEngine::TypeObject(KestuEngine::EventSystems::EventSystemClass())), nullptr);
    EXPECT_NE(KestuEngine::GameObject_GetComponent(system, KestuEngine::TypeObject(KestuEngine::EventSystems::StandaloneInputModuleClass())), nullptr);

    // The second rig starts with an event system already present and must leave the count at one.
    GameObject& second = MakeGameObject("Second Rig");
    AddScript<InputControlRig_t>(second);
    RunFrame();
    EXPECT_EQ(eventSystems().size(), 1u);
}
}
