#include "Runtime/Graphics/Renderers/SkinnedMeshRenderer.h"

#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Core/GameObjects/GameObject.h"
#include "Runtime/Core/GameObjects/Transform/Transform.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/MatrixKernels.h"
#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/Core/Objects/IAnimation.h"
#include "Runtime/Core/Objects/ModuleInterfaces.h"
#include "Runtime/Core/Objects/NativeTypes.h"
#include "Runtime/Core/Utilities/CRC32.h"
#include "Runtime/Graphics/Geometry/Mesh.h"
#include "Runtime/Graphics/Geometry/SkinJobRecord.h"
#include "Runtime/Graphics/Renderers/SkeletonPoseCache.h"
#include "Runtime/Settings/QualitySettings.h"

namespace
{
// The animator sends this when it clears its bindings.
constexpr int32_t kAnimatorBindingsClearedEvent = 3;
// Trailing blend-shape weights at or below this change nothing visible.
constexpr float kBlendShapeWeightEpsilon = 0.0001f;

AnimatorSkinningCallback s_AnimatorSkinningCallback = nullptr;
SkinnedMeshRendererLookup s_RendererLookup = nullptr;

// The animator is a component; its class lives above this library.
Animator* AsAnimator(Kestu::Component* component) { return reinterpret_cast<Animator*>(component); }
Kestu::Component* AsComponent(Animator* animator) { return reinterpret_cast<Kestu::Component*>(animator); }

Transform* GameObjectTransform(const GameObject* gameObject)
{
    return gameObject != nullptr ? static_cast<Transform*>(gameObject->GetTransformComponent()) : nullptr;
}

// The CRC-32 of the names from below the ancestor down to the transform,
// joined by "/"; 0 when the ancestor is not above it.
uint32_t HashPathBelow(const Transform* ancestor, const Transform* transform)
{
    std::vector<const Transform*> chain;
    for (const Transform* t = transform; t != ancestor; t = t->GetParent())
    {
        if (t == nullptr)
            return 0;
        chain.push_back(t);
    }
    std::string path;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
    {
        if (!path.empty())
            path += '/';
        path += (*it)->GetName();
    }
    return CRC32Finish(CRC32Update(CRC32Begin(), path.data(), path.size()));
}

// Node matrices of a cached skeleton (node 0 the root matrix), then out[i]
// = node of bone i (x bind pose i when given). False, filling nothing, when
// the pose is malformed or lacks room for the count.
bool FillFromPose(const SkeletonPose& pose, const Matrix4x4f& root, const Matrix4x4f* bindPoses, Matrix4x4f* out, int32_t count)
{
    const int32_t nodes = pose.nodeCount;
    if (nodes < 1 || nodes > pose.nodeCapacity || static_cast<size_t>(count) > pose.boneToNode.size() || pose.parents.size() < size_t(nodes) ||
        pose.translations.size() < size_t(nodes) || pose.rotations.size() < size_t(nodes) || pose.scales.size() < size_t(nodes))
        return false;
    for (int32_t i = 1; i < nodes; ++i)
        if (pose.parents[i] < 0 || pose.parents[i] >= i)
            return false;
    for (int32_t i = 0; i < count; ++i)
        if (pose.boneToNode[i] < 0 || pose.boneToNode[i] >= nodes)
            return false;
    // Small skeletons stay on the stack.
    constexpr int32_t kStackNodes = 31;
    Matrix4x4f stackNodes[kStackNodes];
    dynamic_array<Matrix4x4f> heapNodes(kMemTempAlloc);
    Matrix4x4f* node = stackNodes;
    if (nodes > kStackNodes)
    {
        heapNodes.resize_uninitialized(static_cast<size_t>(nodes));
        node = heapNodes.data();
    }
    node[0] = root;
    for (int32_t i = 1; i < nodes; ++i)
    {
        Matrix4x4f local;
        local.SetTRS(pose.translations[i], pose.rotations[i], pose.scales[i]);
        MultiplyMatrices4x4(&node[pose.parents[i]], &local, &node[i]);
    }
    for (int32_t i = 0; i < count; ++i)
    {
        const Matrix4x4f& bone = node[pose.boneToNode[i]];
        if (bindPoses != nullptr)
            MultiplyMatrices4x4(&bone, &bindPoses[i], &out[i]);
        else
            out[i] = bone;
    }
    return true;
}

// The cached skeleton to read, or null when the bone transforms are to be used.
const SkeletonPose* CachedPose(const SkeletonPoseCache* cache, const SkinnedMeshRenderer& renderer)
{
    const int32_t index = renderer.m_SkeletonIndex;
    if (cache == nullptr || index < 0 || static_cast<size_t>(index) >= cache->skeletons.size() || cache->IsChanged(index))
        return nullptr;
    return &cache->skeletons[static_cast<size_t>(index)];
}

// Fills out with the bones' world matrices; filled says whether it did.
bool FillBoneMatrices(SkinnedMeshRenderer& renderer, Matrix4x4f* out, int32_t count, bool& filled)
{
    filled = false;
    Mesh* mesh = renderer.GetMesh();
    if (renderer.m_Bones.empty() && mesh != nullptr && !mesh->GetSharedMeshData().m_BindPose.empty())
    {
        AnimatorSkinningRequest* request = SkinnedMeshRenderer::CreateAnimatorSkinJob(renderer, out, count, false, kAnimatorSkinningCopyOnly);
        if (request == nullptr)
            return false;
        GetAnimatorSkinningCallback()(request);
        filled = true;
        return true;
    }
    if (count < 1 || static_cast<size_t>(count) > renderer.m_Bones.size())
        return false;
    bool anyResolved = false;
    for (int32_t i = 0; i < count; ++i)
    {
        Transform* bone = renderer.m_Bones[i];
        if (bone != nullptr)
        {
            out[i] = bone->GetLocalToWorldMatrix();
            anyResolved = true;
        }
        else
            out[i].SetIdentity();
    }
    filled = true;
    return anyResolved;
}

// True when the matrices came from the animator or the bone transforms
// rather than the cache.
bool UsesLivePose(const SkeletonPoseCache* cache, SkinnedMeshRenderer& renderer)
{
    Mesh* mesh = renderer.GetMesh();
    const bool animatorPose = renderer.m_Bones.empty() && mesh != nullptr && !mesh->GetSharedMeshData().m_BindPose.empty();
    return animatorPose || CachedPose(cache, renderer) == nullptr;
}
} // namespace

