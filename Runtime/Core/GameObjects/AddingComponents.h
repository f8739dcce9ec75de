#pragma once
#include <initializer_list>

#include "Runtime/Core/Strings/String.h"
#include "Runtime/Core/Scripting/ScriptingTypes.h"

class GameObject;
struct TypeRecord;

namespace Kestu
{
class Component;
}

// The rules for putting components on game objects: required classes are
// created first, conflicting classes refuse each other, a class occurs once
// unless it may occur several times, and abstract classes, prefabs and game
// objects being destroyed refuse. The admission checks only fill the
// caller's error text (when one is given); nothing is created unless the
// whole request is admitted. Main thread only.

// The component of class `type` (with `script` for a script component),
// after the components it requires; null when refused. Errors of the
// creation steps are appended to `error`, or logged when it is null.
Kestu::Component* AddComponent(GameObject& gameObject, const TypeRecord* type, ScriptingClassPtr script = nullptr,
                               core::string* error = nullptr);
// A native component class by name (a leading "KestuEngine." is dropped),
// else a script class of that name.
Kestu::Component* AddComponentByName(GameObject& gameObject, const char* className, core::string* error);
// Each name in turn; a failure logs its error text.
void AddComponentsByName(GameObject& gameObject, std::initializer_list<const char*> classNames);

// A new, registered, activated game object with the named components.
GameObject* CreateGameObjectWithComponents(const char* name, std::initializer_list<const char*> classNames);
// The same with the hide flags set first, activated only when asked.
GameObject* CreateGameObject(const char* name, bool activate, int hideFlags, std::initializer_list<const char*> classNames);

// Creates and appends without any rule; for repairs of loaded data and for
// engine code that has already decided. Null when the class cannot be made.
Kestu::Component* AddComponentUnchecked(GameObject& gameObject, const TypeRecord* type);
// The same for a repair of a game object read from a file: the component is
// stored like its game object, so it never joins a scene and goes with it
// when the unload of unused assets unloads it (one made at run time would
// stay behind, linked to the game object that went).
Kestu::Component* AddComponentUnchecked(GameObject& gameObject, const TypeRecord* type, bool storedLikeGameObject);

// The admission check of AddComponent on its own.
bool CanAddComponent(GameObject& gameObject, const TypeRecord* type, ScriptingClassPtr script, core::string* error);
// The first component of the game object that the class conflicts with.
Kestu::Component* FindConflictingComponent(const GameObject& gameObject, const TypeRecord* type);
// False when a component of the class (or derived) is there already and the
// class may occur only once, or when a conflicting component is there.
bool CanAddComponentUnique(const GameObject& gameObject, const TypeRecord* type);
// False for a Transform and for a component others on its game object
// require, with the reason in `error`; true empties `error`.
bool CanRemoveComponent(const Kestu::Component& component, core::string* error);
