/*
 * Calls the script-side component searches, messages and tag functions and compares them with what
 * the native objects hold. The searches and the probes' methods leave entries in the shared
 * Calls() list, so a test can check which internal call was made and with which flags, besides the
 * result. Native objects are made first, then reached through their managed wrappers, and the same
 * native object gives the same wrapper, which lets results be compared by pointer. Tables of
 * lambdas run many overloads through one check, with the list emptied before each case.
 */
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "PlatformLayer/Vurdel/VurdelClassLibrary.h"
#include "PlatformLayer/Vurdel/VurdelCorlib.h"
#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "PlatformLayer/Vurdel/VurdelRuntime.h"
#include "Runtime/Core/GameObjects/Transform/Transform.h"
#include "Scripts/Engine/GameObject.h"
#include "Tests/Scripts/Engine/Objects/ScriptObjectTest.h"
#include "Tests/Support/CapturedLog.h"

using namespace KestuEngine;

namespace
{
using ComponentAccess = ScriptObjectTest;

// Goes from a class to its type to the reflection object scripts pass as a Type. Needed where the
// class is known only at run time, as with those of the test image.
VurdelReflectionType* TypeOfClass(ScriptingClassPtr klass) { return vurdel_type_get_object(vurdel_class_get_type(klass)); }

TEST_F(ComponentAccess, EverySearchFormPassesItsFlags)
{
    GameObject& native = MakeGameObject("Searched");
    Probe_t* probe = AddProbe(native, 1);
    GameObject_t* go = Wrap<GameObject_t>(native);
    Component_t* component = probe;
    VurdelReflectionType* type = TypeOf<Probe_t>();
    VurdelList* list = vurdel::NewList(image.probe);

    // The flags: array of the searched type, recursive, include inactive,
    // towards the parents; then whether a list is filled.
    struct Case
    {
        const char* form;
        std::function<void()> call;
        // The whole expected entry: four flags as 0 or 1 in the order given above, then "array" or
        // "list".
        const char* flags;
    };
    // For example, CollectComponentsInParent(type, true) gives "0 1 1 1 array": not an array of
    // the searched type, recursive, with inactive objects, towards the parents. GetComponents
    // passes 1 for inactive in each of its forms, while the recursive generic forms without a bool
    // pass 0. The lambdas capture locals by reference, which holds because they run inside this
    // test.
    const Case cases[] = {
        {"GetComponents(type)", [&] { GameObject_GetComponents(go, type); }, "search 0 0 1 0 array"},
        {"CollectComponentsInChildren(type, true)", [&] { GameObject_CollectComponentsInChildren(go, type, true); }, "search 0 1 1 0 array"},
        {"CollectComponentsInChildren(type, false)", [&] { GameObject_CollectComponentsInChildren(go, type, false); }, "search 0 1 0 0 array"},
        {"CollectComponentsInParent(type, true)", [&] { GameObject_CollectComponentsInParent(go, type, true); }, "search 0 1 1 1 array"},
        {"GetComponents<T>()", [&] { GameObject_GetComponents_T<Probe_t>(go); }, "search 1 0 1 0 array"},
        {"CollectComponentsInChildren<T>(true)", [&] { GameObject_CollectComponentsInChildren_T<Probe_t>(go, true); }, "search 1 1 1 0 array"},
        {"CollectComponentsInChildren<T>()", [&] { GameObject_CollectComponentsInChildren_T<Probe_t>(go); }, "search 1 1 0 0 array"},
        {"CollectComponentsInParent<T>(true)", [&] { GameObject_CollectComponentsInParent_T<Probe_t>(go, true); }, "search 1 1 1 1 array"},
        {"CollectComponentsInParent<T>()", [&] { GameObject_CollectComponentsInParent_T<Probe_t>(go); }, "search 1 1 0 1 array"},
        {"GetComponents<T>(list)", [&] { GameObject_GetComponents_T<Probe_t>(go, list); }, "search 0 0 1 0 list"},
        {"CollectComponentsInChildren<T>(true, list)", [&] { GameObject_CollectComponentsInChildren_T<Probe_t>(go, true, list); }, "search 1 1 1 0 list"},
        {"CollectComponentsInParent<T>(false, list)", [&] { GameObject_CollectComponentsInParent_T<Probe_t>(go, false, list); }, "search 1 1 0 1 list"},
        {"Component.GetComponents(type)", [&] { Component_GetComponents(component, type); }, "search 0 0 1 0 array"},
        {"Component.CollectComponentsInParent(type, false)", [&] { Component_CollectComponentsInParent(component, type, false); }, "search 0 1 0 1 array"},
        {"Component.GetComponents<T>()", [&] { Component_GetComponents_T<Probe_t>(component); }, "search 1 0 1 0 array"},
        {"Component.CollectComponentsInChildren<T>(list)", [&] { Component_CollectComponentsInChildren_T<Probe_t>(component, list); }, "search 1 1 0 0 list"},
        {"Component.CollectComponentsInParent<T>(true, list)", [&] { Component_CollectComponentsInParent_T<Probe_t>(component, true, list); }, "search 1 1 1 1 list"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.form);
        Calls().clear();
        c.call();
        // Comparing the whole list also catches an overload that searches twice.
        EXPECT_EQ(Calls(), std::vector<std::string>{c.flags});
    }
    // A component's own list form searches through its own call.
    Calls().clear();
    Component_GetComponents_T<Probe_t>(component, list);
    EXPECT_TRUE(Calls().empty());
    // The list holds the one probe, so the search did take place although nothing was recorded.
    EXPECT_EQ(list->size, 1);
}

TEST_F(ComponentAccess, GetComponentOfTIsTheFastPathAndNullWithoutAT)
{
    GameObject& native = MakeGameObject("Holder");
    Probe_t* probe = AddProbe(native, 1);
    GameObject_t* go = Wrap<GameObject_t>(native);
    EXPECT_EQ(GameObject_GetComponent_T<Probe_t>(go), probe);
    // A component that is not there gives null and no exception.
    EXPECT_EQ(GameObject_GetComponent_T<Other_t>(go), nullptr);
    // Equal pointers: the transform found by the script call is the very wrapper that the native
    // transform already has.
    EXPECT_EQ(Component_GetComponent_T<Transform_t>(probe), Wrap<Transform_t>(*native.QueryComponent<Transform>()));
    EXPECT_EQ(GameObject_GetComponent(go, TypeOfClass(image.probe)), probe);
    EXPECT_EQ(Component_get_gameObject(probe), go);
    EXPECT_EQ(GameObject_AddComponent_T<Other_t>(go)->klass, image.other);

    // The native object is gone at once, but the managed wrapper go stays usable as a reference.
    // Searching through it must raise, with an empty message, rather than return null as a missing
    // component does.
    Object_DestroyImmediate1(go);
    const CaughtScriptingException caught = CatchScriptingException([&] { GameObject_GetComponent_T<Probe_t>(go); });
    EXPECT_EQ(caught.className, "System.NullReferenceException");
    EXPECT_EQ(caught.message, "");
}

TEST_F(ComponentAccess, ArraysAreOfComponentForATypeAndOfTForTheGenericForm)
{
    GameObject& native = MakeGameObject("Holder");
    AddProbe(native, 1);
    AddProbe(native, 2);
    GameObject_t* go = Wrap<GameObject_t>(native);
    VurdelArray* plain = GameObject_GetComponents(go, TypeOfClass(image.probe));
    VurdelArray* typed = GameObject_GetComponents_T<Probe_t>(go);
    // The form taking a Type returns Component[] even when asked for probes; the generic form
    // below returns an array of the probe class itself. Code that casts the result depends on this
    // difference.
    EXPECT_EQ(vurdel_object_get_class(plain), vurdel_array_class_get(vurdel::ClassOf<Component_t>(), 1));
    EXPECT_EQ(vurdel_object_get_class(typed), vurdel_array_class_get(image.probe, 1));
    EXPECT_EQ(plain->maxLength, 2u);
    // Index 1 holds the probe with id 2, so results keep the order in which components were added.
    EXPECT_EQ(vurdel::ArrayAt<Probe_t*>(typed, 1)->id, 2);
}

TEST_F(ComponentAccess, InactiveParentsCountOnlyWhenAsked)
{
    // With its parent inactive the child is inactive in the hierarchy too, although it was not
    // switched off itself.
    GameObject& parent = MakeGameObject("Parent", nullptr, false);
    GameObject& child = MakeGameObject("Child", &parent);
    AddProbe(parent, 1);
    AddProbe(child, 2);
    GameObject_t* go = Wrap<GameObject_t>(child);
    // Not even the child's own probe counts. With inactive objects included, the next line finds
    // two: the child's and the parent's.
    EXPECT_EQ(GameObject_CollectComponentsInParent_T<Probe_t>(go)->maxLength, 0u);
    EXPECT_EQ(GameObject_CollectComponentsInParent_T<Probe_t>(go, true)->maxLength, 2u);
    EXPECT_EQ(GameObject_GetComponentInParent_T<Probe_t>(go), nullptr);
    // The search downwards begins with the object itself, so the parent's probe 1 comes before the
    // child's probe 2.
    EXPECT_EQ(GameObject_GetComponentInChildren_T<Probe_t>(Wrap<GameObject_t>(parent), true)->id, 1);
}

TEST_F(ComponentAccess, AGameObjectMadeWithComponentsAddsThemInOrder)
{
    // Only allocated here; the native game object comes from the constructor call below, which
    // also adds the listed components.
    auto* go = static_cast<GameObject_t*>(vurdel::NewObject(vurdel::ClassOf<GameObject_t>()));
    VurdelArray* types = vurdel::NewArray(vurdel::Corlib().type, 2);
    vurdel::ArraySetReference(types, 0, TypeOfClass(image.probe));
    vurdel::ArraySetReference(types, 1, TypeOfClass(image.other));
    GameObject_ctorComponents(go, String("Built"), types);
    ASSERT_TRUE(Object_op_Implicit(go));
    VurdelArray* all = GameObject_GetComponents(go, TypeOf<Component_t>());
    ASSERT_EQ(all->maxLength, 3u);  // the transform first
    EXPECT_EQ(vurdel::ArrayAt<VurdelObject*>(all, 1)->klass, image.probe);
    EXPECT_EQ(vurdel::ArrayAt<VurdelObject*>(all, 2)->klass, image.other);
    // Made by the script constructor and not by MakeGameObject, so the test destroys it itself.
    Object_DestroyImmediate1(go);

    auto* empty = static_cast<GameObject_t*>(vurdel::NewObject(vurdel::ClassOf<GameObject_t>()));
    GameObject_ctorComponents(empty, String("Empty"), vurdel::NewArray(vurdel::Corlib().type, 0));
    // An empty type array is valid and leaves the transform alone.
    EXPECT_EQ(GameObject_GetComponents(empty, TypeOf<Component_t>())->maxLength, 1u);
    Object_DestroyImmediate1(empty);
}
}

