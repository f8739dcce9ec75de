#pragma once
#include "PlatformLayer/Vurdel/VurdelClassLibrary.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Engine/Vector.h"
#include "Scripts/Game/GameLiterals.h"

// The look-ups the game's scripts make, as their C# reads: an instance call
// on a missing object raises System.NullReferenceException. Main thread.

// A reference the C# dereferences: null raises System.NullReferenceException.
using vurdel::Checked;

// GameObject.Find(name).
inline KestuEngine::GameObject_t* FindNamedObject(GameLiteral name) { return KestuEngine::GameObject_Find(Literal(name)); }

// GameObject.Find(name).GetComponent<T>().
template <typename T>
vurdel::Ref<T> FindNamedComponent(GameLiteral name)
{
    auto* found = static_cast<KestuEngine::GameObject_t*>(vurdel::CheckNotNull(FindNamedObject(name)));
    return KestuEngine::GameObject_GetComponent_T<T>(found);
}

// x.transform and x.gameObject of a component, x.transform of a game object.
inline KestuEngine::Transform_t* TransformOf(KestuEngine::Component_t* component)
{
    return KestuEngine::Component_get_transform(static_cast<KestuEngine::Component_t*>(vurdel::CheckNotNull(component)));
}
inline KestuEngine::Transform_t* TransformOf(KestuEngine::GameObject_t* gameObject)
{
    return KestuEngine::GameObject_get_transform(static_cast<KestuEngine::GameObject_t*>(vurdel::CheckNotNull(gameObject)));
}
inline KestuEngine::GameObject_t* GameObjectOf(KestuEngine::Component_t* component)
{
    return KestuEngine::Component_get_gameObject(static_cast<KestuEngine::Component_t*>(vurdel::CheckNotNull(component)));
}
// x.SetActive(value).
inline void SetShown(KestuEngine::GameObject_t* gameObject, bool shown)
{
    KestuEngine::GameObject_SetActive(static_cast<KestuEngine::GameObject_t*>(vurdel::CheckNotNull(gameObject)), shown);
}

// transform.position += velocity * seconds.
inline void MoveBy(KestuEngine::Transform_t* transform, KestuEngine::Vector3_t velocity, float seconds)
{
    KestuEngine::Transform_set_position(transform, KestuEngine::Vector3_op_Addition(KestuEngine::Transform_get_position(transform),
                                                                                   KestuEngine::Vector3_op_Multiply(velocity, seconds)));
}

// Instantiate(prefab, at, rotation) with the copy's local scale set.
inline KestuEngine::GameObject_t* InstantiateScaled(KestuEngine::GameObject_t* prefab, KestuEngine::Vector3_t at, KestuEngine::Quaternion_t rotation,
                                                    KestuEngine::Vector3_t scale)
{
    KestuEngine::GameObject_t* made = KestuEngine::Object_Instantiate_T(prefab, at, rotation);
    KestuEngine::Transform_set_localScale(TransformOf(made), scale);
    return made;
}
