/*
 * Connects the frame loop and the behaviours' filter hooks to the audio manager, the sound manager
 * and the registered video players. A static registration adds the callbacks to the module lists;
 * the initialise callback creates the single module object, publishes it through SetIAudio and
 * fills the frame slots and the hook table. Calls from those slots and hooks then look the module
 * up through GetIAudio and do nothing, or return 0 or null, when there is none. The clean-up
 * callback clears the same entries before it deletes the module.
 */
#include "Runtime/Audio/AudioModule.h"

#include <algorithm>
#include <vector>

#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioCustomFilter.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/sound/SoundManager.h"
#include "Runtime/Core/Callbacks/PlayerLoopCallbacks.h"
#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/Core/Objects/ModuleInterfaces.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/PlayerLoop/PlayerLoop.h"
#include "Runtime/Scripting/Behaviours/BehaviourModuleHooks.h"
#include "Runtime/Scripting/Behaviours/VurdelBehaviour.h"
#include "Runtime/Scripting/ModuleCallbackLists.h"

namespace
{
// Owned here: made by the first RegisterAudioModule and deleted by UnregisterAudioModule.
AudioModule* s_Module = nullptr;

// The local static is built on first use, so a player can register during static initialisation
// whatever the order. The pointers are not owned.
std::vector<AudioVideoPlayer*>& VideoPlayers()
{
    static std::vector<AudioVideoPlayer*> players;
    return players;
}

template <class Visit>
void ForEachVideoPlayer(Visit visit)
{
    // A player may unregister itself from its own hook.
    const std::vector<AudioVideoPlayer*> players = VideoPlayers();
    // A player removed during the pass is still visited through the copy, so it must stay alive
    // until the pass ends; one added during the pass waits for the next.
    for (AudioVideoPlayer* player : players)
        visit(*player);
}

// The behaviours' audio filter hooks go through the module; the handle is the filter.
uint64_t CreateFilterForBehaviour(VurdelBehaviour& behaviour)
{
    IAudio* audio = GetIAudio();
    if (audio == nullptr)
        return 0;
    AudioCustomFilter* filter = audio->CreateAudioCustomFilter(&behaviour);
    // The unit is made bypassed; a behaviour that is already enabled would
    // otherwise stay silent until it is switched off and on again.
    if (FMOD::DSP* dsp = audio->GetCustomFilterDSP(filter))
        audio->SetDSPBypass(dsp, !behaviour.IsAddedToManager());
    // The handle is the pointer's own value, which FilterOf turns back; 0 stands for no filter.
    return reinterpret_cast<uint64_t>(filter);
}
AudioCustomFilter* FilterOf(uint64_t handle) { return reinterpret_cast<AudioCustomFilter*>(handle); }
// Never creates the unit: the result is null until the filter has one, unlike FilterDSPOnDemand.
void* ExistingFilterDSP(uint64_t handle)
{
    IAudio* audio = GetIAudio();
    return audio != nullptr ? audio->GetCustomFilterDSP(FilterOf(handle)) : nullptr;
}
void* FilterDSPOnDemand(uint64_t handle)
{
    IAudio* audio = GetIAudio();
    return audio != nullptr ? audio->GetOrCreateCustomFilterDSP(FilterOf(handle)) : nullptr;
}
// Acts on an existing unit only; a bypass change does not create one.
void SetFilterBypass(uint64_t handle, bool bypass)
{
    IAudio* audio = GetIAudio();
    if (audio == nullptr)
        return;
    if (FMOD::DSP* dsp = audio->GetCustomFilterDSP(FilterOf(handle)))
        audio->SetDSPBypass(dsp, bypass);
}
// The handle dangles after this, so the caller must drop it.
void DestroyFilter(uint64_t handle)
{
    if (IAudio* audio = GetIAudio())
        audio->DestroyAudioCustomFilter(FilterOf(handle));
}

void Nothing() {}

void RegisterAudioModuleHooks(ModuleCallbackLists& lists)
{
    lists.unused.Register(&Nothing);
    lists.initialize.Register(&RegisterAudioModule);
    lists.cleanup.Register(&UnregisterAudioModule);
}

const ModuleHookRegistration s_AudioModuleHooks(EngineModule::Audio, &RegisterAudioModuleHooks);
} // namespace

