/*
 * Follows text and exceptions from managed code to the engine's log and its handler for unhandled
 * exceptions. Console writes pass through the writer that KestuLogWriter_Init installs and are
 * read from a CapturedLog. Exceptions nobody catches reach a catcher subscribed once for the
 * suite, which ends in two internal calls that recorders replace here. The recorders append to
 * lists that live as long as the process, so a case clears the lists it reads before it starts.
 */
#include <string>
#include <vector>

#include "PlatformLayer/Vurdel/VurdelClassLibrary.h"
#include "PlatformLayer/Vurdel/VurdelCorlib.h"
#include "PlatformLayer/Vurdel/VurdelExceptions.h"
#include "PlatformLayer/Vurdel/VurdelInternal.h"
#include "PlatformLayer/Vurdel/VurdelMetadata.h"
#include "Scripts/Engine/KestuLogWriter.h"
#include "Tests/PlatformLayer/Vurdel/ClassLibraryTestSupport.h"
#include "Tests/Scripts/Engine/ScriptEngineTest.h"
#include "Tests/Support/CapturedLog.h"

using namespace KestuEngine;

namespace
{
// Holds UTF-8 copies, so the recorded text does not depend on the managed strings staying alive.
struct NativeHandlerCall
{
    std::string type, message, stackTrace;
};

std::vector<NativeHandlerCall>& NativeHandlerCalls()
{
    static std::vector<NativeHandlerCall> calls;
    return calls;
}

// Stands in for the engine's handler, which ends the process.
void RecordingNativeHandler(VurdelString* type, VurdelString* message, VurdelString* stackTrace)
{
    // A null string is recorded as empty text, which is how the case without an exception sees its
    // nulls.
    NativeHandlerCalls().push_back({vurdel::ToUTF8(type), vurdel::ToUTF8(message), vurdel::ToUTF8(stackTrace)});
}

std::vector<std::string>& LoggedExceptions()
{
    static std::vector<std::string> messages;
    return messages;
}

// Stands in for the engine's exception log, whose text extraction lives in
// managed code not built here.
void RecordingLogException(VurdelException* exception, VurdelObject*)
{
    LoggedExceptions().push_back(vurdel::ToUTF8(exception->message));
}

// Raises the exception and catches it on the spot, so that it has been thrown like a real one
// before it is handed to the unhandled event.
VurdelException* Raised(VurdelException* exception)
{
    try
    {
        vurdel::Raise(exception);
    }
    catch (const VurdelManagedException& thrown)
    {
        return thrown.GetException();
    }
}

class LogPathTest : public ScriptEngineTest
{
protected:
    static void SetUpTestSuite()
    {
        ScriptEngineTest::SetUpTestSuite();
        // The cast drops the signature, so the recorder's parameters must match the managed
        // declaration by hand.
        RegisterInternalCall("KestuEngine.UnhandledExceptionHandler::NativeUnhandledExceptionHandler",
                             reinterpret_cast<const void*>(&RecordingNativeHandler));
        RegisterInternalCall("KestuEngine.DebugLogHandler::Internal_LogException", reinterpret_cast<const void*>(&RecordingLogException));
        // The engine subscribes the catcher once, at start-up.
        static const bool subscribed = [] {
            // Subscribing again when the suite is repeated would report an exception twice and
            // break the checks for one call.
            UnhandledExceptionHandler_RegisterUECatcher();
            return true;
        }();
        (void)subscribed;
    }
};

TEST_F(LogPathTest, ConsoleWritesReachTheEngineLogWhole)
{
    KestuLogWriter_Init();
    CapturedLog log;
    VurdelClass* console = CorlibClass("System", "Console");
    VurdelString* line = vurdel::NewString("score 42");
    Call(MethodOf(console, "WriteLine", 1), nullptr, {line});
    Call(MethodOf(console, "Write", 1), nullptr, {line});
    // Both calls write the same text and the newline comes from WriteLine alone, so the log ends
    // without one.
    EXPECT_EQ(log.Console(), "score 42\nscore 42");
}

TEST_F(LogPathTest, OneCharacterWritesReachTheLogAsOneCharacterStrings)
{
    KestuLogWriter_Init();
    CapturedLog log;
    VurdelObject* out = Call(MethodOf(CorlibClass("System", "Console"), "get_Out", 0), nullptr, {}).value;
    ASSERT_NE(out, nullptr);
    const VurdelMethod* writeChar = nullptr;
    void* iterator = nullptr;
    // Write has several overloads with one parameter, so name and count do not settle it; the
    // parameter's class does. The name is compared first, so the parameter is read for methods
    // called Write alone.
    while (const VurdelMethod* method = vurdel_class_get_methods(out->klass, &iterator))
    {
        if (std::string(method->name) == "Write" && method->parameters[0].type->klass == vurdel::Corlib().charClass)
            writeChar = method;
    }
    ASSERT_NE(writeChar, nullptr);
    char16_t c = u'K';
    // A char is a value type and goes in by address.
    Call(writeChar, out, {&c});
    EXPECT_EQ(log.Console(), "K");
}

TEST_F(LogPathTest, AnUnhandledExceptionIsLoggedWithItsInnerOnesAndReportedOnce)
{
    NativeHandlerCalls().clear();
    LoggedExceptions().clear();
    VurdelException* innermost = vurdel::NewException(vurdel::Corlib().invalidOperationException, "innermost");
    VurdelException* inner = vurdel::NewException(vurdel::Corlib().argumentException, "inner");
    inner->innerException = innermost;
    // Only the outer exception is raised; the two inner ones are merely linked to it.
    VurdelException* outer = Raised(NewKestuException(vurdel::NewString("outer"), inner));
    ASSERT_TRUE(vurdel::RaiseUnhandledExceptionEvent(outer));

    // Logged from the outermost inwards, following innerException: three log lines, but one report
    // to the native handler, for the outer one.
    EXPECT_EQ(LoggedExceptions(), (std::vector<std::string>{"outer", "inner", "innermost"}));
    ASSERT_EQ(NativeHandlerCalls().size(), 1u);
    EXPECT_EQ(NativeHandlerCalls()[0].type, "KestuException");
    EXPECT_EQ(NativeHandlerCalls()[0].message, "outer");
    EXPECT_EQ(NativeHandlerCalls()[0].stackTrace, vurdel::ToUTF8(vurdel_exception_get_stack_trace(outer)));
}

TEST_F(LogPathTest, AnEventWithoutAnExceptionReportsNulls)
{
    NativeHandlerCalls().clear();
    // The object is made without running a constructor, so it carries no exception. The handler is
    // still called, with nulls.
    VurdelObject* args = vurdel::NewObject(CorlibClass("System", "UnhandledExceptionEventArgs"));
    UnhandledExceptionHandler_HandleUnhandledException(nullptr, args);
    ASSERT_EQ(NativeHandlerCalls().size(), 1u);
    EXPECT_EQ(NativeHandlerCalls()[0].type, "");
    // Null arguments are a different matter from arguments without an exception: they end in a
    // managed NullReferenceException.
    const CaughtScriptingException caught = CatchScriptingException([] { UnhandledExceptionHandler_HandleUnhandledException(nullptr, nullptr); });
    EXPECT_EQ(caught.className, "System.NullReferenceException");
}

TEST_F(LogPathTest, KestuExceptionCarriesEPointer)
{
    // The class is taken from a throwaway instance, so no lookup by name is needed.
    VurdelClass* klass = vurdel_object_get_class(NewKestuException(nullptr, nullptr));
    struct Case
    {
        uint32_t parameters;
        std::vector<void*> arguments;
    } cases[] = {{0, {}}, {1, {vurdel::NewString("m")}}, {2, {vurdel::NewString("m"), nullptr}}};
    for (const Case& c : cases)
    {
        VurdelObject* exception = vurdel::NewObject(klass);
        std::vector<void*> arguments = c.arguments;
        // Gives data() something to point at when the constructor takes no arguments. The method's
        // own parameter count decides how many entries count, so the extra one is not passed.
        arguments.push_back(nullptr);
        vurdel::Invoke(MethodOf(klass, ".ctor", c.parameters), exception, arguments.data());
        // As an unsigned number this is 0x80004003, the E_POINTER of the case's name. All three
        // constructors must set it.
        EXPECT_EQ(static_cast<VurdelException*>(exception)->hresult, -2147467261) << c.parameters;
        // Holds for the constructor without a message too, which has to supply a text of its own.
        EXPECT_NE(static_cast<VurdelException*>(exception)->message, nullptr);
    }
}
}

namespace
{
TEST_F(LogPathTest, AnExceptionNobodyCaughtReachesTheCatcher)
{
    NativeHandlerCalls().clear();
    VurdelClass* vector3 = vurdel_class_from_name(vurdel_assembly_get_image(vurdel_domain_assembly_open(vurdel_domain_get(), "KestuEngine.dll")),
                                                  "KestuEngine", "Vector3");
    // For a method of a value type the instance is the address of its raw data, here three floats,
    // with no boxing.
    float value[3] = {1, 2, 3};
    // Valid indices of a Vector3 are 0 to 2, so get_Item throws.
    int32_t index = 5;
    void* arguments[] = {&index};
    // The last argument is null, so the caller takes no exception back. It then counts as
    // unhandled and goes to the catcher.
    vurdel_runtime_invoke(MethodOf(vector3, "get_Item", 1), value, arguments, nullptr);
    ASSERT_EQ(NativeHandlerCalls().size(), 1u);
    EXPECT_EQ(NativeHandlerCalls()[0].type, "IndexOutOfRangeException");
    EXPECT_EQ(NativeHandlerCalls()[0].message, "Invalid Vector3 index!");
}
}
