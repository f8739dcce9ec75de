/*
 * Tests how a skinned mesh renderer gets its bone matrices from an animator when it has no bone
 * transforms. Binding finds the animator on the renderer's object or above it, asks the animation
 * interface for the root and then the bones by name hash, and keeps the resulting skeleton
 * indices. A skinning request carries those indices to a callback that fills the matrices. The
 * interface and the callback are global and are replaced here by recording ones, which the fixture
 * must take out again before it goes.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <vector>

#include "Runtime/Core/GameObjects/AddingComponents.h"
#include "Runtime/Core/GameObjects/Behaviour.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Objects/IAnimation.h"
#include "Runtime/Core/Objects/ModuleInterfaces.h"
#include "Runtime/Core/Objects/NativeTypes.h"
#include "Runtime/Core/Utilities/CRC32.h"
#include "Runtime/Graphics/Geometry/SharedMeshData.h"
#include "Runtime/Graphics/Renderers/SkinnedMeshRenderer.h"
#include "Tests/Runtime/Graphics/Renderers/RendererTestSupport.h"

namespace
{
// Stands in for the animator: a behaviour whose class counts as Animator.
class StandInAnimator : public Behaviour
{
    KESTU_TEST_OBJECT_CLASS(StandInAnimator, Behaviour)

public:
    explicit StandInAnimator(MemoryLabel label) : Behaviour(label) {}
    void AddToManager() override {}
    void RemoveFromManager() override {}
};
KESTU_REGISTER_TEST_CLASS_WITH_BASE(StandInAnimator, kFirstTestClassID + 5102, &NativeType::Animator);

// The animation module's bone mapping over a table of known hashes; every
// query is kept.
class MappingAnimation final : public IAnimation
{
public:
    void RegisterAnimationBinding(const TypeRecord*, int32_t, IAnimationBinding*) override {}
    void UnregisterAnimationBinding(const TypeRecord*, int32_t) override {}
    JobFence* GetAnimatorJobFence(Animator&) override { return nullptr; }
    IAnimatedPropertyEvaluator* CreateAnimatedPropertyEvaluator(const dynamic_array<FloatCurve>*, ScriptingObjectPtr) override { return nullptr; }
    void DestroyAnimatedPropertyEvaluator(IAnimatedPropertyEvaluator*& evaluator) override { evaluator = nullptr; }
    // The query is recorded before the lookup, so failed ones are kept too. The first unknown hash
    // gets -1 and ends the search, leaving later entries of out unwritten. With the fixture's
    // skeleton, hashes 1000 and 9 give 4 and -1, and false.
    bool MapBoneHashesToSkeleton(Animator&, const uint32_t* hashes, int32_t count, int16_t* out) override
    {
        queries.emplace_back(hashes, hashes + count);
        for (int32_t i = 0; i < count; ++i)
        {
            auto found = skeleton.find(hashes[i]);
            if (found == skeleton.end())
            {
                out[i] = -1;
                return false;
            }
            out[i] = found->second;
        }
        return true;
    }

    // Skeleton node index by name hash.
    std::map<uint32_t, int16_t> skeleton;
    std::vector<std::vector<uint32_t>> queries;
};

// The CRC-32 of the path's characters, without the closing zero.
uint32_t PathHash(const char* path) { return CRC32Finish(CRC32Update(CRC32Begin(), path, std::strlen(path))); }

std::vector<AnimatorSkinningRequest> s_Requests;
// Plays the evaluation function, which owns the request it is given: it fills the matrices, gives
// back the mesh data reference if there is one, and deletes the request.
void RecordRequest(AnimatorSkinningRequest* request)
{
    // A copy, because the request is deleted below. The pointers inside the copy may be compared
    // later but not followed.
    s_Requests.push_back(*request);
    for (int32_t i = 0; i < request->matrixCount; ++i)
    {
        // Puts the skeleton index into the x position, so a test can tell from a matrix which node
        // it came from: index 7 gives x = 7.
        request->outMatrices[i].SetIdentity();
        request->outMatrices[i].SetPosition({static_cast<float>(request->skeletonIndices[i]), 0, 0});
    }
    if (request->sharedMeshData != nullptr)
        request->sharedMeshData->Release();
    KESTU_DELETE(request, kMemTempJobAlloc);
}

class SkinnedMeshAnimatorTest : public RendererTest
{
protected:
    SkinnedMeshAnimatorTest()
    {
        // Both the interface and the request list outlive a single test, so each test starts by
        // setting them afresh.
        SetIAnimation(&animation);
        s_Requests.clear();
        animation.skeleton = {{1000u, 4}, {1001u, 7}};
    }
    ~SkinnedMeshAnimatorTest() override
    {
        // Must come first, while the animator and the interface are still there. The game objects
        // go later, in the base fixture's destructor, and the renderer member only after this body
        // ends.
        renderer.UnbindFromAnimator();
        SetAnimatorSkinningCallback(nullptr);
        SetIAnimation(nullptr);
    }

    // Two bones named 1000 and 1001, with bind poses.
    Mesh& NewSkinnedMesh(uint32_t rootHash = 0)
    {
        Mesh& mesh = NewMesh();
        Matrix4x4f pose;
        pose.SetIdentity();
        // One bind pose for each bone name hash below; the two lists run in parallel.
        mesh.GetWritableBindPoses().push_back(pose);
        mesh.GetWritableBindPoses().push_back(pose);
        mesh.GetWritableBoneNameHashes().push_back(1000u);
        mesh.GetWritableBoneNameHashes().push_back(1001u);
        // Gives every vertex its full weight on bone 0.
        mesh.GetWritableSkin().resize_initialized(mesh.GetVertexCount(), BoneWeights4{{1, 0, 0, 0}, {0, 0, 0, 0}});
        mesh.SetRootBoneNameHash(rootHash);
        return mesh;
    }

    // The animator field names the latest one made, so a second call replaces it.
    GameObject& MakeAnimated(const char* name)
    {
        GameObject& gameObject = MakeObject(name);
        animator = static_cast<StandInAnimator*>(AddComponent(gameObject, StandInAnimator::GetTypeRecordStatic()));
        return gameObject;
    }

    // The parent link matters for two things: the search for an animator goes up through it, and
    // the path hash is built from the names along it.
    GameObject& MakeChild(const char* name, GameObject& parent)
    {
        GameObject& child = MakeObject(name);
        TransformOf(child).SetParent(&TransformOf(parent));
        return child;
    }

    MappingAnimation animation;
    StandInAnimator* animator = nullptr;
    // A plain member and not a component of any object, so the tests set its game object and mesh
    // by hand.
    SkinnedMeshRenderer renderer;
};

TEST_F(SkinnedMeshAnimatorTest, ARendererOnTheAnimatorsObjectBindsWithRootZeroWithoutAnyHash)
{
    // The root hash is one the skeleton lacks. Binding must still succeed, because a renderer on
    // the animator's own object takes root index 0 without asking.
    Mesh& mesh = NewSkinnedMesh(12345u);
    renderer.m_GameObject = &MakeAnimated("animated");
    renderer.m_Mesh = PPtr<Mesh>(&mesh);
    renderer.BindToAnimator();
    // One query, for the bones alone; a root lookup would have made two.
    ASSERT_EQ(animation.queries.size(), 1u);
    EXPECT_EQ(animation.queries[0], (std::vector<uint32_t>{1000u, 1001u}));
    EXPECT_EQ(renderer.m_RootSkeletonIndex, 0);
    ASSERT_EQ(renderer.m_SkeletonIndices.size(), 2u);
    EXPECT_EQ(renderer.m_SkeletonIndices[0], 4);
    EXPECT_EQ(renderer.m_SkeletonIndices[1], 7);
    EXPECT_EQ(reinterpret_cast<void*>(renderer.m_CachedAnimator), static_cast<void*>(animator));
}

TEST_F(SkinnedMeshAnimatorTest, ADescendantFindsItsRootByTheMeshsHashOrItsPath)
{
    struct Case
    {
        const char* name;
        uint32_t meshRootHash;
        uint32_t knownRoot; // added to the skeleton as node 3; 0 adds none
        uint32_t expectedQuery;
        bool bound;
    };
    // A root hash on the mesh is used as it is. With 0, the path from below the animator is hashed
    // instead, so "top" is not part of it. In the last case that path is missing from the skeleton
    // and nothing may be bound.
    const Case cases[] = {
        {"the mesh's root hash", 555u, 555u, 555u, true},
        {"the path from below the animator", 0, PathHash("middle/skinned"), PathHash("middle/skinned"), true},
        {"a root the skeleton lacks", 0, 0, PathHash("middle/skinned"), false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        animation.queries.clear();
        animation.skeleton = {{1000u, 4}, {1001u, 7}};
        if (c.knownRoot != 0)
            animation.skeleton[c.knownRoot] = 3;
        Mesh& mesh = NewSkinnedMesh(c.meshRootHash);
        GameObject& top = MakeAnimated("top");
        GameObject& middle = MakeChild("middle", top);
        renderer.m_GameObject = &MakeChild("skinned", middle);
        renderer.m_Mesh = PPtr<Mesh>(&mesh);
        renderer.BindToAnimator();
        ASSERT_FALSE(animation.queries.empty());
        // The root is asked for first and in a query of its own, ahead of the bones.
        EXPECT_EQ(animation.queries[0], std::vector<uint32_t>{c.expectedQuery});
        EXPECT_EQ(!renderer.m_SkeletonIndices.empty(), c.bound);
        EXPECT_EQ(renderer.m_CachedAnimator != nullptr, c.bound);
        if (c.bound)
            EXPECT_EQ(renderer.m_RootSkeletonIndex, 3);
        // Clears the binding to this round's animator, so the next case binds anew and does not
        // keep the old indices.
        renderer.UnbindFromAnimator();
    }
}

TEST_F(SkinnedMeshAnimatorTest, BonesTheSkeletonLacksLeaveNoIndices)
{
    // Bone 1000 is found and 1001 is not, so the mapping fails after one index has been written.
    // The renderer must drop that partial result.
    animation.skeleton = {{1000u, 4}};
    Mesh& mesh = NewSkinnedMesh();
    renderer.m_GameObject = &MakeAnimated("animated");
    renderer.m_Mesh = PPtr<Mesh>(&mesh);
    renderer.BindToAnimator();
    EXPECT_TRUE(renderer.m_SkeletonIndices.empty());
    Matrix4x4f out[2];
    // With the callback in place, the missing indices are the only reason left for the call to
    // fail.
    SetAnimatorSkinningCallback(&RecordRequest);
    EXPECT_FALSE(SkinnedMeshRenderer::CalculateBoneMatrices(nullptr, renderer, out, 2));
    EXPECT_TRUE(s_Requests.empty());
}

TEST_F(SkinnedMeshAnimatorTest, TheAnimatorClearingItsBindingsUnbindsTheRenderer)
{
    Mesh& mesh = NewSkinnedMesh();
    renderer.m_GameObject = &MakeAnimated("animated");
    renderer.m_Mesh = PPtr<Mesh>(&mesh);
    renderer.BindToAnimator();
    ASSERT_FALSE(renderer.m_SkeletonIndices.empty());
    // Other event kinds leave it bound.
    Object::InvokeEvent(animator, 1);
    EXPECT_FALSE(renderer.m_SkeletonIndices.empty());
    // This event kind makes the renderer drop its indices and its animator pointer.
    Object::InvokeEvent(animator, 3);
    EXPECT_TRUE(renderer.m_SkeletonIndices.empty());
    EXPECT_EQ(renderer.m_CachedAnimator, nullptr);
    // The renderer must also take itself off the animator's event list, or the animator could call
    // it after it is gone.
    EXPECT_FALSE(Object::HasEvent(animator, nullptr, &renderer));
}

TEST_F(SkinnedMeshAnimatorTest, WithoutBoneTransformsTheAnimatorsPoseFillsTheMatrices)
{
    Mesh& mesh = NewSkinnedMesh();
    renderer.m_GameObject = &MakeAnimated("animated");
    renderer.m_Mesh = PPtr<Mesh>(&mesh);
    Matrix4x4f out[2];
    // No evaluation function: nothing to fill with.
    EXPECT_FALSE(SkinnedMeshRenderer::CalculateBoneMatrices(nullptr, renderer, out, 2));

    SetAnimatorSkinningCallback(&RecordRequest);
    // BindToAnimator is not called in this test: the calculation binds the renderer itself when it
    // needs the indices.
    EXPECT_TRUE(SkinnedMeshRenderer::CalculateBoneMatrices(nullptr, renderer, out, 2));
    ASSERT_EQ(s_Requests.size(), 1u);
    EXPECT_EQ(s_Requests[0].matrixCount, 2);
    EXPECT_EQ(s_Requests[0].rootSkeletonIndex, 0);
    EXPECT_EQ(s_Requests[0].outMatrices, out);
    // This path takes no reference to the mesh data, so the callback has none to give back.
    EXPECT_EQ(s_Requests[0].sharedMeshData, nullptr);
    EXPECT_EQ(s_Requests[0].flags, kAnimatorSkinningCopyOnly); // the plain copy of the pose
    // Bone 1 has hash 1001, which maps to skeleton node 7, and the callback wrote that index as x.
    EXPECT_EQ(out[1].GetPosition().x, 7.0f);

    // The skin job can hold the mesh data for the evaluation.
    const int32_t references = mesh.GetSharedMeshData().GetRefCount();
    AnimatorSkinningRequest* request = SkinnedMeshRenderer::CreateAnimatorSkinJob(renderer, out, 2, true, 5u);
    ASSERT_NE(request, nullptr);
    EXPECT_EQ(request->sharedMeshData, &mesh.GetSharedMeshData());
    // The request holds a reference of its own, so the mesh data stays alive until the evaluation
    // is done with it.
    EXPECT_EQ(mesh.GetSharedMeshData().GetRefCount(), references + 1);
    EXPECT_EQ(request->flags, 5u);
    // Called by hand in place of the job. It releases the mesh data and deletes the request, so
    // the pointer must not be used after this.
    RecordRequest(request);
    EXPECT_EQ(mesh.GetSharedMeshData().GetRefCount(), references);
}
} // namespace
