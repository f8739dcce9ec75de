#pragma once
// Constants of the audio manager, the clips, the effect host and the filters.
#include <cstdint>

// Settings clamps (AudioManager::CheckConsistency).
constexpr float kMaxRolloffScale = 10.0f;           // "Rolloff Scale"
constexpr float kMaxDopplerFactor = 10.0f;          // "Doppler Factor"
constexpr int32_t kMinSpeakerMode = 1;              // "Default Speaker Mode": mono ..
constexpr int32_t kMaxSpeakerMode = 7;              // .. the matrix mode
constexpr int32_t kMaxSampleRate = 96000;           // m_SampleRate (0: the kit's rate)
constexpr int32_t kMaxDSPBufferSize = 8192;         // m_DSPBufferSize (0: the kit's length)
constexpr int32_t kMinVoiceCount = 1;
constexpr int32_t kMaxVirtualVoiceCount = 4095;     // m_VirtualVoiceCount
constexpr int32_t kMaxRealVoiceCount = 255;         // m_RealVoiceCount

// Defaults of the active configuration and the settings.
constexpr int32_t kDefaultSpeakerMode = 2;
constexpr int32_t kDefaultVirtualVoiceCount = 512;
constexpr int32_t kDefaultRealVoiceCount = 32;

// The speaker mode the speaker-mode fallback and the channel-count table use.
constexpr int32_t kStereoSpeakerMode = 2;
// A speaker mode that is never lowered to the driver's (the matrix mode).
constexpr int32_t kMatrixSpeakerMode = 7;

// Kit values the manager passes.
constexpr uint32_t kKitDebugLevel = 0x09000000;     // the level start-up asks for
constexpr unsigned kStreamBufferBytes = 64000;      // stream file buffer, raw bytes
constexpr int kMaxSoftwareInputChannels = 8;        // setSoftwareFormat's maximum input channels
constexpr int kDriverNameLength = 64;               // name buffer of getDriverInfo
constexpr int kSystemCallbackType7 = 7;             // the callback type that refuses command data
constexpr int kLastKitErrorCode = 95;               // the kit's published error table ends here

// The iOS output's extra driver record: 8 bytes.
constexpr int kIOSDriverDataSize = 8;
constexpr uint32_t kSessionCategoryMixWithOthers = 1;
constexpr uint32_t kSessionCategoryOthersMuted = 2;
constexpr uint32_t kSessionCategoryRecording = 4;

// The configuration-changed event runs at most this deep.
constexpr int32_t kMaxConfigurationChangedDepth = 2;

// Alignment of the kit's allocations in engine memory.
constexpr size_t kKitAllocationAlignment = 16;

// Clips: load types and the limits of the open-mode rules.
constexpr int32_t kLoadTypeDecompressOnLoad = 0;
constexpr int32_t kLoadTypeCompressedInMemory = 1;
constexpr int32_t kLoadTypeStreaming = 2;
constexpr float kShortestStreamSeconds = 0.5f;      // shorter streams of fewer than 3 channels stay in memory
constexpr int32_t kMultichannelCount = 3;           // from here on the multichannel rule applies
constexpr uint32_t kDownloadDecodeBufferSize = 16384;

// Effect host.
constexpr uint32_t kEffectDefinitionSize = 136;
constexpr uint32_t kEffectParameterDefinitionSize = 64;
constexpr uint32_t kEffectStateVisibleSize = 80;    // what plug-in callbacks see of the state
constexpr uint32_t kEffectStateSize = 128;
constexpr uint32_t kEffectHostVersion = 0x00010400;
constexpr size_t kSpatializerDataSize = 152;
constexpr size_t kEffectDefinitionReserve = 1024;   // holder slots reserved on first use
constexpr int32_t kEffectFailureResult = 80;        // a plug-in callback's failure, as the kit sees it
constexpr int32_t kEffectInvalidHandleResult = 36;  // a callback without state
constexpr uint64_t kEffectFlagSideChain = 1u << 0;
constexpr uint64_t kEffectFlagSpatializer = 1u << 1;
constexpr uint64_t kEffectFlagAmbisonicDecoder = 1u << 2;
// A spatializer that applies the distance attenuation itself: the engine
// passes the attenuation only to the source's audibility.
constexpr uint64_t kEffectFlagAudibilityFromAttenuation = 1u << 3;
// The kind EnsurePluginDSP asks for an ambisonic decoder.
constexpr int32_t kPluginKindAmbisonicDecoder = 4;
constexpr uint32_t kEffectStateFlagSideChain = 1u << 3;
// How a listener or source tracks its velocity: in the fixed step (a body
// moves it) or once per frame.
constexpr int32_t kAudioVelocityUpdateInFixedStep = 1;
constexpr int32_t kAudioVelocityUpdatePerFrame = 2;
