#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/MatrixKernels.h"
#include "Runtime/GfxDevice/WorldTriangleCulling.h"
#include "Runtime/Graphics/Geometry/BatchFaceCulling.h"

namespace
{
struct Point
{
    float x, y, z;
};

// The sign of a triangle's area on the screen, worked out the way a
// rasteriser does: corners through the matrix, divided by w, then the
// cross product of two edges (counter-clockwise positive); 0 when a corner
// is on or behind the camera plane.
float ScreenAreaSign(const Matrix4x4f& m, const Point (&corners)[3])
{
    float x[3], y[3];
    for (int k = 0; k < 3; ++k)
    {
        const Point& p = corners[k];
        const float w = m.Get(3, 0) * p.x + m.Get(3, 1) * p.y + m.Get(3, 2) * p.z + m.Get(3, 3);
        if (w <= 0.0f)
            return 0.0f;
        x[k] = (m.Get(0, 0) * p.x + m.Get(0, 1) * p.y + m.Get(0, 2) * p.z + m.Get(0, 3)) / w;
        y[k] = (m.Get(1, 0) * p.x + m.Get(1, 1) * p.y + m.Get(1, 2) * p.z + m.Get(1, 3)) / w;
    }
    const float area = (x[1] - x[0]) * (y[2] - y[0]) - (y[1] - y[0]) * (x[2] - x[0]);
    return area > 0.0f ? 1.0f : area < 0.0f ? -1.0f : 0.0f;
}

Matrix4x4f Perspective()
{
    // A camera at (1, 2, -10) looking down +z; its view space looks down -z.
    Matrix4x4f projection, view, out;
    projection.SetPerspective(60.0f, 16.0f / 9.0f, 0.3f, 1000.0f);
    view.SetTranslate({-1.0f, -2.0f, 10.0f});
    for (int column = 0; column < 4; ++column)
        view.Get(2, column) = -view.Get(2, column);
    MultiplyMatrices4x4(&projection, &view, &out);
    return out;
}

Matrix4x4f Parallel()
{
    Matrix4x4f projection;
    projection.SetOrtho(-20.0f, 20.0f, -10.0f, 10.0f, -50.0f, 50.0f);
    return projection;
}

// Three vertices of 5 floats each (a position and two padding floats, like
// a texture coordinate), numbered from 10 in the buffer.
constexpr uint32_t kBase = 10;
constexpr uint32_t kStride = 5 * sizeof(float);

std::vector<float> Vertices(const Point (&corners)[3])
{
    std::vector<float> vertices(15, 0.5f);
    for (int k = 0; k < 3; ++k)
        std::memcpy(&vertices[static_cast<size_t>(k) * 5], &corners[k], sizeof(Point));
    return vertices;
}

// Runs one triangle a, b, c through the culling; answers whether it was dropped.
bool Dropped(const Matrix4x4f& m, float culledAreaSign, const Point (&corners)[3], std::vector<uint16_t>* indicesOut = nullptr)
{
    const std::vector<float> vertices = Vertices(corners);
    std::vector<uint16_t> indices = {kBase, kBase + 1, kBase + 2};
    const BatchFaceCulling culling = MakeBatchFaceCulling(WorldTriangleCulling{m, culledAreaSign});
    const uint32_t dropped = DropCulledBatchTriangles(culling, reinterpret_cast<const uint8_t*>(vertices.data()), kStride, kBase, 3, indices.data(), 3);
    if (indicesOut != nullptr)
        *indicesOut = indices;
    return dropped == 1;
}
} // namespace

