/*
 * Exercises the script calls for objects, game objects, components, transforms and script
 * behaviours, mostly by registered name. A test builds native objects through the fixture, wraps
 * them for managed code, makes a call and then compares the native state, the returned wrapper,
 * the log or the raised exception. Much of it pins how failures are told apart: some calls log and
 * go on, some raise, and the exception class and message depend on whether the object, an argument
 * or the state is at fault. Destruction tests also depend on frames being run, since destroying
 * through script is deferred.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <future>
#include <string>
#include <thread>

#include "Runtime/Core/GameObjects/DestroyingObjects.h"
#include "Runtime/Core/GameObjects/Transform/Transform.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Core/Objects/Object.h"
#include "Runtime/Scripting/Bindings/ObjectModelBindings.h"
#include "Runtime/Scripting/InternalCalls/InternalCallRegistry.h"
#include "Runtime/Scripting/ScriptingArrays.h"
#include "Runtime/Scripting/ScriptingClasses.h"
#include "Runtime/Scripting/ScriptingObjects.h"
#include "Runtime/Scripting/ScriptingStrings.h"
#include "Tests/Runtime/Scripting/Bindings/BindingTestSupport.h"
#include "Tests/Support/ObjectModel/ObjectModelTestEnvironment.h"
#include "Tests/Support/Vurdel/EngineImage/TestEngineImage.h"
#include "Tests/Support/Vurdel/VurdelTestSupport.h"

namespace
{
using ObjectModelBindings = BindingTest;

std::string Text(ScriptingStringPtr string)
{
    // The converted string is a temporary that ends with this statement; returning a std::string
    // copies its characters before that.
    return ScriptingStringToString(string).c_str();
}

TEST_F(ObjectModelBindings, EveryNameOfTheFamilyResolvesToItsBody)
{
    using Table = InternalCallTable<ObjectModelInternalCalls>;
    // Checked while compiling, so a changed number of calls stops the build before any test runs.
    static_assert(Table::count == 102);
    for (const char* name : Table::names)
        EXPECT_NE(ResolveInternalCall(name), nullptr) << name;
    // Two registered names share one body, so a change to Destroy also changes DestroyObject.
    EXPECT_EQ(ResolveInternalCall("KestuEngine.Object::DestroyObject"), ResolveInternalCall("KestuEngine.Object::Destroy"));
}

TEST_F(ObjectModelBindings, DestroyOfAGoneObjectDoesNothingWhileItsNameRaisesTheEmptyNullReference)
{
    GameObject& gameObject = MakeGameObject("Gone");
    ScriptingObjectPtr managed = Wrap(gameObject);
    // With its components: the game object alone would leave its transform behind.
    DestroyObjectChecked(&gameObject);
    // The managed wrapper outlives its native object and now points to nothing, which is the state
    // under test. The gameObject reference must not be used from here on.
    ASSERT_EQ(NativeOf(managed), nullptr);

    // Neither a wrapper without native object nor a plain null raises or logs here, with or
    // without a delay.
    EXPECT_FALSE(CatchScriptingException([&] { CallInternalCall<void>("KestuEngine.Object::Destroy", managed, 0.0f); }).Raised());
    EXPECT_FALSE(CatchScriptingException([&] { CallInternalCall<void>("KestuEngine.Object::Destroy", ScriptingObjectPtr(nullptr), 1.0f); }).Raised());
    EXPECT_TRUE(log.Entries().empty());
    // The same wrapper that Destroy accepted is an error for a call that needs the native object.
    // The exception carries an empty message, unlike the argument failures in other tests.
    const CaughtScriptingException caught = CatchScriptingException([&] { CallInternalCall<ScriptingStringPtr>("KestuEngine.Object::get_name", managed); });
    EXPECT_EQ(caught.className, "System.NullReferenceException");
    EXPECT_EQ(caught.message, "");
}

TEST_F(ObjectModelBindings, DestroyWithoutDelayDisablesTheBehavioursOfTheObjectAndItsDirectChildrenAtOnce)
{
    GameObject& root = MakeGameObject("Root");
    GameObject& child = MakeGameObject("Child", &root);
    GameObject& grandchild = MakeGameObject("Grandchild", &child);
    VurdelBehaviour& onRoot = AddMover(root);
    VurdelBehaviour& onChild = AddMover(child);
    VurdelBehaviour& onGrandchild = AddMover(grandchild);
    // The ID is kept because it can still be looked up once the object is gone, when the root
    // reference can no longer be used.
    const InstanceID rootID = root.GetInstanceID();

    CallInternalCall<void>("KestuEngine.Object::Destroy", Wrap(root), 0.0f);
    EXPECT_FALSE(onRoot.GetEnabled());
    EXPECT_FALSE(onChild.GetEnabled());
    // Disabling stops at the direct children, so the grandchild stays enabled even though it is
    // going to be destroyed along with the root's hierarchy.
    EXPECT_TRUE(onGrandchild.GetEnabled());
    // Only the disabling is immediate. The object can still be found until the frame below carries
    // out the destruction.
    EXPECT_EQ(Object::IDToPointer(rootID), &root);

    RunFrame();
    EXPECT_EQ(Object::IDToPointer(rootID), nullptr);
}

TEST_F(ObjectModelBindings, DestroyWithADelayDisablesNothingEarly)
{
    GameObject& root = MakeGameObject("Root");
    VurdelBehaviour& behaviour = AddMover(root);
    const InstanceID id = root.GetInstanceID();
    CallInternalCall<void>("KestuEngine.Object::Destroy", Wrap(root), 1.0f);
    EXPECT_TRUE(behaviour.GetEnabled());
    // Frames of 0.25 s: the time manager clamps longer steps.
    for (int frame = 0; frame < 3; ++frame)
        RunFrame(0.25);
    // Three frames make 0.75 s, still short of the delay of 1 s.
    EXPECT_EQ(Object::IDToPointer(id), &root);
    RunFrame(0.25);
    RunFrame(0.25);
    // Five frames make 1.25 s. The fifth leaves a margin, so the test does not depend on whether
    // an object goes exactly at 1 s or in the frame after.
    EXPECT_EQ(Object::IDToPointer(id), nullptr);
}

TEST_F(ObjectModelBindings, GetChildOutsideTheChildrenRaises)
{
    GameObject& parent = MakeGameObject("Parent");
    GameObject& child = MakeGameObject("Child", &parent);
    ScriptingObjectPtr transform = Wrap(*parent.QueryComponent<Transform>());
    ASSERT_EQ(CallInternalCall<int32_t>("KestuEngine.Transform::get_childCount", transform), 1);
    EXPECT_EQ(NativeOf(CallInternalCall<ScriptingObjectPtr>("KestuEngine.Transform::GetChild", transform, int32_t(0))),
              child.QueryComponent<Transform>());
    // With one child the only valid index is 0. Index 1 is the first beyond the end and -1 lies
    // below the start.
    for (int32_t index : {1, -1})
    {
        const CaughtScriptingException caught =
            CatchScriptingException([&] { CallInternalCall<ScriptingObjectPtr>("KestuEngine.Transform::GetChild", transform, index); });
        EXPECT_EQ(caught.className, "KestuEngine.KestuException") << index;
        EXPECT_EQ(caught.message, "Transform child out of bounds") << index;
    }
}

TEST_F(ObjectModelBindings, AnEmptyTagIsLoggedByCompareTagAndRaisedByFindGameObjectsWithTag)
{
    GameObject& gameObject = MakeGameObject("Tagged");
    ScriptingObjectPtr managed = Wrap(gameObject);
    // The failure is logged and the answer is an ordinary false, so a script that compares with an
    // empty tag carries on.
    EXPECT_FALSE(CallInternalCall<bool>("KestuEngine.GameObject::CompareTag", managed, String("")));
    ASSERT_EQ(log.Entries().size(), 1u);
    EXPECT_EQ(log.Entries()[0].message, "Tag: tag name is null or empty.");
    // The log entry names the object the call was made on. The search below has no such object,
    // and raises instead.
    EXPECT_EQ(log.Entries()[0].instanceID, gameObject.GetInstanceID());

    const CaughtScriptingException caught =
        CatchScriptingException([] { CallInternalCall<ScriptingArrayPtr>("KestuEngine.GameObject::FindGameObjectsWithTag", String("")); });
    EXPECT_EQ(caught.className, "System.ArgumentException");
    EXPECT_EQ(caught.message, "Tag: tag name is null or empty.");
}

TEST_F(ObjectModelBindings, TagsAreStoredComparedAndFound)
{
    GameObject& player = MakeGameObject("Hero");
    MakeGameObject("Extra");
    // Gets the same tag as the player but is inactive, so the search further down has to leave it
    // out.
    GameObject& hidden = MakeGameObject("Hidden", nullptr, false);
    ScriptingObjectPtr managed = Wrap(player);
    CallInternalCall<void>("KestuEngine.GameObject::set_tag", managed, String("Player"));
    CallInternalCall<void>("KestuEngine.GameObject::set_tag", Wrap(hidden), String("Player"));
    EXPECT_EQ(Text(CallInternalCall<ScriptingStringPtr>("KestuEngine.GameObject::get_tag", managed)), "Player");
    EXPECT_TRUE(CallInternalCall<bool>("KestuEngine.GameObject::CompareTag", managed, String("Player")));
    EXPECT_FALSE(CallInternalCall<bool>("KestuEngine.GameObject::CompareTag", managed, String("Respawn")));

    // An undefined name is logged and leaves the tag as it was.
    CallInternalCall<void>("KestuEngine.GameObject::set_tag", managed, String("Nobody"));
    EXPECT_EQ(log.CountContaining("Tag: Nobody is not defined."), 1u);
    // The failed set kept the number stored for "Player": the tag is neither cleared nor replaced
    // by a default.
    EXPECT_EQ(player.GetTag(), 6u);

    ScriptingArrayPtr found = CallInternalCall<ScriptingArrayPtr>("KestuEngine.GameObject::FindGameObjectsWithTag", String("Player"));
    // Two objects carry the tag, but the inactive one is not reported, so the length is 1.
    ASSERT_EQ(ScriptingArrayLength(found), 1u);
    EXPECT_EQ(NativeOf(*ScriptingArrayGetReference(found, 0)), &player);
    // The array is typed by game object and not by a general object class, so managed code can use
    // it as an array of game objects.
    EXPECT_EQ(ScriptingObjectGetClass(reinterpret_cast<ScriptingObjectPtr>(found)), ScriptingArrayClassGet(GetTestEngineImage().gameObject, 1));
    // A defined tag without results gives an array of length zero and not null. The object
    // "Extra", which was not given a tag, is not reported for this name either.
    EXPECT_EQ(ScriptingArrayLength(CallInternalCall<ScriptingArrayPtr>("KestuEngine.GameObject::FindGameObjectsWithTag", String("Untagged"))), 0u);
    const CaughtScriptingException undefined =
        CatchScriptingException([] { CallInternalCall<ScriptingArrayPtr>("KestuEngine.GameObject::FindGameObjectsWithTag", String("Nobody")); });
    // An undefined name raises in a search, while set_tag merely logs it. The class also differs
    // from the ArgumentException for an empty name, so callers can tell the two mistakes apart.
    EXPECT_EQ(undefined.className, "KestuEngine.KestuException");
    EXPECT_EQ(undefined.message, "Tag: Nobody is not defined.");
}

TEST_F(ObjectModelBindings, ATagValueWithoutANameRaises)
{
    GameObject& gameObject = MakeGameObject("Odd");
    // Sets the number natively, past the name lookup of the script call, which is how a game
    // object can end up with a tag value that has no name.
    gameObject.SetTag(4);
    const CaughtScriptingException caught =
        CatchScriptingException([&] { CallInternalCall<ScriptingStringPtr>("KestuEngine.GameObject::get_tag", Wrap(gameObject)); });
    EXPECT_EQ(caught.className, "KestuEngine.KestuException");
    EXPECT_EQ(caught.message, "GameObject has undefined tag!");
}

TEST_F(ObjectModelBindings, SetParentWithoutWorldPositionKeepsTheLocalValuesWhileParentInternalKeepsTheWorldPlacement)
{
    GameObject& parent = MakeGameObject("Parent");
    Transform& parentTransform = *parent.QueryComponent<Transform>();
    // The offset of 10 and the scale of 2 make local and world values differ, so the two ways of
    // parenting give different results.
    parentTransform.SetLocalPosition(Vector3f(10.0f, 0.0f, 0.0f));
    parentTransform.SetLocalScale(Vector3f(2.0f, 2.0f, 2.0f));
    ScriptingObjectPtr parentManaged = Wrap(parentTransform);

    Transform& local = *MakeGameObject("Local").QueryComponent<Transform>();
    local.SetLocalPosition(Vector3f(1.0f, 2.0f, 3.0f));
    // False keeps the local values, so the object moves in the world: local (1, 2, 3) under this
    // parent lands at (10 + 2 * 1, 2 * 2, 2 * 3) = (12, 4, 6).
    CallInternalCall<void>("KestuEngine.Transform::SetParent", Wrap(local), parentManaged, false);
    EXPECT_EQ(local.GetParent(), &parentTransform);
    EXPECT_EQ(local.GetLocalPosition(), Vector3f(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(local.GetLocalScale(), Vector3f(1.0f, 1.0f, 1.0f));

    Transform& world = *MakeGameObject("World").QueryComponent<Transform>();
    world.SetLocalPosition(Vector3f(12.0f, 2.0f, 0.0f));
    CallInternalCall<void>("KestuEngine.Transform::set_parentInternal", Wrap(world), parentManaged);
    EXPECT_EQ(NativeOf(CallInternalCall<ScriptingObjectPtr>("KestuEngine.Transform::get_parentInternal", Wrap(world))), &parentTransform);
    Vector3f position;
    CallInternalCall<void>("KestuEngine.Transform::INTERNAL_get_position", Wrap(world), &position);
    EXPECT_EQ(position, Vector3f(12.0f, 2.0f, 0.0f));
    // The world position was kept, so the local one was recomputed by taking off the offset and
    // dividing by the scale: ((12 - 10) / 2, 2 / 2, 0) = (1, 1, 0).
    EXPECT_EQ(world.GetLocalPosition(), Vector3f(1.0f, 1.0f, 0.0f));

    // Null makes a root again, the world placement kept.
    CallInternalCall<void>("KestuEngine.Transform::set_parentInternal", Wrap(world), ScriptingObjectPtr(nullptr));
    EXPECT_EQ(world.GetParent(), nullptr);
    // Without a parent local and world are the same, so the kept world position shows up as the
    // local one.
    EXPECT_EQ(world.GetLocalPosition(), Vector3f(12.0f, 2.0f, 0.0f));
    EXPECT_EQ(CallInternalCall<ScriptingObjectPtr>("KestuEngine.Transform::get_parentInternal", Wrap(world)), nullptr);
}

TEST_F(ObjectModelBindings, TransformValuesTravelThroughTheReferences)
{
    GameObject& parent = MakeGameObject("Parent");
    parent.QueryComponent<Transform>()->SetLocalPosition(Vector3f(0.0f, 5.0f, 0.0f));
    Transform& transform = *MakeGameObject("Child", &parent).QueryComponent<Transform>();
    ScriptingObjectPtr managed = Wrap(transform);

    const Vector3f world(1.0f, 6.0f, 0.0f);
    CallInternalCall<void>("KestuEngine.Transform::INTERNAL_set_position", managed, &world);
    // The parent sits at (0, 5, 0) without rotation or scale, so world (1, 6, 0) becomes local (1,
    // 1, 0).
    EXPECT_EQ(transform.GetLocalPosition(), Vector3f(1.0f, 1.0f, 0.0f));
    // A quarter turn about z: z and w are the sine and cosine of half the angle, 45 degrees, which
    // is about 0.7071 for both.
    const Quaternionf rotation(0.0f, 0.0f, 0.70710677f, 0.70710677f);
    CallInternalCall<void>("KestuEngine.Transform::INTERNAL_set_localRotation", managed, &rotation);
    Quaternionf read;
    CallInternalCall<void>("KestuEngine.Transform::INTERNAL_get_rotation", managed, &read);
    // The parent is not rotated, so the world rotation equals the local one just set. A tolerance
    // is used because combining rotations can round.
    EXPECT_NEAR(read.z, rotation.z, 1e-6f);
    EXPECT_NEAR(read.w, rotation.w, 1e-6f);

    const Vector3f direction(1.0f, 0.0f, 0.0f);
    Vector3f mapped;
    CallInternalCall<void>("KestuEngine.Transform::INTERNAL_CALL_TransformDirection", managed, &direction, &mapped);
    // The quarter turn about z takes the x axis onto the y axis, so (1, 0, 0) becomes about (0, 1,
    // 0).
    EXPECT_NEAR(mapped.x, 0.0f, 1e-6f);
    EXPECT_NEAR(mapped.y, 1.0f, 1e-6f);
    const Vector3f origin(0.0f, 0.0f, 0.0f);
    CallInternalCall<void>("KestuEngine.Transform::INTERNAL_CALL_TransformPoint", managed, &origin, &mapped);
    // The local origin maps to the transform's own world position, and the inverse call below
    // takes that position back to the origin.
    EXPECT_EQ(mapped, world);
    CallInternalCall<void>("KestuEngine.Transform::INTERNAL_CALL_InverseTransformPoint", managed, &world, &mapped);
    EXPECT_NEAR(Magnitude(mapped), 0.0f, 1e-6f);

    // A null reference is the null-argument failure, not a crash.
    const CaughtScriptingException caught = CatchScriptingException(
        [&] { CallInternalCall<void>("KestuEngine.Transform::INTERNAL_get_position", managed, static_cast<Vector3f*>(nullptr)); });
    EXPECT_EQ(caught.message, "(null)");

    EXPECT_TRUE(CallInternalCall<bool>("KestuEngine.Transform::IsChildOf", managed, Wrap(*parent.QueryComponent<Transform>())));
    const CaughtScriptingException nullParent =
        CatchScriptingException([&] { CallInternalCall<bool>("KestuEngine.Transform::IsChildOf", managed, ScriptingObjectPtr(nullptr)); });
    EXPECT_EQ(nullParent.className, "System.NullReferenceException");
    // The two null failures differ in their message: "(null)" for a missing reference to a value,
    // as above, and an empty text for a missing object.
    EXPECT_EQ(nullParent.message, "");
}

TEST_F(ObjectModelBindings, DoesObjectWithInstanceIDExistForZeroTakesNoLock)
{
    GameObject& gameObject = MakeGameObject("Alive");
    EXPECT_TRUE(CallInternalCall<bool>("KestuEngine.Object::DoesObjectWithInstanceIDExist", gameObject.GetInstanceID()));
    // With the map locked here, a lookup that took the lock would not return.
    Object::LockInstanceIDMap();
    // Needs a second thread, because this one holds the lock. The body is called directly, so the
    // lookup by name plays no part.
    std::future<bool> answer = std::async(std::launch::async, [] { return ObjectBindings::DoesObjectWithInstanceIDExist(0); });
    // The time limit turns a lookup that waits for the lock into a failed check instead of a test
    // that does not end.
    const bool done = answer.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
    // Unlock before the assertion. A future from std::async waits for its task when it is
    // destroyed, so leaving the test early with the map still locked would hang if the task were
    // waiting for that lock.
    Object::UnlockInstanceIDMap();
    ASSERT_TRUE(done);
    EXPECT_FALSE(answer.get());
}

TEST_F(ObjectModelBindings, FindNeverAnswersAnInactiveGameObject)
{
    GameObject& shown = MakeGameObject("Shown");
    MakeGameObject("Inner", &shown);
    MakeGameObject("Sleeping", nullptr, false);
    // Switched off on its own under an active parent, so the path to it is valid and only its own
    // state can hide it.
    GameObject& sleepingChild = MakeGameObject("Dozing", &shown);
    sleepingChild.SetActive(false);

    EXPECT_EQ(NativeOf(CallInternalCall<ScriptingObjectPtr>("KestuEngine.GameObject::Find", String("Shown"))), &shown);
    // A slash steps from a parent to its child by name.
    EXPECT_NE(CallInternalCall<ScriptingObjectPtr>("KestuEngine.GameObject::Find", String("Shown/Inner")), nullptr);
    // An inactive root, an inactive child of an active parent, an empty path, and a child's name
    // written as if it were a root: each gives null and raises nothing.
    for (const char* path : {"Sleeping", "Shown/Dozing", "", "/Inner"})
        EXPECT_EQ(CallInternalCall<ScriptingObjectPtr>("KestuEngine.GameObject::Find", String(path)), nullptr) << path;
}

TEST_F(ObjectModelBindings, TheInstanceIDSitsAtOffsetEight)
{
    EXPECT_EQ(CallInternalCall<int32_t>("KestuEngine.Object::GetOffsetOfInstanceIDInCPlusPlusObject"), 8);
    GameObject& gameObject = MakeGameObject("Probe");
    InstanceID read;
    // Reads the ID out of the object's raw bytes, so the reported 8 is checked against the real
    // layout. Adding or moving a member before the ID would break code that reads it by this
    // offset. The memcpy avoids reading through a pointer of another type.
    std::memcpy(&read, reinterpret_cast<const char*>(&gameObject) + 8, sizeof(read));
    EXPECT_EQ(read, gameObject.GetInstanceID());
}

TEST_F(ObjectModelBindings, CoroutineCallsOnANonBehaviourSelfRaiseTheirArgumentExceptions)
{
    // The self used in every row is a living game object, so failures come from its kind or from
    // the arguments and not from a missing native object.
    GameObject& gameObject = MakeGameObject("NotAScript");
    ScriptingObjectPtr self = Wrap(gameObject);
    ScriptingObjectPtr steps = ScriptingObjectNew(image.steps);
    struct Case
    {
        const char* call;
        // Kept as a function and run later inside the loop. The lambdas capture the locals above
        // by reference, so those have to outlive the array.
        std::function<void()> run;
        const char* className;
        const char* message;
    };
    // The rows also pin the order of checks. In the null rows self is wrong as well, yet the null
    // argument is what gets reported, so arguments are examined before self. Invoke stands apart:
    // for the same wrong self it raises a null reference with an empty message and not an
    // ArgumentException.
    const Case cases[] = {
        {"StartCoroutine_Auto_Internal",
         [&] { CallInternalCall<ScriptingObjectPtr>("KestuEngine.VurdelBehaviour::StartCoroutine_Auto_Internal", self, steps); },
         "System.ArgumentException", "Coroutines can only be started from a VurdelBehaviour"},
        {"StartCoroutine",
         [&] { CallInternalCall<ScriptingObjectPtr>("KestuEngine.VurdelBehaviour::StartCoroutine", self, String("Run"), ScriptingObjectPtr(nullptr)); },
         "System.ArgumentException", "Coroutines can only be started from a VurdelBehaviour"},
        {"StopCoroutineViaEnumerator_Auto", [&] { CallInternalCall<void>("KestuEngine.VurdelBehaviour::StopCoroutineViaEnumerator_Auto", self, steps); },
         "System.ArgumentException", "Coroutines can only be stopped on a VurdelBehaviour"},
        {"null enumerator",
         [&] {
             CallInternalCall<ScriptingObjectPtr>("KestuEngine.VurdelBehaviour::StartCoroutine_Auto_Internal", self, ScriptingObjectPtr(nullptr));
         },
         "System.NullReferenceException", "(null)"},
        {"null name",
         [&] {
             CallInternalCall<ScriptingObjectPtr>("KestuEngine.VurdelBehaviour::StartCoroutine", self, ScriptingStringPtr(nullptr),
                                                  ScriptingObjectPtr(nullptr));
         },
         "System.NullReferenceException", "(null)"},
        {"null coroutine", [&] { CallInternalCall<void>("KestuEngine.VurdelBehaviour::StopCoroutine_Auto", self, ScriptingObjectPtr(nullptr)); },
         "System.NullReferenceException", "(null)"},
        {"Invoke", [&] { CallInternalCall<void>("KestuEngine.VurdelBehaviour::Invoke", self, String("Run"), 1.0f); },
         "System.NullReferenceException", ""},
    };
    for (const Case& c : cases)
    {
        const CaughtScriptingException caught = CatchScriptingException(c.run);
        EXPECT_EQ(caught.className, c.className) << c.call;
        EXPECT_EQ(caught.message, c.message) << c.call;
    }
}

TEST_F(ObjectModelBindings, CoroutinesAndInvokesRunOnABehaviourScript)
{
    GameObject& gameObject = MakeGameObject("Runner");
    VurdelBehaviour& behaviour = AddMover(gameObject);
    // The calls take the script instance itself as self, which for a behaviour is the managed
    // object that scripts hold.
    ScriptingObjectPtr self = behaviour.GetInstance();
    // An enumerator that ends at once leaves no running coroutine.
    EXPECT_FALSE(CatchScriptingException([&] {
                     CallInternalCall<ScriptingObjectPtr>("KestuEngine.VurdelBehaviour::StartCoroutine_Auto_Internal", self,
                                                          ScriptingObjectNew(image.steps));
                 }).Raised());
    EXPECT_TRUE(behaviour.GetActiveCoroutines().empty());

    EXPECT_FALSE(CallInternalCall<bool>("KestuEngine.VurdelBehaviour::Internal_IsInvokingAll", self));
    // No frame runs in this test, so "Tick" does not fire; the checks below look at the pending
    // entry alone.
    CallInternalCall<void>("KestuEngine.VurdelBehaviour::InvokeRepeating", self, String("Tick"), 1.0f, 2.0f);
    EXPECT_TRUE(CallInternalCall<bool>("KestuEngine.VurdelBehaviour::IsInvoking", self, String("Tick")));
    // The query goes by method name, so another pending method does not count.
    EXPECT_FALSE(CallInternalCall<bool>("KestuEngine.VurdelBehaviour::IsInvoking", self, String("Tock")));
    CallInternalCall<void>("KestuEngine.VurdelBehaviour::CancelInvoke", self, String("Tick"));
    // "Tick" was the only pending entry, so cancelling it by name leaves the behaviour with none
    // at all.
    EXPECT_FALSE(CallInternalCall<bool>("KestuEngine.VurdelBehaviour::Internal_IsInvokingAll", self));

    EXPECT_TRUE(CallInternalCall<bool>("KestuEngine.VurdelBehaviour::get_useGUILayout", self));
    CallInternalCall<void>("KestuEngine.VurdelBehaviour::set_useGUILayout", self, false);
    EXPECT_FALSE(behaviour.GetUseGUILayout());
    // The name comes without its namespace, although a lookup by name in another test uses
    // "Game.Mover".
    EXPECT_EQ(Text(CallInternalCall<ScriptingStringPtr>("KestuEngine.VurdelBehaviour::GetScriptClassName", self)), "Mover");

    // Needs both an active game object and the enabled flag. The game object stays active
    // throughout, so the later false is due to the flag alone.
    EXPECT_TRUE(CallInternalCall<bool>("KestuEngine.Behaviour::get_isActiveAndEnabled", self));
    CallInternalCall<void>("KestuEngine.Behaviour::set_enabled", self, false);
    EXPECT_FALSE(CallInternalCall<bool>("KestuEngine.Behaviour::get_enabled", self));
    EXPECT_FALSE(CallInternalCall<bool>("KestuEngine.Behaviour::get_isActiveAndEnabled", self));
}

TEST_F(ObjectModelBindings, TheFastPathWritesTheWordBeforeTheGivenAddressOnly)
{
    GameObject& gameObject = MakeGameObject("Fast");
    VurdelBehaviour& behaviour = AddMover(gameObject);
    ScriptingSystemTypeObjectPtr moverType = TypeOf(image.mover);
    // Three pointers side by side without padding. Passing the address of the last makes the word
    // before it the slot to be written, and the outer two reveal a write at the wrong place.
    struct
    {
        ScriptingObjectPtr before;
        ScriptingObjectPtr slot;
        ScriptingObjectPtr after;
    } value{};
    // Not the address of a real object. It is just compared, so it must not be handed to anything
    // that would dereference it.
    const auto marker = reinterpret_cast<ScriptingObjectPtr>(uintptr_t(0x1234));
    value.before = value.after = marker;
    ScriptingObjectPtr found =
        CallInternalCall<ScriptingObjectPtr>("KestuEngine.GameObject::GetComponentFastPath", Wrap(gameObject), moverType, static_cast<void*>(&value.after));
    EXPECT_EQ(found, behaviour.GetInstance());
    // The result is delivered twice, as the return value and in the slot, and the two have to
    // agree.
    EXPECT_EQ(value.slot, found);
    EXPECT_EQ(value.before, marker);
    EXPECT_EQ(value.after, marker);

    // The component's form goes through its game object; a null address skips the write.
    EXPECT_EQ(CallInternalCall<ScriptingObjectPtr>("KestuEngine.Component::GetComponentFastPath", Wrap(*gameObject.QueryComponent<Transform>()),
                                                   moverType, static_cast<void*>(nullptr)),
              found);

    // A gone self: null in the slot first, then the empty null reference.
    ScriptingObjectPtr unbound = ScriptingObjectNew(GetTestEngineImage().gameObject);
    // Refilled with the marker so that the null expected below must have been written by this
    // call.
    value.slot = marker;
    const CaughtScriptingException caught = CatchScriptingException([&] {
        CallInternalCall<ScriptingObjectPtr>("KestuEngine.GameObject::GetComponentFastPath", unbound, moverType, static_cast<void*>(&value.after));
    });
    EXPECT_EQ(caught.className, "System.NullReferenceException");
    // The slot is cleared even though the call raises, so a caller that looks at it after the
    // exception does not find a stale component.
    EXPECT_EQ(value.slot, nullptr);
}

TEST_F(ObjectModelBindings, ComponentQueriesFillTheirRequest)
{
    GameObject& root = MakeGameObject("Root");
    GameObject& child = MakeGameObject("Child", &root);
    VurdelBehaviour& onChild = AddMover(child);
    ScriptingSystemTypeObjectPtr moverType = TypeOf(image.mover);
    ScriptingObjectPtr rootManaged = Wrap(root);

    // The plain query looks at the object alone. The script sits on the child, so the answer is
    // null and not an exception.
    EXPECT_EQ(CallInternalCall<ScriptingObjectPtr>("KestuEngine.GameObject::GetComponent", rootManaged, moverType), nullptr);
    EXPECT_EQ(CallInternalCall<ScriptingObjectPtr>("KestuEngine.GameObject::GetComponentInChildren", rootManaged, moverType, false),
              onChild.GetInstance());
    // The search towards the parents starts at the object itself, and the child carries the
    // script, so its own behaviour is the answer.
    EXPECT_EQ(CallInternalCall<ScriptingObjectPtr>("KestuEngine.GameObject::GetComponentInParent", Wrap(child), moverType), onChild.GetInstance());
    // The call is declared to return an object, but what comes back is an array, hence the cast
    // before its length is read.
    auto array = reinterpret_cast<ScriptingArrayPtr>(CallInternalCall<ScriptingObjectPtr>(
        "KestuEngine.GameObject::GetComponentsInternal", rootManaged, moverType, true, true, false, false, ScriptingObjectPtr(nullptr)));
    ASSERT_EQ(ScriptingArrayLength(array), 1u);
    // The array has the requested type as its element type, not the general component type.
    EXPECT_EQ(ScriptingObjectGetClass(reinterpret_cast<ScriptingObjectPtr>(array)), ScriptingArrayClassGet(image.mover, 1));

    // A missing type is an argument error, unlike a type that simply is not found, which gives
    // null.
    const CaughtScriptingException caught = CatchScriptingException(
        [&] { CallInternalCall<ScriptingObjectPtr>("KestuEngine.GameObject::GetComponent", rootManaged, ScriptingSystemTypeObjectPtr(nullptr)); });
    EXPECT_EQ(caught.className, "System.ArgumentException");
    EXPECT_EQ(caught.message, "Type cannot be null.");

    // The lookup by text is given the class name with its namespace, and it has to reach the same
    // instance as the lookup by type.
    EXPECT_EQ(CallInternalCall<ScriptingObjectPtr>("KestuEngine.Component::GetComponent", onChild.GetInstance(), String("Game.Mover")), onChild.GetInstance());
    EXPECT_EQ(NativeOf(CallInternalCall<ScriptingObjectPtr>("KestuEngine.Component::get_gameObject", onChild.GetInstance())), &child);
    EXPECT_EQ(NativeOf(CallInternalCall<ScriptingObjectPtr>("KestuEngine.Component::get_transform", onChild.GetInstance())),
              child.QueryComponent<Transform>());
}

TEST_F(ObjectModelBindings, GameObjectTransformReusesTheExistingWrapper)
{
    GameObject& gameObject = MakeGameObject("Wrapped");
    ScriptingObjectPtr managed = Wrap(gameObject);
    ScriptingObjectPtr first = CallInternalCall<ScriptingObjectPtr>("KestuEngine.GameObject::get_transform", managed);
    EXPECT_EQ(NativeOf(first), gameObject.QueryComponent<Transform>());
    // The same managed object has to come back both times: scripts compare references, so a second
    // wrapper for one transform would look like a different object.
    EXPECT_EQ(CallInternalCall<ScriptingObjectPtr>("KestuEngine.GameObject::get_transform", managed), first);
}

TEST_F(ObjectModelBindings, AComponentWithoutGameObjectHasNoTransform)
{
    // Made on its own and not through a game object, so it is a component with no owner.
    Transform& loose = *NewTestObject<Transform>();
    Keep(loose);
    const CaughtScriptingException caught =
        CatchScriptingException([&] { CallInternalCall<ScriptingObjectPtr>("KestuEngine.Component::get_transform", Wrap(loose)); });
    EXPECT_EQ(caught.className, "KestuEngine.KestuException");
    EXPECT_EQ(caught.message, "The component is not attached to any game object!");
    // The two getters treat the missing owner differently: asking for the transform raises, asking
    // for the game object gives null.
    EXPECT_EQ(CallInternalCall<ScriptingObjectPtr>("KestuEngine.Component::get_gameObject", Wrap(loose)), nullptr);
}

TEST_F(ObjectModelBindings, TheManagedConstructorBindsANewGameObject)
{
    // The second round passes a null name, which is accepted and gives the default name.
    for (ScriptingStringPtr name : {String("Made"), ScriptingStringPtr(nullptr)})
    {
        // The managed object comes first and is still unbound. The call then creates the native
        // game object and binds the two, as a constructor called from script needs.
        ScriptingObjectPtr managed = ScriptingObjectNew(GetTestEngineImage().gameObject);
        CallInternalCall<void>("KestuEngine.GameObject::Internal_CreateGameObject", managed, name);
        GameObject* made = NativeOf<GameObject>(managed);
        ASSERT_NE(made, nullptr);
        Keep(*made);
        EXPECT_STREQ(made->GetName(), name != nullptr ? "Made" : "New Game Object");
        EXPECT_NE(made->QueryComponent<Transform>(), nullptr);
        // Wrapping the native object has to find the managed one it was bound to; a fresh wrapper
        // here would mean that the binding works in one direction only.
        EXPECT_EQ(Wrap(*made), managed);
        EXPECT_EQ(Text(CallInternalCall<ScriptingStringPtr>("KestuEngine.Object::ToString", managed)),
                  std::string(made->GetName()) + " (KestuEngine.GameObject)");
    }
    // ToString accepts a null self and answers the text "null", whereas get_name raises for a
    // wrapper whose native object is gone.
    EXPECT_EQ(Text(CallInternalCall<ScriptingStringPtr>("KestuEngine.Object::ToString", ScriptingObjectPtr(nullptr))), "null");
}

TEST_F(ObjectModelBindings, AddComponentRefusesTheBehaviourClassItselfAndNonEngineTypes)
{
    GameObject& gameObject = MakeGameObject("Host");
    ScriptingObjectPtr managed = Wrap(gameObject);
    // Both refusals, this one and the one for a class that is no engine type, return null with a
    // log entry and raise nothing. Callers therefore have to check the result.
    EXPECT_EQ(CallInternalCall<ScriptingObjectPtr>("KestuEngine.GameObject::Internal_AddComponentWithType", managed,
                                                   TypeOf(GetTestEngineImage().vurdelBehaviour)),
              nullptr);
    EXPECT_EQ(log.CountContaining("AddComponent with VurdelBehaviour is not allowed. Create a class that derives from VurdelBehaviour and add it instead."), 1u);
    EXPECT_EQ(CallInternalCall<ScriptingObjectPtr>("KestuEngine.GameObject::Internal_AddComponentWithType", managed, TypeOf(image.holder)), nullptr);
    EXPECT_EQ(log.CountContaining("AddComponent asking for \"Holder\" which is not a Kestu engine type."), 1u);

    ScriptingObjectPtr added =
        CallInternalCall<ScriptingObjectPtr>("KestuEngine.GameObject::Internal_AddComponentWithType", managed, TypeOf(image.mover));
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(ScriptingObjectGetClass(added), image.mover);
    // The component belongs to the game object it was asked for, and its managed side is of
    // exactly the requested class.
    EXPECT_EQ(NativeOf<Kestu::Component>(added)->GetGameObjectPtr(), &gameObject);
}

TEST_F(ObjectModelBindings, NamesLayersHideFlagsAndActivation)
{
    GameObject& gameObject = MakeGameObject("Before");
    ScriptingObjectPtr managed = Wrap(gameObject);
    CallInternalCall<void>("KestuEngine.Object::set_name", managed, String("After"));
    EXPECT_EQ(Text(CallInternalCall<ScriptingStringPtr>("KestuEngine.Object::get_name", managed)), "After");
    CallInternalCall<void>("KestuEngine.Object::set_hideFlags", managed, int32_t(2));
    EXPECT_EQ(CallInternalCall<int32_t>("KestuEngine.Object::get_hideFlags", managed), 2);

    CallInternalCall<void>("KestuEngine.GameObject::set_layer", managed, int32_t(5));
    // 32 is the first value past the range 0 to 31. It is logged and dropped, so the layer set
    // just before remains.
    CallInternalCall<void>("KestuEngine.GameObject::set_layer", managed, int32_t(32));
    EXPECT_EQ(CallInternalCall<int32_t>("KestuEngine.GameObject::get_layer", managed), 5);
    EXPECT_EQ(log.CountContaining("A game object can only be in one layer. The layer needs to be in the range [0...31]"), 1u);

    GameObject& child = MakeGameObject("Child", &gameObject);
    CallInternalCall<void>("KestuEngine.GameObject::SetActive", managed, false);
    EXPECT_FALSE(CallInternalCall<bool>("KestuEngine.GameObject::get_activeSelf", managed));
    // Deactivating the parent does not touch the child's own flag. The child merely stops being
    // active in the hierarchy, so it can come back when its parent does.
    EXPECT_TRUE(CallInternalCall<bool>("KestuEngine.GameObject::get_activeSelf", Wrap(child)));
    EXPECT_FALSE(CallInternalCall<bool>("KestuEngine.GameObject::get_activeInHierarchy", Wrap(child)));
}

TEST_F(ObjectModelBindings, EnsureRunningOnMainThreadRaisesElsewhere)
{
    // The test body runs on the main thread, so here the call has to pass without raising.
    EXPECT_FALSE(CatchScriptingException([] { CallInternalCall<void>("KestuEngine.Object::EnsureRunningOnMainThread"); }).Raised());
    CaughtScriptingException caught;
    // The exception is caught on the other thread, where it is raised, and copied out through the
    // captured variable. It is read right after this line, so the thread's work has to be finished
    // when the helper returns. The thread is attached to the runtime because it raises a managed
    // exception.
    RunOnAttachedThread([&] { caught = CatchScriptingException([] { ObjectBindings::EnsureRunningOnMainThread(); }); });
    EXPECT_EQ(caught.className, "KestuEngine.KestuException");
    EXPECT_EQ(caught.message, "EnsureRunningOnMainThread can only be called from the main thread");
}

TEST_F(ObjectModelBindings, CloningNamesTheCloneAndPlacesItUnderTheParent)
{
    GameObject& source = MakeGameObject("Source");
    GameObject& parent = MakeGameObject("Parent");
    // The parent is moved away from the origin so that a position taken as local would give a
    // different world position: (1, 3, 0) and not (0, 3, 0).
    parent.QueryComponent<Transform>()->SetLocalPosition(Vector3f(1.0f, 0.0f, 0.0f));
    const Vector3f position(0.0f, 3.0f, 0.0f);
    const Quaternionf rotation(0.0f, 0.0f, 0.0f, 1.0f);
    ScriptingObjectPtr clone = CallInternalCall<ScriptingObjectPtr>("KestuEngine.Object::INTERNAL_CALL_Internal_InstantiateSingleWithParent",
                                                                    Wrap(source), Wrap(*parent.QueryComponent<Transform>()), &position, &rotation);
    GameObject* made = NativeOf<GameObject>(clone);
    ASSERT_NE(made, nullptr);
    Keep(*made);
    EXPECT_STREQ(made->GetName(), "Source(Clone)");
    EXPECT_EQ(made->QueryComponent<Transform>()->GetParent(), parent.QueryComponent<Transform>());
    // The given position is a world position. Under a parent at (1, 0, 0) the clone's local
    // position therefore works out as (-1, 3, 0).
    EXPECT_EQ(made->QueryComponent<Transform>()->GetPosition(), position);

    // A null parent is an error in this call and does not mean "clone without a parent".
    const CaughtScriptingException caught = CatchScriptingException(
        [&] { CallInternalCall<ScriptingObjectPtr>("KestuEngine.Object::Internal_CloneSingleWithParent", Wrap(source), ScriptingObjectPtr(nullptr), true); });
    EXPECT_EQ(caught.className, "System.NullReferenceException");
}
}
