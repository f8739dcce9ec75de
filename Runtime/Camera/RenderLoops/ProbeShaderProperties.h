#pragma once
#include <cstdint>

#include "Runtime/Core/Math/MathLimits.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Core/Math/Vector4.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"

class BatchRenderer;
class DynamicPropertySheet;
struct BuiltinShaderParamValues;
struct DynamicPropertySetter;

// The probe data every object's shaders read: its two reflection probes and
// its ambient SH lighting, written into the device's built-ins and onto the
// job's per-draw sheet (so batched and instanced draws see the same values).
// Both records live on one render job's stack; Init runs once at the job's
// start so every job starts from zero probe data. The thread of that job.

// One reflection probe as an object samples it.
struct ReflectionProbeSample
{
    Vector3f boxCenter;
    Vector3f boxExtents;
    TextureID texture;     // a cube texture, 0 for none
    Vector4f hdrDecode;
    Vector4f probePosition;
};

// The two probes of an object and the blend between them; the lighting
// code's probe search fills the same layout.
struct ReflectionProbeState
{
    ReflectionProbeSample probes[2];
    float blend;                  // the w of probe 0's box minimum
    BatchRenderer* batchRenderer;
    BuiltinShaderParamValues* deviceState;

    // Clears the probes, keeps both owners and writes the cleared values
    // (texture 0 as a cube) into the device's built-ins.
    static void Init(ReflectionProbeState& state, BatchRenderer& batchRenderer, BuiltinShaderParamValues& deviceState);
};

// Whether two records hold the same probes and blend (the owners do not count).
bool SameReflectionProbes(const ReflectionProbeState& a, const ReflectionProbeState& b);
// Both probes and the blend zero, texture IDs 0; the owners stay.
void ClearReflectionProbeData(ReflectionProbeState& state);

// Draws what is pending (reason 17), then writes the state's vectors and
// both cubemaps into the device's built-ins and onto the per-draw sheet.
void ApplyReflectionProbes(BatchRenderer& batchRenderer, const ReflectionProbeState& state);
// The eight vectors, probe 0 then probe 1: HDR, box minimum, box maximum, position.
void SetReflectionProbeVectors(BatchRenderer& batchRenderer, const ReflectionProbeState& state);

// The SH coefficients last applied in the job: coefficient k of channel c
// (red, green, blue) at c * 9 + k.
struct SHProbeState
{
    float coefficients[kSphericalHarmonicsL2Floats];
    float secondCoefficients[kSphericalHarmonicsL2Floats];
    BatchRenderer* batchRenderer;
    BuiltinShaderParamValues* deviceState;

    // Clears both sets, keeps both owners and writes the seven SH vectors of
    // zero coefficients (all 0 but the w of kestu_SHC, 1) into the device.
    static void Init(SHProbeState& state, BatchRenderer& batchRenderer, BuiltinShaderParamValues& deviceState);
};

// Draws what is pending (reason 16), then SetSHVectors on the batch renderer's sheet.
void ApplySH(BatchRenderer& batchRenderer, const float coefficients[kSphericalHarmonicsL2Floats]);
// The seven SH vectors on the owner's sheet and device, for lighting and shadow code.
void ApplySHToSheet(DynamicPropertySetter& owner, const float coefficients[kSphericalHarmonicsL2Floats]);
// The seven vectors of the coefficients into the built-ins (marked changed)
// and appended, without lookup, onto the sheet.
void SetSHVectors(BuiltinShaderParamValues& builtins, DynamicPropertySheet& sheet, const float coefficients[kSphericalHarmonicsL2Floats]);
// Only the device's seven SH vectors, marked changed (deferred reflections).
void WriteSHBuiltins(BuiltinShaderParamValues& builtins, const float coefficients[kSphericalHarmonicsL2Floats]);
