#pragma once
#include <cstdint>
#include <unordered_map>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Scripting/ScriptingTypes.h"

// The behaviour methods a script playable class may define; null where it
// defines none. Looked up once per class.
struct PlayableScriptCallbacks
{
    ScriptingMethodPtr onGraphStart = nullptr;
    ScriptingMethodPtr onGraphStop = nullptr;
    ScriptingMethodPtr onPlayableCreate = nullptr;
    ScriptingMethodPtr onPlayableDestroy = nullptr;
    ScriptingMethodPtr onBehaviourPlay = nullptr;
    ScriptingMethodPtr onBehaviourPause = nullptr;
    ScriptingMethodPtr prepareFrame = nullptr;
    ScriptingMethodPtr processFrame = nullptr;
};

// The frame record script callbacks receive.
struct ScriptFrameData
{
    uint64_t frameId;
    double deltaTime;
    float weight; // of the input the playable was reached through
    float effectiveWeight;
    float effectiveSpeed;
    int32_t flags; // kScriptFrame* bits
};

enum ScriptFrameFlags : int32_t
{
    kScriptFrameEvaluateOnRequest = 1,
    kScriptFrameTimeSetExplicitly = 2, // a seek: the time did not advance by itself
    kScriptFrameLooped = 4,
    kScriptFrameReachedEnd = 8,
};

// The callback sets by class. An index carries the cache's 2-bit generation
// in its low bits, so a clear turns every index playables still hold stale.
// Main thread.
class PlayableScriptCallbackCache
{
public:
    // The set's index, -1 when the class defines none of the methods.
    int16_t Resolve(ScriptingClassPtr klass);
    // The empty set for an index not valid in this generation.
    const PlayableScriptCallbacks& Get(int32_t index) const;
    void Clear();

private:
    std::unordered_map<ScriptingClassPtr, int16_t> m_Indices;
    dynamic_array<PlayableScriptCallbacks> m_Sets;
    int32_t m_Generation = 0;
};
