/*
 * Stores the scene's light probes and answers which probes light a position, and how strongly. The
 * setters replace the owned arrays and then rebuild one view of raw pointers, which the free
 * functions read. A query walks from cell to cell in FindTetrahedron, using a matrix for inner
 * cells and a polynomial root for outer ones; the resulting cell index and weights then feed the
 * blend functions. Function pointers registered during static initialization connect the walk and
 * the frame snapshot to their callers.
 */
#include "Runtime/GI/LightProbes.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Runtime/Camera/Scene/LightingSnapshot.h"
#include "Runtime/Core/Math/SharedExponentColor.h"
#include "Runtime/Core/Objects/NativeClassRegistration.h"
#include "Runtime/GI/LightmapSettings.h"

namespace
{
constexpr int kMaxChangedCallbacks = 8;
LightProbes::ChangedCallback s_ChangedCallbacks[kMaxChangedCallbacks] = {};


// The smallest non-negative root of t^3 + a t^2 + b t + c, else the largest.
double SolveCubic(double a, double b, double c)
{
    // Substituting t = x - a/3 removes the square term and leaves x^3 + 3qx + 2r = 0; the sign of
    // d then tells the number of real roots.
    const double bThird = a / 3.0;
    const double q = b / 3.0 - bThird * bThird;
    const double r = bThird * bThird * bThird - bThird * b / 2.0 + c / 2.0;
    const double d = q * q * q + r * r;
    // One real root, by Cardano's formula. For t^3 - 1, q is 0 and r is -0.5, so d is 0.25, s and
    // u are 1, and the result is 1.
    if (d > 0.0)
    {
        double s = std::sqrt(d) - r;
        // With q 0 and r > 0 that root is 0 and u would divide by it; the
        // other sign gives the same real root.
        if (s == 0.0)
            s = -std::sqrt(d) - r;
        const double u = std::cbrt(s);
        return u - bThird - q / u;
    }
    // With d at most 0, q cannot be positive, so the square root is real.
    const double m = std::sqrt(-q * q * q);
    if (m == 0.0)
        return -bThird;  // a triple root
    // Rounding can push the ratio slightly past 1 in magnitude, where acos would return NaN.
    const double theta = std::acos(std::clamp(-r / m, -1.0, 1.0));
    const double m3 = std::cbrt(m);
    const double k = m3 - q / m3;
    const double roots[3] = {k * std::cos(theta / 3.0) - bThird, k * std::cos((theta + 6.2831854820251465) / 3.0) - bThird,
                             k * std::cos((theta + 12.566370964050293) / 3.0) - bThird};
    // The value -1 stands for "no non-negative root yet". Roots -1, 2 and 5 give 2; roots -3, -2
    // and -1 give the largest, -1.
    double best = -1.0;
    double largest = roots[0];
    for (double root : roots)
    {
        largest = std::max(largest, root);
        if (root >= 0.0 && (best < 0.0 || root < best))
            best = root;
    }
    return best >= 0.0 ? best : largest;
}

// Returns the root with the positive square root: 1, -3, 2 gives 2 rather than 1. A vanishing a
// leaves the linear equation, so 0, 2, -4 also gives 2. Without a real solution the answer is 0.
double SolveQuadratic(double a, double b, double c)
{
    if (std::fabs(a) < 0.00001)
        return std::fabs(b) > 0.00001 ? -c / b : 0.0;
    const double discriminant = b * b - 4.0 * a * c;
    return discriminant < 0.0 ? 0.0 : (std::sqrt(discriminant) - b) / (2.0 * a);
}

void InnerWeights(const LightProbeData& data, const LightProbeTetrahedron& cell, const Vector3f& p, float weights[4])
{
    // The matrix works on offsets from the fourth corner: at that corner the offset is zero and
    // the weights are (0, 0, 0, 1). The last weight is the remainder, so the four sum to 1 up to
    // rounding.
    const Vector3f d = p - data.positions[cell.indices[3]];
    const float* m = cell.matrix;
    weights[0] = m[0] * d.x + m[3] * d.y + m[6] * d.z;
    weights[1] = m[1] * d.x + m[4] * d.y + m[7] * d.z;
    weights[2] = m[2] * d.x + m[5] * d.y + m[8] * d.z;
    weights[3] = 1.0f - weights[0] - weights[1] - weights[2];
}

// Picks the face to leave through, the one opposite the smallest weight. Ties go to the higher
// index, and the (0, 0, 0, -1) of a failed outer cell selects neighbour 3.
int32_t NeighbourOppositeSmallest(const float w[4])
{
    if (w[0] < w[1] && w[0] < w[2] && w[0] < w[3])
        return 0;
    if (w[1] < w[2] && w[1] < w[3])
        return 1;
    return w[3] > w[2] ? 2 : 3;
}

void SnapshotProbes(LightingSnapshot& lighting)
{
    const LightProbes* probes = GetLightProbes();
    if (probes == nullptr || probes->GetProbeCount() == 0 || probes->GetTetrahedronCount() == 0)
        return;
    // The snapshot borrows the view inside the LightProbes object, so that object and its arrays
    // must stay unchanged while the snapshot is read. Without probes or cells the snapshot is left
    // as it was.
    lighting.lightProbeData[0] = &probes->GetData();
    lighting.tetrahedronCount = probes->GetTetrahedronCount();
    lighting.flags |= kLightingSnapshotHasProbes;
}

void SearchSnapshot(const LightingSnapshot& lighting, const Vector3f& position, int32_t& hint, float weights[4])
{
    const LightProbeData* data = GetLightProbeData(lighting);
    float t = 0.0f;
    // Without data the hint and weights stay as the caller set them.
    if (data != nullptr)
        FindTetrahedron(*data, position, hint, weights, t);
}

// Its constructor runs during static initialization, so the hooks are set without an explicit
// call.
struct HookRegistration
{
    HookRegistration() { RegisterLightProbeHooks(); }
} s_HookRegistration;
}  // namespace

