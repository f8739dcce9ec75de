#pragma once
#include "Runtime/Core/Scripting/ScriptingTypes.h"
#include "Runtime/Core/Strings/String.h"
#include "Runtime/Scripting/ScriptingClassTableEntries.h"

#define SCRIPTING_METHOD SCRIPTING_TABLE_METHOD_MEMBER
struct WebRequestScriptMethods
{
#include "Runtime/Web/Requests/WebRequestScriptMethods.inc"
};
#undef SCRIPTING_METHOD

// Built on first use and again whenever the script classes are set up anew.
WebRequestScriptMethods& GetWebRequestScriptMethods();

// The redirect target: the location joined with the current URL by the
// script side. Main thread. Empty, with the exception logged, when the
// join fails.
core::string JoinRedirectUrl(const core::string& url, const core::string& location);
