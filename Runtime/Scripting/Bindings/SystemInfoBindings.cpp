#include "Runtime/Scripting/Bindings/ApplicationAndInputBindings.h"
#include "Runtime/Scripting/ScriptingStrings.h"
#include "Runtime/Settings/DeviceInformation.h"

int32_t SystemInfoBindings::get_operatingSystemFamily()
{
    return 0;
}

ScriptingStringPtr SystemInfoBindings::get_deviceModel()
{
    // The device information reads the model once and keeps it.
    const char* model = GetDeviceModel();
    return ScriptingStringNew(model != nullptr ? model : "");
}
