#pragma once
#include "Scripts/Engine/EngineObject.h"

// KestuEngine.UI.UIComponent: the base behaviour of every UI component. It
// gives the engine's component messages empty virtual hooks and adds two
// tests. Main thread.
namespace KestuEngine::UI
{
struct UIComponent_t : VurdelBehaviour_t
{
};

// Enabled, and its game object active in the hierarchy (virtual).
bool UIComponent_IsLive(UIComponent_t* self);
// The engine object behind the component is gone.
bool UIComponent_HasBeenDestroyed(UIComponent_t* self);
}
