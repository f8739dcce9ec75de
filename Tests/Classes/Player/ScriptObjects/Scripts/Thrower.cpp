#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "PlatformLayer/Vurdel/VurdelExceptions.h"
#include "Scripts/Engine/Behaviour.h"

// The player's end-to-end script of a failing Update: its first Update
// calls a method that raises, so the engine logs the exception with the
// frames it passed through; later Updates do nothing.
namespace EndToEnd
{
using namespace KestuEngine;

struct Thrower_t : VurdelBehaviour_t
{
    int32_t updates;
};

void Thrower_Fire(Thrower_t*, int32_t, Vector3_t)
{
    VURDEL_METHOD_FRAME(Thrower_Fire);
    vurdel::RaiseInvalidOperation("thrower: out of shots");
}

void Thrower_Update(Thrower_t* self)
{
    VURDEL_METHOD_FRAME(Thrower_Update);
    if (self->updates++ == 0)
        Thrower_Fire(self, 3, Vector3_t{1, 2, 3});
}

VURDEL_CLASS(Thrower_t, "Assembly - EndToEnd.dll", "public class EndToEnd.Thrower : VurdelBehaviour")
{
    VURDEL_FIELD("private int updates", updates);
    VURDEL_METHOD("private void Update()", Thrower_Update);
    VURDEL_METHOD("private void Fire(int shots, Vector3 at)", Thrower_Fire);
}
}
