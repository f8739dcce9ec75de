/*
 * Builds a small script image in memory whose method bodies are plain C++ functions, for the
 * scripting bridge tests to call. GetScriptingTestClasses runs Build once, makes the image the
 * loaded image list and rebuilds the core module table. Bodies and tests talk through shared
 * statics: a test sets a switch or mode before a call and reads counters or recorded arguments
 * after it. Several bodies use class and method pointers that are filled in during this setup, so
 * they must not run before it.
 */
#include "Tests/Runtime/Scripting/ScriptingTestClasses.h"

#include <cstddef>

#include "PlatformLayer/Vurdel/VurdelClassBuilder.h"
#include "PlatformLayer/Vurdel/VurdelCorlib.h"
#include "PlatformLayer/Vurdel/VurdelExceptions.h"
#include "PlatformLayer/Vurdel/VurdelStackFrames.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Scripting/CoreModuleScriptingClasses.h"
#include "Runtime/Scripting/LoadedScriptingImages.h"

namespace
{
// Null until GetScriptingTestClasses has run; the attribute helper bodies compare classes against
// it, and the null value also marks the first call.
const ScriptingTestClasses* s_Classes = nullptr;
// The method pointers are filled in by Build and name the frame that a body pushes while it runs.
const VurdelMethod* s_ThrowMethod = nullptr;
const VurdelMethod* s_FailMethod = nullptr;
const VurdelMethod* s_LogMethod = nullptr;
const VurdelMethod* s_ExtractStackTraceMethod = nullptr;
int s_CountedCalls = 0;
// Keeps its value between calls and tests until SetScriptLogMode changes it.
uint32_t s_LogMode = kLogModeError;

const VurdelType* TypeOf(VurdelClass* klass) { return vurdel_class_get_type(klass); }
VurdelString* NewString(const std::string& text) { return vurdel::NewString(text.c_str()); }

// ---- KestuEngine.StackTraceUtility -------------------------------------------

VurdelString* ExtractStackTrace()
{
    // A C++ body leaves no managed frame by itself, so it pushes one for its own method.
    VurdelFrameScope frame(s_ExtractStackTraceMethod);
    if (GetStackTraceUtilityState().failExtractStackTrace)
        vurdel::RaiseInvalidOperation("no stack");
    // The log tests expect a trace that starts at the calling script method, without a line for
    // ExtractStackTrace itself.
    return vurdel_stack_trace_current(1);
}

VurdelString* PostprocessStacktrace(VurdelString* text, bool)
{
    StackTraceUtilityState& state = GetStackTraceUtilityState();
    // Counted before the failure switch is looked at, so failing calls count too.
    ++state.postprocessCalls;
    if (state.failPostprocess)
        vurdel::RaiseInvalidOperation("cannot postprocess");
    std::string result = vurdel::ToUTF8(text);
    // Removes each "at " wherever it stands, not just at the start of a line: "at A.B()\n" becomes
    // "processed:A.B()\n". Every pass shortens the text by three characters, so the loop ends.
    for (size_t at = result.find("at "); at != std::string::npos; at = result.find("at "))
        result.erase(at, 3);
    return NewString("processed:" + result);
}

void ExtractStringFromExceptionInternal(VurdelObject* exception, VurdelString** message, VurdelString** stackTrace)
{
    // Raises before either output is written, so the caller is left with whatever it put there.
    if (GetStackTraceUtilityState().failExtractString)
        vurdel::RaiseInvalidOperation("cannot extract");
    // The message is read straight from the exception's layout, so the object passed in has to be
    // an exception. An ArgumentException with "script failed" gives "ArgumentException: script
    // failed".
    VurdelException* managed = reinterpret_cast<VurdelException*>(exception);
    *message = NewString(std::string(vurdel_class_get_name(vurdel_object_get_class(exception))) + ": " + vurdel::ToUTF8(managed->message));
    *stackTrace = vurdel_exception_get_stack_trace(managed);
}

void SetProjectFolder(VurdelString* folder)
{
    StackTraceUtilityState& state = GetStackTraceUtilityState();
    // Lets a test see how often the folder was handed over, not just its last value.
    ++state.projectFolderCalls;
    state.projectFolder = vurdel::ToUTF8(folder);
}

// ---- KestuEngine.AttributeHelperEngine ---------------------------------------

VurdelClass* ClassOf(VurdelReflectionType* type)
{
    // The three attribute helper methods all resolve their type here, so passing Thrower makes any
    // of them raise.
    VurdelClass* klass = vurdel_class_from_system_type(type);
    if (klass == s_Classes->thrower)
        vurdel::RaiseInvalidOperation("attribute helper failed");
    return klass;
}

VurdelReflectionType* GetParentTypeDisallowingMultipleInclusion(VurdelReflectionType* type)
{
    // Derived is the one class with a parent to report; for other classes null means that there is
    // none.
    return ClassOf(type) == s_Classes->derived ? vurdel_type_get_object(TypeOf(s_Classes->base)) : nullptr;
}

VurdelArray* GetRequiredComponents(VurdelReflectionType* type)
{
    // Classes without requirements get null, not an empty array.
    if (ClassOf(type) != s_Classes->derived)
        return nullptr;
    VurdelArray* types = vurdel::NewArray(vurdel::Corlib().type, 2);
    VurdelReflectionType** elements = static_cast<VurdelReflectionType**>(VurdelArrayElements(types));
    // The order is fixed, Base and then Point, so a test can check elements by index.
    elements[0] = vurdel_type_get_object(TypeOf(s_Classes->base));
    elements[1] = vurdel_type_get_object(TypeOf(s_Classes->point));
    return types;
}

int32_t GetDefaultExecutionOrderFor(VurdelReflectionType* type)
{
    // A non-zero order for Derived alone tells a real answer apart from the default of 0.
    return ClassOf(type) == s_Classes->derived ? 7 : 0;
}

// ---- KestuEngine.Tests.Script ------------------------------------------------

void Fail(VurdelString* message)
{
    // The frame is on the stack when the exception is raised, which puts Fail into its stack
    // trace.
    VurdelFrameScope frame(s_FailMethod);
    vurdel::RaiseArgument(vurdel::ToUTF8(message).c_str());
}

// Goes through the runtime's Invoke instead of calling Fail directly, so the exception passes
// through a nested invocation and its trace shows Fail above Throw.
void Throw()
{
    VurdelFrameScope frame(s_ThrowMethod);
    // A reference argument is passed as the object pointer itself, not as the address of a
    // variable holding it.
    void* arguments[] = {NewString("script failed")};
    vurdel::Invoke(s_FailMethod, nullptr, arguments);
}

bool ReturnTrue() { return true; }
bool ReturnFalse() { return false; }
int32_t ReturnSeven() { return 7; }
// Never yields a result, so a caller that wants a bool has to look at the exception and not at the
// return value.
bool ThrowInsteadOfTrue()
{
    vurdel::RaiseInvalidOperation("thrown after deciding true");
}

int32_t CountedOne(int32_t a)
{
    // The three Counted bodies share this counter and nothing resets it, so a test should compare
    // the values before and after a call. Their sums show whether each argument arrived: 1, 2 and
    // 3 give 6.
    ++s_CountedCalls;
    return a;
}
int32_t CountedThree(int32_t a, int32_t b, int32_t c)
{
    ++s_CountedCalls;
    return a + b + c;
}
int32_t CountedFive(int32_t a, int32_t b, int32_t c, int32_t d, int32_t e)
{
    ++s_CountedCalls;
    return a + b + c + d + e;
}

void Record(bool flag, int32_t number, float real, VurdelString* text, VurdelObject* object, ScriptPoint point, VurdelArray* array,
            int32_t enumValue, int64_t wide, void* pointer, int32_t* byRef)
{
    // The text is copied into a std::string, while object, array and pointer are kept as bare
    // pointers, which is enough to compare identity. The by-reference result is written last: a
    // number of 21 stores 42 through byRef, which must not be null.
    GetRecordedArguments() = RecordedArguments{flag, number, real, vurdel::ToUTF8(text), object, point, array, enumValue, wide, pointer};
    *byRef = number * 2;
}

void LogFromScript(VurdelString* message)
{
    VurdelFrameScope frame(s_LogMethod);
    LogMessageWithLocation(vurdel::ToUTF8(message).c_str(), 0, "Script.cs", 12, s_LogMode);
}

// A method of a value type receives the address of the struct's data, so x and y are read
// directly: 3 and 4 give 7.
int32_t PointSum(ScriptPoint* self) { return self->x + self->y; }

// Declared on Base alone and returns its argument, so a call through Derived shows that the lookup
// reached the parent.
int32_t SharedOnBase(VurdelObject*, int32_t value) { return value; }
// Same name and parameters as the instance method below; the result, 1 or 2, tells which of the
// two a lookup chose.
int32_t DualStatic(int32_t) { return 1; }
int32_t DualInstance(VurdelObject*, int32_t) { return 2; }
// The two Pick overloads return their number of parameters, which again identifies the one that
// was found.
int32_t PickWithArgument(int32_t) { return 1; }
int32_t PickWithout() { return 0; }
void GenericDefinition() {}
void NotGeneric() {}

// Runs as the static constructor of FailingInit, so initialising that class raises instead of
// succeeding.
void FailingStaticConstructor() { vurdel::RaiseInvalidOperation("engine class failed"); }

// Declares the classes in dependency order: a class used as a parent, field type or parameter type
// is built before the one that names it.
ScriptingTestClasses Build()
{
    const VurdelCorlib& corlib = vurdel::Corlib();
    ScriptingTestClasses c{};
    c.image = vurdel::CreateImage("KestuEngine.dll");

    vurdel::ClassBuilder utility(c.image, "KestuEngine", "StackTraceUtility");
    utility.Method(vurdel::StaticMethod("ExtractStackTrace", &ExtractStackTrace, TypeOf(corlib.string), {}))
        .Method(vurdel::StaticMethod("PostprocessStacktrace", &PostprocessStacktrace, TypeOf(corlib.string), {TypeOf(corlib.string), TypeOf(corlib.boolean)}))
        .Method(vurdel::StaticMethod("ExtractStringFromExceptionInternal", &ExtractStringFromExceptionInternal, nullptr,
                                     {TypeOf(corlib.object), &corlib.string->byrefType, &corlib.string->byrefType}))
        .Method(vurdel::StaticMethod("SetProjectFolder", &SetProjectFolder, nullptr, {TypeOf(corlib.string)}));
    VurdelClass* utilityClass = utility.Build();
    // Possible only after Build has created the class; the same holds for the Script methods
    // looked up at the end.
    s_ExtractStackTraceMethod = vurdel::FindMethod(utilityClass, "ExtractStackTrace");

    vurdel::ClassBuilder helper(c.image, "KestuEngine", "AttributeHelperEngine");
    helper.Method(vurdel::StaticMethod("GetParentTypeDisallowingMultipleInclusion", &GetParentTypeDisallowingMultipleInclusion, TypeOf(corlib.type), {TypeOf(corlib.type)}))
        .Method(vurdel::StaticMethod("GetRequiredComponents", &GetRequiredComponents, TypeOf(vurdel_array_class_get(corlib.type, 1)), {TypeOf(corlib.type)}))
        .Method(vurdel::StaticMethod("GetDefaultExecutionOrderFor", &GetDefaultExecutionOrderFor, TypeOf(corlib.int32), {TypeOf(corlib.type)}));
    helper.Build();

    vurdel::ClassBuilder engineObject(c.image, "KestuEngine", "Object");
    // Kept in the result because FailingInit takes it as parent further down, which makes that
    // class an engine object class.
    c.engineObject = engineObject.Field("m_CachedPtr", TypeOf(corlib.intPtr)).Build();

    // Raised by RaiseKestuException; its constructors are System.Exception's.
    vurdel::ClassBuilder kestuException(c.image, "KestuEngine", "KestuException");
    kestuException.Parent(corlib.exception).Build();

    vurdel::ClassBuilder failingInit(c.image, "KestuEngine.Tests", "FailingInit");
    c.failingInit = failingInit.Parent(c.engineObject).Method(vurdel::StaticMethod(".cctor", &FailingStaticConstructor, nullptr, {})).Build();

    vurdel::ClassBuilder point(c.image, "KestuEngine.Tests", "Point");
    c.point = point.ValueType()
                  .Field("x", TypeOf(corlib.int32))
                  .Field("y", TypeOf(corlib.int32))
                  .Method(vurdel::InstanceMethod("Sum", &PointSum, TypeOf(corlib.int32), {}))
                  .Build();

    vurdel::ClassBuilder mode(c.image, "KestuEngine.Tests", "Mode");
    // Built before WithMode and Script, which use it as a field type and a parameter type.
    c.mode = mode.Enum(corlib.int64).Build();
    vurdel::ClassBuilder withMode(c.image, "KestuEngine.Tests", "WithMode");
    c.withMode = withMode.Field("mode", TypeOf(c.mode)).Build();

    vurdel::ClassBuilder base(c.image, "KestuEngine.Tests", "Base");
    c.base = base.Method(vurdel::InstanceMethod("Shared", &SharedOnBase, TypeOf(corlib.int32), {TypeOf(corlib.int32)})).Build();
    vurdel::ClassBuilder derived(c.image, "KestuEngine.Tests", "Derived");
    c.derived = derived.Parent(c.base).Build();
    vurdel::ClassBuilder thrower(c.image, "KestuEngine.Tests", "Thrower");
    // Has no members: ClassOf recognises it purely by identity.
    c.thrower = thrower.Build();

    vurdel::ClassBuilder dual(c.image, "KestuEngine.Tests", "Dual");
    // Both methods called Maybe are static and take no parameters. The generic definition is added
    // first, so a lookup that simply took the first match would return the wrong kind.
    vurdel::MethodDefinition generic = vurdel::StaticMethod("Maybe", &GenericDefinition, nullptr, {});
    // The flag has to be set before the definition is moved into the builder.
    generic.isGenericDefinition = true;
    c.dual = dual.Method(vurdel::StaticMethod("Dual", &DualStatic, TypeOf(corlib.int32), {TypeOf(corlib.int32)}))
                 .Method(vurdel::InstanceMethod("Dual", &DualInstance, TypeOf(corlib.int32), {TypeOf(corlib.int32)}))
                 .Method(vurdel::StaticMethod("Pick", &PickWithArgument, TypeOf(corlib.int32), {TypeOf(corlib.int32)}))
                 .Method(vurdel::StaticMethod("Pick", &PickWithout, TypeOf(corlib.int32), {}))
                 .Method(std::move(generic))
                 .Method(vurdel::StaticMethod("Maybe", &NotGeneric, nullptr, {}))
                 .Build();

    vurdel::ClassBuilder script(c.image, "KestuEngine.Tests", "Script");
    // The script methods that tests call by name. The by-reference parameter of Record uses the
    // byref type of Int32, and its array parameter the one-dimensional array class.
    script.Method(vurdel::StaticMethod("Throw", &Throw, nullptr, {}))
        .Method(vurdel::StaticMethod("Fail", &Fail, nullptr, {TypeOf(corlib.string)}))
        .Method(vurdel::StaticMethod("ReturnTrue", &ReturnTrue, TypeOf(corlib.boolean), {}))
        .Method(vurdel::StaticMethod("ReturnFalse", &ReturnFalse, TypeOf(corlib.boolean), {}))
        .Method(vurdel::StaticMethod("ReturnSeven", &ReturnSeven, TypeOf(corlib.int32), {}))
        .Method(vurdel::StaticMethod("ThrowInsteadOfTrue", &ThrowInsteadOfTrue, TypeOf(corlib.boolean), {}))
        .Method(vurdel::StaticMethod("CountedOne", &CountedOne, TypeOf(corlib.int32), {TypeOf(corlib.int32)}))
        .Method(vurdel::StaticMethod("CountedThree", &CountedThree, TypeOf(corlib.int32), {TypeOf(corlib.int32), TypeOf(corlib.int32), TypeOf(corlib.int32)}))
        .Method(vurdel::StaticMethod("CountedFive", &CountedFive, TypeOf(corlib.int32),
                                     {TypeOf(corlib.int32), TypeOf(corlib.int32), TypeOf(corlib.int32), TypeOf(corlib.int32), TypeOf(corlib.int32)}))
        .Method(vurdel::StaticMethod("Record", &Record, nullptr,
                                     {TypeOf(corlib.boolean), TypeOf(corlib.int32), TypeOf(corlib.single), TypeOf(corlib.string), TypeOf(corlib.object),
                                      TypeOf(c.point), TypeOf(vurdel_array_class_get(corlib.int32, 1)), TypeOf(c.mode), TypeOf(corlib.int64),
                                      TypeOf(corlib.intPtr), &corlib.int32->byrefType}))
        .Method(vurdel::StaticMethod("LogFromScript", &LogFromScript, nullptr, {TypeOf(corlib.string)}));
    c.script = script.Build();
    // The bodies read these pointers when they run, not when they are declared, so setting them
    // after the class is built is early enough.
    s_ThrowMethod = vurdel::FindMethod(c.script, "Throw");
    s_FailMethod = vurdel::FindMethod(c.script, "Fail");
    s_LogMethod = vurdel::FindMethod(c.script, "LogFromScript");
    return c;
}
}