void RegisterLightProbeHooks()
{
    GetLightingSnapshotProbeSource() = &SnapshotProbes;
    GetLightProbeTetrahedronSearch() = &SearchSnapshot;
}

LightProbes::LightProbes(MemoryLabel label)
    : NamedObject(label), m_Positions(label), m_Baked(label), m_Tetrahedra(label), m_HullRays(label), m_ProbeSets(label)
{
}

LightProbes::~LightProbes() = default;

void LightProbes::SetProbes(const dynamic_array<Vector3f>& positions, const dynamic_array<SphericalHarmonicsL2>& baked,
                            const dynamic_array<LightProbeTetrahedron>& tetrahedra, const dynamic_array<Vector3f>& hullRays)
{
    // All four arrays are replaced before the realtime one is detached, because that call already
    // rebuilds the view and runs the callbacks, which must not meet a mix of old and new probes.
    m_Positions = positions;
    m_Baked = baked;
    m_Tetrahedra = tetrahedra;
    m_HullRays = hullRays;
    // A realtime array sized for the old probes no longer matches.
    if (m_Realtime != nullptr)
        SetRealtimeCoefficients(nullptr, 0);
    // The assignments may have moved the storage, so the view's pointers have to be taken again
    // even when no realtime array was attached.
    RefreshView();
}

bool LightProbes::SetRealtimeCoefficients(const SphericalHarmonicsL2* coefficients, int32_t count)
{
    // A wrong count is refused before anything changes, so an array attached earlier stays in use.
    // The count is ignored when detaching.
    if (coefficients != nullptr && count != GetProbeCount())
        return false;
    // Only the pointer is kept: the caller's array has to live until it is detached or replaced.
    m_Realtime = coefficients;
    RefreshView();
    InvokeChangedCallbacks();
    return m_Realtime != nullptr;
}

void LightProbes::InvokeChangedCallbacks()
{
    for (ChangedCallback callback : s_ChangedCallbacks)
    {
        if (callback != nullptr)
            callback();
    }
}

