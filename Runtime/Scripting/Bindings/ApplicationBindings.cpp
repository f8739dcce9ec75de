#include "Runtime/Core/Objects/GameManager.h"
#include "Runtime/PlayerLoop/PlayerLoop.h"
#include "Runtime/Scripting/Bindings/ApplicationAndInputBindings.h"

namespace
{
// Application.platform: the iPhone player on every platform the player runs on.
constexpr int32_t kRuntimePlatformIPhonePlayer = 8;
}

bool ApplicationBindings::get_isPlaying()
{
    return IsWorldPlaying();
}

bool ApplicationBindings::get_isEditor()
{
    return false;
}

int32_t ApplicationBindings::get_platform()
{
    return kRuntimePlatformIPhonePlayer;
}

void ApplicationBindings::set_targetFrameRate(int32_t value)
{
    // Also hands the rate to the application controller's display link.
    SetTargetFrameRate(value);
}
