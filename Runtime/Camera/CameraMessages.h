#pragma once

#include "Runtime/Core/Scripting/ScriptingTypes.h"

class Camera;
class MessageIdentifier;

// The messages camera culling and rendering send: to the camera's game
// object before it culls and around its render, and to each visible renderer
// whose game object handles it.
extern MessageIdentifier kOnPreCull;           // "OnPreCull"
extern MessageIdentifier kOnWillRenderObject;  // "OnWillRenderObject"
extern MessageIdentifier kOnPreRender;         // "OnPreRender"
extern MessageIdentifier kOnPostRender;        // "OnPostRender"

// The camera's script-side event (its pre-cull, pre-render or post-render
// method), called with the camera's wrapper while the scripting side is up;
// nothing without the method or a wrapper. Main thread.
void FireCameraScriptEvent(Camera& camera, ScriptingMethodPtr method);
