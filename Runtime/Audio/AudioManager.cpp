/*
 * Starts, runs, resets and shuts down the FMOD system behind the game's audio, and drives the
 * linked mixers, listeners, sources and reverb zones from the frame and fixed updates.
 * AwakeAfterLoad brings the system up through InitializeAudioSystem and InitializeOutput, and goes
 * through ResetAudioSystem when the loaded settings differ from the active ones. Update resolves
 * scheduled starts, updates the linked objects, steps the kit, and then handles what the kit's
 * callbacks left behind as flags: a requested reset and a configuration change to announce.
 * Shutdown closes the system but keeps its handle, so a reset reuses it; MainThreadCleanup
 * releases it. The DSP clock, counted in sample frames, is the time base shared by pausing,
 * scheduling and the master unit.
 */
#include "Runtime/Audio/AudioManager.h"

#include <cstring>

#include "PlatformLayer/FMOD/FMODKestu.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioCustomFilter.h"
#include "Runtime/Audio/AudioKitFiles.h"
#include "Runtime/Audio/AudioListener.h"
#include "Runtime/Core/Objects/LoadedValueChecks.h"
#include "Runtime/Audio/ScriptFilterBufferPool.h"
#include "Runtime/Audio/sound/AudioKitErrors.h"
#include "Runtime/Audio/sound/SoundChannel.h"
#include "Runtime/Audio/sound/SoundManager.h"
#include "Runtime/Audio/sound/SoundUserData.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/Core/Objects/NativeClassRegistration.h"
#include "Runtime/Core/Objects/TransferBackEnds.h"
#include "Runtime/Core/Strings/Format.h"
#include "Runtime/PlayerLoop/PlayerPause.h"
#include "Runtime/Scripting/Behaviours/VurdelBehaviour.h"
#include "Runtime/Scripting/ModuleScriptingClasses.h"
#include "Runtime/Scripting/ScriptMethodCall.h"
#include "Runtime/Settings/PlayerSettings.h"
#include "Runtime/Time/TimeManager.h"

namespace
{
// InitializeOutput reads the output type and the WAV path, so changing those takes effect at the
// next start of the output; clockSuppliedByShell is read in every Update.
AudioOutputOptions s_OutputOptions;
// The seconds the shell supplied since the last update.
double s_SuppliedClockSeconds = 0.0;

// Built in a constexpr function, so the name is copied by a loop where memcpy could not be used.
// sizeof(name) counts the terminator: "MasterDSP" copies 10 bytes.
constexpr EffectDefinition MakeMasterDefinition()
{
    EffectDefinition definition{};
    definition.structSize = kEffectDefinitionSize;
    definition.parameterRecordSize = kEffectParameterDefinitionSize;
    const char name[] = "MasterDSP";
    for (size_t i = 0; i < sizeof(name); ++i)
        definition.name[i] = name[i];
    definition.process = &MasterDSPProcess;
    return definition;
}
const EffectDefinition kMasterDefinition = MakeMasterDefinition();

// A free function, because the constructor registers it and MainThreadCleanup unregisters it by
// the same address. GetScriptFilterBuffers creates the pool if there is none yet, so a
// configuration change can be what first builds it.
void RebuildScriptFilterBuffers()
{
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->GetScriptFilterBuffers().Rebuild();
}

// Channels ask for their plug-in units (the ambisonic decoder) through the sound layer.
FMOD::DSP* MakePluginDSP(int32_t kind, void* data)
{
    // The factory can be called for a channel when no manager or system is there; a null unit is
    // then the answer.
    AudioManager* manager = GetAudioManagerPtr();
    if (manager == nullptr || manager->GetFMODSystem() == nullptr)
        return nullptr;
    // Going through uint32_t keeps a set top bit from spreading: a kind of 0x80000000 becomes the
    // mask 0x0000000080000000, where a direct cast from the signed value would also set the upper
    // 32 bits and match unrelated flags.
    const uint64_t mask = static_cast<uint64_t>(static_cast<uint32_t>(kind));
    // The spatializer bit takes precedence. Any other kind is passed on as the mask for the
    // ambisonic decoder search.
    EffectDefinitionHolder* holder = (mask & kEffectFlagSpatializer) != 0 ? manager->FindSpatializerDefinition()
                                                                          : manager->FindAmbisonicDecoderDefinition(mask);
    return holder != nullptr ? CreateEffectDSP(*holder, manager->GetFMODSystem(), data, nullptr, nullptr) : nullptr;
}

// A null pointer counts as zero, so callers can treat "no device given" and "all bytes zero" as
// the same request for the default driver.
bool IsZeroGuid(const uint8_t* guid)
{
    if (guid == nullptr)
        return true;
    for (int i = 0; i < 16; ++i)
        if (guid[i] != 0)
            return false;
    return true;
}

// The objects are gathered into a temporary array before the first visit, so what a visit creates
// is not visited. A visit must not destroy another object of the same type, since its pointer may
// still be waiting in the array.
template <class T>
void ForEachLiveObject(const TypeRecord* type, T&& visit)
{
    dynamic_array<Object*> objects(kMemTempAlloc);
    Object::FindObjectsOfType(type, objects);
    for (Object* object : objects)
        visit(*object);
}

// Each pass unlinks the front node, so the loop ends with an empty list. The owners of the nodes
// are left alive; only their membership ends.
template <class T>
void UnlinkAll(List<T>& list)
{
    while (!list.empty())
        list.front()->RemoveFromList();
}
} // namespace

void SetAudioOutputOptions(const AudioOutputOptions& options)
{
    s_OutputOptions = options;
    // Seconds gathered under the former options must not move the clock of the new output.
    s_SuppliedClockSeconds = 0.0;
}

void AdvanceAudioOutputClock(double seconds)
{
    // Calls add up until the next Update takes them: 0.01 and then 0.02 give one step of 0.03. The
    // comparison also drops zero, negative and NaN values, so the sum cannot run backwards.
    if (seconds > 0.0)
        s_SuppliedClockSeconds += seconds;
}

const AudioOutputOptions& GetAudioOutputOptions() { return s_OutputOptions; }

// Process function of the unit on the master group. It counts the mixed frames into the
// DSPClockInfo given as its effect data and passes the sound through unchanged, apart from fitting
// the channel count.
int MasterDSPProcess(EffectState* state, float* in, float* out, unsigned length, int inChannels, int outChannels)
{
    auto* clock = static_cast<DSPClockInfo*>(state->effectData);
    // Counted before the buffers are looked at, so the clock moves on even when there is nothing
    // to copy. The length is in frames, not in samples over all channels.
    if (clock != nullptr)
        clock->dspClock += length;
    const int channels = inChannels < outChannels ? inChannels : outChannels;
    if (in != nullptr && out != nullptr && channels > 0)
    {
        // With equal counts the interleaved block is copied whole. Otherwise channels are matched
        // by index without mixing: one input to two outputs turns a frame (a) into (a, 0), and two
        // inputs to one output keep just the first.
        if (inChannels == outChannels)
            std::memcpy(out, in, sizeof(float) * length * static_cast<size_t>(inChannels));
        else
            for (unsigned frame = 0; frame < length; ++frame)
                for (int c = 0; c < outChannels; ++c)
                    out[frame * outChannels + c] = c < inChannels ? in[frame * inChannels + c] : 0.0f;
    }
    return 0;
}

