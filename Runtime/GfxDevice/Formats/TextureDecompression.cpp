/*
 * Decodes compressed texture images to 32-bit pixels by picking a block decoder from the format
 * id, and supplies the checks and the warning that go with it. The support test and the decoder
 * test are separate: DXT formats can be reported as unsupported, yet no decoder here takes them,
 * so a positive answer from the first does not promise that DecompressNativeTextureFormat
 * succeeds. The ranges rely on the numeric order of the format ids. Nothing in these functions
 * keeps state between calls.
 */
#include "Runtime/GfxDevice/Formats/TextureDecompression.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/Formats/BlockDecoders.h"
#include "Runtime/GfxDevice/Formats/TextureFormat.h"

namespace
{
// The compressed formats whose sample support decides a decompression.
bool IsInDecompressionSet(TextureFormat format)
{
    return TextureFormatInRange(format, kTexFormatDXT1, kTexFormatDXT5) || TextureFormatInRange(format, kTexFormatBC6H, kTexFormatATC_RGBA) ||
           TextureFormatInRange(format, kTexFormatEAC_R, kTexFormatASTC12X12_RGBA);
}
} // namespace

bool IsCompressedFormatUnsupported(TextureFormat format, const bool (&sampleSupport)[kTextureFormatCount])
{
    // The set test must come first: it limits the id to table formats, so an id such as 1000 never
    // indexes the sampleSupport array.
    return IsInDecompressionSet(format) && !sampleSupport[format];
}

bool HasNativeTextureDecoder(TextureFormat format)
{
    // These ranges have to agree with the switch in DecompressNativeTextureFormat; a format added
    // to one needs adding to the other.
    return TextureFormatInRange(format, kTexFormatPVRTC2BPP_RGB, kTexFormatETC_RGB) ||
           TextureFormatInRange(format, kTexFormatETC2_RGB, kTexFormatETC2_RGBA) || GetAstcBlockSide(format) != 0;
}

void WarnTextureFormatDecompressed(TextureFormat format)
{
    // Stays null for an id outside the families below, and the message then prints the number
    // instead, for example 1000 for kTexFormatABGR32.
    const char* family = nullptr;
    if (TextureFormatInRange(format, kTexFormatDXT1, kTexFormatDXT5))
        family = "DXT";
    else if (TextureFormatInRange(format, kTexFormatPVRTC2BPP_RGB, kTexFormatPVRTC4BPP_RGBA))
        family = "PVRTC";
    else if (format == kTexFormatETC_RGB)
        family = "ETC";
    else if (TextureFormatInRange(format, kTexFormatATC_RGB, kTexFormatATC_RGBA))
        family = "ATC";
    else if (TextureFormatInRange(format, kTexFormatEAC_R, kTexFormatEAC_RG_SNorm))
        family = "EAC";
    else if (TextureFormatInRange(format, kTexFormatETC2_RGB, kTexFormatETC2_RGBA))
        family = "ETC2";
    else if (TextureFormatInRange(format, kTexFormatASTC4X4_RGB, kTexFormatASTC12X12_RGBA))
        family = "ASTC";
    else if (TextureFormatInRange(format, kTexFormatBC6H, kTexFormatBC7))
        family = "BC6H/BC7";
    else if (TextureFormatInRange(format, kTexFormatBC4, kTexFormatBC5))
        family = "BC4/BC5";
    else if (TextureFormatInRange(format, kTexFormatDXT1Crunch, kTexFormatDXT5Crunch))
        family = "Crunch";
    if (family != nullptr)
        PrintConsoleMessage("WARNING: %s texture format is not supported, decompressing texture\n", family);
    else
        PrintConsoleMessage("WARNING: Compressed texture format (%d) is not supported, decompressing texture\n", static_cast<int>(format));
}

bool DecompressNativeTextureFormat(TextureFormat srcFormat, TextureFormat, int width, int height, const void* srcData, int dstWidth,
                                   int dstHeight, void* dstData)
{
    // Rejected before a decoder is chosen, so the decoders get non-null pointers and sizes of at
    // least 1.
    if (srcData == nullptr || dstData == nullptr || width <= 0 || height <= 0 || dstWidth <= 0 || dstHeight <= 0)
        return false;
    const uint8_t* src = static_cast<const uint8_t*>(srcData);
    uint8_t* dst = static_cast<uint8_t*>(dstData);
    using blockdecode::EtcKind;
    switch (srcFormat)
    {
    // The RGB and RGBA variants share one call; the first argument is the bits per pixel, 2 here
    // and 4 below.
    case kTexFormatPVRTC2BPP_RGB: case kTexFormatPVRTC2BPP_RGBA:
        blockdecode::DecodePvrtc(2, width, height, src, dstWidth, dstHeight, dst);
        return true;
    case kTexFormatPVRTC4BPP_RGB: case kTexFormatPVRTC4BPP_RGBA:
        blockdecode::DecodePvrtc(4, width, height, src, dstWidth, dstHeight, dst);
        return true;
    // ETC2 RGB extends ETC, so one decoder mode reads both.
    case kTexFormatETC_RGB: case kTexFormatETC2_RGB:
        blockdecode::DecodeEtc(EtcKind::Rgb, width, height, src, dstWidth, dstHeight, dst);
        return true;
    case kTexFormatETC2_RGB_Punchthrough:
        blockdecode::DecodeEtc(EtcKind::RgbPunchthrough, width, height, src, dstWidth, dstHeight, dst);
        return true;
    case kTexFormatETC2_RGBA:
        blockdecode::DecodeEtc(EtcKind::Rgba, width, height, src, dstWidth, dstHeight, dst);
        return true;
    default:
        // The side is 0 for a format outside ASTC, which ends in the false below. For a 6 x 6
        // format it is 6, and the result is then the decoder's own, so unlike the cases above this
        // one can still fail.
        if (const int side = GetAstcBlockSide(srcFormat))
            return blockdecode::DecodeAstc(side, width, height, src, dstWidth, dstHeight, dst);
        return false;
    }
}

void AstcCodecInternalError(const char* file, int line) { PrintConsoleMessage("ASTCenc: Internal error: File=%s Line=%d\n", file, line); }
