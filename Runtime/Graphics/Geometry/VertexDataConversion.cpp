/*
 * Converts vertex channels between layouts and formats, one channel at a time. ConvertVertexData
 * describes each channel of the mask as a ChannelJob and picks a path: a byte copy for equal
 * formats, an integer loop for two integer formats, or a converter chosen by format pair and
 * component count. The copy, extract and store functions at the end only describe layouts and go
 * through it. An unsupported channel is logged and skipped while the others go on. Source and
 * destination must not overlap, as reading and writing alternate.
 */
#include "Runtime/Graphics/Geometry/VertexDataConversion.h"

#include <array>
#include <cmath>
#include <cstring>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Math/FloatToHalf.h"
#include "Runtime/Core/Strings/Format.h"
#include "Runtime/Graphics/Geometry/VertexData.h"

namespace
{
// ---- the byte-to-half table -------------------------------------------------------

// The half nearest a value of magnitude at most 1.0079 (no denormals: the
// smallest non-zero input, 1 / 255, is far above the half denormal range).
constexpr uint16_t NearestHalf(double value)
{
    // Zero has no leading 1 to find: the doubling loop below would never end on it.
    if (value == 0.0)
        return 0;
    const uint16_t sign = value < 0 ? 0x8000 : 0;
    double magnitude = value < 0 ? -value : value;
    int exponent = 0;
    // Brings the magnitude into the range from 1 to below 2 while counting powers of two. 1 / 255
    // becomes about 1.0039 with exponent -8.
    while (magnitude >= 2.0)
    {
        magnitude /= 2.0;
        ++exponent;
    }
    while (magnitude < 1.0)
    {
        magnitude *= 2.0;
        --exponent;
    }
    // Ten mantissa bits, rounded by adding a half before the cut. For 128 / 127 the fraction
    // 0.007874 times 1024 is 8.06, which gives 8.
    uint32_t mantissa = static_cast<uint32_t>((magnitude - 1.0) * 1024.0 + 0.5);
    // Rounding can carry out of the ten bits: 1.9999 gives 1024, which is mantissa 0 at the next
    // exponent. The parts are joined with OR below, so a carry left in the mantissa would not add
    // to the exponent.
    if (mantissa == 1024)
    {
        mantissa = 0;
        ++exponent;
    }
    return static_cast<uint16_t>(sign | static_cast<uint32_t>(exponent + 15) << 10 | mantissa);
}

// Entries 0 to 255 hold an unsigned byte over 255, entries 256 to 511 a signed byte over 127,
// placed by its bit pattern: -1 has the pattern 255 and sits at 511. Building the table at compile
// time lets the assertions below check it.
constexpr std::array<uint16_t, 512> MakeByteToHalfTable()
{
    std::array<uint16_t, 512> table = {};
    for (int i = 0; i < 256; ++i)
    {
        table[i] = NearestHalf(i / 255.0);
        const int signedByte = i < 128 ? i : i - 256;
        table[256 + i] = NearestHalf(signedByte / 127.0);
    }
    return table;
}
constexpr std::array<uint16_t, 512> kByteToHalf = MakeByteToHalfTable();
static_assert(kByteToHalf[255] == 0x3C00 && kByteToHalf[256 + 127] == 0x3C00, "1.0 is 0x3C00");
static_assert(kByteToHalf[256 + 128] == 0xBC08, "-128 / 127 is the half -1.0078125");

// ---- one component ------------------------------------------------------------------

template <class T>
inline T Load(const uint8_t* p)
{
    // Channels are packed without regard to the alignment of T, so the bytes are copied instead of
    // read through a cast pointer, which could be misaligned.
    T value;
    std::memcpy(&value, p, sizeof(T));
    return value;
}

template <class T>
inline void Store(uint8_t* p, T value)
{
    std::memcpy(p, &value, sizeof(T));
}

inline uint8_t FloatToUNorm8(float value)
{
    // NaN compares false and lands on 0.
    const float clamped = value > 0.0f ? (value < 1.0f ? value : 1.0f) : 0.0f;
    // Adding a half before the cut rounds to nearest: 0.5 gives 127.5 + 0.5 and so 128, and 1.0
    // gives 255.5 and so 255.
    return static_cast<uint8_t>(clamped * 255.0f + 0.5f);
}

inline int8_t FloatToSNorm8(float value)
{
    // Only NaN differs from itself. Without this step it would fail the test against -1 below and
    // come out as -127 instead of 0.
    float clamped = value == value ? value : 0.0f;
    clamped = clamped > -1.0f ? (clamped < 1.0f ? clamped : 1.0f) : -1.0f;
    // The nearest integer, halves upward. Adding -0.99999994 to a negative
    // sum before truncating means the same, but in float arithmetic the sum
    // rounds to the next integer down (-63 + -0.99999994 is -64).
    return static_cast<int8_t>(std::floor(clamped * 127.0f + 0.5f));
}

// A rule per supported pair of different formats: the component types, the
// conversion of one component, and the fourth component's fill of 1.
struct FloatToHalfRule
{
    using Source = float;
    using Destination = uint16_t;
    static Destination Convert(Source v) { return FloatToHalf(v); }
    static constexpr Destination kOne = 0x3C00;
};
struct FloatToUNorm8Rule
{
    using Source = float;
    using Destination = uint8_t;
    static Destination Convert(Source v) { return FloatToUNorm8(v); }
    static constexpr Destination kOne = 255;
};
struct FloatToSNorm8Rule
{
    using Source = float;
    using Destination = int8_t;
    static Destination Convert(Source v) { return FloatToSNorm8(v); }
    static constexpr Destination kOne = 127;
};
struct HalfToFloatRule
{
    using Source = uint16_t;
    using Destination = float;
    static Destination Convert(Source v) { return HalfToFloat(v); }
    static constexpr Destination kOne = 1.0f;
};
// Goes through float so that halves get the same clamping, rounding and NaN handling as floats;
// 0x3C00 becomes 1.0 and then 255.
struct HalfToUNorm8Rule
{
    using Source = uint16_t;
    using Destination = uint8_t;
    static Destination Convert(Source v) { return FloatToUNorm8(HalfToFloat(v)); }
    static constexpr Destination kOne = 255;
};
struct HalfToSNorm8Rule
{
    using Source = uint16_t;
    using Destination = int8_t;
    static Destination Convert(Source v) { return FloatToSNorm8(HalfToFloat(v)); }
    static constexpr Destination kOne = 127;
};
struct UNorm8ToFloatRule
{
    using Source = uint8_t;
    using Destination = float;
    static Destination Convert(Source v) { return static_cast<float>(v) / 255.0f; }
    static constexpr Destination kOne = 1.0f;
};
struct UNorm8ToHalfRule
{
    using Source = uint8_t;
    using Destination = uint16_t;
    static Destination Convert(Source v) { return kByteToHalf[v]; }
    static constexpr Destination kOne = 0x3C00;
};
struct SNorm8ToFloatRule
{
    using Source = int8_t;
    using Destination = float;
    // Not clamped: -128 gives -1.007874.
    static Destination Convert(Source v) { return static_cast<float>(v) * 0.007874016f; }
    static constexpr Destination kOne = 1.0f;
};
struct SNorm8ToHalfRule
{
    using Source = int8_t;
    using Destination = uint16_t;
    // The cast turns the signed byte into its bit pattern: -1 becomes 255 and reads entry 511.
    // Without it, 256 - 1 would read entry 255, the unsigned 1.0.
    static Destination Convert(Source v) { return kByteToHalf[256 + static_cast<uint8_t>(v)]; }
    static constexpr Destination kOne = 0x3C00;
};

// ---- one channel ------------------------------------------------------------------------

struct ChannelJob
{
    // Both pointers start at the channel's first component in vertex 0. Strides count bytes from
    // vertex to vertex, dimensions count components.
    uint32_t count;
    const uint8_t* source;
    uint32_t sourceStride;
    uint8_t* destination;
    uint32_t destinationStride;
    uint32_t sourceDimension;
    uint32_t destinationDimension;
    bool fillOne; // the fourth component of a widened Vertex channel is 1
};

// kCopy components converted; the destination's others filled.
template <class Rule, int kCopy>
void ConvertChannel(const ChannelJob& job)
{
    using Source = typename Rule::Source;
    using Destination = typename Rule::Destination;
    const uint8_t* in = job.source;
    uint8_t* out = job.destination;
    // kCopy must not exceed the destination's dimension, or this unsigned difference would wrap;
    // ConvertVertexData passes the smaller of the two dimensions.
    const uint32_t extra = job.destinationDimension - kCopy;
    const Destination fourth = job.fillOne ? Rule::kOne : Destination{};
    for (uint32_t i = 0; i < job.count; ++i)
    {
        for (int c = 0; c < kCopy; ++c)
            Store(out + c * sizeof(Destination), Rule::Convert(Load<Source>(in + c * sizeof(Source))));
        // A two-component position widened to four gets 0 in component 2 and 1 in component 3; in
        // other channels both are 0.
        for (uint32_t c = 0; c < extra; ++c)
            Store(out + (kCopy + c) * sizeof(Destination), kCopy + c == 3 ? fourth : Destination{});
        in += job.sourceStride;
        out += job.destinationStride;
    }
}

using ChannelConverter = void (*)(const ChannelJob& job);

// Turns the run-time count into a template argument, so the component loop has a fixed length.
// copy must be 1 to 4, because copy - 1 indexes the table.
template <class Rule>
ChannelConverter PickForCopyCount(uint32_t copy)
{
    static constexpr ChannelConverter kByCopy[kMaxChannelDimension] = {&ConvertChannel<Rule, 1>, &ConvertChannel<Rule, 2>, &ConvertChannel<Rule, 3>,
                                                                       &ConvertChannel<Rule, 4>};
    return kByCopy[copy - 1];
}

// Same format: the first kBytes bytes, then zeros up to the destination's size.
template <uint32_t kBytes>
void CopyChannelBytes(const ChannelJob& job, uint32_t copyBytes, uint32_t destinationBytes)
{
    const uint8_t* in = job.source;
    uint8_t* out = job.destination;
    const uint32_t bytes = kBytes != 0 ? kBytes : copyBytes;
    for (uint32_t i = 0; i < job.count; ++i)
    {
        std::memcpy(out, in, bytes);
        if (destinationBytes > bytes)
            std::memset(out + bytes, 0, destinationBytes - bytes);
        in += job.sourceStride;
        out += job.destinationStride;
    }
}

void CopySameFormat(const ChannelJob& job, uint32_t componentSize)
{
    const uint32_t sourceBytes = componentSize * job.sourceDimension;
    const uint32_t destinationBytes = componentSize * job.destinationDimension;
    // Float3 to Float2 has 12 and 8 bytes, so 8 are copied and the third component is dropped.
    // Float2 to Float3 also copies 8 and then clears 4.
    const uint32_t copyBytes = sourceBytes < destinationBytes ? sourceBytes : destinationBytes;
    switch (copyBytes)
    {
        case 4: CopyChannelBytes<4>(job, copyBytes, destinationBytes); break;
        case 8: CopyChannelBytes<8>(job, copyBytes, destinationBytes); break;
        case 12: CopyChannelBytes<12>(job, copyBytes, destinationBytes); break;
        case 16: CopyChannelBytes<16>(job, copyBytes, destinationBytes); break;
        default: CopyChannelBytes<0>(job, copyBytes, destinationBytes); break;
    }
}

// Relies on the integer formats being numbered in one run from UInt8 to SInt32; a format added
// between them would count as an integer.
bool IsIntegerFormat(uint32_t format) { return format >= kVertexFormatUInt8 && format <= kVertexFormatSInt32; }
bool IsSignedIntegerFormat(uint32_t format)
{
    return format == kVertexFormatSInt8 || format == kVertexFormatSInt16 || format == kVertexFormatSInt32;
}

// Integer pairs: widen by the source's signedness, keep the destination's low bits.
void ConvertIntegers(const ChannelJob& job, uint32_t sourceFormat, uint32_t destinationFormat)
{
    const uint32_t sourceSize = GetVertexFormatSize(sourceFormat);
    const uint32_t destinationSize = GetVertexFormatSize(destinationFormat);
    const bool sourceSigned = IsSignedIntegerFormat(sourceFormat);
    const uint32_t copy = job.sourceDimension < job.destinationDimension ? job.sourceDimension : job.destinationDimension;
    const uint8_t* in = job.source;
    uint8_t* out = job.destination;
    for (uint32_t i = 0; i < job.count; ++i)
    {
        for (uint32_t c = 0; c < job.destinationDimension; ++c)
        {
            uint64_t value = 0;
            if (c < copy)
            {
                const uint8_t* component = in + c * sourceSize;
                switch (sourceSize)
                {
                    // Sign extension keeps negative values when the destination is wider: an SInt8
                    // -1 becomes 0xFFFF in 16 bits, while a UInt8 255 becomes 0x00FF.
                    case 1: value = sourceSigned ? static_cast<uint64_t>(static_cast<int64_t>(Load<int8_t>(component))) : Load<uint8_t>(component); break;
                    case 2: value = sourceSigned ? static_cast<uint64_t>(static_cast<int64_t>(Load<int16_t>(component))) : Load<uint16_t>(component); break;
                    default: value = sourceSigned ? static_cast<uint64_t>(static_cast<int64_t>(Load<int32_t>(component))) : Load<uint32_t>(component); break;
                }
            }
            uint8_t* target = out + c * destinationSize;
            switch (destinationSize)
            {
                // High bits are cut, not clamped: 300 is 0x012C and goes into one byte as 0x2C,
                // which is 44. Unsigned stores serve signed destinations too, since the bits are
                // the same.
                case 1: Store(target, static_cast<uint8_t>(value)); break;
                case 2: Store(target, static_cast<uint16_t>(value)); break;
                default: Store(target, static_cast<uint32_t>(value)); break;
            }
        }
        in += job.sourceStride;
        out += job.destinationStride;
    }
}

// The converter of a pair of different non-integer formats, or null.
ChannelConverter PickConverter(uint32_t source, uint32_t destination, uint32_t copy)
{
    const bool destinationByte = destination == kVertexFormatColor || destination == kVertexFormatUNorm8;
    const bool sourceByte = source == kVertexFormatColor || source == kVertexFormatUNorm8;
    if (source == kVertexFormatFloat)
    {
        if (destination == kVertexFormatFloat16)
            return PickForCopyCount<FloatToHalfRule>(copy);
        if (destinationByte)
            return PickForCopyCount<FloatToUNorm8Rule>(copy);
        if (destination == kVertexFormatSNorm8)
            return PickForCopyCount<FloatToSNorm8Rule>(copy);
    }
    else if (source == kVertexFormatFloat16)
    {
        if (destination == kVertexFormatFloat)
            return PickForCopyCount<HalfToFloatRule>(copy);
        if (destinationByte)
            return PickForCopyCount<HalfToUNorm8Rule>(copy);
        if (destination == kVertexFormatSNorm8)
            return PickForCopyCount<HalfToSNorm8Rule>(copy);
    }
    else if (sourceByte)
    {
        if (destination == kVertexFormatFloat)
            return PickForCopyCount<UNorm8ToFloatRule>(copy);
        if (destination == kVertexFormatFloat16)
            return PickForCopyCount<UNorm8ToHalfRule>(copy);
    }
    else if (source == kVertexFormatSNorm8)
    {
        if (destination == kVertexFormatFloat)
            return PickForCopyCount<SNorm8ToFloatRule>(copy);
        if (destination == kVertexFormatFloat16)
            return PickForCopyCount<SNorm8ToHalfRule>(copy);
    }
    // Reached by pairs without a rule, such as SNorm8 to UNorm8 or an integer format to Float.
    return nullptr;
}

void ReportUnsupported(const ChannelInfo& source, const ChannelInfo& destination)
{
    ErrorString(FormatString("Unsupported conversion of vertex data (format %d to %d, dimensions %d to %d)", source.format, destination.format,
                             source.dimension, destination.dimension));
}

bool IsUsableRecord(const ChannelInfo& info)
{
    // Keeps later steps in range: the dimension selects a converter from a table, and the format
    // has to be a known one before its size is looked up.
    return info.dimension != 0 && info.dimension <= kMaxChannelDimension && info.format < kVertexFormatCount;
}
} // namespace