void SetAnimatorSkinningCallback(AnimatorSkinningCallback callback) { s_AnimatorSkinningCallback = callback; }
AnimatorSkinningCallback GetAnimatorSkinningCallback() { return s_AnimatorSkinningCallback; }

void SetSkinnedMeshRendererLookup(SkinnedMeshRendererLookup lookup) { s_RendererLookup = lookup; }
SkinnedMeshRenderer* FindSkinnedMeshRenderer(InstanceID id) { return s_RendererLookup != nullptr && id != kInstanceIDNone ? s_RendererLookup(id) : nullptr; }

SkinnedMeshRenderer::SkinnedMeshRenderer()
    : m_Bones(kMemRenderer), m_SkeletonIndices(kMemRenderer), m_BlendShapeWeights(kMemRenderer), m_Materials(kMemRenderer)
{
}

SkinnedMeshRenderer::~SkinnedMeshRenderer() { UnbindFromAnimator(); }

Mesh* SkinnedMeshRenderer::GetMesh()
{
    m_CachedMesh = m_Mesh;
    return m_CachedMesh;
}

Transform* SkinnedMeshRenderer::GetRootTransform() const
{
    if (Transform* root = m_RootBone)
        return root;
    return GameObjectTransform(m_GameObject);
}

void SkinnedMeshRenderer::BindToAnimator()
{
    UnbindFromAnimator();
    Mesh* mesh = GetMesh();
    if (mesh == nullptr)
        return;
    const dynamic_array<uint32_t>& hashes = mesh->GetBoneNameHashes();
    if (hashes.size() != mesh->GetSharedMeshData().m_BindPose.size())
    {
        ErrorStringObject("Bones do not match bindpose.", mesh->GetInstanceID());
        return;
    }
    if (m_GameObject == nullptr)
        return;
    Kestu::Component* animator = m_GameObject->GetComponentInParents(&NativeType::Animator);
    IAnimation* animation = GetIAnimation();
    if (animator == nullptr || animation == nullptr)
        return;

    int16_t root = 0;
    if (animator->GetGameObjectPtr() != m_GameObject)
    {
        uint32_t rootHash = mesh->GetRootBoneNameHash();
        if (rootHash == 0)
            rootHash = HashPathBelow(GameObjectTransform(animator->GetGameObjectPtr()), GameObjectTransform(m_GameObject));
        if (rootHash == 0 || !animation->MapBoneHashesToSkeleton(*AsAnimator(animator), &rootHash, 1, &root))
            return;
    }
    m_RootSkeletonIndex = root;
    m_SkeletonIndices.resize_uninitialized(hashes.size());
    if (!animation->MapBoneHashesToSkeleton(*AsAnimator(animator), hashes.data(), static_cast<int32_t>(hashes.size()), m_SkeletonIndices.data()))
        m_SkeletonIndices.clear();
    m_CachedAnimator = AsAnimator(animator);
    Object::AddEvent(animator, &SkinnedMeshRenderer::OnAnimatorEvent, this);
}