// Plain function for the kit, which cannot call a member. Without a manager it gives the answers
// that OnSystemCallback would give for the types that need no manager.
FMOD_RESULT SystemCallback(FMOD_SYSTEM*, FMOD_SYSTEM_CALLBACKTYPE type, void* data1, void* data2)
{
    if (AudioManager* manager = GetAudioManagerPtr())
        return manager->OnSystemCallback(type, data1, data2);
    if (static_cast<int>(type) == kSystemCallbackType7)
        return data2 != nullptr ? FMOD_ERR_INVALID_PARAM : FMOD_OK;
    return FMOD_OK;
}

// Replaces the kit's distance rolloff: the distance is ignored and the attenuation stored in the
// channel's instance is returned. A channel without user data, with a record of another type or
// without an owner gets 1, which means no attenuation.
float ChannelRolloffCallback(FMOD_CHANNEL* channel, float)
{
    void* data = nullptr;
    if (channel == nullptr || reinterpret_cast<FMOD::Channel*>(channel)->getUserData(&data) != FMOD_OK || data == nullptr)
        return 1.0f;
    const auto* record = static_cast<const SoundUserDataGeneric*>(data);
    // The type of the record is checked before its owner is cast; the user data pointer alone does
    // not tell what the owner is.
    if (!record->Is<SoundChannelInstance>() || record->owner == nullptr)
        return 1.0f;
    return static_cast<const SoundChannelInstance*>(record->owner)->m_SpatializerAttenuation;
}

// The kit is not started here; that waits for AwakeAfterLoad, when the settings have been loaded.
// Run-time state is set in the constructor, while the settings get their defaults from Reset.
AudioManager::AudioManager(MemoryLabel label)
    : GlobalGameManager(label), m_SpatializerPlugin(kMemAudio), m_AmbisonicDecoderPlugin(kMemAudio), m_FMODSystem(nullptr),
      m_ChannelGroup_FMODMaster(nullptr), m_ChannelGroup_FX_IgnoreVolume(nullptr), m_ChannelGroup_FX_UseVolume(nullptr),
      m_ChannelGroup_NoFX_IgnoreVolume(nullptr), m_ChannelGroup_NoFX_UseVolume(nullptr), m_LastKitErrorText(kMemAudio), m_LastKitError(0),
      m_SoundManager(nullptr), m_MasterDSP(nullptr), m_EffectDefinitions(kMemAudio), m_ScriptFilterBuffers(nullptr)
{
    m_ListenerPause = false;
    m_PlayerPause = false;
    m_DriverCaps = 0;
    m_PausedDSPTicks = 0;
    m_PauseStartDSPClock = 0;
    m_PauseStarted = false;
    m_DefaultDSPBufferLength = 0;
    m_ConfigurationChanged = false;
    m_DeviceWasChanged = false;
    m_ResetRequested = false;
    m_ConfigurationChangedDepth = 0;
    Reset();
    GlobalCallbacks::Get().audioConfigurationChanged.Register(&RebuildScriptFilterBuffers);
}

// The kit, the lists and the filter buffers are taken down in MainThreadCleanup, not here.
AudioManager::~AudioManager() = default;

// Sets default settings without touching a running system; AwakeAfterLoad is what carries changed
// values over to the kit. Clearing m_DisableAudio also lets a later start be tried again after a
// failed one had set it.
void AudioManager::Reset()
{
    Super::Reset();
    m_Volume = 1.0f;
    m_AppliedVolume = 1.0f;
    m_RolloffScale = 1.0f;
    m_DopplerFactor = 1.0f;
    m_DriverSpeakerMode = kDefaultSpeakerMode;
    m_DefaultSpeakerMode = kDefaultSpeakerMode;
    m_SampleRate = 0;
    m_DSPBufferSize = 0;
    m_VirtualVoiceCount = kDefaultVirtualVoiceCount;
    m_RealVoiceCount = kDefaultRealVoiceCount;
    m_SpatializerPlugin.clear();
    m_AmbisonicDecoderPlugin.clear();
    m_DisableAudio = false;
    m_VirtualizeEffects = true;
    std::memset(m_RequestedOutputDevice, 0, sizeof(m_RequestedOutputDevice));
    std::memset(m_OutputDevice, 0, sizeof(m_OutputDevice));
}

// Brings loaded settings into the ranges that InitializeOutput relies on, and it is run again at
// the start of that method.
void AudioManager::CheckConsistency()
{
    auto clampFloat = [](float& value, float max) { value = value < 0.0f ? 0.0f : (value > max ? max : value); };
    auto clampInt = [](int32_t& value, int32_t min, int32_t max) { value = value < min ? min : (value > max ? max : value); };
    // NaN has to be replaced before clamping: it fails both comparisons in clampFloat and would
    // come out unchanged.
    ResetLoadedNaN(m_Volume, 1.0f, "AudioManager", "m_Volume", GetInstanceID());
    ResetLoadedNaN(m_RolloffScale, 1.0f, "AudioManager", "Rolloff Scale", GetInstanceID());
    ResetLoadedNaN(m_DopplerFactor, 1.0f, "AudioManager", "Doppler Factor", GetInstanceID());
    clampFloat(m_Volume, 1.0f);
    clampFloat(m_RolloffScale, kMaxRolloffScale);
    clampFloat(m_DopplerFactor, kMaxDopplerFactor);
    clampInt(m_DefaultSpeakerMode, kMinSpeakerMode, kMaxSpeakerMode);
    // Zero stays allowed for the sample rate and the buffer size, where it means "use what the kit
    // has" in InitializeOutput.
    clampInt(m_SampleRate, 0, kMaxSampleRate);
    clampInt(m_DSPBufferSize, 0, kMaxDSPBufferSize);
    clampInt(m_VirtualVoiceCount, kMinVoiceCount, kMaxVirtualVoiceCount);
    clampInt(m_RealVoiceCount, kMinVoiceCount, kMaxRealVoiceCount);
}

// The settings in the form that is compared with m_ActiveConfiguration. The initializer is
// positional, so its order must match the members of AudioConfiguration.
AudioConfiguration AudioManager::SerializedConfiguration() const
{
    return AudioConfiguration{m_DefaultSpeakerMode, m_SampleRate, m_DSPBufferSize, m_VirtualVoiceCount, m_RealVoiceCount};
}

void AudioManager::SetLastKitError(const char* text, int32_t code)
{
    m_LastKitErrorText = text != nullptr ? text : "";
    m_LastKitError = code;
}

// Common test for start-up calls: a failure is stored as the last kit error, logged behind the
// given message, and reported as false so that the caller can give up or fall back.
bool AudioManager::CheckStartupResult(FMOD_RESULT result, const char* message)
{
    if (result == FMOD_OK)
        return true;
    // Codes above kLastKitErrorCode are not looked up in the kit's text table and get a fixed text
    // instead.
    SetLastKitError(static_cast<int>(result) > kLastKitErrorCode ? "Unknown error." : FMOD_ErrorString(result), result);
    ErrorString(core::string(message) + m_LastKitErrorText);
    return false;
}