const ScriptingTestClasses& GetScriptingTestClasses()
{
    // The language runs this initialiser once, so each caller sees the same classes and the image
    // is registered a single time.
    static const ScriptingTestClasses classes = [] {
        ScriptingTestClasses built = Build();
        dynamic_array<ScriptingImagePtr> images(kMemScriptManager);
        images.push_back(built.image);
        // Has to come before the module table is rebuilt, so that the rebuild finds this image in
        // the loaded list.
        SetLoadedScriptingImages(images);
        return built;
    }();
    if (s_Classes == nullptr)
    {
        // Set once the static is complete, and before the rebuild, so that no body can meet a null
        // class table from here on.
        s_Classes = &classes;
        RebuildCoreModuleScriptingClasses();
    }
    return classes;
}

RecordedArguments& GetRecordedArguments()
{
    // Holds the arguments of the latest Record call; a new call overwrites all of them.
    static RecordedArguments recorded;
    return recorded;
}

StackTraceUtilityState& GetStackTraceUtilityState()
{
    // Returned by reference, so a test can flip one switch or reset everything by assigning a
    // fresh StackTraceUtilityState.
    static StackTraceUtilityState state;
    return state;
}

int GetCountedCalls()
{
    return s_CountedCalls;
}

void SetScriptLogMode(uint32_t mode)
{
    s_LogMode = mode;
}
