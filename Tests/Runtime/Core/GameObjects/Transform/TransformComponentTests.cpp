/*
 * Tests the Transform component as a whole: reparenting and sibling order, the messages these
 * send, scene root lists, repair of damaged data on load, and the serialized layout. Tests build
 * small trees through the fixture, act on one transform, and then compare the tree links, the flat
 * hierarchy storage and the recorded messages or log. Tree and storage hold the same structure
 * twice, so many tests end by matching one against the other. The load tests write serialized
 * fields or child lists directly, then run CheckConsistency before AwakeAfterLoad where both are
 * needed.
 */
#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/Core/GameObjects/AddingComponents.h"
#include "Runtime/Core/GameObjects/Transform/TransformTransfer.h"
#include "Tests/Runtime/Core/GameObjects/Transform/TransformTestSupport.h"
#include "Tests/Runtime/Serialize/TypeTreeBytes.h"
#include "Tests/Support/CapturedLog.h"
#include "Tests/Support/ObjectModel/ObjectTransferSupport.h"

namespace
{
using TransformComponentTests = TransformFixture;

// Runs a hook when its game object deactivates or is about to be destroyed.
class HookComponent : public Kestu::Component
{
    KESTU_TEST_OBJECT_CLASS(HookComponent, Kestu::Component)

public:
    explicit HookComponent(MemoryLabel label) : Kestu::Component(label) {}
    // An empty hook is skipped, as calling an empty std::function would throw.
    void Deactivate(int) override
    {
        if (onDeactivate)
            onDeactivate();
    }
    void WillBeDestroyed() override
    {
        if (onWillBeDestroyed)
            onWillBeDestroyed();
    }