// Creates the system if needed, opens the output, and then builds the master unit, the channel
// group tree and the sound manager. It runs at the first load and again from ResetAudioSystem on a
// closed but still existing system.
bool AudioManager::InitializeAudioSystem()
{
    if (m_DisableAudio)
        return false;
    FMOD_DEBUGLEVEL level = 0;
    if (FMOD::Debug_GetLevel(&level) == FMOD_OK && level != kKitDebugLevel)
    {
        if (FMOD::Debug_SetLevel(kKitDebugLevel) == static_cast<FMOD_RESULT>(kEffectFailureResult))
            ErrorString("This version of FMOD does not support debug output. Please rebuild Kestu with the Debug (-D postfixed) version of the FMOD "
                        "libraries, or turn off the FMOD logging switches.");
    }
    // After a reset the handle is still set, so creation and the hooks are skipped. The allocators
    // have to be given before System_Create, because FMOD accepts them only before its first
    // allocation.
    if (m_FMODSystem == nullptr)
    {
        FMOD::Memory_Initialize(nullptr, 0, &KitAlloc, &KitRealloc, &KitFree, FMOD_MEMORY_ALL);
        if (!CheckStartupResult(FMOD::System_Create(&m_FMODSystem), "FMOD failed to initialize ... "))
            return false;
        FMOD_CHECK_TEXT(m_FMODSystem->setFileSystem(&KitFileOpen, &KitFileClose, &KitFileRead, &KitFileSeek, nullptr, nullptr, -1),
                        "m_FMODSystem->setFileSystem(KitFileOpen, KitFileClose, KitFileRead, KitFileSeek, NULL, NULL, -1)");
    }
    unsigned version = 0;
    FMOD_CHECK_TEXT(m_FMODSystem->getVersion(&version), "m_FMODSystem->getVersion(&version)");
    // Set before InitializeOutput calls init, so the stream buffer size and both callbacks are in
    // place from the first mix.
    if (!CheckStartupResult(m_FMODSystem->setStreamBufferSize(kStreamBufferBytes, FMOD_TIMEUNIT_RAWBYTES), "FMOD failed to initialize ... ") ||
        !CheckStartupResult(m_FMODSystem->setCallback(&SystemCallback), "FMOD failed to setup system callbacks ... ") ||
        !CheckStartupResult(m_FMODSystem->set3DRolloffCallback(&ChannelRolloffCallback), "FMOD failed to setup channel callbacks ... "))
        return false;

    // Without an output the system is released and m_DisableAudio is set, so that later loads
    // return early instead of trying and logging again. ShutdownAudioSystem needs the handle and
    // therefore comes before the release.
    if (!InitializeOutput())
    {
        ShutdownAudioSystem();
        m_FMODSystem->release();
        m_FMODSystem = nullptr;
        m_DisableAudio = true;
        return false;
    }
    if (!CheckStartupResult(m_FMODSystem->getMasterChannelGroup(&m_ChannelGroup_FMODMaster), "FMOD failed to setup channel groups ... "))
        return false;

    // The address of this shared record becomes the master unit's effect data, so it must stay
    // valid as long as the unit runs. Its fields are filled before the unit is attached, since
    // MasterDSPProcess adds to dspClock from the first block on.
    DSPClockInfo& clock = GetDSPClockInfo();
    int rate = 0;
    FMOD_CHECK_TEXT(m_FMODSystem->getSoftwareFormat(&rate, nullptr, nullptr, nullptr, nullptr, nullptr),
                    "m_FMODSystem->getSoftwareFormat(&rate, NULL, NULL, NULL, NULL, NULL)");
    clock.sampleRate = rate;
    unsigned length = 0;
    FMOD_CHECK_TEXT(m_FMODSystem->getDSPBufferSize(&length, nullptr), "m_FMODSystem->getDSPBufferSize(&blockSize, NULL)");
    clock.bufferLength = length;
    unsigned hi = 0, lo = 0;
    FMOD_CHECK_TEXT(m_FMODSystem->getDSPClock(&hi, &lo), "m_FMODSystem->getDSPClock(&hi, &lo)");
    // Starts the count at the kit's own clock, joined from two 32-bit halves: hi 1 and lo 5 give
    // 4294967301. From here MasterDSPProcess carries it on.
    clock.dspClock = (static_cast<uint64_t>(hi) << 32) | lo;

    const EffectDefinitionHolder master(kMasterDefinition);
    m_MasterDSP = CreateEffectDSP(master, m_FMODSystem, &clock, nullptr, nullptr);
    FMOD_CHECK_TEXT(m_ChannelGroup_FMODMaster->addDSP(m_MasterDSP, nullptr), "m_ChannelGroup_FMODMaster->addDSP(m_MasterDSP, NULL)");

    // Names and targets are paired by index, so both arrays must keep the same order.
    const char* const names[] = {"FX_IgnoreVol", "FX_UseVol", "NoFX_IgnoreVol", "NoFX_UseVol"};
    FMOD::ChannelGroup** const groups[] = {&m_ChannelGroup_FX_IgnoreVolume, &m_ChannelGroup_FX_UseVolume, &m_ChannelGroup_NoFX_IgnoreVolume,
                                           &m_ChannelGroup_NoFX_UseVolume};
    for (int i = 0; i < 4; ++i)
        if (!CheckStartupResult(m_FMODSystem->createChannelGroup(names[i], groups[i]), "FMOD failed to setup channel groups ... "))
            return false;
    // Builds two chains under the master: FX_IgnoreVol holds FX_UseVol, and NoFX_IgnoreVol holds
    // NoFX_UseVol. A filter on FX_IgnoreVol therefore also reaches the sounds in FX_UseVol, while
    // the volume set on a UseVol group leaves its IgnoreVol parent alone.
    if (!CheckStartupResult(m_ChannelGroup_FMODMaster->addGroup(m_ChannelGroup_FX_IgnoreVolume), "FMOD failed to setup channel groups ... ") ||
        !CheckStartupResult(m_ChannelGroup_FX_IgnoreVolume->addGroup(m_ChannelGroup_FX_UseVolume), "FMOD failed to setup channel groups ... ") ||
        !CheckStartupResult(m_ChannelGroup_FMODMaster->addGroup(m_ChannelGroup_NoFX_IgnoreVolume), "FMOD failed to setup channel groups ... ") ||
        !CheckStartupResult(m_ChannelGroup_NoFX_IgnoreVolume->addGroup(m_ChannelGroup_NoFX_UseVolume), "FMOD failed to setup channel groups ... "))
        return false;

    // Comes after the tree is connected, because the reverb's new place is found by walking down
    // from the master's head.
    RerouteSFXReverb();
    // Stored again from the settings, which drops a speaker mode that InitializeOutput lowered to
    // fit the driver. Otherwise AwakeAfterLoad would see a difference on every load with such a
    // driver and reset each time.
    m_ActiveConfiguration = SerializedConfiguration();
    m_SoundManager = KESTU_NEW(SoundManager, kMemAudio)(m_FMODSystem);
    // Published only once the kit and the groups are ready, as channels can ask for plug-in units
    // from then on. ShutdownAudioSystem withdraws both before it deletes the object.
    SetSoundManager(m_SoundManager);
    SetPluginDSPFactory(&MakePluginDSP);
    return true;
}

