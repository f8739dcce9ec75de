/*
 * Checks the search for the tetrahedron around a position, the weights it gives inside and outside
 * the probe hull, and a probe set's real-time coefficients, hash map and snapshot hook. A fixture
 * builds a five-probe mesh by hand: inner cells, then outer cells, then neighbour links, and last
 * a data block of raw pointers into its own arrays. The search tests pass that block with a start
 * cell and compare the final cell, the weights and t with values that follow from the geometry.
 * Cells 0 and 1 are inner and 2 to 7 outer, and the tests rely on that order.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "Runtime/Camera/RenderLoops/PerObjectLighting.h"
#include "Runtime/Camera/Scene/LightingSnapshot.h"
#include "Runtime/GI/LightProbes.h"

namespace
{
// The triple product a . (b x c) with the vectors as rows. Swapping two of them flips the sign,
// and three vectors in one plane give 0, so code that divides by the result needs independent
// ones.
double Det(const double a[3], const double b[3], const double c[3])
{
    return a[0] * (b[1] * c[2] - b[2] * c[1]) - a[1] * (b[0] * c[2] - b[2] * c[0]) + a[2] * (b[0] * c[1] - b[1] * c[0]);
}

// Two tetrahedra sharing the face (1, 2, 3), and one outer cell per hull
// triangle with rays pointing away from the centroid. Neighbours are found
// by matching faces; an outer cell's fourth vertex is "infinity".
struct ProbeFixture
{
    dynamic_array<Vector3f> positions;
    dynamic_array<Vector3f> rays;
    dynamic_array<LightProbeTetrahedron> cells;
    LightProbeData data;

    ProbeFixture()
    {
        // The points add up to (2, 2, 2), so the centroid is (0.4, 0.4, 0.4). Probes 1, 2 and 3
        // span the plane x + y + z = 1, with probe 0 below it and probe 4 above.
        const Vector3f p[5] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 1}};
        Vector3f centroid(0, 0, 0);
        for (const Vector3f& v : p)
        {
            positions.push_back(v);
            centroid += v * 0.2f;
        }
        for (const Vector3f& v : p)
        {
            const Vector3f d = v - centroid;
            rays.push_back(d * (1.0f / std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z)));
        }
        AddInner(0, 1, 2, 3);
        AddInner(4, 1, 2, 3);
        const int hull[6][3] = {{0, 1, 2}, {0, 1, 3}, {0, 2, 3}, {4, 1, 2}, {4, 1, 3}, {4, 2, 3}};
        for (const auto& tri : hull)
            AddOuter(tri[0], tri[1], tri[2], centroid);
        Link();
        // The pointers are taken only after the last push_back, because growing an array may move
        // its storage. A test may overwrite elements in place but must not resize the arrays while
        // it uses data.
        data.positions = positions.data();
        data.probeCount = 5;
        data.hullRays = rays.data();
        data.tetrahedra = cells.data();
        data.tetrahedronCount = static_cast<int32_t>(cells.size());
    }

    void AddInner(int a, int b, int c, int d)
    {
        // The matrix times (p - v3) gives the weights of v0 to v2, and 1 minus their sum is the
        // weight of v3. The four points must not lie in one plane, or det is 0.
        LightProbeTetrahedron cell{};
        cell.indices[0] = a;
        cell.indices[1] = b;
        cell.indices[2] = c;
        cell.indices[3] = d;
        // The inverse of the columns (v0 - v3, v1 - v3, v2 - v3), stored
        // column-major.
        double col[3][3];
        for (int k = 0; k < 3; ++k)
        {
            const Vector3f e = positions[cell.indices[k]] - positions[d];
            col[k][0] = e.x;
            col[k][1] = e.y;
            col[k][2] = e.z;
        }
        const double det = Det(col[0], col[1], col[2]);
        // Cramer: row i of the inverse is (col[i+1] x col[i+2]) / det.
        for (int i = 0; i < 3; ++i)
        {
            const double* u = col[(i + 1) % 3];
            const double* v = col[(i + 2) % 3];
            const double cross[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
            // Row i goes to matrix[i], [3 + i] and [6 + i]. In cell 0, det is -1 and the first
            // cross product (1, 1, 1), so row 0 is (-1, -1, -1) and probe 0 weighs 1 - x - y - z.
            for (int j = 0; j < 3; ++j)
                cell.matrix[j * 3 + i] = static_cast<float>(cross[j] / det);
        }
        cells.push_back(cell);
    }

    // det(A - p + t rA, B - p + t rB, C - p + t rC) = k3 t^3 + k2 t^2 + k1 t + k0,
    // each k linear in p; stored divided by k3 as c plus the matrix times p.
    void AddOuter(int a, int b, int c, const Vector3f& centroid)
    {
        const Vector3f& pa = positions[a];
        // (C - A) x (B - A) must point away from the hull.
        const Vector3f ab = positions[b] - pa, ac = positions[c] - pa;
        const Vector3f n(ac.y * ab.z - ac.z * ab.y, ac.z * ab.x - ac.x * ab.z, ac.x * ab.y - ac.y * ab.x);
        const Vector3f out = pa - centroid;
        // Swapping two vertices reverses the normal. Triangle (0, 1, 2) has n = (0, 0, -1) and
        // stays, while (0, 1, 3) has n = (0, 1, 0), which points inwards, and becomes (0, 3, 1).
        // All four k change sign together, so their quotients stay the same.
        if (n.x * out.x + n.y * out.y + n.z * out.z < 0)
            std::swap(b, c);
        LightProbeTetrahedron cell{};
        cell.indices[0] = a;
        cell.indices[1] = b;
        cell.indices[2] = c;
        cell.indices[3] = -1;
        const int v[3] = {a, b, c};
        auto coefficients = [&](const Vector3f& p, double k[4]) {
            double base[3][3], ray[3][3];
            for (int i = 0; i < 3; ++i)
            {
                const Vector3f d = positions[v[i]] - p;
                base[i][0] = d.x, base[i][1] = d.y, base[i][2] = d.z;
                ray[i][0] = rays[v[i]].x, ray[i][1] = rays[v[i]].y, ray[i][2] = rays[v[i]].z;
            }
            // Only rays enter k[3], so it is the same for any p, and the value found at the origin
            // can divide the coefficients of the other positions too.
            k[3] = Det(ray[0], ray[1], ray[2]);
            k[2] = Det(base[0], ray[1], ray[2]) + Det(ray[0], base[1], ray[2]) + Det(ray[0], ray[1], base[2]);
            k[1] = Det(ray[0], base[1], base[2]) + Det(base[0], ray[1], base[2]) + Det(base[0], base[1], ray[2]);
            k[0] = Det(base[0], base[1], base[2]);
        };
        double origin[4];
        coefficients(Vector3f(0, 0, 0), origin);
        const double lead = origin[3];
        // c[0], c[1] and c[2] hold the constant parts of k2, k1 and k0 in that order, so the cubic
        // reads t^3 + c[0] t^2 + c[1] t + c[2] at p = 0.
        for (int i = 0; i < 3; ++i)
            cell.c[i] = static_cast<float>(origin[2 - i] / lead);
        const Vector3f axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
        // As each k is linear in p, its value at a unit axis minus its value at the origin is
        // exactly that axis's matrix column.
        for (int axis = 0; axis < 3; ++axis)
        {
            double k[4];
            coefficients(axes[axis], k);
            for (int i = 0; i < 3; ++i)
                cell.matrix[axis * 3 + i] = static_cast<float>((k[2 - i] - origin[2 - i]) / lead);
        }
        cells.push_back(cell);
    }

    void Link()
    {
        // Gives the three vertices left when one is taken out, sorted so that two cells agree on a
        // face whatever their vertex order. Infinity becomes 1000, an index no probe here has, so
        // outer cells can match along a hull edge: cells 2 and 5 share (1, 2, 1000).
        auto face = [](const LightProbeTetrahedron& cell, int opposite) {
            std::array<int, 3> f{};
            int n = 0;
            for (int k = 0; k < 4; ++k)
            {
                if (k != opposite)
                    f[n++] = cell.indices[k] < 0 ? 1000 : cell.indices[k];
            }
            std::sort(f.begin(), f.end());
            return f;
        };
        for (size_t i = 0; i < cells.size(); ++i)
        {
            for (int k = 0; k < 4; ++k)
            {
                // neighbours[k] is the cell across the face opposite vertex k, and -1 means no
                // match. The hull is closed, so no -1 is left here: cell 0 meets cell 1 opposite
                // vertex 0 and outer cells on its other three faces.
                cells[i].neighbours[k] = -1;
                for (size_t j = 0; j < cells.size() && cells[i].neighbours[k] < 0; ++j)
                {
                    for (int m = 0; m < 4 && j != i; ++m)
                    {
                        if (face(cells[i], k) == face(cells[j], m))
                        {
                            cells[i].neighbours[k] = static_cast<int32_t>(j);
                            break;
                        }
                    }
                }
            }
        }
    }
};

TEST(LightProbes, InsideTheHullTheWeightsReproduceThePosition)
{
    ProbeFixture f;
    // The coordinates add up to 1.5, above the shared plane's 1, so the search has to leave cell
    // 0. The weights are 0.25 for probe 4 and 0.35, 0.25 and 0.15 for probes 1, 2 and 3.
    const Vector3f p(0.6f, 0.5f, 0.4f);  // in the second tetrahedron
    int32_t hint = 0;
    float w[4];
    float t = -1;
    FindTetrahedron(f.data, p, hint, w, t);
    EXPECT_EQ(hint, 1);
    Vector3f blended(0, 0, 0);
    for (int k = 0; k < 4; ++k)
    {
        EXPECT_GE(w[k], 0.0f);
        blended += f.positions[f.cells[1].indices[k]] * w[k];
    }
    EXPECT_NEAR(blended.x, p.x, 1e-5f);
    EXPECT_NEAR(blended.y, p.y, 1e-5f);
    EXPECT_NEAR(blended.z, p.z, 1e-5f);
}

TEST(LightProbes, APositionOnASharedFaceStopsInTheFirstCellWithAZeroWeight)
{
    ProbeFixture f;
    const Vector3f onFace(0.25f, 0.25f, 0.5f);  // on the plane x + y + z = 1
    // Both cells contain the point, so each start must be kept. A search that took a zero weight
    // for outside would step over to the other cell.
    for (int32_t start : {0, 1})
    {
        int32_t hint = start;
        float w[4];
        float t;
        FindTetrahedron(f.data, onFace, hint, w, t);
        EXPECT_EQ(hint, start);
        EXPECT_NEAR(w[0], 0.0f, 1e-6f);  // vertex 0 of both cells is off the face
    }
}

TEST(LightProbes, FarOutsideTheHullResolvesToAnOuterCell)
{
    ProbeFixture f;
    for (const Vector3f& p : {Vector3f(-20, 0.3f, 0.3f), Vector3f(30, 40, 50), Vector3f(0.2f, 0.2f, -100)})
    {
        int32_t hint = 0;
        float w[4];
        float t = -1;
        FindTetrahedron(f.data, p, hint, w, t);
        // A fatal check, because the next line indexes the cells with hint. Outside the hull three
        // weights share the whole sum of 1 and the fourth is exactly 0; the small negative
        // tolerance leaves room for rounding.
        ASSERT_GE(hint, 2) << p.x;
        EXPECT_LT(f.cells[hint].indices[3], 0);
        EXPECT_GE(t, 0.0f);
        EXPECT_EQ(w[3], 0.0f);
        for (int k = 0; k < 3; ++k)
            EXPECT_GE(w[k], -1e-4f) << p.x << " " << k;
        EXPECT_NEAR(w[0] + w[1] + w[2], 1.0f, 1e-5f);
    }
}

TEST(LightProbes, HintsOutsideTheCellsStartAtCellZero)
{
    ProbeFixture f;
    // One hint below the range and one just past it, as the count is 8. The position lies in cell
    // 0, with a weight of 0.7 for probe 0.
    for (int32_t start : {-5, f.data.tetrahedronCount})
    {
        int32_t hint = start;
        float w[4];
        float t;
        FindTetrahedron(f.data, Vector3f(0.1f, 0.1f, 0.1f), hint, w, t);
        EXPECT_EQ(hint, 0);
    }
    LightProbeInterpolation none;
    EXPECT_FALSE(InterpolateLightProbes(nullptr, Vector3f(0, 0, 0), 0, none));
    EXPECT_EQ(none.tetrahedronIndex, -1);
    LightProbeInterpolation found;
    EXPECT_TRUE(InterpolateLightProbes(&f.data, Vector3f(0.6f, 0.5f, 0.4f), -5, found));
    EXPECT_EQ(found.tetrahedronIndex, 1);
}

TEST(LightProbes, TheOuterCellsInnerSideGivesANegativeFourthWeight)
{
    ProbeFixture f;
    float w[4];
    float t;
    // Cell 2 is the triangle (0, 1, 2) in the plane z = 0, with its outer side towards negative z.
    // The point at z = 0.1 is on the hull's side, so t is negative and the fourth weight is -1;
    // neighbours[3] leads back to cell 0.
    SolveOuterCell(f.data, f.cells[2], Vector3f(0.1f, 0.1f, 0.1f), w, t);
    EXPECT_EQ(w[3], -1.0f);
    EXPECT_LT(t, 0.0f);
}

TEST(LightProbes, ACubicWithOnlyAConstantTermKeepsTheWeightsFinite)
{
    // t^3 + 8 = 0: Q = 0 and R = 4 > 0, so sqrt(D) - R is 0; the root is -2.
    ProbeFixture f;
    LightProbeTetrahedron cell = f.cells[2];
    // With a zero matrix the position drops out of the cubic, and c alone sets its coefficients.
    std::fill(std::begin(cell.matrix), std::end(cell.matrix), 0.0f);
    cell.c[0] = cell.c[1] = 0.0f;
    cell.c[2] = 8.0f;
    float w[4];
    float t = 0;
    SolveOuterCell(f.data, cell, Vector3f(0.2f, 0.2f, -3), w, t);
    EXPECT_FLOAT_EQ(t, -2.0f);
    for (float weight : w)
        EXPECT_TRUE(std::isfinite(weight));
}

TEST(LightProbes, ADegenerateHullTriangleGivesTheFirstProbeAllTheWeight)
{
    ProbeFixture f;
    // The write goes through to data.positions, which points at the same array. The triangle now
    // has no area, so barycentric weights would divide by zero; the expected answer is probe 0
    // alone.
    f.positions[2] = Vector3f(2, 0, 0);  // collinear with probes 0 and 1
    LightProbeData data = f.data;
    data.hullRays = nullptr;
    LightProbeTetrahedron cell{};
    cell.indices[0] = 0;
    cell.indices[1] = 1;
    cell.indices[2] = 2;
    cell.indices[3] = -2;
    float w[4];
    float t;
    SolveOuterCell(data, cell, Vector3f(0.5f, 0.5f, 0), w, t);
    EXPECT_EQ(w[0], 1.0f);
    EXPECT_EQ(w[1] + w[2] + w[3], 0.0f);
}

// The callback is a plain function with no argument, so its count has to live outside the test,
// which sets it to 0 after registering.
int s_Changes = 0;
void CountChange() { ++s_Changes; }

TEST(LightProbes, ARealtimeArrayOfTheWrongLengthIsNotAttachedAndNullDetaches)
{
    ProbeFixture f;
    LightProbes probes(kMemDefault);
    dynamic_array<SphericalHarmonicsL2> baked(5, SphericalHarmonicsL2{}, kMemDefault);
    baked[2].sh[0] = 1.0f;
    probes.SetProbes(f.positions, baked, f.cells, f.rays);
    LightProbes::AddChangedCallback(&CountChange);
    s_Changes = 0;
    SphericalHarmonicsL2 realtime[5] = {};
    realtime[2].sh[0] = 3.0f;
    EXPECT_FALSE(probes.SetRealtimeCoefficients(realtime, 4));
    EXPECT_EQ(probes.GetRealtimeCoefficients(), nullptr);
    EXPECT_EQ(s_Changes, 0);
    probes.SetRealtimeWeight(0.5f);
    EXPECT_TRUE(probes.SetRealtimeCoefficients(realtime, 5));
    float sh[27];
    GetProbeSH(probes.GetData(), 2, sh);
    EXPECT_FLOAT_EQ(sh[0], 2.5f);  // baked plus realtime times the weight
    // Detaching also returns false, so the result alone does not tell it from a refused array; the
    // null pointer and the change count do.
    EXPECT_FALSE(probes.SetRealtimeCoefficients(nullptr, 0));
    EXPECT_EQ(probes.GetRealtimeCoefficients(), nullptr);
    EXPECT_EQ(s_Changes, 2);
    // The callback list is static and outlives this test, so the entry is taken out again.
    LightProbes::RemoveChangedCallback(&CountChange);
}

TEST(LightProbes, ProbeSetsAreFoundByHash)
{
    LightProbes probes(kMemDefault);
    dynamic_array<LightProbeSetEntry> sets(kMemDefault);
    sets.push_back({{5, 1}, 0x100000007ull});
    sets.push_back({{2, 9}, 3});
    sets.push_back({{5, 0}, 4});
    probes.SetProbeSets(sets);
    dynamic_array<LightProbeSetRecord> map(kMemDefault);
    RebuildProbeSetMap(probes, map);
    ASSERT_EQ(map.size(), 3u);
    // The records are ordered by the first hash word and then the second: (2, 9), (5, 0), (5, 1).
    // The missing hash (5, 2) shares its first word with two records, so both words must be
    // compared.
    EXPECT_EQ(map[0].hash[0], 2u);
    EXPECT_EQ(map[1].hash[1], 0u);
    const uint64_t first[2] = {5, 1}, second[2] = {2, 9}, missing[2] = {5, 2};
    EXPECT_EQ(FindProbeSetIndex(map, first), 7);  // the low 32 bits
    EXPECT_EQ(FindProbeSetIndex(map, second), 3);
    EXPECT_EQ(FindProbeSetIndex(map, missing), -1);
}

TEST(LightProbes, TheSnapshotCarriesTheSearchOnlyWithProbes)
{
    // The search is reached through a registered function pointer, so registration has to come
    // before the getter is used.
    RegisterLightProbeHooks();
    ASSERT_NE(GetLightProbeTetrahedronSearch(), nullptr);
    ProbeFixture f;
    LightingSnapshot lighting;
    lighting.lightProbeData[0] = &f.data;
    lighting.flags = kLightingSnapshotHasProbes;
    int32_t hint = -1;
    float w[4] = {};
    GetLightProbeTetrahedronSearch()(lighting, Vector3f(0.6f, 0.5f, 0.4f), hint, w);
    EXPECT_EQ(hint, 1);
    LightingSnapshot empty;
    FillLightingSnapshot(empty);  // no lightmap settings: no probes
    EXPECT_EQ(empty.flags & kLightingSnapshotHasProbes, 0);
}
} // namespace