void RegisterAudioVideoPlayer(AudioVideoPlayer* player)
{
    // Null and repeated players are ignored, so a player registered twice still gets each hook
    // once per pass.
    if (player != nullptr && std::find(VideoPlayers().begin(), VideoPlayers().end(), player) == VideoPlayers().end())
        VideoPlayers().push_back(player);
}

void UnregisterAudioVideoPlayer(AudioVideoPlayer* player)
{
    auto& players = VideoPlayers();
    // Removing a player that was never registered changes nothing; the others keep their order.
    players.erase(std::remove(players.begin(), players.end(), player), players.end());
}

void AudioFixedUpdate()
{
    // Only the fixed step depends on the world playing; AudioUpdate has no such test and runs
    // regardless.
    if (!IsWorldPlayingThisFrame())
        return;
    if (IAudio* audio = GetIAudio())
        audio->FixedUpdate();
}

void AudioUpdate()
{
    if (IAudio* audio = GetIAudio())
        audio->Update();
}

void AudioVideoPlayersUpdate()
{
    GfxDevice* device = GetGfxDevicePtr();
    // Without a valid graphics device the whole pass is skipped, so the players' frame flags are
    // not cleared either.
    if (device == nullptr || !device->IsValidState())
        return;
    if (IAudio* audio = GetIAudio())
        audio->VideoPlayersUpdate();
}

void RegisterAudioModule()
{
    // A repeated call keeps the existing module and writes the same entries again.
    if (s_Module == nullptr)
        s_Module = KESTU_NEW(AudioModule, kMemAudio)();
    SetIAudio(s_Module);
    PlayerLoopCallbacks& slots = GetPlayerLoopCallbacks();
    slots[kPlayerLoopAudioFixedUpdate] = &AudioFixedUpdate;
    slots[kPlayerLoopAudioUpdate] = &AudioUpdate;
    slots[kPlayerLoopAudioVisualUpdate] = &AudioVideoPlayersUpdate;
    BehaviourModuleHooks& hooks = GetBehaviourModuleHooks();
    hooks.createAudioFilterDSP = &CreateFilterForBehaviour;
    hooks.getAudioFilterDSP = &ExistingFilterDSP;
    hooks.getOrCreateAudioFilterDSP = &FilterDSPOnDemand;
    hooks.setAudioFilterBypass = &SetFilterBypass;
    hooks.releaseAudioFilterDSP = &DestroyFilter;
}

void UnregisterAudioModule()
{
    PlayerLoopCallbacks& slots = GetPlayerLoopCallbacks();
    slots[kPlayerLoopAudioFixedUpdate] = nullptr;
    slots[kPlayerLoopAudioUpdate] = nullptr;
    slots[kPlayerLoopAudioVisualUpdate] = nullptr;
    BehaviourModuleHooks& hooks = GetBehaviourModuleHooks();
    hooks.createAudioFilterDSP = nullptr;
    hooks.getAudioFilterDSP = nullptr;
    hooks.getOrCreateAudioFilterDSP = nullptr;
    hooks.setAudioFilterBypass = nullptr;
    hooks.releaseAudioFilterDSP = nullptr;
    // The frame slots and filter hooks are already cleared, so none of them can lead to the module
    // being deleted. Nulling the pointer afterwards lets a later registration build a new one.
    if (s_Module != nullptr)
        KESTU_DELETE(s_Module, kMemAudio);
    s_Module = nullptr;
    SetIAudio(nullptr);
}

// Uses the manager without a null check, so it must exist by now, unlike for SetApplicationPause.
void AudioModule::SetListenerPause(bool paused) { GetAudioManager().SetListenerPause(paused); }
void AudioModule::SetApplicationPause(bool paused)
{
    // The pause may change before the global managers exist.
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->SetApplicationPause(paused);
}
void AudioModule::FixedUpdate()
{
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->FixedUpdate();
}
void AudioModule::Update()
{
    // The manager is updated before the sounds, and each is tested separately.
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->Update();
    if (SoundManager* sounds = GetSoundManager())
        sounds->Update();
}
uint64_t AudioModule::GetDSPClock()
{
    AudioManager* manager = GetAudioManagerPtr();
    return manager != nullptr ? manager->GetDSPClock() : 0;
}
uint32_t AudioModule::GetOutputSampleRate()
{
    AudioManager* manager = GetAudioManagerPtr();
    // A rate of 0 means there is no manager, so test it before dividing by it.
    return manager != nullptr ? static_cast<uint32_t>(manager->GetOutputSampleRate()) : 0;
}
uint32_t AudioModule::GetDSPBufferSize()
{
    AudioManager* manager = GetAudioManagerPtr();
    return manager != nullptr ? static_cast<uint32_t>(manager->GetDSPBufferSize()) : 0;
}

