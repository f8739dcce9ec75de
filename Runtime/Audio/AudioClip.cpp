/*
 * Turns a clip's stored resource or a running download into a kit sound, and reports its length
 * and rate. A stored clip may be opened on the reading thread by AwakeAfterLoadThreaded, which
 * parks the instance in m_PreloadedInstance until AwakeAfterLoad hands it to the sound manager. A
 * clip with a record in m_Legacy takes the download path instead: CreateFromDownload notes the
 * source, and CreateSound opens it through the DownloadFile callbacks, which read the received
 * bytes under the source's lock. The clip holds one reference on the source for as long as the
 * record names it.
 */
#include "Runtime/Audio/AudioClip.h"

#include <cstring>

#include "Runtime/Audio/AudioKitFiles.h"
#include "Runtime/Audio/AudioLimits.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/sound/AudioKitErrors.h"
#include "Runtime/Audio/sound/SoundLimits.h"
#include "Runtime/Audio/sound/SoundManager.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/Core/Objects/NativeClassRegistration.h"
#include "Runtime/Core/Objects/TransferBackEnds.h"
#include "Runtime/Core/Strings/PathNameUtility.h"
#include "Runtime/Core/Strings/StringUtilities.h"
#include "Runtime/Core/Strings/Format.h"

namespace
{
constexpr int32_t kAwakeModeFromFileBit = 2;

// One per opened download file.
struct DownloadFileRecord
{
    // Borrowed: opening a file adds no reference, so the source has to outlive the kit sound that
    // reads it.
    AudioDownloadSource* source;
    uint32_t position;
    // The total size as reported at open; seeks are checked against this copy and not against a
    // later answer of the source.
    int32_t totalSize;
};

// Holds the source's lock for a scope, so that the early returns of the callbacks below unlock it
// too.
struct SourceLock
{
    explicit SourceLock(AudioDownloadSource& source) : source(source) { source.Lock(); }
    ~SourceLock() { source.Unlock(); }
    AudioDownloadSource& source;
};

FMOD::System* KitSystem()
{
    AudioManager* manager = GetAudioManagerPtr();
    return manager != nullptr ? manager->GetFMODSystem() : nullptr;
}
} // namespace

// Only the extension counts, in any case: "Theme.OGG" is looked up as "ogg". A null name and an
// extension missing from the table both give the unknown type.
int AudioTypeFromExtension(const char* nameOrUrl)
{
    if (nameOrUrl == nullptr)
        return FMOD_SOUND_TYPE_UNKNOWN;
    const core::string extension = ToLower(GetPathExtension(nameOrUrl));
    struct Entry
    {
        const char* extension;
        int type;
    };
    static const Entry kTable[] = {{"ogg", FMOD_SOUND_TYPE_OGGVORBIS}, {"mp2", FMOD_SOUND_TYPE_MPEG}, {"mp3", FMOD_SOUND_TYPE_MPEG},
                                   {"wav", FMOD_SOUND_TYPE_WAV},       {"it", FMOD_SOUND_TYPE_IT},    {"xm", FMOD_SOUND_TYPE_XM},
                                   {"s3m", FMOD_SOUND_TYPE_S3M},       {"mod", FMOD_SOUND_TYPE_MOD}};
    for (const Entry& entry : kTable)
        if (extension == entry.extension)
            return entry.type;
    return FMOD_SOUND_TYPE_UNKNOWN;
}

bool IsTrackerAudioType(int audioType)
{
    return audioType == FMOD_SOUND_TYPE_IT || audioType == FMOD_SOUND_TYPE_MOD || audioType == FMOD_SOUND_TYPE_S3M || audioType == FMOD_SOUND_TYPE_XM;
}

bool IsDownloadTypeSupported(const char* nameOrUrl)
{
    const int type = AudioTypeFromExtension(nameOrUrl);
    return type != FMOD_SOUND_TYPE_UNKNOWN && type != FMOD_SOUND_TYPE_MPEG;
}

