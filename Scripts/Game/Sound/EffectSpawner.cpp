/*
 * Shows one background effect at a time as a child of the spawner. EffectSpawner_Spawn loads and
 * copies the prefab and enlarges the spawner by the copy's size; EffectSpawner_Clear destroys the
 * copy and restores the scale. Spawning overwrites the reference to the previous copy without
 * destroying it, so a clear belongs between two spawns.
 */
#include "Scripts/Game/Sound/EffectSpawner.h"

#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Resources.h"
#include "Scripts/Engine/ScriptSupport.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Engine/Vector.h"
#include "Scripts/Game/DeviceProfile.h"
#include "Scripts/Game/GameLookups.h"

using namespace KestuEngine;

void EffectSpawner_Start(EffectSpawner_t* self)
{
    VURDEL_METHOD_FRAME(EffectSpawner_Start);
    // Must be set before the spawn below, which reads it. Being static, it applies to every
    // spawner.
    StaticsOf<EffectSpawner_t>().baseScale =
        StaticsOf<DeviceProfile_t>().modelMatch ? Vector3_t{0.65f, 0.65f, 0.54f} : Vector3_t{1.0f, 1.0f, 0.54f};
    EffectSpawner_Spawn(self, 0);
}

void EffectSpawner_Spawn(EffectSpawner_t* self, int32_t index)
{
    VURDEL_METHOD_FRAME(EffectSpawner_Spawn);
    Transform_t* own = TransformOf(self);
    // Starts from the base scale each time, so that the addition at the end does not build up over
    // several spawns.
    Transform_set_localScale(own, StaticsOf<EffectSpawner_t>().baseScale);
    // Resources.Load<GameObject>: an asset of another class counts as none.
    Object_t* loaded = Resources_Load(vurdel::ArrayAt<VurdelString*>(self->resourceNames, index), TypeOf<GameObject_t>());
    self->loadedPrefab = static_cast<GameObject_t*>(vurdel_object_isinst(loaded, vurdel::ClassOf<GameObject_t>()));
    Transform_t* prefabTransform = TransformOf(self->loadedPrefab);
    self->instance = Object_Instantiate_T(self->loadedPrefab, Transform_get_position(prefabTransform), Transform_get_rotation(prefabTransform));
    Transform_SetParent(TransformOf(self->instance), TransformOf(GameObjectOf(self)));
    // Measured after parenting, as the world scale of the copy. A base of (1, 1, 0.54) and a copy
    // of (2, 2, 1) make the spawner (3, 3, 1.54).
    Transform_set_localScale(own, Vector3_op_Addition(Transform_get_localScale(own), Transform_get_lossyScale(TransformOf(self->instance))));
}

void EffectSpawner_Clear(EffectSpawner_t* self)
{
    VURDEL_METHOD_FRAME(EffectSpawner_Clear);
    Object_Destroy1(self->instance);
    // Undoes the enlargement that the spawn added.
    Transform_set_localScale(TransformOf(self), StaticsOf<EffectSpawner_t>().baseScale);
}

VURDEL_CLASS(EffectSpawner_t, "Assembly - Game.dll", "public class EffectSpawner : VurdelBehaviour")
{
    VURDEL_STATIC_FIELD("public static Vector3 baseScale", baseScale);
    VURDEL_FIELD("public GameObject loadedPrefab", loadedPrefab);
    VURDEL_FIELD("public GameObject instance", instance);
    VURDEL_FIELD("public string[] resourceNames", resourceNames);
    VURDEL_METHOD("private void Start()", EffectSpawner_Start);
    VURDEL_METHOD("public void Spawn(int i)", EffectSpawner_Spawn);
    VURDEL_METHOD("public void Clear()", EffectSpawner_Clear);
}