    // The tests store lambdas that capture their locals by reference, so a hook must not fire
    // after its test has returned.
    std::function<void()> onDeactivate;
    std::function<void()> onWillBeDestroyed;
};
KESTU_REGISTER_TEST_CLASS(HookComponent, kFirstTestClassID + 2);

// Either move would close a loop in the tree. A refusal has to leave both parent links and the
// storage as they were, while naming the current parent counts as success.
TEST_F(TransformComponentTests, ReparentingUnderItselfOrADescendantIsRefusedAndChangesNothing)
{
    Transform* root = MakeTransform();
    Transform* child = MakeChild(root);
    Transform* grandchild = MakeChild(child);
    EXPECT_FALSE(child->SetParent(grandchild));
    EXPECT_FALSE(child->SetParent(child));
    EXPECT_EQ(child->GetParent(), root);
    EXPECT_EQ(grandchild->GetParent(), child);
    EXPECT_TRUE(child->SetParent(root)); // already there
    ExpectHierarchyMatchesTree(*root);
}

TEST_F(TransformComponentTests, ReparentingWhileTheParentDeactivatesOrIsDestroyedIsRefused)
{
    Transform* parent = MakeTransform();
    Transform* t = MakeTransform();
    // The hook sits on the parent's own game object, so it runs in the middle of that object's
    // deactivation, when the parent must not take new children.
    HookComponent& hook = *static_cast<HookComponent*>(AddComponentUnchecked(parent->GetGameObject(), &HookComponent::s_TypeRecord));
    bool refused = false;
    CapturedLog log;
    hook.onDeactivate = [&] { refused = !t->SetParent(parent); };
    parent->GetGameObject().SetActive(false);
    EXPECT_TRUE(refused);
    EXPECT_EQ(log.CountContaining("Cannot change GameObject hierarchy while activating or deactivating the parent."), 1u);

    // Destruction marks the tree before its components hear of it; that refusal is silent.
    hook.onDeactivate = nullptr;
    // Reset, or the true left by the deactivation half would satisfy the check after Destroy even
    // if the second hook never ran.
    refused = false;
    hook.onWillBeDestroyed = [&] { refused = !t->SetParent(parent); };
    Destroy(parent);
    EXPECT_TRUE(refused);
    // Still the one entry from the deactivation, which shows that the refusal during destruction
    // logged nothing.
    EXPECT_EQ(log.Entries().size(), 1u);
    EXPECT_EQ(t->GetParent(), nullptr);
}

TEST_F(TransformComponentTests, WorldPositionStaysKeepsWorldValuesWhenLeavingAScaledParent)
{
    Transform* parent = MakeTransform();
    parent->SetLocalTRS(Vector3f(10, 0, 0), Quaternionf::identity, Vector3f(2, 2, 2));
    Transform* child = MakeChild(parent);
    // Under a parent at x = 10 with scale 2, local (1, 2, 3) lies at world (12, 4, 6). The
    // rotation is 45 degrees about y, and the uniform parent scale lets position, rotation and
    // scale be carried over without shear.
    child->SetLocalTRS(Vector3f(1, 2, 3), Quaternionf(0, 0.3826834f, 0, 0.9238795f), Vector3f(1, 1.5f, 0.5f));
    const Vector3f world = child->GetPosition();
    const Quaternionf rotation = child->GetRotation();
    ASSERT_TRUE(child->SetParent(nullptr, kWorldPositionStays));
    EXPECT_TRUE(CompareApproximately(child->GetPosition(), world, 1e-5f));
    EXPECT_TRUE(CompareApproximately(child->GetRotation(), rotation, 1e-5f));
    // Without a parent the local scale must take in the old parent's factor: (1, 1.5, 0.5) * 2 =
    // (2, 3, 1).
    EXPECT_TRUE(CompareApproximately(child->GetLocalScale(), Vector3f(2, 3, 1), 1e-5f));

    // And back under a rotated, mirrored parent.
    Transform* other = MakeTransform();
    // This parent is turned 90 degrees about x, mirrored on x and scaled differently per axis.
    // Such a mix can need shear that a local rotation and scale cannot express, so below just the
    // position is compared, with a wider tolerance.
    other->SetLocalTRS(Vector3f(-3, 1, 0), Quaternionf(0.7071068f, 0, 0, 0.7071068f), Vector3f(-1, 2, 2));
    ASSERT_TRUE(child->SetParent(other, kWorldPositionStays));
    EXPECT_TRUE(CompareApproximately(child->GetPosition(), world, 1e-4f));
    ExpectHierarchyMatchesTree(*other);
}

TEST_F(TransformComponentTests, KeepLocalLeavesLocalValues)
{
    Transform* parent = MakeTransform();
    parent->SetLocalPosition(Vector3f(10, 0, 0));
    Transform* t = MakeTransform();
    t->SetLocalPosition(Vector3f(1, 0, 0));
    // The opposite choice: the local value stays and the world position moves from x = 1 to 10 + 1
    // = 11.
    ASSERT_TRUE(t->SetParent(parent, kKeepLocal));
    EXPECT_EQ(t->GetLocalPosition(), Vector3f(1, 0, 0));
    EXPECT_EQ(t->GetPosition(), Vector3f(11, 0, 0));
}

TEST_F(TransformComponentTests, OneReparentSendsItsMessagesInOrder)
{
    Transform* oldParent = MakeTransform(true);
    Transform* newParent = MakeTransform(true);
    Transform* t = MakeChild(oldParent, true);
    Transform* child = MakeChild(t, true);
    // Drops the messages recorded while the trees were built, so the list holds those of the
    // single SetParent call.
    RecordedMessages().clear();
    ASSERT_TRUE(t->SetParent(newParent));

    GameObject* T = t->GetGameObjectPtr();
    GameObject* C = child->GetGameObjectPtr();
    // Each notice runs through the moved subtree from the top down before the next one starts, and
    // the two parents hear last, old before new. The child's change value has
    // kTransformAncestorMoved added because it moved along with t and was not reparented itself.
    // Messages without a change value are recorded with -1.
    const std::vector<RecordedMessage> expected = {
        {"OnBeforeTransformParentChanged", T, -1},
        {"OnBeforeTransformParentChanged", C, -1},
        {"OnTransformChanged", T, 139},
        {"OnTransformChanged", C, 139 | kTransformAncestorMoved},
        {"OnTransformParentChanged", T, -1},
        {"OnTransformParentChanged", C, -1},
        {"OnTransformChildrenChanged", oldParent->GetGameObjectPtr(), -1},
        {"OnTransformChildrenChanged", newParent->GetGameObjectPtr(), -1},
    };
    EXPECT_EQ(RecordedMessages(), expected);
}

TEST_F(TransformComponentTests, RootsJoinAndLeaveTheirScenesRootList)
{
    RuntimeScene scene(kMemSceneManager);
    SetTestActiveScene(&scene);
    Transform* root = MakeTransform();
    Transform* t = MakeTransform();
    EXPECT_TRUE(scene.GetRoots().Contains(root));
    EXPECT_TRUE(scene.GetRoots().Contains(t));
    ASSERT_TRUE(t->SetParent(root));
    EXPECT_FALSE(scene.GetRoots().Contains(t));
    // A child is in no root list and has no scene of its own; its scene is found through the root
    // of its tree.
    EXPECT_EQ(t->GetScene(), nullptr);
    EXPECT_EQ(t->GetRootScene(), &scene);

    // A second active scene is needed to tell the two possible answers apart when t becomes a root
    // again.
    RuntimeScene other(kMemSceneManager);
    SetTestActiveScene(&other);
    ASSERT_TRUE(t->SetParent(nullptr));
    // The old tree's scene, not the active one.
    EXPECT_TRUE(scene.GetRoots().Contains(t));
    EXPECT_EQ(t->GetScene(), &scene);
    // Both are destroyed while the scenes still exist, and the empty list proves that destruction
    // takes roots out as well.
    Destroy(t);
    Destroy(root);
    EXPECT_TRUE(scene.GetRoots().empty());
}

TEST_F(TransformComponentTests, SiblingIndexPastTheEndMovesLastAndTheCurrentIndexSendsNothing)
{
    Transform* parent = MakeTransform(true);
    Transform* a = MakeChild(parent, true);
    Transform* b = MakeChild(parent, true);
    Transform* c = MakeChild(parent, true);
    // Gives a a child of its own, so moving a has to relocate a whole subtree in the storage and
    // not a single entry.
    MakeChild(a);
    RecordedMessages().clear();
    // b already has index 1, so nothing changes and no message may go out.
    b->SetSiblingIndex(1);
    EXPECT_TRUE(RecordedMessages().empty());

    // 99 is beyond the three children and is treated as the last place, turning a, b, c into b, c,
    // a.
    a->SetSiblingIndex(99);
    EXPECT_EQ(parent->GetChildren()[0], b);
    EXPECT_EQ(parent->GetChildren()[1], c);
    EXPECT_EQ(parent->GetChildren()[2], a);
    ExpectHierarchyMatchesTree(*parent);
    // b and c shift by one place but get no message; the moved transform and the parent do.
    const std::vector<RecordedMessage> expected = {
        {"OnTransformChanged", a->GetGameObjectPtr(), kTransformSiblingOrderChanged},
        {"OnTransformChildrenChanged", parent->GetGameObjectPtr(), -1},
    };
    EXPECT_EQ(RecordedMessages(), expected);

    // Moves in the other direction, from the middle to the front.
    c->SetSiblingIndex(0);
    EXPECT_EQ(parent->GetChildren()[0], c);
    ExpectHierarchyMatchesTree(*parent);
}

TEST_F(TransformComponentTests, ConsistencyKeepsTheFirstOfRepeatedChildrenAndLogsOnce)
{
    Transform* parent = MakeTransform();
    Transform* child = MakeChild(parent);
    Transform* stray = MakeTransform();
    // Writes to the list directly, bypassing SetParent, to imitate damaged data. The children's
    // own parent links stay untouched, which is how the check can tell that stray belongs
    // elsewhere.
    dynamic_array<Transform*>& children = parent->GetChildrenInternal();
    children.push_back(child);
    children.push_back(child);
    children.push_back(nullptr);
    children.push_back(stray); // its parent is not this transform
    CapturedLog log;
    parent->CheckConsistency();
    ASSERT_EQ(parent->GetChildrenCount(), 1);
    EXPECT_EQ(&parent->GetChild(0), child);
    // The list holds child three times. The two surplus links are removed together and reported
    // once, not once per link.
    EXPECT_EQ(log.CountContaining("CheckConsistency: Transform child is linked multiple times to parent; removed extraneous links from parent"), 1u);
    EXPECT_EQ(log.CountContaining("CheckConsistency: Transform child can't be loaded"), 1u);
    EXPECT_EQ(log.CountContaining("CheckConsistency: Transform child has another parent"), 1u);
}

// Objects integrated one at a time: the root is checked and awakes while
// its descendants' lists are still as read. The storage built then holds
// the sound tree, with the errors each descendant's own check would give,
// which then finds nothing left to mend.
TEST_F(TransformComponentTests, AwakeningBeforeTheDescendantsAreCheckedBuildsTheSoundTree)
{
    Transform* root = MakeTransform();
    Transform* child = MakeChild(root);
    Transform* grandchild = MakeChild(child);
    Transform* stray = MakeTransform();
    root->DetachFromHierarchy(); // as read: no storage yet
    // The child's list becomes grandchild, null, stray, grandchild, and the grandchild's own list
    // holds one null. Neither has been checked when the root awakes.
    dynamic_array<Transform*>& children = child->GetChildrenInternal();
    children.push_back(nullptr);
    children.push_back(stray);
    children.push_back(grandchild);
    grandchild->GetChildrenInternal().push_back(nullptr);

    CapturedLog log;
    // Just the root is checked here, then awakened. The awakening builds storage for the whole
    // tree and so has to cope with the unchecked lists further down.
    root->CheckConsistency();
    root->AwakeAfterLoad(0);
    ASSERT_NE(root->GetTransformAccess().hierarchy, nullptr);
    ExpectHierarchyMatchesTree(*root);
    ASSERT_EQ(child->GetChildrenCount(), 1);
    EXPECT_EQ(&child->GetChild(0), grandchild);
    EXPECT_EQ(grandchild->GetChildrenCount(), 0);
    EXPECT_EQ(grandchild->GetTransformAccess().hierarchy, root->GetTransformAccess().hierarchy);
    // The stray is dropped from the list without being adopted: it keeps its null parent and its
    // own storage.
    EXPECT_EQ(stray->GetParent(), nullptr);
    EXPECT_NE(stray->GetTransformAccess().hierarchy, root->GetTransformAccess().hierarchy);
    // Two nulls are reported, one from the child's list and one from the grandchild's.
    EXPECT_EQ(log.CountContaining("CheckConsistency: Transform child can't be loaded"), 2u);
    EXPECT_EQ(log.CountContaining("CheckConsistency: Transform child has another parent"), 1u);
    EXPECT_EQ(log.CountContaining("CheckConsistency: Transform child is linked multiple times to parent"), 1u);

    // Remembers the count so that the descendants' own checks, run next as their loading would do,
    // can be shown to add no further error.
    const size_t errors = log.Entries().size();
    for (Transform* t : {child, grandchild})
    {
        t->CheckConsistency();
        t->AwakeAfterLoad(0);
    }
    EXPECT_EQ(log.Entries().size(), errors);
    ExpectHierarchyMatchesTree(*root);
}

// A value holding a non-finite component is damage: the whole value is
// reset (scale to one), with an error.
TEST_F(TransformComponentTests, ConsistencyResetsNonFiniteValuesAndNormalisesTheRotation)
{
    Transform* t = MakeTransform();
    // The y value 2 is sound, yet it is lost too: the result is one on each axis, not a mix of
    // kept and replaced components.
    t->SerializedLocalScale() = Vector3f(std::nanf(""), 2, INFINITY);
    t->SerializedLocalRotation() = Quaternionf(0, 0, 0, 4);
    CapturedLog log;
    t->CheckConsistency();
    EXPECT_EQ(t->SerializedLocalScale(), Vector3f::one);
    EXPECT_EQ(log.CountContaining("CheckConsistency: Transform local scale is not finite or too large; it was reset"), 1u);
    EXPECT_EQ(t->SerializedLocalRotation(), Quaternionf::identity);
    // At a length of 1e-6 the rotation is too short to be normalised reliably. It becomes identity
    // and is not stretched to (0, 0, 1, 0).
    t->SerializedLocalRotation() = Quaternionf(0, 0, 1e-6f, 0);
    t->CheckConsistency();
    EXPECT_EQ(t->SerializedLocalRotation(), Quaternionf::identity);
}

TEST_F(TransformComponentTests, AwakeningWithModeZeroTakesTheSerializedValues)
{
    Transform* parent = MakeTransform(true);
    Transform* t = MakeChild(parent, true);
    // These writes reach the serialized fields and not the live hierarchy; AwakeAfterLoad(0) is
    // the step that copies them over.
    t->SerializedLocalPosition() = Vector3f(0, 4, 0);
    t->SerializedLocalScale() = Vector3f(-1, 1, 1);
    RecordedMessages().clear();
    t->AwakeAfterLoad(0);
    EXPECT_EQ(t->GetLocalPosition(), Vector3f(0, 4, 0));
    EXPECT_EQ(static_cast<uint32_t>(t->GetWorldScaleKind()), 6u);
    // One message covers both the new position and the new scale, and the parent, although it
    // listens, hears nothing because its own values did not change.
    EXPECT_EQ(RecordedMessages().size(), 1u);
    EXPECT_EQ(RecordedMessages()[0].value, static_cast<int32_t>(kTransformLayoutTRSChanged));
}

TEST_F(TransformComponentTests, TransformsWithoutHandlersGetNoChangedMessageBit)
{
    Transform* quiet = MakeTransform(false);
    Transform* listening = MakeTransform(true);
    EXPECT_FALSE(quiet->GetTransformAccess().hierarchy->HasMessageBit(0));
    EXPECT_TRUE(listening->GetTransformAccess().hierarchy->HasMessageBit(0));
    // The game object's mask change reaches the entry.
    quiet->HandledMessagesChanged(listening->GetHandledMessageMask());
    EXPECT_TRUE(quiet->GetTransformAccess().hierarchy->HasMessageBit(0));
    quiet->HandledMessagesChanged(0);
    EXPECT_FALSE(quiet->GetTransformAccess().hierarchy->HasMessageBit(0));
}

// Transform's stored layout, spelt out field by field.
struct StoredTransform
{
    // Declares the Transfer function under the type name Transform, so that the bytes and names
    // match those of the real component. The defaults are identity rotation and unit scale, and a
    // test sets just the fields that differ.
    DECLARE_SERIALIZE(Transform)
    PPtr<GameObject> gameObject;
    Quaternionf rotation = Quaternionf::identity;
    Vector3f position{0, 0, 0};
    Vector3f scale{1, 1, 1};
    dynamic_array<PPtr<Transform>> children{kMemTempAlloc};
    PPtr<Transform> father;
};

// The order of these calls is the byte order in the stream, so a field moved or added in Transform
// must be changed here in the same place. The order of the member declarations has no effect on
// it.
template <class TransferFunction>
void StoredTransform::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(gameObject, "m_GameObject", kComponentLinkMetaFlags);
    transfer.Transfer(rotation, "m_LocalRotation");
    transfer.Transfer(position, "m_LocalPosition");
    transfer.Transfer(scale, "m_LocalScale");
    transfer.Transfer(children, "m_Children", kComponentLinkMetaFlags);
    transfer.Transfer(father, "m_Father", kMetaFlagHidden);
}