namespace
{
using ComponentMessages = ScriptObjectTest;

TEST_F(ComponentMessages, TheListFormFillsFromTheComponentsOwnGameObject)
{
    GameObject& parent = MakeGameObject("Parent");
    GameObject& child = MakeGameObject("Child", &parent);
    AddProbe(parent, 1);
    Probe_t* own = AddProbe(child, 2);
    AddProbe(child, 3);
    // A list of the base class: the searched type decides what goes in, not the element type of
    // the list.
    VurdelList* list = vurdel::NewList(vurdel::ClassOf<Component_t>());
    Calls().clear();
    Component_GetComponentsList(own, TypeOf<Probe_t>(), list);
    // No search of the game object's own: the component's internal call filled it.
    EXPECT_TRUE(Calls().empty());
    // Two, not three: the parent's probe 1 is left out because this form looks at the component's
    // own game object only.
    ASSERT_EQ(list->size, 2);
    // ListElementAddress returns the address of the slot, so it has to be dereferenced once to get
    // the object.
    EXPECT_EQ(static_cast<Probe_t*>(*static_cast<VurdelObject**>(vurdel::ListElementAddress(list, 0)))->id, 2);
    EXPECT_EQ(static_cast<Probe_t*>(*static_cast<VurdelObject**>(vurdel::ListElementAddress(list, 1)))->id, 3);
}

TEST_F(ComponentMessages, EveryOverloadDeliversOnlyWhereAMethodOfTheNameExists)
{
    // A chain of three with the sender in the middle, so that sending upwards, downwards and to
    // itself each reach a different set of probes.
    GameObject& root = MakeGameObject("Root");
    GameObject& middle = MakeGameObject("Middle", &root);
    GameObject& leaf = MakeGameObject("Leaf", &middle);
    AddProbe(root, 1);
    Probe_t* sender = AddProbe(middle, 2);
    AddProbe(leaf, 3);
    // The temporary array lives until the end of this statement; the box has its own copy of the 5
    // by then.
    VurdelObject* five = vurdel::Box(vurdel::Corlib().int32, std::array<int32_t, 1>{5}.data());
    struct Case
    {
        const char* form;
        std::function<void()> send;
        std::vector<std::string> calls;
    };
    // Both directions begin with the sender's own object: upwards gives 2 then 1, and broadcasting
    // gives 2 then 3. The last number in the short forms is the option, 1 being
    // DontRequireReceiver.
    const Case cases[] = {
        {"SendMessage(name)", [&] { SendName<Component_SendMessage>(sender, String("Ping")); }, {"Ping#2"}},
        {"SendMessage(name, value)", [&] { SendWithValue<Component_SendMessage>(sender, String("Count"), five); }, {"Count#2(5)"}},
        {"SendMessageUpwards(name)", [&] { SendName<Component_SendMessageUpwards>(sender, String("Ping")); }, {"Ping#2", "Ping#1"}},
        {"BroadcastMessage(name, options)", [&] { SendWithOptions<Component_BroadcastMessage>(sender, String("Ping"), 1); }, {"Ping#2", "Ping#3"}},
        {"BroadcastMessage(name, value, options)", [&] { Component_BroadcastMessage(sender, String("Count"), five, 0); }, {"Count#2(5)", "Count#3(5)"}},
        // No receiver is no error, whichever option.
        {"SendMessage(unknown)", [&] { SendName<Component_SendMessage>(sender, String("NoSuchMethod")); }, {}},
        {"SendMessage(unknown, DontRequireReceiver)", [&] { SendWithOptions<Component_SendMessage>(sender, String("NoSuchMethod"), 1); }, {}},
        {"SendMessageUpwards(unknown, value)", [&] { SendWithValue<Component_SendMessageUpwards>(sender, String("NoSuchMethod"), five); }, {}},
        {"BroadcastMessage(unknown)", [&] { SendName<Component_BroadcastMessage>(sender, String("NoSuchMethod")); }, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.form);
        // Made anew for each case and before the send, so the check below sees the entries of this
        // case alone.
        CapturedLog log;
        Calls().clear();
        c.send();
        EXPECT_EQ(Calls(), c.calls);
        // Holds for the unknown names too: nothing is called and nothing is logged.
        EXPECT_TRUE(log.Entries().empty());
    }
}

TEST_F(ComponentMessages, TagsAnswerAsTheGameObjectDoes)
{
    GameObject& native = MakeGameObject("Tagged");
    Probe_t* probe = AddProbe(native, 1);
    GameObject_t* go = Wrap<GameObject_t>(native);
    for (const char* tag : {"Untagged", "Player"})
    {
        Component_set_tag(probe, String(tag));
        EXPECT_EQ(Text(Component_get_tag(probe)), Text(GameObject_get_tag(go)));
        // Asks for the tag that is set, one that is not, and "Respawn", which is never set here.
        // Component and game object must agree on each.
        for (const char* asked : {"Untagged", "Player", "Respawn"})
            EXPECT_EQ(Component_CompareTag(probe, String(asked)), GameObject_CompareTag(go, String(asked))) << tag << " " << asked;
    }
    // The checks in the loop only compare the two sides; this one pins the real value, so two
    // equally wrong answers cannot pass. "Player" is what the last round set.
    EXPECT_EQ(Text(GameObject_get_tag(go)), "Player");
    EXPECT_TRUE(Component_CompareTag(probe, String("Player")));
}

TEST_F(ComponentMessages, AComponentWithoutGameObjectRaisesInEveryForward)
{
    // A component the engine never made has no game object.
    auto* orphan = static_cast<Component_t*>(vurdel::NewObject(image.probe));
    const std::function<void()> forwards[] = {
        [&] { Component_get_tag(orphan); },
        [&] { Component_CompareTag(orphan, String("Player")); },
        [&] { Component_GetComponent(orphan, TypeOf<Probe_t>()); },
        [&] { Component_GetComponents(orphan, TypeOf<Probe_t>()); },
    };
    // Each forward must look up the game object before using its other arguments, so all four end
    // in the same exception, whether they ask for a tag or for components.
    for (const auto& forward : forwards)
        EXPECT_EQ(CatchScriptingException(forward).className, "System.NullReferenceException");
}
}
