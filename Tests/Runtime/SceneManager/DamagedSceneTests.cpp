/*
 * Builds a small three-level scene in memory, spoils it, writes it as "level0" and starts the
 * player on it, then inspects what was loaded. One parameterised test spoils the links between
 * objects, the other the stored pose of the middle transform. Both use the same builder, writer
 * and soundness check from LooseSceneTest. The hand-made objects stay alive beside the loaded ones
 * and share their names, so the checks tell them apart by the sign of the instance ID.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "Runtime/Core/GameObjects/AddingComponents.h"
#include "Runtime/Core/GameObjects/DestroyingObjects.h"
#include "Runtime/Core/GameObjects/Transform/Transform.h"
#include "Runtime/Core/Logging/LoadedDataErrors.h"
#include "Runtime/SceneManager/SceneLoadCompletion.h"
#include "Tests/Runtime/SceneManager/PlayerDataFixture.h"

// Scene files whose game objects and transforms link to each other wrongly
// (as damaged data does) load into a sound tree: every game object with one
// transform first, every transform with a game object, parents and children
// in agreement and without cycles, storage built; unloading frees each
// object once. Positions, rotations and scales that are not finite, and
// positions and scales too large to multiply, load reset, with an error
// that marks the load as damaged.
namespace
{
constexpr int kLooseCount = 3;
const char* const kLooseNames[kLooseCount] = {"LooseA", "LooseB", "LooseC"};

// A, B and C, each with a transform, C under B under A, linked by hand and
// never awakened, so that the links can be damaged before they are written.
struct LooseScene
{
    GameObject* gameObjects[kLooseCount];
    Transform* transforms[kLooseCount];
    // Tells whether the game object goes into the file. Its transform is written in either case,
    // so false leaves a transform whose owner the file doesn't contain.
    bool written[kLooseCount] = {true, true, true};
};

struct Damage
{
    const char* name;
    // Runs after the scene is built and before it is written, so it may break any link that is
    // stored.
    std::function<void(LooseScene&)> apply;
    // Part of the expected log message, not the whole of it.
    const char* expectedError;
};

class LooseSceneTest : public PlayerDataFixture
{
protected:
    LooseScene MakeLooseScene()
    {
        // A properly created game object serves as the source of the state that the loose ones
        // lack, as they are never awakened.
        GameObject* active = CreateGameObjectWithComponents("active", {"Transform"});
        LooseScene scene;
        for (int i = 0; i < kLooseCount; ++i)
        {
            GameObject* gameObject = Make<GameObject>();
            gameObject->CopyStateFrom(*active); // the name too
            gameObject->SetName(kLooseNames[i]);
            Transform* transform = Make<Transform>();
            gameObject->AppendComponentEntry(transform);
            scene.gameObjects[i] = gameObject;
            scene.transforms[i] = transform;
            if (i > 0)
            {
                // Both directions are stored, the parent in the child and the child in the
                // parent's list, so both have to be set here. A damage can then break one and
                // leave the other.
                transform->SetParentInternal(scene.transforms[i - 1]);
                scene.transforms[i - 1]->GetChildrenInternal().push_back(transform);
            }
        }
        // Only its state was needed; it goes before the scene is handed out and is not among the
        // written objects.
        DestroyObjectChecked(active);
        return scene;
    }

    // Writes "level0" from the scene, then unlinks the written objects so
    // that they are destroyed one by one.
    void WriteLevel0(LooseScene& scene)
    {
        SerializedFileWriter writer;
        for (int i = 0; i < kLooseCount; ++i)
        {
            // Path IDs are 1 to 3 for the game objects and 11 to 13 for the transforms. B, at
            // index 1, is stored at 2 and its transform at 12.
            if (scene.written[i])
                writer.AddObject(1 + i, *scene.gameObjects[i], writer.AddTypeOf(*scene.gameObjects[i]));
            writer.AddObject(11 + i, *scene.transforms[i], writer.AddTypeOf(*scene.transforms[i]));
        }
        // Takes the place of the title level that the base fixture wrote under this name, so
        // StartPlayer() loads this scene first.
        Write("level0", writer);
        for (int i = 0; i < kLooseCount; ++i)
        {
            // Removes until none is left instead of once, because a damage may have added or
            // removed an entry: A can hold two components or none by now.
            while (scene.gameObjects[i]->GetComponentCount() > 0)
                scene.gameObjects[i]->RemoveComponentAtIndex(0);
            scene.transforms[i]->GetChildrenInternal().clear();
            scene.transforms[i]->SetParentInternal(nullptr);
            scene.transforms[i]->SetGameObjectInternal(nullptr);
        }
    }

    // Of the name, read from the file (the loose ones have runtime IDs).
    static GameObject* FindLoadedGameObject(const char* name)
    {
        dynamic_array<Object*> gameObjects(kMemTempAlloc);
        Object::FindObjectsOfType(&NativeType::GameObject, gameObjects);
        for (Object* object : gameObjects)
        {
            if (object->GetInstanceID() > 0 && std::string(object->GetName()) == name)
                return static_cast<GameObject*>(object);
        }
        return nullptr;
    }

    static int TransformCount(const GameObject& gameObject)
    {
        // Derived types count as well, so a game object with a transform and a second one of a
        // subclass would give 2.
        int count = 0;
        for (int i = 0; i < gameObject.GetComponentCount(); ++i)
        {
            if (gameObject.GetComponentAtIndex(i)->IsDerivedFrom(&NativeType::Transform))
                ++count;
        }
        return count;
    }

    // Checks one transform from all sides: its owner, its children, the way up to the root and its
    // storage. A failing ASSERT leaves only this function, so the caller goes on with the next
    // transform.
    static void ExpectSoundTransform(const Transform& transform)
    {
        SCOPED_TRACE(transform.GetName());
        ASSERT_NE(transform.GetGameObjectPtr(), nullptr);
        EXPECT_EQ(transform.GetGameObjectPtr()->GetComponentAtIndex(0), &transform);
        for (const Transform* child : transform.GetChildren())
        {
            ASSERT_NE(child, nullptr);
            EXPECT_EQ(child->GetParent(), &transform);
        }
        const Transform* root = &transform;
        int depth = 0;
        // The bound ends the walk when the parents form a cycle, which has no root to stop at.
        // Three sound levels give a depth of 2 at most, while a cycle runs on until depth is 7 and
        // fails the check below.
        while (root->GetParent() != nullptr && depth <= 2 * kLooseCount)
        {
            root = root->GetParent();
            ++depth;
        }
        ASSERT_LE(depth, kLooseCount) << "the parents form a cycle";
        if (const Transform* parent = transform.GetParent())
        {
            // The loop over the children above shows that each listed child names this parent;
            // this is the other direction. A forgotten child would give 0 and one listed twice
            // would give 2.
            int listed = 0;
            for (const Transform* sibling : parent->GetChildren())
                listed += sibling == &transform ? 1 : 0;
            EXPECT_EQ(listed, 1);
        }
        EXPECT_NE(transform.GetTransformAccess().hierarchy, nullptr);
        // A whole tree shares one hierarchy storage, so a transform moved to another parent during
        // the repair must be in the storage of its new root.
        EXPECT_EQ(transform.GetTransformAccess().hierarchy, root->GetTransformAccess().hierarchy);
    }
};

class DamagedSceneTests : public LooseSceneTest, public ::testing::WithParamInterface<Damage>
{
};

Transform& T(LooseScene& scene, int i) { return *scene.transforms[i]; }
}

TEST_P(DamagedSceneTests, LoadsIntoASoundTreeWithAnError)
{
    LooseScene scene = MakeLooseScene();
    // Has to come before the writing, since only the file carries the damage into the load.
    GetParam().apply(scene);
    WriteLevel0(scene);

    StartPlayer();
    // At least once, not exactly once, because one damage can be reported for more than one
    // object.
    EXPECT_GE(m_Log.CountContaining(GetParam().expectedError), 1u) << GetParam().expectedError;

    int found = 0;
    for (const char* name : kLooseNames)
    {
        GameObject* gameObject = FindLoadedGameObject(name);
        // A game object may be absent from the result, as B is never written in one of the cases.
        // Two of the three have to be there in all cases.
        if (gameObject == nullptr)
            continue;
        ++found;
        SCOPED_TRACE(name);
        EXPECT_EQ(TransformCount(*gameObject), 1);
    }
    EXPECT_GE(found, 2);
    dynamic_array<Object*> transforms(kMemTempAlloc);
    Object::FindObjectsOfType(&NativeType::Transform, transforms);
    for (Object* object : transforms)
    {
        // The loose transforms are still alive but were unlinked after writing, so they have no
        // game object and would fail the check.
        if (object->GetInstanceID() > 0)
            ExpectSoundTransform(static_cast<Transform&>(*object));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Damages, DamagedSceneTests,
    ::testing::Values(
        Damage{"ParentCycle",
               [](LooseScene& s) {
                   // A gets C as its parent and C lists A as a child, so both directions agree
                   // everywhere. Only following the parents, A to C to B to A, reveals this
                   // damage.
                   T(s, 0).SetParentInternal(&T(s, 2));
                   T(s, 2).GetChildrenInternal().push_back(&T(s, 0));
               },
               "Transform parents form a cycle"},
        Damage{"OwnParent", [](LooseScene& s) { T(s, 1).SetParentInternal(&T(s, 1)); }, "Transform parents form a cycle"},
        Damage{"ChildTransformClaimsTheRootGameObject", [](LooseScene& s) { T(s, 2).SetGameObjectInternal(s.gameObjects[0]); },
               "GameObject has another Transform"},
        Damage{"ChildReferenceThatDoesNotResolve", [](LooseScene& s) { T(s, 0).GetChildrenInternal()[0] = nullptr; },
               "Transform child can't be loaded"},
        Damage{"FatherReferenceThatDoesNotResolve", [](LooseScene& s) { T(s, 1).SetParentInternal(nullptr); },
               "Transform child has another parent"},
        Damage{"ChildListedTwiceAndByItsChild",
               [](LooseScene& s) {
                   // B now stands twice in the list of A and once in that of C, its own child,
                   // while B still names A as its parent.
                   T(s, 0).GetChildrenInternal().push_back(&T(s, 1));
                   T(s, 2).GetChildrenInternal().push_back(&T(s, 1));
               },
               "linked multiple times"},
        Damage{"TransformWhoseGameObjectIsMissing", [](LooseScene& s) { s.written[1] = false; }, "Transform belongs to no game object"},
        Damage{"GameObjectThatDoesNotListItsTransform", [](LooseScene& s) {
                   // The entry is removed and the owner is then set again, which leaves a
                   // transform that names A although A doesn't list it.
                   s.gameObjects[0]->RemoveComponentAtIndex(0);
                   T(s, 0).SetGameObjectInternal(s.gameObjects[0]);
               },
               "does not reference component Transform"},
        Damage{"TransformListedByTwoGameObjects", [](LooseScene& s) {
                   // A lists its own transform and that of B. The next line makes sure the
                   // transform still names B as its owner, so the entry in A is the wrong one.
                   s.gameObjects[0]->AppendComponentEntry(&T(s, 1));
                   T(s, 1).SetGameObjectInternal(s.gameObjects[1]);
               },
               "Failed to load component (Transform)"}),
    [](const ::testing::TestParamInfo<Damage>& info) { return std::string(info.param.name); });

namespace
{
const float kNaN = __builtin_nanf("");

// One transform's stored pose, and what it is after loading.
struct PoseDamage
{
    const char* name;
    Vector3f position;
    Quaternionf rotation;
    Vector3f scale;
    // Each property is judged by itself: a bad position becomes zero, a bad rotation identity and
    // a bad scale one, while the good ones keep their stored values.
    Vector3f loadedPosition;
    Quaternionf loadedRotation;
    Vector3f loadedScale;
    size_t expectedErrors; // "is not finite or too large" messages
};

const Vector3f kSomePosition{1.0f, 2.0f, 3.0f};
// Of unit length, as 0.36 + 0.64 = 1, so normalising on load leaves it as it is.
const Quaternionf kSomeRotation{0.0f, 0.6f, 0.0f, 0.8f};
const Vector3f kSomeScale{2.0f, 2.0f, 2.0f};

class DamagedPoseTests : public LooseSceneTest, public ::testing::WithParamInterface<PoseDamage>
{
};
}

TEST_P(DamagedPoseTests, LoadsResetWithAnErrorThatMarksTheLoadDamaged)
{
    const PoseDamage& damage = GetParam();
    LooseScene scene = MakeLooseScene();
    // The middle one has both a parent and a child, so its pose also enters the world values of C.
    Transform& middle = T(scene, 1);
    middle.SerializedLocalPosition() = damage.position;
    middle.SerializedLocalRotation() = damage.rotation;
    middle.SerializedLocalScale() = damage.scale;
    WriteLevel0(scene);

    // Cleared right before the start, so that errors of earlier loads can't satisfy the check on
    // the count.
    ResetLoadedDataErrorCount();
    StartPlayer();
    // One message per property that was reset: the case with NaN in all three expects 3, the cases
    // that load unchanged expect 0.
    EXPECT_EQ(m_Log.CountContaining("is not finite or too large; it was reset"), damage.expectedErrors);
    // The count may also hold other errors, so only a lower bound is checked, and a bound of 0
    // would say nothing.
    if (damage.expectedErrors > 0)
    {
        EXPECT_GE(GetLoadedDataErrorCount(), damage.expectedErrors);
    }

    GameObject* gameObject = FindLoadedGameObject(kLooseNames[1]);
    ASSERT_NE(gameObject, nullptr);
    Transform* loaded = static_cast<Transform*>(gameObject->GetTransformComponent());
    ASSERT_NE(loaded, nullptr);
    ExpectSoundTransform(*loaded);
    const Vector3f position = loaded->GetLocalPosition();
    const Quaternionf rotation = loaded->GetLocalRotation();
    const Vector3f scale = loaded->GetLocalScale();
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_FLOAT_EQ(position[i], damage.loadedPosition[i]) << "position " << i;
        EXPECT_FLOAT_EQ(scale[i], damage.loadedScale[i]) << "scale " << i;
    }
    for (int i = 0; i < 4; ++i)
        EXPECT_FLOAT_EQ(rotation[i], damage.loadedRotation[i]) << "rotation " << i;
    // The world values below it are finite too.
    GameObject* child = FindLoadedGameObject(kLooseNames[2]);
    ASSERT_NE(child, nullptr);
    EXPECT_TRUE(IsFinite(static_cast<Transform*>(child->GetTransformComponent())->GetPosition()));
}

// The huge values are finite floats, but products of them are not: 1.7e38 squared is far above the
// float limit of about 3.4e38, whereas 9.2e18 squared is about 8.5e37 and still fits. Rotations
// are normalised instead of reset. {0, 1.8e38, 0, 2.4e38} has length 3.0e38 and becomes {0, 0.6,
// 0, 0.8}, though its squares overflow, and {0, 0, 0, 1e-30} becomes identity, though its square
// underflows.
INSTANTIATE_TEST_SUITE_P(
    Poses, DamagedPoseTests,
    ::testing::Values(
        PoseDamage{"NaNPosition", {1.0f, kNaN, 3.0f}, kSomeRotation, kSomeScale, Vector3f::zero, kSomeRotation, kSomeScale, 1},
        PoseDamage{"InfiniteRotation", kSomePosition, {0.0f, kFloatInfinity, 0.0f, 1.0f}, kSomeScale, kSomePosition,
                   Quaternionf::identity, kSomeScale, 1},
        PoseDamage{"NaNRotation", kSomePosition, {kNaN, kNaN, kNaN, kNaN}, kSomeScale, kSomePosition, Quaternionf::identity, kSomeScale, 1},
        PoseDamage{"NegativeInfiniteScale", kSomePosition, kSomeRotation, {1.0f, 1.0f, -kFloatInfinity}, kSomePosition, kSomeRotation,
                   Vector3f::one, 1},
        PoseDamage{"EverythingNaN", {kNaN, kNaN, kNaN}, {kNaN, 0.0f, 0.0f, 1.0f}, {kNaN, 1.0f, 1.0f}, Vector3f::zero,
                   Quaternionf::identity, Vector3f::one, 3},
        PoseDamage{"HugePosition", {0.0f, -1.7e38f, 0.0f}, kSomeRotation, kSomeScale, Vector3f::zero, kSomeRotation, kSomeScale, 1},
        PoseDamage{"HugeScale", kSomePosition, kSomeRotation, {-1.7e38f, 1.0f, 1.0f}, kSomePosition, kSomeRotation, Vector3f::one, 1},
        PoseDamage{"LargestLoadableValues", {9.2e18f, -9.2e18f, 0.0f}, kSomeRotation, {-9.2e18f, 1.0f, 1.0f}, {9.2e18f, -9.2e18f, 0.0f},
                   kSomeRotation, {-9.2e18f, 1.0f, 1.0f}, 0},
        // Finite values stay, a rotation whose squared length overflows included.
        PoseDamage{"HugeFiniteRotation", kSomePosition, {0.0f, 1.8e38f, 0.0f, 2.4e38f}, kSomeScale, kSomePosition, kSomeRotation,
                   kSomeScale, 0},
        PoseDamage{"TinyFiniteRotation", kSomePosition, {0.0f, 0.0f, 0.0f, 1.0e-30f}, kSomeScale, kSomePosition, Quaternionf::identity,
                   kSomeScale, 0}),
    [](const ::testing::TestParamInfo<PoseDamage>& info) { return std::string(info.param.name); });
