// PCM: WAV files, raw data and the PCM decoder, and the whole-sound decode.
#include <cstring>

#include "PlatformLayer/FMOD/FMODLimits.h"
#include "PlatformLayer/FMOD/KitCodecs.h"

namespace FMOD::Kit
{
namespace
{
// Success is judged by the byte count and not by the result code, so a read that delivers
// everything while also reporting end of file still passes.
FMOD_RESULT ReadExactly(ByteSource& source, uint64_t offset, uint32_t size, void* buffer)
{
    uint32_t read = 0;
    FMOD_RESULT result = source.ReadAt(offset, size, buffer, &read);
    if (read == size)
        return FMOD_OK;
    // Too few bytes means damaged data, unless the source itself failed.
    return (result == FMOD_OK || result == FMOD_ERR_FILE_EOF) ? FMOD_ERR_FORMAT : result;
}

// A partial frame at the end is dropped: 10 bytes of 16-bit stereo, at 4 bytes a frame, make 2
// frames. An unknown format has size zero and is refused before the division.
bool FrameCountFits(uint64_t dataSize, int channels, FMOD_SOUND_FORMAT format, uint32_t& frames)
{
    const uint64_t frameBytes = static_cast<uint64_t>(channels) * BytesPerSample(format);
    if (frameBytes == 0)
        return false;
    const uint64_t count = dataSize / frameBytes;
    if (count > 0xFFFFFFFFull)
        return false;
    frames = static_cast<uint32_t>(count);
    return true;
}

// Reads PCM from a byte source in chunks and converts it to interleaved floats. It keeps its own
// frame position, so Seek does no reading.
class PcmDecoder final : public Decoder
{
public:
    PcmDecoder(const SoundInfo& info, std::shared_ptr<ByteSource> source) : m_Info(info), m_Source(std::move(source))
    {
        // Must not be zero, since Read divides by it. ProbeWav and DescribeRaw refuse formats
        // without a sample size and sounds without channels.
        m_FrameBytes = static_cast<uint32_t>(info.channels * BytesPerSample(info.format));
    }
    uint32_t Read(float* out, uint32_t frames) override
    {
        uint32_t done = 0;
        uint8_t raw[8192];
        // Whole frames only: 16-bit stereo fits 2048 to a chunk, 24-bit stereo 1365 with 2 bytes
        // unused.
        const uint32_t perChunk = sizeof(raw) / m_FrameBytes;
        while (done < frames && m_Frame < m_Info.lengthFrames)
        {
            uint32_t want = frames - done;
            if (want > perChunk)
                want = perChunk;
            // Stops at the end of the sound data, so chunks that follow it in a WAV file are never
            // played as samples.
            if (want > m_Info.lengthFrames - m_Frame)
                want = static_cast<uint32_t>(m_Info.lengthFrames - m_Frame);
            uint32_t got = 0;
            m_Source->ReadAt(m_Info.dataOffset + m_Frame * m_FrameBytes, want * m_FrameBytes, raw, &got);
            // Progress depends on the bytes received and not on the result code. A frame received
            // in part is not counted, so the next pass reads it again from its start.
            const uint32_t gotFrames = got / m_FrameBytes;
            if (gotFrames == 0)
                break;
            PcmToFloat(raw, m_Info.format, static_cast<size_t>(gotFrames) * m_Info.channels, out + static_cast<size_t>(done) * m_Info.channels);
            done += gotFrames;
            m_Frame += gotFrames;
        }
        return done;
    }
    bool Seek(uint64_t frame) override
    {
        // Seeking to exactly the length is allowed; the next Read then returns 0.
        if (frame > m_Info.lengthFrames)
            return false;
        m_Frame = frame;
        return true;
    }

private:
    SoundInfo m_Info;
    std::shared_ptr<ByteSource> m_Source;
    uint32_t m_FrameBytes;
    uint64_t m_Frame = 0;
};

} // namespace

std::unique_ptr<Decoder> MakeVorbisDecoderFor(const SoundInfo& info, std::shared_ptr<ByteSource> source);

// Zero means the format is not plain PCM, and callers use that as their test for refusing it.
int BytesPerSample(FMOD_SOUND_FORMAT format)
{
    switch (format)
    {
    case FMOD_SOUND_FORMAT_PCM8: return 1;
    case FMOD_SOUND_FORMAT_PCM16: return 2;
    case FMOD_SOUND_FORMAT_PCM24: return 3;
    case FMOD_SOUND_FORMAT_PCM32: return 4;
    case FMOD_SOUND_FORMAT_PCMFLOAT: return 4;
    default: return 0;
    }
}

void PcmToFloat(const uint8_t* in, FMOD_SOUND_FORMAT format, size_t count, float* out)
{
    switch (format)
    {
    case FMOD_SOUND_FORMAT_PCM8:
        // 8-bit samples are unsigned with silence at 128: 0 becomes -1.0 and 255 becomes about
        // 0.992.
        for (size_t i = 0; i < count; ++i)
            out[i] = (static_cast<int>(in[i]) - 128) * (1.0f / 128.0f);
        break;
    case FMOD_SOUND_FORMAT_PCM16:
        for (size_t i = 0; i < count; ++i)
            out[i] = static_cast<int16_t>(Read16(in + 2 * i)) * (1.0f / 32768.0f);
        break;
    case FMOD_SOUND_FORMAT_PCM24:
        for (size_t i = 0; i < count; ++i)
        {
            const uint8_t* p = in + 3 * i;
            // The three bytes go into the top of a 32-bit word, and the signed shift back down
            // copies the sign bit: FF FF FF becomes FFFFFF00 and then -1.
            int32_t v = static_cast<int32_t>((p[0] << 8) | (p[1] << 16) | (static_cast<uint32_t>(p[2]) << 24)) >> 8;
            out[i] = v * (1.0f / 8388608.0f);
        }
        break;
    case FMOD_SOUND_FORMAT_PCM32:
        for (size_t i = 0; i < count; ++i)
            out[i] = static_cast<float>(static_cast<int32_t>(Read32(in + 4 * i)) * (1.0 / 2147483648.0));
        break;
    case FMOD_SOUND_FORMAT_PCMFLOAT:
        std::memcpy(out, in, count * sizeof(float));
        break;
    default:
        std::memset(out, 0, count * sizeof(float));
        break;
    }
}

// Walks the chunks from byte 12, skips those it does not know and finishes at the first data
// chunk. Fields of info are set before the last check, so they count only when the result is
// FMOD_OK.
FMOD_RESULT ProbeWav(ByteSource& source, SoundInfo& info)
{
    uint8_t header[12];
    if (source.Size() < 12)
        return FMOD_ERR_FORMAT;
    FMOD_RESULT result = ReadExactly(source, 0, 12, header);
    if (result != FMOD_OK)
        return result;
    if (std::memcmp(header, "RIFF", 4) != 0 || std::memcmp(header + 8, "WAVE", 4) != 0)
        return FMOD_ERR_FORMAT;
    bool haveFormat = false;
    uint16_t formatTag = 0, channels = 0, bits = 0;
    uint32_t rate = 0;
    uint64_t offset = 12;
    const uint64_t size = source.Size();
    while (offset + 8 <= size)
    {
        uint8_t chunk[8];
        result = ReadExactly(source, offset, 8, chunk);
        if (result != FMOD_OK)
            return result;
        const uint32_t chunkSize = Read32(chunk + 4);
        const uint64_t body = offset + 8;
        if (std::memcmp(chunk, "fmt ", 4) == 0)
        {
            // The 16 basic bytes are required; up to 40 are read so that the extensible form's
            // sub-format is included.
            if (chunkSize < 16 || body + 16 > size)
                return FMOD_ERR_FORMAT;
            uint8_t fmt[40] = {};
            const uint32_t want = chunkSize < sizeof(fmt) ? chunkSize : static_cast<uint32_t>(sizeof(fmt));
            if (body + want > size)
                return FMOD_ERR_FORMAT;
            result = ReadExactly(source, body, want, fmt);
            if (result != FMOD_OK)
                return result;
            formatTag = Read16(fmt);
            channels = Read16(fmt + 2);
            rate = Read32(fmt + 4);
            bits = Read16(fmt + 14);
            // The sub-format tag occupies bytes 24 and 25, hence the minimum of 26; a shorter
            // chunk keeps its tag and is refused below as unknown.
            if (formatTag == 0xFFFE && want >= 26)
                formatTag = Read16(fmt + 24); // extensible: the sub-format's first two bytes
            haveFormat = true;
        }
        else if (std::memcmp(chunk, "data", 4) == 0)
        {
            // The format must come before the data, because the sample size is needed to count
            // frames.
            if (!haveFormat)
                return FMOD_ERR_FORMAT;
            if (channels == 0 || channels > kMaxInputChannels || rate == 0 || rate > static_cast<uint32_t>(kMaxSampleRate) * 4)
                return FMOD_ERR_FORMAT;
            FMOD_SOUND_FORMAT format = FMOD_SOUND_FORMAT_NONE;
            if (formatTag == 1)
                format = bits == 8 ? FMOD_SOUND_FORMAT_PCM8 : bits == 16 ? FMOD_SOUND_FORMAT_PCM16 : bits == 24 ? FMOD_SOUND_FORMAT_PCM24
                       : bits == 32 ? FMOD_SOUND_FORMAT_PCM32 : FMOD_SOUND_FORMAT_NONE;
            else if (formatTag == 3 && bits == 32)
                format = FMOD_SOUND_FORMAT_PCMFLOAT;
            if (format == FMOD_SOUND_FORMAT_NONE)
                return FMOD_ERR_FORMAT;
            // A data chunk longer than the file (a file cut short) keeps what is there.
            const uint64_t dataSize = body + chunkSize <= size ? chunkSize : size - body;
            info.type = FMOD_SOUND_TYPE_WAV;
            info.codec = CodecKind::Pcm;
            info.format = format;
            info.channels = channels;
            info.frequency = static_cast<int>(rate);
            info.bits = bits;
            info.dataOffset = body;
            info.dataSize = dataSize;
            // Counts from the clipped size: with the body at 44, a stated size of 1000 and a file
            // of 544 bytes, dataSize is 500, which is 125 frames of 16-bit stereo.
            if (!FrameCountFits(dataSize, channels, format, info.lengthFrames))
                return FMOD_ERR_FORMAT;
            return FMOD_OK;
        }
        // Chunks are padded to an even length: one of 5 bytes moves the offset on by 8 + 5 + 1 =
        // 14. The sum is 64-bit, so a huge stated size ends the loop and does not wrap round.
        offset = body + chunkSize + (chunkSize & 1u);
    }
    return FMOD_ERR_FORMAT;
}

// Raw data has no header, so the caller must supply channels and rate, and the whole source counts
// as samples from byte 0. A format of NONE is taken as 16-bit.
FMOD_RESULT DescribeRaw(ByteSource& source, const FMOD_CREATESOUNDEXINFO* exinfo, SoundInfo& info)
{
    if (exinfo == nullptr || exinfo->numchannels <= 0 || exinfo->numchannels > kMaxInputChannels || exinfo->defaultfrequency <= 0)
        return FMOD_ERR_INVALID_PARAM;
    const FMOD_SOUND_FORMAT format = exinfo->format == FMOD_SOUND_FORMAT_NONE ? FMOD_SOUND_FORMAT_PCM16 : exinfo->format;
    if (BytesPerSample(format) == 0)
        return FMOD_ERR_FORMAT;
    info.type = FMOD_SOUND_TYPE_RAW;
    info.codec = CodecKind::Pcm;
    info.format = format;
    info.channels = exinfo->numchannels;
    info.frequency = exinfo->defaultfrequency;
    info.bits = BytesPerSample(format) * 8;
    info.dataOffset = 0;
    info.dataSize = source.Size();
    return FrameCountFits(info.dataSize, info.channels, format, info.lengthFrames) ? FMOD_OK : FMOD_ERR_FORMAT;
}

// Gives null for a codec it has no decoder for, which DecodeWhole reports as a format error.
std::unique_ptr<Decoder> MakeDecoder(const SoundInfo& info, std::shared_ptr<ByteSource> source)
{
    if (info.codec == CodecKind::Pcm)
        return std::make_unique<PcmDecoder>(info, std::move(source));
    if (info.codec == CodecKind::Vorbis)
        return MakeVorbisDecoderFor(info, std::move(source));
    return nullptr;
}

// Decodes the entire sound into out as interleaved floats. FMOD_OK does not promise that every
// frame was filled, since data may stop early.
FMOD_RESULT DecodeWhole(const SoundInfo& info, std::shared_ptr<ByteSource> source, KitFloatBuffer& out)
{
    // Widened to 64 bits before multiplying, so a long sound with many channels cannot wrap to a
    // small count and slip under the limit.
    const uint64_t count = static_cast<uint64_t>(info.lengthFrames) * info.channels;
    // The length comes from the data (a Vorbis stream states its own): it is bounded before it sizes memory.
    if (count * sizeof(float) > kMaxDecodedSampleBytes)
        return FMOD_ERR_MEMORY;
    out.SetType(FMOD_MEMORY_SAMPLEDATA);
    if (!out.Resize(count))
        return FMOD_ERR_MEMORY;
    std::unique_ptr<Decoder> decoder = MakeDecoder(info, std::move(source));
    if (decoder == nullptr)
        return FMOD_ERR_FORMAT;
    uint64_t done = 0;
    while (done < info.lengthFrames)
    {
        const uint64_t left = info.lengthFrames - done;
        // Asks for at most 65536 frames at a time. A decoder may return fewer, and the loop
        // carries on from there until it gets none.
        const uint32_t want = left > 65536 ? 65536 : static_cast<uint32_t>(left);
        const uint32_t got = decoder->Read(out.data() + done * info.channels, want);
        if (got == 0)
            break;
        done += got;
    }
    // Data that ends early (damaged or cut short) plays as far as it goes.
    return FMOD_OK;
}
} // namespace FMOD::Kit
