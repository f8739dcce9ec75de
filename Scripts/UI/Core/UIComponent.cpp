/*
 * Registers the abstract base class of UI components with empty message hooks, and answers whether
 * a component is live or destroyed. The live test goes through virtual dispatch, so a derived
 * class can replace it, while the destroyed test is fixed.
 */
#include "Scripts/UI/Core/UIComponent.h"

#include "PlatformLayer/Vurdel/VurdelClassBuilder.h"
#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "Scripts/Engine/Behaviour.h"
#include "Scripts/Engine/ScriptSupport.h"

namespace KestuEngine::UI
{
namespace
{
// The message hooks do nothing here; derived components override them.
void UIComponent_Message(UIComponent_t*) {}
void UIComponent_ctor(UIComponent_t*) {}
bool UIComponent_IsLive_Base(UIComponent_t* self) { VURDEL_RECEIVER(UIComponent_IsLive_Base); return Behaviour_get_isActiveAndEnabled(self); }
}

// Native callers come through here to get the same answer as managed ones: the body is chosen by
// the class of self, and UIComponent_IsLive_Base runs just when no override exists.
bool UIComponent_IsLive(UIComponent_t* self)
{
    // The declaration is looked up once and kept; the body is resolved on each call, because it
    // depends on the object.
    static const VurdelMethod* isLive = vurdel::FindMethod(vurdel::ClassOf<UIComponent_t>(), "IsLive", 0);
    return reinterpret_cast<bool (*)(UIComponent_t*)>(VirtualBody(self, isLive))(self);
}

// Uses the engine's equality rather than a pointer test, since a component whose engine object is
// gone still has a non-null managed object.
bool UIComponent_HasBeenDestroyed(UIComponent_t* self) { VURDEL_RECEIVER(UIComponent_HasBeenDestroyed); return Object_op_Equality(self, nullptr); }

VURDEL_CLASS(UIComponent_t, "KestuEngine.UI.dll", "public abstract class KestuEngine.UI.UIComponent : VurdelBehaviour")
{
    VURDEL_METHOD("protected .ctor()", UIComponent_ctor);
    // The hooks can share one empty body because overriding goes by the declared name, not by the
    // native function.
    VURDEL_METHOD("protected virtual void Awake()", UIComponent_Message);
    VURDEL_METHOD("protected virtual void OnEnable()", UIComponent_Message);
    VURDEL_METHOD("protected virtual void Start()", UIComponent_Message);
    VURDEL_METHOD("protected virtual void OnDisable()", UIComponent_Message);
    VURDEL_METHOD("protected virtual void OnDestroy()", UIComponent_Message);
    VURDEL_METHOD("public virtual bool IsLive()", UIComponent_IsLive_Base);
    VURDEL_METHOD("protected virtual void OnRectTransformDimensionsChange()", UIComponent_Message);
    VURDEL_METHOD("protected virtual void OnBeforeTransformParentChanged()", UIComponent_Message);
    VURDEL_METHOD("protected virtual void OnTransformParentChanged()", UIComponent_Message);
    VURDEL_METHOD("protected virtual void OnDidApplyAnimationProperties()", UIComponent_Message);
    VURDEL_METHOD("protected virtual void OnCanvasGroupChanged()", UIComponent_Message);
    VURDEL_METHOD("protected virtual void OnCanvasHierarchyChanged()", UIComponent_Message);
    VURDEL_METHOD("public bool HasBeenDestroyed()", UIComponent_HasBeenDestroyed);
}
}
