#pragma once
#include "PlatformLayer/Vurdel/VurdelClassLibrary.h"
#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "Scripts/Engine/EngineObject.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/ScriptSupport.h"

// What the controls share: the override of a declared virtual on the
// object's class, and the engine-object tests they make on every event.
namespace KestuEngine::UI
{
template <auto Body, typename Function = decltype(Body)>
Function ControlVirtual(VurdelObject* self)
{
    return reinterpret_cast<Function>(VirtualBody(self, vurdel::tMethodOf<Body>));
}

// The object itself; System.NullReferenceException for none.
using vurdel::Checked;

// None, or an engine object whose native half is gone.
inline bool IsGone(Object_t* object) { return Object_op_Equality(object, nullptr); }

// The IRebuildable members of a control that rebuilds nothing itself.
template <typename Control>
void NoRebuildStage(Control*, int32_t)
{
}
template <typename Control>
void NoPassDone(Control*)
{
}
template <typename Control>
Transform_t* OwnRebuildTransform(Control* self)
{
    return Component_get_transform(self);
}
}

// Inside a control's class declaration: its IRebuildable members, the stage
// work given (a control that rebuilds nothing passes NoRebuildStage<Control>).
#define CONTROL_REBUILDABLE_MEMBERS(Control, stageBody)                                            \
    c.Method<stageBody>("public virtual void RunRebuildStage(RebuildStage stage)");                \
    c.Method<&::KestuEngine::UI::OwnRebuildTransform<Control>>("public virtual Transform get_rebuildTransform()"); \
    c.Method<&::KestuEngine::UI::NoPassDone<Control>>("public virtual void OnLayoutPassDone()");   \
    c.Method<&::KestuEngine::UI::NoPassDone<Control>>("public virtual void OnGraphicPassDone()");  \
    c.Method<&::KestuEngine::UI::UIComponent_HasBeenDestroyed>("public bool HasBeenDestroyed()")
