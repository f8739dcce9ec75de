#pragma once

class GameObject;
class Object;

// Immediate destruction of components, game objects and other objects with
// the refusals that protect activation, the transform tree, physics
// callbacks and asset bundles. Refusals are logged as errors. Main thread only.

// Destroys the object at once, a game object with its whole hierarchy.
// Null does nothing. False when refused.
bool DestroyObjectChecked(Object* object, bool skipDependencyCheck = false);
// False (logged) for an object whose hide flags forbid destroying it now.
bool CanDestroyObjectNow(Object* object);
// Deactivates, marks and detaches the tree, then hands it to a deletion batch
// in post-order (children's trees, then components, then the game object).
void DestroyGameObjectHierarchy(GameObject& gameObject);

// Called with each game object of a tree before it is marked as being
// destroyed. Null (the default) to remove.
using WillDestroyGameObjectCallback = void (*)(GameObject& gameObject);
void SetWillDestroyGameObjectCallback(WillDestroyGameObjectCallback callback);
