/*
 * Turns its own object each frame so that it faces the target, and does nothing while there is
 * none. Hide only switches the object off; clearing the target is left to the caller.
 */
#include "Scripts/Game/Enemy/EnemyMarker.h"

#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "Scripts/Engine/Debug.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Quaternion.h"
#include "Scripts/Engine/ScriptValueTypes.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Engine/Vector.h"
#include "Scripts/Game/GameLookups.h"

using namespace KestuEngine;

void EnemyMarker_Update(EnemyMarker_t* self)
{
    VURDEL_METHOD_FRAME(EnemyMarker_Update);
    if (!Object_op_Implicit(self->target))
        return;
    Transform_t* own = TransformOf(self);
    const Vector3_t d = Vector3_Normalize(Vector3_op_Subtraction(Transform_get_position(TransformOf(self->target)), Transform_get_position(own)));
    Debug_Log(vurdel::Box(vurdel::ClassOf<Vector3_t>(), &d));
    // The marker's present up vector is passed back in, so its roll carries on from the last frame
    // instead of being reset to the world's up.
    Transform_set_rotation(own, Quaternion_LookRotation(d, Transform_get_up(own)));
}

void EnemyMarker_Hide(EnemyMarker_t* self) { VURDEL_METHOD_FRAME(EnemyMarker_Hide); SetShown(GameObjectOf(self), false); }

VURDEL_CLASS(EnemyMarker_t, "Assembly - Game.dll", "public class EnemyMarker : VurdelBehaviour")
{
    VURDEL_FIELD("public GameObject target", target);
    VURDEL_METHOD("private void Update()", EnemyMarker_Update);
    VURDEL_METHOD("public void Hide()", EnemyMarker_Hide);
}
