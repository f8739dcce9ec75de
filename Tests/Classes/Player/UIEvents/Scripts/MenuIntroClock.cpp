#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "PlatformLayer/Vurdel/VurdelRuntime.h"
#include "Runtime/Scripting/Bindings/ApplicationAndInputBindings.h"
#include "Runtime/Scripting/InternalCalls/InternalCallCaller.h"
#include "Scripts/Engine/Behaviour.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Game/Menu/MenuController.h"

// Stands in for the menu intro's end event in the menu flow's test data:
// the player does not evaluate animators yet, so nothing plays the intro
// clip to its end. After `after` seconds of game time it calls the intro
// end on its own object once, as the clip's event would, and logs it.
namespace UIEndToEnd
{
using namespace KestuEngine;

struct MenuIntroClock_t : VurdelBehaviour_t
{
    float after;
    float elapsed;
    bool done;
};

void MenuIntroClock_ctor(MenuIntroClock_t* self) { VurdelBehaviour_ctor(self); }

void MenuIntroClock_Update(MenuIntroClock_t* self)
{
    VURDEL_METHOD_FRAME(MenuIntroClock_Update);
    if (self->done)
        return;
    self->elapsed += Time_get_deltaTime();
    if (self->elapsed < self->after)
        return;
    self->done = true;
    KESTU_ICALL(ApplicationAndInputInternalCalls, "KestuEngine.DebugLogHandler::Internal_Log(KestuEngine.LogType,System.String,KestuEngine.Object)")(
        3, vurdel::NewString("menu flow: intro end"), nullptr);
    MenuIntroEnd_Finish(Component_GetComponent_T<MenuIntroEnd_t>(self));
}

VURDEL_CLASS(MenuIntroClock_t, "Assembly - UIEndToEnd.dll", "public class UIEndToEnd.MenuIntroClock : VurdelBehaviour")
{
    VURDEL_FIELD("public float after", after);
    VURDEL_FIELD("private float elapsed", elapsed);
    VURDEL_FIELD("private bool done", done);
    VURDEL_METHOD("public .ctor()", MenuIntroClock_ctor);
    VURDEL_METHOD("private void Update()", MenuIntroClock_Update);
}
}