void SkinnedMeshRenderer::UnbindFromAnimator()
{
    if (m_CachedAnimator != nullptr)
        Object::RemoveEvent(AsComponent(m_CachedAnimator), &SkinnedMeshRenderer::OnAnimatorEvent, this);
    if (!m_JobFence.IsEmpty())
        SyncFence(m_JobFence);
    m_SkeletonIndices.clear();
    m_CachedAnimator = nullptr;
}

void SkinnedMeshRenderer::OnAnimatorEvent(void* userData, Object*, int32_t kind)
{
    if (kind == kAnimatorBindingsClearedEvent)
        static_cast<SkinnedMeshRenderer*>(userData)->UnbindFromAnimator();
}

AnimatorSkinningRequest* SkinnedMeshRenderer::CreateAnimatorSkinJob(SkinnedMeshRenderer& renderer, Matrix4x4f* outMatrices, int32_t count,
                                                                    bool takeMeshData, uint32_t flags)
{
    if (renderer.m_SkeletonIndices.empty())
        renderer.BindToAnimator();
    if (renderer.m_SkeletonIndices.empty() || GetAnimatorSkinningCallback() == nullptr)
        return nullptr;
    if (renderer.m_CachedAnimator == nullptr)
        renderer.BindToAnimator();
    if (renderer.m_CachedAnimator == nullptr || renderer.m_SkeletonIndices.empty())
        return nullptr;
    AnimatorSkinningRequest* request = KESTU_NEW(AnimatorSkinningRequest, kMemTempJobAlloc)();
    request->animator = renderer.m_CachedAnimator;
    request->skeletonIndices = renderer.m_SkeletonIndices.data();
    request->rootSkeletonIndex = renderer.m_RootSkeletonIndex;
    request->matrixCount = count;
    if (takeMeshData)
        if (Mesh* mesh = renderer.GetMesh())
            request->sharedMeshData = mesh->AcquireSharedMeshData();
    request->flags = flags;
    request->outMatrices = outMatrices;
    return request;
}

bool SkinnedMeshRenderer::CalculateBoneMatrices(const SkeletonPoseCache* cache, SkinnedMeshRenderer& renderer, Matrix4x4f* out, int32_t count)
{
    if (!UsesLivePose(cache, renderer))
    {
        const SkeletonPose& pose = *CachedPose(cache, renderer);
        Matrix4x4f identity;
        identity.SetIdentity();
        return count >= 1 && FillFromPose(pose, identity, nullptr, out, count) && pose.flag;
    }
    bool filled;
    return FillBoneMatrices(renderer, out, count, filled);
}

