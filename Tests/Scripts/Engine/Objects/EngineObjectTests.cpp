/*
 * Checks how script wrappers of engine objects behave while their native object lives and after it
 * is destroyed. A wrapper reaches its native object through m_NativePtr, and it remains a usable
 * script object once that native object is gone, so the tests can still compare it, query it and
 * pass it on. Objects are destroyed with the immediate form so that the very next line sees the
 * dead state. Expected failures are script exceptions, which CatchScriptingException turns into a
 * class name and a message.
 */
#include <atomic>
#include <thread>
#include <vector>

#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "PlatformLayer/Vurdel/VurdelRuntime.h"
#include "Runtime/Core/GameObjects/Transform/Transform.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Quaternion.h"
#include "Tests/Scripts/Engine/Objects/ScriptObjectTest.h"
#include "Tests/Support/Vurdel/VurdelTestSupport.h"

using namespace KestuEngine;

namespace
{
using EngineObjects = ScriptObjectTest;

TEST_F(EngineObjects, ADestroyedObjectEqualsNullAndRaisesAnEmptyNullReference)
{
    GameObject_t* go = NewGameObject("Doomed");
    ASSERT_TRUE(Object_op_Implicit(go));
    // Read this while the object lives: after destruction the same query gives 0.
    const int32_t id = Object_GetObjectInstanceID(go);
    EXPECT_EQ(id, static_cast<Object*>(go->m_NativePtr)->GetInstanceID());
    EXPECT_FALSE(Object_op_Equality(go, nullptr));
    EXPECT_FALSE(Object_Equals(go, nullptr));

    // Only the native object goes away here. The wrapper is not null as a pointer, yet from now on
    // each form of comparison below treats it as null, with the wrapper on either side.
    Object_DestroyImmediate1(go);
    EXPECT_TRUE(Object_op_Equality(go, nullptr));
    EXPECT_TRUE(Object_op_Equality(nullptr, go));
    EXPECT_FALSE(Object_op_Inequality(go, nullptr));
    EXPECT_FALSE(Object_op_Implicit(go));
    EXPECT_TRUE(Object_Equals(go, nullptr));
    EXPECT_FALSE(Object_HasNativeObject(go));
    EXPECT_EQ(Object_GetObjectInstanceID(go), 0);
    // Reading the name needs the native object, so it raises, whereas the comparisons and the ID
    // query above answer without an exception.
    const CaughtScriptingException caught = CatchScriptingException([&] { Object_get_name(go); });
    EXPECT_EQ(caught.className, "System.NullReferenceException");
    EXPECT_EQ(caught.message, "");
    // Destroying it again does nothing visible.
    EXPECT_FALSE(CatchScriptingException([&] { Object_Destroy1(go); }).Raised());
}

TEST_F(EngineObjects, ComparisonsFollowReferencesAndLiveness)
{
    GameObject_t* first = NewGameObject("First");
    GameObject_t* second = NewGameObject("Second");
    GameObject_t* alias = first;
    EXPECT_TRUE(Object_op_Equality(first, alias));
    EXPECT_FALSE(Object_op_Equality(first, second));
    EXPECT_TRUE(Object_op_Equality(nullptr, nullptr));
    // A string is no engine object, so it never matches. It is not treated as null either: the
    // dead object below equals null but still differs from the string.
    EXPECT_FALSE(Object_Equals(first, String("a")));
    EXPECT_TRUE(Object_Equals(first, alias));

    Object_DestroyImmediate1(first);
    Object_DestroyImmediate1(second);
    // Two dead objects each equal null, never each other.
    EXPECT_TRUE(Object_op_Equality(first, nullptr));
    EXPECT_TRUE(Object_op_Equality(second, nullptr));
    // Equality is therefore not transitive: first equals null and null equals second, but first
    // does not equal second. Code that groups or removes objects by equality must not assume
    // otherwise.
    EXPECT_FALSE(Object_op_Equality(first, second));
    EXPECT_FALSE(Object_Equals(first, second));
    EXPECT_FALSE(Object_Equals(first, String("a")));
    // A dead wrapper gives false here, but a null reference raises, so callers have to test for
    // null first.
    const CaughtScriptingException caught = CatchScriptingException([] { Object_HasNativeObject(nullptr); });
    EXPECT_EQ(caught.className, "System.NullReferenceException");
}

TEST_F(EngineObjects, TheInstanceIDIsReadFromTheEngineObjectAfterOneQuery)
{
    GameObject& native = MakeGameObject("Counted");
    GameObject_t* managed = Wrap<GameObject_t>(native);
    EXPECT_EQ(Object_GetObjectInstanceID(managed), native.GetInstanceID());
    // The value depends on the layout of the native class. A member placed ahead of the ID would
    // move it and make this check fail.
    EXPECT_EQ(KestuEngine::Object_GetOffsetOfInstanceIDInCPlusPlusObject(), 8);
    // Threads asking first together store the same offset.
    std::atomic<int32_t> mismatches{0};
    // The workers only count mismatches, 4 threads with 1000 reads each, and the check waits until
    // all have been joined. The join must come before the end of the test because the lambdas hold
    // its locals by reference.
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
    {
        threads.emplace_back([&] {
            // A thread has to be attached to the domain before it uses script objects, and it
            // detaches before it ends.
            VurdelThread* attached = vurdel_thread_attach(vurdel_domain_get());
            for (int i = 0; i < 1000; ++i)
                mismatches += Object_GetObjectInstanceID(managed) != native.GetInstanceID() ? 1 : 0;
            vurdel_thread_detach(attached);
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(mismatches.load(), 0);
    // Only stability is required: two calls agree, whatever the number is.
    EXPECT_EQ(Object_GetHashCode(managed), Object_GetHashCode(managed));
}

TEST_F(EngineObjects, InstantiateChecksItsArgumentOnlyWhereTheFormSays)
{
    const CaughtScriptingException plain = CatchScriptingException([] { Object_Instantiate(static_cast<Object_t*>(nullptr)); });
    EXPECT_EQ(plain.className, "System.ArgumentException");
    EXPECT_EQ(plain.message, "The Object you want to instantiate is null.");

    // With a null source this form does not raise the ArgumentException of the plain and placed
    // forms. It fails with a null reference and an empty message instead, so the two kinds of
    // failure must stay distinct.
    const CaughtScriptingException withoutParent = CatchScriptingException([] { Object_InstantiateParent(nullptr, nullptr); });
    EXPECT_EQ(withoutParent.className, "System.NullReferenceException");
    EXPECT_EQ(withoutParent.message, "");

    const CaughtScriptingException placed = CatchScriptingException(
        [] { Object_InstantiateAt(nullptr, Vector3_t{0.0f, 0.0f, 0.0f}, Quaternion_t{0.0f, 0.0f, 0.0f, 1.0f}); });
    EXPECT_EQ(placed.className, "System.ArgumentException");

    // A dead source passes the reference test and fails in the engine.
    GameObject_t* dead = NewGameObject("Dead");
    Object_DestroyImmediate1(dead);
    EXPECT_EQ(CatchScriptingException([&] { Object_Instantiate(static_cast<Object_t*>(dead)); }).className, "System.NullReferenceException");
}

TEST_F(EngineObjects, AClonesNameEndsInCloneAndTheGenericFormsCast)
{
    GameObject_t* source = NewGameObject("Rock");
    // The generic form returns the type of its source, so the result needs no cast.
    GameObject_t* clone = Object_Instantiate_T(source);
    ASSERT_TRUE(Object_op_Implicit(clone));
    EXPECT_EQ(Text(Object_get_name(clone)), "Rock(Clone)");
    EXPECT_NE(clone, source);
    // The clones come from the engine and not from the fixture's helpers, so the test destroys
    // each one itself.
    Object_DestroyImmediate1(clone);

    Transform_t* parent = GameObject_get_transform(NewGameObject("Parent"));
    GameObject_t* placed = Object_Instantiate_T(source, Vector3_t{1.0f, 2.0f, 3.0f}, Quaternion_get_identity(), parent);
    ASSERT_TRUE(Object_op_Implicit(placed));
    auto* native = static_cast<GameObject*>(placed->m_NativePtr);
    // The parent is compared on the native side, pointer to pointer, so this does not depend on
    // which wrapper a script call would return.
    EXPECT_EQ(native->QueryComponent<Transform>()->GetParent(), static_cast<Transform*>(parent->m_NativePtr));
    Object_DestroyImmediate1(placed);
}

TEST_F(EngineObjects, FindingObjectsOfATypeWithoutInstancesGivesNull)
{
    VurdelReflectionType* other = vurdel_type_get_object(vurdel_class_get_type(image.other));
    EXPECT_EQ(Object_FindFirstObjectOfType(other), nullptr);
    EXPECT_EQ(Object_FindFirstObjectOfType_T<Other_t>(), nullptr);
    // The array form answers differently from the single form when nothing matches: an array of
    // length 0 and not null. Its class must still be the one-dimensional array of the searched
    // type, because callers index it as such.
    VurdelArray* none = Object_FindObjectsOfType_T<Other_t>();
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->maxLength, 0u);
    EXPECT_EQ(vurdel_object_get_class(none), vurdel_array_class_get(image.other, 1));

    GameObject& holder = MakeGameObject("Holder");
    Probe_t* probe = AddProbe(holder, 1);
    // Pointers are compared, so the search has to return the very wrapper that AddProbe made and
    // not a second one for the same component.
    EXPECT_EQ(Object_FindFirstObjectOfType_T<Probe_t>(), probe);
    // A type the engine cannot search: no array, so reading it raises.
    EXPECT_EQ(CatchScriptingException([] { Object_FindFirstObjectOfType(nullptr); }).className, "System.NullReferenceException");
}

TEST_F(EngineObjects, NamesAndDescriptionsGoThroughTheEngine)
{
    GameObject_t* go = NewGameObject("Named");
    Object_set_name(go, String("Renamed"));
    EXPECT_EQ(Text(Object_get_name(go)), "Renamed");
    // The description is the current name followed by the full type name in parentheses, so it
    // follows the rename above.
    EXPECT_EQ(Text(Object_ToString(go)), "Renamed (KestuEngine.GameObject)");
    EXPECT_TRUE(KestuEngine::Object_DoesObjectWithInstanceIDExist(Object_GetObjectInstanceID(go)));
    Object_set_hideFlags(go, 1);
    EXPECT_EQ(Object_get_hideFlags(go), 1);
    EXPECT_FALSE(CatchScriptingException([] { Object_EnsureRunningOnMainThread(); }).Raised());
    // A null name is accepted and still gives a live object.
    GameObject_t* unnamed = NewGameObject(nullptr);
    EXPECT_TRUE(Object_op_Implicit(unnamed));
}
}
