/*
 * Makes the on-screen controls visible and sees to it that the scene can deliver UI events to
 * them. Showing the controls runs both on enable and at start, while the search for an event
 * system runs at start only.
 */
#include "PlatformLayer/Vurdel/Vurdel.h"
#include "PlatformLayer/Vurdel/VurdelClassLibrary.h"
#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "PlatformLayer/Vurdel/VurdelRuntime.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/ScriptSupport.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/GameLiterals.h"
#include "Scripts/Game/VirtualInput/OnScreenControls.h"
#include "Scripts/UI/Events/EventSystem.h"
#include "Scripts/UI/Events/StandaloneInputModule.h"

using namespace KestuEngine;

namespace
{
// Every direct child of the rig shown.
void ShowControls(InputControlRig_t* self)
{
    // Only direct children are switched on; a deeper object that was itself set inactive stays so.
    Transform_t* rig = Component_get_transform(self);
    const int32_t count = Transform_get_childCount(rig);
    for (int32_t i = 0; i < count; ++i)
        GameObject_SetActive(Component_get_gameObject(Transform_GetChild(rig, i)), true);
}

void InputControlRig_OnEnable(InputControlRig_t* self)
{
    VURDEL_METHOD_FRAME(InputControlRig_OnEnable);
    ShowControls(self);
}

// A scene without an event system gets one, with the UI's standard input
// module.
void InputControlRig_Start(InputControlRig_t* self)
{
    VURDEL_METHOD_FRAME(InputControlRig_Start);
    ShowControls(self);
    VurdelClass* eventSystem = EventSystems::EventSystemClass();
    // An event system already in the scene is kept and nothing is added. The test goes through the
    // engine's own object-to-bool operator rather than a bare pointer comparison.
    if (Object_op_Implicit(Object_FindFirstObjectOfType(TypeObject(eventSystem))))
        return;
    // The native side allocates the object and then runs its constructor with the name, as the
    // managed new would do. Both components go on this one host, the event system first and its
    // input module after it.
    auto* host = static_cast<GameObject_t*>(vurdel::NewObject(vurdel::ClassOf<GameObject_t>()));
    GameObject_ctor(host, Literal(GameLiteral::EventSystemObject));
    GameObject_AddComponent(host, TypeObject(eventSystem));
    GameObject_AddComponent(host, TypeObject(EventSystems::StandaloneInputModuleClass()));
}
}

VURDEL_CLASS(InputControlRig_t, "Assembly - Game.dll", "public class InputControlRig : VurdelBehaviour")
{
    VURDEL_METHOD("private void OnEnable()", InputControlRig_OnEnable);
    VURDEL_METHOD("private void Start()", InputControlRig_Start);
}