// The name is no text but the source pointer that CreateSound passed, cast back here. Until the
// first byte has arrived the open answers "not ready", and no record is made.
FMOD_RESULT DownloadFileOpen(const char* name, int, unsigned int* filesize, void** handle, void** userdata)
{
    if (name == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    auto* source = reinterpret_cast<AudioDownloadSource*>(const_cast<char*>(name));
    SourceLock lock(*source);
    if (source->GetReceivedSize() == 0)
        return FMOD_ERR_NOTREADY;
    const uint32_t total = source->GetTotalSize();
    if (filesize != nullptr)
        *filesize = total;
    // Reaches the later callbacks as their userdata; DownloadFileClose frees it.
    auto* record = static_cast<DownloadFileRecord*>(KESTU_MALLOC(kMemDefault, sizeof(DownloadFileRecord)));
    *record = DownloadFileRecord{source, 0, static_cast<int32_t>(total)};
    if (userdata != nullptr)
        *userdata = record;
    if (handle != nullptr)
        *handle = source;
    return FMOD_OK;
}

FMOD_RESULT DownloadFileClose(void* handle, void* userdata)
{
    if (handle == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    if (userdata != nullptr)
        KESTU_FREE(kMemDefault, userdata);
    return FMOD_OK;
}

// Copies what has arrived, up to the size asked for, and moves the position by that amount. With
// 5000 bytes received, position 4096 and 2048 asked for, it copies 904 bytes, moves to 5000 and
// answers end of file, because the block came out short.
FMOD_RESULT DownloadFileRead(void* handle, void* buffer, unsigned int sizebytes, unsigned int* bytesread, void* userdata)
{
    if (handle == nullptr || userdata == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    auto* record = static_cast<DownloadFileRecord*>(userdata);
    AudioDownloadSource& source = *record->source;
    SourceLock lock(source);
    const uint32_t received = source.GetReceivedSize();
    // Must come before the subtraction below, which is unsigned and would wrap to a huge count.
    if (received < record->position)
        return FMOD_ERR_NOTREADY;
    const uint32_t available = received - record->position;
    const uint32_t count = available < sizebytes ? available : sizebytes;
    if (count > 0 && buffer != nullptr)
        std::memcpy(buffer, source.GetBytes() + record->position, count);
    record->position += count;
    if (bytesread != nullptr)
        *bytesread = count;
    return count < sizebytes ? FMOD_ERR_FILE_EOF : FMOD_OK;
}

// A target may equal the received size, where the next read finds nothing yet, but may not lie
// beyond it or beyond the total noted at open. A refused seek leaves the position unchanged.
FMOD_RESULT DownloadFileSeek(void* handle, unsigned int pos, void* userdata)
{
    if (handle == nullptr || userdata == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    auto* record = static_cast<DownloadFileRecord*>(userdata);
    SourceLock lock(*record->source);
    if (pos > record->source->GetReceivedSize() || pos > static_cast<uint32_t>(record->totalSize))
        return FMOD_ERR_FILE_COULDNOTSEEK;
    record->position = pos;
    return FMOD_OK;
}

AudioClip::AudioClip(MemoryLabel label) : SampleClip(label) {}

// MainThreadCleanup nulls the source pointer once it has released it, so the reference is not
// dropped a second time here.
AudioClip::~AudioClip()
{
    if (m_Legacy != nullptr)
    {
        if (m_Legacy->downloadSource != nullptr)
            m_Legacy->downloadSource->ReleaseReference();
        KESTU_DELETE(m_Legacy, kMemAudio);
    }
    // A preloaded sound that was never integrated goes with the clip.
    if (m_PreloadedInstance != nullptr)
        KESTU_DELETE(m_PreloadedInstance, kMemAudio);
}

// The sound goes first because its read callbacks use the source; only then is the reference on
// the source given up.
void AudioClip::MainThreadCleanup()
{
    DiscardSound();
    if (m_Legacy != nullptr && m_Legacy->downloadSource != nullptr)
    {
        m_Legacy->downloadSource->ReleaseReference();
        m_Legacy->downloadSource = nullptr;
    }
    Super::MainThreadCleanup();
}

void AudioClip::AwakeAfterLoadThreaded()
{
    // An instance that is already waiting is kept; creating another would overwrite the only
    // pointer to it.
    if (IsAudioDisabled() || m_Resource.m_Source.empty() || m_PreloadedInstance != nullptr)
        return;
    // Every clip's resource is checked as it is read, so that a reference
    // the data cannot back counts with the load's other errors; a stream or
    // a clip without preload is opened at its first play.
    if (!CheckClipResource(m_Resource))
        return;
    // No container holds a sub-sound below 0; one opened here tells how many it holds.
    if (m_SubsoundIndex < 0)
        RefuseSubsoundIndex(0);
    if (!m_PreloadAudioData || m_LoadType == kLoadTypeStreaming)
        return;
    const FMOD_MODE mode = GetSoundMode();
    // The result is judged by the pointer alone: when it stays null, AwakeAfterLoad has nothing to
    // integrate.
    SoundManager::CreateKitSound(KitSystem(), m_Resource.m_Source.c_str(), mode, this, m_Resource.m_Size, m_Resource.m_Offset, nullptr,
                                 &m_PreloadedInstance);
    // The index is checked only after a blocking open, since a non-blocking one may not know its
    // sub-sounds yet. With 3 sub-sounds index 2 passes and index 3 is refused; a count of 0 means
    // the sound is no container, and the index is left alone.
    int count = 0;
    if (m_PreloadedInstance != nullptr && (mode & FMOD_NONBLOCKING) == 0 && m_PreloadedInstance->m_FSB != nullptr &&
        m_PreloadedInstance->m_FSB->getNumSubSounds(&count) == FMOD_OK && count > 0 && m_SubsoundIndex >= count)
        RefuseSubsoundIndex(count);
}

void AudioClip::RefuseSubsoundIndex(int count)
{
    ErrorStringObject(count > 0 ? FormatString("AudioClip: sub-sound index %d is not one of the %d sub-sounds of %s; the first is used",
                                               m_SubsoundIndex, count, m_Resource.m_Source.c_str())
                                : FormatString("AudioClip: sub-sound index %d is negative; the first sub-sound is used", m_SubsoundIndex),
                      GetInstanceID());
    // Reset only after the message is built, so that the log shows the refused index.
    m_SubsoundIndex = 0;
}

// After a load from file this only integrates the instance made on the reading thread, and a clip
// without one stays unopened. In the other modes a preloaded, non-streaming clip is opened anew.
void AudioClip::AwakeAfterLoad(int mode)
{
    Super::AwakeAfterLoad(mode);
    if ((mode & kAwakeModeFromFileBit) != 0)
    {
        if (m_PreloadedInstance == nullptr)
            return;
        // The member is cleared before the instance is passed on or deleted, so that the
        // destructor cannot delete it again.
        SoundHandle::Instance* instance = m_PreloadedInstance;
        m_PreloadedInstance = nullptr;
        if (IsAudioDisabled())
        {
            KESTU_DELETE(instance, kMemAudio);
            return;
        }
        if (SoundManager* manager = GetSoundManager())
            m_Sound = manager->IntegrateFMODSound(instance, m_Resource, GetSoundFlags(), m_SubsoundIndex, SoundHandle::LoadState::OpeningFile);
        else
            KESTU_DELETE(instance, kMemAudio);
        return;
    }
    if (m_PreloadAudioData && m_LoadType != kLoadTypeStreaming)
        ReopenSound();
}

// A stored clip computes the count from its serialized values without opening a sound: 2.5 s at
// 44100 Hz gives 110250. A download clip asks its sound, as its stored values need not describe
// the downloaded data.
uint32_t AudioClip::GetSampleCount() const
{
    if (m_Legacy == nullptr || IsAudioDisabled())
        return static_cast<uint32_t>(m_Length * static_cast<float>(m_Frequency));
    return m_Sound->GetLengthPCM();
}

uint32_t AudioClip::GetFrequencyInUse() const
{
    if (m_Legacy != nullptr && !IsAudioDisabled() && m_Sound.IsValid())
        return static_cast<uint32_t>(m_Sound->GetFrequency());
    return static_cast<uint32_t>(m_Frequency);
}

// The sound reports milliseconds, so 1500 becomes 1.5 s.
float AudioClip::GetLengthSeconds() const
{
    if (m_Legacy != nullptr && !IsAudioDisabled())
        return m_Sound->GetLengthMS() * 0.001f;
    return m_Length;
}

// The old sound is discarded before the new one is made, so a failure leaves the clip without a
// sound.
bool AudioClip::ReopenSound()
{
    if (IsAudioDisabled())
        return false;
    DiscardSound();
    m_Sound = CreateSound();
    return m_Sound.IsValid();
}

// A stored clip opens its own m_Sound and returns that handle. A download clip builds a new sound
// and returns it without storing it; ReopenSound does the storing. An empty handle means that
// audio is off, the source is missing or incomplete, or the kit refused.
SoundHandle AudioClip::CreateSound()
{
    if (IsAudioDisabled())
        return SoundHandle();
    if (m_Legacy == nullptr)
    {
        OpenSound();
        return m_Sound;
    }
    AudioDownloadSource* source = m_Legacy->downloadSource;
    if (source == nullptr)
        return SoundHandle();
    // Only a stream may start on partial data; a sample is loaded whole and needs the finished
    // download.
    if (!m_Legacy->stream && !source->IsComplete())
        return SoundHandle();
    AudioManager* manager = GetAudioManagerPtr();
    SoundManager* sounds = GetSoundManager();
    if (manager == nullptr || manager->GetFMODSystem() == nullptr || sounds == nullptr)
        return SoundHandle();

    FMOD_CREATESOUNDEXINFO exinfo;
    // Fields left at zero count as not given, and the kit uses cbsize to tell which layout of the
    // record it was handed.
    std::memset(&exinfo, 0, sizeof(exinfo));
    exinfo.cbsize = kCreateSoundExInfoSize;
    exinfo.format = static_cast<FMOD_SOUND_FORMAT>(m_Legacy->sampleFormat);
    exinfo.decodebuffersize = kDownloadDecodeBufferSize;
    exinfo.suggestedsoundtype = static_cast<FMOD_SOUND_TYPE>(m_Legacy->audioType);
    exinfo.numchannels = m_Channels;
    exinfo.defaultfrequency = m_Frequency;
    exinfo.useropen = &DownloadFileOpen;
    exinfo.userclose = &DownloadFileClose;
    exinfo.userread = &DownloadFileRead;
    exinfo.userseek = &DownloadFileSeek;
    FMOD_MODE mode = m_Legacy->audioType == FMOD_SOUND_TYPE_MPEG ? (FMOD_MPEGSEARCH | FMOD_SOFTWARE | FMOD_3D | FMOD_LOOP_OFF)
                                                                   : (FMOD_IGNORETAGS | FMOD_SOFTWARE | FMOD_3D | FMOD_LOOP_OFF);
    // Just one of the three creation modes is set, and streaming wins when the clip is also marked
    // compressed.
    if (m_Legacy->stream)
        mode |= FMOD_CREATESTREAM;
    else if (m_Legacy->compressed)
        mode |= FMOD_CREATECOMPRESSEDSAMPLE;
    else
        mode |= FMOD_CREATESAMPLE;
    // Raw data has no header, so the kit relies on the format, channel count and frequency filled
    // in above.
    if (m_Legacy->audioType == FMOD_SOUND_TYPE_RAW)
        mode |= FMOD_OPENRAW;

    // The source pointer travels in the name argument, and DownloadFileOpen casts it back. Offset
    // and size are 0 because the callbacks supply the data.
    SoundHandle::Instance* instance = nullptr;
    const FMOD_RESULT result =
        SoundManager::CreateKitSound(manager->GetFMODSystem(), reinterpret_cast<const char*>(source), mode, this, 0, 0, &exinfo, &instance);
    if (result != FMOD_OK)
    {
        manager->SetLastKitError(KitErrorString(result), result);
        return SoundHandle();
    }
    return sounds->GetHandleFromFMODSound(instance, 0, this);
}

// Returns false only when the type cannot be determined or a tracker file is to be streamed; both
// leave an earlier source in place. A null source returns true, yet the record has been made by
// then, which puts the clip on the download path.
bool AudioClip::CreateFromDownload(AudioDownloadSource* source, const char* url, bool stream, bool compressed, int32_t audioType)
{
    AudioClipLegacyData& legacy = GetOrCreateLegacyData();
    if (source == nullptr)
        return true;
    if (audioType == FMOD_SOUND_TYPE_UNKNOWN)
        audioType = AudioTypeFromExtension(url);
    if (audioType == FMOD_SOUND_TYPE_UNKNOWN)
    {
        ErrorStringObject(FormatString("Unable to determine the audio type from the URL (%s) . Please specify the type.", url != nullptr ? url : ""),
                          GetInstanceID());
        return false;
    }
    if (stream && IsTrackerAudioType(audioType))
    {
        ErrorStringObject("Tracker files (XM/IT/MOD/S3M) cannot be streamed in realtime but must be fully downloaded before they can play.",
                          GetInstanceID());
        return false;
    }
    // The new reference is taken before the old one is released, so that passing the same source
    // again cannot drop its last reference.
    source->AddReference();
    if (legacy.downloadSource != nullptr)
        legacy.downloadSource->ReleaseReference();
    legacy.downloadSource = source;
    legacy.audioType = audioType;
    legacy.hasDownloadData = true;
    legacy.stream = stream;
    legacy.compressed = compressed;
    // The result is not passed on: a sample whose download is still running gets no sound here,
    // and a later ReopenSound can make it.
    ReopenSound();
    return true;
}

AudioClipLegacyData& AudioClip::GetOrCreateLegacyData()
{
    if (m_Legacy == nullptr)
        m_Legacy = KESTU_NEW(AudioClipLegacyData, kMemAudio)();
    return *m_Legacy;
}

KESTU_IMPLEMENT_TRANSFER(AudioClip)
KESTU_REGISTER_NATIVE_CLASS(AudioClip);