void LightProbes::SetRealtimeWeight(float weight)
{
    m_RealtimeWeight = weight;
    // The view holds its own copy of the weight, so storing the member alone would not reach the
    // readers.
    RefreshView();
}

void LightProbes::AddChangedCallback(ChangedCallback callback)
{
    for (ChangedCallback& slot : s_ChangedCallbacks)
    {
        if (slot == nullptr || slot == callback)
        {
            slot = callback;
            return;
        }
    }
}

void LightProbes::RemoveChangedCallback(ChangedCallback callback)
{
    for (ChangedCallback& slot : s_ChangedCallbacks)
    {
        // The scan does not stop at a match, so no slot keeps the callback. Cleared slots may lie
        // between used ones, which is why the invoking loop tests each for null.
        if (slot == callback)
            slot = nullptr;
    }
}

void LightProbes::RefreshView()
{
    m_Data = LightProbeData();
    m_Data.probeCount = static_cast<int32_t>(m_Positions.size());
    m_Data.positions = m_Positions.data();
    // Needs exactly one entry per probe: 4 positions with 3 baked entries give null, and the
    // probes then read as zero. Readers index from the first entry's floats across the whole
    // array, so the SH type has to be 27 tightly packed floats.
    m_Data.coefficients = m_Baked.size() == m_Positions.size() ? m_Baked.data()->sh : nullptr;
    m_Data.tetrahedra = m_Tetrahedra.data();
    m_Data.tetrahedronCount = static_cast<int32_t>(m_Tetrahedra.size());
    m_Data.hullRays = m_HullRays.size() == m_Positions.size() ? m_HullRays.data() : nullptr;
    m_Data.additiveCoefficients = m_Realtime != nullptr ? m_Realtime->sh : nullptr;
    m_Data.additiveWeight = m_RealtimeWeight;
    // Two empty arrays also pass the size comparison above, so the pointer taken from an empty
    // array is replaced by null.
    if (m_Positions.empty())
        m_Data.coefficients = nullptr;
}

void GetLightProbeSH(const LightProbeData& probes, int32_t probeIndex, float out[kSphericalHarmonicsL2Floats])
{
    // Zeroed first, so an invalid index or missing baked data gives black instead of leftover
    // values.
    std::memset(out, 0, sizeof(float) * kSphericalHarmonicsL2Floats);
    if (!IsLightProbeIndex(probes, probeIndex) || probes.coefficients == nullptr)
        return;
    // Probe 2 starts at float 54. The realtime array shares this layout, so the same offset serves
    // both.
    const size_t first = static_cast<size_t>(probeIndex) * kSphericalHarmonicsL2Floats;
    std::memcpy(out, probes.coefficients + first, sizeof(float) * kSphericalHarmonicsL2Floats);
    if (probes.additiveCoefficients == nullptr)
        return;
    for (int i = 0; i < kSphericalHarmonicsL2Floats; ++i)
        out[i] += probes.additiveCoefficients[first + i] * probes.additiveWeight;
}

void BlendLightProbeSH(const LightProbeData& probes, int32_t tetrahedronIndex, const float weights[4], float out[kSphericalHarmonicsL2Floats])
{
    std::memset(out, 0, sizeof(float) * kSphericalHarmonicsL2Floats);
    const LightProbeTetrahedron* cell = GetLightProbeCell(probes, tetrahedronIndex);
    if (cell == nullptr)
        return;
    // The weights are used as given, without renormalizing; the realtime share is already in what
    // GetLightProbeSH returns.
    for (int32_t i = 0; i < GetLightProbeCellProbeCount(*cell); ++i)
    {
        float probe[kSphericalHarmonicsL2Floats];
        GetLightProbeSH(probes, cell->indices[i], probe);
        for (int k = 0; k < kSphericalHarmonicsL2Floats; ++k)
            out[k] += weights[i] * probe[k];
    }
}

