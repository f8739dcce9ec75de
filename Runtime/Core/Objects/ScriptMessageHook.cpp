/*
 * Holds one process-wide hook pointer without locking; setting it replaces the previous one.
 */
#include "Runtime/Core/Objects/ScriptMessageHook.h"

namespace
{
ScriptMessageHook s_ScriptMessageHook = nullptr;
}

void SetScriptMessageHook(ScriptMessageHook hook) { s_ScriptMessageHook = hook; }
ScriptMessageHook GetScriptMessageHook() { return s_ScriptMessageHook; }
