#pragma once
#include <cstdint>

#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Vector4.h"
#include "Runtime/GfxDevice/GfxDeviceLimits.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"

// The shader parameters the device owns rather than materials: camera and
// object matrices, light, shadow, fog, ambient and probe values, and a few
// engine textures. Each kind has its own index range; the names come from
// BuiltinShaderParams.inc.

enum BuiltinShaderInstanceMatrixParam : int32_t
{
#define BUILTIN_INSTANCE_MATRIX(enumerator, name) enumerator,
#include "Runtime/GfxDevice/BuiltinShaderParams.inc"
    kShaderInstanceMatCount
};
enum BuiltinShaderVectorParam : int32_t
{
#define BUILTIN_VECTOR(enumerator, name) enumerator,
#include "Runtime/GfxDevice/BuiltinShaderParams.inc"
    kShaderVecCount
};
enum BuiltinShaderMatrixParam : int32_t
{
#define BUILTIN_MATRIX(enumerator, name) enumerator,
#include "Runtime/GfxDevice/BuiltinShaderParams.inc"
    kShaderMatCount
};
enum BuiltinShaderTexEnvParam : int32_t
{
#define BUILTIN_TEXENV(enumerator, name) enumerator,
#include "Runtime/GfxDevice/BuiltinShaderParams.inc"
    kShaderTexEnvCount
};
static_assert(kShaderInstanceMatCount == kBuiltinInstanceMatrixParamCount);
static_assert(kShaderVecCount == kBuiltinVectorParamCount);
static_assert(kShaderMatCount == kBuiltinMatrixParamCount);
static_assert(kShaderTexEnvCount == kBuiltinTexEnvParamCount);

// One engine texture slot of the value block.
struct BuiltinTexEnv
{
    TextureID textureID; // 0 for none
    uint32_t word1;
    uint32_t dimension;  // TextureDimension
    uint32_t word3;
    int32_t index;
};
static_assert(sizeof(BuiltinTexEnv) == 20, "a texture slot is five 32-bit words");

// The values every device carries. The dirty flag is set whenever a value
// changes and cleared by the back end once it has uploaded them.
struct BuiltinShaderParamValues
{
    bool dirty;
    Vector4f vectors[kBuiltinVectorParamCount];
    Matrix4x4f matrices[kBuiltinMatrixParamCount];
    BuiltinTexEnv texEnvs[kBuiltinTexEnvParamCount];

    Vector4f& Vector(BuiltinShaderVectorParam param) { return vectors[param]; }
    const Vector4f& Vector(BuiltinShaderVectorParam param) const { return vectors[param]; }
    Matrix4x4f& Matrix(BuiltinShaderMatrixParam param) { return matrices[param]; }
    const Matrix4x4f& Matrix(BuiltinShaderMatrixParam param) const { return matrices[param]; }
};

// Everything 0 but the light positions' x (1) and the stereo scale and
// offset (1, 1, 0, 0); texture slots (0, 0, 1, 0, -1); not dirty.
void ResetBuiltinShaderParamValues(BuiltinShaderParamValues& values);

// The name tables. Built once at start-up by the shader-property code before
// any lookup, again a no-op; freed at its clean-up. Main thread.
void InitBuiltinShaderParamTables();
void CleanupBuiltinShaderParamTables();

// True, with the index, for a name of the table (primary names, aliases and
// array names; exact matches only). Any thread once built.
bool GetBuiltinVectorParamIndex(const char* name, int32_t* index = nullptr);
bool GetBuiltinMatrixParamIndex(const char* name, int32_t* index = nullptr);
bool GetBuiltinTexEnvParamIndex(const char* name, int32_t* index = nullptr);
bool GetBuiltinInstanceMatrixParamIndex(const char* name, int32_t* index = nullptr);

// The primary name of an index, "<noninit>" past the last one.
const char* GetBuiltinVectorParamName(int32_t index);
const char* GetBuiltinMatrixParamName(int32_t index);
const char* GetBuiltinTexEnvParamName(int32_t index);

// Elements of the array an index starts (1 unless it starts one); 0 for an
// index out of range.
int32_t GetBuiltinVectorParamArraySize(int32_t index);
int32_t GetBuiltinMatrixParamArraySize(int32_t index);