// Chooses driver, speaker mode, buffer size, rate and voice counts, then calls init. The order
// matters: FMOD takes these formats only while the system is not initialized, which is why a
// changed setting needs a full reset.
bool AudioManager::InitializeOutput()
{
    CheckConsistency();
    const AudioOutputOptions& options = s_OutputOptions;
    if (options.output != FMOD_OUTPUTTYPE_AUTODETECT)
    {
        FMOD_CHECK_TEXT(m_FMODSystem->setOutput(options.output), "m_FMODSystem->setOutput(output)");
        if (options.output == FMOD_OUTPUTTYPE_WAVWRITER)
            FMOD_CHECK_TEXT(FMOD::Kestu_SetWavTarget(m_FMODSystem, options.wavPath.empty() ? nullptr : options.wavPath.c_str()),
                            "FMOD::Kestu_SetWavTarget(m_FMODSystem, path)");
    }
    // A failed query is treated like a machine without drivers: the output becomes NOSOUND and
    // start-up goes on, so the game runs silently instead of without an audio system.
    int drivers = 0;
    if (!CheckStartupResult(m_FMODSystem->getNumDrivers(&drivers), "FMOD failed to get number of drivers ... "))
        drivers = 0;
    if (drivers == 0 || m_DisableAudio)
    {
        if (!CheckStartupResult(m_FMODSystem->setOutput(FMOD_OUTPUTTYPE_NOSOUND), "FMOD failed to initialize nosound device ... "))
            return false;
    }
    int driver = 0;
    FMOD_CHECK_TEXT(m_FMODSystem->getDriver(&driver), "m_FMODSystem->getDriver(&driver)");
    FMOD_CAPS caps = 0;
    FMOD_SPEAKERMODE driverSpeakerMode = FMOD_SPEAKERMODE_STEREO;
    if (!CheckStartupResult(m_FMODSystem->getDriverCaps(driver, &caps, nullptr, &driverSpeakerMode), "FMOD failed to get driver capabilities ... "))
        return false;
    m_DriverCaps = static_cast<int32_t>(caps);
    m_DriverSpeakerMode = driverSpeakerMode;

    // The mode in use is the lower of the project's and the driver's. A project set to 5 (six
    // channels) on a driver that reports 2 runs in stereo; kMatrixSpeakerMode is exempt and is
    // kept as it is.
    m_ActiveConfiguration = SerializedConfiguration();
    if (m_DriverSpeakerMode < m_DefaultSpeakerMode && m_DefaultSpeakerMode != kMatrixSpeakerMode)
        m_ActiveConfiguration.speakerMode = m_DriverSpeakerMode;

    // The iOS output's record; this kit only keeps it.
    uint8_t driverData[kIOSDriverDataSize] = {};
    const PlayerSettings* player = GetPlayerSettingsPtr();
    const bool recording = player != nullptr && player->prepareIOSForRecording;
    const bool mute = player != nullptr && player->muteOtherAudioSources;
    // Recording wins over muting, and with neither set other apps may keep playing.
    const uint32_t category = recording ? kSessionCategoryRecording : (mute ? kSessionCategoryOthersMuted : kSessionCategoryMixWithOthers);
    // Bytes 0 to 3 hold the category, copied because the byte array has no alignment for a
    // uint32_t. Byte 4 is the flag for forcing the speakers, and byte 5 is set when other sources
    // are not muted.
    std::memcpy(driverData, &category, sizeof(category));
    driverData[4] = player != nullptr && player->forceIOSSpeakersWhenRecording ? 1 : 0;
    driverData[5] = mute ? 0 : 1;

    // A refused mode falls back to stereo with a warning; start-up fails only if stereo is refused
    // as well.
    FMOD_RESULT result = m_FMODSystem->setSpeakerMode(static_cast<FMOD_SPEAKERMODE>(m_ActiveConfiguration.speakerMode));
    if (result != FMOD_OK)
    {
        WarningString("FMOD could not set speaker mode to the one specified in the project settings. Falling back to stereo.");
        result = m_FMODSystem->setSpeakerMode(FMOD_SPEAKERMODE_STEREO);
    }
    if (!CheckStartupResult(result, "FMOD failed to set speaker mode ... "))
        return false;

    // Asked just once, before the first setDSPBufferSize. Later the kit would report the size
    // chosen here, and a setting of 0 could no longer lead back to the kit's own default.
    if (m_DefaultDSPBufferLength == 0)
        FMOD_CHECK_TEXT(m_FMODSystem->getDSPBufferSize(&m_DefaultDSPBufferLength, nullptr), "m_FMODSystem->getDSPBufferSize(&m_DefaultDSPBufferLength, NULL)");
    // The number of buffers is read so that it can be handed back unchanged; only the length
    // follows the setting. With a kit default of 1024, a setting of 0 gives 1024 and a setting of
    // 256 gives 256.
    int bufferCount = 0;
    if (!CheckStartupResult(m_FMODSystem->getDSPBufferSize(nullptr, &bufferCount), "FMOD failed to get number of DSP buffers"))
        return false;
    const unsigned bufferLength = m_DSPBufferSize != 0 ? static_cast<unsigned>(m_DSPBufferSize) : m_DefaultDSPBufferLength;
    if (!CheckStartupResult(m_FMODSystem->setDSPBufferSize(bufferLength, bufferCount), "FMOD failed to set DSP Buffer size ... "))
        return false;

    // Format and resampler are kept as the kit reports them. Only a rate refused as an invalid
    // parameter is tried again with the kit's current one; other errors end the start.
    int currentRate = 0;
    FMOD_SOUND_FORMAT format = FMOD_SOUND_FORMAT_PCMFLOAT;
    FMOD_DSP_RESAMPLER resampler = FMOD_DSP_RESAMPLER_LINEAR;
    if (!CheckStartupResult(m_FMODSystem->getSoftwareFormat(&currentRate, &format, nullptr, nullptr, &resampler, nullptr),
                        "FMOD failed to get driver capabilities ... "))
        return false;
    const int rate = m_ActiveConfiguration.sampleRate != 0 ? m_ActiveConfiguration.sampleRate : currentRate;
    result = m_FMODSystem->setSoftwareFormat(rate, format, 0, kMaxSoftwareInputChannels, resampler);
    if (result == FMOD_ERR_INVALID_PARAM)
        result = m_FMODSystem->setSoftwareFormat(currentRate, format, 0, kMaxSoftwareInputChannels, resampler);
    if (!CheckStartupResult(result, "FMOD failed to get driver capabilities ... "))
        return false;
    if (!CheckStartupResult(m_FMODSystem->setSoftwareChannels(m_RealVoiceCount), "FMOD failed to set software channel count ... "))
        return false;

    // init gets the number of virtual voices, that is, how many channels may exist, while
    // setSoftwareChannels above limited how many of them are mixed at once.
    result = m_FMODSystem->init(m_VirtualVoiceCount, FMOD_INIT_NORMAL, driverData);
    if (result != FMOD_OK)
    {
        // One more try without a device, so that an occupied or broken output does not leave the
        // game without a running system. The result of this second init decides.
        ErrorString("FMOD failed to initialize the output device, attempting to initialize the null output.");
        m_FMODSystem->setOutput(FMOD_OUTPUTTYPE_NOSOUND);
        result = m_FMODSystem->init(m_VirtualVoiceCount, FMOD_INIT_NORMAL, driverData);
    }
    return CheckStartupResult(result, "FMOD failed to initialize ... ");
}

