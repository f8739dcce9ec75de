/*
 * Turns an object's reflection probes and SH coefficients into the shader vectors and cubemaps
 * that draws read. The Init functions write cleared values to the device's built-ins only, while
 * the Apply functions for a batch renderer flush it first and then write both the built-ins and
 * the per-draw sheet. One packing helper for each kind of data serves both paths, so the same
 * input gives the same vectors in either place.
 */
#include "Runtime/Camera/RenderLoops/ProbeShaderProperties.h"

#include <cstring>

#include "Runtime/Camera/RenderLoops/BatchRenderer.h"
#include "Runtime/Camera/RenderLoops/BuiltinPropertyWrites.h"
#include "Runtime/Core/Math/SphericalHarmonicsL2.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/Shaders/DynamicPropertySheet.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

namespace
{
// Per probe: HDR, box minimum, box maximum, position, in the order they are written.
constexpr BuiltinShaderVectorParam kProbeVectors[2][4] = {
    {kShaderVecSpecCube0HDR, kShaderVecSpecCube0BoxMin, kShaderVecSpecCube0BoxMax, kShaderVecSpecCube0ProbePosition},
    {kShaderVecSpecCube1HDR, kShaderVecSpecCube1BoxMin, kShaderVecSpecCube1BoxMax, kShaderVecSpecCube1ProbePosition},
};
// Indexed by probe, like the rows of kProbeVectors.
constexpr BuiltinShaderTexEnvParam kProbeCubes[2] = {kShaderTexEnvSpecCube0, kShaderTexEnvSpecCube1};
// The order has to match the output of GetShaderConstants, because vector i is written to entry i.
constexpr BuiltinShaderVectorParam kSHVectors[kSphericalHarmonicsShaderConstants] = {
    kShaderVecSHAr, kShaderVecSHAg, kShaderVecSHAb, kShaderVecSHBr, kShaderVecSHBg, kShaderVecSHBb, kShaderVecSHC,
};

void ProbeVectors(const ReflectionProbeState& state, int probe, Vector4f out[4])
{
    const ReflectionProbeSample& sample = state.probes[probe];
    const Vector3f& c = sample.boxCenter;
    const Vector3f& e = sample.boxExtents;
    // The output order has to stay that of a kProbeVectors row, since both writers pair the two by
    // index.
    out[0] = sample.hdrDecode;
    // The box corners are centre minus and plus extents: centre (1, 2, 3) with extents (5, 5, 5)
    // gives (-4, -3, -2) and (6, 7, 8). The blend travels only in the w of probe 0's minimum;
    // probe 1 has 1 there.
    out[1] = Vector4f(c.x - e.x, c.y - e.y, c.z - e.z, probe == 0 ? state.blend : 1.0f);
    out[2] = Vector4f(c.x + e.x, c.y + e.y, c.z + e.z, 1.0f);
    out[3] = sample.probePosition;
}

void WriteProbeBuiltins(BuiltinShaderParamValues& builtins, const ReflectionProbeState& state)
{
    for (int probe = 0; probe < 2; ++probe)
    {
        Vector4f vectors[4];
        ProbeVectors(state, probe, vectors);
        for (int i = 0; i < 4; ++i)
            builtins.Vector(kProbeVectors[probe][i]) = vectors[i];
    }
    // The vectors were stored directly, so the block has to be marked changed by hand.
    builtins.dirty = true;
}

void SHConstants(const float coefficients[kSphericalHarmonicsL2Floats], Vector4f out[kSphericalHarmonicsShaderConstants])
{
    SphericalHarmonicsL2 sh;
    // The size comes from the destination array. The coefficients parameter is really a pointer,
    // so its sizeof would be that of a pointer, not of 27 floats.
    std::memcpy(sh.sh, coefficients, sizeof(sh.sh));
    sh.GetShaderConstants(out);
}
}  // namespace

void ReflectionProbeState::Init(ReflectionProbeState& state, BatchRenderer& batchRenderer, BuiltinShaderParamValues& deviceState)
{
    // Clearing comes first because WriteProbeBuiltins reads the state. It leaves the two owner
    // pointers alone, so they are set right after.
    ClearReflectionProbeData(state);
    state.batchRenderer = &batchRenderer;
    state.deviceState = &deviceState;
    WriteProbeBuiltins(deviceState, state);
    for (BuiltinShaderTexEnvParam cube : kProbeCubes)
        AssignTextureProperty(deviceState.texEnvs[cube], 0, kTexDimCube, 0, BuiltinTexEnvName(cube));
}

bool SameReflectionProbes(const ReflectionProbeState& a, const ReflectionProbeState& b)
{
    for (int probe = 0; probe < 2; ++probe)
    {
        const ReflectionProbeSample& x = a.probes[probe];
        const ReflectionProbeSample& y = b.probes[probe];
        if (x.texture != y.texture || x.boxCenter != y.boxCenter || x.boxExtents != y.boxExtents || x.hdrDecode != y.hdrDecode ||
            x.probePosition != y.probePosition)
            return false;
    }
    // The blend is compared exactly, so even a tiny change counts as different, and a NaN blend
    // does not even equal itself.
    return a.blend == b.blend;
}

