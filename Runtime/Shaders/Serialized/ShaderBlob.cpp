#include "Runtime/Shaders/Serialized/ShaderBlob.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Strings/Format.h"
#include "Runtime/Files/Compression/Compression.h"
#include "Runtime/Files/Compression/CompressionLimits.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"

// Renderer types without a platform of their own share 20.
const uint32_t kRendererToShaderCompilerPlatform[kShaderRendererTypeCount] = {
    20, 1, 4, 20, 20, 20, 20, 20, 5, 20, 20, 9, 10, 11, 12, 20, 14, 15, 4, 16, 17, 18, 19,
};

uint32_t FindShaderBlobPlatformIndexForRenderer(int32_t rendererType, const ShaderVector<uint32_t>& platforms)
{
    if (rendererType == kGfxRendererNull)
        return 0;
    // A renderer type outside the table has no platform; it takes the first
    // entry like any missing one.
    const uint32_t platform = rendererType >= 0 && rendererType < kShaderRendererTypeCount
                                  ? kRendererToShaderCompilerPlatform[rendererType]
                                  : kRendererToShaderCompilerPlatform[0];
    for (size_t i = 0; i < platforms.size(); ++i)
    {
        if (platforms[i] == platform)
            return static_cast<uint32_t>(i);
    }
    LogMessageWithLocation(FormatString("Desired shader compiler platform %u is not available in shader blob", platform), 0, "",
                           __LINE__, kLogModeError);
    return 0;
}

uint32_t FindShaderBlobPlatformIndex(const ShaderVector<uint32_t>& platforms)
{
    // Without a device (a headless run, tools) shaders load as for the null
    // renderer.
    const GfxDevice* device = GetRealGfxDevicePtr();
    return FindShaderBlobPlatformIndexForRenderer(device != nullptr ? device->GetRenderer() : kGfxRendererNull, platforms);
}

void DecompressShaderBlobEntry(IDecompressor& decompressor, const ShaderVector<uint8_t>& compressedBlob, dynamic_array<uint8_t>& programData,
                               uint32_t decompressedLength, uint32_t compressedLength, uint32_t offset)
{
    if (compressedLength == 0 || decompressedLength == 0 || offset >= compressedBlob.size())
        return;
    // offset < size here, so the subtraction cannot wrap.
    if (compressedLength > compressedBlob.size() - offset)
    {
        programData.clear();
        return;
    }
    // A longer declared length than LZ4 can expand to is damage and must not
    // size an allocation.
    if (decompressedLength > static_cast<uint64_t>(compressedLength) * kLz4MaxExpansion + kLz4MaxExpansion)
    {
        programData.clear();
        return;
    }
    if (programData.capacity() < decompressedLength)
        programData.reserve(decompressedLength);
    programData.resize_uninitialized(decompressedLength);
    size_t sourceSize = compressedLength;
    size_t produced = decompressedLength;
    const bool ok = decompressor.Decompress(compressedBlob.data() + offset, &sourceSize, programData.data(), &produced);
    if (!ok || produced != decompressedLength)
        programData.clear();
}
