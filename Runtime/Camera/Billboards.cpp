/*
 * Computes the upright basis that camera-facing billboards share and writes it into the device's
 * built-in shader vectors, together with the camera position and a keyword. Start-up interns the
 * property names and the vertex format, and cleanup forgets the format pointer. A render set-up
 * calls the setter directly, while a pass drawing from another view goes through the scope, which
 * saves the keyword and vectors on construction and can put them back on destruction.
 */
#include "Runtime/Camera/Billboards.h"

#include <cmath>

#include "Runtime/Core/Callbacks/RuntimeInitializeAndCleanup.h"
#include "Runtime/Core/Math/FloatMath.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/Graphics/Geometry/MeshVertexFormat.h"
#include "Runtime/Graphics/Geometry/VertexLayout.h"
#include "Runtime/Shaders/ShaderKeywordMap.h"
#include "Runtime/Shaders/ShaderKeywordSet.h"

FastPropertyName kSLPropBillboardInfo;
FastPropertyName kSLPropBillboardSize;
FastPropertyName kSLPropBillboardImageTexCoords;

namespace
{
// Vertex, TexCoord0 and TexCoord1.
constexpr uint32_t kBillboardChannels = 25;
// A tangent shorter than this (the camera looks straight up or down) is
// replaced by the view's right axis.
constexpr float kMinimumTangentSqrLength = 1e-6f;

FastPropertyName s_BillboardTangent;
FastPropertyName s_BillboardNormal;
FastPropertyName s_BillboardCameraParams;
MeshVertexFormat* s_VertexFormat = nullptr;

int32_t FaceCameraKeyword()
{
    static const int32_t s_Keyword = ShaderKeywordMap::Create("BILLBOARD_FACE_CAMERA_POS");
    return s_Keyword;
}

void InitializeBillboards(void*)
{
    s_BillboardTangent.Init("kestu_BillboardTangent");
    s_BillboardNormal.Init("kestu_BillboardNormal");
    s_BillboardCameraParams.Init("kestu_BillboardCameraParams");
    kSLPropBillboardInfo.Init("kestu_BillboardInfo");
    kSLPropBillboardSize.Init("kestu_BillboardSize");
    kSLPropBillboardImageTexCoords.Init("kestu_BillboardImageTexCoords");
    if (MeshVertexFormatManager* formats = GetMeshVertexFormatManagerPtr())
    {
        VertexChannelFormat channelFormats[kShaderChannelCount];
        for (int i = 0; i < kShaderChannelCount; ++i)
            channelFormats[i] = kDefaultChannelFormats[i];
        channelFormats[kShaderChannelTexCoord1].dimension = 4;
        VertexChannelsInfo layout = {};
        // Mask 25 is 1 + 8 + 16, so bits 0, 3 and 4 pick the channels. The second texture
        // coordinate must be widened to four components before this call, since the layout is
        // built from these formats.
        MakeChannelLayoutFromMask(kBillboardChannels, channelFormats, layout);
        s_VertexFormat = formats->GetFormat(layout);
    }
}

const RegisterRuntimeInitializeAndCleanup s_BillboardLifetime(&InitializeBillboards, [](void*) { s_VertexFormat = nullptr; }, 1);

Vector3f Row(const Matrix4x4f& m, int row)
{
    return Vector3f(m.Get(row, 0), m.Get(row, 1), m.Get(row, 2));
}
} // namespace

MeshVertexFormat* GetBillboardVertexFormat()
{
    return s_VertexFormat;
}

void SetBillboardCameraParams(ShaderKeywordSet& keywords, BuiltinShaderParamValues& builtins, bool faceCameraPosition, const Matrix4x4f& viewMatrix,
                              const Vector3f& cameraPosition)
{
    keywords.Set(FaceCameraKeyword(), faceCameraPosition);
    const Vector3f up(0.0f, 1.0f, 0.0f);
    // With row 2 of the view as (0, 0, 1), the cross product gives tangent (-1, 0, 0) and, below,
    // normal (0, 0, 1). Outside the fallback the tangent has no y part, so billboards stay upright
    // however the camera pitches.
    Vector3f tangent = Cross(Row(viewMatrix, 2), up);
    if (SqrMagnitude(tangent) <= kMinimumTangentSqrLength)
        tangent = Row(viewMatrix, 0);
    tangent = Normalize(tangent);
    const Vector3f normal = Normalize(Cross(up, tangent));
    float angle = std::atan2(-tangent.x, tangent.z);
    // atan2 answers between -pi and pi, and this shifts negative angles up by a full turn: tangent
    // (1, 0, 0) gives -pi/2, stored as 3pi/2.
    if (angle < 0.0f)
        angle += 2.0f * kPI;
    builtins.Vector(kShaderVecBillboardTangent) = Vector4f(tangent.x, tangent.y, tangent.z, 0.0f);
    builtins.Vector(kShaderVecBillboardNormal) = Vector4f(normal.x, normal.y, normal.z, 0.0f);
    builtins.Vector(kShaderVecBillboardCameraParams) = Vector4f(cameraPosition.x, cameraPosition.y, cameraPosition.z, angle);
    builtins.dirty = true;
}

BillboardCameraScope::BillboardCameraScope(ShaderKeywordSet& keywords, BuiltinShaderParamValues& builtins)
    : m_Keywords(keywords), m_Builtins(builtins), m_FaceCameraPosition(keywords.IsEnabled(FaceCameraKeyword())),
      m_Normal(builtins.Vector(kShaderVecBillboardNormal)), m_Tangent(builtins.Vector(kShaderVecBillboardTangent)),
      m_CameraParams(builtins.Vector(kShaderVecBillboardCameraParams))
{
}

BillboardCameraScope::~BillboardCameraScope()
{
    // Without a Set the scope has changed nothing, and restoring could undo changes made by others
    // meanwhile.
    if (!m_Set)
        return;
    m_Keywords.Set(FaceCameraKeyword(), m_FaceCameraPosition);
    m_Builtins.Vector(kShaderVecBillboardNormal) = m_Normal;
    m_Builtins.Vector(kShaderVecBillboardTangent) = m_Tangent;
    m_Builtins.Vector(kShaderVecBillboardCameraParams) = m_CameraParams;
    m_Builtins.dirty = true;
}

void BillboardCameraScope::Set(bool faceCameraPosition, const Matrix4x4f& viewMatrix, const Vector3f& cameraPosition)
{
    // Repeated calls are allowed: the saved values date from construction, so the destructor still
    // returns to the state before the first one.
    m_Set = true;
    SetBillboardCameraParams(m_Keywords, m_Builtins, faceCameraPosition, viewMatrix, cameraPosition);
}
