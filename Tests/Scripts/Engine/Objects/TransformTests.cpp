/*
 * Checks the script-facing Transform functions against live engine components. A test makes game
 * objects through the fixture, wraps their Transform for script use, changes it through one
 * function and reads the result back through another. Positions are compared within a tolerance
 * and rotations with the script's own quaternion equality. The later tests turn to the hierarchy:
 * parents, child enumeration and the error raised when an index or an enumerator points at no
 * child.
 */
#include <string>
#include <vector>

#include "Runtime/Core/GameObjects/Transform/Transform.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Quaternion.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Engine/Vector.h"
#include "Tests/Scripts/Engine/Objects/ScriptObjectTest.h"

using namespace KestuEngine;

namespace
{
using ScriptTransform = ScriptObjectTest;

// Compares component by component with a margin of 1e-5, because rotated positions come out of
// floating-point trigonometry and rarely land exactly on whole numbers.
void ExpectNear(Vector3_t actual, Vector3_t expected)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-5f);
    EXPECT_NEAR(actual.y, expected.y, 1e-5f);
    EXPECT_NEAR(actual.z, expected.z, 1e-5f);
}

TEST_F(ScriptTransform, TranslateIsSelfRelativeUnlessTheWorldIsAsked)
{
    Transform_t* t = Wrap<Transform_t>(*MakeGameObject("Mover").QueryComponent<Transform>());
    // A yaw of 90 degrees turns the local x axis onto world -z. The self-relative step of (1, 0,
    // 0) therefore ends at (0, 0, -1), while the same step in world space adds 1 to x and gives
    // (1, 0, -1).
    Transform_set_rotation(t, Quaternion_Euler(0.0f, 90.0f, 0.0f));
    Transform_Translate1(t, Vector3_t{1.0f, 0.0f, 0.0f});
    ExpectNear(Transform_get_position(t), Vector3_t{0.0f, 0.0f, -1.0f});
    Transform_Translate(t, Vector3_t{1.0f, 0.0f, 0.0f}, 0);
    ExpectNear(Transform_get_position(t), Vector3_t{1.0f, 0.0f, -1.0f});
    // Any space but the world is the transform's own.
    Transform_Translate(t, Vector3_t{1.0f, 0.0f, 0.0f}, 2);
    ExpectNear(Transform_get_position(t), Vector3_t{1.0f, 0.0f, -2.0f});
}

TEST_F(ScriptTransform, RotateIsWorldRelativeUnlessExactlySelf)
{
    Transform_t* a = Wrap<Transform_t>(*MakeGameObject("A").QueryComponent<Transform>());
    Transform_t* b = Wrap<Transform_t>(*MakeGameObject("B").QueryComponent<Transform>());
    for (Transform_t* t : {a, b})
        Transform_set_rotation(t, Quaternion_Euler(30.0f, 0.0f, 0.0f));
    // Space 0 is the world, and 2 is neither world nor self. Both must put the new turn on the
    // left of the old rotation, Euler(0, 45, 0) * Euler(30, 0, 0), which differs from a turn about
    // the tilted local axis.
    Transform_Rotate(a, Vector3_t{0.0f, 45.0f, 0.0f}, 0);
    Transform_Rotate(b, Vector3_t{0.0f, 45.0f, 0.0f}, 2);
    EXPECT_TRUE(Quaternion_op_Equality(Transform_get_rotation(a), Transform_get_rotation(b)));
    EXPECT_TRUE(Quaternion_op_Equality(Transform_get_rotation(a),
                                       Quaternion_op_Multiply(Quaternion_Euler(0.0f, 45.0f, 0.0f), Quaternion_Euler(30.0f, 0.0f, 0.0f))));
    // Turning b alone must break the equality, which also shows that the comparisons above can
    // fail.
    Transform_Rotate1(b, Vector3_t{0.0f, 0.0f, 10.0f});
    EXPECT_FALSE(Quaternion_op_Equality(Transform_get_rotation(a), Transform_get_rotation(b)));
}

