/*
 * Lets C++ code call the interface methods of a managed element. Each function looks up the
 * interface's declared method once, asks for the body that the element's class gives it, and calls
 * that body with the element as receiver.
 */
#include "Scripts/UI/Core/Rebuildable.h"

#include "PlatformLayer/Vurdel/Vurdel.h"
#include "PlatformLayer/Vurdel/VurdelClassBuilder.h"
#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "Scripts/Engine/ScriptSupport.h"
#include "Scripts/UI/Core/UIImage.h"

namespace KestuEngine::UI
{
namespace
{
// Name and parameter count must match a method of the interface declared at the end of the file.
const VurdelMethod* Declared(const char* name, int32_t parameterCount) { return vurdel::FindMethod(RebuildableClass(), name, parameterCount); }

// The element class's body of the interface method.
template <typename Function>
Function ImplementationOf(VurdelObject* element, const VurdelMethod* declared)
{
    // The cast is unchecked: Function has to spell out the receiver first, then the method's
    // parameters and result.
    return reinterpret_cast<Function>(VirtualBody(element, declared));
}
}

VurdelClass* RebuildableClass()
{
    static VurdelClass* klass =
        vurdel_class_from_name(vurdel_assembly_get_image(vurdel_domain_assembly_open(vurdel_domain_get(), kUIImageName)), "KestuEngine.UI", "IRebuildable");
    return klass;
}

void Rebuildable_RunRebuildStage(VurdelObject* element, int32_t stage)
{
    // The declared method is the same for all elements and can be kept; the body depends on the
    // element's class and is looked up on each call.
    static const VurdelMethod* declared = Declared("RunRebuildStage", 1);
    ImplementationOf<void (*)(VurdelObject*, int32_t)>(element, declared)(element, stage);
}
Transform_t* Rebuildable_get_rebuildTransform(VurdelObject* element)
{
    static const VurdelMethod* declared = Declared("get_rebuildTransform", 0);
    return ImplementationOf<Transform_t* (*)(VurdelObject*)>(element, declared)(element);
}
void Rebuildable_OnLayoutPassDone(VurdelObject* element)
{
    static const VurdelMethod* declared = Declared("OnLayoutPassDone", 0);
    ImplementationOf<void (*)(VurdelObject*)>(element, declared)(element);
}
void Rebuildable_OnGraphicPassDone(VurdelObject* element)
{
    static const VurdelMethod* declared = Declared("OnGraphicPassDone", 0);
    ImplementationOf<void (*)(VurdelObject*)>(element, declared)(element);
}
bool Rebuildable_HasBeenDestroyed(VurdelObject* element)
{
    static const VurdelMethod* declared = Declared("HasBeenDestroyed", 0);
    return ImplementationOf<bool (*)(VurdelObject*)>(element, declared)(element);
}

// Stages cross this interface as plain integers, so the order here must match RebuildStage in the
// header, from LayoutPrepare as 0 to StageCount as 5.
VURDEL_TYPE("KestuEngine.UI.dll", "public enum KestuEngine.UI.RebuildStage { LayoutPrepare, LayoutCompute, LayoutFinish, RenderPrepare, RenderLate, StageCount }") {}

VURDEL_TYPE("KestuEngine.UI.dll", "public interface KestuEngine.UI.IRebuildable")
{
    VURDEL_ABSTRACT_METHOD("void RunRebuildStage(RebuildStage stage)");
    VURDEL_ABSTRACT_METHOD("Transform get_rebuildTransform()");
    VURDEL_ABSTRACT_METHOD("void OnLayoutPassDone()");
    VURDEL_ABSTRACT_METHOD("void OnGraphicPassDone()");
    VURDEL_ABSTRACT_METHOD("bool HasBeenDestroyed()");
}
}
