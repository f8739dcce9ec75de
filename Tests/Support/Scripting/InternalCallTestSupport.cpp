/*
 * Runs a function and turns a managed exception into plain strings a test can compare.
 */
#include "Tests/Support/Scripting/InternalCallTestSupport.h"

#include "PlatformLayer/Vurdel/VurdelExceptions.h"
#include "Runtime/Scripting/ScriptingClasses.h"
#include "Runtime/Scripting/ScriptingObjects.h"
#include "Runtime/Scripting/ScriptingStrings.h"

CaughtScriptingException CatchScriptingException(const std::function<void()>& function)
{
    CaughtScriptingException caught;
    try
    {
        // Only the managed exception type is caught below; any other C++ exception passes on to
        // the caller.
        function();
    }
    catch (const VurdelManagedException& managed)
    {
        caught.exception = managed.GetException();
        ScriptingClassPtr klass = ScriptingObjectGetClass(reinterpret_cast<ScriptingObjectPtr>(caught.exception));
        // Namespace "System" and class "NullReferenceException" join as
        // "System.NullReferenceException".
        caught.className = std::string(ScriptingClassGetNamespace(klass)) + "." + ScriptingClassGetName(klass);
        caught.message = ScriptingStringToString(vurdel_exception_get_message(caught.exception)).c_str();
    }
    return caught;
}
