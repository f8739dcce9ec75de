/*
 * Formats a class's constant text with objects and sends it to the engine's log, with or without a
 * context object, and passes caught exceptions on to the same log.
 */
#include "Scripts/UI/Core/UILog.h"

#include "PlatformLayer/Vurdel/VurdelCorlib.h"
#include "PlatformLayer/Vurdel/VurdelRuntime.h"
#include "Scripts/Engine/Debug.h"
#include "Scripts/Engine/ScriptSupport.h"

namespace KestuEngine::UI
{
void LogErrorNaming(VurdelClass* klass, const char* constantName, VurdelObject* element)
{
    // The formatter takes its inserts as an object array, so even a single element is wrapped in
    // one.
    VurdelArray* inserts = vurdel::NewArray(vurdel::Corlib().object, 1);
    vurdel::ArraySetReference(inserts, 0, element);
    Debug_LogError(vurdel::FormatString(ClassLiteral(klass, constantName), inserts));
}

void LogErrorWithContext(VurdelClass* klass, const char* constantName, std::initializer_list<VurdelObject*> inserts, Object_t* context)
{
    VurdelArray* array = vurdel::NewArray(vurdel::Corlib().object, static_cast<intptr_t>(inserts.size()));
    // The position in the list decides the placeholder: the first insert fills {0}, the second
    // {1}.
    intptr_t index = 0;
    for (VurdelObject* insert : inserts)
        vurdel::ArraySetReference(array, index++, insert);
    Debug_LogErrorContext(vurdel::FormatString(ClassLiteral(klass, constantName), array), context);
}

void LogCaughtException(VurdelException* exception, Object_t* context) { Debug_LogExceptionContext(exception, context); }
}
