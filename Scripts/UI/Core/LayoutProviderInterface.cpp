#include "PlatformLayer/Vurdel/VurdelDeclare.h"

// The interface through which an element reports its sizes to layout. It
// lives with the core, whose drawable elements implement it; the layout
// library's queries and rebuilds call it (Scripts/UI/Layout). A negative
// value leaves that size to the other providers on the object.
namespace KestuEngine::UI
{
VURDEL_TYPE("KestuEngine.UI.dll", "public interface KestuEngine.UI.ILayoutProvider")
{
    VURDEL_ABSTRACT_METHOD("void ComputeWidthInputs()");
    VURDEL_ABSTRACT_METHOD("void ComputeHeightInputs()");
    VURDEL_ABSTRACT_METHOD("float get_widthMinimum()");
    VURDEL_ABSTRACT_METHOD("float get_widthPreferred()");
    VURDEL_ABSTRACT_METHOD("float get_widthFlexible()");
    VURDEL_ABSTRACT_METHOD("float get_heightMinimum()");
    VURDEL_ABSTRACT_METHOD("float get_heightPreferred()");
    VURDEL_ABSTRACT_METHOD("float get_heightFlexible()");
    VURDEL_ABSTRACT_METHOD("int get_providerPriority()");
}
}
