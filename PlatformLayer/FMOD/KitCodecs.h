#pragma once
// Byte sources, the codecs (PCM WAV, Ogg Vorbis, raw PCM) and the sound-bank
// container. Everything read is checked before it sizes memory or indexes a
// table; damaged data answers FMOD_ERR_FORMAT.
#include <cstdint>
#include <memory>
#include <vector>

#include "PlatformLayer/FMOD/FMOD.h"
#include "PlatformLayer/FMOD/KitMemory.h"

namespace FMOD::Kit
{
// Little-endian fields of the containers the codecs read.
inline uint32_t Read32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24); }
inline uint16_t Read16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

// Bytes [0, Size()) of a file window or a memory block. ReadAt may run on
// the open thread or the mixer thread, never on two at once for one source.
class ByteSource
{
public:
    virtual ~ByteSource() = default;
    virtual uint64_t Size() const = 0;
    // Reads up to size bytes at offset; *read tells how many came.
    virtual FMOD_RESULT ReadAt(uint64_t offset, uint32_t size, void* buffer, uint32_t* read) = 0;
};

std::unique_ptr<ByteSource> MakeMemorySource(const void* data, uint64_t size, bool copy);
// A window of a source: [offset, offset + size) of it.
std::unique_ptr<ByteSource> MakeWindowSource(std::shared_ptr<ByteSource> source, uint64_t offset, uint64_t size);

struct FileCallbackSet
{
    FMOD_FILE_OPENCALLBACK open;
    FMOD_FILE_CLOSECALLBACK close;
    FMOD_FILE_READCALLBACK read;
    FMOD_FILE_SEEKCALLBACK seek;
};
// Opens a file through the callbacks (plain files when they are null) and
// keeps the window [offset, offset + length) of it (length 0: to the end).
// An open answering FMOD_ERR_NOTREADY is retried until the time-out.
FMOD_RESULT OpenFileSource(const char* name, const FileCallbackSet& callbacks, uint32_t offset, uint32_t length,
                           std::unique_ptr<ByteSource>& out);

enum class CodecKind : int32_t
{
    None = 0,
    Pcm = 1,
    Vorbis = 2,
};

// One playable sound as a codec sees it.
struct SoundInfo
{
    FMOD_SOUND_TYPE type = FMOD_SOUND_TYPE_UNKNOWN;
    CodecKind codec = CodecKind::None;
    FMOD_SOUND_FORMAT format = FMOD_SOUND_FORMAT_NONE; // PCM sample format (Vorbis decodes to float)
    int channels = 0;
    int frequency = 0;
    uint32_t lengthFrames = 0;
    uint64_t dataOffset = 0; // in the source
    uint64_t dataSize = 0;
    uint32_t loopStart = 0;
    uint32_t loopEnd = 0; // inclusive; 0 with loopStart 0 = the whole sound
    int bits = 0;
};

// Decodes frames of interleaved floats, sequentially from where it stands.
class Decoder
{
public:
    virtual ~Decoder() = default;
    // Frames decoded (fewer at the end); 0 at the end or on damaged data.
    virtual uint32_t Read(float* out, uint32_t frames) = 0;
    virtual bool Seek(uint64_t frame) = 0;
};

// The decoder reads the source through its own position.
std::unique_ptr<Decoder> MakeDecoder(const SoundInfo& info, std::shared_ptr<ByteSource> source);

// Probes: FMOD_OK with the info filled, FMOD_ERR_FORMAT when the data is not
// of that kind or damaged, or the source's error.
FMOD_RESULT ProbeWav(ByteSource& source, SoundInfo& info);
FMOD_RESULT ProbeVorbis(std::shared_ptr<ByteSource> source, SoundInfo& info);
FMOD_RESULT DescribeRaw(ByteSource& source, const FMOD_CREATESOUNDEXINFO* exinfo, SoundInfo& info);
FMOD_RESULT ProbeSoundBank(std::shared_ptr<ByteSource> source, std::vector<SoundInfo>& subsounds);

int BytesPerSample(FMOD_SOUND_FORMAT format);
// Converts count PCM values of the format to floats.
void PcmToFloat(const uint8_t* in, FMOD_SOUND_FORMAT format, size_t count, float* out);

// Decodes every frame of a sound into out (frames × channels floats).
FMOD_RESULT DecodeWhole(const SoundInfo& info, std::shared_ptr<ByteSource> source, KitFloatBuffer& out);
} // namespace FMOD::Kit