// Moves the kit's "SFX Reverb" unit from the parent of the master's head to a unit below the
// master, so its sound passes through the master chain as well. Any missing unit on the way ends
// the method and leaves the graph as the kit built it.
void AudioManager::RerouteSFXReverb()
{
    if (m_FMODSystem == nullptr)
        return;
    // FMOD can queue graph changes, so an update is run first to have the connections made before
    // they are walked.
    FMOD_CHECK_TEXT(m_FMODSystem->update(), "m_FMODSystem->update()");
    FMOD::DSP* dspMaster = nullptr;
    FMOD::DSP* dspMasterParent = nullptr;
    FMOD::DSP* dspTarget = nullptr;
    if (m_ChannelGroup_FMODMaster == nullptr)
        return;
    FMOD_CHECK_TEXT(m_ChannelGroup_FMODMaster->getDSPHead(&dspMaster), "m_ChannelGroup_FMODMaster->getDSPHead(&dspMaster)");
    if (dspMaster == nullptr)
        return;
    FMOD_CHECK_TEXT(dspMaster->getOutput(0, &dspMasterParent, nullptr), "dspMaster->getOutput(0, &dspMasterParent, NULL)");
    if (dspMasterParent == nullptr)
        return;
    // The target is two steps down along input 0, found by position and not by name. What has been
    // connected to the master by now therefore decides where the reverb ends up.
    FMOD_CHECK_TEXT(dspMaster->getInput(0, &dspTarget, nullptr), "dspMaster->getInput(0, &dspTarget, NULL)");
    if (dspTarget == nullptr)
        return;
    FMOD_CHECK_TEXT(dspTarget->getInput(0, &dspTarget, nullptr), "dspTarget->getInput(0, &dspTarget, NULL)");
    if (dspTarget == nullptr)
        return;
    int numInputs = 0;
    FMOD_CHECK_TEXT(dspMasterParent->getNumInputs(&numInputs), "dspMasterParent->getNumInputs(&numInputs)");
    for (int n = 0; n < numInputs; ++n)
    {
        FMOD::DSP* dspToBeRerouted = nullptr;
        FMOD_CHECK_TEXT(dspMasterParent->getInput(n, &dspToBeRerouted, nullptr), "dspMasterParent->getInput(n, &dspToBeRerouted, NULL)");
        if (dspToBeRerouted == nullptr)
            return;
        char namebuf[32] = {};
        FMOD_CHECK_TEXT(dspToBeRerouted->getInfo(namebuf, nullptr, nullptr, nullptr, nullptr), "dspToBeRerouted->getInfo(namebuf, NULL, NULL, NULL, NULL)");
        if (std::strcmp(namebuf, "SFX Reverb") == 0)
        {
            // Cuts the unit's outputs only; the inputs that feed the reverb stay connected.
            FMOD_CHECK_TEXT(dspToBeRerouted->disconnectAll(false, true), "dspToBeRerouted->disconnectAll(false, true)");
            FMOD_CHECK_TEXT(dspTarget->addInput(dspToBeRerouted, nullptr), "dspTarget->addInput(dspToBeRerouted, NULL)");
        }
    }
}

// Each pointer is cleared after its release and null ones are skipped, so this also works after a
// start that failed halfway and when called twice.
void AudioManager::ReleaseChannelGroups()
{
    for (FMOD::ChannelGroup** group :
         {&m_ChannelGroup_FX_IgnoreVolume, &m_ChannelGroup_NoFX_IgnoreVolume, &m_ChannelGroup_FX_UseVolume, &m_ChannelGroup_NoFX_UseVolume})
    {
        if (*group != nullptr)
            FMOD_CHECK_TEXT((*group)->release(), "group->release()");
        *group = nullptr;
    }
    if (m_MasterDSP != nullptr)
        FMOD_CHECK_TEXT(m_MasterDSP->release(), "m_MasterDSP->release()");
    m_MasterDSP = nullptr;
    // The master group belongs to the kit's system and is forgotten here, not released.
    m_ChannelGroup_FMODMaster = nullptr;
}

// Takes down everything that hangs on the system and closes it, but keeps m_FMODSystem:
// ResetAudioSystem starts it again, and a final end needs a release by the caller. Objects such as
// clips, listeners and script behaviours survive and lose only their kit parts.
void AudioManager::ShutdownAudioSystem()
{
    if (m_FMODSystem == nullptr)
        return;
    // Bypass states are saved first, while the script filters' units still exist; ResetAudioSystem
    // puts them back on the new units. The state is kept in the AudioCustomFilter, which is
    // reached through the unit's user data.
    ForEachLiveObject(&NativeType::VurdelBehaviour, [](Object& object) {
        FMOD::DSP* dsp = static_cast<FMOD::DSP*>(static_cast<VurdelBehaviour&>(object).GetAudioFilterDSP());
        if (dsp == nullptr)
            return;
        AudioCustomFilter* customFilter = nullptr;
        FMOD_RESULT result = FMOD_CHECK_TEXT(dsp->getUserData(reinterpret_cast<void**>(&customFilter)), "result = dsp->getUserData((void**)&customFilter)");
        if (result == FMOD_OK && customFilter != nullptr)
            FMOD_CHECK_TEXT(dsp->getBypass(&customFilter->m_SavedBypassState), "result = dsp->getBypass(&customFilter->m_SavedBypassState)");
    });
    // Filters and mixers let go of their units before the groups are released, and the clips drop
    // their sounds before the sound manager is deleted.
    ForEachLiveObject(&NativeType::AudioListener, [](Object& object) { static_cast<AudioListener&>(object).ReleaseFilters(); });
    ForEachSafe(m_Mixers, [](AudioManagerEntry& mixer) { mixer.ReleaseMixerRuntime(); });
    ReleaseChannelGroups();
    ForEachLiveObject(&NativeType::AudioClip, [](Object& object) { static_cast<AudioClip&>(object).DiscardSound(); });
    if (m_SoundManager != nullptr)
    {
        // Both global entries are cleared before the delete, so nothing can reach the sound
        // manager or create a unit through them during its destruction.
        SetPluginDSPFactory(nullptr);
        SetSoundManager(nullptr);
        KESTU_DELETE(m_SoundManager, kMemAudio);
        m_SoundManager = nullptr;
    }
    FMOD_CHECK_TEXT(m_FMODSystem->close(), "m_FMODSystem->close()");
}

