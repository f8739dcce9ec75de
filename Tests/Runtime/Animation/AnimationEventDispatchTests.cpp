/*
 * Checks how an animation event reaches script methods and how it is copied into a managed record.
 * Build declares script classes whose methods are native functions; the receiver's methods append
 * a line to the shared list behind Calls, and the dispatch cases fire an event through Fire and
 * compare that list with the expected calls. The list outlives a case, so the fixture's
 * constructor clears it. The last case uses the same fixture to look up shader property
 * identifiers from script strings.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "PlatformLayer/Vurdel/VurdelImageBuilder.h"
#include "PlatformLayer/Vurdel/VurdelRuntime.h"
#include "Runtime/Animation/AnimationEvents.h"
#include "Tests/Runtime/Animation/ManagedStateInfo.h"
#include "Runtime/Animation/ScriptShaderPropertyID.h"
#include "Runtime/GfxDevice/Programs/FastPropertyName.h"
#include "Runtime/Scripting/ScriptingStrings.h"
#include "Runtime/Core/GameObjects/AddingComponents.h"
#include "Runtime/Core/GameObjects/Transform/Transform.h"
#include "Runtime/Core/Objects/ExecutionRestrictions.h"
#include "Runtime/Scripting/Behaviours/VurdelBehaviour.h"
#include "Runtime/Scripting/ScriptingObjects.h"
#include "Scripts/Engine/AnimationEvent.h"
#include "Tests/Support/ObjectModel/ObjectModelTestEnvironment.h"
#include "Tests/Support/Scripting/World/ScriptedWorldTest.h"
#include "Tests/Support/Vurdel/EngineImage/TestEngineImage.h"
#include "Tests/Support/Vurdel/VurdelTestSupport.h"

namespace
{
std::vector<std::string>& Calls()
{
    static std::vector<std::string> calls;
    return calls;
}

struct Pair_t
{
    int32_t a;
    int32_t b;
};

// The receiver's methods report through here, so each expected list also checks the execution
// restrictions: a call made while immediate destruction is allowed adds a second entry,
// "unrestricted", and the comparison fails. An expected {"Dancer:Routine", "step 0"} therefore
// also says that Routine ran under the restriction.
void Record(VurdelObject* self, const std::string& call)
{
    Calls().push_back(NativeNameOf(self) + ":" + call);
    if ((GetExecutionRestrictions() & kRestrictImmediateDestruction) == 0)
        Calls().push_back("unrestricted");
}

void Step(VurdelObject* self) { Record(self, "Step"); }
// The engine's own event record: its function name and parameters as the event gave them.
void Hit(VurdelObject* self, KestuEngine::AnimationEvent_t* event)
{
    if (event == nullptr)
    {
        Record(self, "Hit(null)");
        return;
    }
    // The last number is the event's source as the scripts see it: 2 for an event from Fire, which
    // passes clip information and no state sender.
    Record(self, "Hit(" + vurdel::ToUTF8(event->functionName) + " " + std::to_string(event->intParameter) + " " +
                     vurdel::ToUTF8(event->stringParameter) + " by " + std::to_string(event->firedBy) + ")");
}
// std::to_string gives six decimals, so 2.5 becomes "2.500000" and the first four characters leave
// "2.50".
void Land(VurdelObject* self, float value) { Record(self, "Land(" + std::to_string(value).substr(0, 4) + ")"); }
void Count(VurdelObject* self, int32_t value) { Record(self, "Count(" + std::to_string(value) + ")"); }
void Say(VurdelObject* self, VurdelString* text) { Record(self, "Say(" + vurdel::ToUTF8(text) + ")"); }
void Hold(VurdelObject* self, VurdelObject* target) { Record(self, "Hold(" + NativeNameOf(target) + ")"); }
void Pick(VurdelObject* self, int32_t mode) { Record(self, "Pick(" + std::to_string(mode) + ")"); }
// Shaped and Twice exist to be refused, one for its struct parameter and the other for its two
// parameters; an entry from either in the list is a failure.
void Shaped(VurdelObject* self, Pair_t) { Record(self, "Shaped"); }
void Twice(VurdelObject* self, int32_t, int32_t) { Record(self, "Twice"); }

// A managed record with the fields of the scripts' AnimationEvent, in order.
using StateInfo_t = ManagedStateInfo;
struct ClipInfo_t
{
    int32_t clip;
    float weight;
};
// Objects from ScriptingObjectNew are cast to this type, so its fields must keep the order and
// types that Build declares for Game.EventRecord.
struct EventRecord_t : VurdelObject
{
    float time;
    VurdelString* functionName;
    VurdelString* stringParameter;
    VurdelObject* objectReferenceParameter;
    float floatParameter;
    int32_t intParameter;
    int32_t messageOptions;
    int32_t source;
    VurdelObject* stateSender;
    StateInfo_t stateInfo;
    ClipInfo_t clipInfo;
};

// An enumerator whose first step records itself and whose second ends it.
struct Steps_t : VurdelObject
{
    int32_t step;
};
// Set by Build, because Routine needs the class to create its enumerator and has no other way to
// reach the image.
ScriptingClassPtr s_StepsClass = nullptr;

// The post-increment makes the first call log "step 0" and return true, and the second log "step
// 1" and return false, which ends the enumerator. It writes to the list directly, so the
// restriction check in Record does not cover coroutine steps.
bool Steps_MoveNext(Steps_t* self)
{
    Calls().push_back("step " + std::to_string(self->step));
    return self->step++ == 0;
}
VurdelObject* Steps_get_Current(Steps_t*) { return nullptr; }
void Steps_Reset(Steps_t*) {}

VurdelObject* Routine(VurdelObject* self)
{
    Record(self, "Routine");
    Steps_t* steps = reinterpret_cast<Steps_t*>(ScriptingObjectNew(s_StepsClass));
    steps->step = 0;
    return steps;
}

struct EventScripts
{
    ScriptingClassPtr receiver;
    ScriptingClassPtr other;
    ScriptingClassPtr record;
};

// Binds the script declarations to the native functions above and loads the result as a test
// script image. Each signature string must agree with its function: "Mode mode" pairs with int32_t
// because the enum is declared over int.
EventScripts Build()
{
    GetTestEngineImage();
    vurdel::ImageBuilder builder("Assembly - AnimationEvents.dll", "KestuEngine");
    {
        auto c = builder.Class<Pair_t>("public struct Game.Pair");
        VURDEL_FIELD("public int a", a);
        VURDEL_FIELD("public int b", b);
    }
    builder.Class("public enum Game.Mode : int { Off, On }");
    builder.Class("public class Game.Receiver : VurdelBehaviour")
        .Method<&Step>("public void Step()")
        .Method<&Hit>("public void Hit(AnimationEvent e)")
        .Method<&Land>("public void Land(float value)")
        .Method<&Count>("public void Count(int value)")
        .Method<&Say>("public void Say(string text)")
        .Method<&Hold>("public void Hold(Component target)")
        .Method<&Pick>("public void Pick(Mode mode)")
        .Method<&Shaped>("public void Shaped(Pair pair)")
        .Method<&Twice>("public void Twice(int a, int b)")
        .Method<&Routine>("public IEnumerator Routine()");
    {
        auto c = builder.Class<Steps_t>("public class Game.Steps : IEnumerator");
        VURDEL_FIELD("public int step", step);
        c.Method<&Steps_MoveNext>("public virtual bool MoveNext()")
            .Method<&Steps_get_Current>("public virtual object get_Current()")
            .Method<&Steps_Reset>("public virtual void Reset()");
    }
    builder.Class("public class Game.Other : VurdelBehaviour").Method<&Step>("public void Step()");
    DeclareManagedStateInfo(builder);
    {
        auto c = builder.Class<ClipInfo_t>("public struct Game.ClipInfo");
        VURDEL_FIELD("public int clip", clip);
        VURDEL_FIELD("public float weight", weight);
    }
    {
        auto c = builder.Class<EventRecord_t>("public sealed class Game.EventRecord");
        VURDEL_FIELD("public float time", time);
        VURDEL_FIELD("public string functionName", functionName);
        VURDEL_FIELD("public string stringParameter", stringParameter);
        VURDEL_FIELD("public KestuEngine.Object objectReferenceParameter", objectReferenceParameter);
        VURDEL_FIELD("public float floatParameter", floatParameter);
        VURDEL_FIELD("public int intParameter", intParameter);
        VURDEL_FIELD("public int messageOptions", messageOptions);
        VURDEL_FIELD("public int source", source);
        VURDEL_FIELD("public KestuEngine.Object stateSender", stateSender);
        VURDEL_FIELD("public StateInfo stateInfo", stateInfo);
        VURDEL_FIELD("public ClipInfo clipInfo", clipInfo);
    }
    VurdelImage* image = BuildTestImageOrAbort(builder, "the animation event test image");
    AddTestScriptImage(image);
    s_StepsClass = vurdel_class_from_name(image, "Game", "Steps");
    return EventScripts{vurdel_class_from_name(image, "Game", "Receiver"), vurdel_class_from_name(image, "Game", "Other"),
                        vurdel_class_from_name(image, "Game", "EventRecord")};
}

const EventScripts& GetEventScripts()
{
    // A function-local static builds the image once, however many cases ask for it, so it is not
    // added to the script images a second time.
    static const EventScripts scripts = Build();
    return scripts;
}

class AnimationEventDispatch : public ScriptedWorldTest
{
protected:
    // The comma expression runs GetEventScripts before the base constructor, so the script image
    // is already added when ScriptedWorldTest is constructed; the scripts member is initialised
    // after the base and would come too late. The call list is static and still holds the previous
    // case's entries, hence the clear.
    AnimationEventDispatch() : ScriptedWorldTest((GetEventScripts(), kImagesLoaded)), scripts(GetEventScripts()) { Calls().clear(); }

    VurdelBehaviour& AddScript(GameObject& gameObject, ScriptingClassPtr klass)
    {
        return *static_cast<VurdelBehaviour*>(AddComponent(gameObject, &NativeType::VurdelBehaviour, klass));
    }

    // Fires an event of the function on the game object's transform as the receiver.
    void Fire(GameObject& gameObject, AnimationEvent& event)
    {
        // Both records live on this stack frame, while the event outlives the call and some cases
        // fire it again. The checks below make sure it keeps no pointer to them.
        AnimatorStateInfo state = {};
        AnimatorClipInfo info;
        DispatchAnimationEvent(event, *gameObject.QueryComponent<Transform>(), nullptr, &state, &info);
        EXPECT_EQ(event.stateInfo, nullptr) << "the runtime pointers are cleared after the dispatch";
        EXPECT_EQ(event.clipInfo, nullptr);
    }

    // Gives the number and string parameters values that differ, so the recorded call shows which
    // one the dispatch chose: 2.5 for a float, 7 for an int or enum, "left" for a string.
    static AnimationEvent EventOf(const char* function)
    {
        AnimationEvent event;
        event.functionName.assign(function);
        event.floatParameter = 2.5f;
        event.intParameter = 7;
        event.stringParameter.assign("left");
        return event;
    }

    const EventScripts& scripts;
};

using CallList = std::vector<std::string>;
} // namespace

TEST_F(AnimationEventDispatch, EachScriptWithTheMethodGetsTheArgumentItsParameterAsksFor)
{
    GameObject& dancer = MakeGameObject("Dancer");
    AddScript(dancer, scripts.receiver);
    AddScript(dancer, scripts.other);
    struct Case
    {
        const char* function;
        CallList calls;
    };
    // Step is in both script classes and so is called twice; Missing is in neither, and the other
    // names are in Receiver alone. Pick gets 7 although Mode declares just Off and On, so an enum
    // parameter takes the integer without a range check.
    const Case cases[] = {
        {"Step", {"Dancer:Step", "Dancer:Step"}},
        {"Land", {"Dancer:Land(2.50)"}},
        {"Count", {"Dancer:Count(7)"}},
        {"Say", {"Dancer:Say(left)"}},
        {"Pick", {"Dancer:Pick(7)"}},
        {"Hit", {"Dancer:Hit(Hit 7 left by 2)"}},
        {"Missing", {}},
    };
    for (const Case& c : cases)
    {
        Calls().clear();
        AnimationEvent event = EventOf(c.function);
        Fire(dancer, event);
        EXPECT_EQ(Calls(), c.calls) << c.function;
    }
    EXPECT_EQ(log.Entries().size(), 0u) << "a missing method is skipped silently";
}

TEST_F(AnimationEventDispatch, AnObjectParameterGetsTheReferencedObjectWhenItIsOfTheClass)
{
    GameObject& dancer = MakeGameObject("Dancer");
    AddScript(dancer, scripts.receiver);
    GameObject& prop = MakeGameObject("Prop");
    AnimationEvent event = EventOf("Hold");
    event.objectReferenceParameter = PPtr<Object>(prop.QueryComponent<Transform>());
    Fire(dancer, event);
    EXPECT_EQ(Calls(), (CallList{"Dancer:Hold(Prop)"}));

    Calls().clear();
    event.objectReferenceParameter = PPtr<Object>();
    Fire(dancer, event);
    EXPECT_EQ(Calls(), (CallList{"Dancer:Hold(null)"})) << "an empty reference passes null";

    Calls().clear();
    // The prop itself is a GameObject, while Hold asks for a Component. The mismatch skips the
    // call and logs a message, unlike the empty reference above, which is passed on as null.
    event.objectReferenceParameter = PPtr<Object>(&prop);
    Fire(dancer, event);
    EXPECT_TRUE(Calls().empty()) << "a game object is no component";
    EXPECT_EQ(log.CountContaining("Failed to call AnimationEvent Hold of class Receiver."), 1u);
}

TEST_F(AnimationEventDispatch, AnUnsupportedParameterIsReportedOncePerScriptAndCallsNothing)
{
    GameObject& dancer = MakeGameObject("Dancer");
    VurdelBehaviour& first = AddScript(dancer, scripts.receiver);
    AddScript(dancer, scripts.receiver);
    for (const char* function : {"Shaped", "Twice"})
    {
        // The log is cleared for each function so that the count of 2 stands for the two scripts;
        // the call list needs no clearing, as it must stay empty throughout.
        log.Clear();
        AnimationEvent event = EventOf(function);
        Fire(dancer, event);
        EXPECT_TRUE(Calls().empty()) << function;
        const std::string message = std::string("Failed to call AnimationEvent ") + function +
                                    " of class Receiver.\nThe function must have either 0 or 1 parameters and the parameter can only be: "
                                    "string, float, int, enum, Object and AnimationEvent.";
        EXPECT_EQ(log.CountContaining(message), 2u) << function;
        ASSERT_FALSE(log.Entries().empty());
        // The first entry names the script added first, so the reports follow the order of the
        // components and carry the script's own instance ID.
        EXPECT_EQ(log.Entries()[0].instanceID, first.GetInstanceID());
    }
}

TEST_F(AnimationEventDispatch, AFunctionReturningAnEnumeratorStartsACoroutine)
{
    GameObject& dancer = MakeGameObject("Dancer");
    AddScript(dancer, scripts.receiver);
    AnimationEvent event = EventOf("Routine");
    Fire(dancer, event);
    EXPECT_EQ(Calls(), (CallList{"Dancer:Routine", "step 0"})) << "the coroutine runs to its first yield at once";
    // The next frame resumes the enumerator, whose second MoveNext logs "step 1" and ends it.
    RunFrame();
    EXPECT_EQ(Calls().back(), "step 1");
}

TEST_F(AnimationEventDispatch, AnInactiveGameObjectReceivesNothing)
{
    GameObject& dancer = MakeGameObject("Dancer", nullptr, false);
    AddScript(dancer, scripts.receiver);
    AnimationEvent event = EventOf("Step");
    Fire(dancer, event);
    EXPECT_TRUE(Calls().empty());
}

TEST_F(AnimationEventDispatch, TheManagedRecordTakesTheEventsFieldsInOrder)
{
    GameObject& prop = MakeGameObject("Prop");
    AnimationEvent event = EventOf("Step");
    event.time = 0.75f;
    event.messageOptions = 3;
    event.objectReferenceParameter = PPtr<Object>(&prop);
    AnimatorStateInfo state = {};
    // Counting from 1 keeps neighbouring bytes different, so a state copied at a wrong offset or
    // cut short fails the memcmp below.
    for (size_t i = 0; i < sizeof(state.bytes); ++i)
        state.bytes[i] = static_cast<uint8_t>(i + 1);
    AnimatorClipInfo info;
    info.clipInstanceID = prop.GetInstanceID();
    info.weight = 0.5f;
    event.stateInfo = &state;
    event.clipInfo = &info;
    auto* record = reinterpret_cast<EventRecord_t*>(ScriptingObjectNew(scripts.record));
    ASSERT_NE(record, nullptr);
    ConvertAnimationEventToScripting(event, record);
    EXPECT_EQ(record->time, 0.75f);
    EXPECT_EQ(vurdel::ToUTF8(record->functionName), "Step");
    EXPECT_EQ(vurdel::ToUTF8(record->stringParameter), "left");
    EXPECT_EQ(NativeNameOf(record->objectReferenceParameter), "Prop");
    EXPECT_EQ(record->floatParameter, 2.5f);
    EXPECT_EQ(record->intParameter, 7);
    EXPECT_EQ(record->messageOptions, 3);
    EXPECT_EQ(record->source, 2) << "clip information without a state sender: the animator";
    EXPECT_EQ(record->stateSender, nullptr);
    EXPECT_EQ(std::memcmp(&record->stateInfo, state.bytes, sizeof(state.bytes)), 0);
    EXPECT_EQ(record->clipInfo.clip, prop.GetInstanceID());
    EXPECT_EQ(record->clipInfo.weight, 0.5f);

    // The same record is converted into again, so it still holds the earlier state and clip. The
    // zeros expected below show that absent data overwrites old values instead of leaving them.
    event.stateInfo = nullptr;
    info.clipInstanceID = 123456789;
    ConvertAnimationEventToScripting(event, record);
    EXPECT_EQ(record->clipInfo.clip, 0) << "a clip that no longer exists";
    EXPECT_EQ(record->stateInfo.w0, 0) << "no state record: zeros";
    event.clipInfo = nullptr;
    ConvertAnimationEventToScripting(event, record);
    EXPECT_EQ(record->source, 0);
}

// Script strings need the scripting runtime the dispatch cases start.
using ScriptShaderPropertyID = AnimationEventDispatch;

TEST_F(ScriptShaderPropertyID, AScriptNameGetsThePropertyTablesIdentifierAndNullGetsMinusOne)
{
    // Null can arrive in two ways, as no pointer to a string reference or as a reference that
    // holds null, and both give -1.
    EXPECT_EQ(ShaderPropertyIDForScriptString(nullptr), -1);
    ScriptingStringPtr none = nullptr;
    EXPECT_EQ(ShaderPropertyIDForScriptString(&none), -1);
    ScriptingStringPtr name = ScriptingStringNew("_AnimatedTint");
    const int32_t id = ShaderPropertyIDForScriptString(&name);
    EXPECT_NE(id, -1);
    // Comparing with FastPropertyName ties the script lookup to the table native code uses; a
    // separate numbering for scripts would fail here.
    EXPECT_EQ(id, FastPropertyName::FromName("_AnimatedTint").index);
    EXPECT_EQ(ShaderPropertyIDForScriptString(&name), id) << "a known name keeps its identifier";
}
