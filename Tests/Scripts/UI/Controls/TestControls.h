#pragma once
#include "PlatformLayer/Vurdel/VurdelClassLibrary.h"
#include "Scripts/Engine/EngineObject.h"

struct VurdelImage;

// The control tests' image: Tests.PlainGraphic (the base quad), the
// listener behaviour Tests.ControlListener and Tests.CountingButton, a
// Button whose ApplyStateVisuals only logs "<state>@<frame>".
struct ControlListener_t : KestuEngine::VurdelBehaviour_t
{
    VurdelString* label;
};

VurdelImage* TestControlImage();
VurdelClass* PlainGraphicClass();
VurdelClass* ControlListenerClass();
