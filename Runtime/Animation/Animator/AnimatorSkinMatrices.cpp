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

// One matrix column in one vector register.
typedef float Column __attribute__((vector_size(16)));

inline Column LoadColumn(const float* p)
{
    Column c;
    std::memcpy(&c, p, sizeof(c));
    return c;
}

// m3 v (m's first three columns by v's first three lanes) + add.
inline Column Apply3(const Column* m, const float* v, Column add) { return m[0] * v[0] + m[1] * v[1] + m[2] * v[2] + add; }

inline void StoreMatrix(const Column (&c)[4], Matrix4x4f& out) { std::memcpy(out.m_Data, c, sizeof(c)); }

// The inverse of the rigid transform (q, t): the rotation of q's conjugate
// and the translation that rotation gives -t, with the 1 of row 3 added.
// Lane 3 of the rotation columns is 0, so every product keeps row 3 at
// (0, 0, 0, 1) without patching a lane. q is taken as it comes.
void RootInverse(const float4& q, const float4& t, Column (&m)[4])
{
    const float a = -q.x, b = -q.y, c = -q.z, d = q.w;
    m[0] = Column{1 - 2 * (b * b + c * c), 2 * (a * b + c * d), 2 * (a * c - b * d), 0};
    m[1] = Column{2 * (a * b - c * d), 1 - 2 * (a * a + c * c), 2 * (b * c + a * d), 0};
    m[2] = Column{2 * (a * c + b * d), 2 * (b * c - a * d), 1 - 2 * (a * a + b * b), 0};
    const float minusT[3] = {-t.x, -t.y, -t.z};
    m[3] = Apply3(m, minusT, Column{0, 0, 0, 1});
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
    Column m[4] = {};
    if (!copyOnly)
        RootInverse(pose.rootRotation, pose.matrices[rootIndex].column[3], m);
    const Column zero = {0, 0, 0, 0};
    for (int32_t i = 0; i < count; ++i)
    {
        if (boneIndices[i] >= pose.count)
        {
            out[i].SetIdentity();
            continue;
        }
        const float* p = &pose.matrices[boneIndices[i]].column[0].x;
        Column a[4];
        if (copyOnly)
        {
            // Lane 3 is set, not masked: whatever the input holds there is ignored.
            for (int column = 0; column < 4; ++column)
            {
                a[column] = LoadColumn(p + column * 4);
                a[column][3] = column == 3 ? 1.0f : 0.0f;
            }
        }
        else
        {
            a[0] = Apply3(m, p, zero);
            a[1] = Apply3(m, p + 4, zero);
            a[2] = Apply3(m, p + 8, zero);
            a[3] = Apply3(m, p + 12, m[3]);
            if (bindPoses != nullptr && i < bindPoseCount)
            {
                // (M P) B, only B's upper three rows read.
                const float* b = bindPoses[i].m_Data;
                const Column mp[4] = {a[0], a[1], a[2], a[3]};
                a[0] = Apply3(mp, b, zero);
                a[1] = Apply3(mp, b + 4, zero);
                a[2] = Apply3(mp, b + 8, zero);
                a[3] = Apply3(mp, b + 12, mp[3]);
            }
        }
        StoreMatrix(a, out[i]);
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
