#include "Scripts/UI/Layout/LayoutInterfaces.h"

#include "PlatformLayer/Vurdel/Vurdel.h"
#include "PlatformLayer/Vurdel/VurdelClassBuilder.h"
#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "Scripts/Engine/ScriptSupport.h"
#include "Scripts/UI/Core/UIImage.h"

namespace KestuEngine::UI
{
namespace
{
VurdelClass* LayoutInterfaceNamed(const char* name)
{
    return vurdel_class_from_name(vurdel_assembly_get_image(vurdel_domain_assembly_open(vurdel_domain_get(), kUIImageName)), "KestuEngine.UI", name);
}

// The element class's body of the interface method; each call site keeps
// the last class it dispatched on with its body (classes never change once
// made), so a run of calls on one element class looks the body up once.
template <typename Function>
struct LayoutDispatch
{
    const VurdelMethod* declared = nullptr;
    VurdelClass* lastClass = nullptr;
    Function lastBody = nullptr;

    Function BodyFor(VurdelObject* element, VurdelClass* declaring, const char* name)
    {
        VurdelClass* klass = vurdel::CheckNotNull(element)->klass;
        if (klass == lastClass)
            return lastBody;
        if (declared == nullptr)
            declared = vurdel::FindMethod(declaring, name, 0);
        Function body = reinterpret_cast<Function>(VirtualBody(element, declared));
        lastClass = klass;
        lastBody = body;
        return body;
    }
};

// Layout runs on the main thread; the memo is per thread all the same.
#define KESTU_LAYOUT_CALL(Result, Function, declaring, name)                             \
    Result Function(VurdelObject* element)                                               \
    {                                                                                    \
        static thread_local LayoutDispatch<Result (*)(VurdelObject*)> dispatch;          \
        return dispatch.BodyFor(element, declaring(), name)(element);                    \
    }
}

VurdelClass* LayoutProviderClass()
{
    static VurdelClass* klass = LayoutInterfaceNamed("ILayoutProvider");
    return klass;
}
VurdelClass* LayoutDriverClass()
{
    static VurdelClass* klass = LayoutInterfaceNamed("ILayoutDriver");
    return klass;
}
VurdelClass* LayoutGroupDriverClass()
{
    static VurdelClass* klass = LayoutInterfaceNamed("ILayoutGroupDriver");
    return klass;
}
VurdelClass* LayoutSelfDriverClass()
{
    static VurdelClass* klass = LayoutInterfaceNamed("ILayoutSelfDriver");
    return klass;
}
VurdelClass* LayoutSkipClass()
{
    static VurdelClass* klass = LayoutInterfaceNamed("ILayoutSkip");
    return klass;
}

KESTU_LAYOUT_CALL(void, LayoutProvider_ComputeWidthInputs, LayoutProviderClass, "ComputeWidthInputs")
KESTU_LAYOUT_CALL(void, LayoutProvider_ComputeHeightInputs, LayoutProviderClass, "ComputeHeightInputs")
KESTU_LAYOUT_CALL(float, LayoutProvider_get_widthMinimum, LayoutProviderClass, "get_widthMinimum")
KESTU_LAYOUT_CALL(float, LayoutProvider_get_widthPreferred, LayoutProviderClass, "get_widthPreferred")
KESTU_LAYOUT_CALL(float, LayoutProvider_get_widthFlexible, LayoutProviderClass, "get_widthFlexible")
KESTU_LAYOUT_CALL(float, LayoutProvider_get_heightMinimum, LayoutProviderClass, "get_heightMinimum")
KESTU_LAYOUT_CALL(float, LayoutProvider_get_heightPreferred, LayoutProviderClass, "get_heightPreferred")
KESTU_LAYOUT_CALL(float, LayoutProvider_get_heightFlexible, LayoutProviderClass, "get_heightFlexible")
KESTU_LAYOUT_CALL(int32_t, LayoutProvider_get_providerPriority, LayoutProviderClass, "get_providerPriority")
KESTU_LAYOUT_CALL(void, LayoutDriver_ApplyWidth, LayoutDriverClass, "ApplyWidth")
KESTU_LAYOUT_CALL(void, LayoutDriver_ApplyHeight, LayoutDriverClass, "ApplyHeight")
KESTU_LAYOUT_CALL(bool, LayoutSkip_get_skipsLayout, LayoutSkipClass, "get_skipsLayout")

#undef KESTU_LAYOUT_CALL

// ILayoutProvider is declared with the core (LayoutProviderInterface.cpp): its drawable elements report sizes.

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
