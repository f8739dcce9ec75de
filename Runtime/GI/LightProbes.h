#pragma once
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/SphericalHarmonicsL2.h"
#include "Runtime/Core/Objects/NamedObject.h"
#include "Runtime/GI/LightProbeData.h"

struct LightingSnapshot;

// Where a position falls among the probes: the cell's four weights, the
// outer cell's t and the cell index (-1 without probes).
struct LightProbeInterpolation
{
    float weights[4] = {};
    float t = 0.0f;
    int32_t tetrahedronIndex = -1;
};

// One probe set of the GI runtime: its hash and its index (low 32 bits).
struct LightProbeSetEntry
{
    uint64_t hash[2];
    uint64_t value;
};

// The map from probe-set hashes to indices, sorted by the hash's halves.
struct LightProbeSetRecord
{
    uint64_t hash[2];
    uint64_t sameHash[2];
    int64_t index;
};

// The scene's light probes: positions, their tetrahedralisation with the
// outer cells' hull rays, baked SH per probe and the realtime SH the GI
// runtime attaches. The probes are built in code (no baking here); render
// jobs read the LightProbeData view, which stays valid until the arrays
// change. Main thread, except the read-only walk.
class LightProbes : public NamedObject
{
    KESTU_DECLARE_NATIVE_CLASS(LightProbes, NamedObject)

public:
    explicit LightProbes(MemoryLabel label);
    ~LightProbes() override;

    // Replaces the probes; the rays may be empty without outer cells.
    void SetProbes(const dynamic_array<Vector3f>& positions, const dynamic_array<SphericalHarmonicsL2>& baked,
                   const dynamic_array<LightProbeTetrahedron>& tetrahedra, const dynamic_array<Vector3f>& hullRays);
    void SetProbeSets(const dynamic_array<LightProbeSetEntry>& sets) { m_ProbeSets = sets; }

    // Attaches the runtime's array when it holds one entry per probe, null
    // detaches; either way the light-probes-changed callbacks run. Answers
    // whether the array is now attached.
    bool SetRealtimeCoefficients(const SphericalHarmonicsL2* coefficients, int32_t count);
    const SphericalHarmonicsL2* GetRealtimeCoefficients() const { return m_Realtime; }
    void SetRealtimeWeight(float weight);

    int32_t GetProbeCount() const { return m_Data.probeCount; }
    int32_t GetTetrahedronCount() const { return m_Data.tetrahedronCount; }
    const LightProbeData& GetData() const { return m_Data; }
    const dynamic_array<LightProbeSetEntry>& GetProbeSets() const { return m_ProbeSets; }

    using ChangedCallback = void (*)();
    // Up to 8 listeners (the proxy volumes); the rest are dropped.
    static void AddChangedCallback(ChangedCallback callback);
    static void RemoveChangedCallback(ChangedCallback callback);
    // Also run by the GI runtime when the solved probe output changed.
    static void InvokeChangedCallbacks();

private:
    void RefreshView();

    dynamic_array<Vector3f> m_Positions;
    dynamic_array<SphericalHarmonicsL2> m_Baked;
    dynamic_array<LightProbeTetrahedron> m_Tetrahedra;
    dynamic_array<Vector3f> m_HullRays;
    dynamic_array<LightProbeSetEntry> m_ProbeSets;
    const SphericalHarmonicsL2* m_Realtime = nullptr;
    float m_RealtimeWeight = 1.0f;
    LightProbeData m_Data;
};

// The light probes of the current lightmap settings, null without them.
LightProbes* GetLightProbes();

// The cell containing the position, walked from the hint (kept in [0,
// count), written back), with its weights and t; the last cell evaluated
// when the walk stops without containment. Any thread.
void FindTetrahedron(const LightProbeData& data, const Vector3f& position, int32_t& hint, float weights[4], float& t);
// False, index -1, without data or cells; else the walk's cell.
bool InterpolateLightProbes(const LightProbeData* data, const Vector3f& position, int32_t hint, LightProbeInterpolation& result);
// The weights of an outer cell (w3 0), or (0, 0, 0, -1) on its inner side
// with t the signed distance term.
void SolveOuterCell(const LightProbeData& data, const LightProbeTetrahedron& cell, const Vector3f& position, float weights[4], float& t);

// One probe's SH: baked plus realtime times the weight (zero outside).
void GetLightProbeSH(const LightProbeData& data, int32_t probeIndex, float out[27]);
// The cell's probes blended by the weights (zero for an invalid cell).
void BlendLightProbeSH(const LightProbeData& data, int32_t tetrahedronIndex, const float weights[4], float out[27]);
// The cell's occlusion per shadow-mask channel; 1 where nothing reaches it.
Vector4f BlendLightProbeOcclusion(const LightProbeData* data, int32_t tetrahedronIndex, const float weights[4]);

void RebuildProbeSetMap(const LightProbes& probes, dynamic_array<LightProbeSetRecord>& map);
// The set's index, -1 when the hash is not in the map.
int64_t FindProbeSetIndex(const dynamic_array<LightProbeSetRecord>& map, const uint64_t hash[2]);

// Connects the walk and the frame's snapshot to the render loops (called by
// the static registration; again after a test swaps them out).
void RegisterLightProbeHooks();
