/*
 * Fills the arena's base square with copies of one prefab in a single pass at start and wires up
 * each copy. The arena has to be found first because its baseExtent bounds the random positions.
 * Each copy then receives the two shared references, a magnet target and a wrapping mover.
 */
#include "Scripts/Game/Pieces/FieldPopulator.h"

#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Rect.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/Arena.h"
#include "Scripts/Game/GameLookups.h"
#include "Scripts/Game/Markers/GameMarkers.h"
#include "Scripts/Game/Pieces/WrapMover.h"
#include "Scripts/Game/Player/Magnet.h"

using namespace KestuEngine;

namespace
{
constexpr int32_t kFieldObjects = 100;

}

void FieldPopulator_Start(FieldPopulator_t* self)
{
    VURDEL_METHOD_FRAME(FieldPopulator_Start);
    self->arena = FindNamedComponent<Arena_t>(GameLiteral::ArenaObject);
    // Used as a half-width: a baseExtent of 50 puts x and y between -50 and 50.
    const float b = Checked(self->arena)->baseExtent;
    const Quaternion_t rotation = Transform_get_rotation(TransformOf(self));
    for (int32_t i = 0; i < kFieldObjects; ++i)
    {
        const float x = Random_Range(-b, b);
        const float y = Random_Range(-b, b);
        GameObject_t* made = Object_Instantiate_T(self->prefab, Vector3_t{x, y, 0.0f}, rotation);
        Transform_set_localScale(TransformOf(made), Vector3_t{1.0f, 1.0f, 1.0f});
        FieldMember_t* member = Checked(GameObject_GetComponent_T<FieldMember_t>(made));
        member->refA = self->refA;
        member->refB = self->refB;
        // Magnet_Update looks for a Player_t on this object, so refB has to carry one.
        Checked(GameObject_GetComponent_T<Magnet_t>(made))->playerObject = self->refB;
        // False keeps the copies wrapping at the level's starting half-width, so they do not close
        // in when breaking pieces shrink the arena.
        WrapMover_WrapOn(made, false);
    }
}

VURDEL_CLASS(FieldPopulator_t, "Assembly - Game.dll", "public class FieldPopulator : VurdelBehaviour")
{
    VURDEL_FIELD("public GameObject prefab", prefab);
    VURDEL_FIELD("public Arena arena", arena);
    VURDEL_FIELD("public GameObject refA", refA);
    VURDEL_FIELD("public GameObject refB", refB);
    VURDEL_METHOD("private void Start()", FieldPopulator_Start);
}
