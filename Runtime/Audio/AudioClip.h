#pragma once
// The audio asset: a named clip whose sound bytes lie in a streamed resource
// file, or, for a clip made at run time, come from a download source through
// the kit file callbacks below. Main thread, except the after-read step and
// the download callbacks.
#include <cstdint>

#include "Runtime/Audio/SampleClip.h"

// What a download clip reads from; implemented by the caller of the audio
// module interface. The kit's threads call it under its own lock.
class AudioDownloadSource
{
public:
    virtual ~AudioDownloadSource() = default;
    virtual void AddReference() = 0;
    virtual void ReleaseReference() = 0;
    virtual bool IsComplete() = 0;
    virtual void Lock() = 0;
    virtual void Unlock() = 0;
    virtual uint32_t GetTotalSize() = 0;
    virtual const uint8_t* GetBytes() = 0;
    virtual uint32_t GetReceivedSize() = 0;
};

struct AudioClipLegacyData
{
    int32_t audioType = 0;     // the kit's sound type
    int32_t sampleFormat = 0;  // the kit's sample format
    AudioDownloadSource* downloadSource = nullptr;  // one reference held
    bool hasDownloadData = false;
    bool stream = false;       // play while downloading
    bool compressed = false;   // keep compressed in memory
};

class AudioClip : public SampleClip
{
    KESTU_DECLARE_NATIVE_CLASS(AudioClip, SampleClip)
    KESTU_DECLARE_TRANSFER()

public:
    explicit AudioClip(MemoryLabel label);
    ~AudioClip() override;

    void MainThreadCleanup() override;
    void AwakeAfterLoad(int mode) override;
    // The after-read step: every clip's resource and sub-sound index are
    // checked, a preloaded clip's kit sound is created right away. Runs on
    // the reading thread; touches no list of the sound manager.
    void AwakeAfterLoadThreaded() override;

    uint32_t GetSampleCount() const;
    uint32_t GetFrequencyInUse() const;
    float GetLengthSeconds() const;

    bool ReopenSound();
    SoundHandle CreateSound();
    bool CreateFromDownload(AudioDownloadSource* source, const char* url, bool stream, bool compressed, int32_t audioType);

    // The run-time record of a download clip (made when missing).
    AudioClipLegacyData& GetOrCreateLegacyData();
    AudioClipLegacyData* GetLegacyData() const { return m_Legacy; }
    SoundHandle::Instance* GetPreloadedInstance() const { return m_PreloadedInstance; }

private:
    // Logs that the sub-sound index names none of the container's count
    // (0: below every container's range) and uses the first one.
    void RefuseSubsoundIndex(int count);

    AudioClipLegacyData* m_Legacy = nullptr;
    SoundHandle::Instance* m_PreloadedInstance = nullptr;
};

// The audio type of a name's extension (lower-cased): "ogg" 14, "mp2" and
// "mp3" 13, "wav" 20, "it" 10, "xm" 21, "s3m" 17, "mod" 12, else 0.
int AudioTypeFromExtension(const char* nameOrUrl);
bool IsTrackerAudioType(int audioType);
// Known and not MPEG.
bool IsDownloadTypeSupported(const char* nameOrUrl);

// The kit file callbacks of download sounds; the name they are given is the
// AudioDownloadSource. Kit threads.
FMOD_RESULT DownloadFileOpen(const char* name, int unicode, unsigned int* filesize, void** handle, void** userdata);
FMOD_RESULT DownloadFileClose(void* handle, void* userdata);
FMOD_RESULT DownloadFileRead(void* handle, void* buffer, unsigned int sizebytes, unsigned int* bytesread, void* userdata);
FMOD_RESULT DownloadFileSeek(void* handle, unsigned int pos, void* userdata);

template <class TransferFunction>
void AudioClip::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    if constexpr (TransferFunction::IsRemapReferenceTransfer())
    {
        transfer.Transfer(m_Resource, "m_Resource");
        return;
    }
    transfer.Transfer(m_LoadType, "m_LoadType");
    transfer.Transfer(m_Channels, "m_Channels");
    transfer.Transfer(m_Frequency, "m_Frequency");
    transfer.Transfer(m_BitsPerSample, "m_BitsPerSample");
    transfer.Transfer(m_Length, "m_Length");
    transfer.Transfer(m_IsTrackerFormat, "m_IsTrackerFormat");
    transfer.Transfer(m_Ambisonic, "m_Ambisonic");
    transfer.Align();
    transfer.Transfer(m_SubsoundIndex, "m_SubsoundIndex");
    transfer.Transfer(m_PreloadAudioData, "m_PreloadAudioData");
    transfer.Transfer(m_LoadInBackground, "m_LoadInBackground");
    transfer.Transfer(m_Legacy3D, "m_Legacy3D");
    transfer.Align();
    transfer.Transfer(m_Resource, "m_Resource");
    transfer.Transfer(m_CompressionFormat, "m_CompressionFormat");
    transfer.Align();
}
