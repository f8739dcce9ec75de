/*
 * Keeps a single AppDomain object in a static field and the event's subscribers as one combined
 * delegate on it. Managed code reaches the accessors through the declarations at the end, while
 * the runtime calls RaiseUnhandledExceptionEvent, which builds the arguments and invokes that
 * delegate. Its result tells the caller whether the event took the exception: false means there
 * were no subscribers.
 */
#include <string>

#include "PlatformLayer/Foundation/PlatformLog.h"
#include "PlatformLayer/Vurdel/ClassLibrary/ClassLibraryInternal.h"
#include "PlatformLayer/Vurdel/VurdelCorlib.h"
#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "PlatformLayer/Vurdel/VurdelExceptions.h"
#include "PlatformLayer/Vurdel/VurdelInternal.h"
#include "PlatformLayer/Vurdel/VurdelRuntime.h"

// System.AppDomain with its unhandled-exception event, and the event's
// arguments. The runtime raises the event for every exception nobody caught
// (ReportUnhandledException).
namespace vurdel
{
namespace
{
struct AppDomain_t : VurdelObject
{
    VurdelObject* unhandledException;  // UnhandledExceptionEventHandler, null without subscribers
    // Overlaid on the class's static field data by a cast, so it describes storage the runtime
    // provides and is never created here.
    struct Statics
    {
        AppDomain_t* currentDomain;
    };
};

struct EventArgs_t : VurdelObject
{
};

struct UnhandledExceptionEventArgs_t : EventArgs_t
{
    VurdelObject* exception;
    bool isTerminating;
};

AppDomain_t* AppDomain_get_CurrentDomain()
{
    VurdelClass* klass = ClassOf<AppDomain_t>();
    // Has to come before the static data is used; it raises if the type initializer fails, so this
    // getter can throw.
    ClassInit(klass);
    auto* statics = static_cast<AppDomain_t::Statics*>(vurdel_class_get_static_field_data(klass));
    // The object is created on first use, and later calls return the same one, so subscribers
    // added through one call are found when the event is raised.
    if (statics->currentDomain == nullptr)
        statics->currentDomain = static_cast<AppDomain_t*>(NewObject(klass));
    return statics->currentDomain;
}

void AppDomain_add_UnhandledException(AppDomain_t* self, VurdelObject* value)
{
    // Combining yields a delegate to store back rather than changing the field in place; removal
    // works the same way.
    self->unhandledException = CombineDelegates(self->unhandledException, value);
}

void AppDomain_remove_UnhandledException(AppDomain_t* self, VurdelObject* value)
{
    self->unhandledException = RemoveDelegate(self->unhandledException, value);
}

void EventArgs_ctor(EventArgs_t*) {}

// Serves both managed callers, through its declaration, and the raise function below, which calls
// it directly after NewObject to fill the fields.
void UnhandledExceptionEventArgs_ctor(UnhandledExceptionEventArgs_t* self, VurdelObject* exception, bool isTerminating)
{
    self->exception = exception;
    self->isTerminating = isTerminating;
}
VurdelObject* UnhandledExceptionEventArgs_get_ExceptionObject(UnhandledExceptionEventArgs_t* self) { return self->exception; }
bool UnhandledExceptionEventArgs_get_IsTerminating(UnhandledExceptionEventArgs_t* self) { return self->isTerminating; }
}

// Being noexcept, it must stop managed exceptions here, or the process would terminate. The try
// block covers fetching the domain and allocating the arguments as well as the handlers.
bool RaiseUnhandledExceptionEvent(VurdelException* exception) noexcept
{
    try
    {
        AppDomain_t* domain = AppDomain_get_CurrentDomain();
        if (domain->unhandledException == nullptr)
            return false;
        auto* args = static_cast<UnhandledExceptionEventArgs_t*>(NewObject(ClassOf<UnhandledExceptionEventArgs_t>()));
        // Handlers always read IsTerminating as false for events raised here.
        UnhandledExceptionEventArgs_ctor(args, exception, false);
        // The order follows the delegate's signature, sender first and then the event arguments.
        void* arguments[] = {domain, args};
        InvokeDelegate(domain->unhandledException, arguments);
        return true;
    }
    catch (const VurdelManagedException& thrown)
    {
        // Only the class name of the new exception is logged; it is not reported as unhandled in
        // turn, which could raise the event again without end. The result is still true.
        const std::string className = GetClassFullName(thrown.GetException()->klass);
        PlatformLog("Vurdel: the unhandled-exception event raised %s", className.c_str());
        return true;
    }
}

// Each declaration ties a managed signature, given as text, to a C++ member or function, so a
// change to a parameter list or field type has to be made on both sides.
VURDEL_CLASS(AppDomain_t, "mscorlib.dll", "public sealed class System.AppDomain")
{
    VURDEL_FIELD("private UnhandledExceptionEventHandler UnhandledException", unhandledException);
    VURDEL_STATIC_FIELD("private static AppDomain currentDomain", currentDomain);
    VURDEL_METHOD("public static AppDomain get_CurrentDomain()", AppDomain_get_CurrentDomain);
    VURDEL_METHOD("public void add_UnhandledException(UnhandledExceptionEventHandler value)", AppDomain_add_UnhandledException);
    VURDEL_METHOD("public void remove_UnhandledException(UnhandledExceptionEventHandler value)", AppDomain_remove_UnhandledException);
}

VURDEL_CLASS(EventArgs_t, "mscorlib.dll", "[Serializable] public class System.EventArgs")
{
    VURDEL_METHOD("public .ctor()", EventArgs_ctor);
}

VURDEL_CLASS(UnhandledExceptionEventArgs_t, "mscorlib.dll", "[Serializable] public class System.UnhandledExceptionEventArgs : EventArgs")
{
    VURDEL_FIELD("private object _exception", exception);
    VURDEL_FIELD("private bool _isTerminating", isTerminating);
    VURDEL_METHOD("public .ctor(object exception, bool isTerminating)", UnhandledExceptionEventArgs_ctor);
    VURDEL_METHOD("public object get_ExceptionObject()", UnhandledExceptionEventArgs_get_ExceptionObject);
    VURDEL_METHOD("public bool get_IsTerminating()", UnhandledExceptionEventArgs_get_IsTerminating);
}

// The body is empty because no C++ struct or function here backs the delegate type; the code above
// handles its instances as plain VurdelObject pointers.
VURDEL_TYPE("mscorlib.dll", "public delegate void System.UnhandledExceptionEventHandler(object sender, UnhandledExceptionEventArgs e)") {}
}
