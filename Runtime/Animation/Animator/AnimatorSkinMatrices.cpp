#include "Runtime/Animation/Animator/AnimatorSkinMatrices.h"

#include <cstring>

#include "Runtime/Animation/Animator/Animator.h"
#include "Runtime/Animation/Animator/AnimatorSkinningPose.h"
#include "Runtime/Animation/Gaitrix/Skeleton/Skeleton.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/Graphics/Geometry/SharedMeshData.h"
#include "Runtime/Graphics/Renderers/SkinnedMeshRenderer.h"

namespace
{
using gaitrix::float4;

struct Columns
{
    float4 c[4];
};

Columns Load(const Matrix4x4f& m)
{
    Columns columns;
    std::memcpy(&columns, m.m_Data, sizeof(columns));
    return columns;
}

// Row 3 becomes (0, 0, 0, 1) on the way out.
void Store(const float4& c0, const float4& c1, const float4& c2, const float4& c3, Matrix4x4f& out)
{
    const float4 columns[4] = {{c0.x, c0.y, c0.z, 0}, {c1.x, c1.y, c1.z, 0}, {c2.x, c2.y, c2.z, 0}, {c3.x, c3.y, c3.z, 1}};
    std::memcpy(out.m_Data, columns, sizeof(columns));
}

// The 3 x 3 part applied to v's first three components.
float4 Apply3(const float4* m, const float4& v) { return m[0] * v.x + m[1] * v.y + m[2] * v.z; }

// The inverse of the rigid transform (q, t): the rotation of q's conjugate
// and the translation that rotation gives -t. q is taken as it comes.
void RootInverse(const float4& q, const float4& t, float4 (&r)[3], float4& translation)
{
    const float a = -q.x, b = -q.y, c = -q.z, d = q.w;
    r[0] = float4{1 - 2 * (b * b + c * c), 2 * (a * b + c * d), 2 * (a * c - b * d), 0};
    r[1] = float4{2 * (a * b - c * d), 1 - 2 * (a * a + c * c), 2 * (b * c + a * d), 0};
    r[2] = float4{2 * (a * c + b * d), 2 * (b * c - a * d), 1 - 2 * (a * a + b * b), 0};
    translation = Apply3(r, -t);
}

void FillIdentities(Matrix4x4f* out, int32_t count)
{
    for (int32_t i = 0; i < count; ++i)
        out[i].SetIdentity();
}
} // namespace

void WriteAnimatorSkinMatrices(const AnimatorSkinningPose& pose, int32_t rootIndex, const uint16_t* boneIndices, int32_t count,
                               const Matrix4x4f* bindPoses, int32_t bindPoseCount, bool copyOnly, Matrix4x4f* out)
{
    if (!copyOnly && (rootIndex < 0 || static_cast<uint32_t>(rootIndex) >= pose.count))
    {
        FillIdentities(out, count);
        return;
    }
    float4 r[3];
    float4 rootTranslation{0, 0, 0, 0};
    if (!copyOnly)
        RootInverse(pose.rootRotation, pose.matrices[rootIndex].column[3], r, rootTranslation);
    for (int32_t i = 0; i < count; ++i)
    {
        if (boneIndices[i] >= pose.count)
        {
            out[i].SetIdentity();
            continue;
        }
        const float4* p = pose.matrices[boneIndices[i]].column;
        if (copyOnly)
        {
            Store(p[0], p[1], p[2], p[3], out[i]);
            continue;
        }
        // A = M P, then A B when the bind pose is there.
        const float4 a[4] = {Apply3(r, p[0]), Apply3(r, p[1]), Apply3(r, p[2]), Apply3(r, p[3]) + rootTranslation};
        if (bindPoses == nullptr || i >= bindPoseCount)
        {
            Store(a[0], a[1], a[2], a[3], out[i]);
            continue;
        }
        const Columns bind = Load(bindPoses[i]);
        Store(Apply3(a, bind.c[0]), Apply3(a, bind.c[1]), Apply3(a, bind.c[2]), Apply3(a, bind.c[3]) + a[3], out[i]);
    }
}

void AnimatorSkinMatricesJob(AnimatorSkinningRequest* request)
{
    if (request == nullptr)
        return;
    const int32_t count = request->matrixCount > 0 ? request->matrixCount : 0;
    AnimatorSkinningPose pose;
    if (request->animator == nullptr || !request->animator->GetSkeletonPoseForSkinning(request->rootSkeletonIndex, pose))
    {
        ErrorString("no animated pose. thread failure.");
        FillIdentities(request->outMatrices, count);
    }
    else
    {
        const SharedMeshData* mesh = request->sharedMeshData;
        const Matrix4x4f* bindPoses = mesh != nullptr && !mesh->m_BindPose.empty() ? mesh->m_BindPose.data() : nullptr;
        const int32_t bindPoseCount = bindPoses != nullptr ? static_cast<int32_t>(mesh->m_BindPose.size()) : 0;
        WriteAnimatorSkinMatrices(pose, request->rootSkeletonIndex, reinterpret_cast<const uint16_t*>(request->skeletonIndices), count,
                                  bindPoses, bindPoseCount, (request->flags & kAnimatorSkinningCopyOnly) != 0, request->outMatrices);
    }
    Animator::ReleaseSkeletonPoseForSkinning(pose);
    // The last holder of the mesh data frees it under its own label.
    if (request->sharedMeshData != nullptr)
        request->sharedMeshData->Release();
    KESTU_DELETE(request, kMemTempJobAlloc);
}