// Closes the output and starts it again with the current settings, then rebuilds the kit parts
// that the surviving objects lost. It must not run inside a kit callback, because it closes the
// system; callbacks set m_ResetRequested instead.
void AudioManager::ResetAudioSystem()
{
    if (m_FMODSystem == nullptr)
        return;
    ShutdownAudioSystem();
    InitializeAudioSystem();
    // Clips come first and load their sounds again; then the listeners' filters go back on the new
    // FX_IgnoreVol group, and last the script filters get new units.
    ForEachLiveObject(&NativeType::AudioClip, [](Object& object) { static_cast<AudioClip&>(object).AwakeAfterLoad(0); });
    ForEachSafe(m_Listeners, [](AudioListener& listener) { listener.ApplyFilters(); });
    ForEachLiveObject(&NativeType::VurdelBehaviour, [](Object& object) {
        auto& behaviour = static_cast<VurdelBehaviour&>(object);
        FMOD::DSP* dsp = static_cast<FMOD::DSP*>(behaviour.GetOrCreateAudioFilterDSP());
        if (dsp == nullptr)
            return;
        AudioCustomFilter* customFilter = nullptr;
        FMOD_RESULT result = FMOD_CHECK_TEXT(dsp->getUserData(reinterpret_cast<void**>(&customFilter)), "result = dsp->getUserData((void**)&customFilter)");
        // Restores the state saved at shutdown. Where no custom filter can be read, the
        // behaviour's enabled flag decides, so a disabled behaviour is bypassed.
        if (result == FMOD_OK && customFilter != nullptr)
            FMOD_CHECK_TEXT(dsp->setBypass(customFilter->m_SavedBypassState), "dsp->setBypass(customFilter->m_SavedBypassState)");
        else
            FMOD_CHECK_TEXT(dsp->setBypass(!behaviour.GetEnabled()), "dsp->setBypass(!behaviour->GetEnabled())");
    });
    // Set without m_DeviceWasChanged, so listeners to the event can tell a reset by settings from
    // a change of device, unless a device change is also pending.
    m_ConfigurationChanged = true;
    RaiseConfigurationChanged();
}

// Runs after the settings were loaded or changed. It starts the system if there is none, resets it
// if the configuration differs, and otherwise just applies volume and rolloff, which need no
// restart.
void AudioManager::AwakeAfterLoad(int mode)
{
    Super::AwakeAfterLoad(mode);
    if (m_DisableAudio)
        return;
    if (m_FMODSystem == nullptr)
    {
        InitializeAudioSystem();
        m_ListenerPause = false;
        if (m_FMODSystem == nullptr)
            return;
    }
    // Directly after a complete start both sides are equal, because InitializeAudioSystem stored
    // the settings after clamping them, so a first load does not start the output twice.
    if (!(m_ActiveConfiguration == SerializedConfiguration()))
    {
        ResetAudioSystem();
        if (m_FMODSystem == nullptr)
            return;
    }
    // The volume goes to the two UseVol groups alone; sources that ignore the listener volume play
    // in their parents. A group can be null when the start stopped before creating it.
    m_AppliedVolume = m_Volume;
    if (m_ChannelGroup_FX_UseVolume != nullptr)
        FMOD_CHECK_TEXT(m_ChannelGroup_FX_UseVolume->setVolume(m_AppliedVolume), "m_ChannelGroup_FX_UseVolume->setVolume(m_Volume)");
    if (m_ChannelGroup_NoFX_UseVolume != nullptr)
        FMOD_CHECK_TEXT(m_ChannelGroup_NoFX_UseVolume->setVolume(m_AppliedVolume), "m_ChannelGroup_NoFX_UseVolume->setVolume(m_Volume)");
    // The Doppler scale of 0 turns the kit's own pitch shift off, the distance factor of 1 makes
    // one unit a metre, and only the rolloff scale comes from the settings.
    FMOD_CHECK_TEXT(m_FMODSystem->set3DSettings(0.0f, 1.0f, m_RolloffScale), "m_FMODSystem->set3DSettings(0, 1, m_RolloffScale)");
}

// The final end of the manager. Sources, listeners, schedules and zones are unlinked first, but
// the mixers have to wait, because ShutdownAudioSystem walks m_Mixers to release their runtime
// parts.
void AudioManager::MainThreadCleanup()
{
    UnlinkAll(m_Sources);
    UnlinkAll(m_Listeners);
    UnlinkAll(m_ScheduledSources);
    UnlinkAll(m_ReverbZones);
    ShutdownAudioSystem();
    UnlinkAll(m_Mixers);
    if (m_FMODSystem != nullptr)
        FMOD_CHECK_TEXT(m_FMODSystem->release(), "m_FMODSystem->release()");
    m_FMODSystem = nullptr;
    if (m_ScriptFilterBuffers != nullptr)
        KESTU_DELETE(m_ScriptFilterBuffers, kMemAudio);
    m_ScriptFilterBuffers = nullptr;
    // The effect definitions go after the system, when no unit made from them is left to call into
    // them.
    DestroyEffectDefinitions(m_EffectDefinitions);
    GlobalCallbacks::Get().audioConfigurationChanged.Unregister(&RebuildScriptFilterBuffers);
    Super::MainThreadCleanup();
}

// The kit's clock in sample frames, or 0 without a system. It runs on while the game is paused,
// which is why paused time is counted separately in m_PausedDSPTicks.
uint64_t AudioManager::GetDSPClock() const
{
    if (m_FMODSystem == nullptr)
        return 0;
    unsigned hi = 0, lo = 0;
    FMOD_CHECK_TEXT(m_FMODSystem->getDSPClock(&hi, &lo), "m_FMODSystem->getDSPClock(&hi, &lo)");
    return (static_cast<uint64_t>(hi) << 32) + lo;
}

int AudioManager::GetOutputSampleRate() const
{
    if (m_FMODSystem == nullptr)
        return 0;
    int rate = 0;
    FMOD_CHECK_TEXT(m_FMODSystem->getSoftwareFormat(&rate, nullptr, nullptr, nullptr, nullptr, nullptr),
                    "m_FMODSystem->getSoftwareFormat(&sampleRate, NULL, NULL, NULL, NULL, NULL)");
    return rate;
}

int AudioManager::GetDSPBufferSize() const
{
    if (m_FMODSystem == nullptr)
        return 0;
    unsigned blockSize = 0;
    FMOD_CHECK_TEXT(m_FMODSystem->getDSPBufferSize(&blockSize, nullptr), "m_FMODSystem->getDSPBufferSize(&blockSize, NULL)");
    return static_cast<int>(blockSize);
}

int AudioManager::GetDriverCount() const
{
    if (m_FMODSystem == nullptr)
        return 0;
    int numDrivers = 0;
    FMOD_CHECK_TEXT(m_FMODSystem->getNumDrivers(&numDrivers), "m_FMODSystem->getNumDrivers(&numDrivers)");
    return numDrivers;
}

// The speaker mode is an enumeration, not a count: 3 gives 4 channels, 5 gives 6 and 6 gives 8.
// Stereo is the answer for values outside 1 to 6 and when there is no system.
int AudioManager::GetOutputChannelCount() const
{
    if (m_FMODSystem == nullptr)
        return 2;
    switch (m_ActiveConfiguration.speakerMode)
    {
    case 1: return 1;
    case 2: return 2;
    case 3: return 4;
    case 4: return 5;
    case 5: return 6;
    case 6: return 8;
    default: return 2;
    }
}

// Only records the request; the driver is not switched here. A null pointer clears it, otherwise
// the argument must provide as many bytes as the array holds.
void AudioManager::SetOutputDeviceGUID(const uint8_t* guid16)
{
    if (guid16 == nullptr)
        std::memset(m_RequestedOutputDevice, 0, sizeof(m_RequestedOutputDevice));
    else
        std::memcpy(m_RequestedOutputDevice, guid16, sizeof(m_RequestedOutputDevice));
}

