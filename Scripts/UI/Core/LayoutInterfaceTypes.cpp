#include "PlatformLayer/Vurdel/VurdelDeclare.h"

// The layout interfaces of the UI image. They are declared with the core,
// whose drawable elements report sizes through them; the layout library
// holds the queries and rebuilds that call them.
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

VURDEL_TYPE("KestuEngine.UI.dll", "public interface KestuEngine.UI.ILayoutDriver")
{
    VURDEL_ABSTRACT_METHOD("void ApplyWidth()");
    VURDEL_ABSTRACT_METHOD("void ApplyHeight()");
}

// Marker interfaces: a group driver on a parent joins the parent's layout;
// a self driver is applied before the other drivers on its object.
VURDEL_TYPE("KestuEngine.UI.dll", "public interface KestuEngine.UI.ILayoutGroupDriver : ILayoutDriver") {}
VURDEL_TYPE("KestuEngine.UI.dll", "public interface KestuEngine.UI.ILayoutSelfDriver : ILayoutDriver") {}

VURDEL_TYPE("KestuEngine.UI.dll", "public interface KestuEngine.UI.ILayoutSkip")
{
    VURDEL_ABSTRACT_METHOD("bool get_skipsLayout()");
}
}