TEST_F(ScriptTransform, RotateAroundMovesInScriptAndTurnsInTheEngine)
{
    Transform_t* t = Wrap<Transform_t>(*MakeGameObject("Orbiter").QueryComponent<Transform>());
    const Vector3_t point{5.0f, 1.0f, 5.0f};
    // The offset from the point is (1, 0, 0). A quarter turn about y carries it to (0, 0, -1), so
    // the position becomes (5, 1, 4), and the object's own rotation takes the same 90 degrees.
    Transform_set_position(t, Vector3_t{6.0f, 1.0f, 5.0f});
    Transform_RotateAround(t, point, Vector3_t{0.0f, 1.0f, 0.0f}, 90.0f);
    ExpectNear(Transform_get_position(t), Vector3_t{5.0f, 1.0f, 4.0f});
    EXPECT_TRUE(Quaternion_op_Equality(Transform_get_rotation(t), Quaternion_Euler(0.0f, 90.0f, 0.0f)));
}

TEST_F(ScriptTransform, DirectionsAndTheRootsParent)
{
    Transform_t* t = Wrap<Transform_t>(*MakeGameObject("Plain").QueryComponent<Transform>());
    ExpectNear(Transform_get_forward(t), Vector3_t{0.0f, 0.0f, 1.0f});
    ExpectNear(Transform_get_up(t), Vector3_t{0.0f, 1.0f, 0.0f});
    EXPECT_EQ(Transform_get_parent(t), nullptr);

    Transform_t* parent = Wrap<Transform_t>(*MakeGameObject("Parent").QueryComponent<Transform>());
    Transform_set_parent(t, parent);
    // This compares pointers: the parent handed back has to be the same script object that was
    // passed in, not a second wrapper for the same component.
    EXPECT_EQ(Transform_get_parent(t), parent);
    EXPECT_TRUE(Transform_IsChildOf(t, parent));
    EXPECT_TRUE(log.Entries().empty());
}

TEST_F(ScriptTransform, EnumerationFollowsTheChildrenAsTheyAre)
{
    GameObject& parent = MakeGameObject("Parent");
    std::vector<GameObject*> children;
    for (const char* name : {"c0", "c1", "c2"})
        children.push_back(&MakeGameObject(name, &parent));
    Transform_t* t = Wrap<Transform_t>(*parent.QueryComponent<Transform>());

    TransformEnumerator_t* all = Transform_GetEnumerator(t);
    std::vector<std::string> names;
    // The enumerator starts before the first child, so MoveNext has to succeed once before Current
    // may be read.
    while (TransformEnumerator_MoveNext(all))
        names.push_back(Text(Object_get_name(Component_get_gameObject(static_cast<Component_t*>(TransformEnumerator_get_Current(all))))));
    EXPECT_EQ(names, (std::vector<std::string>{"c0", "c1", "c2"}));

    TransformEnumerator_t* changing = Transform_GetEnumerator(t);
    ASSERT_TRUE(TransformEnumerator_MoveNext(changing));
    // The enumerator stands on c0 when c1 goes. The children are then c0 and c2, so the next step,
    // to position 1, finds c2, and the step after it ends because the count is now 2.
    Object_DestroyImmediate1(Wrap(*children[1]));
    ASSERT_TRUE(TransformEnumerator_MoveNext(changing));
    EXPECT_EQ(Text(Object_get_name(Component_get_gameObject(static_cast<Component_t*>(TransformEnumerator_get_Current(changing))))), "c2");
    EXPECT_FALSE(TransformEnumerator_MoveNext(changing));
}

TEST_F(ScriptTransform, AChildOutsideTheChildrenRaises)
{
    GameObject& parent = MakeGameObject("Parent");
    MakeGameObject("Only", &parent);
    Transform_t* t = Wrap<Transform_t>(*parent.QueryComponent<Transform>());
    EXPECT_EQ(Transform_get_childCount(t), 1);
    // With one child, 0 is the sole valid index; 1 is the first past the end and -1 the first
    // below the range.
    for (int32_t index : {1, -1})
    {
        const CaughtScriptingException caught = CatchScriptingException([&] { Transform_GetChild(t, index); });
        EXPECT_EQ(caught.className, "KestuEngine.KestuException") << index;
        EXPECT_EQ(caught.message, "Transform child out of bounds") << index;
    }
    // Reading Current before any MoveNext is a position before the first child and raises the same
    // error as a bad index.
    TransformEnumerator_t* early = Transform_GetEnumerator(t);
    EXPECT_EQ(CatchScriptingException([&] { TransformEnumerator_get_Current(early); }).message, "Transform child out of bounds");
}
}
