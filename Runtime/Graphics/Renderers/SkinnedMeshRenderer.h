#pragma once
// What the engine keeps of a skinned-mesh renderer: the record other
// subsystems reach through PPtr<SkinnedMeshRenderer> (particle emission from
// a skinned mesh, animator bone binding) and the operations they call:
// resolving the mesh, binding the bones to an animator's skeleton, computing
// bone and skin matrices, and preparing a skin job record. No component class
// stands behind it; whoever owns a record fills its fields. Main thread.
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Jobs/JobTypes.h"
#include "Runtime/Core/Math/Geometry/AABB.h"
#include "Runtime/Core/Objects/PPtr.h"

class Animator;
class GameObject;
class Material;
class Matrix4x4f;
class Mesh;
class SkinnedMeshRenderer;
class SharedMeshData;
class Transform;
struct SkeletonPoseCache;
struct SkinJobRecord;

// The request's flags bit asking for the pose matrices as they are, not
// made relative to the root node.
constexpr uint32_t kAnimatorSkinningCopyOnly = 1u;

// An animator's pose written into matrices (memory label TempJobAlloc): the
// request the animator evaluation function fills.
struct AnimatorSkinningRequest
{
    Animator* animator = nullptr;
    const int16_t* skeletonIndices = nullptr; // one per bone
    int16_t rootSkeletonIndex = 0;
    int32_t matrixCount = 0;
    SharedMeshData* sharedMeshData = nullptr; // a reference taken for the request, or null
    uint32_t flags = 0;
    Matrix4x4f* outMatrices = nullptr;
};

// The animation module's evaluation function (it sets it at its start-up and
// clears it at its shut-down): fills the request's matrices from the
// animator's pose and frees the request.
using AnimatorSkinningCallback = void (*)(AnimatorSkinningRequest* request);
void SetAnimatorSkinningCallback(AnimatorSkinningCallback callback);
AnimatorSkinningCallback GetAnimatorSkinningCallback();

// The pose a job deforms the mesh's vertices with: a skin job record whose
// matrices are relative to the local space the caller asked for.
using SkinnedMeshSnapshot = SkinJobRecord;

// Records are no objects: whoever owns them answers which record a
// reference's instance ID names. Without a lookup no reference resolves.
using SkinnedMeshRendererLookup = SkinnedMeshRenderer* (*)(InstanceID id);
void SetSkinnedMeshRendererLookup(SkinnedMeshRendererLookup lookup);
SkinnedMeshRenderer* FindSkinnedMeshRenderer(InstanceID id);

class SkinnedMeshRenderer
{
public:
    SkinnedMeshRenderer();
    ~SkinnedMeshRenderer();
    SkinnedMeshRenderer(const SkinnedMeshRenderer&) = delete;
    SkinnedMeshRenderer& operator=(const SkinnedMeshRenderer&) = delete;

    // The mesh the mesh reference names (null when it does not resolve).
    Mesh* GetMesh();
    // The root bone's transform when it resolves, else the game object's.
    Transform* GetRootTransform() const;

    // Binds the bones to the skeleton of the first animator on the game
    // object or its ancestors; stays unbound when anything does not match.
    void BindToAnimator();
    void UnbindFromAnimator();
    // Null when the bones cannot be bound or no evaluation function is set.
    static AnimatorSkinningRequest* CreateAnimatorSkinJob(SkinnedMeshRenderer& renderer, Matrix4x4f* outMatrices, int32_t count, bool takeMeshData,
                                                          uint32_t flags);

    // World matrices of the first count bones: the animator's pose for a
    // renderer without bone transforms; the bone transforms' (identity for a
    // bone that does not resolve; true when at least one resolved) when the
    // renderer has no cached skeleton (no cache, index -1, or marked
    // changed); else the cached skeleton's nodes (its flag is the result).
    static bool CalculateBoneMatrices(const SkeletonPoseCache* cache, SkinnedMeshRenderer& renderer, Matrix4x4f* out, int32_t count);
    // base x bone matrix i x bind pose i (from the cache: node 0 is the base).
    static bool CalculateSkinMatrices(const SkeletonPoseCache* cache, SkinnedMeshRenderer& renderer, const Matrix4x4f& base,
                                      const Matrix4x4f* bindPoses, Matrix4x4f* out, int32_t count);
    // A skin job record for the mesh (skinning and blend shapes), or null
    // without a mesh; the caller owns its one reference. Matrices come from
    // the animator's pose or the bone transforms.
    static SkinJobRecord* PrepareSkinning(SkinnedMeshRenderer& renderer, const Matrix4x4f& base);
    // The same with matrices relative to a world-to-local matrix (emission
    // from the skinned surface); the caller owns the one reference.
    static SkinnedMeshSnapshot* CreateSkinningSnapshot(SkinnedMeshRenderer& renderer, const Matrix4x4f& worldToLocal)
    {
        return PrepareSkinning(renderer, worldToLocal);
    }

    // The blend-shape weights worth applying: the stored ones, less trailing
    // weights of 0.0001 or less.
    int32_t GetActiveBlendShapeWeightCount() const;

    GameObject* m_GameObject = nullptr;
    PPtr<Mesh> m_Mesh;
    Mesh* m_CachedMesh = nullptr;
    dynamic_array<PPtr<Transform>> m_Bones;
    PPtr<Transform> m_RootBone;
    Animator* m_CachedAnimator = nullptr;
    dynamic_array<int16_t> m_SkeletonIndices;
    int16_t m_RootSkeletonIndex = 0;
    int32_t m_SkeletonIndex = -1;  // the renderer's own bone hierarchy in the pose cache; -1 none
    JobFence m_JobFence;
    int32_t m_Quality = 0;         // bones per vertex; 0 takes the quality level's
    dynamic_array<float> m_BlendShapeWeights;
    int32_t m_BlendShapeWeightCount = 0;
    // What it has of every renderer: its materials by sub-mesh and its local bounds.
    dynamic_array<PPtr<Material>> m_Materials;
    AABB m_LocalAABB = AABB::zero;

private:
    static void OnAnimatorEvent(void* userData, Object* object, int32_t kind);
};
