/*
 * Reads the texture, sampler and buffer blocks of a parameter value stream. Each function returns
 * the position just past its block, so calls chain in stream order.
 */
#include "Runtime/GfxDevice/Programs/ParameterValueStream.h"

#include <cstring>

#include "Runtime/GfxDevice/GfxDevice.h"

namespace ParameterValueStream
{
namespace
{
uint32_t ReadStreamWord(const uint8_t* position)
{
    // Copying the bytes avoids reading the stream through a uint32_t pointer.
    uint32_t word;
    std::memcpy(&word, position, sizeof(word));
    return word;
}
}

const uint8_t* ApplyTextureBlock(const uint8_t* position, GfxDevice& device, ShaderType stage)
{
    const uint32_t count = ReadStreamWord(position);
    position += kWordBytes;
    if (count != 0)
        device.SetTextures(stage, static_cast<int32_t>(count), reinterpret_cast<const GfxTextureParam*>(position));
    // An empty block is only its count word; three textures take 4 + 3 * 12 = 40 bytes.
    return position + static_cast<size_t>(count) * kTextureEntryBytes;
}

const uint8_t* ApplySamplerBlock(const uint8_t* position, GfxDevice& device, ShaderType stage)
{
    const uint32_t count = ReadStreamWord(position);
    position += kWordBytes;
    if (count != 0)
        device.SetStageResourceArray(stage, static_cast<int32_t>(count), reinterpret_cast<const void* const*>(position));
    return position + static_cast<size_t>(count) * kSamplerEntryBytes;
}

const uint8_t* SkipBufferBlock(const uint8_t* position, bool fromSheet)
{
    while (ReadStreamWord(position) != kEndOfBuffers)
        position += sizeof(BufferEntry);
    // A sheet's end pair takes 8 bytes, a lone end word 4.
    return position + (fromSheet ? sizeof(BufferEntry) : kWordBytes);
}
}
