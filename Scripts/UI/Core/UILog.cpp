#include "Scripts/UI/Core/UILog.h"

#include "PlatformLayer/Vurdel/VurdelCorlib.h"
#include "PlatformLayer/Vurdel/VurdelRuntime.h"
#include "Runtime/Scripting/Bindings/ApplicationAndInputBindings.h"
#include "Runtime/Scripting/InternalCalls/InternalCallCaller.h"
#include "Scripts/Engine/ScriptSupport.h"

namespace KestuEngine::UI
{
namespace
{
constexpr int32_t kLogTypeError = 0;
}

void LogErrorNaming(VurdelClass* klass, const char* constantName, VurdelObject* element)
{
    VurdelArray* inserts = vurdel::NewArray(vurdel::Corlib().object, 1);
    vurdel::ArraySetReference(inserts, 0, element);
    VurdelString* text = vurdel::FormatString(ClassLiteral(klass, constantName), inserts);
    KESTU_ICALL(ApplicationAndInputInternalCalls, "KestuEngine.DebugLogHandler::Internal_Log(KestuEngine.LogType,System.String,KestuEngine.Object)")(
        kLogTypeError, text, nullptr);
}

void LogCaughtException(VurdelException* exception, Object_t* context)
{
    KESTU_ICALL(ApplicationAndInputInternalCalls, "KestuEngine.DebugLogHandler::Internal_LogException(System.Exception,KestuEngine.Object)")(exception,
                                                                                                                                           context);
}
}
