#pragma once
#include "Scripts/Engine/EngineObject.h"

// KestuEngine.UI.DefaultControlFactory: builds ready-to-use control
// hierarchies (panel, button, text, images, slider, scrollbar, toggle,
// input field, dropdown, scroll view) with fixed sizes, anchors, colours and
// the caller's sprites, and returns each root unparented at the origin.
// Nothing in the UI system calls it; content tools and tests do. Main thread.
namespace KestuEngine
{
struct Sprite_t;
}

namespace KestuEngine::UI
{
// The sprites the builders use, in their declared order.
struct ControlSprites_t
{
    vurdel::Ref<Sprite_t> standard;  // button, toggle box, slider fill, scrollbar thumb, dropdown and its template
    vurdel::Ref<Sprite_t> backdrop;  // panel, slider track, scrollbar track, scroll view
    vurdel::Ref<Sprite_t> entryBox;  // input field
    vurdel::Ref<Sprite_t> grip;      // slider knob
    vurdel::Ref<Sprite_t> tick;      // toggle and dropdown item check marks
    vurdel::Ref<Sprite_t> arrow;     // dropdown arrow
    vurdel::Ref<Sprite_t> viewMask;  // the dropdown's and the scroll view's viewport masks
};

GameObject_t* DefaultControlFactory_BuildPanel(ControlSprites_t sprites);
GameObject_t* DefaultControlFactory_BuildButton(ControlSprites_t sprites);
GameObject_t* DefaultControlFactory_BuildLabel(ControlSprites_t sprites);
GameObject_t* DefaultControlFactory_BuildImage(ControlSprites_t sprites);
GameObject_t* DefaultControlFactory_BuildRawImage(ControlSprites_t sprites);
GameObject_t* DefaultControlFactory_BuildSlider(ControlSprites_t sprites);
GameObject_t* DefaultControlFactory_BuildScrollbar(ControlSprites_t sprites);
GameObject_t* DefaultControlFactory_BuildToggle(ControlSprites_t sprites);
GameObject_t* DefaultControlFactory_BuildInputField(ControlSprites_t sprites);
GameObject_t* DefaultControlFactory_BuildDropdown(ControlSprites_t sprites);
GameObject_t* DefaultControlFactory_BuildScrollView(ControlSprites_t sprites);
// Parents the child without keeping its world position and gives it and
// every descendant the parent's layer; nothing for no parent.
void DefaultControlFactory_AttachUnder(GameObject_t* child, GameObject_t* parent);
}
