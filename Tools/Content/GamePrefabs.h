#pragma once
#include <cstdint>

class GameObject;
class SerializedFileWriter;

// Adds the game object, each of its components, then its children the same
// way, depth first, with consecutive identifiers from pathID (left past the
// last). Answers the root's identifier. References between the objects are
// written as references into the same file.
int64_t AddHierarchy(SerializedFileWriter& writer, GameObject& root, int64_t& pathID);