void ClearReflectionProbeData(ReflectionProbeState& state)
{
    for (ReflectionProbeSample& sample : state.probes)
        sample = ReflectionProbeSample{Vector3f(0, 0, 0), Vector3f(0, 0, 0), 0, Vector4f(0, 0, 0, 0), Vector4f(0, 0, 0, 0)};
    state.blend = 0.0f;
}

void ApplyReflectionProbes(BatchRenderer& batchRenderer, const ReflectionProbeState& state)
{
    // Pending draws were collected under the old probes. Writing the new values before this flush
    // would let those draws pick them up.
    batchRenderer.Flush(kBatchBreakReflectionProbes);
    SetReflectionProbeVectors(batchRenderer, state);
    BuiltinShaderParamValues& builtins = batchRenderer.GetBuiltins();
    DynamicPropertySheet& sheet = batchRenderer.GetPerDrawProperties();
    for (int probe = 0; probe < 2; ++probe)
    {
        const FastPropertyName name = BuiltinTexEnvName(kProbeCubes[probe]);
        // The same texture goes to the built-ins and, under the same name, to the sheet, so both
        // agree on the cubemap.
        AssignTextureProperty(builtins.texEnvs[kProbeCubes[probe]], state.probes[probe].texture, kTexDimCube, 0, name);
        sheet.SetTextureFromID(name, state.probes[probe].texture, kTexDimCube, 0);
    }
    // Set after the texture slots are assigned, so that the cubemap change is marked along with
    // the vectors.
    builtins.dirty = true;
}

// Does not flush and leaves the cubemaps alone. ApplyReflectionProbes flushes before calling it;
// another caller with draws pending has to do the same.
void SetReflectionProbeVectors(BatchRenderer& batchRenderer, const ReflectionProbeState& state)
{
    BuiltinShaderParamValues& builtins = batchRenderer.GetBuiltins();
    DynamicPropertySheet& sheet = batchRenderer.GetPerDrawProperties();
    for (int probe = 0; probe < 2; ++probe)
    {
        Vector4f vectors[4];
        ProbeVectors(state, probe, vectors);
        for (int i = 0; i < 4; ++i)
            WriteBuiltinVector(builtins, sheet, kProbeVectors[probe][i], vectors[i]);
    }
}

void SHProbeState::Init(SHProbeState& state, BatchRenderer& batchRenderer, BuiltinShaderParamValues& deviceState)
{
    std::memset(state.coefficients, 0, sizeof(state.coefficients));
    std::memset(state.secondCoefficients, 0, sizeof(state.secondCoefficients));
    state.batchRenderer = &batchRenderer;
    state.deviceState = &deviceState;
    // Needs the coefficients cleared above, as the vectors are computed from them. The per-draw
    // sheet is not touched here.
    WriteSHBuiltins(deviceState, state.coefficients);
}

void ApplySH(BatchRenderer& batchRenderer, const float coefficients[kSphericalHarmonicsL2Floats])
{
    // The flush has to come before the writes, so that nodes already in the batch are drawn with
    // their own SH.
    batchRenderer.Flush(kBatchBreakSH);
    // Makes room for all seven vectors at once, ahead of the appends in SetSHVectors.
    batchRenderer.GetPerDrawProperties().ReserveProperties(kSphericalHarmonicsShaderConstants);
    SetSHVectors(batchRenderer.GetBuiltins(), batchRenderer.GetPerDrawProperties(), coefficients);
}

// Unlike ApplySH, this flushes nothing before it changes the values.
void ApplySHToSheet(DynamicPropertySetter& owner, const float coefficients[kSphericalHarmonicsL2Floats])
{
    owner.sheet.ReserveProperties(kSphericalHarmonicsShaderConstants);
    SetSHVectors(*owner.builtins, owner.sheet, coefficients);
}

// Reserves no room itself; ApplySH and ApplySHToSheet both do so before calling. It also leaves
// the coefficients stored in SHProbeState alone, so remembering the last applied set is up to the
// caller.
void SetSHVectors(BuiltinShaderParamValues& builtins, DynamicPropertySheet& sheet, const float coefficients[kSphericalHarmonicsL2Floats])
{
    Vector4f vectors[kSphericalHarmonicsShaderConstants];
    SHConstants(coefficients, vectors);
    for (int i = 0; i < kSphericalHarmonicsShaderConstants; ++i)
        WriteBuiltinVector(builtins, sheet, kSHVectors[i], vectors[i]);
}

// Takes no sheet, so values already on a per-draw sheet stay as they were. SetSHVectors is the
// variant that writes both.
void WriteSHBuiltins(BuiltinShaderParamValues& builtins, const float coefficients[kSphericalHarmonicsL2Floats])
{
    Vector4f vectors[kSphericalHarmonicsShaderConstants];
    SHConstants(coefficients, vectors);
    for (int i = 0; i < kSphericalHarmonicsShaderConstants; ++i)
        builtins.Vector(kSHVectors[i]) = vectors[i];
    builtins.dirty = true;
}
