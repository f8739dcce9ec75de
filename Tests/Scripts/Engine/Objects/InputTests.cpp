/*
 * Tests the input and on-screen keyboard calls that scripts use, with an input manager, a touch
 * screen and a view set up around each test. State enters from the native side, through the
 * manager's setters or a replayed touch that the view forwards to the engine, and is read back
 * through the script calls. Delivered touches become readable after StartInputFrame, and
 * NextInputFrame carries a test over a frame boundary. The manager slot, platform facts, touch
 * state and keyboard belong to the whole process, so the fixtures restore or reset them when they
 * are destroyed.
 */
#include <cstring>
#include <string>

#include "PlatformLayer/UIKit/Input/InputReplay.h"
#include "PlatformLayer/UIKit/Input/UISoftwareKeyboard.h"
#include "PlatformLayer/UIKit/Input/UITouchScreen.h"
#include "PlatformLayer/Vurdel/VurdelClassBuilder.h"
#include "PlatformLayer/Vurdel/VurdelClassLibrary.h"
#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "PlatformLayer/Vurdel/VurdelRuntime.h"
#include "Runtime/Input/InputFrame.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/InputPlatformFacts.h"
#include "Runtime/Input/KeyCodes.h"
#include "Runtime/Input/Keyboard/Keyboard.h"
#include "Runtime/Input/Keyboard/KeyboardDelegate.h"
#include "Runtime/Input/Touch/TouchInput.h"
#include "Runtime/Settings/ScreenManager.h"
#include "Runtime/Settings/ScreenManagerIPhone.h"
#include "Scripts/Engine/Input.h"
#include "Scripts/Engine/Rect.h"
#include "Tests/Scripts/Engine/Objects/ScriptObjectTest.h"
#include "Tests/Support/ObjectModel/ObjectModelTestEnvironment.h"

using namespace KestuEngine;

namespace
{
// Hands its touches to the engine, as the shell's views do.
class TouchForwardingView : public UIView
{
public:
    explicit TouchForwardingView(const CGRect& frame) : UIView(frame) {}
    // The four handlers do the same: they pass on the changed touches and all touches of the
    // event. Which handler ran is not passed along.
    void touchesBegan(const UITouchSet& touches, const UIEvent& event) override { ProcessPlatformTouches(touches, event.allTouches()); }
    void touchesMoved(const UITouchSet& touches, const UIEvent& event) override { ProcessPlatformTouches(touches, event.allTouches()); }
    void touchesEnded(const UITouchSet& touches, const UIEvent& event) override { ProcessPlatformTouches(touches, event.allTouches()); }
    void touchesCancelled(const UITouchSet& touches, const UIEvent& event) override { ProcessPlatformTouches(touches, event.allTouches()); }
};

// The scripted world with an input manager, fresh touches and a 160 x 240
// point main view on a 320 x 480 pixel screen.
class ScriptInput : public ScriptObjectTest
{
protected:
    // Members are initialized in the order of their declaration, and saved is copied before the
    // body changes the platform facts. The destructor can therefore put back the facts as they
    // were before this test.
    ScriptInput() : input(*NewTestObject<InputManager>()), mainView(MakeObject<TouchForwardingView>(CGRectMake(0, 0, 160, 240))), saved(GetInputPlatformFacts())
    {
        SetGameManager(kManagerSlotInputManager, &input);
        InitScreenManager();
        SetScreenSize(320, 480);
        // A plain pointer: the mainView member keeps the view alive until the destructor has put
        // the old facts back.
        GetInputPlatformFacts().mainView = mainView.get();
        // Follows the change of the platform facts, and the destructor calls it again after
        // restoring them, so that nothing remembered from one set of facts is used with the other.
        ForgetTouchCapabilities();
        ResetTouchInputToProcessStart();
    }
    ~ScriptInput() override
    {
        // The touch screen is reset while the view is still alive and still the main view.
        screen.Reset();
        ResetTouchInputToProcessStart();
        GetInputPlatformFacts() = saved;
        ForgetTouchCapabilities();
        ReleaseScreenManager();
        // The slot is emptied before the manager is destroyed, so it does not point at a dead
        // object.
        SetGameManager(kManagerSlotInputManager, nullptr);
        Object::DestroyObjectImmediately(&input);
    }

