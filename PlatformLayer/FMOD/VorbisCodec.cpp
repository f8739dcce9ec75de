// Ogg Vorbis through vorbisfile, reading the kit's byte sources.
#include <vorbis/vorbisfile.h>

#include <cstring>

#include "PlatformLayer/FMOD/FMODLimits.h"
#include "PlatformLayer/FMOD/KitCodecs.h"

namespace FMOD::Kit
{
namespace
{
// vorbisfile reads through these; each decoder keeps its own position in the source.
struct VorbisStream
{
    std::shared_ptr<ByteSource> source;
    uint64_t base = 0;
    uint64_t size = 0;
    uint64_t position = 0;
    bool failed = false;
};

size_t StreamRead(void* buffer, size_t size, size_t count, void* data)
{
    VorbisStream& stream = *static_cast<VorbisStream*>(data);
    const uint64_t want64 = static_cast<uint64_t>(size) * count;
    if (stream.position >= stream.size || want64 == 0)
        return 0;
    uint64_t left = stream.size - stream.position;
    uint32_t want = static_cast<uint32_t>(want64 < left ? (want64 > 0x100000 ? 0x100000 : want64) : (left > 0x100000 ? 0x100000 : left));
    uint32_t read = 0;
    FMOD_RESULT result = stream.source->ReadAt(stream.base + stream.position, want, buffer, &read);
    if (result != FMOD_OK && result != FMOD_ERR_FILE_EOF)
        stream.failed = true;
    stream.position += read;
    return size == 0 ? 0 : read / size;
}

int StreamSeek(void* data, ogg_int64_t offset, int whence)
{
    VorbisStream& stream = *static_cast<VorbisStream*>(data);
    int64_t target = 0;
    if (whence == SEEK_SET)
        target = offset;
    else if (whence == SEEK_CUR)
        target = static_cast<int64_t>(stream.position) + offset;
    else if (whence == SEEK_END)
        target = static_cast<int64_t>(stream.size) + offset;
    else
        return -1;
    if (target < 0 || static_cast<uint64_t>(target) > stream.size)
        return -1;
    stream.position = static_cast<uint64_t>(target);
    return 0;
}

long StreamTell(void* data) { return static_cast<long>(static_cast<VorbisStream*>(data)->position); }

const ov_callbacks kCallbacks = {StreamRead, StreamSeek, nullptr, StreamTell};

class VorbisDecoder final : public Decoder
{
public:
    ~VorbisDecoder() override
    {
        if (m_Open)
            ov_clear(&m_File);
    }
    FMOD_RESULT Open(std::shared_ptr<ByteSource> source, uint64_t offset, uint64_t size)
    {
        m_Stream.source = std::move(source);
        m_Stream.base = offset;
        m_Stream.size = size;
        if (ov_open_callbacks(&m_Stream, &m_File, nullptr, 0, kCallbacks) != 0)
            return m_Stream.failed ? FMOD_ERR_FILE_BAD : FMOD_ERR_FORMAT;
        m_Open = true;
        vorbis_info* vi = ov_info(&m_File, -1);
        if (vi == nullptr || vi->channels <= 0 || vi->channels > kMaxInputChannels || vi->rate <= 0)
            return FMOD_ERR_FORMAT;
        m_Channels = vi->channels;
        return FMOD_OK;
    }
    int Channels() const { return m_Channels; }
    long Rate() { return ov_info(&m_File, -1)->rate; }
    int64_t TotalFrames() { return ov_pcm_total(&m_File, -1); }

    uint32_t Read(float* out, uint32_t frames) override
    {
        uint32_t done = 0;
        while (done < frames)
        {
            float** pcm = nullptr;
            int section = 0;
            const long got = ov_read_float(&m_File, &pcm, static_cast<int>(frames - done), &section);
            if (got <= 0)
                break;
            // Only the first stream's channel layout is played; a chained stream that changes it stops here.
            vorbis_info* vi = ov_info(&m_File, section);
            if (vi == nullptr || vi->channels != m_Channels)
                break;
            float* dst = out + static_cast<size_t>(done) * m_Channels;
            for (long i = 0; i < got; ++i)
                for (int c = 0; c < m_Channels; ++c)
                    *dst++ = pcm[c][i];
            done += static_cast<uint32_t>(got);
        }
        return done;
    }
    bool Seek(uint64_t frame) override { return ov_pcm_seek(&m_File, static_cast<ogg_int64_t>(frame)) == 0; }

private:
    VorbisStream m_Stream;
    OggVorbis_File m_File{};
    bool m_Open = false;
    int m_Channels = 0;
};
} // namespace

FMOD_RESULT ProbeVorbis(std::shared_ptr<ByteSource> source, SoundInfo& info)
{
    uint8_t magic[4];
    uint32_t read = 0;
    source->ReadAt(0, 4, magic, &read);
    if (read < 4 || std::memcmp(magic, "OggS", 4) != 0)
        return FMOD_ERR_FORMAT;
    VorbisDecoder decoder;
    const uint64_t size = source->Size();
    FMOD_RESULT result = decoder.Open(std::move(source), 0, size);
    if (result != FMOD_OK)
        return result;
    const int64_t total = decoder.TotalFrames();
    if (total < 0 || total > 0xFFFFFFFFll)
        return FMOD_ERR_FORMAT;
    info.type = FMOD_SOUND_TYPE_OGGVORBIS;
    info.codec = CodecKind::Vorbis;
    info.format = FMOD_SOUND_FORMAT_PCMFLOAT;
    info.channels = decoder.Channels();
    info.frequency = static_cast<int>(decoder.Rate());
    info.lengthFrames = static_cast<uint32_t>(total);
    info.dataOffset = 0;
    info.dataSize = size;
    info.bits = 16;
    return FMOD_OK;
}

std::unique_ptr<Decoder> MakeVorbisDecoderFor(const SoundInfo& info, std::shared_ptr<ByteSource> source)
{
    auto decoder = std::make_unique<VorbisDecoder>();
    if (decoder->Open(std::move(source), info.dataOffset, info.dataSize) != FMOD_OK || decoder->Channels() != info.channels)
        return nullptr;
    return decoder;
}
} // namespace FMOD::Kit
