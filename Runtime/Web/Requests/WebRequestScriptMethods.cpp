#include "Runtime/Web/Requests/WebRequestScriptMethods.h"

#include "Runtime/Scripting/ModuleScriptingClassBuilder.h"
#include "Runtime/Scripting/ScriptMethodCall.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/ScriptingStrings.h"

namespace
{
#define SCRIPTING_METHOD SCRIPTING_TABLE_METHOD_LOOKUP
void Fill(WebRequestScriptMethods& table)
{
#include "Runtime/Web/Requests/WebRequestScriptMethods.inc"
}
#undef SCRIPTING_METHOD
}

WebRequestScriptMethods& GetWebRequestScriptMethods()
{
    return ModuleScriptingClassTable<WebRequestScriptMethods, &Fill>::Get();
}

core::string JoinRedirectUrl(const core::string& url, const core::string& location)
{
    ScriptingMethodPtr redirectTo = GetWebRequestScriptMethods().webRequestUtils_RedirectTo;
    if (redirectTo == nullptr)
        return core::string(kMemWebRequest);
    ScriptMethodCall call;
    call.InitStatic(redirectTo);
    call.AddString(url.c_str());
    call.AddString(location.c_str());
    ScriptingExceptionPtr exception = nullptr;
    ScriptingObjectPtr joined = call.Invoke(&exception);
    if (exception != nullptr)
    {
        LogScriptingException(exception, 0, "KestuWebRequest redirect failed: ");
        return core::string(kMemWebRequest);
    }
    return core::string(ScriptingStringToString(reinterpret_cast<ScriptingStringPtr>(joined)), kMemWebRequest);
}