TEST(BatchFaceCulling, DropsExactlyTheTrianglesWhoseScreenWindingTheDrawCulls)
{
    struct Case
    {
        const char* name;
        Matrix4x4f matrix;
        Point corners[3];
    };
    const Case cases[] = {
        {"perspective, facing the camera", Perspective(), {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}},
        {"perspective, the other winding", Perspective(), {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}}},
        {"perspective, a floor seen from above", Perspective(), {{-3, -1, 2}, {3, -1, 2}, {0, -1, 8}}},
        {"perspective, a side wall", Perspective(), {{5, -1, 2}, {5, 3, 2}, {5, -1, 9}}},
        {"perspective, far off to the side", Perspective(), {{-40, 5, 60}, {-38, 5, 60}, {-40, 7, 61}}},
        {"parallel, facing the camera", Parallel(), {{0, 0, 0}, {4, 0, 0}, {0, 4, 1}}},
        {"parallel, the other winding", Parallel(), {{0, 0, 0}, {0, 4, 1}, {4, 0, 0}}},
        {"parallel, tilted", Parallel(), {{-5, -5, 3}, {5, -4, -3}, {0, 6, 8}}},
    };
    for (const Case& c : cases)
    {
        const float sign = ScreenAreaSign(c.matrix, c.corners);
        ASSERT_NE(sign, 0.0f) << c.name;
        // A draw that culls counter-clockwise triangles (+1) drops exactly
        // those with a positive screen area; one culling clockwise ones the others.
        EXPECT_EQ(Dropped(c.matrix, 1.0f, c.corners), sign > 0.0f) << c.name;
        EXPECT_EQ(Dropped(c.matrix, -1.0f, c.corners), sign < 0.0f) << c.name;
    }
}

TEST(BatchFaceCulling, KeepsTrianglesNearlyEdgeOnAndTrianglesThroughTheCameraPlaneKeepTheirFacing)
{
    const Matrix4x4f m = Perspective();
    // The camera sits at x = 1: a wall in the plane x = 1 is seen exactly
    // edge-on, one at x = 1.001 all but edge-on from 10 units away.
    const Point edgeOn[3] = {{1, 0, 2}, {1, 3, 2}, {1, 0, 9}};
    const Point nearlyEdgeOn[3] = {{1.001f, 0, 2}, {1.001f, 3, 2}, {1.001f, 0, 9}};
    for (float sign : {1.0f, -1.0f})
    {
        EXPECT_FALSE(Dropped(m, sign, edgeOn));
        EXPECT_FALSE(Dropped(m, sign, nearlyEdgeOn));
    }
    // A floor reaching behind the camera: the rasteriser clips it to the
    // part in front, which faces the camera as the whole does.
    const Point throughCamera[3] = {{-3, -1, -20}, {3, -1, -20}, {0, -1, 8}};
    const Point inFront[3] = {{-3, -1, 2}, {3, -1, 2}, {0, -1, 8}};
    const float facing = ScreenAreaSign(m, inFront);
    EXPECT_EQ(Dropped(m, facing, throughCamera), true);
    EXPECT_EQ(Dropped(m, -facing, throughCamera), false);
}

TEST(BatchFaceCulling, ADroppedTriangleRepeatsItsFirstIndexAndIndicesOutsideTheVerticesAreKept)
{
    const Matrix4x4f m = Perspective();
    const Point corners[3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    const float sign = ScreenAreaSign(m, corners);
    std::vector<uint16_t> indices;
    ASSERT_TRUE(Dropped(m, sign, corners, &indices));
    EXPECT_EQ(indices, (std::vector<uint16_t>{kBase, kBase, kBase}));

    // Two triangles, the second naming a vertex below the base and one past
    // the end: only the first goes.
    const std::vector<float> vertices = Vertices(corners);
    std::vector<uint16_t> list = {kBase, kBase + 1, kBase + 2, kBase + 2, kBase + 1, kBase - 1, kBase, kBase + 1, kBase + 3};
    const BatchFaceCulling culling = MakeBatchFaceCulling(WorldTriangleCulling{m, sign});
    EXPECT_EQ(DropCulledBatchTriangles(culling, reinterpret_cast<const uint8_t*>(vertices.data()), kStride, kBase, 3, list.data(),
                                       static_cast<uint32_t>(list.size())),
              1u);
    EXPECT_EQ(list, (std::vector<uint16_t>{kBase, kBase, kBase, kBase + 2, kBase + 1, kBase - 1, kBase, kBase + 1, kBase + 3}));
    // An incomplete last triangle is left alone.
    std::vector<uint16_t> partial = {kBase, kBase + 1};
    EXPECT_EQ(DropCulledBatchTriangles(culling, reinterpret_cast<const uint8_t*>(vertices.data()), kStride, kBase, 3, partial.data(), 2), 0u);
}
