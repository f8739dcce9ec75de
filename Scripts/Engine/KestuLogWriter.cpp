/*
 * Sends managed console output to the engine's log. A TextWriter subclass passes characters and
 * strings to one internal call, and KestuLogWriter_Init creates an instance and hands it to
 * Console.SetOut through the runtime. The class library's initializer reaches the same path by
 * calling KestuLogWriter_Init.
 */
#include "Scripts/Engine/KestuLogWriter.h"

#include <string_view>

#include "PlatformLayer/Vurdel/VurdelCorlib.h"
#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "PlatformLayer/Vurdel/VurdelMetadata.h"
#include "PlatformLayer/Vurdel/VurdelRuntime.h"
#include "Runtime/Scripting/Bindings/ApplicationAndInputBindings.h"
#include "Runtime/Scripting/InternalCalls/InternalCallCaller.h"

namespace KestuEngine
{
namespace
{
struct KestuLogWriter_t : VurdelObject
{
};

void WriteStringToKestuLog(VurdelString* s)
{
    KESTU_ICALL(ApplicationAndInputInternalCalls, "KestuEngine.KestuLogWriter::WriteStringToKestuLog(System.String)")(s);
}

void KestuLogWriter_ctor(KestuLogWriter_t*) {}
// A character becomes a string of one UTF-16 unit with its own log call, so a surrogate pair
// written unit by unit arrives as two strings.
void KestuLogWriter_WriteChar(KestuLogWriter_t*, char16_t value) { WriteStringToKestuLog(vurdel::NewStringUTF16(&value, 1)); }
void KestuLogWriter_WriteString(KestuLogWriter_t*, VurdelString* s) { WriteStringToKestuLog(s); }

// Takes the first method named SetOut without comparing parameters, and gives null when the walk
// ends without one. The iterator starts as null and carries the position from step to step.
const VurdelMethod* ConsoleSetOut()
{
    VurdelClass* console = vurdel_class_from_name(vurdel_get_corlib(), "System", "Console");
    void* iterator = nullptr;
    while (const VurdelMethod* method = vurdel_class_get_methods(console, &iterator))
    {
        if (std::string_view(method->name) == "SetOut")
            return method;
    }
    return nullptr;
}

void ClassLibraryInitializer_Init() { KestuLogWriter_Init(); }
}

void KestuLogWriter_Init()
{
    VurdelObject* writer = vurdel::NewObject(vurdel::ClassOf<KestuLogWriter_t>());
    KestuLogWriter_ctor(static_cast<KestuLogWriter_t*>(writer));
    void* arguments[] = {writer};
    // SetOut is static, so the instance is null and the constructed writer is the only argument.
    vurdel::Invoke(ConsoleSetOut(), nullptr, arguments);
}

VURDEL_CLASS(KestuLogWriter_t, "KestuEngine.dll", "internal sealed class KestuEngine.KestuLogWriter : System.IO.TextWriter")
{
    VURDEL_METHOD("public .ctor()", KestuLogWriter_ctor);
    VURDEL_METHOD("public static void Init()", KestuLogWriter_Init);
    VURDEL_METHOD("public override void Write(char value)", KestuLogWriter_WriteChar);
    VURDEL_METHOD("public override void Write(string s)", KestuLogWriter_WriteString);
    VURDEL_METHOD("private static void WriteStringToKestuLog(string s)", WriteStringToKestuLog);
}

VURDEL_TYPE("KestuEngine.dll", "internal static class KestuEngine.ClassLibraryInitializer")
{
    VURDEL_METHOD("private static void Init()", ClassLibraryInitializer_Init);
}
}
