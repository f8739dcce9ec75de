/*
 * Times the search for the tetrahedron that holds a point, once through FindTetrahedron with a
 * hint kept between calls and once through a linear scan. ProbeGrid builds the mesh both search:
 * positions first, then cells with their inverse matrices, then the neighbour links, and last the
 * raw pointers in data. MakePath gives both the same 1024 points, and both count one item per
 * point, so their rates compare directly.
 */
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <vector>

#include "Runtime/GI/LightProbes.h"

namespace
{
constexpr int kGrid = 12;  // probes per axis: 11^3 cubes of 6 tetrahedra
constexpr int kQueries = 1024;

double Det3(const double a[3], const double b[3], const double c[3])
{
    return a[0] * (b[1] * c[2] - b[2] * c[1]) - a[1] * (b[0] * c[2] - b[2] * c[0]) + a[2] * (b[0] * c[1] - b[1] * c[0]);
}

// A probe grid, each cube split into six tetrahedra around its main
// diagonal, with neighbours linked across shared faces.
struct ProbeGrid
{
    std::vector<Vector3f> positions;
    std::vector<LightProbeTetrahedron> cells;
    LightProbeData data;

    ProbeGrid()
    {
        auto id = [](int x, int y, int z) { return (z * kGrid + y) * kGrid + x; };
        for (int z = 0; z < kGrid; ++z)
            for (int y = 0; y < kGrid; ++y)
                for (int x = 0; x < kGrid; ++x)
                    positions.push_back(Vector3f(float(x), float(y), float(z)));
        // Each row is an order of steps along the axes from a cube's low corner to its high one.
        // All six share that diagonal and together fill the cube, and adjoining cubes cut their
        // common face along the same line. Row {0, 1, 2} in the first cube visits probes 0, 1, 13
        // and 157.
        const int paths[6][3] = {{0, 1, 2}, {0, 2, 1}, {1, 0, 2}, {1, 2, 0}, {2, 0, 1}, {2, 1, 0}};
        for (int z = 0; z + 1 < kGrid; ++z)
            for (int y = 0; y + 1 < kGrid; ++y)
                for (int x = 0; x + 1 < kGrid; ++x)
                    for (const auto& path : paths)
                    {
                        int c[3] = {x, y, z};
                        int v[4];
                        v[0] = id(c[0], c[1], c[2]);
                        for (int k = 0; k < 3; ++k)
                        {
                            ++c[path[k]];
                            v[k + 1] = id(c[0], c[1], c[2]);
                        }
                        Add(v);
                    }
        // Maps a face's three probe indices to the cell that showed it first and the corner
        // opposite it.
        std::map<std::array<int, 3>, std::pair<int, int>> faces;
        for (size_t i = 0; i < cells.size(); ++i)
        {
            for (int k = 0; k < 4; ++k)
            {
                std::array<int, 3> f{};
                int n = 0;
                for (int j = 0; j < 4; ++j)
                    if (j != k)
                        f[n++] = cells[i].indices[j];
                // Sorting makes the key independent of corner order; without it two cells sharing
                // a face could store different keys and never be linked.
                std::sort(f.begin(), f.end());
                auto found = faces.find(f);
                if (found == faces.end())
                    faces[f] = {int(i), k};
                else
                {
                    // neighbours[k] is the cell across the face opposite corner k. The second
                    // sight of a face links both ways; outer faces are seen once and keep the -1
                    // set in Add.
                    cells[i].neighbours[k] = found->second.first;
                    cells[found->second.first].neighbours[found->second.second] = int(i);
                }
            }
        }
        // Taken only after both vectors have stopped growing, since push_back may move their
        // storage.
        data.positions = positions.data();
        data.probeCount = int32_t(positions.size());
        data.tetrahedra = cells.data();
        data.tetrahedronCount = int32_t(cells.size());
    }

