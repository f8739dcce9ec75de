#include "Runtime/Scripting/ScriptingObjects.h"

#include "PlatformLayer/Vurdel/Vurdel.h"
#include "Runtime/Scripting/ScriptingExceptions.h"

ScriptingObjectPtr ScriptingObjectNew(ScriptingClassPtr klass)
{
    return vurdel_object_new(klass);
}

ScriptingObjectPtr ScriptingObjectNewIfClass(ScriptingClassPtr klass)
{
    return klass != nullptr ? ScriptingObjectNew(klass) : nullptr;
}

void ScriptingObjectInvokeDefaultConstructor(ScriptingObjectPtr object)
{
    vurdel_runtime_object_init(object);
}

void ScriptingObjectConstructLogged(ScriptingObjectPtr object)
{
    if (object == nullptr)
        return;
    ScriptingExceptionPtr exception = nullptr;
    vurdel_runtime_object_init_exception(object, &exception);
    if (exception != nullptr)
        LogScriptingException(exception, 0, nullptr);
}

ScriptingClassPtr ScriptingObjectGetClass(ScriptingObjectPtr object)
{
    return vurdel_object_get_class(object);
}

ScriptingObjectPtr ScriptingObjectBox(ScriptingClassPtr klass, const void* valueAddress)
{
    return vurdel_value_box(klass, valueAddress);
}

void* ScriptingObjectUnbox(ScriptingObjectPtr object)
{
    return vurdel_object_unbox(object);
}

ScriptingMethodPtr ScriptingObjectGetVirtualMethod(ScriptingObjectPtr object, ScriptingMethodPtr method)
{
    return vurdel_object_get_virtual_method(object, method);
}
