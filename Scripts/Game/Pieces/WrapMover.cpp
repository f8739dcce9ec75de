/*
 * Shifts an object by the arena's velocity each unpaused frame and, when wrapping is on, brings it
 * back in at the opposite edge. WrapMover_Start caches the arena, the margin and the level's
 * half-height, while WrapMover_WrapOn lets spawning code choose the wrapping mode. WrapPosition
 * holds the edge arithmetic and touches no shared state.
 */
#include "Scripts/Game/Pieces/WrapMover.h"

#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "Scripts/Engine/Behaviour.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/ScriptSupport.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Engine/Vector.h"
#include "Scripts/Game/Arena.h"
#include "Scripts/Game/DeviceProfile.h"
#include "Scripts/Game/GameLookups.h"
#include "Scripts/Game/GamePause.h"

using namespace KestuEngine;

Vector3_t WrapPosition(Vector3_t position, float halfHeight, float margin)
{
    // The margin widens only the horizontal span. With halfHeight 20 and margin 7, x = 28 becomes
    // -26 and y = 21 becomes -19; a point exactly on an edge stays put.
    const float w = halfHeight + margin;
    if (position.x < -w)
        position.x += 2.0f * w;
    if (position.x > w)
        position.x -= 2.0f * w;
    if (position.y > halfHeight)
        position.y -= 2.0f * halfHeight;
    if (position.y < -halfHeight)
        position.y += 2.0f * halfHeight;
    return position;
}

void WrapMover_ctor(WrapMover_t* self)
{
    VURDEL_METHOD_FRAME(WrapMover_ctor);
    self->scrollFactor = 1.0f;
    VurdelBehaviour_ctor(self);
}

void WrapMover_Start(WrapMover_t* self)
{
    VURDEL_METHOD_FRAME(WrapMover_Start);
    self->self = GameObjectOf(self);
    self->margin = StaticsOf<DeviceProfile_t>().modelMatch ? 7.0f : 0.0f;
    self->arena = FindNamedComponent<Arena_t>(GameLiteral::ArenaObject);
    // Needs the arena found on the line above. The value lasts for the mover's life unless
    // followExtent replaces it in the update.
    self->halfHeight = Arena_LevelExtent(self->arena, StaticsOf<GameState_t>().Level);
}

void WrapMover_Update(WrapMover_t* self)
{
    VURDEL_METHOD_FRAME(WrapMover_Update);
    if (GamePaused())
        return;
    auto* arena = static_cast<Arena_t*>(vurdel::CheckNotNull(self->arena));
    // Read afresh each frame because Piece_Break shrinks the extent during play.
    if (self->followExtent)
        self->halfHeight = arena->extent;
    Transform_t* transform = TransformOf(self->self);
    // Scrolling applies whether or not wrap is set. A scrollFactor of 0.5 moves the object at half
    // the arena's velocity.
    Vector3_t position = Vector3_op_Addition(Transform_get_position(transform), Vector3_op_Multiply(arena->velocity, self->scrollFactor * Time_get_deltaTime()));
    if (self->wrap)
        position = WrapPosition(position, self->halfHeight, self->margin);
    Transform_set_position(transform, position);
}

// Sets only flags that WrapMover_Start leaves alone, so it can be called on a new object before
// its start has run.
void WrapMover_WrapOn(GameObject_t* gameObject, bool followExtent)
{
    WrapMover_t* mover = Checked(GameObject_GetComponent_T<WrapMover_t>(Checked(gameObject)));
    mover->wrap = true;
    mover->followExtent = followExtent;
}

VURDEL_CLASS(WrapMover_t, "Assembly - Game.dll", "public class WrapMover : VurdelBehaviour")
{
    VURDEL_FIELD("public GameObject self", self);
    VURDEL_FIELD("public Arena arena", arena);
    VURDEL_FIELD("public float scrollFactor", scrollFactor);
    VURDEL_FIELD("public bool wrap", wrap);
    VURDEL_FIELD("public bool followExtent", followExtent);
    VURDEL_FIELD("public float margin", margin);
    VURDEL_FIELD("public float halfHeight", halfHeight);
    VURDEL_METHOD("public .ctor()", WrapMover_ctor);
    VURDEL_METHOD("private void Start()", WrapMover_Start);
    VURDEL_METHOD("private void Update()", WrapMover_Update);
}