bool SkinnedMeshRenderer::CalculateSkinMatrices(const SkeletonPoseCache* cache, SkinnedMeshRenderer& renderer, const Matrix4x4f& base,
                                                const Matrix4x4f* bindPoses, Matrix4x4f* out, int32_t count)
{
    if (count < 1)
        return false;
    if (!UsesLivePose(cache, renderer))
    {
        const SkeletonPose& pose = *CachedPose(cache, renderer);
        return FillFromPose(pose, base, bindPoses, out, count) && pose.flag;
    }
    dynamic_array<Matrix4x4f> bones(kMemTempAlloc);
    bones.resize_uninitialized(count);
    bool filled;
    const bool result = FillBoneMatrices(renderer, bones.data(), count, filled);
    if (filled)
        MultiplyMatrixArrayWithBase4x4(&base, bones.data(), bindPoses, out, static_cast<size_t>(count));
    return result;
}

int32_t SkinnedMeshRenderer::GetActiveBlendShapeWeightCount() const
{
    int32_t n = std::min(m_BlendShapeWeightCount, static_cast<int32_t>(m_BlendShapeWeights.size()));
    while (n > 0 && m_BlendShapeWeights[n - 1] <= kBlendShapeWeightEpsilon)
        --n;
    return std::max(n, 0);
}

SkinJobRecord* SkinnedMeshRenderer::PrepareSkinning(SkinnedMeshRenderer& renderer, const Matrix4x4f& base)
{
    Mesh* mesh = renderer.GetMesh();
    if (mesh == nullptr)
        return nullptr;
    const SharedMeshData& data = mesh->GetSharedMeshData();
    int32_t weightCount = renderer.GetActiveBlendShapeWeightCount();
    bool skin = !data.m_BindPose.empty() && !data.m_Skin.empty();
    if (renderer.m_Bones.empty() && renderer.m_SkeletonIndices.empty())
    {
        renderer.BindToAnimator();
        if (renderer.m_SkeletonIndices.empty())
        {
            // Unbound: no skinning, but whatever weights the renderer holds apply.
            skin = false;
            weightCount = std::max(0, std::min(renderer.m_BlendShapeWeightCount, static_cast<int32_t>(renderer.m_BlendShapeWeights.size())));
        }
    }
    const int32_t boneCount = skin ? static_cast<int32_t>(data.m_BindPose.size()) : 0;
    SkinJobRecord* record = SkinJobRecord::Create(boneCount, weightCount, weightCount == 0);
    record->boneCount = boneCount;
    record->blendShapeWeightCount = weightCount;
    record->vertexCount = static_cast<int32_t>(mesh->GetVertexCount());
    record->secondFlag = 0;
    if (skin)
    {
        int32_t bonesPerVertex = renderer.m_Quality;
        if (bonesPerVertex == 0)
        {
            const QualitySetting* level = GetCurrentQualityLevel();
            bonesPerVertex = level != nullptr ? level->blendWeights : 0;
        }
        record->bonesPerVertex = bonesPerVertex;
        record->boneInfluences = mesh->GetBoneInfluences(bonesPerVertex);
        // Bones the pose cannot fill (fewer bone transforms than bind poses) stay the identity.
        for (int32_t i = 0; i < boneCount; ++i)
            record->boneMatrices[i].SetIdentity();
        CalculateSkinMatrices(nullptr, renderer, base, mesh->GetSharedMeshData().m_BindPose.data(), record->boneMatrices, boneCount);
    }
    if (weightCount > 0)
    {
        std::memcpy(record->blendShapeWeights, renderer.m_BlendShapeWeights.data(), sizeof(float) * weightCount);
        record->blendShapeData = &mesh->GetBlendShapeData();
    }
    return record;
}
