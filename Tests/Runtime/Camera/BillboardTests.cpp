/*
 * Checks how a view matrix and a camera position turn into the billboard shader vectors and the
 * face-camera keyword, and how a scope puts both back. The fixture owns the keyword set and the
 * parameter block, so results are read straight from them. Direct calls pin down the vectors; the
 * scope test reuses the identity view's tangent (-1, 0, 0) to show that a Set took effect before
 * it was undone.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Runtime/Camera/Billboards.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/Shaders/ShaderKeywordMap.h"
#include "Runtime/Shaders/ShaderKeywordSet.h"

namespace
{
void ExpectVector(const Vector4f& v, float x, float y, float z, float w)
{
    EXPECT_NEAR(v.x, x, 1e-6f);
    EXPECT_NEAR(v.y, y, 1e-6f);
    EXPECT_NEAR(v.z, z, 1e-6f);
    EXPECT_NEAR(v.w, w, 1e-6f);
}

class Billboards : public ::testing::Test
{
protected:
    // The reset gives the clear dirty flag and the zero camera parameters that the scope test
    // counts on.
    Billboards() { ResetBuiltinShaderParamValues(builtins); }

    int32_t FaceCamera() const { return ShaderKeywordMap::Create("BILLBOARD_FACE_CAMERA_POS"); }

    ShaderKeywordSet keywords;
    BuiltinShaderParamValues builtins;
};

TEST_F(Billboards, TheViewsForwardRowGivesTheTangentNormalAndAngle)
{
    // The identity view: the third row is +z, so t = z x up = -x and n = up x t = +z.
    SetBillboardCameraParams(keywords, builtins, true, Matrix4x4f::identity, Vector3f(1, 2, 3));
    EXPECT_TRUE(keywords.IsEnabled(FaceCamera()));
    EXPECT_TRUE(builtins.dirty);
    ExpectVector(builtins.Vector(kShaderVecBillboardTangent), -1, 0, 0, 0);
    ExpectVector(builtins.Vector(kShaderVecBillboardNormal), 0, 0, 1, 0);
    // The normal (0, 0, 1) gives the angle atan2(1, 0) = pi / 2, which travels in w beside the
    // camera position.
    ExpectVector(builtins.Vector(kShaderVecBillboardCameraParams), 1, 2, 3, 0.5f * 3.14159265f);

    // Turned half way round: t = +x, the angle atan2(-1, 0) lifted by 2 pi.
    Matrix4x4f turned = Matrix4x4f::identity;
    turned.Get(0, 0) = -1.0f;
    turned.Get(2, 2) = -1.0f;
    SetBillboardCameraParams(keywords, builtins, false, turned, Vector3f(0, 0, 0));
    EXPECT_FALSE(keywords.IsEnabled(FaceCamera()));
    ExpectVector(builtins.Vector(kShaderVecBillboardTangent), 1, 0, 0, 0);
    EXPECT_NEAR(builtins.Vector(kShaderVecBillboardCameraParams).w, 1.5f * 3.14159265f, 1e-5f);
}

TEST_F(Billboards, LookingStraightDownTakesTheViewsRightAxis)
{
    Matrix4x4f down = Matrix4x4f::identity;
    // Rows: right (1, 0, 0), then (0, 0, -1) and the forward row (0, 1, 0).
    down.Get(1, 1) = 0.0f;
    down.Get(1, 2) = -1.0f;
    down.Get(2, 2) = 0.0f;
    down.Get(2, 1) = 1.0f;
    // Forward (0, 1, 0) is parallel to up, so z x up is zero and yields no tangent. The right row
    // (1, 0, 0) takes its place, and n = up x t = (0, 0, -1).
    SetBillboardCameraParams(keywords, builtins, false, down, Vector3f(0, 10, 0));
    ExpectVector(builtins.Vector(kShaderVecBillboardTangent), 1, 0, 0, 0);
    ExpectVector(builtins.Vector(kShaderVecBillboardNormal), 0, 0, -1, 0);
}

TEST_F(Billboards, AScopeGivesBackWhatItFoundOnlyAfterASet)
{
    keywords.Enable(FaceCamera());
    builtins.Vector(kShaderVecBillboardTangent) = Vector4f(7, 7, 7, 7);
    {
        BillboardCameraScope untouched(keywords, builtins);
    }
    EXPECT_FALSE(builtins.dirty) << "nothing set, nothing restored";
    {
        BillboardCameraScope scope(keywords, builtins);
        scope.Set(false, Matrix4x4f::identity, Vector3f(4, 5, 6));
        EXPECT_FALSE(keywords.IsEnabled(FaceCamera()));
        ExpectVector(builtins.Vector(kShaderVecBillboardTangent), -1, 0, 0, 0);
        // Cleared inside the scope, so the flag found set after the block must come from the
        // restore and not from the Set.
        builtins.dirty = false;
    }
    EXPECT_TRUE(keywords.IsEnabled(FaceCamera()));
    ExpectVector(builtins.Vector(kShaderVecBillboardTangent), 7, 7, 7, 7);
    ExpectVector(builtins.Vector(kShaderVecBillboardCameraParams), 0, 0, 0, 0);
    EXPECT_TRUE(builtins.dirty);
}
} // namespace
