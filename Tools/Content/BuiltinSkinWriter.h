#pragma once
#include <vector>

class Object;
class SerializedFileWriter;

// The built-in GUI skin "GameSkin/GameSkin.guiskin" of the built-in
// resources, a scriptable object of the engine's "GUISkin" script (its row's
// script asset in the same file), and its textures "GameSkin/…", all made
// by code. The textures are written always; the skin needs the scripting
// runtime with the engine's classes and a scripting manager in its slot,
// and is left out without them. The objects are appended to `made`; the
// caller destroys them after the file is written. Main thread.
void AddBuiltinSkin(SerializedFileWriter& writer, std::vector<Object*>& made);
