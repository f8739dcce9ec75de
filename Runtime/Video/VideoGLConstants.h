/*
 * Gives the OpenGL ES texture code its enumerants as typed constants: signed for the filter and
 * wrap values that glTexParameteri takes as parameters, unsigned for the rest.
 */
#pragma once
#include <cstdint>

// The GL enumerants the frame textures use.
constexpr uint32_t kGLTexture2D = 0x0DE1;
constexpr uint32_t kGLTextureBinding2D = 0x8069;
constexpr uint32_t kGLTextureMagFilter = 0x2800;
constexpr uint32_t kGLTextureMinFilter = 0x2801;
constexpr uint32_t kGLTextureWrapS = 0x2802;
constexpr uint32_t kGLTextureWrapT = 0x2803;
constexpr int32_t kGLLinear = 0x2601;
constexpr int32_t kGLClampToEdge = 0x812F;
constexpr uint32_t kGLRGBA = 0x1908;
constexpr uint32_t kGLBGRA = 0x80E1;
constexpr uint32_t kGLUnsignedByte = 0x1401;
constexpr uint32_t kGLExtensions = 0x1F03;
