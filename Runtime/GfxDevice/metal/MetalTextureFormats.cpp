/*
 * Translates engine texture and render-texture formats to Metal pixel formats through constant
 * tables, and answers size questions about compressed formats. The functions keep no state, so
 * they can be called in any order. Block dimensions are asked by Metal pixel format, minimum sizes
 * by engine format.
 */
#include "Runtime/GfxDevice/metal/MetalTextureFormats.h"

#include <algorithm>
#include <iterator>

#include "Runtime/GfxDevice/Formats/TextureFormat.h"

namespace
{
// Linear value; sRGB adds one where the row says so; the third column is
// the format uploaded in (0: the format itself).
struct Row
{
    // The key of the row, an engine format; the next two fields are Metal's numbers and the last
    // is an engine format again.
    TextureFormat format;
    MTLPixelFormat linear;
    MTLPixelFormat sRGB;
    TextureFormat upload;
};
// Both pixel formats are written out because sRGB is not always linear plus one: row 48 has 204
// and 186. Rows with equal values, such as 42 and 42, give the same format for either request.
constexpr Row kTextureFormats[] = {
    {1, 1, 1, 0},       {2, 42, 42, 13},    {3, 70, 71, 4},     {4, 70, 71, 0},     {5, 70, 71, 4},     {6, 125, 125, 0},   {7, 40, 40, 0},
    {8, 70, 71, 4},     {9, 20, 20, 0},     {13, 42, 42, 0},    {14, 80, 81, 0},    {15, 25, 25, 0},    {16, 65, 65, 0},    {17, 115, 115, 0},
    {18, 55, 55, 0},    {19, 105, 105, 0},  {20, 125, 125, 0},  {21, 240, 240, 0},  {22, 93, 93, 0},    {30, 160, 161, 0},  {31, 164, 165, 0},
    {32, 162, 163, 0},  {33, 166, 167, 0},  {41, 170, 170, 0},  {42, 172, 172, 0},  {43, 174, 174, 0},  {44, 176, 176, 0},  {45, 180, 181, 0},
    {46, 182, 183, 0},  {47, 178, 179, 0},  {48, 204, 186, 0},  {49, 206, 188, 0},  {50, 208, 190, 0},  {51, 212, 194, 0},  {52, 216, 198, 0},
    {53, 218, 200, 0},  {54, 204, 186, 0},  {55, 206, 188, 0},  {56, 208, 190, 0},  {57, 212, 194, 0},  {58, 216, 198, 0},  {59, 218, 200, 0},
    {62, 30, 31, 0},    {63, 10, 11, 0},
};

// By render-texture format: linear, sRGB.
constexpr MTLPixelFormat kRenderTextureFormats[26][2] = {
    {80, 81}, {0, 0},   {115, 115}, {0, 0},   {40, 40},   {42, 42},   {41, 41},   {70, 71},   {90, 90},   {92, 92},   {110, 110}, {125, 125}, {105, 105},
    {65, 65}, {55, 55}, {25, 25},   {10, 11}, {123, 123}, {103, 103}, {53, 53},   {80, 81},   {0, 0},     {92, 92},   {60, 60},   {113, 113}, {30, 31},
};

// Kept by hand apart from the table above, so a change to one does not reach the other.
constexpr MTLPixelFormat kRenderTexturePixelFormats[] = {10, 11, 20, 25, 40, 41, 42, 53, 55, 60, 65, 70, 71, 80, 81, 90, 92, 93, 103, 105, 110, 115, 123, 125};
}

MetalTextureFormat TextureFormatToMetalPixelFormat(TextureFormat format, bool sRGB)
{
    for (const Row& row : kTextureFormats)
    {
        // Format 2 gives pixel format 42 with upload format 13; format 4 with sRGB gives 71 and,
        // its upload column being 0, uploads as 4.
        if (row.format == format)
            return {sRGB ? row.sRGB : row.linear, row.upload != 0 ? row.upload : format};
    }
    // An unlisted format comes back as its own upload format, so callers must test the pixel
    // format.
    return {MTLPixelFormatInvalid, format};
}

MTLPixelFormat RenderTextureFormatToMetalPixelFormat(RenderTextureFormat format, bool sRGB)
{
    // Guards the 26 rows of the table. Rows of zeros inside the range give the same invalid
    // result.
    if (format >= 26)
        return MTLPixelFormatInvalid;
    return kRenderTextureFormats[format][sRGB ? 1 : 0];
}

bool IsRenderTexturePixelFormat(MTLPixelFormat format)
{
    return std::find(std::begin(kRenderTexturePixelFormats), std::end(kRenderTexturePixelFormats), format) != std::end(kRenderTexturePixelFormats);
}

// Linear and sRGB variants share a side: 206 and 188 both give 5.
uint32_t GetPixelFormatBlockDimension(MTLPixelFormat format)
{
    switch (format)
    {
        case 160: case 161: case 164: case 165: return 16;
        case 162: case 163: case 166: case 167: return 8;
        case 170: case 172: case 174: case 176: case 178: case 179: case 180: case 181: case 182: case 183: return 4;
        case 186: case 204: return 4;
        case 188: case 206: return 5;
        case 190: case 208: return 6;
        case 194: case 212: return 8;
        case 198: case 216: return 10;
        case 200: case 218: return 12;
        default: return 1;
    }
}

int GetMinimumTextureSize(TextureFormat format)
{
    // The PVRTC and ASTC answers differ from the plain block dimension, so these tests must come
    // before the general return.
    if (format == kTexFormatPVRTC2BPP_RGB || format == kTexFormatPVRTC2BPP_RGBA)
        return 16;
    if (format == kTexFormatPVRTC4BPP_RGB || format == kTexFormatPVRTC4BPP_RGBA)
        return 8;
    // A non-zero side marks an ASTC format; the side itself is not used, so a large block still
    // gives 1.
    if (GetAstcBlockSide(format) != 0)
        return 1;
    return GetTextureFormatBlockDimension(format);
}
