/*
 * Clones game objects, components and loose objects and checks that the copy has its own identity,
 * names, hierarchy, values and inner references, while the source stays as it was. The fixture's
 * CloneFixture builds the sources, and Kept hands clones to it for destruction and casts them to
 * the type a test expects. Probes write their messages to the shared CloneEvents list, so tests
 * that read it clear it after setup and see only what cloning caused. Further tests place clones
 * under a parent, with local values or a world pose kept, and compare the transform hierarchy with
 * the tree. The last test runs the table that maps source IDs to clone IDs on its own.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "Runtime/Core/GameObjects/Cloning/CloneObject.h"
#include "Runtime/Core/GameObjects/Cloning/TempRemapTable.h"
#include "Runtime/Core/GameObjects/Transform/RectTransform.h"
#include "Runtime/Core/Objects/ScriptBehaviourServices.h"
#include "Runtime/Core/Objects/TextAsset.h"
#include "Tests/Runtime/Core/GameObjects/Cloning/CloningTestClasses.h"
#include "Tests/Runtime/Core/Math/MathTestUtilities.h"
#include "Tests/Support/CapturedLog.h"

namespace
{
// An absolute limit, used for positions, scales, rect sizes and the rotation dot product. Near
// 100, the largest parent offset used here, neighbouring floats are about 8e-6 apart, so it leaves
// room for some dozen rounding steps.
constexpr float kPoseTolerance = 1e-4f;

// The rotation by radians about a unit axis.
Quaternionf AxisAngle(const Vector3f& axis, float radians)
{
    // A quaternion holds the sine and cosine of half the angle. For 0.5 radians about y this gives
    // y = sin(0.25), about 0.247, and w = cos(0.25), about 0.969. An axis that is not of unit
    // length would give a quaternion that is not either.
    const float s = std::sin(radians * 0.5f);
    return Quaternionf(axis.x * s, axis.y * s, axis.z * s, std::cos(radians * 0.5f));
}

void ExpectNear(const Vector3f& a, const Vector3f& b)
{
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(a[i], b[i], kPoseTolerance) << "component " << i;
}

// The same rotation (q and -q are one rotation).
void ExpectSameRotation(const Quaternionf& a, const Quaternionf& b)
{
    // For unit quaternions this is the cosine of half the angle between them, 1 or -1 for the same
    // rotation. The cosine is flat there, so a tolerance of 1e-4 lets through a difference of
    // about 0.028 radians.
    const float dot = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    EXPECT_NEAR(std::fabs(dot), 1.0f, kPoseTolerance);
}

class CloneObjectTests : public ::testing::Test
{
protected:
    // Runs before `objects` is destroyed, so anything recorded during that destruction would stay
    // in the list for the next test.
    void TearDown() override { CloneEvents().clear(); }

    // Clones are destroyed with the fixture's other objects.
    template <class T>
    T& Kept(Object* clone)
    {
        EXPECT_NE(clone, nullptr);
        // A component on a game object is not kept itself: a root game object is kept in its
        // place, and under a parent nothing is kept, since the component goes with that hierarchy.
        // The type check must come first, as the cast holds only for components.
        if (!clone->IsDerivedFrom(&NativeType::Component) || static_cast<Kestu::Component*>(clone)->GetGameObjectPtr() == nullptr)
            objects.Keep(*clone);
        else if (TransformOf(GameObjectOf(*clone)).GetParent() == nullptr)
            objects.Keep(GameObjectOf(*clone));
        // The cast is unchecked, so T has to match the class of the object that was cloned.
        return *static_cast<T*>(clone);
    }

    CloneFixture objects;
};

TEST_F(CloneObjectTests, CloneNamesAppendCloneOnceEachTime)
{
    GameObject& cube = objects.Make("Cube");
    objects.Make("Child", &TransformOf(cube));

    GameObject& clone = Kept<GameObject>(CloneObject(cube));
    EXPECT_STREQ(clone.GetName(), "Cube(Clone)");
    ASSERT_EQ(TransformOf(clone).GetChildrenCount(), 1);
    // Only the object at the top of the copy gets the suffix.
    EXPECT_STREQ(TransformOf(clone).GetChild(0).GetGameObject().GetName(), "Child");
    EXPECT_STREQ(cube.GetName(), "Cube");

    // The suffix is added to the current name and not replaced, so "Cube(Clone)" gains a second
    // one.
    GameObject& second = Kept<GameObject>(CloneObject(clone));
    EXPECT_STREQ(second.GetName(), "Cube(Clone)(Clone)");
}

TEST_F(CloneObjectTests, HierarchyIsCopiedWithEveryGameObjectAndComponent)
{
    GameObject& root = objects.Make("Root");
    GameObject& a = objects.Make("A", &TransformOf(root));
    GameObject& b = objects.Make("B", &TransformOf(root));
    GameObject& c = objects.Make("C", &TransformOf(b));
    objects.AddProbe(a).value = 11;
    // Two probes of one type with different values, so that a swapped order would show in the
    // clone.
    objects.AddProbe(c).value = 33;
    objects.AddProbe(c).value = 34;
    c.SetLayer(5);
    c.SetActive(false);
    TransformOf(c).SetLocalPosition(Vector3f(1, 2, 3));

    GameObject& clone = Kept<GameObject>(CloneObject(root));
    ExpectHierarchyMatchesTree(TransformOf(clone));
    // The source is checked as well, because copying must not disturb the hierarchy it reads from.
    ExpectHierarchyMatchesTree(TransformOf(root));
    ASSERT_EQ(TransformOf(clone).GetChildrenCount(), 2);
    GameObject& cloneB = TransformOf(clone).GetChild(1).GetGameObject();
    ASSERT_EQ(TransformOf(cloneB).GetChildrenCount(), 1);
    GameObject& cloneC = TransformOf(cloneB).GetChild(0).GetGameObject();

    EXPECT_NE(&cloneC, &c);
    EXPECT_STREQ(cloneC.GetName(), "C");
    EXPECT_EQ(cloneC.GetLayer(), 5u);
    EXPECT_FALSE(cloneC.IsSelfActive());
    // The transform at index 0 and the two probes at 1 and 2.
    ASSERT_EQ(cloneC.GetComponentCount(), 3);
    EXPECT_EQ(static_cast<CloneProbe*>(cloneC.GetComponentAtIndex(1))->value, 33);
    EXPECT_EQ(static_cast<CloneProbe*>(cloneC.GetComponentAtIndex(2))->value, 34);
    // A component copied with its old link would still point at the source's game object.
    for (int i = 0; i < cloneC.GetComponentCount(); ++i)
        EXPECT_EQ(cloneC.GetComponentAtIndex(i)->GetGameObjectPtr(), &cloneC);
    ExpectNear(TransformOf(cloneC).GetLocalPosition(), Vector3f(1, 2, 3));
    EXPECT_LT(clone.GetInstanceID(), 0);
    // The sources keep their own links.
    EXPECT_EQ(&TransformOf(b).GetChild(0), &TransformOf(c));
    EXPECT_EQ(c.GetComponentAtIndex(1)->GetGameObjectPtr(), &c);
}

TEST_F(CloneObjectTests, CloningAComponentClonesItsWholeGameObject)
{
    GameObject& root = objects.Make("Root");
    GameObject& child = objects.Make("Child", &TransformOf(root));
    CloneProbe& probe = objects.AddProbe(root);
    probe.value = 7;

    // The whole hierarchy is copied, but the result is the counterpart of the object passed in,
    // here the probe and not its game object.
    CloneProbe& clone = Kept<CloneProbe>(CloneObject(probe));
    EXPECT_NE(&clone, &probe);
    EXPECT_EQ(clone.value, 7);
    GameObject& owner = clone.GetGameObject();
    EXPECT_STREQ(owner.GetName(), "Root(Clone)");
    EXPECT_EQ(owner.GetComponentAtIndex(1), &clone);
    ASSERT_EQ(TransformOf(owner).GetChildrenCount(), 1);
    EXPECT_STREQ(TransformOf(owner).GetChild(0).GetGameObject().GetName(), "Child");
    EXPECT_NE(&TransformOf(owner).GetChild(0).GetGameObject(), &child);
}

TEST_F(CloneObjectTests, TransformResultStaysTheCloneGameObjectsTransform)
{
    GameObject& root = objects.Make("Root");
    Transform& clone = Kept<Transform>(CloneObject(TransformOf(root)));
    EXPECT_EQ(clone.GetTypeRecord(), &NativeType::Transform);
    // The result must be the very transform that the cloned game object uses, not a further copy
    // beside it.
    EXPECT_EQ(clone.GetGameObject().GetTransformComponent(), &clone);
    EXPECT_STREQ(clone.GetGameObject().GetName(), "Root(Clone)");
}

TEST_F(CloneObjectTests, ReferencesInsideTheCopyNameClonesAndOutsideStay)
{
    GameObject& outsider = objects.Make("Outsider");
    GameObject& parent = objects.Make("Parent");
    GameObject& root = objects.Make("Root", &TransformOf(parent));
    GameObject& child = objects.Make("Child", &TransformOf(root));
    TextAsset& asset = objects.MakeLoose<TextAsset>();
    CloneProbe& rootProbe = objects.AddProbe(root);
    CloneProbe& childProbe = objects.AddProbe(child);
    // The child's probe sits deeper in the tree than the probe that refers to it, so remapping has
    // to know the clones of the whole hierarchy and not just those met so far.
    rootProbe.target = PPtr<Object>(&childProbe);
    // The order fixes the indices checked below: child, asset, parent, outsider, the root's
    // transform, and the probe itself.
    rootProbe.targets.push_back(PPtr<Object>(&child));
    rootProbe.targets.push_back(PPtr<Object>(&asset));
    rootProbe.targets.push_back(PPtr<Object>(&parent));
    rootProbe.targets.push_back(PPtr<Object>(&outsider));
    rootProbe.targets.push_back(PPtr<Object>(&TransformOf(root)));
    rootProbe.targets.push_back(PPtr<Object>(&rootProbe));
    childProbe.target = PPtr<Object>(&asset);

    GameObject& clone = Kept<GameObject>(CloneObject(root));
    CloneProbe& cloneProbe = *static_cast<CloneProbe*>(clone.GetComponentAtIndex(1));
    GameObject& cloneChild = TransformOf(clone).GetChild(0).GetGameObject();
    CloneProbe& cloneChildProbe = *static_cast<CloneProbe*>(cloneChild.GetComponentAtIndex(1));

    EXPECT_EQ(cloneProbe.target.GetInstanceID(), cloneChildProbe.GetInstanceID());
    ASSERT_EQ(cloneProbe.targets.size(), 6u);
    EXPECT_EQ(cloneProbe.targets[0].GetInstanceID(), cloneChild.GetInstanceID());
    EXPECT_EQ(cloneProbe.targets[1].GetInstanceID(), asset.GetInstanceID());
    // The parent belongs to the same tree but lies above the cloned root, so it has no clone and
    // the reference stays.
    EXPECT_EQ(cloneProbe.targets[2].GetInstanceID(), parent.GetInstanceID());
    EXPECT_EQ(cloneProbe.targets[3].GetInstanceID(), outsider.GetInstanceID());
    EXPECT_EQ(cloneProbe.targets[4].GetInstanceID(), TransformOf(clone).GetInstanceID());
    // A reference to itself must follow the copy too, or the clone would point back at its source.
    EXPECT_EQ(cloneProbe.targets[5].GetInstanceID(), cloneProbe.GetInstanceID());
    EXPECT_EQ(cloneChildProbe.target.GetInstanceID(), asset.GetInstanceID());
    // The sources are untouched.
    EXPECT_EQ(rootProbe.target.GetInstanceID(), childProbe.GetInstanceID());
    EXPECT_EQ(rootProbe.targets[0].GetInstanceID(), child.GetInstanceID());
}

TEST_F(CloneObjectTests, ObjectsOutsideGameObjectsAreClonedAlone)
{
    CloneProbe& loose = objects.MakeLoose<CloneProbe>();
    loose.value = 5;
    // Even an object cloned alone needs its own entry in the ID mapping, which this self-reference
    // shows.
    loose.target = PPtr<Object>(&loose);
    CloneProbe& clone = Kept<CloneProbe>(CloneObject(loose));
    // No game object is made for a component that had none.
    EXPECT_EQ(clone.GetGameObjectPtr(), nullptr);
    EXPECT_EQ(clone.value, 5);
    EXPECT_EQ(clone.target.GetInstanceID(), clone.GetInstanceID());

    TextAsset& asset = objects.MakeLoose<TextAsset>();
    asset.SetName("Notes");
    asset.SetScriptText(core::string("line one\nline two"));
    TextAsset& copy = Kept<TextAsset>(CloneObject(asset));
    EXPECT_STREQ(copy.GetName(), "Notes(Clone)");
    EXPECT_EQ(copy.GetScriptText(), core::string("line one\nline two"));
    EXPECT_STREQ(asset.GetName(), "Notes");
}

TEST_F(CloneObjectTests, ClonesAwakeOnceWithHideFlagsCleared)
{
    GameObject& root = objects.Make("Root");
    GameObject& child = objects.Make("Child", &TransformOf(root));
    objects.AddProbe(root);
    objects.AddProbe(child);
    // Both levels get flags that are not zero, so a clone that kept them anywhere in the hierarchy
    // would fail the loop below.
    root.SetHideFlags(3);
    child.SetHideFlags(5);
    CloneEvents().clear();

    GameObject& clone = Kept<GameObject>(CloneObject(root));
    GameObject& cloneChild = TransformOf(clone).GetChild(0).GetGameObject();
    for (GameObject* g : {&clone, &cloneChild})
    {
        EXPECT_EQ(g->GetHideFlags(), 0);
        for (int i = 0; i < g->GetComponentCount(); ++i)
            EXPECT_EQ(g->GetComponentAtIndex(i)->GetHideFlags(), 0);
    }
    EXPECT_EQ(root.GetHideFlags(), 3);
    std::vector<std::string> events = CloneEvents();
    // The order between these two is left open here. Sorting keeps duplicates, so the comparison
    // still shows that each probe awoke exactly once.
    std::sort(events.begin(), events.end());
    // The root's entry already carries the suffix, so the clone is renamed before its components
    // awake.
    EXPECT_EQ(events, (std::vector<std::string>{"awake:Child:4", "awake:Root(Clone):4"}));
    // The copy is enabled on an active game object, so it has to be in its manager by the time
    // cloning returns.
    EXPECT_TRUE(static_cast<Behaviour*>(cloneChild.GetComponentAtIndex(1))->IsAddedToManager());
}

struct ScriptBinding
{
    InstanceID source;
    InstanceID clone;
    // Taken at the moment of binding, since the finished clone holds the copied value and could no
    // longer show which came first.
    int32_t cloneValueWhenBound;
};
// At namespace scope because the callback below captures nothing and so cannot carry a list of its
// own.
std::vector<ScriptBinding> s_ScriptBindings;

// Only the sixth entry is filled in; the five before it stay null, so this table answers for
// binding clones and not for those services.
const ScriptBehaviourServices kRecordingCloneBinding = {
    nullptr, nullptr, nullptr, nullptr, nullptr,
    [](const Object& source, Object& clone) {
        s_ScriptBindings.push_back({source.GetInstanceID(), clone.GetInstanceID(), static_cast<CloneScriptProbe&>(clone).value});
    },
};

TEST_F(CloneObjectTests, ScriptBehaviourClonesAreBoundBeforeTheirDataAndAwakeLast)
{
    GameObject& root = objects.Make("Root");
    // Added before the plain probe, so it sits at index 1. An awake order that followed the
    // component list would put it first and fail the last check.
    CloneScriptProbe& script = objects.AddScriptProbe(root);
    script.value = 9;
    objects.AddProbe(root);
    CloneEvents().clear();
    s_ScriptBindings.clear();
    SetScriptBehaviourServices(&kRecordingCloneBinding);

    GameObject& clone = Kept<GameObject>(CloneObject(root));
    // The services are global. They are taken back before the first assertion that can end the
    // test early, so they cannot leak into the next one.
    SetScriptBehaviourServices(nullptr);

    auto& cloneScript = *static_cast<CloneScriptProbe*>(clone.GetComponentAtIndex(1));
    EXPECT_EQ(cloneScript.value, 9);
    ASSERT_EQ(s_ScriptBindings.size(), 1u);
    EXPECT_EQ(s_ScriptBindings[0].source, script.GetInstanceID());
    EXPECT_EQ(s_ScriptBindings[0].clone, cloneScript.GetInstanceID());
    // The source holds 9 and the finished clone too, so 0 at this point shows that the data was
    // copied after the binding.
    EXPECT_EQ(s_ScriptBindings[0].cloneValueWhenBound, 0);
    // Script behaviours awake after the other components, whatever their place on the game object.
    EXPECT_EQ(CloneEvents(), (std::vector<std::string>{"awake:Root(Clone):4", "script-awake:Root(Clone):4"}));
}

TEST_F(CloneObjectTests, ScriptBehaviourClonesStayUnboundWithoutTheScriptingBridge)
{
    GameObject& root = objects.Make("Root");
    objects.AddScriptProbe(root).value = 4;
    // The list lives on between tests, so entries from an earlier one would spoil the check for
    // emptiness.
    s_ScriptBindings.clear();

    GameObject& clone = Kept<GameObject>(CloneObject(root));
    // The data is copied whether or not there is anything to bind the clone to.
    EXPECT_EQ(static_cast<CloneScriptProbe*>(clone.GetComponentAtIndex(1))->value, 4);
    EXPECT_TRUE(s_ScriptBindings.empty());
}

TEST_F(CloneObjectTests, CloneUnderParentBecomesItsLastChildWithLocalValues)
{
    GameObject& parent = objects.Make("Parent");
    // This probe is the listener that records "children:Parent".
    objects.AddProbe(parent);
    objects.Make("Existing", &TransformOf(parent));
    TransformOf(parent).SetLocalPosition(Vector3f(10, 0, 0));
    TransformOf(parent).SetLocalScale(Vector3f(2, 2, 2));
    GameObject& source = objects.Make("Source");
    objects.AddProbe(source);
    objects.Make("Leaf", &TransformOf(source));
    TransformOf(source).SetLocalPosition(Vector3f(1, 2, 3));
    TransformOf(source).SetLocalRotation(AxisAngle(Vector3f(0, 1, 0), 0.5f));
    TransformOf(source).SetLocalScale(Vector3f(1, 3, 1));
    CloneEvents().clear();

    // With false, the clone takes over the source's local values, so its world pose follows from
    // the new parent.
    GameObject& clone = Kept<GameObject>(CloneObjectWithParent(source, TransformOf(parent), false));
    ASSERT_EQ(TransformOf(parent).GetChildrenCount(), 2);
    EXPECT_EQ(&TransformOf(parent).GetChild(1), &TransformOf(clone));
    EXPECT_EQ(TransformOf(clone).GetParent(), &TransformOf(parent));
    ExpectHierarchyMatchesTree(TransformOf(parent));
    ExpectNear(TransformOf(clone).GetLocalPosition(), Vector3f(1, 2, 3));
    ExpectSameRotation(TransformOf(clone).GetLocalRotation(), TransformOf(source).GetLocalRotation());
    ExpectNear(TransformOf(clone).GetLocalScale(), Vector3f(1, 3, 1));
    // The parent's offset plus its scale times the local position: 10 + 2 * 1 = 12, 2 * 2 = 4 and
    // 2 * 3 = 6.
    ExpectNear(TransformOf(clone).GetPosition(), Vector3f(12, 4, 6));
    // The parent hears of its new child after every clone is awake.
    ASSERT_FALSE(CloneEvents().empty());
    EXPECT_EQ(CloneEvents().back(), "children:Parent");
    // Attaching to the parent must not awake the clone a second time.
    EXPECT_EQ(std::count(CloneEvents().begin(), CloneEvents().end(), "awake:Source(Clone):4"), 1);
}

TEST_F(CloneObjectTests, KeepWorldPoseMatchesTheSourcesWorldValues)
{
    GameObject& parent = objects.Make("Parent");
    TransformOf(parent).SetLocalPosition(Vector3f(-4, 1, 2));
    // Normalized because AxisAngle expects a unit axis.
    TransformOf(parent).SetLocalRotation(AxisAngle(Normalize(Vector3f(1, 1, 0)), 0.9f));
    // The scales in this test are uniform. Uneven scales mixed with rotations would cause shear,
    // which a local scale cannot undo, and the world scales could then not be made to match.
    TransformOf(parent).SetLocalScale(Vector3f(2, 2, 2));
    GameObject& holder = objects.Make("Holder");
    TransformOf(holder).SetLocalRotation(AxisAngle(Vector3f(0, 0, 1), -0.4f));
    TransformOf(holder).SetLocalScale(Vector3f(0.5f, 0.5f, 0.5f));
    GameObject& source = objects.Make("Source", &TransformOf(holder));
    TransformOf(source).SetLocalPosition(Vector3f(3, 0, -1));
    TransformOf(source).SetLocalRotation(AxisAngle(Vector3f(0, 1, 0), 1.2f));
    TransformOf(source).SetLocalScale(Vector3f(4, 4, 4));

    // With true, the local values are worked out anew. The source's world scale is 0.5 * 4 = 2, so
    // under a parent scaled by 2 the clone needs a local scale of 1.
    GameObject& clone = Kept<GameObject>(CloneObjectWithParent(source, TransformOf(parent), true));
    ExpectNear(TransformOf(clone).GetPosition(), TransformOf(source).GetPosition());
    ExpectSameRotation(TransformOf(clone).GetRotation(), TransformOf(source).GetRotation());
    ExpectNear(TransformOf(clone).GetWorldScaleLossy(), TransformOf(source).GetWorldScaleLossy());
    ExpectHierarchyMatchesTree(TransformOf(parent));
}

TEST_F(CloneObjectTests, CloneUnderItsOwnParentGrowsTheSharedHierarchy)
{
    GameObject& root = objects.Make("Root");
    GameObject& source = objects.Make("Source", &TransformOf(root));
    objects.Make("Leaf", &TransformOf(source));
    objects.Make("Other", &TransformOf(root));
    // Four transforms at this point. Each of the two clones below brings a Source and a Leaf, so
    // the same hierarchy ends up with eight.
    const uint32_t capacity = TransformOf(root).GetTransformAccess().hierarchy->capacity;

    GameObject& first = Kept<GameObject>(CloneObjectWithParent(source, TransformOf(root), false));
    GameObject& second = Kept<GameObject>(CloneObjectWithParent(first, TransformOf(root), false));
    EXPECT_GE(TransformOf(root).GetTransformAccess().hierarchy->capacity, capacity);
    ASSERT_EQ(TransformOf(root).GetChildrenCount(), 4);
    // Each clone goes behind the children already there, including the earlier clone.
    EXPECT_EQ(&TransformOf(root).GetChild(2), &TransformOf(first));
    EXPECT_EQ(&TransformOf(root).GetChild(3), &TransformOf(second));
    EXPECT_STREQ(second.GetName(), "Source(Clone)(Clone)");
    // Both sides are read after the growth, so the check holds even if growing replaced the
    // hierarchy. It shows that the clone has joined the root's hierarchy and has none of its own.
    EXPECT_EQ(TransformOf(first).GetTransformAccess().hierarchy, TransformOf(root).GetTransformAccess().hierarchy);
    ExpectHierarchyMatchesTree(TransformOf(root));
}

TEST_F(CloneObjectTests, CloningAParentUnderItselfCopiesItsChildrenOnly)
{
    GameObject& root = objects.Make("Root");
    objects.Make("Child", &TransformOf(root));
    // The source is also the parent, so the copy has to be complete before it is attached;
    // otherwise the clone would find itself among the children to copy.
    GameObject& clone = Kept<GameObject>(CloneObjectWithParent(root, TransformOf(root), false));
    ASSERT_EQ(TransformOf(root).GetChildrenCount(), 2);
    EXPECT_EQ(&TransformOf(root).GetChild(1), &TransformOf(clone));
    // Just the copy of "Child", although the source has two children by now.
    EXPECT_EQ(TransformOf(clone).GetChildrenCount(), 1);
    ExpectHierarchyMatchesTree(TransformOf(root));
}

TEST_F(CloneObjectTests, LargeHierarchiesWalkWithHeapArrays)
{
    GameObject& root = objects.Make("Root");
    // Together with the root this makes 301 game objects in one copy.
    for (int i = 0; i < 300; ++i)
        objects.Make("Child", &TransformOf(root));
    GameObject& clone = Kept<GameObject>(CloneObject(root));
    EXPECT_EQ(TransformOf(clone).GetChildrenCount(), 300);
    ExpectHierarchyMatchesTree(TransformOf(clone));

    GameObject& parent = objects.Make("Parent");
    // The same large source again, now through the route that puts the copy into another
    // hierarchy.
    GameObject& placed = Kept<GameObject>(CloneObjectWithParent(root, TransformOf(parent), false));
    EXPECT_EQ(TransformOf(placed).GetChildrenCount(), 300);
    ExpectHierarchyMatchesTree(TransformOf(parent));
}

TEST_F(CloneObjectTests, PlainTransformTakesLocalValuesFromTheHierarchyOnly)
{
    GameObject& source = objects.Make("Source");
    TransformOf(source).SetLocalPosition(Vector3f(5, 6, 7));
    // Stale serialized values must not reach the clone: the hierarchy holds the live ones.
    TransformOf(source).SerializedLocalPosition() = Vector3f(-1, -1, -1);
    GameObject& clone = Kept<GameObject>(CloneObject(source));
    ExpectNear(TransformOf(clone).GetLocalPosition(), Vector3f(5, 6, 7));
}

TEST_F(CloneObjectTests, RectTransformCloneGetsItsOwnLayoutFields)
{
    // The last argument asks for a RectTransform, which the casts below rely on.
    GameObject& source = objects.Make("Panel", nullptr, true);
    RectTransform& rect = static_cast<RectTransform&>(TransformOf(source));
    rect.SetPivot(Vector2f(0, 1));
    rect.SetSizeDelta(Vector2f(320, 48));
    rect.SetAnchoredPosition(Vector2f(12, -8));

    GameObject& clone = Kept<GameObject>(CloneObject(source));
    ASSERT_EQ(TransformOf(clone).GetTypeRecord(), &NativeType::RectTransform);
    RectTransform& cloneRect = static_cast<RectTransform&>(TransformOf(clone));
    EXPECT_EQ(cloneRect.GetPivot(), Vector2f(0, 1));
    EXPECT_EQ(cloneRect.GetSizeDelta(), Vector2f(320, 48));
    EXPECT_EQ(cloneRect.GetAnchoredPosition(), Vector2f(12, -8));
    // There is no parent rect to add to the size, so the width is the size delta alone.
    EXPECT_EQ(cloneRect.GetRect().width, 320.0f);
    ExpectNear(cloneRect.GetPosition(), rect.GetPosition());
}

TEST_F(CloneObjectTests, RectTransformKeepsSizeAndWorldPositionUnderAnotherParent)
{
    GameObject& canvas = objects.Make("Canvas", nullptr, true);
    RectTransform& canvasRect = static_cast<RectTransform&>(TransformOf(canvas));
    canvasRect.SetSizeDelta(Vector2f(800, 600));
    GameObject& other = objects.Make("Other", nullptr, true);
    RectTransform& otherRect = static_cast<RectTransform&>(TransformOf(other));
    // This parent differs from the canvas in size, pivot, position and scale. Layout values copied
    // over unchanged would therefore put the clone somewhere else.
    otherRect.SetSizeDelta(Vector2f(200, 100));
    otherRect.SetPivot(Vector2f(1, 0));
    otherRect.SetLocalPosition(Vector3f(30, -20, 0));
    otherRect.SetLocalScale(Vector3f(2, 2, 1));
    GameObject& source = objects.Make("Button", &canvasRect, true);
    RectTransform& sourceRect = static_cast<RectTransform&>(TransformOf(source));
    sourceRect.SetSizeDelta(Vector2f(120, 40));
    sourceRect.SetAnchoredPosition(Vector2f(-60, 50));
    Vector3f sourcePosition;
    Vector2f sourceSize;
    // Read before cloning, so the clone is compared with the source as it was then.
    sourceRect.GetWorldPositionAndRectSize(sourcePosition, sourceSize);

    GameObject& clone = Kept<GameObject>(CloneObjectWithParent(source, otherRect, true));
    RectTransform& cloneRect = static_cast<RectTransform&>(TransformOf(clone));
    Vector3f clonePosition;
    Vector2f cloneSize;
    cloneRect.GetWorldPositionAndRectSize(clonePosition, cloneSize);
    EXPECT_NEAR(cloneSize.x, sourceSize.x, kPoseTolerance);
    EXPECT_NEAR(cloneSize.y, sourceSize.y, kPoseTolerance);
    ExpectNear(clonePosition, sourcePosition);
}

TEST_F(CloneObjectTests, InstantiatePlacesTheCloneAtTheGivenWorldPose)
{
    GameObject& source = objects.Make("Source");
    TransformOf(source).SetLocalScale(Vector3f(2, 3, 4));
    const Quaternionf rotation = AxisAngle(Vector3f(1, 0, 0), 0.7f);

    GameObject& clone = Kept<GameObject>(InstantiateObject(source, Vector3f(9, 8, 7), rotation));
    EXPECT_STREQ(clone.GetName(), "Source(Clone)");
    ExpectNear(TransformOf(clone).GetPosition(), Vector3f(9, 8, 7));
    ExpectSameRotation(TransformOf(clone).GetRotation(), rotation);
    // Only position and rotation are given by the caller; the scale still comes from the source.
    ExpectNear(TransformOf(clone).GetLocalScale(), Vector3f(2, 3, 4));

    GameObject& parent = objects.Make("Parent");
    TransformOf(parent).SetLocalPosition(Vector3f(100, 0, 0));
    // Moved and turned, so that a pose wrongly taken as relative to the parent would end up far
    // from (1, 2, 3).
    TransformOf(parent).SetLocalRotation(AxisAngle(Vector3f(0, 1, 0), 1.0f));
    CloneEvents().clear();
    GameObject& placed = Kept<GameObject>(InstantiateObjectWithParent(source, TransformOf(parent), Vector3f(1, 2, 3), rotation));
    EXPECT_EQ(TransformOf(placed).GetParent(), &TransformOf(parent));
    ExpectNear(TransformOf(placed).GetPosition(), Vector3f(1, 2, 3));
    ExpectSameRotation(TransformOf(placed).GetRotation(), rotation);
}

TEST_F(CloneObjectTests, InstantiateUnderADyingParentReportsAndPlacesWithoutParent)
{
    GameObject& parent = objects.Make("Parent");
    GameObject& source = objects.Make("Source");
    // Only marks the parent. It still exists, so its child count can be read below.
    parent.MarkBeingDestroyed();

    CapturedLog log;
    GameObject& clone = Kept<GameObject>(InstantiateObjectWithParent(source, TransformOf(parent), Vector3f(4, 5, 6), Quaternionf::identity));
    EXPECT_EQ(log.CountContaining("Cannot instantiate objects with a parent which is being destroyed. New object will be created without a parent."), 1u);
    EXPECT_EQ(TransformOf(clone).GetParent(), nullptr);
    EXPECT_EQ(TransformOf(parent).GetChildrenCount(), 0);
    // The given pose is a world pose, so it holds without the parent too.
    ExpectNear(TransformOf(clone).GetPosition(), Vector3f(4, 5, 6));
}

TEST_F(CloneObjectTests, CloneWithParentAttachesEvenToADyingParent)
{
    GameObject& parent = objects.Make("Parent");
    GameObject& source = objects.Make("Source");
    parent.MarkBeingDestroyed();
    CapturedLog log;
    // Unlike InstantiateObjectWithParent, this call neither reports the parent's state nor drops
    // the parent. The clone is not passed to Kept, as it now hangs under a parent that the fixture
    // made.
    Object* clone = CloneObjectWithParent(source, TransformOf(parent), false);
    EXPECT_TRUE(log.Entries().empty());
    ASSERT_EQ(TransformOf(parent).GetChildrenCount(), 1);
    EXPECT_EQ(&TransformOf(parent).GetChild(0).GetGameObject(), clone);
}

TEST(TempRemapTableTests, SortedLookupAnswersClonesAndLeavesOthers)
{
    TempRemapTable table;
    // Out of order and of both signs, so that sorting has work to do. The clone ID is source * 10
    // - 1, for instance 119 for 12 and -401 for -40, and none of these equals a source.
    const InstanceID sources[] = {-40, 12, -6, 100, -100, 8};
    for (InstanceID source : sources)
        table.Add(source, source * 10 - 1);
    // Has to come after the last Add and before the lookups. The sources then read -100, -40, -6,
    // 8, 12, 100; the strict comparison below would also fail on a duplicate.
    table.Sort();
    for (size_t i = 1; i < table.size(); ++i)
        EXPECT_LT(table.begin()[i - 1].source, table.begin()[i].source);

    RemapFunctorTempRemapTable functor(table);
    for (InstanceID source : sources)
        EXPECT_EQ(functor.GenerateInstanceID(source, kMetaFlagNone), source * 10 - 1);
    // Zero, values that fall between entries, and one beyond each end. The table answers these
    // with no ID, while the functor gives the ID back unchanged, which is what keeps references to
    // objects outside a copy.
    for (InstanceID other : {0, -2, 7, 101, -101})
    {
        EXPECT_EQ(table.FindClone(other), kInstanceIDNone);
        EXPECT_EQ(functor.GenerateInstanceID(other, kMetaFlagStrongReference), other);
    }
}
} // namespace