// Depth 0 is the object itself, so depth 1 gives its direct fields and leaves out their
// components, such as x, y and z.
std::vector<std::string> TopLevelFieldNames(TypeTree& tree)
{
    std::vector<std::string> names;
    for (const NodeDescription& node : Describe(tree))
    {
        if (node.depth == 1)
            names.push_back(node.name);
    }
    return names;
}

TEST_F(TransformComponentTests, TransferWritesLiveValuesAndReferencesInFieldOrder)
{
    Transform* parent = MakeTransform();
    Transform* t = MakeChild(parent);
    Transform* child = MakeChild(t);
    t->SetLocalPosition(Vector3f(7, 8, 9));

    // The position is refreshed from the hierarchy before it is written.
    StoredTransform expected;
    // Rotation and scale keep their defaults because t was never rotated or scaled; the remaining
    // fields are filled to match the live object.
    expected.gameObject = t->GetGameObjectPtr();
    expected.position = Vector3f(7, 8, 9);
    expected.children.push_back(child);
    expected.father = parent;
    EXPECT_EQ(WriteObject(*t), Write(expected));

    TypeTree tree;
    BuildObjectTree(tree, *t);
    // Sizes add up from the leaves: 4 + 8 = 12 for a reference, four floats = 16 for the rotation,
    // and -1 where the length varies, which makes the object itself -1 too. The flags of a
    // reference field repeat on its inner nodes, whereas 0x200000 stays on the vector or rotation
    // and is not passed down to its floats.
    const std::vector<NodeDescription> nodes = {
        {0, "Transform", "Base", -1, 0, 0x0, 0, 1},
        {1, "PPtr<GameObject>", "m_GameObject", 12, 1, 0x41, 0, 1},
        {2, "int", "m_FileID", 4, 2, 0x41, 0, 1},
        {2, "SInt64", "m_PathID", 8, 3, 0x41, 0, 1},
        {1, "Quaternionf", "m_LocalRotation", 16, 4, 0x200000, 0, 1},
        {2, "float", "x", 4, 5, 0x0, 0, 1},
        {2, "float", "y", 4, 6, 0x0, 0, 1},
        {2, "float", "z", 4, 7, 0x0, 0, 1},
        {2, "float", "w", 4, 8, 0x0, 0, 1},
        {1, "Vector3f", "m_LocalPosition", 12, 9, 0x200000, 0, 1},
        {2, "float", "x", 4, 10, 0x0, 0, 1},
        {2, "float", "y", 4, 11, 0x0, 0, 1},
        {2, "float", "z", 4, 12, 0x0, 0, 1},
        {1, "Vector3f", "m_LocalScale", 12, 13, 0x200000, 0, 1},
        {2, "float", "x", 4, 14, 0x0, 0, 1},
        {2, "float", "y", 4, 15, 0x0, 0, 1},
        {2, "float", "z", 4, 16, 0x0, 0, 1},
        {1, "vector", "m_Children", -1, 17, 0x41, 0, 1},
        {2, "Array", "Array", -1, 18, 0x41, 1, 1},
        {3, "int", "size", 4, 19, 0x41, 0, 1},
        {3, "PPtr<Transform>", "data", 12, 20, 0x41, 0, 1},
        {4, "int", "m_FileID", 4, 21, 0x41, 0, 1},
        {4, "SInt64", "m_PathID", 8, 22, 0x41, 0, 1},
        {1, "PPtr<Transform>", "m_Father", 12, 23, 0x1, 0, 1},
        {2, "int", "m_FileID", 4, 24, 0x1, 0, 1},
        {2, "SInt64", "m_PathID", 8, 25, 0x1, 0, 1},
    };
    EXPECT_EQ(Describe(tree), nodes);

    // The remap sees the references with the flags of their fields.
    const std::vector<std::pair<InstanceID, uint32_t>> visits = {
        {t->GetGameObjectPtr()->GetInstanceID(), 0x41u}, {child->GetInstanceID(), 0x41u}, {parent->GetInstanceID(), 0x1u}};
    EXPECT_EQ(RemapObject(*t), visits);

    // Cloning leaves the links to the cloning code.
    TypeTree clone;
    BuildObjectTree(clone, *t, kTransferSkipComponentLinks);
    // The father is skipped along with the game object and the children, although its flags differ
    // from theirs. No reference is left, so the remap has nothing to visit.
    EXPECT_EQ(TopLevelFieldNames(clone), (std::vector<std::string>{"m_LocalRotation", "m_LocalPosition", "m_LocalScale"}));
    EXPECT_TRUE(RemapObject(*t, false, kInstanceIDNone, kTransferSkipComponentLinks).empty());

    // Reading resolves references; an ID of a non-transform reads as null.
    StoredTransform stored;
    stored.position = Vector3f(1, 2, 3);
    stored.children.push_back(child);
    // Puts the ID of a game object where a transform is expected, to provoke a type mismatch on
    // reading.
    stored.children.push_back(PPtr<Transform>(parent->GetGameObjectPtr()->GetInstanceID()));
    stored.father = parent;
    const std::vector<uint8_t> bytes = Write(stored);
    // Both readers get the same bytes. The tree was built from an object with one child but serves
    // for two, since it describes the layout and the array length is stored in the data.
    for (bool byTree : {false, true})
    {
        SCOPED_TRACE(byTree ? "type-tree read" : "stream read");
        Transform* fresh = static_cast<Transform*>(Object::CreateFromType(&NativeType::Transform, kInstanceIDNone));
        // The returned count must equal the whole buffer: a reader that stopped early or ran past
        // a field would give another number.
        EXPECT_EQ(byTree ? ReadObjectByTree(*fresh, tree, bytes) : ReadObject<StreamReadTransfer>(*fresh, bytes), bytes.size());
        // The unresolved reference keeps its place as null, so the count is still 2. Reading does
        // not mend the list; that is left to CheckConsistency.
        ASSERT_EQ(fresh->GetChildrenCount(), 2);
        EXPECT_EQ(fresh->GetChildren()[0], child);
        EXPECT_EQ(fresh->GetChildren()[1], nullptr);
        EXPECT_EQ(fresh->GetParent(), parent);
        EXPECT_EQ(fresh->SerializedLocalPosition(), Vector3f(1, 2, 3));
        // A new object is made for each reader and destroyed here, so the second pass cannot
        // inherit values from the first.
        Object::DestroyObjectImmediately(fresh);
    }
}
} // namespace
