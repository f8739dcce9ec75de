#include "Scripts/UI/Core/UILog.h"

#include "PlatformLayer/Vurdel/VurdelCorlib.h"
#include "PlatformLayer/Vurdel/VurdelRuntime.h"
#include "Scripts/Engine/Debug.h"
#include "Scripts/Engine/ScriptSupport.h"

namespace KestuEngine::UI
{
void LogErrorNaming(VurdelClass* klass, const char* constantName, VurdelObject* element)
{
    VurdelArray* inserts = vurdel::NewArray(vurdel::Corlib().object, 1);
    vurdel::ArraySetReference(inserts, 0, element);
    Debug_LogError(vurdel::FormatString(ClassLiteral(klass, constantName), inserts));
}

void LogCaughtException(VurdelException* exception, Object_t* context) { Debug_LogExceptionContext(exception, context); }
}