const uint16_t* GetByteToHalfTable() { return kByteToHalf.data(); }

void ConvertVertexData(uint32_t vertexCount, uint32_t channelMask, const StreamInfo sourceStreams[kMaxVertexStreams],
                       const VertexChannelsInfo& sourceChannels, const uint8_t* sourceData, const StreamInfo destinationStreams[kMaxVertexStreams],
                       const VertexChannelsInfo& destinationChannels, uint8_t* destinationData)
{
    // Mask bits beyond the known channels are cut so that the channel index stays inside both sets
    // of records.
    for (uint32_t rest = channelMask & kShaderChannelMaskAll; rest != 0; rest &= rest - 1)
    {
        const int channel = LowestChannel(rest);
        const ChannelInfo& from = sourceChannels[channel];
        const ChannelInfo& to = destinationChannels[channel];
        // A channel absent on either side is no error: nothing is logged, and the destination's
        // bytes stay as they are.
        if (from.dimension == 0 || to.dimension == 0)
            continue;
        if (!IsUsableRecord(from) || !IsUsableRecord(to) || from.stream >= kMaxVertexStreams || to.stream >= kMaxVertexStreams)
        {
            ReportUnsupported(from, to);
            continue;
        }
        const StreamInfo& fromStream = sourceStreams[from.stream];
        const StreamInfo& toStream = destinationStreams[to.stream];
        ChannelJob job;
        job.count = vertexCount;
        job.source = sourceData + fromStream.offset + from.offset;
        job.sourceStride = fromStream.stride;
        job.destination = destinationData + toStream.offset + to.offset;
        job.destinationStride = toStream.stride;
        job.sourceDimension = from.dimension;
        job.destinationDimension = to.dimension;
        job.fillOne = channel == kShaderChannelVertex;

        // Tested before the other paths, because PickConverter has no rule for equal formats and a
        // plain copy keeps the bits exactly.
        if (from.format == to.format)
        {
            CopySameFormat(job, GetVertexFormatSize(from.format));
            continue;
        }
        if (IsIntegerFormat(from.format) && IsIntegerFormat(to.format))
        {
            ConvertIntegers(job, from.format, to.format);
            continue;
        }
        // At least 1, since zero dimensions were skipped above, and at most the destination's
        // dimension, as PickForCopyCount and ConvertChannel need.
        const uint32_t copy = from.dimension < to.dimension ? from.dimension : to.dimension;
        const ChannelConverter converter = PickConverter(from.format, to.format, copy);
        if (converter == nullptr)
        {
            ReportUnsupported(from, to);
            continue;
        }
        converter(job);
    }
}

