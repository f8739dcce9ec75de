/*
 * Answers questions from the capability record: whether deferred rendering can run, which format
 * serves a usage, and which shader level the capability bits amount to. ComputeDeferredSupport
 * writes its two flags and then notifies listeners; the other queries only read. The format
 * queries share IsSupported, which tests a format's own usage bits and may then follow the
 * fallback chain through GetCompatibleFormat.
 */
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"

namespace
{
// Deferred rendering needs depth textures, the shader-model bits 0x80 and
// this much memory (0 stands for unknown and is trusted).
constexpr int32_t kDeferredMinimumMemoryMB = 450;
constexpr uint32_t kDeferredShaderCaps = 0x80;

bool HasAll(uint32_t bits, uint32_t mask)
{
    return (bits & mask) == mask;
}
} // namespace

// shaderCaps, hasNativeDepthTexture and maxMRTs must be filled in before this runs. Deferred
// shading is deferred lighting plus at least four render targets.
void GraphicsCaps::ComputeDeferredSupport(int32_t physicalMemoryMB)
{
    hasDeferredLighting = false;
    hasDeferredShading = false;
    if ((shaderCaps & kDeferredShaderCaps) != 0 && hasNativeDepthTexture)
    {
        hasDeferredLighting = physicalMemoryMB == 0 || physicalMemoryMB >= kDeferredMinimumMemoryMB;
        hasDeferredShading = hasDeferredLighting && maxMRTs > 3;
    }
    // Invoked last, so listeners see both flags settled.
    GlobalCallbacks::Get().graphicsCapsUpdated.Invoke();
}

GraphicsFormat GraphicsCaps::GetCompatibleFormat(GraphicsFormat format, uint32_t usageBit) const
{
    // usageBit is a bit position, not a mask, and must be below 32 for the shift to be defined.
    const uint32_t mask = 1u << usageBit;
    // The chain comes from the constant format table; the step bound keeps a
    // cycle in it from hanging the query.
    for (uint32_t steps = 0; format != 0 && format < kGraphicsFormatCount && steps < kGraphicsFormatCount; ++steps)
    {
        if ((formatUsage[format] & mask) != 0)
            return format;
        format = GetDesc(format).fallbackFormat;
    }
    return 0;
}

namespace
{
// Mode 0 accepts only the format itself, mode 1 also a fallback; other modes act like 0.
bool IsSupported(const GraphicsCaps& caps, GraphicsFormat format, uint32_t usageBit, int32_t mode)
{
    const bool direct = format < kGraphicsFormatCount && (caps.formatUsage[format] & (1u << usageBit)) != 0;
    if (mode == 0 || direct)
        return direct;
    return mode == 1 && caps.GetCompatibleFormat(format, usageBit) != 0;
}
} // namespace

bool GraphicsCaps::IsFormatSampleSupported(GraphicsFormat format, int32_t mode) const
{
    return IsSupported(*this, format, kFormatUsageSampleBit, mode);
}

bool GraphicsCaps::IsFormatRandomWriteSupported(GraphicsFormat format, int32_t mode) const
{
    return IsSupported(*this, format, kFormatUsageRandomWriteBit, mode);
}

bool GraphicsCaps::IsFormatUsageSupported(GraphicsFormat format, uint32_t usage, int32_t mode) const
{
    const FormatUsageBits bits = GetFormatUsageBits(usage);
    return bits.bit != 0 && IsSupported(*this, format, bits.bit, mode);
}

int32_t GraphicsCaps::GetShaderLevel() const
{
    static constexpr int32_t kLevels[8] = {20, 25, 30, 35, 40, 45, 46, 50};
    const uint32_t bits = shaderCaps;
    int32_t index = (bits & 0x1) != 0 ? 0 : -1;
    static constexpr struct
    {
        uint32_t mask;
        int32_t index;
    } kWholeMasks[] = {{0x21, 1}, {0xE3, 2}, {0xFF7, 3}, {0x201FFF, 4}, {0x23FFFF, 7}};
    // The last full match wins: 0xFF7 also contains 0x21 and 0xE3, and ends at index 3, level 35.
    for (const auto& entry : kWholeMasks)
        if (HasAll(bits, entry.mask))
            index = entry.index;
    if (index <= 3 && HasAll(bits, 0xCFF7))
        index = 5;
    if (index <= 6 && HasAll(bits, 0x233FFF))
        index = 6;
    if (index <= 6)
    {
        if ((bits & 0x4000) != 0 && (bits & 0x20000) != 0)
            index = 7;
        else
        {
            // Single bits lift the level even when a whole mask is incomplete, and never lower it:
            // 0x1001 starts at index 0 and reaches 4, level 40.
            const auto raise = [&index](bool has, int32_t atLeast) {
                if (has && index < atLeast)
                    index = atLeast;
            };
            raise((bits & 0x10) != 0, 2);
            raise((bits & 0xC00) != 0, 3);
            raise((bits & 0x1000) != 0, 4);
            raise((bits & 0x4000) != 0, 5);
            raise((bits & 0x20000) != 0, 6);
            if ((bits & 0x40000) != 0)
                index = 7;
        }
    }
    // Without a recognised bit the index is still -1, which cannot address the table; the answer
    // is then level 30.
    if (index < 0)
        index = 2;
    return kLevels[index];
}
