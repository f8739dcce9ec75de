#pragma once
#include <cstdint>
#include <utility>
#include <vector>

#include "Runtime/Core/Objects/InstanceID.h"

class GameObject;
class GameScripts;
class SerializedFileWriter;

// Adds the game object, each of its components, then its children the same
// way, depth first, with consecutive identifiers from pathID (left past the
// last). Answers the root's identifier. References between the objects are
// written as references into the same file.
// Each object added is appended to placed (when given) with its identifier.
// With scripts, each script's behaviours are stored under a type of their
// own (their fields differ), naming the script in the file's script table.
int64_t AddHierarchy(SerializedFileWriter& writer, GameObject& root, int64_t& pathID,
                     std::vector<std::pair<InstanceID, int64_t>>* placed = nullptr, const GameScripts* scripts = nullptr);

// Activates the roots and everything below them, then deactivates the
// objects listed hidden. Activation comes last, once every reference is
// set: what it wakes up finds its fields filled. A hidden object is woken
// too and then hidden, so its behaviours are written with their fields like
// every other.
void ActivateHierarchies(const std::vector<GameObject*>& roots, const std::vector<InstanceID>& hidden);
