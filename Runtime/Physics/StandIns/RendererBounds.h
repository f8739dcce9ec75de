#pragma once
#include "Runtime/Core/Math/Vector3.h"

class GameObject;

// Stand-in: what colliders ask of the game object's renderer, until the
// renderers exist. No game object reports a renderer.

// The renderer's local bounds (centre, half extents); false without a
// renderer or with zero extents.
bool GetRendererLocalBounds(const GameObject& gameObject, Vector3f& centre, Vector3f& extents);
// The game object has a renderer that is part of a static batch.
bool IsRendererPartOfStaticBatch(const GameObject& gameObject);
