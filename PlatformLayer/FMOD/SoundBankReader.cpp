// The sound-bank container: every count, offset and size is checked against
// the bank before it is used.
#include <cstring>

#include "PlatformLayer/FMOD/FMODLimits.h"
#include "PlatformLayer/FMOD/KitCodecs.h"
#include "PlatformLayer/FMOD/SoundBankFormat.h"

namespace FMOD::Kit
{
// Reads the header, then the whole entry table in one go, then checks the entries in order, so a
// sub-sound's index is its place in the table. One bad entry rejects the bank. On failure the
// vector may hold the entries accepted so far, so callers must go by the result.
FMOD_RESULT ProbeSoundBank(std::shared_ptr<ByteSource> source, std::vector<SoundInfo>& subsounds)
{
    using namespace SoundBank;
    const uint64_t bankSize = source->Size();
    if (bankSize < kHeaderSize)
        return FMOD_ERR_FORMAT;
    uint8_t header[kHeaderSize];
    uint32_t read = 0;
    FMOD_RESULT result = source->ReadAt(0, kHeaderSize, header, &read);
    if (read != kHeaderSize)
        return result == FMOD_OK || result == FMOD_ERR_FILE_EOF ? FMOD_ERR_FORMAT : result;
    if (std::memcmp(header, kMagic, 4) != 0 || Read32(header + 4) != SoundBank::kVersion)
        return FMOD_ERR_FORMAT;
    const uint32_t count = Read32(header + 8);
    const uint32_t dataStart = Read32(header + 12);
    // Computed in 64 bits: a count of 0x10000000 times 48 is 0x300000000, which would wrap to 0 in
    // 32 bits and pass the size check.
    const uint64_t tableEnd = kHeaderSize + static_cast<uint64_t>(count) * kEntrySize;
    // With two entries the table ends at 16 + 96 = 112, so the data may start at 112 or later. The
    // limit on count also bounds the allocation below.
    if (count == 0 || count > static_cast<uint32_t>(kMaxSubSounds) || tableEnd > bankSize || dataStart < tableEnd || dataStart > bankSize)
        return FMOD_ERR_FORMAT;

    std::vector<uint8_t> table(static_cast<size_t>(count) * kEntrySize);
    result = source->ReadAt(kHeaderSize, static_cast<uint32_t>(table.size()), table.data(), &read);
    if (read != table.size())
        return result == FMOD_OK || result == FMOD_ERR_FILE_EOF ? FMOD_ERR_FORMAT : result;

    subsounds.clear();
    subsounds.reserve(count);
    for (uint32_t i = 0; i < count; ++i)
    {
        const uint8_t* entry = table.data() + static_cast<size_t>(i) * kEntrySize;
        SoundInfo info;
        const uint32_t codec = Read32(entry + kEntryCodec);
        const uint32_t channels = Read32(entry + kEntryChannels);
        const uint32_t frequency = Read32(entry + kEntryFrequency);
        const uint32_t frames = Read32(entry + kEntryLengthFrames);
        const uint64_t offset = Read32(entry + kEntryDataOffset);
        const uint64_t size = Read32(entry + kEntryDataSize);
        const uint32_t loopStart = Read32(entry + kEntryLoopStart);
        const uint32_t loopEnd = Read32(entry + kEntryLoopEnd);
        if (channels == 0 || channels > static_cast<uint32_t>(kMaxInputChannels) || frequency == 0 ||
            frequency > static_cast<uint32_t>(kMaxSampleRate) * 4)
            return FMOD_ERR_FORMAT;
        // offset and size were widened to 64 bits when read, so their sum cannot wrap past the
        // bank's end.
        if (offset < dataStart || offset + size > bankSize)
            return FMOD_ERR_FORMAT;
        // The inclusive end must be below the frame count. A zero end is exempt, so that an empty
        // sub-sound with no loop passes.
        if (loopStart > loopEnd || (loopEnd != 0 && loopEnd >= frames))
            return FMOD_ERR_FORMAT;
        info.type = FMOD_SOUND_TYPE_FSB;
        info.channels = static_cast<int>(channels);
        info.frequency = static_cast<int>(frequency);
        info.lengthFrames = frames;
        // Stays relative to the bank, not to the window used for probing below, because
        // PrepareData reads through the bank's own source.
        info.dataOffset = offset;
        info.dataSize = size;
        info.loopStart = loopStart;
        info.loopEnd = loopEnd;
        if (codec == kCodecPcm16 || codec == kCodecPcmFloat)
        {
            info.codec = CodecKind::Pcm;
            info.format = codec == kCodecPcm16 ? FMOD_SOUND_FORMAT_PCM16 : FMOD_SOUND_FORMAT_PCMFLOAT;
            info.bits = codec == kCodecPcm16 ? 16 : 32;
            // PCM size must match exactly: 1000 stereo frames of PCM16 take 1000 * 2 * 2 = 4000
            // bytes.
            if (static_cast<uint64_t>(frames) * channels * BytesPerSample(info.format) != size)
                return FMOD_ERR_FORMAT;
        }
        else if (codec == kCodecVorbis)
        {
            info.codec = CodecKind::Vorbis;
            info.format = FMOD_SOUND_FORMAT_PCMFLOAT;
            info.bits = 16;
            // The stream's own header must agree with the entry.
            SoundInfo probed;
            // The window limits the probe to this entry's bytes, so the embedded Ogg stream is
            // read like a file of its own.
            std::shared_ptr<ByteSource> window = MakeWindowSource(source, offset, size);
            result = ProbeVorbis(window, probed);
            // A file error is passed on as it is; any other probe failure means the bank is
            // malformed.
            if (result != FMOD_OK)
                return result == FMOD_ERR_FILE_BAD ? result : FMOD_ERR_FORMAT;
            if (probed.channels != info.channels || probed.frequency != info.frequency || probed.lengthFrames != frames)
                return FMOD_ERR_FORMAT;
        }
        else
            return FMOD_ERR_FORMAT;
        subsounds.push_back(info);
    }
    return FMOD_OK;
}
} // namespace FMOD::Kit