    // The frame boundary as the player loop has it: this frame's edges go,
    // then the next frame's touches settle.
    void NextInputFrame()
    {
        input.InputEndFrame();
        RunFrame();
        StartInputFrame();
    }

    // A reference to an object made in the constructor's initializer list. The fixture destroys it
    // explicitly, as a reference member does not.
    InputManager& input;
    StrongRef<TouchForwardingView> mainView;
    UITouchScreen screen;
    InputPlatformFacts saved;
};

std::string RaisedMessage(const std::function<void()>& call)
{
    return CatchScriptingException(call).message;
}

TEST_F(ScriptInput, WithoutTouchesTheArrayIsEmptyAndTheFirstTouchIsOutOfBounds)
{
    // A frame is started although nothing touched the screen. The result is an array of length 0
    // and not null, so a script can loop over it unchecked, while index 0 is already past the end
    // and raises.
    StartInputFrame();
    VurdelArray* touches = Input_get_touches();
    ASSERT_NE(touches, nullptr);
    EXPECT_EQ(touches->maxLength, 0u);
    const CaughtScriptingException caught = CatchScriptingException([] { Input_GetTouch(0); });
    EXPECT_EQ(caught.className, "System.ArgumentException");
    EXPECT_EQ(caught.message, "Index out of bounds.");
}

TEST_F(ScriptInput, MouseButtonsAreZeroToSixAndOthersRaise)
{
    // The nearest values outside the range 0 to 6, one on each side.
    for (int32_t button : {7, -1})
    {
        SCOPED_TRACE(button);
        EXPECT_EQ(RaisedMessage([button] { Input_GetMouseButton(button); }), "Invalid mouse button index.");
        EXPECT_EQ(RaisedMessage([button] { Input_GetMouseButtonDown(button); }), "Invalid mouse button index.");
        EXPECT_EQ(RaisedMessage([button] { Input_GetMouseButtonUp(button); }), "Invalid mouse button index.");
    }
    EXPECT_FALSE(CatchScriptingException([] { Input_GetMouseButton(6); }).Raised());
    // Mouse buttons are kept as keys: MouseButtonKey gives the key for the index, and setting that
    // key makes both the held and the pressed-this-frame query true.
    input.SetKeyState(MouseButtonKey(6), true);
    EXPECT_TRUE(Input_GetMouseButton(6));
    EXPECT_TRUE(Input_GetMouseButtonDown(6));
}

TEST_F(ScriptInput, AnUnknownKeyRaisesWithItsNameAndAnUnknownAxisIsZero)
{
    // The two kinds of unknown name differ. A key name raises an ArgumentException whose message
    // contains the name, while an axis or button name quietly gives 0 or false.
    const CaughtScriptingException caught = CatchScriptingException([] { Input_GetKey(String("no such key")); });
    EXPECT_EQ(caught.className, "System.ArgumentException");
    EXPECT_NE(caught.message.find("no such key"), std::string::npos) << caught.message;
    EXPECT_NE(RaisedMessage([] { Input_GetKeyDown(String("warp")); }).find("warp"), std::string::npos);
    EXPECT_EQ(Input_GetAxis(String("No Such Axis")), 0.0f);
    EXPECT_EQ(Input_GetAxisRaw(String("No Such Axis")), 0.0f);
    EXPECT_FALSE(Input_GetButton(String("No Such Axis")));
}

TEST_F(ScriptInput, AxesOfOneNameAnswerTheStrongestValue)
{
    // The strongest value is the one furthest from zero, with its sign kept: of 0.3 and -0.8 the
    // answer is -0.8. The second pass swaps the two axes, so an answer that just took the first or
    // the last would fail.
    for (float first : {0.3f, -0.8f})
    {
        // Removes the axes of the previous pass, which would otherwise still answer to the same
        // name.
        input.GetAxes().clear();
        InputAxis a("Tilt");
        InputAxis b("Tilt");
        a.value = a.rawValue = first;
        // Gives the second axis whichever of the two values the first does not have. The exact
        // comparison works because first was set from the same literal.
        b.value = b.rawValue = first == 0.3f ? -0.8f : 0.3f;
        input.GetAxes().push_back(a);
        input.GetAxes().push_back(b);
        EXPECT_EQ(Input_GetAxis(String("Tilt")), -0.8f) << first;
        EXPECT_EQ(Input_GetAxisRaw(String("Tilt")), -0.8f) << first;
    }
}

TEST_F(ScriptInput, AKeyIsDownInItsFirstFrameOnlyAndHeldAfter)
{
    VurdelString* space = String("space");
    input.SetKeyState(StringToKey("space"), true);
    EXPECT_TRUE(Input_GetKey(space));
    EXPECT_TRUE(Input_GetKeyDown(space));
    EXPECT_TRUE(Input_GetKeyDown(space)) << "the same answer however often it is asked";
    // The key is not released, so crossing the boundary ends the pressed-this-frame answer and
    // leaves the held one.
    NextInputFrame();
    EXPECT_TRUE(Input_GetKey(space));
    EXPECT_FALSE(Input_GetKeyDown(space));
}

TEST_F(ScriptInput, TheMouseHasNoDepthNoPresenceAndTouchesAreSupported)
{
    input.SetMousePosition(Vector2f(12.0f, 34.0f));
    input.SetMouseScrollDelta(Vector2f(0.0f, -2.0f));
    // The manager stores a two-part position, and scripts receive three parts with z at 0.
    const Vector3_t mouse = Input_get_mousePosition();
    EXPECT_EQ(mouse.x, 12.0f);
    EXPECT_EQ(mouse.y, 34.0f);
    EXPECT_EQ(mouse.z, 0.0f);
    EXPECT_EQ(Input_get_mouseScrollDelta().y, -2.0f);
    EXPECT_FALSE(Input_get_mousePresent());
    EXPECT_TRUE(Input_get_touchSupported());

    Input_set_compositionCursorPos(Vector2_t{5.0f, 6.0f});
    EXPECT_EQ(Input_get_compositionCursorPos().x, 5.0f);
    EXPECT_EQ(Input_get_compositionCursorPos().y, 6.0f);
    Input_set_imeCompositionMode(2);
    EXPECT_EQ(Input_get_imeCompositionMode(), 2);
    EXPECT_EQ(Text(Input_get_compositionString()), "");
}

TEST_F(ScriptInput, AReplayedTouchReachesScriptsAsTheSixtyEightByteRecord)
{
    // The instance size includes the object header, so the header is taken off to get the size of
    // the record alone.
    EXPECT_EQ(vurdel_class_instance_size(vurdel::ClassOf<Touch_t>()) - sizeof(VurdelObject), 68u);
    InputReplayPlayer player(InputReplay::Parse("0 touch began 1 160 240\n", "touch"), InputReplayTargets{&screen, mainView.get()});
    // The replay holds one line, for frame 0, and the result 1 confirms that it was applied.
    // Scripts see the touch after the StartInputFrame that follows.
    EXPECT_EQ(player.ApplyFrame(0, 0.0), 1);
    StartInputFrame();

    ASSERT_EQ(Input_get_touchCount(), 1);
    const Touch_t touch = Input_GetTouch(0);
    EXPECT_EQ(touch.m_Phase, 0);
    EXPECT_EQ(touch.m_FingerId, 0) << "the first free slot";
    EXPECT_EQ(touch.m_Pressure, 1.0f);
    EXPECT_EQ(touch.m_maximumPossiblePressure, 1.0f);
    // View points become screen pixels with y counted from the bottom. The view of 160 x 240
    // points covers 320 x 480 pixels, a factor of 2, so x is 160 * 2 = 320 and y is 480 - 240 * 2
    // = 0.
    EXPECT_EQ(touch.m_Position.x, 320.0f);
    EXPECT_EQ(touch.m_Position.y, 0.0f);

    // The same record through the managed method, boxed by the runtime.
    VurdelClass* inputClass = vurdel_class_from_name(image.engine, "KestuEngine", "Input");
    int32_t index = 0;
    // Arguments are passed as pointers to their values. The null after the method is the missing
    // instance of a static method, and the struct comes back boxed, so it is unboxed before the
    // comparison.
    void* arguments[] = {&index};
    VurdelObject* boxed = vurdel_runtime_invoke(vurdel::FindMethod(inputClass, "GetTouch", 1), nullptr, arguments, nullptr);
    const Touch_t viaScript = vurdel::UnboxValue<Touch_t>(boxed, vurdel::ClassOf<Touch_t>());
    // Comparing all bytes also covers the fields not checked by name above.
    EXPECT_EQ(std::memcmp(&viaScript, &touch, sizeof(Touch_t)), 0);

    VurdelArray* touches = Input_get_touches();
    ASSERT_EQ(touches->maxLength, 1u);
    EXPECT_EQ(vurdel::ArrayAt<Touch_t>(touches, 0).m_FingerId, touch.m_FingerId);
    EXPECT_EQ(vurdel::ArrayAt<Touch_t>(touches, 0).m_Phase, 0);

    // The snapshot does not follow later frames.
    NextInputFrame();
    EXPECT_EQ(vurdel::ArrayAt<Touch_t>(touches, 0).m_Phase, 0);
    EXPECT_EQ(Input_GetTouch(0).m_Phase, 2) << "a touch with no event in a frame is stationary";
}

// Adds the shared software keyboard to the input fixture. This destructor runs before that of
// ScriptInput, so the keyboard is taken down while the input manager and main view still exist.
class ScriptKeyboard : public ScriptInput
{
protected:
    ScriptKeyboard() { UISoftwareKeyboard::shared().SetScreenBounds(CGRectMake(0, 0, 320, 480)); }
    ~ScriptKeyboard() override
    {
        KeyboardDelegate::Destroy();
        UISoftwareKeyboard::shared().Reset();
        KeyboardSetInputHidden(false);
        KeyboardDelegate::Destroy();
    }
};

TEST_F(ScriptKeyboard, TheShortOpenLeavesSecureAndAlertOffAndNoPlaceholder)
{
    // The true and false at the end arrive as autocorrection and multiline. The short form has no
    // parameters for secure, alert and placeholder, so the native keyboard is read directly to see
    // what they were set to.
    TouchScreenKeyboard_t* keyboard = TouchScreenKeyboard_OpenPlain(String("abc"), 0, true, false);
    const auto* native = static_cast<const TouchScreenKeyboard*>(keyboard->m_NativeKeyboard);
    ASSERT_NE(native, nullptr);
    EXPECT_FALSE(native->secure);
    EXPECT_FALSE(native->alert);
    EXPECT_TRUE(native->autocorrection);
    EXPECT_FALSE(native->multiline);
    EXPECT_EQ(native->placeholder, "");
    EXPECT_EQ(Text(TouchScreenKeyboard_get_text(keyboard)), "abc");

    // The caret after the initial text, nothing selected.
    ASSERT_TRUE(TouchScreenKeyboard_get_canGetSelection(keyboard));
    IntRange_t selection = TouchScreenKeyboard_get_selection(keyboard);
    // The text "abc" has three characters, so the caret is at 3, and the end is start plus length,
    // 3 + 0 = 3.
    EXPECT_EQ(selection.start, 3);
    EXPECT_EQ(selection.length, 0);
    EXPECT_EQ(IntRange_get_end(&selection), 3);

    // Finalizing also clears the handle's pointer, so the handle is not left pointing at the
    // keyboard it gave up.
    TouchScreenKeyboard_Finalize(keyboard);
    EXPECT_EQ(keyboard->m_NativeKeyboard, nullptr);
}

TEST_F(ScriptKeyboard, TheKeyboardIsSupportedOnTouchPlatformsOnly)
{
    EXPECT_FALSE(TouchScreenKeyboard_SupportsPlatform(0));
    EXPECT_TRUE(TouchScreenKeyboard_SupportsPlatform(8));
    EXPECT_TRUE(TouchScreenKeyboard_get_isSupported()) << "this player reports platform 8";
}
}
