/*
 * Feeds matrices to a device and compares what it derives from them (the clip-space projection,
 * the view-projection, the inverse view and the world-view product) with values worked out here by
 * the same formulas. The parameterised tests run once for the GLES preset and once for the Metal
 * one, which differ in how depth is mapped. Setters build on earlier state, so the order of calls
 * within a test matters.
 */
#include <gtest/gtest.h>

#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/MatrixKernels.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Tests/Runtime/GfxDevice/GfxDeviceTestSupport.h"

namespace
{
Matrix4x4f Perspective()
{
    Matrix4x4f projection;
    projection.SetPerspective(60.0f, 1.5f, 0.3f, 100.0f);
    projection[12] = 0.25f; // an offset, so that every column's z and w take part
    return projection;
}

Matrix4x4f View()
{
    Matrix4x4f view;
    view.SetTranslate(Vector3f(1.0f, -2.0f, 5.0f));
    return view;
}

// Compares floats without tolerance, so an expected matrix has to be computed with the same
// operations in the same order as the device uses.
void ExpectMatrixEq(const Matrix4x4f& actual, const Matrix4x4f& expected)
{
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(actual[i], expected[i]) << "element " << i;
}

class DeviceTransforms : public GfxDeviceTest
{
};
INSTANTIATE_TEST_SUITE_P(Presets, DeviceTransforms, ::testing::Values(GraphicsCapsPreset::GLES, GraphicsCapsPreset::Metal), PresetName);

TEST_P(DeviceTransforms, TheDeviceProjectionFollowsTheClipSpaceAndTheGivenOneIsKept)
{
    const Matrix4x4f given = Perspective();
    device.SetProjectionMatrix(given);

    Matrix4x4f expected = given;
    // With w = 1, a near z of -1 becomes 0.5 + 0.5 = 1 and a far z of 1 becomes -0.5 + 0.5 = 0;
    // the GLES preset leaves the matrix as given.
    if (Preset() == GraphicsCapsPreset::Metal)
    {
        // Reversed depth: z becomes -0.5 z + 0.5 w in every column.
        for (int column = 0; column < 4; ++column)
            expected[column * 4 + 2] = -0.5f * given[column * 4 + 2] + 0.5f * given[column * 4 + 3];
    }
    ExpectMatrixEq(device.GetDeviceProjectionMatrix(), expected);
    ExpectMatrixEq(device.GetProjectionMatrix(), given);
    EXPECT_TRUE(device.GetBuiltinParamValues().dirty);
    EXPECT_EQ(device.GetChangedMatrices(), kChangedProjectionMatrix);
}

TEST_P(DeviceTransforms, InvertingTheProjectionNegatesOnceAndRestoresExactly)
{
    device.SetProjectionMatrix(Perspective());
    device.SetViewMatrix(View());
    const Matrix4x4f before = device.GetDeviceProjectionMatrix();
    // Held by reference, so the checks after later calls read the current value and not a copy
    // from before the inversion.
    const Vector4f& projectionParams = device.GetBuiltinParamValues().Vector(kShaderVecProjectionParams);

    device.SetInvertProjectionMatrix(true);
    // Repeating the request must change nothing: a setter that negated on each call would be back
    // at the original matrix here.
    device.SetInvertProjectionMatrix(true);
    Matrix4x4f inverted = before;
    inverted[5] = -before[5];
    inverted[13] = -before[13];
    ExpectMatrixEq(device.GetDeviceProjectionMatrix(), inverted);
    EXPECT_EQ(projectionParams.x, -1.0f);
    Matrix4x4f viewProjection;
    MultiplyMatrices4x4(&device.GetDeviceProjectionMatrix(), &device.GetViewMatrix(), &viewProjection);
    ExpectMatrixEq(device.GetBuiltinParamValues().Matrix(kShaderMatMatrixVP), viewProjection);

    device.SetInvertProjectionMatrix(false);
    ExpectMatrixEq(device.GetDeviceProjectionMatrix(), before);
    EXPECT_EQ(projectionParams.x, 1.0f);
}

TEST_P(DeviceTransforms, TheViewResetsTheWorldAndDerivesItsInverseAndTheViewProjection)
{
    Matrix4x4f world;
    world.SetScale(Vector3f(2.0f, 2.0f, 2.0f));
    // Set before the view, so that the identity expected below shows the reset.
    device.SetWorldMatrix(world);
    device.SetProjectionMatrix(Perspective());
    device.SetViewMatrix(View());

    ExpectMatrixEq(device.GetWorldMatrix(), Matrix4x4f::identity);
    ExpectMatrixEq(device.GetWorldViewMatrix(), View());
    const BuiltinShaderParamValues& values = device.GetBuiltinParamValues();
    Matrix4x4f inverse;
    Matrix4x4f::InvertAffine(View(), inverse);
    ExpectMatrixEq(values.Matrix(kShaderMatMatrixInvV), inverse);
    const Matrix4x4f view = View();
    Matrix4x4f viewProjection;
    MultiplyMatrices4x4(&device.GetDeviceProjectionMatrix(), &view, &viewProjection);
    ExpectMatrixEq(values.Matrix(kShaderMatMatrixVP), viewProjection);
    EXPECT_EQ(device.GetChangedMatrices(), kChangedViewMatrix | kChangedProjectionMatrix);

    // A later world matrix enters the cached world-view product.
    device.SetWorldMatrix(world);
    Matrix4x4f worldView;
    MultiplyMatrices4x4(&view, &world, &worldView);
    ExpectMatrixEq(device.GetWorldViewMatrix(), worldView);
}

TEST_F(GfxDeviceTest, TheWorldMatrixTypeSetsTheWindingOfMirroringTransforms)
{
    // Both calls pass the same translation, which mirrors nothing, so the winding has to follow
    // the flags and not the matrix.
    device.SetWorldMatrixAndType(View(), kOddNegativeScaleTransform | kUniformScaleTransform);
    device.SetWorldMatrixAndType(View(), kNonUniformScaleTransform);
    EXPECT_EQ(device.LogOf({"SetInvertWindingFromTransform"}),
              (std::vector<std::string>{"SetInvertWindingFromTransform(true)", "SetInvertWindingFromTransform(false)"}));
}

TEST_F(GfxDeviceTest, TheYFlipOfTheDeviceProjectionNegatesTheWholeYRowBeforeTheDepthRemap)
{
    Matrix4x4f matrix = Perspective();
    const Matrix4x4f given = matrix;
    device.CalculateDeviceProjectionMatrix(matrix, false, true);
    for (int column = 0; column < 4; ++column)
    {
        EXPECT_EQ(matrix[column * 4 + 1], -given[column * 4 + 1]);
        // Here the depth is not reversed: with w = 1, z = -1 becomes 0 and z = 1 becomes 1.
        EXPECT_EQ(matrix[column * 4 + 2], 0.5f * given[column * 4 + 2] + 0.5f * given[column * 4 + 3]);
    }
    Matrix4x4f untouched = given;
    // With the second argument true the matrix stays as given, even though the flip is requested
    // too.
    device.CalculateDeviceProjectionMatrix(untouched, true, true);
    ExpectMatrixEq(untouched, given);
}
}