    // Appends a cell whose matrix turns an offset from corner 3 into the weights of corners 0 to
    // 2.
    void Add(const int v[4])
    {
        LightProbeTetrahedron cell{};
        double col[3][3];
        for (int k = 0; k < 4; ++k)
        {
            cell.indices[k] = v[k];
            cell.neighbours[k] = -1;
        }
        for (int k = 0; k < 3; ++k)
        {
            const Vector3f e = positions[v[k]] - positions[v[3]];
            col[k][0] = e.x, col[k][1] = e.y, col[k][2] = e.z;
        }
        // The sign depends on the axis order: -1 for {0, 1, 2}, 1 for {0, 2, 1}. Dividing by the
        // signed value keeps inside weights positive for both.
        const double det = Det3(col[0], col[1], col[2]);
        for (int i = 0; i < 3; ++i)
        {
            const double* a = col[(i + 1) % 3];
            const double* b = col[(i + 2) % 3];
            const double cross[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
            // Row i of the inverse lands in elements i, i + 3 and i + 6, the order in which the
            // scan below reads it.
            for (int j = 0; j < 3; ++j)
                cell.matrix[j * 3 + i] = float(cross[j] / det);
        }
        cells.push_back(cell);
    }
};

// A moving object: consecutive positions a short step apart, as renderers
// move between frames, so the kept hint is usually near.
std::vector<Vector3f> MakePath()
{
    std::vector<Vector3f> path;
    for (int i = 0; i < kQueries; ++i)
    {
        // One full turn, so the last point is a step from the first when an iteration starts over.
        // x and y stay within 1 to 10 and z within 1.5 to 9.5, inside the grid's 0 to 11.
        const float t = float(i) / kQueries * 6.2831853f;
        path.push_back(Vector3f(5.5f + 4.5f * std::cos(t), 5.5f + 4.5f * std::sin(t * 2), 5.5f + 4.0f * std::sin(t)));
    }
    return path;
}

void Probes_Find_WalkWithHint(benchmark::State& state)
{
    static const ProbeGrid grid;
    const std::vector<Vector3f> path = MakePath();
    int32_t hint = 0;
    for (auto _ : state)
    {
        for (const Vector3f& p : path)
        {
            float w[4];
            float t;
            FindTetrahedron(grid.data, p, hint, w, t);
            benchmark::DoNotOptimize(w);
        }
    }
    state.SetItemsProcessed(state.iterations() * kQueries);
}
BENCHMARK(Probes_Find_WalkWithHint)->Name("Probes/Find/WalkWithHint");

// The peer: every tetrahedron in order until one contains the point.
void Probes_Find_EveryTetrahedron(benchmark::State& state)
{
    static const ProbeGrid grid;
    const std::vector<Vector3f> path = MakePath();
    for (auto _ : state)
    {
        for (const Vector3f& p : path)
        {
            int32_t found = -1;
            // Stops at the first hit, so the cost follows the cell's index: the first query, (10,
            // 5.5, 5.5), is found among cells 4014 to 4019 of 7986.
            for (int32_t i = 0; i < grid.data.tetrahedronCount && found < 0; ++i)
            {
                const LightProbeTetrahedron& cell = grid.cells[size_t(i)];
                const Vector3f d = p - grid.positions[size_t(cell.indices[3])];
                const float* m = cell.matrix;
                const float w0 = m[0] * d.x + m[3] * d.y + m[6] * d.z;
                const float w1 = m[1] * d.x + m[4] * d.y + m[7] * d.z;
                const float w2 = m[2] * d.x + m[5] * d.y + m[8] * d.z;
                // Zero counts as inside, so a point on a shared face goes to the first cell that
                // reaches it.
                if (w0 >= 0 && w1 >= 0 && w2 >= 0 && 1.0f - w0 - w1 - w2 >= 0)
                    found = i;
            }
            benchmark::DoNotOptimize(found);
        }
    }
    state.SetItemsProcessed(state.iterations() * kQueries);
}
BENCHMARK(Probes_Find_EveryTetrahedron)->Name("Probes/Find/EveryTetrahedron");
} // namespace
