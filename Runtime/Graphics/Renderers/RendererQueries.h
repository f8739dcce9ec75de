#pragma once
#include "Runtime/Core/Math/Vector3.h"

class GameObject;

// What other modules ask of a game object's renderer. Main thread.

// The renderer's local bounds (centre, half extents); false without a
// renderer or with zero extents.
bool GetRendererLocalBounds(const GameObject& gameObject, Vector3f& centre, Vector3f& extents);
// The game object has a renderer that is part of a static batch.
bool IsRendererPartOfStaticBatch(const GameObject& gameObject);
