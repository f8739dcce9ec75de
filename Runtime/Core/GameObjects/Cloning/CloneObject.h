#pragma once
// Cloning: a copy of an engine object for scripts and for engine code that
// needs a private copy of an asset. A game object (or a component on one) is
// cloned with its whole transform subtree; data travels through each class's
// transfer function into the fresh clone; references between cloned objects
// are redirected to the clones, references to anything else stay; then the
// clones awake like freshly made objects. Each entry point returns the clone
// of its source, named with "(Clone)" appended. Main thread only.
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Math/Vector3.h"

class Object;
class TempRemapTable;
class Transform;

// The native bodies of KestuEngine.Object's Internal_CloneSingle,
// Internal_CloneSingleWithParent, INTERNAL_CALL_Internal_InstantiateSingle and
// INTERNAL_CALL_Internal_InstantiateSingleWithParent (the bindings refuse a
// null source before calling).
Object* CloneObject(Object& source);
// Attached under parent even while the parent's game object is being
// destroyed; the parent's game object gets "OnTransformChildrenChanged".
Object* CloneObjectWithParent(Object& source, Transform& parent, bool keepWorldPose);
Object* InstantiateObject(Object& source, const Vector3f& position, const Quaternionf& rotation);
// Falls back to InstantiateObject, with an error, when the parent's game
// object is being destroyed.
Object* InstantiateObjectWithParent(Object& source, Transform& parent, const Vector3f& position, const Quaternionf& rotation);

// The steps the entry points are made of; the legacy network layer runs
// InstantiateWithPose, then AwakeClones.

// Collects, copies and remaps; answers the source's clone, not yet renamed or awake.
Object* CloneObjectImpl(Object& source, Transform* parent, TempRemapTable& table);
// CloneObjectImpl, the new name, then the world pose of the clone's transform
// (when it has one) set to position and rotation; the local scale stays.
Object* InstantiateWithPose(Object& source, Transform* parent, const Vector3f& position, const Quaternionf& rotation,
                            TempRemapTable& table);
// Hide flags 0 on every clone, then AwakeAfterLoad(4) in the awake queue's
// order, then each cloned rect transform asks scripts once to reapply its
// driven properties. Answers result, or the Transform of its game object
// when result was a transform.
Object* AwakeClones(Object* result, const TempRemapTable& table);
// The clone's transform takes the source transform's world position,
// rotation and rotation-and-scale (a rect transform also its rect size and
// world position); nothing when either has no transform.
void CopyWorldPose(Object& source, Object& clone);

// The Transform of a game object, of a component's game object, else null.
Transform* GetTransformOfObject(Object& object);
