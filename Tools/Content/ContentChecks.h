#pragma once
#include <string>
#include <vector>

#include "Tools/Content/GameLiteralTable.h"

class GameObject;
class InputManager;
class TagManager;

// What the builder refuses to write: each fault names the object (its path
// in the data) and the rule it breaks. Main thread.
struct ContentFault
{
    std::string path;
    std::string rule;
};
// "path: rule", one fault a line.
std::string DescribeFaults(const std::vector<ContentFault>& faults);

// Every tag literal names a tag of the tag manager, every axis literal an
// axis of the input manager and every key literal a key the input knows by name.
std::vector<ContentFault> CheckSettingsLiterals(const TagManager& tags, const InputManager& input,
                                                const std::vector<KindedLiteral>& literals = GameSettingsLiterals());

// Every serialized listener of every serializable event held by a behaviour
// in the hierarchies of the roots (in its fields, or an event trigger's
// entries) has a target, and the target's class has
// the method it names with the parameters its argument mode calls it with,
// found by reflection the way the player finds it when the event is raised.
// The fault's path is the object's path from its root. Scripting runtime on.
std::vector<ContentFault> CheckListenerMethods(const std::vector<GameObject*>& roots);
