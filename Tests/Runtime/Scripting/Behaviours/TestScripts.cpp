/*
 * Builds an image of small script classes whose methods are native functions that log their calls,
 * and hands the classes to the tests. Most methods go through Record, which appends "object
 * name:method" to ScriptCalls() and then runs the action set for exactly that text, so a test can
 * step in at a chosen call. Coroutines are Game.Steps enumerators, each holding the index of a
 * program and a step counter that MoveNext passes to it. The image is built once, on first use;
 * ResetTestScripts() clears the calls, the actions and the start program, but not the list of
 * programs.
 */
#include "Tests/Runtime/Scripting/Behaviours/TestScripts.h"

#include <map>

#include "PlatformLayer/Vurdel/VurdelCorlib.h"
#include "PlatformLayer/Vurdel/VurdelExceptions.h"
#include "PlatformLayer/Vurdel/VurdelImageBuilder.h"
#include "PlatformLayer/Vurdel/VurdelRuntime.h"
#include "Runtime/Scripting/Behaviours/VurdelBehaviour.h"
#include "Runtime/Scripting/ScriptingObjects.h"
#include "Tests/Support/Vurdel/EngineImage/TestEngineImage.h"
#include "Tests/Support/Vurdel/VurdelTestSupport.h"

namespace
{
// Must agree with the fields that Build() registers for Game.Steps, because NewSteps casts the
// managed object straight to this struct.
struct Steps_t : VurdelObject
{
    int32_t program;
    int32_t step;
    VurdelObject* current;
};

// Keyed by the whole text that Record puts together, such as "Changer:OnDisable", so an action
// belongs to one object name and one method, arguments included.
std::map<std::string, std::function<void()>>& Actions()
{
    static std::map<std::string, std::function<void()>> actions;
    return actions;
}

std::vector<CoroutineProgram>& Programs()
{
    static std::vector<CoroutineProgram> programs;
    return programs;
}

// Index of the program that Start of Game.CoroutineStart runs; a negative value selects the
// built-in one that yields once.
int s_StartProgram = -1;

// An unnamed object gives an empty string, while an instance with no behaviour behind it gives
// "<unbound>", so the two can be told apart in the recorded calls.
std::string NameOf(VurdelObject* self)
{
    const VurdelBehaviour* native = NativeOf(self);
    return native != nullptr ? native->GetName() : "<unbound>";
}

void Record(VurdelObject* self, const std::string& method)
{
    const std::string text = NameOf(self) + ":" + method;
    // Recorded before the action runs, so calls that the action sets off come after the one that
    // caused them.
    ScriptCalls().push_back(text);
    auto action = Actions().find(text);
    if (action != Actions().end() && action->second)
    {
        // A copy: the action may set actions itself.
        const std::function<void()> run = action->second;
        run();
    }
}

// Turns an argument into readable text: "null", the name of its native object, or the name of its
// class when it has no native object.
std::string NameOfObject(VurdelObject* object)
{
    if (object == nullptr)
        return "null";
    const Object* native = static_cast<const Object*>(ScriptingObjectGetCachedPtr(object));
    return native != nullptr ? native->GetName() : vurdel_class_get_name(vurdel_object_get_class(object));
}

// The recorded name is cut out of the function's own name. sizeof("Script_") is 8 with the
// terminator, so the text starts at index 7, and Script_Awake is recorded as "Awake".
#define RECORDING_BODY(Name)                   \
    void Name(VurdelObject* self)              \
    {                                          \
        VURDEL_METHOD_FRAME(Name);             \
        Record(self, &#Name[sizeof("Script_") - 1]); \
    }
RECORDING_BODY(Script_Awake)
RECORDING_BODY(Script_OnEnable)
RECORDING_BODY(Script_Start)
RECORDING_BODY(Script_Update)
RECORDING_BODY(Script_FixedUpdate)
RECORDING_BODY(Script_LateUpdate)
RECORDING_BODY(Script_OnDisable)
RECORDING_BODY(Script_OnDestroy)
RECORDING_BODY(Script_OnGUI)
RECORDING_BODY(Script_Plain)
RECORDING_BODY(Script_OnTestPlain)
RECORDING_BODY(Script_Ping)
RECORDING_BODY(Script_OnRenderObject)
#undef RECORDING_BODY

void Script_UpdateWithFrame(VurdelObject* self, int32_t frame) { Record(self, "Update(" + std::to_string(frame) + ")"); }
void Script_OnGUIWithInt(VurdelObject* self, int32_t value) { Record(self, "OnGUI(" + std::to_string(value) + ")"); }
void Script_Take(VurdelObject* self, int32_t value) { Record(self, "Take(" + std::to_string(value) + ")"); }
void Script_Named(VurdelObject* self, VurdelString* text) { Record(self, "Named(" + vurdel::ToUTF8(text) + ")"); }
void Script_OnTestTransform(VurdelObject* self, VurdelObject* component) { Record(self, "OnTestTransform(" + NameOfObject(component) + ")"); }
void Script_OnTestAny(VurdelObject* self, VurdelObject* value) { Record(self, "OnTestAny(" + NameOfObject(value) + ")"); }
void Script_OnTestFlag(VurdelObject* self, bool flag) { Record(self, std::string("OnTestFlag(") + (flag ? "true" : "false") + ")"); }
// This function and the next two record fixed text that spells out their own parameters. Should a
// message reach a method whose signature does not fit, the entry tells which one it was.
void Script_OnTestTwo(VurdelObject* self, int32_t, int32_t) { Record(self, "OnTestAny(int, int)"); }
void Script_OnTestPlainWithValue(VurdelObject* self, int32_t) { Record(self, "OnTestPlain(int)"); }
void Script_OnTestTransformWrong(VurdelObject* self, VurdelObject*) { Record(self, "OnTestTransform(GameObject)"); }
void Script_TwoRenderTextures(VurdelObject* self, VurdelObject* source, VurdelObject* destination)
{
    Record(self, "OnRenderImage(" + NameOfObject(source) + ", " + NameOfObject(destination) + ")");
}
void Script_OneBitStream(VurdelObject* self, VurdelObject*) { Record(self, "OnSerializeNetworkView"); }
// Ignores the array, which lets Build() bind it both to a float[] and to an int[] signature.
void Script_FilterRead(VurdelObject* self, VurdelArray*, int32_t) { Record(self, "OnAudioFilterRead"); }
void Script_OneInt(VurdelObject* self, int32_t) { Record(self, "OnRenderImage(int)"); }

void Script_FailingConstructor(VurdelObject* self)
{
    VURDEL_METHOD_FRAME(Script_FailingConstructor);
    // Recorded before raising, so the call is on the list even though construction fails.
    Record(self, ".ctor");
    vurdel::RaiseInvalidOperation("the constructor failed");
}

VurdelObject* Script_CoroutineStart(VurdelObject* self)
{
    Record(self, "Start");
    if (s_StartProgram < 0)
    {
        // Static, so the program is added once however often Start runs. Step 0 returns true with
        // nothing as the current object, step 1 returns false: one yield, then the end.
        static const int yieldOnce = AddCoroutineProgram([](int step, ScriptingObjectPtr& current) {
            current = nullptr;
            return step == 0;
        });
        return NewSteps(yieldOnce);
    }
    return NewSteps(s_StartProgram);
}

VurdelObject* Script_Run(VurdelObject* self, int32_t program)
{
    Record(self, "Run(" + std::to_string(program) + ")");
    return NewSteps(program);
}

VurdelObject* Script_Routine(VurdelObject* self)
{
    Record(self, "Routine");
    static const int yieldOnce = AddCoroutineProgram([](int step, ScriptingObjectPtr& current) {
        current = nullptr;
        return step == 0;
    });
    return NewSteps(yieldOnce);
}

// Leaves two entries for one delivery, "OnTestRoutine" and then "Routine", since Script_Routine
// records itself too.
VurdelObject* Script_OnTestRoutine(VurdelObject* self)
{
    Record(self, "OnTestRoutine");
    return Script_Routine(self);
}

bool Steps_MoveNext(Steps_t* self)
{
    VURDEL_METHOD_FRAME(Steps_MoveNext);
    // An index outside the list, -1 for instance, gives an enumerator that ends at its first
    // MoveNext.
    if (self->program < 0 || static_cast<size_t>(self->program) >= Programs().size())
        return false;
    // A copy: the program may add programs.
    const CoroutineProgram program = Programs()[static_cast<size_t>(self->program)];
    ScriptingObjectPtr current = nullptr;
    // The counter moves on before the program runs, so the first call passes 0 and the second 1,
    // and a program that advances the same enumerator again does not repeat its own step.
    const int step = self->step++;
    const bool moved = program(step, current);
    // Cleared at the end, so the last yielded object is not left behind as the current one.
    self->current = moved ? current : nullptr;
    return moved;
}

VurdelObject* Steps_get_Current(Steps_t* self) { return self->current; }
// Does nothing; it is there because IEnumerator requires the method.
void Steps_Reset(Steps_t*) {}

TestScripts Build()
{
    // Called for its effect only: the engine image holds the base classes that the scripts below
    // derive from.
    GetTestEngineImage();
    vurdel::ImageBuilder builder("Assembly - Game.dll", "KestuEngine");
    builder.Class("public class Game.Recorder : VurdelBehaviour")
        .Method<&Script_Awake>("public void Awake()")
        .Method<&Script_OnEnable>("public void OnEnable()")
        .Method<&Script_Start>("public void Start()")
        .Method<&Script_Update>("public void Update()")
        .Method<&Script_FixedUpdate>("public void FixedUpdate()")
        .Method<&Script_LateUpdate>("public void LateUpdate()")
        .Method<&Script_OnDisable>("public void OnDisable()")
        .Method<&Script_OnDestroy>("public void OnDestroy()");
    builder.Class("public class Game.Quiet : VurdelBehaviour").Method<&Script_Awake>("public void Awake()");
    builder.Class("public class Game.StartOnly : VurdelBehaviour").Method<&Script_Start>("public void Start()");
    builder.Class("public class Game.Settings : ScriptableObject")
        .Method<&Script_Awake>("public void Awake()")
        .Method<&Script_OnEnable>("public void OnEnable()")
        .Method<&Script_OnDisable>("public void OnDisable()")
        .Method<&Script_OnDestroy>("public void OnDestroy()");
    builder.Class("public abstract class Game.Shape : VurdelBehaviour").Method<&Script_Update>("public void Update()");
    builder.Class("public class Game.CoroutineStart : VurdelBehaviour")
        .Method<&Script_Awake>("public void Awake()")
        .Method<&Script_CoroutineStart>("public IEnumerator Start()");
    builder.Class("public class Game.BadUpdate : VurdelBehaviour").Method<&Script_UpdateWithFrame>("public void Update(int frame)");
    // This class and the next declare the same two overloads in opposite order, so a lookup that
    // simply took the first OnGUI would treat them differently.
    builder.Class("public class Game.GUIFirst : VurdelBehaviour")
        .Method<&Script_OnGUI>("public void OnGUI()")
        .Method<&Script_OnGUIWithInt>("public void OnGUI(int value)");
    builder.Class("public class Game.GUIIntFirst : VurdelBehaviour")
        .Method<&Script_OnGUIWithInt>("public void OnGUI(int value)")
        .Method<&Script_OnGUI>("public void OnGUI()");
    builder.Class("public class Game.Receiver : VurdelBehaviour")
        .Method<&Script_OnTestTransform>("public void OnTestTransform(Component component)")
        .Method<&Script_OnTestAny>("public void OnTestAny(object value)")
        .Method<&Script_OnTestFlag>("public void OnTestFlag(bool flag)")
        .Method<&Script_OnTestPlain>("public void OnTestPlain()")
        .Method<&Script_OnTestRoutine>("public IEnumerator OnTestRoutine()")
        .Method<&Script_Take>("public void Take(int value)")
        .Method<&Script_Plain>("public void Plain()")
        .Method<&Script_Named>("public void Named(string text)")
        .Method<&Script_Routine>("public IEnumerator Routine()")
        .Method<&Script_Ping>("[RPC] public void Ping()");
    // The names match test messages but the parameters do not: a GameObject where a Transform is
    // sent, two integers where one argument is sent, and an integer where nothing is sent.
    builder.Class("public class Game.Refused : VurdelBehaviour")
        .Method<&Script_OnTestTransformWrong>("public void OnTestTransform(GameObject gameObject)")
        .Method<&Script_OnTestTwo>("public void OnTestAny(int a, int b)")
        .Method<&Script_OnTestPlainWithValue>("public void OnTestPlain(int value)");
    builder.Class("public class Game.FailingConstructor : VurdelBehaviour")
        .Method<&Script_FailingConstructor>("public .ctor()")
        .Method<&Script_Awake>("public void Awake()");
    // Other is bound to Script_Routine, so calling it is recorded as "Routine".
    builder.Class("public class Game.Runner : VurdelBehaviour")
        .Method<&Script_Run>("public IEnumerator Run(int program)")
        .Method<&Script_Routine>("public IEnumerator Other()");
    {
        auto c = builder.Class<Steps_t>("public class Game.Steps : IEnumerator");
        VURDEL_FIELD("public int program", program);
        VURDEL_FIELD("public int step", step);
        VURDEL_FIELD("public object current", current);
        c.Method<&Steps_MoveNext>("public virtual bool MoveNext()")
            .Method<&Steps_get_Current>("public virtual object get_Current()")
            .Method<&Steps_Reset>("public virtual void Reset()");
    }
    builder.Class("public class Game.Filtered : VurdelBehaviour")
        .Method<&Script_TwoRenderTextures>("public void OnRenderImage(RenderTexture source, RenderTexture destination)")
        .Method<&Script_OneBitStream>("public void OnSerializeNetworkView(BitStream stream)")
        .Method<&Script_FilterRead>("public void OnAudioFilterRead(float[] data, int channels)")
        .Method<&Script_OnRenderObject>("public void OnRenderObject()")
        .Method<&Script_OnEnable>("public void OnEnable()")
        .Method<&Script_OnDisable>("public void OnDisable()");
    builder.Class("public class Game.FilteredWrong : VurdelBehaviour")
        .Method<&Script_OneInt>("public void OnRenderImage(int value)")
        .Method<&Script_FilterRead>("public void OnAudioFilterRead(int[] data, int channels)");

    VurdelImage* image = BuildTestImageOrAbort(builder, "the test script image");
    AddTestScriptImage(image);
    auto named = [image](const char* name) { return vurdel_class_from_name(image, "Game", name); };
    TestScripts scripts{};
    scripts.image = image;
    scripts.recorder = named("Recorder");
    scripts.quiet = named("Quiet");
    scripts.startOnly = named("StartOnly");
    scripts.settings = named("Settings");
    scripts.shape = named("Shape");
    scripts.coroutineStart = named("CoroutineStart");
    scripts.badUpdate = named("BadUpdate");
    scripts.guiFirst = named("GUIFirst");
    scripts.guiIntFirst = named("GUIIntFirst");
    scripts.receiver = named("Receiver");
    scripts.refused = named("Refused");
    scripts.failingConstructor = named("FailingConstructor");
    scripts.runner = named("Runner");
    scripts.steps = named("Steps");
    scripts.filtered = named("Filtered");
    return scripts;
}
}

const TestScripts& GetTestScripts()
{
    // Built by the first call and kept from then on, so the class pointers are the same in each
    // test.
    static const TestScripts scripts = Build();
    return scripts;
}

std::vector<std::string>& ScriptCalls()
{
    static std::vector<std::string> calls;
    return calls;
}

// A second action for the same call replaces the first, and an empty function counts as no action.
void SetScriptAction(const std::string& call, std::function<void()> action)
{
    Actions()[call] = std::move(action);
}

// The programs stay because the statics in Script_CoroutineStart and Script_Routine keep their
// indices; with the list emptied, those would name another program or none.
void ResetTestScripts()
{
    ScriptCalls().clear();
    Actions().clear();
    s_StartProgram = -1;
}

// The index returned is the program's handle: with two programs in the list, the next one gets 2.
int AddCoroutineProgram(CoroutineProgram program)
{
    Programs().push_back(std::move(program));
    return static_cast<int>(Programs().size()) - 1;
}

// Takes any index without checking it, as MoveNext does that. It needs the finished result of
// GetTestScripts(), so it must not be called while Build() is still running.
ScriptingObjectPtr NewSteps(int program)
{
    Steps_t* steps = reinterpret_cast<Steps_t*>(ScriptingObjectNew(GetTestScripts().steps));
    steps->program = program;
    steps->step = 0;
    steps->current = nullptr;
    return steps;
}

void SetStartProgram(int program) { s_StartProgram = program; }

// Gives null both for an instance with no native object, such as one a behaviour has let go, and
// for one whose native object is of another kind.
VurdelBehaviour* NativeOf(ScriptingObjectPtr instance)
{
    Object* native = static_cast<Object*>(ScriptingObjectGetCachedPtr(instance));
    return native != nullptr && native->IsDerivedFrom(&NativeType::VurdelBehaviour) ? static_cast<VurdelBehaviour*>(native) : nullptr;
}