void CopyVertexChannels(uint32_t vertexCount, uint32_t channelMask, const VertexData& source, VertexData& destination)
{
    if (source.GetDataPtr() == nullptr || destination.GetDataPtr() == nullptr)
        return;
    // The count is cut to what both sides hold: asking for 100 vertices between blocks of 40 and
    // 60 converts 40.
    const uint32_t held = source.GetVertexCount() < destination.GetVertexCount() ? source.GetVertexCount() : destination.GetVertexCount();
    ConvertVertexData(vertexCount < held ? vertexCount : held, channelMask, source.GetStreams(), source.GetChannels(), source.GetDataPtr(), destination.GetStreams(),
                      destination.GetChannels(), destination.GetDataPtr());
}

// Describes out as a layout with one tightly packed stream and lets ConvertVertexData fill it. out
// needs room for every vertex: 10 vertices of Float3 take 120 bytes. channel has to be a valid
// index, as it is used unchecked for a shift and an array access. The result tells whether the
// channel and the block exist; an unsupported format pair is logged and leaves out unchanged.
bool ExtractVertexChannel(const VertexData& source, int channel, uint8_t format, uint8_t dimension, void* out)
{
    if (!source.HasChannel(channel) || source.GetDataPtr() == nullptr)
        return false;
    VertexChannelsInfo layout = {};
    layout[channel].stream = 0;
    layout[channel].offset = 0;
    layout[channel].format = format;
    layout[channel].dimension = dimension;
    StreamInfo streams[kMaxVertexStreams] = {};
    streams[0].channelMask = 1u << channel;
    streams[0].stride = static_cast<uint8_t>(GetVertexFormatSize(format) * dimension);
    ConvertVertexData(source.GetVertexCount(), 1u << channel, source.GetStreams(), source.GetChannels(), source.GetDataPtr(), streams, layout,
                      static_cast<uint8_t*>(out));
    return true;
}

// Works like ExtractVertexChannel with the sides exchanged: values is the packed stream and must
// hold one entry for every vertex of the destination. Only this channel's bytes are written, so
// channels interleaved with it keep theirs. Surplus components in values are dropped and missing
// ones filled.
bool StoreVertexChannel(VertexData& destination, int channel, uint8_t format, uint8_t dimension, const void* values)
{
    if (!destination.HasChannel(channel) || destination.GetDataPtr() == nullptr)
        return false;
    VertexChannelsInfo layout = {};
    layout[channel].format = format;
    layout[channel].dimension = dimension;
    StreamInfo streams[kMaxVertexStreams] = {};
    streams[0].channelMask = 1u << channel;
    streams[0].stride = static_cast<uint8_t>(GetVertexFormatSize(format) * dimension);
    ConvertVertexData(destination.GetVertexCount(), 1u << channel, streams, layout, static_cast<const uint8_t*>(values), destination.GetStreams(),
                      destination.GetChannels(), destination.GetDataPtr());
    return true;
}
