/*
 * Checks line building on small hand-worked polylines and the two writers that emit line vertices.
 * A Line owns the output arrays and hands raw pointers to them to BuildLineGeometry, which fills
 * segment lengths, unit side directions and joins, and returns the total length. The degenerate
 * inputs matter most here: repeated points, sharp corners and segments seen end-on must still give
 * usable sides.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "Runtime/Core/Math/LineGeometry.h"

namespace line_geometry_tests
{
struct Line
{
    // The data struct points into this object's own vectors, so a copied Line would still refer to
    // the source's storage. Pass it by reference and don't resize the vectors.
    explicit Line(size_t n) : points(n), lengths(n), sides(n), joins(n)
    {
        data.points = points.data();
        data.lengths = lengths.data();
        data.sides = sides.data();
        data.joins = joins.data();
        data.count = n;
    }
    std::vector<Vector4f> points;
    std::vector<float> lengths;
    std::vector<Vector2f> sides, joins;
    LineBuildData data;
};

TEST(LineGeometry, TwoPointsHaveTheirDistanceAndNoJoin)
{
    Line line(2);
    const Vector3f points[] = {{0, 0, -5}, {3, 4, -5}};
    EXPECT_FLOAT_EQ(BuildLineGeometry(line.data, Matrix4x4f::identity, points), 5.0f);
    EXPECT_EQ(line.lengths[0], 0.0f);
    EXPECT_FLOAT_EQ(line.lengths[1], 5.0f);
    for (const Vector2f& side : {line.sides[0], line.sides[1]})
        EXPECT_NEAR(side.x * side.x + side.y * side.y, 1.0f, 1e-6f);
    // Coinciding points give a total of 1e-6 instead of 0.
    const Vector3f same[] = {{1, 1, -5}, {1, 1, -5}};
    EXPECT_FLOAT_EQ(BuildLineGeometry(line.data, Matrix4x4f::identity, same), 1e-6f) << "coinciding points";
}

TEST(LineGeometry, CollinearPointsShareTheirSideAndJoinAtItsNegation)
{
    Line line(3);
    const Vector3f points[] = {{0, 0, -5}, {1, 0, -5}, {3, 0, -5}};
    Matrix4x4f moved;
    moved.SetTranslate(Vector3f(0.0f, 0.0f, 0.0f));
    EXPECT_FLOAT_EQ(BuildLineGeometry(line.data, moved, points), 3.0f);
    EXPECT_FLOAT_EQ(line.lengths[2], 2.0f);
    EXPECT_FLOAT_EQ(line.sides[1].x, line.sides[2].x);
    EXPECT_FLOAT_EQ(line.sides[1].y, line.sides[2].y);
    EXPECT_NEAR(std::fabs(line.sides[1].y), 1.0f, 1e-6f) << "across a line along x seen from the front";
    EXPECT_FLOAT_EQ(line.joins[0].x, -line.sides[1].x);
    EXPECT_FLOAT_EQ(line.joins[0].y, -line.sides[1].y);
}

TEST(LineGeometry, JoinsLieOnTheBisectorAndStopAtFourHalfWidths)
{
    // Perpendicular sides (0, 1) and (1, 0) give (1, 1), whose projection on either side is 1, one
    // half width.
    const Vector2f corner = ComputeLineJoinOffset(Vector2f(0, 1), Vector2f(1, 0));
    EXPECT_NEAR(corner.x, 1.0f, 1e-4f);
    EXPECT_NEAR(corner.y, 1.0f, 1e-4f);
    // The sides' dot product is about -0.98, so the full offset would be 1 / cos(half the angle),
    // about 9.95; it is cut to 4.
    const Vector2f sharp = ComputeLineJoinOffset(Vector2f(0, 1), Vector2f(0.2f, -0.9797959f));
    EXPECT_NEAR(std::sqrt(sharp.x * sharp.x + sharp.y * sharp.y), 4.0f, 1e-4f);
    // The two sides nearly cancel, so their sum gives no usable bisector and the result falls back
    // close to the first side, with length 1 and not 4.
    const Vector2f reversed = ComputeLineJoinOffset(Vector2f(0, 1), Vector2f(0.0001f, -1.0f));
    EXPECT_NEAR(reversed.x, 0.0f, 0.05f) << "a nearly reversed corner stays near the first side";
    EXPECT_NEAR(reversed.y, 1.0f, 0.05f);
}

TEST(LineGeometry, ARepeatedPointTakesTheNextSegmentsDirection)
{
    Line line(3);
    const Vector3f points[] = {{0, 0, -5}, {0, 0, -5}, {0, 2, -5}};
    BuildLineGeometry(line.data, Matrix4x4f::identity, points);
    EXPECT_NEAR(std::fabs(line.sides[0].x), 1.0f, 1e-6f) << "across the segment along y";
    const Vector3f all[] = {{0, 0, -5}, {0, 0, -5}, {0, 0, -5}};
    BuildLineGeometry(line.data, Matrix4x4f::identity, all);
    for (const Vector2f& side : line.sides)
        EXPECT_NEAR(side.x * side.x + side.y * side.y, 1.0f, 1e-6f) << "the direction (1, 0, 0, 0)";
}

TEST(LineGeometry, ASegmentAlongTheLineOfSightKeepsThePreviousSide)
{
    // Point 1 is only needed to give the end-on segment a previous side to inherit.
    Line line(3);
    // The last segment points straight at the eye: both side components are 0.
    const Vector3f points[] = {{0, 0, -5}, {1, 1, -5}, {2, 2, -10}};
    BuildLineGeometry(line.data, Matrix4x4f::identity, points);
    EXPECT_NEAR(line.sides[1].x, -std::sqrt(0.5f), 1e-6f);
    EXPECT_NEAR(line.sides[1].y, std::sqrt(0.5f), 1e-6f);
    EXPECT_EQ(line.sides[2].x, line.sides[1].x);
    EXPECT_EQ(line.sides[2].y, line.sides[1].y);
    // Along the line of sight from the first point on: (1, 0).
    Line straight(2);
    const Vector3f away[] = {{1, 1, -5}, {2, 2, -10}};
    BuildLineGeometry(straight.data, Matrix4x4f::identity, away);
    for (const Vector2f& side : straight.sides)
    {
        EXPECT_EQ(side.x, 1.0f);
        EXPECT_EQ(side.y, 0.0f);
    }
}

TEST(LineGeometry, VerticesGoThroughTheMatrixInBothLayouts)
{
    Matrix4x4f matrix = Matrix4x4f::identity;
    matrix.Get(2, 2) = 2.0f;
    matrix.Get(0, 3) = 1.0f;
    // Sized for the larger layout of 52 bytes; the plain one uses 24. The matrix doubles z and
    // adds 1 to x, so (1, 2, 3) becomes (2, 2, 6).
    uint8_t bytes[52];
    EXPECT_EQ(WriteLineVertex(bytes, matrix, Vector3f(1, 2, 3), 0x11223344u, 0.5f, 1.0f), bytes + 24);
    float plain[3];
    std::memcpy(plain, bytes, 12);
    EXPECT_EQ(plain[0], 2.0f);
    EXPECT_EQ(plain[2], 6.0f);
    uint32_t color;
    std::memcpy(&color, bytes + 12, 4);
    EXPECT_EQ(color, 0x11223344u);
    EXPECT_EQ(WriteLineVertexWithTangent(bytes, matrix, Vector3f(1, 2, 3), 0u, 0.5f, Vector2f(0.25f, 0.75f), 0.0f), bytes + 52);
    float lit[13];
    std::memcpy(lit, bytes, 24);
    // Bytes 24 to 27 are skipped, so lit[6] stays unset and must not be read. The tangent starts
    // at byte 36, which is lit[9].
    std::memcpy(lit + 7, bytes + 28, 24);
    EXPECT_EQ(lit[5], 2.0f) << "the normal is the third column, not normalized";
    EXPECT_EQ(lit[9], 0.75f) << "tangent x from the side's y";
    EXPECT_EQ(lit[10], 0.25f);
    EXPECT_EQ(lit[12], 1.0f);
}
} // namespace line_geometry_tests
