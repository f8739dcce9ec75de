#include <cstdint>

#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "PlatformLayer/Vurdel/VurdelRuntime.h"

namespace KestuEngine
{
namespace
{
// The state object a slider control keeps between GUI events while it is
// dragged: where the drag started and the value it started from.
struct SliderState_t : VurdelObject
{
    float dragStartPosition;
    float dragStartValue;
    bool isDragging;
};
}

VURDEL_CLASS(SliderState_t, "KestuEngine.dll", "internal class KestuEngine.SliderState")
{
    VURDEL_FIELD("public float dragStartPosition", dragStartPosition);
    VURDEL_FIELD("public float dragStartValue", dragStartValue);
    VURDEL_FIELD("public bool isDragging", isDragging);
}
}