Vector4f BlendLightProbeOcclusion(const LightProbeData* probes, int32_t tetrahedronIndex, const float weights[4])
{
    float result[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    const LightProbeTetrahedron* cell = probes != nullptr && probes->occlusion != nullptr ? GetLightProbeCell(*probes, tetrahedronIndex) : nullptr;
    if (cell != nullptr)
    {
        float sum[4] = {};
        bool reached[4] = {};
        for (int32_t i = 0; i < GetLightProbeCellProbeCount(*cell); ++i)
        {
            if (!IsLightProbeIndex(*probes, cell->indices[i]))
                continue;
            const LightProbeOcclusion& record = probes->occlusion[cell->indices[i]];
            for (int j = 0; j < 4; ++j)
            {
                const int32_t channel = record.channels[j];
                // A record lists channels per entry, and a value outside 0 to 3 marks an unused
                // one. Two probes weighing 0.25 and 0.75 with occlusion 0.4 and 0.8 on channel 1
                // give 0.7 there, while untouched channels stay 1.
                if (channel < 0 || channel > 3)
                    continue;
                sum[channel] += weights[i] * record.occlusion[j];
                reached[channel] = true;
            }
        }
        for (int c = 0; c < 4; ++c)
        {
            if (reached[c])
                result[c] = sum[c];
        }
    }
    return Vector4f(result[0], result[1], result[2], result[3]);
}

LightProbes* GetLightProbes()
{
    LightmapSettings* settings = GetLightmapSettingsIfExists();
    return settings != nullptr ? static_cast<LightProbes*>(settings->GetLightProbes()) : nullptr;
}

void SolveOuterCell(const LightProbeData& data, const LightProbeTetrahedron& cell, const Vector3f& p, float weights[4], float& t)
{
    const Vector3f& a = data.positions[cell.indices[0]];
    const Vector3f& b = data.positions[cell.indices[1]];
    const Vector3f& c = data.positions[cell.indices[2]];
    // The cross product is not normalized, so this is the distance from the triangle's plane times
    // twice its area; only the sign matters for the test.
    const float side = Dot(p - a, Cross(c - a, b - a));
    if (side < 0.0f)
    {
        weights[0] = weights[1] = weights[2] = 0.0f;
        // The negative fourth weight sends the walk through neighbour 3, back towards the inner
        // cells.
        weights[3] = -1.0f;
        t = side;
        return;
    }
    const float* m = cell.matrix;
    // The polynomial's coefficients are linear in the position, which is used as it is here, not
    // relative to a corner as in InnerWeights.
    const double ca = cell.c[0] + (m[0] * p.x + m[3] * p.y + m[6] * p.z);
    const double cb = cell.c[1] + (m[1] * p.x + m[4] * p.y + m[7] * p.z);
    const double cc = cell.c[2] + (m[2] * p.x + m[5] * p.y + m[8] * p.z);
    // FindTetrahedron sends any negative fourth index here: -1 marks a cell that needs the cubic,
    // and another value such as -2 one whose equation is only quadratic.
    t = static_cast<float>(cell.indices[3] == -1 ? SolveCubic(ca, cb, cc) : SolveQuadratic(ca, cb, cc));
    const Vector3f* rays = data.hullRays;
    // Moving each corner along its ray by t brings the triangle to the position, so barycentrics
    // within it become the probe weights. Without rays the original triangle is used.
    const Vector3f a1 = rays != nullptr ? a + rays[cell.indices[0]] * t : a;
    const Vector3f b1 = rays != nullptr ? b + rays[cell.indices[1]] * t : b;
    const Vector3f c1 = rays != nullptr ? c + rays[cell.indices[2]] * t : c;
    const Vector3f w = ComputeTriangleBarycentrics(a1, b1, c1, p);
    if (std::isfinite(w.x) && std::isfinite(w.y) && std::isfinite(w.z))
    {
        weights[0] = w.x;
        weights[1] = w.y;
        weights[2] = w.z;
    }
    else
    {
        // A degenerate triangle has no barycentrics: the first probe lights it.
        weights[0] = 1.0f;
        weights[1] = weights[2] = 0.0f;
    }
    weights[3] = 0.0f;
}

void FindTetrahedron(const LightProbeData& data, const Vector3f& position, int32_t& hint, float weights[4], float& t)
{
    const int32_t count = data.tetrahedronCount;
    // Done before the checks for missing data, so a hint of 12 in a set of 10 cells becomes 0 even
    // if the walk never starts.
    if (hint < 0 || hint >= count)
        hint = 0;
    if (count <= 0 || data.tetrahedra == nullptr || data.positions == nullptr)
        return;
    int32_t current = hint;
    int32_t previous = -1;
    int32_t beforePrevious = -1;
    // Each step evaluates one cell, and the limit ends a walk that circles through several cells.
    for (int32_t step = 0; step < count; ++step)
    {
        const LightProbeTetrahedron& cell = data.tetrahedra[current];
        t = 0.0f;
        if (cell.indices[3] < 0)
            SolveOuterCell(data, cell, position, weights, t);
        else
            InnerWeights(data, cell, position, weights);
        // Stored before every exit of the loop, so the hint names the cell that the returned
        // weights belong to.
        hint = current;
        if (weights[0] >= 0.0f && weights[1] >= 0.0f && weights[2] >= 0.0f && weights[3] >= 0.0f)
            return;
        // Stops a walk that bounces between two cells, as rounding near a shared face can cause:
        // on A, B, A the third step finds A again and returns its weights.
        if (current == beforePrevious)
            return;
        const int32_t next = cell.neighbours[NeighbourOppositeSmallest(weights)];
        if (next < 0 || next >= count)
            return;
        beforePrevious = previous;
        previous = current;
        current = next;
    }
}

bool InterpolateLightProbes(const LightProbeData* data, const Vector3f& position, int32_t hint, LightProbeInterpolation& result)
{
    if (data == nullptr || data->tetrahedronCount <= 0)
    {
        result.tetrahedronIndex = -1;
        return false;
    }
    // The hint is a local copy, so the caller's value does not change; the index in the result can
    // serve as the next hint.
    FindTetrahedron(*data, position, hint, result.weights, result.t);
    result.tetrahedronIndex = hint;
    return true;
}

void RebuildProbeSetMap(const LightProbes& probes, dynamic_array<LightProbeSetRecord>& map)
{
    map.clear();
    for (const LightProbeSetEntry& set : probes.GetProbeSets())
        map.push_back(LightProbeSetRecord{{set.hash[0], set.hash[1]}, {set.hash[0], set.hash[1]}, static_cast<int64_t>(set.value)});
    // FindProbeSetIndex does a binary search with this same ordering, so the two comparisons have
    // to change together.
    std::sort(map.begin(), map.end(), [](const LightProbeSetRecord& x, const LightProbeSetRecord& y) {
        return x.hash[0] != y.hash[0] ? x.hash[0] < y.hash[0] : x.hash[1] < y.hash[1];
    });
}

int64_t FindProbeSetIndex(const dynamic_array<LightProbeSetRecord>& map, const uint64_t hash[2])
{
    const LightProbeSetRecord* found = std::lower_bound(map.begin(), map.end(), hash, [](const LightProbeSetRecord& x, const uint64_t* h) {
        return x.hash[0] != h[0] ? x.hash[0] < h[0] : x.hash[1] < h[1];
    });
    // The search returns the first record not below the hash, which may belong to a different
    // hash, so both halves are compared.
    if (found == map.end() || found->hash[0] != hash[0] || found->hash[1] != hash[1])
        return -1;
    // Only the low 32 bits count, and they are widened without a sign: 0x100000005 gives 5, and
    // 0xFFFFFFFF gives 4294967295, which cannot be mistaken for the -1 of a miss.
    return static_cast<int64_t>(static_cast<uint32_t>(found->index));
}

KESTU_REGISTER_NATIVE_CLASS(LightProbes);
