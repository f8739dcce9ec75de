/*
 * Makes a script float array sized from the kit's block length and channel counts, keeps it alive
 * through a strong handle and lends it out by length. Rebuild swaps the cached array under the
 * filter lock. GetFilterArray does not take that lock itself, and an array it makes for another
 * length is returned without being cached.
 */
#include "Runtime/Audio/ScriptFilterBufferPool.h"

#include <cstring>

#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/sound/AudioKitErrors.h"
#include "Runtime/Scripting/CommonScriptingClasses.h"
#include "Runtime/Scripting/ScriptingArrays.h"

namespace
{
float* FloatsOf(ScriptingArrayPtr array) { return static_cast<float*>(ScriptingArrayElementAddress(array, 0, sizeof(float))); }
}

ScriptFilterBufferPool::ScriptFilterBufferPool() { Rebuild(); }

ScriptFilterBufferPool::~ScriptFilterBufferPool()
{
    Mutex::AutoLock lock(m_FilterLock);
    m_FilterArray.Release();
}

void ScriptFilterBufferPool::Rebuild()
{
    AudioManager* manager = GetAudioManagerPtr();
    // The early returns leave an earlier cached array and its count in place.
    if (manager == nullptr || manager->m_DisableAudio)
        return;
    // Without the scripting runtime (a tool's process) there is no script array to make.
    ScriptingClassPtr single = GetCommonScriptingClasses().single;
    if (single == nullptr)
        return;
    // The kit is asked before the lock is taken: the mixer thread holds the
    // kit's lock while a filter takes this one, so the other order could
    // deadlock against a real-time output.
    FMOD::System* system = manager->GetFMODSystem();
    unsigned length = 0;
    int outputChannels = 0;
    int inputChannels = 0;
    if (system != nullptr)
    {
        FMOD_CHECK_TEXT(system->getDSPBufferSize(&length, nullptr), "GetAudioManager().GetFMODSystem()->getDSPBufferSize(&bufferSize, NULL)");
        FMOD_CHECK_TEXT(system->getSoftwareFormat(nullptr, nullptr, &outputChannels, &inputChannels, nullptr, nullptr),
                        "GetAudioManager().GetFMODSystem()->getSoftwareFormat(NULL, NULL, &outputChannels, &maxInputChannels, NULL, NULL)");
    }
    // The wider of output and input counts: 1024 samples with 2 outputs and 6 inputs make 6144
    // floats. Without a kit system the count is 0.
    const uint32_t count = length * static_cast<uint32_t>(outputChannels > inputChannels ? outputChannels : inputChannels);
    // Made before the lock is taken, so a filter waits only for the swap of the handle.
    ScriptingArrayPtr array = ScriptingArrayNew(single, count);
    Mutex::AutoLock lock(m_FilterLock);
    m_FilterArray.Release();
    m_FilterArray.AcquireStrong(reinterpret_cast<ScriptingObjectPtr>(array));
    m_FilterArrayCount = static_cast<int32_t>(count);
}

ScriptingArrayPtr ScriptFilterBufferPool::GetFilterArray(uint32_t n)
{
    ScriptingArrayPtr cached = GetCachedArray();
    if (cached != nullptr && ScriptingArrayLength(cached) == n)
        return cached;
    ScriptingClassPtr single = GetCommonScriptingClasses().single;
    ScriptingArrayPtr fresh = single != nullptr ? ScriptingArrayNew(single, n) : nullptr;
    if (fresh == nullptr)
        return nullptr;
    const uint32_t cachedLength = ScriptingArrayLength(cached);
    // With 2048 cached floats, a request for 1024 carries over the first 1024; one for 4096
    // carries over 2048 and leaves the rest as ScriptingArrayNew made it.
    const uint32_t copied = cachedLength < n ? cachedLength : n;
    if (copied > 0)
        std::memcpy(FloatsOf(fresh), FloatsOf(cached), sizeof(float) * copied);
    return fresh;
}
