/*
 * Gives a display's rendering size in pixels as floats, falling back to the screen's size.
 */
#include "Scripts/UI/Core/TargetDisplay.h"

#include "PlatformLayer/Vurdel/VurdelArrays.h"
#include "Scripts/Engine/Camera.h"
#include "Scripts/Engine/Screen.h"
#include "Scripts/Engine/ScriptSupport.h"
#include "Scripts/UI/Core/ManagedCalls.h"

namespace KestuEngine::UI
{
Vector2_t TargetDisplayRenderingSize(int32_t displayIndex)
{
    VurdelArray* displays = StaticsOf<Display_t>().displays;
    // The test for a positive index comes before the unsigned cast, so a negative index cannot
    // reach the array. With two displays listed, index 1 reads the display, while 0 and 2 take the
    // screen's size.
    if (displayIndex > 0 && displays != nullptr && static_cast<uintptr_t>(displayIndex) < vurdel_array_length(displays))
    {
        static const auto renderingWidth = ClassBody<int32_t (*)(Display_t*)>(vurdel::ClassOf<Display_t>(), "get_renderingWidth", 0);
        static const auto renderingHeight = ClassBody<int32_t (*)(Display_t*)>(vurdel::ClassOf<Display_t>(), "get_renderingHeight", 0);
        Display_t* target = vurdel::ArrayAt<Display_t*>(displays, displayIndex);
        return Vector2_t{static_cast<float>(renderingWidth(target)), static_cast<float>(renderingHeight(target))};
    }
    return Vector2_t{static_cast<float>(Screen_get_width()), static_cast<float>(Screen_get_height())};
}
}
