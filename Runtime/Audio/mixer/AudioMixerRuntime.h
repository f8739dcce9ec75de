#pragma once
// The kit side of one mixer: a channel group per mixer group, a unit per
// effect, fader and meter units, the snapshot values moved over time and
// applied to the kit, mute and solo, and suspension of a silent mixer.
// Everything here runs on the main thread; the units' process callbacks run
// on the kit's mixer thread and exchange data only through the fader records,
// the send gains and the side-chain buffers.
#include <cstddef>
#include <cstdint>

#include "PlatformLayer/FMOD/FMOD.h"
#include "Runtime/Audio/mixer/AudioMixerConstant.h"
#include "Runtime/Audio/mixer/MixerEffectUnits.h"

// Where all of a runtime's memory comes from.
class AudioMixerAllocator
{
public:
    virtual ~AudioMixerAllocator() = default;
    virtual void* Allocate(size_t size, size_t alignment) = 0;
    virtual void Free(void* memory) = 0;
};
// Engine memory under the audio label.
AudioMixerAllocator& GetDefaultMixerAllocator();

struct MixerEffectUnit
{
    FMOD::DSP* unit;
    FMOD::DSPConnection* wetConnection;
    FMOD::DSPConnection* dryConnection;
    float mixGain;      // linear; a send's unit reads it
    float* sideChain;
    SendUnitData send;  // a send unit's effect data
};

struct AudioMixerMemory
{
    FMOD::ChannelGroup** groupChannelGroups;
    FMOD::DSP** meterUnits;
    FaderMeterState* embeddedFaders;
    FaderMeterState* groupFaders;
    MixerEffectUnit* effects;
    uint32_t parameterCount;
    float* startValues;
    float* currentValues;
    float* appliedValues;
    uint8_t* changed;
    float* exposedOverrides;  // minus infinity: not overridden
    float progress;
    float duration;           // seconds; <= 0 immediate
    float* targetValues;
    uint8_t blend;
    int32_t currentSnapshot;
    FMOD::ChannelGroup* muteGroup;
    float* sideChainBuffers;
    uint8_t* groupMuted;
    const AudioMixerConstantView* constant;
};

// The names of a mixer's plug-in effects, zero-terminated one after another;
// an effect of type t >= 1000 names the string with index t - 1000.
struct MixerPluginNames
{
    const char* data = nullptr;
    size_t size = 0;
    // The name of the index, or null when the block has no such string.
    const char* Name(int32_t index) const;
};

namespace AudioMixerRuntime
{
// Null when the kit refuses the groups; effects that cannot be made are
// logged and left out.
AudioMixerMemory* Create(const AudioMixerConstantView& constant, FMOD::System* system, AudioMixerAllocator& allocator, int32_t startSnapshot,
                         bool suspension, const MixerPluginNames& pluginNames = {});
void Update(const AudioMixerConstantView& constant, AudioMixerMemory& memory, FMOD::System* system, float deltaTime, float threshold);
void SetSuspended(AudioMixerMemory& memory, bool suspend);
void Release(const AudioMixerConstantView& constant, AudioMixerMemory* memory, FMOD::System* system, AudioMixerAllocator& allocator);

// Muted flags from the groups' mute and solo bytes, and the plug-in effects' mute bit.
void UpdateMuteSolo(const AudioMixerConstantView& constant, AudioMixerMemory& memory);
void ApplyEffectBypass(const AudioMixerConstantView& constant, AudioMixerMemory& memory);
void ApplyEffectBypass(const AudioMixerConstantView& constant, AudioMixerMemory& memory, uint32_t effect);

// 2^(dB · factor · 3.322996), from a fast power of two (a 20 dB step is a factor of 10 with 0.05).
float DecibelsToGain(float decibels, float factor = 0.05f);
// One transition step from a to b at progress (shape by type; unknown types give 0).
float TransitionValue(int32_t type, float a, float b, float progress, float clampedProgress);
} // namespace AudioMixerRuntime

// Kit failures of the mixer go to the console ("FMOD error in ...") and the work goes on.
FMOD_RESULT ReportMixerKitResult(FMOD_RESULT result, const char* file, int line);
#define MIXER_CHECK(call) ReportMixerKitResult((call), __FILE__, __LINE__)

// The EffectState flag a muted group sets on its plug-in effects.
constexpr uint32_t kEffectStateFlagMuted = 1u << 2;