// Switches the output to the driver with the given GUID and returns whether that driver is in use
// afterwards. Drivers are matched by GUID because their indexes can shift when the device list
// changes.
bool AudioManager::SelectOutputDriver(const uint8_t* guid16)
{
    if (m_FMODSystem == nullptr)
        return false;
    // No particular device means driver 0. The remembered device is cleared too, so later changes
    // of the device list keep following the default.
    if (IsZeroGuid(guid16))
    {
        std::memset(m_OutputDevice, 0, sizeof(m_OutputDevice));
        return FMOD_CHECK_TEXT(m_FMODSystem->setDriver(0), "m_FMODSystem->setDriver(0)") == FMOD_OK;
    }
    int count = 0;
    int current = 0;
    if (FMOD_CHECK_TEXT(m_FMODSystem->getNumDrivers(&count), "m_FMODSystem->getNumDrivers(&numDrivers)") != FMOD_OK ||
        FMOD_CHECK_TEXT(m_FMODSystem->getDriver(&current), "m_FMODSystem->getDriver(&currentDriver)") != FMOD_OK)
        return false;
    char name[kDriverNameLength];
    FMOD_GUID guid{};
    // The wanted driver is already selected, so nothing is switched and no configuration change is
    // flagged.
    if (m_FMODSystem->getDriverInfo(current, name, kDriverNameLength, &guid) == FMOD_OK && std::memcmp(&guid, guid16, 16) == 0)
        return true;
    for (int i = 0; i < count; ++i)
    {
        if (m_FMODSystem->getDriverInfo(i, name, kDriverNameLength, &guid) != FMOD_OK || std::memcmp(&guid, guid16, 16) != 0)
            continue;
        const FMOD_RESULT result = m_FMODSystem->setDriver(i);
        if (result == FMOD_OK)
        {
            m_ConfigurationChanged = true;
            m_DeviceWasChanged = true;
            std::memcpy(m_OutputDevice, guid16, sizeof(m_OutputDevice));
            return true;
        }
        // The device exists but cannot be opened: the former driver is selected again and the
        // search ends. After any other error the loop goes on to the next index.
        if (result == FMOD_ERR_OUTPUT_INIT)
        {
            FMOD_CHECK_TEXT(m_FMODSystem->setDriver(current), "m_FMODSystem->setDriver(currentDriver)");
            return false;
        }
    }
    return false;
}

// Answers the kit's callbacks. On a changed device list it selects the remembered device again;
// the change is only flagged here and is announced by RaiseConfigurationChanged later.
FMOD_RESULT AudioManager::OnSystemCallback(FMOD_SYSTEM_CALLBACKTYPE type, void*, void* data2)
{
    if (type == FMOD_SYSTEM_CALLBACKTYPE_DEVICELISTCHANGED)
    {
        int count = 0;
        const FMOD_RESULT result = m_FMODSystem != nullptr ? m_FMODSystem->getNumDrivers(&count) : FMOD_ERR_UNINITIALIZED;
        // With no driver left there is nothing to switch to, and the call ends without flagging a
        // change.
        if (result != FMOD_OK || count == 0)
            return result;
        if (SelectOutputDriver(m_OutputDevice))
        {
            m_ConfigurationChanged = true;
            m_DeviceWasChanged = true;
        }
        else
        {
            WarningString(FormatString("Default audio device was changed, but the audio system failed to initialize it (%s). Attempting to reset sound system.",
                                       FMOD_ErrorString(result)));
            // Only a request, because closing the system inside its own callback would pull it
            // away from the running kit call. Update performs the reset after the kit's update has
            // returned.
            m_ResetRequested = true;
        }
        return FMOD_OK;
    }
    if (static_cast<int>(type) == kSystemCallbackType7)
        return data2 != nullptr ? FMOD_ERR_INVALID_PARAM : FMOD_OK;
    return FMOD_OK;
}

void AudioManager::SetListenerPause(bool paused)
{
    if (m_ListenerPause == paused)
        return;
    m_ListenerPause = paused;
    UpdatePauseState();
}

void AudioManager::SetApplicationPause(bool paused)
{
    if (m_PlayerPause == paused)
        return;
    m_PlayerPause = paused;
    UpdatePauseState();
}

// Measures how long the DSP clock ran while paused. Listener and application pause share one
// interval, so overlapping pauses count once: paused at 48000 and resumed at 72000 adds 24000
// ticks, however many flags changed between.
void AudioManager::UpdatePauseState()
{
    if (m_FMODSystem == nullptr)
        return;
    const uint64_t clock = GetDSPClock();
    const bool paused = m_ListenerPause || m_PlayerPause;
    if (paused && !m_PauseStarted)
    {
        m_PauseStartDSPClock = clock;
        m_PauseStarted = true;
    }
    else if (!paused && m_PauseStarted)
    {
        m_PausedDSPTicks += clock - m_PauseStartDSPClock;
        m_PauseStartDSPClock = 0;
        m_PauseStarted = false;
    }
    // Runs on each change, even when the combined state stays the same, since a source may react
    // differently to the two kinds of pause.
    ForEachSafe(m_Sources, [](AudioManagerEntry& source) { source.RefreshPauseState(); });
}

// Unlinking first makes a repeated call harmless: the source moves to the end instead of being
// linked twice.
void AudioManager::AddSource(AudioManagerEntry& source)
{
    source.m_ManagerNode.RemoveFromList();
    m_Sources.push_back(source.m_ManagerNode);
}

// The schedule node goes as well; otherwise ProcessScheduledSources would add the removed source
// back at the next update.
void AudioManager::RemoveSource(AudioManagerEntry& source)
{
    source.m_ScheduleNode.RemoveFromList();
    source.m_ManagerNode.RemoveFromList();
}

// The sign of the time carries its meaning: above zero it is a point on the DSP time line in
// seconds, below zero a delay from now, and zero means no scheduled start. Scheduling again
// replaces the earlier time. The value is turned into ticks at the next Update.
void AudioManager::ScheduleSource(AudioManagerEntry& source, double time)
{
    source.m_ScheduleNode.RemoveFromList();
    source.m_ScheduledTime = time;
    m_ScheduledSources.push_back(source.m_ScheduleNode);
}

void AudioManager::ProcessScheduledSources()
{
    // Read once for the whole batch, so sources with the same delay start on the same sample.
    const uint64_t clock = GetDSPClock();
    while (!m_ScheduledSources.empty())
    {
        AudioManagerEntry& source = *m_ScheduledSources.front()->GetData();
        // Unlinked before the source is called, which is what lets the loop reach its end.
        source.m_ScheduleNode.RemoveFromList();
        const double time = source.m_ScheduledTime;
        if (time != 0.0)
        {
            const double rate = GetOutputSampleRate();
            // At 48000 Hz with 24000 paused ticks, a time of 2.0 starts at 96000 + 24000 = 120000,
            // because scheduled time stands still during a pause while the kit's clock does not. A
            // time of -0.5 starts 24000 ticks after the current clock. Fractions of a tick are cut
            // off.
            const uint64_t start = time > 0.0 ? static_cast<uint64_t>(time * rate) + m_PausedDSPTicks : clock + static_cast<uint64_t>(-time * rate);
            source.ApplyScheduledStart(start);
            source.m_HasScheduledStart = true;
        }
        AddSource(source);
        // Comes after the start has been applied, so the source already knows its start tick when
        // its pause state is worked out.
        source.RefreshPauseState();
    }
}

// Put in front, which makes the listener added last the active one. When it is unlinked, the one
// added before it takes over.
void AudioManager::AddListener(AudioListener& listener)
{
    listener.m_ManagerNode.RemoveFromList();
    m_Listeners.push_front(listener.m_ManagerNode);
}

