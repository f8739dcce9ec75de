#pragma once
// Stand-in: the least of creating and destroying game objects and components
// that the game objects themselves need, until the add and destroy rules
// (required components, refusals, script components) exist. None of the
// rules' checks are here.
#include <cstddef>

class GameObject;
class Object;
struct TypeRecord;

namespace Kestu
{
class Component;
}

// Made with label "BaseObject" and a new instance ID, Reset, AwakeAfterLoad
// with mode 4, the component created from the class record, then
// GameObject::AddComponentInternal, ResetFromContext and AwakeAfterLoad(4).
// Null when the class cannot be made.
Kestu::Component* AddComponentByType(GameObject& gameObject, const TypeRecord* type);

// A game object named `name`: Reset, named, AwakeAfterLoad(4), activated,
// then one component per class, in order.
GameObject* CreateGameObjectWithComponents(const char* name, const TypeRecord* const* componentTypes, size_t count);

// Destroys at once: a game object with its children (deactivated with mode 2,
// marked as being destroyed and taken out of its parent first), a component after taking it off its
// game object (Deactivate with mode 2 first), any other object plainly.
void DestroyObjectChecked(Object* object);
