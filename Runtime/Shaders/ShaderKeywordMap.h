#pragma once
#include <cstdint>

// The process-wide map from shader keyword names to the indices 0 to 255 of
// a ShaderKeywordSet, handed out in order of first use and never reused. The
// engine's 32 keywords are registered first (RegisterBuiltinShaderKeywords).
// Any thread; lookups share a ReadWriteSpinLock, only a new name takes it as
// writer.
class ShaderKeywordMap
{
public:
    // The index of the name, registering it when new. Past 256 names a new
    // name is logged once, with every known name, and gets 255.
    static int32_t Create(const char* name);
    // The name of an index, "" for one never handed out. The text stays valid
    // until DestroyShaderKeywordMap.
    static const char* GetName(int32_t index);
    // Names registered so far.
    static int32_t GetCount();
};

// Creates the map and registers the engine's keywords (indices 0 to 31). Once
// at shader start-up, before the tag names and any shader. Main thread.
void RegisterBuiltinShaderKeywords();
// Frees the names and the map; no keyword may be used afterwards. Main thread.
void DestroyShaderKeywordMap();
