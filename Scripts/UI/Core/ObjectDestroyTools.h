#pragma once
#include "Scripts/Engine/EngineObject.h"

// KestuEngine.UI.Collections.ObjectDestroyTools: destruction that picks
// between at once and at the end of the frame. None is ignored. Main thread.
namespace KestuEngine::UI
{
// While playing, a game object leaves its parent first and goes at the end
// of the frame; outside play anything goes at once.
void ObjectDestroyTools_DestroySafely(Object_t* object);
// At once inside the editor, at the end of the frame otherwise.
void ObjectDestroyTools_DestroyNow(Object_t* object);
}
