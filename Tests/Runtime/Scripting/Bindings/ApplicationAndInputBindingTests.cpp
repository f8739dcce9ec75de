/*
 * Calls the internal calls for random numbers, input, quaternions, colour space, logging, time,
 * displays and the touch keyboard, mostly by their registered names as a script would. The fixture
 * puts an input manager of its own into the global manager slot, and tests that replace other
 * global state save it and put it back. The short rules sit in one table, where a case either
 * passes its own check or raises a stated exception. The other tests need more setup, such as
 * shell display functions, a worker thread or a view for the keyboard. The last test ends a child
 * process on purpose.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "PlatformLayer/UIKit/Input/UISoftwareKeyboard.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Math/Random.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/Keyboard/Keyboard.h"
#include "Runtime/Input/Keyboard/KeyboardDelegate.h"
#include "Runtime/Input/InputPlatformFacts.h"
#include "Runtime/Input/Touch/KestuTouch.h"
#include "Runtime/Platform/CrashContext/CrashContext.h"
#include "Runtime/Platform/ShellDisplayFunctions.h"
#include "Runtime/Scripting/Bindings/ApplicationAndInputBindings.h"
#include "Runtime/Scripting/InternalCalls/InternalCallRegistry.h"
#include "Runtime/Scripting/ScriptingObjects.h"
#include "Runtime/Scripting/ScriptingStrings.h"
#include "Runtime/Settings/ScreenManager.h"
#include "Runtime/Settings/ScreenManagerIPhone.h"
#include "Tests/Runtime/Scripting/Bindings/BindingTestSupport.h"
#include "Tests/Support/ObjectModel/ObjectModelTestEnvironment.h"
#include "Tests/Support/Vurdel/VurdelTestSupport.h"

namespace
{
// Fixture that gives the input calls a manager to work on and offers helpers to set and compare
// the global random state. The generator isn't reset between tests, so a case that expects exact
// numbers must set the state itself.
class ApplicationAndInputBindings : public BindingTest
{
protected:
    ApplicationAndInputBindings() : input(*NewTestObject<InputManager>()) { SetGameManager(kManagerSlotInputManager, &input); }
    ~ApplicationAndInputBindings() override
    {
        // The slot is emptied before the manager is destroyed, so the global table doesn't point
        // at a dead object at any moment.
        SetGameManager(kManagerSlotInputManager, nullptr);
        Object::DestroyObjectImmediately(&input);
    }

    // The global generator at a state the case knows.
    static void SetRandomState(uint32_t x, uint32_t y, uint32_t z, uint32_t w)
    {
        Rand& random = GetGlobalRandom();
        random.x = x;
        random.y = y;
        random.z = z;
        random.w = w;
    }
    // Compares all four words, which shows how far the generator has moved: an unchanged state
    // means no step was taken, and a shifted one shows which step.
    static bool SameRandomState(uint32_t x, uint32_t y, uint32_t z, uint32_t w)
    {
        const Rand& random = GetGlobalRandom();
        return random.x == x && random.y == y && random.z == z && random.w == w;
    }

    // Created and destroyed by the fixture. It is the same object the internal calls find through
    // the manager slot, so a key or position set here is what they read.
    InputManager& input;
};

// One case of the table: what it runs, and the exception it must raise
// (empty class name: none) or the check it must pass.
struct Case
{
    const char* name;
    // For a case that must raise, the return value doesn't matter, because the call is left before
    // it returns.
    std::function<bool()> run;  // false: the case's own check failed
    const char* raisedClass = "";
    const char* raisedMessage = "";
};

TEST_F(ApplicationAndInputBindings, EveryNameOfTheFamilyResolvesToItsBody)
{
    using Table = InternalCallTable<ApplicationAndInputInternalCalls>;
    // Checked at compile time, so a change to the list of names stops the build until the number
    // is updated too.
    static_assert(Table::count == 66);
    for (const char* name : Table::names)
        EXPECT_NE(ResolveInternalCall(name), nullptr) << name;
}

TEST_F(ApplicationAndInputBindings, TheBodiesThatComputeFollowTheirRules)
{
    // Two cases depend on this key being down: mouse button 0 and the key named "mouse 0". Both
    // must end up at key 323.
    input.SetKeyState(323, true);
    const Case cases[] = {
        {"Range(1, 1) is 1", [] { return CallInternalCall<float>("KestuEngine.Random::Range", 1.0f, 1.0f) == 1.0f; }},
        {"Range(5, 2) stays within [2, 5]",
         [] {
             // A fixed start makes the thousand draws the same on each run. The bounds are given
             // in reverse order, and both ends are allowed as results.
             SetRandomState(1, 2, 3, 4);
             for (int i = 0; i < 1000; ++i)
             {
                 const float value = CallInternalCall<float>("KestuEngine.Random::Range", 5.0f, 2.0f);
                 if (value < 2.0f || value > 5.0f)
                     return false;
             }
             return true;
         }},
        {"Range takes 23 bits of one xorshift step",
         [] {
             // t = 1 ^ (1 << 11) = 2049; w = 4 ^ (4 >> 19) ^ t ^ (t >> 8) = 2061.
             SetRandomState(1, 2, 3, 4);
             // 2061 is below 2 to the power 23, so the 23 bits hold all of it and f is about
             // 0.000246. This fraction weights the first bound, not the second, so Range(0, 1)
             // gives about 0.99975. Afterwards the words have moved down by one place and the new
             // output is the last: 2, 3, 4, 2061.
             const float f = 2061.0f * 1.1920930e-7f;
             return CallInternalCall<float>("KestuEngine.Random::Range", 0.0f, 1.0f) == f * 0.0f + (1.0f - f) * 1.0f &&
                    SameRandomState(2, 3, 4, 2061);
         }},
        {"RandomRangeInt(3, 3) is 3 without a step",
         [] {
             // With equal bounds there is nothing to choose, and the state must stay at 1, 2, 3,
             // 4. A step taken here would change every number drawn later from the same seed.
             SetRandomState(1, 2, 3, 4);
             return CallInternalCall<int32_t>("KestuEngine.Random::RandomRangeInt", int32_t(3), int32_t(3)) == 3 && SameRandomState(1, 2, 3, 4);
         }},
        {"RandomRangeInt(2, 7) is 2 + output mod 5",
         [] {
             SetRandomState(1, 2, 3, 4);
             // 2061 mod 5 is 1, so the result is 3. The divisor is the distance between the
             // bounds, which leaves the upper bound 7 out.
             return CallInternalCall<int32_t>("KestuEngine.Random::RandomRangeInt", int32_t(2), int32_t(7)) == 2 + 2061 % 5;
         }},
        {"RandomRangeInt(5, 2) is 3, 4 or 5",
         [] {
             for (int i = 0; i < 100; ++i)
             {
                 // With the bounds reversed the first one is still included and the second left
                 // out, so the values run from 5 down to 3. The state is whatever the earlier
                 // cases left, because the check is on the range and not on exact numbers.
                 const int32_t value = CallInternalCall<int32_t>("KestuEngine.Random::RandomRangeInt", int32_t(5), int32_t(2));
                 if (value < 3 || value > 5)
                     return false;
             }
             return true;
         }},
        {"GetMouseButton(0) tests key 323", [] { return CallInternalCall<bool>("KestuEngine.Input::GetMouseButton", int32_t(0)); }},
        {"GetMouseButton(7)", [] { return CallInternalCall<bool>("KestuEngine.Input::GetMouseButton", int32_t(7)); }, "System.ArgumentException",
         "Invalid mouse button index."},
        {"GetMouseButtonDown(-1)", [] { return CallInternalCall<bool>("KestuEngine.Input::GetMouseButtonDown", int32_t(-1)); },
         "System.ArgumentException", "Invalid mouse button index."},
        {"GetTouch(touchCount)",
         [] {
             KestuEngine::Touch touch{};
             // The touch count is used as the index, one past the last touch, so the call must
             // refuse it however many touches there are.
             CallInternalCall<void>("KestuEngine.Input::INTERNAL_CALL_GetTouch", CallInternalCall<int32_t>("KestuEngine.Input::get_touchCount"), &touch);
             return true;
         },
         "System.ArgumentException", "Index out of bounds."},
        {"GetKeyString with an unknown name", [] { return CallInternalCall<bool>("KestuEngine.Input::GetKeyString", String("no such key")); },
         "System.ArgumentException", "Input Key named: no such key is unknown"},
        {"GetKeyString(\"mouse 0\")", [] { return CallInternalCall<bool>("KestuEngine.Input::GetKeyString", String("mouse 0")); }},
        {"an unknown axis is 0", [] { return CallInternalCall<float>("KestuEngine.Input::GetAxis", String("Nothing")) == 0.0f; }},
        {"AngleAxis with a zero axis is the identity",
         [] {
             // A zero axis has no direction and can't be normalised. The result must be the
             // identity, and the nines in q make sure that it was really written.
             const Vector3f axis(0.0f, 0.0f, 0.0f);
             Quaternionf q(9.0f, 9.0f, 9.0f, 9.0f);
             CallInternalCall<void>("KestuEngine.Quaternion::INTERNAL_CALL_AngleAxis", 90.0f, &axis, &q);
             return q == Quaternionf(0.0f, 0.0f, 0.0f, 1.0f);
         }},
        {"AngleAxis of 180 degrees about an unnormalised axis",
         [] {
             // The axis has length 2 and must be normalised first. Half of 180 degrees is 90, so y
             // is its sine, 1, and w its cosine, 0. Those two get a tolerance because the half
             // angle isn't exact in float.
             const Vector3f axis(0.0f, 2.0f, 0.0f);
             Quaternionf q;
             CallInternalCall<void>("KestuEngine.Quaternion::INTERNAL_CALL_AngleAxis", 180.0f, &axis, &q);
             return q.x == 0.0f && std::fabs(q.y - 1.0f) < 1e-6f && q.z == 0.0f && std::fabs(q.w) < 1e-6f;
         }},
        {"Inverse of a non-unit quaternion is its conjugate",
         [] {
             // The signs of x, y and z are flipped and nothing else happens. The squared length
             // here is 30, and a true inverse would divide by it, so callers get a real inverse
             // from unit quaternions alone.
             const Quaternionf q(1.0f, 2.0f, 3.0f, 4.0f);
             Quaternionf inverse;
             CallInternalCall<void>("KestuEngine.Quaternion::INTERNAL_CALL_Inverse", &q, &inverse);
             return inverse == Quaternionf(-1.0f, -2.0f, -3.0f, 4.0f);
         }},
        {"Lerp takes the short way and normalises",
         [] {
             const Quaternionf a(0.0f, 0.0f, 0.0f, 1.0f);
             // Both quaternions stand for the same rotation, but their dot product is -1. The
             // short way replaces b by -b, which equals a, so each blend of the two is (0, 0, 0,
             // 1), even with a factor of 2.
             const Quaternionf b(0.0f, 0.0f, 0.0f, -1.0f);
             Quaternionf r;
             CallInternalCall<void>("KestuEngine.Quaternion::INTERNAL_CALL_Lerp", &a, &b, 2.0f, &r);
             return r == Quaternionf(0.0f, 0.0f, 0.0f, 1.0f);
         }},
        {"GammaToLinearSpace(1) is exactly 1", [] { return CallInternalCall<float>("KestuEngine.Mathf::GammaToLinearSpace", 1.0f) == 1.0f; }},
        {"LinearToGammaSpace(1) is exactly 1", [] { return CallInternalCall<float>("KestuEngine.Mathf::LinearToGammaSpace", 1.0f) == 1.0f; }},
        {"LinearToGammaSpace(-0.5) is 0", [] { return CallInternalCall<float>("KestuEngine.Mathf::LinearToGammaSpace", -0.5f) == 0.0f; }},
        {"GammaToLinearSpace(-0.5) is -0.5 / 12.92",
         [] { return CallInternalCall<float>("KestuEngine.Mathf::GammaToLinearSpace", -0.5f) == -0.5f / 12.92f; }},
        {"GammaToLinearSpace(2) is 2 to the power 2.2",
         [] { return CallInternalCall<float>("KestuEngine.Mathf::GammaToLinearSpace", 2.0f) == std::pow(2.0f, 2.2f); }},
        {"the platform is the iPhone player", [] { return CallInternalCall<int32_t>("KestuEngine.Application::get_platform") == 8; }},
        {"the player is playing, not an editor",
         [] { return CallInternalCall<bool>("KestuEngine.Application::get_isPlaying") && !CallInternalCall<bool>("KestuEngine.Application::get_isEditor"); }},
    };
    for (const Case& c : cases)
    {
        bool passed = false;
        // An exception leaves the lambda before the assignment, so passed stays false. It is
        // therefore tested just for cases that raised nothing. Class name and message are compared
        // for each case, and an unexpected exception so fails with its name shown.
        const CaughtScriptingException caught = CatchScriptingException([&] { passed = c.run(); });
        EXPECT_EQ(caught.className, c.raisedClass) << c.name;
        EXPECT_EQ(caught.message, c.raisedMessage) << c.name;
        if (!caught.Raised())
        {
            EXPECT_TRUE(passed) << c.name;
        }
    }
}

namespace
{
// Its address serves as the display handle, and its value isn't used.
int s_ShellScreen = 0;
bool ShellSystemSize(void* display, int32_t& width, int32_t& height)
{
    if (display != &s_ShellScreen)
        return false;
    width = 1136;
    height = 640;
    return true;
}
bool ShellRenderingSize(void* display, int32_t& width, int32_t& height)
{
    if (display != &s_ShellScreen)
        return false;
    width = 568;
    height = 320;
    return true;
}
} // namespace

TEST_F(ApplicationAndInputBindings, DisplayExtentsComeFromTheShellsDisplaysElseFromTheScreen)
{
    // The screen manager may exist already. It is made here, and released at the end, just when it
    // was missing, so one that belongs to somebody else stays in place.
    const bool madeScreen = GetScreenManagerPtr() == nullptr;
    if (madeScreen)
        InitScreenManager();
    const int savedWidth = GetScreenManager().GetWidth();
    const int savedHeight = GetScreenManager().GetHeight();
    SetScreenSize(800, 600);
    int other = 0;
    int32_t width = -1;
    int32_t height = -1;
    // The shell's functions aren't installed yet, so an unknown handle gets the screen's size.
    DisplayBindings::GetSystemExtImpl(&other, &width, &height);
    EXPECT_EQ(width, 800) << "without the shell's displays: the screen";
    EXPECT_EQ(height, 600);
    // A null handle has no extent, even while the screen would answer for another handle.
    DisplayBindings::GetRenderingExtImpl(nullptr, &width, &height);
    EXPECT_EQ(width, 0);

    ShellDisplayFunctions& shell = GetShellDisplayFunctions();
    // The whole table is copied so that it can be put back in one assignment. The functions
    // installed next belong to this test and must not be called by later ones.
    const ShellDisplayFunctions saved = shell;
    shell.displaySystemSize = &ShellSystemSize;
    shell.displayRenderingSize = &ShellRenderingSize;
    DisplayBindings::GetSystemExtImpl(&s_ShellScreen, &width, &height);
    EXPECT_EQ(width, 1136);
    EXPECT_EQ(height, 640);
    DisplayBindings::GetRenderingExtImpl(&s_ShellScreen, &width, &height);
    EXPECT_EQ(width, 568);
    EXPECT_EQ(height, 320);
    // The same handle that gave 800 by 600 above now gives 0 by 0. Once the shell's functions are
    // there, their refusal is final and the screen is no longer asked.
    DisplayBindings::GetSystemExtImpl(&other, &width, &height);
    EXPECT_EQ(width, 0) << "a handle the shell does not drive has no extent";
    EXPECT_EQ(height, 0);
    shell = saved;
    SetScreenSize(savedWidth, savedHeight);
    if (madeScreen)
        ReleaseScreenManager();
}

TEST_F(ApplicationAndInputBindings, LookRotationWithAZeroForwardLogsAndGivesTheIdentity)
{
    const Vector3f zero(0.0f, 0.0f, 0.0f);
    const Vector3f up(0.0f, 1.0f, 0.0f);
    Quaternionf q(9.0f, 9.0f, 9.0f, 9.0f);
    CallInternalCall<void>("KestuEngine.Quaternion::INTERNAL_CALL_LookRotation", &zero, &up, &q);
    EXPECT_EQ(q, Quaternionf(0.0f, 0.0f, 0.0f, 1.0f));
    // One message is expected from the zero vector. The same count is tested again at the end,
    // which shows that the second call adds none.
    ASSERT_EQ(log.Entries().size(), 1u);
    EXPECT_EQ(log.Entries()[0].message, "Look rotation viewing vector is zero");
    EXPECT_EQ(log.Entries()[0].mode, 4u);

    // Forward along up: the look rotation fails, the shortest turn of +z stands in.
    const Vector3f forward(0.0f, 3.0f, 0.0f);
    CallInternalCall<void>("KestuEngine.Quaternion::INTERNAL_CALL_LookRotation", &forward, &up, &q);
    // Turning +z onto +y is a turn of -90 degrees about x. Half of that is -45 degrees, so x is
    // its sine, -0.7071, and w its cosine, 0.7071.
    EXPECT_NEAR(q.x, -0.70710677f, 1e-6f);
    EXPECT_NEAR(q.w, 0.70710677f, 1e-6f);
    EXPECT_EQ(log.Entries().size(), 1u);
}

TEST_F(ApplicationAndInputBindings, LogTypesMapToModesAndAContextCountsOnTheMainThreadOnly)
{
    GameObject& context = MakeGameObject("Context");
    ScriptingObjectPtr managed = Wrap(context);
    // Pairs of log type and expected mode. Types 0 to 4 have a mode each, and numbers outside that
    // range, such as 9 and -1, get the same mode as type 1.
    const struct
    {
        int32_t type;
        uint32_t mode;
    } modes[] = {{0, 0x4100}, {1, 0x204000}, {2, 0x4200}, {3, 0x4400}, {4, 0x24000}, {9, 0x204000}, {-1, 0x204000}};
    for (const auto& m : modes)
    {
        log.Clear();
        // The text contains format specifiers and must arrive unchanged, so it can't have been
        // used as a format string on the way.
        CallInternalCall<void>("KestuEngine.DebugLogHandler::Internal_Log", m.type, String("%s%n text"), managed);
        ASSERT_EQ(log.Entries().size(), 1u) << m.type;
        EXPECT_EQ(log.Entries()[0].mode, m.mode) << m.type;
        EXPECT_EQ(log.Entries()[0].message, "%s%n text") << m.type;
        EXPECT_EQ(log.Entries()[0].instanceID, context.GetInstanceID()) << m.type;
        EXPECT_EQ(log.Entries()[0].line, 51) << m.type;
    }

    log.Clear();
    // The same managed object is passed from another thread, and the entry must carry instance ID
    // 0. The message itself is still logged. The entry is read straight after, so the helper has
    // to return after the thread's work is done.
    RunOnAttachedThread([&] { DebugLogHandlerBindings::Internal_Log(3, ScriptingStringNew("from a worker"), managed); });
    ASSERT_EQ(log.Entries().size(), 1u);
    EXPECT_EQ(log.Entries()[0].instanceID, 0);
}

TEST_F(ApplicationAndInputBindings, TheLogWriterPrintsTheTextAsItIs)
{
    CallInternalCall<void>("KestuEngine.KestuLogWriter::WriteStringToKestuLog", String("100% sure %s"));
    // A null string writes nothing. The console then holds exactly the first text, with no line
    // break added.
    CallInternalCall<void>("KestuEngine.KestuLogWriter::WriteStringToKestuLog", ScriptingStringPtr(nullptr));
    EXPECT_EQ(log.Console(), "100% sure %s");
}

TEST_F(ApplicationAndInputBindings, TimeReadsTheTimeManager)
{
    // One frame of a quarter second is run first, so the values differ from their start. The
    // unscaled delta must be that 0.25, while the others are compared with what the time manager
    // itself reports.
    RunFrame(0.25);
    EXPECT_FLOAT_EQ(CallInternalCall<float>("KestuEngine.Time::get_unscaledDeltaTime"), 0.25f);
    EXPECT_FLOAT_EQ(CallInternalCall<float>("KestuEngine.Time::get_deltaTime"), time.GetDeltaTime());
    EXPECT_EQ(CallInternalCall<int32_t>("KestuEngine.Time::get_frameCount"), time.GetFrameCount());
    EXPECT_FLOAT_EQ(CallInternalCall<float>("KestuEngine.Time::get_realtimeSinceStartup"), static_cast<float>(time.GetRealtime()));
}

TEST_F(ApplicationAndInputBindings, MouseAndCompositionValuesTravelThroughTheReferences)
{
    input.SetMousePosition(Vector2f(12.0f, 34.0f));
    // Starts with ones so that the z of 0 is seen to be written. The mouse position has two
    // components, and the third is filled in for the script's vector.
    Vector3f mouse(1.0f, 1.0f, 1.0f);
    CallInternalCall<void>("KestuEngine.Input::INTERNAL_get_mousePosition", &mouse);
    EXPECT_EQ(mouse, Vector3f(12.0f, 34.0f, 0.0f));
    const Vector2f cursor(3.0f, 4.0f);
    CallInternalCall<void>("KestuEngine.Input::INTERNAL_set_compositionCursorPos", &cursor);
    Vector2f read;
    CallInternalCall<void>("KestuEngine.Input::INTERNAL_get_compositionCursorPos", &read);
    EXPECT_EQ(read, cursor);
    CallInternalCall<void>("KestuEngine.Input::set_imeCompositionMode", int32_t(2));
    EXPECT_EQ(CallInternalCall<int32_t>("KestuEngine.Input::get_imeCompositionMode"), 2);
    // No mouse is reported although a position was just set, so scripts can't infer one from the
    // other.
    EXPECT_FALSE(CallInternalCall<bool>("KestuEngine.Input::get_mousePresent"));
    EXPECT_TRUE(CallInternalCall<bool>("KestuEngine.Input::get_touchSupported"));
}

// Fixture for the software keyboard. It places a view and matching screen bounds into global state
// before a test shows a keyboard, and takes them out again afterwards.
class TouchScreenKeyboardBindings : public ApplicationAndInputBindings
{
protected:
    TouchScreenKeyboardBindings() : mainView(MakeObject<UIView>(CGRectMake(0, 0, 320, 480))), saved(GetInputPlatformFacts())
    {
        GetInputPlatformFacts().mainView = mainView.get();
        UISoftwareKeyboard::shared().SetScreenBounds(CGRectMake(0, 0, 320, 480));
    }
    ~TouchScreenKeyboardBindings() override
    {
        // The delegate is destroyed once more after the keyboard is reset and the hidden flag
        // cleared, so none is left over from those calls. The saved facts come last, while the
        // view is still alive: members are released after this body, and by then the global facts
        // no longer point at the view.
        KeyboardDelegate::Destroy();
        UISoftwareKeyboard::shared().Reset();
        KeyboardSetInputHidden(false);
        KeyboardDelegate::Destroy();
        GetInputPlatformFacts() = saved;
    }

    StrongRef<UIView> mainView;
    // Copied in the initialiser list, before the constructor body replaces the main view, so it
    // holds the facts as they were before the test.
    InputPlatformFacts saved;
};

TEST_F(TouchScreenKeyboardBindings, WithoutANativeKeyboardTheCallsAnswerDefaults)
{
    // The holder has no native pointer because the constructor helper wasn't called for it.
    // Getters must answer an empty text or false, and setters must do nothing.
    ScriptingObjectPtr keyboard = NewHolder();
    EXPECT_EQ(ScriptingStringToString(CallInternalCall<ScriptingStringPtr>("KestuEngine.TouchScreenKeyboard::get_text", keyboard)), "");
    EXPECT_FALSE(CallInternalCall<bool>("KestuEngine.TouchScreenKeyboard::get_active", keyboard));
    EXPECT_FALSE(CallInternalCall<bool>("KestuEngine.TouchScreenKeyboard::get_done", keyboard));
    EXPECT_FALSE(CallInternalCall<bool>("KestuEngine.TouchScreenKeyboard::get_wasCanceled", keyboard));
    // The three calls share one catch, so an exception from any of them fails the test.
    EXPECT_FALSE(CatchScriptingException([&] {
                     CallInternalCall<void>("KestuEngine.TouchScreenKeyboard::set_text", keyboard, String("ignored"));
                     CallInternalCall<void>("KestuEngine.TouchScreenKeyboard::set_active", keyboard, true);
                     CallInternalCall<void>("KestuEngine.TouchScreenKeyboard::Destroy", keyboard);
                 }).Raised());
}

TEST_F(TouchScreenKeyboardBindings, TheConstructorShowsTheShellKeyboardAndDestroyClearsThePointer)
{
    ScriptingObjectPtr keyboard = NewHolder();
    // The two values that aren't 0 come out below as autocorrection and alert, while multiline
    // stays false.
    const TouchScreenKeyboardArguments arguments{0, 1, 0, 0, 1};
    CallInternalCall<void>("KestuEngine.TouchScreenKeyboard::TouchScreenKeyboard_InternalConstructorHelper", keyboard, &arguments, String("hello"),
                           String("type here"));
    // The helper stores the native keyboard in the managed object, and later calls find it there.
    // This pointer is read before Destroy and must not be used after it.
    const auto* native = static_cast<const TouchScreenKeyboard*>(ScriptingObjectGetCachedPtr(keyboard));
    ASSERT_NE(native, nullptr);
    EXPECT_EQ(native->placeholder, "type here");
    EXPECT_TRUE(native->autocorrection);
    EXPECT_TRUE(native->alert);
    EXPECT_FALSE(native->multiline);
    EXPECT_EQ(ScriptingStringToString(CallInternalCall<ScriptingStringPtr>("KestuEngine.TouchScreenKeyboard::get_text", keyboard)), "hello");
    CallInternalCall<void>("KestuEngine.TouchScreenKeyboard::set_text", keyboard, String("changed"));
    // Read from the keyboard module and not through the binding, which shows that the new text
    // reached the keyboard on screen.
    EXPECT_EQ(KeyboardGetText(), "changed");

    CallInternalCall<void>("KestuEngine.TouchScreenKeyboard::Destroy", keyboard);
    EXPECT_EQ(ScriptingObjectGetCachedPtr(keyboard), nullptr);
    // A second Destroy finds the cleared pointer and has nothing to do. The clearing is what keeps
    // the same native object from being destroyed twice.
    CallInternalCall<void>("KestuEngine.TouchScreenKeyboard::Destroy", keyboard);
}

TEST(UnhandledExceptionHandler, OffTheMainThreadItReturnsAndOnItTheProcessEnds)
{
    // This test has no fixture, so it asks for the test image itself before it makes scripting
    // strings and attaches a thread.
    GetBindingTestImage();
    RunOnAttachedThread([] {
        UnhandledExceptionHandlerBindings::NativeUnhandledExceptionHandler(ScriptingStringNew("E"), ScriptingStringNew("m"), ScriptingStringNew("s"));
    });
    // Off the main thread the handler returns without recording anything, so the crash record must
    // still be empty.
    EXPECT_EQ(GetCrashContextRecord().hasUnhandledException, 0);
    EXPECT_EQ(GetCrashContextRecord().exceptionTexts[0], nullptr);
    // In this style the child process starts the test program afresh and runs this test from the
    // top up to the exit check. The part with the worker thread therefore runs in the child as
    // well.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(CallInternalCall<void>("KestuEngine.UnhandledExceptionHandler::NativeUnhandledExceptionHandler", ScriptingStringNew("System.Exception"),
                                       ScriptingStringNew("boom"), ScriptingStringNew("at Game.Main()")),
                ::testing::ExitedWithCode(1), "");
}
}
