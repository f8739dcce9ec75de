#pragma once
#include "Runtime/Core/Scripting/ScriptingTypes.h"

// The image "KestuEngine.dll" of the bench binary: the compiled-in engine
// classes when they are linked, else built once: Object with its native
// pointer first, Component, Behaviour, VurdelBehaviour, ScriptableObject and
// the value types scripts' fields hold. Benchmarks add
// their script images with AddBenchScriptImage, which loads them after the
// engine's and builds the class tables again (their reports of classes the
// bench images lack are silenced); an image added before is left as it is.
// Main thread.
ScriptingImagePtr GetBenchEngineImage();
void AddBenchScriptImage(ScriptingImagePtr image);
// The bench binary's one scripting manager in its slot, with the native-type map of the images added so far: made on the
// first call, its map rebuilt on later ones (after more images). Main thread.
void UseBenchScriptingManager();
