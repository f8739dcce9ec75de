// ASTC through the ARM codec (libastcenc): one decompress-only context per
// square block footprint, made on first use. A context decodes one image at
// a time, so each footprint's decodes take its lock; different footprints
// decode in parallel.
#include <astcenc.h>

#include <algorithm>
#include <cstring>

#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/GfxDevice/Formats/BlockDecoders.h"
#include "Runtime/GfxDevice/Formats/TextureDecompression.h"

namespace blockdecode
{
namespace
{
// Contexts by block side; the sides the format descriptors give are 4 to 12.
constexpr int kLargestFootprint = 12;

struct AstcContext
{
    Mutex lock;
    astcenc_context* context = nullptr;
    bool failed = false;
};

// Process-lifetime contexts: freeing them at exit would race decodes still
// running on other threads during shut-down.
AstcContext s_Contexts[kLargestFootprint + 1];
Mutex s_CreateLock;

void ReportCodecError(astcenc_error status, int line) { AstcCodecInternalError(astcenc_get_error_string(status), line); }

// The footprint's context, created once; null when the codec refused it.
// The caller holds the footprint's lock afterwards.
AstcContext* AcquireContext(int blockSide)
{
    if (blockSide < 4 || blockSide > kLargestFootprint)
        return nullptr;
    AstcContext& slot = s_Contexts[blockSide];
    {
        Mutex::AutoLock create(s_CreateLock);
        if (slot.context == nullptr && !slot.failed)
        {
            astcenc_config config;
            astcenc_error status = astcenc_config_init(ASTCENC_PRF_LDR, static_cast<unsigned>(blockSide), static_cast<unsigned>(blockSide), 1,
                                                       ASTCENC_PRE_FASTEST, ASTCENC_FLG_DECOMPRESS_ONLY, &config);
            if (status == ASTCENC_SUCCESS)
                status = astcenc_context_alloc(&config, 1, &slot.context);
            if (status != ASTCENC_SUCCESS)
            {
                ReportCodecError(status, __LINE__);
                slot.context = nullptr;
                slot.failed = true;
            }
        }
    }
    return slot.context != nullptr ? &slot : nullptr;
}
} // namespace

bool DecodeAstc(int blockSide, int width, int height, const uint8_t* src, int dstWidth, int dstHeight, uint8_t* dst)
{
    if (width <= 0 || height <= 0)
        return true;
    AstcContext* slot = AcquireContext(blockSide);
    if (slot == nullptr)
        return false;
    const size_t blockCount = static_cast<size_t>((width + blockSide - 1) / blockSide) * static_cast<size_t>((height + blockSide - 1) / blockSide);
    // A destination of the image's own row length takes the pixels directly.
    const bool direct = dstWidth == width && dstHeight >= height;
    const size_t rowBytes = static_cast<size_t>(width) * 4;
    uint8_t* pixels = direct ? dst : static_cast<uint8_t*>(KESTU_MALLOC(kMemTempAlloc, rowBytes * static_cast<size_t>(height)));
    void* slices[1] = {pixels};
    astcenc_image image{static_cast<unsigned>(width), static_cast<unsigned>(height), 1, ASTCENC_TYPE_U8, slices};
    const astcenc_swizzle identity{ASTCENC_SWZ_R, ASTCENC_SWZ_G, ASTCENC_SWZ_B, ASTCENC_SWZ_A};
    astcenc_error status;
    {
        Mutex::AutoLock decode(slot->lock);
        status = astcenc_decompress_image(slot->context, src, blockCount * 16, &image, &identity, 0);
        astcenc_decompress_reset(slot->context);
    }
    if (status != ASTCENC_SUCCESS)
        ReportCodecError(status, __LINE__);
    if (!direct)
    {
        if (status == ASTCENC_SUCCESS)
        {
            const size_t copyBytes = static_cast<size_t>(std::min(width, dstWidth)) * 4;
            for (int y = 0; y < std::min(height, dstHeight); ++y)
                std::memcpy(dst + static_cast<size_t>(y) * static_cast<size_t>(dstWidth) * 4, pixels + static_cast<size_t>(y) * rowBytes, copyBytes);
        }
        KESTU_FREE(kMemTempAlloc, pixels);
    }
    return status == ASTCENC_SUCCESS;
}
} // namespace blockdecode
