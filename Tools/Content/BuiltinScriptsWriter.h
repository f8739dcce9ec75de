#pragma once
#include <vector>

class Object;
class SerializedFileWriter;

// The script assets of the built-in resources ("StyleSheet",
// "DeveloperConsole", "GUISkin" at their rows' local file IDs), engine
// classes of "KestuEngine.dll". The objects are appended to `made`; the
// caller destroys them after the file is written.
void AddBuiltinScripts(SerializedFileWriter& writer, std::vector<Object*>& made);