void AudioModule::VideoPlayersOnQuit() { ForEachVideoPlayer([](AudioVideoPlayer& player) { player.OnQuit(); }); }
void AudioModule::VideoPlayersUpdate()
{
    ForEachVideoPlayer([](AudioVideoPlayer& player) {
        // Inactive players have their flag cleared too; only the frame step depends on IsActive,
        // which is asked after the clearing.
        player.ClearFrameFlag();
        if (player.IsActive())
            player.FrameStep();
    });
}
void AudioModule::VideoPlayersOnSceneChange() { ForEachVideoPlayer([](AudioVideoPlayer& player) { player.OnSceneChange(); }); }
void AudioModule::VideoPlayersFourthHook() { ForEachVideoPlayer([](AudioVideoPlayer& player) { player.FourthHook(); }); }
void AudioModule::VideoPlayersFifthHook() { ForEachVideoPlayer([](AudioVideoPlayer& player) { player.FifthHook(); }); }

AudioClip* AudioModule::CreateAudioClipFromDownload(AudioDownloadSource* source, const char* name, bool stream, bool compressed, int32_t audioType)
{
    auto* clip = static_cast<AudioClip*>(Object::CreateFromType(&NativeType::AudioClip, kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
    if (clip == nullptr)
        return nullptr;
    clip->GetOrCreateLegacyData();
    clip->Reset();
    if (clip->CreateFromDownload(source, name, stream, compressed, audioType))
        return clip;
    // A clip that could not be filled is destroyed here, so the caller receives either a finished
    // clip or null and has nothing to clean up.
    Object::DestroyObjectImmediately(clip);
    return nullptr;
}

bool AudioModule::IsDownloadTypeSupported(const char* nameOrUrl)
{
    // A null name is tested as an empty one.
    const core::string copy(nameOrUrl != nullptr ? nameOrUrl : "", kMemTempAlloc);
    // The leading :: picks the free function; without it the method would call itself without end.
    return ::IsDownloadTypeSupported(copy.c_str());
}

FMOD::DSP* AudioModule::GetOrCreateCustomFilterDSP(AudioCustomFilter* filter) { return filter != nullptr ? filter->GetOrCreateDSP() : nullptr; }

// The caller owns the filter and must give it back through DestroyAudioCustomFilter, which frees
// it under the same memory label.
AudioCustomFilter* AudioModule::CreateAudioCustomFilter(VurdelBehaviour* behaviour) { return KESTU_NEW(AudioCustomFilter, kMemAudio)(behaviour); }

void AudioModule::DestroyAudioCustomFilter(AudioCustomFilter* filter)
{
    if (filter != nullptr)
        KESTU_DELETE(filter, kMemAudio);
}

FMOD::DSP* AudioModule::GetCustomFilterDSP(AudioCustomFilter* filter) { return filter != nullptr ? filter->GetDSP() : nullptr; }

// A null unit gives FMOD_ERR_INVALID_PARAM without reaching the kit; otherwise the kit's own
// result is passed on.
int32_t AudioModule::SetDSPBypass(FMOD::DSP* dsp, bool bypass) { return dsp != nullptr ? dsp->setBypass(bypass) : FMOD_ERR_INVALID_PARAM; }

// Runs the manager's after-load step again with the given mode; the manager must already exist.
void AudioModule::ApplyAudioSettings(int awakeMode) { GetAudioManager().AwakeAfterLoad(awakeMode); }

bool AudioModule::SelectOutputDevice(const uint8_t* guid16)
{
    AudioManager* manager = GetAudioManagerPtr();
    // False covers both a missing manager and a selection the manager reports as failed.
    return manager != nullptr && manager->SelectOutputDriver(guid16);
}

void AudioModule::SetOutputDeviceGUID(const uint8_t* guid16)
{
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->SetOutputDeviceGUID(guid16);
}

int32_t AudioModule::GetOutputDriverCount()
{
    AudioManager* manager = GetAudioManagerPtr();
    return manager != nullptr ? manager->GetDriverCount() : 0;
}

bool AudioModule::IsAudioDisabled()
{
    AudioManager* manager = GetAudioManagerPtr();
    // A missing manager counts as disabled, so false also tells the caller that the manager
    // exists.
    return manager == nullptr || manager->m_DisableAudio;
}
