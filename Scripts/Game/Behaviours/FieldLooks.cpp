/*
 * Does nearly all its work once, in Start: a renderer gets its material, a star draws the size
 * that decides its scale and detail, and a field fills itself with copies of a prefab. Only the
 * star also works per frame, watching the distance to its reference object. The score reset writes
 * class statics rather than its own object, so it affects the whole game whichever object carries
 * it.
 */
#include "PlatformLayer/Vurdel/VurdelClassLibrary.h"
#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "Scripts/Engine/Behaviour.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Rect.h"
#include "Scripts/Engine/RenderingObjects.h"
#include "Scripts/Engine/ScriptSupport.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Engine/Vector.h"
#include "Scripts/Game/Behaviours/SmallBehaviours.h"
#include "Scripts/Game/GameLookups.h"
#include "Scripts/Game/ScoreState.h"

// The looks of the field's objects (a random material, the stars and their
// field) and the score's reset at the start of a game.
using namespace KestuEngine;

namespace
{
// The materials past the third are never chosen.
constexpr int32_t kRandomMaterialChoices = 3;
void RandomMaterial_Start(RandomMaterial_t* self)
{
    VURDEL_METHOD_FRAME(RandomMaterial_Start);
    auto* renderer = Checked(Component_GetComponent_T<Renderer_t>(self));
    // The upper bound is exclusive, so the choice is 0, 1 or 2 and the array must hold at least
    // three materials.
    const int32_t choice = Random_RangeInt(0, kRandomMaterialChoices);
    Renderer_set_material(renderer, vurdel::ArrayAt<Material_t*>(self->materials, choice));
}

// The smaller stars keep their detail; a star the player reaches jumps away.
constexpr float kStarDetailLimit = 0.6f;
void Star_Start(Star_t* self)
{
    VURDEL_METHOD_FRAME(Star_Start);
    self->size = Random_Range(0.2f, 1.0f);
    // The companion gets the drawn size, not the scale worked out below, and has to sit on the
    // same object.
    Checked(Component_GetComponent_T<StarSize_t>(self))->size = self->size;
    // Maps sizes 0.2 to 1.0 onto scales 0.225 to 0.725: 0.2 / 1.6 + 0.1 = 0.225.
    const float scale = self->size / 1.6f + 0.1f;
    Transform_set_localScale(TransformOf(self), Vector3_t{scale, scale, scale});
    if (self->size > kStarDetailLimit)
        Behaviour_set_enabled(Checked(self->detail), false);
}
void Star_Update(Star_t* self)
{
    VURDEL_METHOD_FRAME(Star_Update);
    Transform_t* own = TransformOf(self);
    // The distance includes z, so a star whose depth differs from the reference's by 1 or more
    // never jumps.
    if (Vector3_Distance(Transform_get_position(own), Transform_get_position(TransformOf(self->reference))) >= 1.0f)
        return;
    // Whole numbers from -29 to 28, as the upper bound is exclusive. The new place is not compared
    // with the reference's position.
    const auto x = static_cast<float>(Random_RangeInt(-29, 29));
    const auto y = static_cast<float>(Random_RangeInt(-29, 29));
    Transform_set_position(own, Vector3_t{x, y, 0.0f});
}

void StarField_Start(StarField_t* self)
{
    VURDEL_METHOD_FRAME(StarField_Start);
    const Quaternion_t rotation = Transform_get_rotation(TransformOf(self));
    for (int32_t i = 0; i < kStarFieldCount; ++i)
    {
        const float x = Random_Range(-5.0f, 5.0f);
        const float y = Random_Range(-5.0f, 5.0f);
        // The copies take the field's rotation but not its position: x and y are drawn around the
        // origin.
        InstantiateScaled(self->prefab, Vector3_t{x, y, 0.0f}, rotation, Vector3_t{1.0f, 1.0f, 1.0f});
    }
}

void ScoreReset_Start(ScoreReset_t*)
{
    VURDEL_METHOD_FRAME(ScoreReset_Start);
    ScoreState_t::Statics& score = StaticsOf<ScoreState_t>();
    score.Lives = 3;
    score.Score = 0;
    score.Multiplier = 1;
}
}

VURDEL_CLASS(RandomMaterial_t, "Assembly - Game.dll", "public class RandomMaterial : VurdelBehaviour")
{
    VURDEL_FIELD("public Material[] materials", materials);
    VURDEL_METHOD("private void Start()", RandomMaterial_Start);
}

VURDEL_CLASS(StarSize_t, "Assembly - Game.dll", "public class StarSize : VurdelBehaviour")
{
    VURDEL_FIELD("public float size", size);
}

VURDEL_CLASS(Star_t, "Assembly - Game.dll", "public class Star : VurdelBehaviour")
{
    VURDEL_FIELD("public GameObject reference", reference);
    VURDEL_FIELD("public Behaviour detail", detail);
    VURDEL_FIELD("private float size", size);
    VURDEL_METHOD("private void Start()", Star_Start);
    VURDEL_METHOD("private void Update()", Star_Update);
}

VURDEL_CLASS(StarField_t, "Assembly - Game.dll", "public class StarField : VurdelBehaviour")
{
    VURDEL_FIELD("public GameObject prefab", prefab);
    VURDEL_METHOD("private void Start()", StarField_Start);
}

VURDEL_CLASS(ScoreReset_t, "Assembly - Game.dll", "public class ScoreReset : VurdelBehaviour")
{
    VURDEL_METHOD("private void Start()", ScoreReset_Start);
}
