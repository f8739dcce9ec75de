/*
 * Reports exceptions that no script code caught. RegisterUECatcher subscribes a managed delegate
 * to the current AppDomain's UnhandledException event; when the event fires, the handler logs the
 * whole chain of exceptions and then passes the outermost one's type, message and stack trace to
 * the native side. The delegate is shared through the managed class's static field.
 */
#include <string_view>

#include "PlatformLayer/Vurdel/VurdelClassLibrary.h"
#include "PlatformLayer/Vurdel/VurdelCorlib.h"
#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "PlatformLayer/Vurdel/VurdelExceptions.h"
#include "PlatformLayer/Vurdel/VurdelMetadata.h"
#include "PlatformLayer/Vurdel/VurdelRuntime.h"
#include "Runtime/Scripting/Bindings/ApplicationAndInputBindings.h"
#include "Runtime/Scripting/InternalCalls/InternalCallCaller.h"
#include "Scripts/Engine/KestuLogWriter.h"

namespace KestuEngine
{
namespace
{
// The managed class is static, so this type serves to name the class and its static block, not to
// describe instances.
struct UnhandledExceptionHandler_t : VurdelObject
{
    struct Statics
    {
        // Stays null until the first registration, then holds the one delegate that later
        // registrations reuse.
        VurdelObject* s_HandleUnhandledExceptionDelegate;
    };
};

// The event's arguments as the class library lays them out.
struct UnhandledExceptionEventArgs_t : VurdelObject
{
    // Declared as a plain object, so its type has to be tested before it is used as an exception.
    vurdel::Ref<VurdelObject> exception;
    bool isTerminating;
};

// All three strings may be null; the handler sends them so when there is no exception object to
// describe.
void NativeUnhandledExceptionHandler(VurdelString* exceptionType, VurdelString* message, VurdelString* stackTrace)
{
    KESTU_ICALL(ApplicationAndInputInternalCalls,
                "KestuEngine.UnhandledExceptionHandler::NativeUnhandledExceptionHandler(System.String,System.String,System.String)")(
        exceptionType, message, stackTrace);
}

void LogException(VurdelException* exception)
{
    // The second argument is the context object, and an unhandled exception has none to offer.
    KESTU_ICALL(ApplicationAndInputInternalCalls, "KestuEngine.DebugLogHandler::Internal_LogException(System.Exception,KestuEngine.Object)")(
        exception, nullptr);
}

// The outer exception first, then each inner one.
void PrintException(VurdelException* e)
{
    // A null e logs nothing. If A wraps B and B wraps C, three entries are logged: A, B, C.
    for (; e != nullptr; e = e->innerException)
        LogException(e);
}

UnhandledExceptionHandler_t::Statics& Statics()
{
    // The class is initialised before its static block is fetched, so callers get a reference into
    // initialised storage.
    VurdelClass* klass = vurdel::ClassOf<UnhandledExceptionHandler_t>();
    vurdel::ClassInit(klass);
    return *static_cast<UnhandledExceptionHandler_t::Statics*>(vurdel_class_get_static_field_data(klass));
}

// Returns the first method whose name matches, or null when the list runs out. Parameters are not
// compared, so it suits names without overloads.
const VurdelMethod* MethodNamed(VurdelClass* klass, const char* name)
{
    // A null iterator starts the walk; each call moves it on until a null method ends the loop.
    void* iterator = nullptr;
    while (const VurdelMethod* method = vurdel_class_get_methods(klass, &iterator))
    {
        if (std::string_view(method->name) == name)
            return method;
    }
    return nullptr;
}
}

void UnhandledExceptionHandler_HandleUnhandledException(VurdelObject* sender, VurdelObject* args)
{
    VURDEL_METHOD_FRAME(UnhandledExceptionHandler_HandleUnhandledException);
    (void)sender;
    // Null arguments are caught before the field is read. The cast itself checks nothing: it
    // relies on the event passing its own argument type.
    VurdelObject* object = static_cast<UnhandledExceptionEventArgs_t*>(vurdel::CheckNotNull(args))->exception;
    // With a null object, or one not derived from System.Exception, nothing is logged and the
    // native side still gets its call, with nulls.
    if (object == nullptr || vurdel_object_isinst(object, vurdel::Corlib().exception) == nullptr)
    {
        NativeUnhandledExceptionHandler(nullptr, nullptr, nullptr);
        return;
    }
    VurdelException* exception = static_cast<VurdelException*>(object);
    PrintException(exception);
    // The type name comes from the object's own class, so a derived exception is reported under
    // its derived name. Inner exceptions appear only in the log.
    NativeUnhandledExceptionHandler(vurdel::NewString(vurdel_class_get_name(exception->klass)), exception->message,
                                    vurdel_exception_get_stack_trace(exception));
}

void UnhandledExceptionHandler_RegisterUECatcher()
{
    UnhandledExceptionHandler_t::Statics& statics = Statics();
    if (statics.s_HandleUnhandledExceptionDelegate == nullptr)
    {
        VurdelClass* handlerClass = vurdel_class_from_name(vurdel_get_corlib(), "System", "UnhandledExceptionEventHandler");
        // The null target goes with a static handler, which has no instance to bind.
        statics.s_HandleUnhandledExceptionDelegate =
            vurdel::NewDelegate(handlerClass, nullptr, vurdel::tMethodOf<&UnhandledExceptionHandler_HandleUnhandledException>);
    }
    VurdelClass* domainClass = vurdel_class_from_name(vurdel_get_corlib(), "System", "AppDomain");
    // CurrentDomain is a static property, hence the null instance; the domain it returns is the
    // instance for the subscription below.
    VurdelObject* domain = vurdel::Invoke(MethodNamed(domainClass, "get_CurrentDomain"), nullptr, nullptr);
    // The delegate is a reference, so the array holds the object pointer itself, not the address
    // of a variable.
    void* arguments[] = {statics.s_HandleUnhandledExceptionDelegate};
    vurdel::Invoke(MethodNamed(domainClass, "add_UnhandledException"), domain, arguments);
}

VURDEL_CLASS(UnhandledExceptionHandler_t, "KestuEngine.dll", "internal static class KestuEngine.UnhandledExceptionHandler")
{
    VURDEL_STATIC_FIELD("private static UnhandledExceptionEventHandler s_HandleUnhandledExceptionDelegate", s_HandleUnhandledExceptionDelegate);
    VURDEL_METHOD("private static void RegisterUECatcher()", UnhandledExceptionHandler_RegisterUECatcher);
    VURDEL_METHOD("private static void HandleUnhandledException(object sender, UnhandledExceptionEventArgs args)",
                  UnhandledExceptionHandler_HandleUnhandledException);
    VURDEL_METHOD("private static void PrintException(Exception e)", PrintException);
    VURDEL_METHOD("private static void NativeUnhandledExceptionHandler(string managedExceptionType, string managedExceptionMessage, string managedExceptionStack)",
                  NativeUnhandledExceptionHandler);
}
}
