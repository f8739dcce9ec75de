/*
 * Prints a script string to the console, passing it as an argument so that percent signs in it
 * stay literal; null prints nothing.
 */
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Scripting/Bindings/ApplicationAndInputBindings.h"
#include "Runtime/Scripting/ScriptingStrings.h"

void KestuLogWriterBindings::WriteStringToKestuLog(ScriptingStringPtr text)
{
    if (text == nullptr)
        return;
    PrintConsoleMessage("%s", ScriptingStringRefToString(&text).c_str());
}
