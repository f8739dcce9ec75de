#pragma once
// The kit's sound-bank container (sound type 8), shared by the reader and the
// writer in Tools/. Little-endian throughout; offsets count from the bank's
// first byte.
//
//   header (16 bytes): magic "KSBK", version, sub-sound count, data start
//   entries (48 bytes each, count of them), right after the header:
//     codec, channels, frequency, length in frames, data offset, data size,
//     loop start, loop end (inclusive; both 0 = the whole sound), name (16
//     bytes, zero-padded)
//   data: each entry's bytes at its offset, at or after the data start
//
// Codec data: PCM16 and float frames interleaved; Vorbis a whole Ogg stream.
#include <cstdint>

namespace FMOD::SoundBank
{
constexpr char kMagic[4] = {'K', 'S', 'B', 'K'};
constexpr uint32_t kVersion = 1;
constexpr uint32_t kHeaderSize = 16;
constexpr uint32_t kEntrySize = 48;
constexpr uint32_t kNameSize = 16;

enum Codec : uint32_t
{
    kCodecPcm16 = 1,
    kCodecVorbis = 2,
    kCodecPcmFloat = 3,
};

// Byte offsets inside an entry.
enum EntryField : uint32_t
{
    kEntryCodec = 0,
    kEntryChannels = 4,
    kEntryFrequency = 8,
    kEntryLengthFrames = 12,
    kEntryDataOffset = 16,
    kEntryDataSize = 20,
    kEntryLoopStart = 24,
    kEntryLoopEnd = 28,
    kEntryName = 32,
};
static_assert(kEntryName + kNameSize == kEntrySize);
} // namespace FMOD::SoundBank
