/*
 * Guards the counter that tells caches when the shape of the object model has changed. One test
 * applies a table of changes, each to a newly built scene, and expects the count to differ
 * afterwards; the other makes edits that leave the shape alone and expects it to stand still. A
 * new operation that alters components, children or activity belongs in the table.
 */
#include <gtest/gtest.h>

#include <functional>

#include "Runtime/Core/Objects/ObjectStructureVersion.h"
#include "Tests/Runtime/Core/GameObjects/GameObjectTestClasses.h"

// Caches of what the object model answers about its shape (the UI layout
// keeps each rect's components and children) hold while the structure
// count stands still: every change to those answers must move it.
namespace object_structure_version_cases
{
class ObjectStructureVersionTest : public ::testing::Test, public GameObjectFixture
{
protected:
    // parent > a (with a behaviour), b; and another root.
    struct Scene
    {
        GameObject* parent;
        GameObject* a;
        GameObject* b;
        GameObject* other;
        RecordingBehaviour* behaviour;
    };
    Scene MakeScene()
    {
        Scene scene{&MakeGameObject("parent"), &MakeGameObject("a"), &MakeGameObject("b"), &MakeGameObject("other"), nullptr};
        // The order of these two calls makes `a` child 0 and `b` child 1. The sibling case depends
        // on it: moving `b` to index 0 is a change only because it starts at 1.
        TransformOf(*scene.a).SetParent(&TransformOf(*scene.parent));
        TransformOf(*scene.b).SetParent(&TransformOf(*scene.parent));
        scene.behaviour = &Add<RecordingBehaviour>(*scene.a, "behaviour");
        return scene;
    }
};

TEST_F(ObjectStructureVersionTest, EveryChangeToComponentsChildrenOrActivityMovesTheCount)
{
    struct Case
    {
        const char* change;
        // The fixture is passed in because the captureless lambdas below have no `this`. Those
        // that take it as auto& must write `t.template Add<...>`, since the type of t is not yet
        // known when the template is parsed.
        std::function<void(ObjectStructureVersionTest&, Scene&)> apply;
    };
    const Case cases[] = {
        {"a behaviour disabled", [](auto&, Scene& s) { s.behaviour->SetEnabled(false); }},
        {"a game object deactivated", [](auto&, Scene& s) { s.a->SetActive(false); }},
        {"a parent deactivated", [](auto&, Scene& s) { s.parent->SetActive(false); }},
        {"a component added", [](auto& t, Scene& s) { t.template Add<RecordingComponent>(*s.b, "added"); }},
        {"a component destroyed", [](auto&, Scene& s) { DestroyObjectChecked(s.behaviour); }},
        {"a child destroyed", [](auto&, Scene& s) { DestroyObjectChecked(s.b); }},
        {"a child moved to another parent", [](auto& t, Scene& s) { t.TransformOf(*s.b).SetParent(&t.TransformOf(*s.other)); }},
        {"a child made a root", [](auto& t, Scene& s) { t.TransformOf(*s.a).SetParent(nullptr); }},
        {"a child given a new place among its siblings", [](auto& t, Scene& s) { t.TransformOf(*s.b).SetSiblingIndex(0); }},
        {"a transform's links repaired", [](auto& t, Scene& s) { t.TransformOf(*s.parent).CheckConsistency(); }},
        {"a game object's state copied", [](auto&, Scene& s) { s.other->CopyStateFrom(*s.a); }},
    };
    for (const Case& c : cases)
    {
        // Several cases destroy or move objects, so each one gets its own scene. The count is read
        // only after the building, which adds components and children and so moves it as well.
        Scene scene = MakeScene();
        const uint64_t before = ObjectStructureVersion::Current();
        c.apply(*this, scene);
        // Only a difference is required, not a step of one, as a single change may move the count
        // several times. The text names the failing row.
        EXPECT_NE(ObjectStructureVersion::Current(), before) << c.change;
    }
}

TEST_F(ObjectStructureVersionTest, AChangeThatLeavesTheShapeAloneNeedNotMoveIt)
{
    Scene scene = MakeScene();
    const uint64_t before = ObjectStructureVersion::Current();
    scene.a->SetName("renamed");
    TransformOf(*scene.a).SetLocalPosition(Vector3f(1.0f, 2.0f, 3.0f));
    // Unlike the disabling in the table above, this sets the value the behaviour already has, so
    // no answer about the shape changes.
    scene.behaviour->SetEnabled(true);  // it already is
    EXPECT_EQ(ObjectStructureVersion::Current(), before) << "a cache of the shape stays good across these";
}
}
