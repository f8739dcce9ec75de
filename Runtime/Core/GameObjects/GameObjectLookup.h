#pragma once
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Strings/String.h"
#include "Runtime/Core/Scripting/ScriptingTypes.h"

class GameObject;
class Object;
class Transform;
struct TypeRecord;

namespace Kestu
{
class Component;
}

// Tags, hierarchy paths and object lookup over the active game objects and
// the transform tree. Searches of the active lists go from the head (the
// game object that became active last) and see the tagged list first.
// Main thread only.

// The tag index of a tag name. Null, empty and undefined names raise: an
// argument exception, or the engine's own exception for an undefined name.
int32_t StringToTagRaising(ScriptingStringPtr name);
// The same failures logged as errors with the object's instance ID (0 for
// none); the answer is then -1.
int32_t StringToTagLogging(ScriptingStringPtr name, const Object* context);

// Appends every active game object with the tag.
void FindGameObjectsWithTag(uint16_t tag, dynamic_array<GameObject*>& result);
// The first active game object tagged "MainCamera" whose Camera is enabled.
Kestu::Component* FindMainCamera();

// The transform of a path that starts at some active game object; a
// leading "/" asks for a root. A game object's name is matched as a prefix
// of the path, with or without a following "/".
Transform* FindTransformWithPath(const char* path);

// "Root/Parent/Name" for a game object or a component; empty otherwise.
core::string GetHierarchyPath(const Object* object);
// "Scene hierarchy path \"<path>\"", or empty without a path.
core::string GetSceneHierarchyPathText(const Object* object);

// Components deriving from the class on the game object (when it is active
// or inactive ones are included) and, the same way, below it in child order.
void GetComponentsInChildren(const GameObject& gameObject, bool includeInactive, const TypeRecord* type,
                             dynamic_array<Kestu::Component*>& result);
// A native class: the first component deriving from it. VurdelBehaviour:
// the first script component of the given script component's class or one
// derived from it; null without one.
Kestu::Component* GetComponentOfTypeOrScript(const GameObject& gameObject, const TypeRecord* type, const Kestu::Component* script);
// The transform of a game object or of a component's game object.
Transform* GetTransformOfObject(const Object* object);
// "Name (KestuEngine.Class)", "null" for none.
core::string DescribeObject(const Object* object);