AudioListener* AudioManager::GetActiveListener() const { return m_Listeners.empty() ? nullptr : m_Listeners.front()->GetData(); }

// Finds the plug-in that the settings name among the registered spatializers. The name must match
// exactly; an empty setting or an unknown name gives null, and no unit is created.
EffectDefinitionHolder* AudioManager::FindSpatializerDefinition()
{
    if (m_SpatializerPlugin.empty())
        return nullptr;
    dynamic_array<EffectDefinitionHolder*> found(kMemTempAlloc);
    CollectEffectDefinitions(m_EffectDefinitions, m_DisableAudio, found, kEffectFlagSpatializer);
    for (EffectDefinitionHolder* holder : found)
        if (m_SpatializerPlugin == holder->GetDefinition()->name)
            return holder;
    return nullptr;
}

// Works like the spatializer search, but the caller's mask selects which definitions are
// considered.
EffectDefinitionHolder* AudioManager::FindAmbisonicDecoderDefinition(uint64_t kindMask)
{
    if (m_AmbisonicDecoderPlugin.empty())
        return nullptr;
    dynamic_array<EffectDefinitionHolder*> found(kMemTempAlloc);
    CollectEffectDefinitions(m_EffectDefinitions, m_DisableAudio, found, kindMask);
    for (EffectDefinitionHolder* holder : found)
        if (m_AmbisonicDecoderPlugin == holder->GetDefinition()->name)
            return holder;
    return nullptr;
}

// A null mixer stands for all: every linked source applies its routing again. Otherwise only those
// that output to the given mixer do.
void AudioManager::RerouteMixerSources(const AudioManagerEntry* mixer)
{
    ForEachSafe(m_Sources, [mixer](AudioManagerEntry& source) {
        if (mixer == nullptr || source.GetOutputMixer() == mixer)
            source.ApplyOutputRouting();
    });
}

// Created at first use and owned by the manager. The reference is valid until MainThreadCleanup
// deletes the pool.
ScriptFilterBufferPool& AudioManager::GetScriptFilterBuffers()
{
    if (m_ScriptFilterBuffers == nullptr)
        m_ScriptFilterBuffers = KESTU_NEW(ScriptFilterBufferPool, kMemAudio)();
    return *m_ScriptFilterBuffers;
}

void AudioManager::Update()
{
    if (m_FMODSystem == nullptr)
        return;
    const TimeManager* time = GetTimeManagerPtr();
    // Mixers can choose unscaled time, so their snapshot transitions go on when the game's time
    // scale is zero. Without a time manager the step is 0.
    ForEachSafe(m_Mixers, [time](AudioManagerEntry& mixer) {
        const float delta = time == nullptr ? 0.0f : (mixer.UsesUnscaledTime() ? time->GetUnscaledDeltaTime() : time->GetDeltaTime());
        mixer.UpdateSnapshots(delta);
    });
    // Scheduled sources are linked first, so they already take part in this frame's update.
    // Listeners come before sources, which then work with the listener's position of the same
    // frame.
    ProcessScheduledSources();
    ForEachSafe(m_Listeners, [](AudioListener& listener) { listener.Update(); });
    ForEachSafe(m_Sources, [](AudioManagerEntry& source) { source.AudioUpdate(); });
    ForEachSafe(m_ReverbZones, [](AudioManagerEntry& zone) { zone.AudioUpdate(); });

    DSPClockInfo& clock = GetDSPClockInfo();
    clock.sampleRate = GetOutputSampleRate();
    // Replaces the two low bits and keeps the rest: bit 0 is set while the system runs, bit 1
    // while the player is paused. An old status of 7 becomes 5 when not paused and stays 7 when
    // paused.
    clock.status = (clock.status & ~3u) | 1u | (GetPlayerPause() != 0 ? 2u : 0u);

    // The outputs that do not run in real time mix what the supplied clock allows.
    double step = time != nullptr ? time->GetUnscaledDeltaTime() : 0.0;
    if (s_OutputOptions.clockSuppliedByShell)
    {
        step = s_SuppliedClockSeconds;
        // Taken and cleared together, so each supplied second is mixed once. In this mode the
        // frame time is not used at all.
        s_SuppliedClockSeconds = 0.0;
    }
    if (step > 0.0)
        FMOD::Kestu_AdvanceClock(m_FMODSystem, step);
    FMOD_CHECK_TEXT(m_FMODSystem->update(), "m_FMODSystem->update()");
    if (m_ResetRequested)
    {
        // Cleared before the reset, so a new request raised while resetting is kept for the next
        // update.
        m_ResetRequested = false;
        ResetAudioSystem();
    }
    RaiseConfigurationChanged();
}

// For listeners and sources that move with the physics step. Schedules, mixers, zones and the kit
// itself are handled in Update alone.
void AudioManager::FixedUpdate()
{
    if (m_FMODSystem == nullptr)
        return;
    ForEachSafe(m_Listeners, [](AudioListener& listener) { listener.FixedUpdate(); });
    ForEachSafe(m_Sources, [](AudioManagerEntry& source) { source.AudioFixedUpdate(); });
}

// Announces a changed configuration, first to native callbacks and then to scripts. Several
// changes since the last call are merged into one announcement.
void AudioManager::RaiseConfigurationChanged()
{
    if (!m_ConfigurationChanged)
        return;
    // The flags are copied and cleared before the calls, so a handler that changes the
    // configuration again raises a new announcement instead of losing it.
    const bool deviceWasChanged = m_DeviceWasChanged;
    m_ConfigurationChanged = false;
    m_DeviceWasChanged = false;
    // A handler that applies new settings can reach this method again through ResetAudioSystem.
    // The outermost call sees depth 0, and each nested one sees one more; from
    // kMaxConfigurationChangedDepth on an error is logged instead, which ends the recursion.
    const int32_t depth = m_ConfigurationChangedDepth++;
    if (depth < kMaxConfigurationChangedDepth)
    {
        GlobalCallbacks::Get().audioConfigurationChanged.Invoke();
        if (ScriptingMethodPtr method = GetAudioModuleScriptingClasses().audioSettings_InvokeOnAudioConfigurationChanged)
        {
            ScriptMethodCall call;
            call.InitStatic(method);
            call.AddBool(deviceWasChanged);
            ScriptingExceptionPtr exception = nullptr;
            call.Invoke(&exception);
        }
    }
    else
        ErrorString("It appears that OnAudioConfigurationChanged is being called recursively and therefore the calls have been aborted after two "
                    "recursions. Use the deviceWasChanged argument to only call AudioSettings.SetConfiguration in response to device changes.");
    // Also reached on the error path, so the depth returns to 0 once the outermost call is done.
    --m_ConfigurationChangedDepth;
}

// Null when the slot holds no manager; the free functions above test for this because the kit or a
// global event may call them at such a time.
AudioManager* GetAudioManagerPtr() { return static_cast<AudioManager*>(GetGameManager(kManagerSlotAudioManager)); }
// Requires an existing manager, as the pointer is not tested.
AudioManager& GetAudioManager() { return *GetAudioManagerPtr(); }

KESTU_IMPLEMENT_TRANSFER(AudioManager)
KESTU_REGISTER_NATIVE_CLASS(AudioManager);
