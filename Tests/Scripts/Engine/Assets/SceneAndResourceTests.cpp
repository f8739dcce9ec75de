/*
 * Tests scene equality, loading and events, resource requests, and the casts made by the resource
 * and object factories. Most tests compare recorded lines, and the event handlers declared here
 * write to the same record once wrapped in delegates. The scene manager's event fields are static
 * and outlive a test, so the fixture empties them. The cast tests work on managed arrays and
 * objects and catch the managed exception a wrong class raises, while the last test reads class
 * metadata without invoking a method.
 */
#include <string>
#include <vector>

#include "PlatformLayer/Vurdel/Vurdel.h"
#include "PlatformLayer/Vurdel/VurdelClassLibrary.h"
#include "PlatformLayer/Vurdel/VurdelCorlib.h"
#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "PlatformLayer/Vurdel/VurdelMetadata.h"
#include "Scripts/Engine/Behaviour.h"
#include "Scripts/Engine/Resources.h"
#include "Scripts/Engine/SceneManager.h"
#include "Scripts/Engine/ScriptSupport.h"
#include "Tests/Scripts/Engine/Assets/RecordedCalls.h"
#include "Tests/Support/Scripting/InternalCallTestSupport.h"

using namespace KestuEngine;

namespace
{
// Writes the handle alone, which is enough to tell the scenes of a test apart.
void SceneHandlers_Loaded(Scene_t scene, int32_t mode) { Recorded().push_back("loaded " + std::to_string(scene.m_Handle) + " mode " + std::to_string(mode)); }
void SceneHandlers_Unloaded(Scene_t scene) { Recorded().push_back("unloaded " + std::to_string(scene.m_Handle)); }
void SceneHandlers_Changed(Scene_t previous, Scene_t current)
{
    Recorded().push_back("changed " + std::to_string(previous.m_Handle) + " to " + std::to_string(current.m_Handle));
}
}

VURDEL_IMAGE("KestuEngine.SceneTests.dll", "KestuEngine; KestuEngine.SceneManagement");
// Declares the three bodies as managed static methods. Handler() finds their method data by the
// C++ body, so a new handler needs a line here as well as its function.
VURDEL_TYPE("KestuEngine.SceneTests.dll", "internal static class Tests.SceneHandlers")
{
    VURDEL_METHOD("public static void Loaded(Scene scene, LoadSceneMode mode)", SceneHandlers_Loaded);
    VURDEL_METHOD("public static void Unloaded(Scene scene)", SceneHandlers_Unloaded);
    VURDEL_METHOD("public static void Changed(Scene previous, Scene current)", SceneHandlers_Changed);
}

namespace
{
class SceneScripts : public RecordedCallsTest
{
protected:
    void TearDown() override
    {
        SceneManager_t::Statics& statics = StaticsOf<SceneManager_t>();
        // A handler left in a static field would also be called in later tests, and the first half
        // of the notification test relies on the fields being null.
        statics.sceneLoaded = statics.sceneUnloaded = statics.activeSceneChanged = nullptr;
        RecordedCallsTest::TearDown();
    }
    // A handler of the type the event's field holds.
    template <auto Body>
    static VurdelObject* Handler(const char* field)
    {
        // The delegate class is read from the declared type of the named event field. Events with
        // different signatures thus each get a delegate of the right type, and a test gives the
        // field name only.
        VurdelClass* delegateClass = vurdel_field_get_type(vurdel_class_get_field_from_name(vurdel::ClassOf<SceneManager_t>(), field))->klass;
        // The target is null because the handlers are static methods.
        return vurdel::NewDelegate(delegateClass, nullptr, vurdel::tMethodOf<Body>);
    }
    static VurdelClass* Manager() { return vurdel::ClassOf<SceneManager_t>(); }
};

TEST_F(SceneScripts, ASceneEqualsOnlyABoxedSceneOfItsHandle)
{
    Scene_t scene{5};
    int32_t five = 5;
    Scene_t same{5}, other{6};
    // The boxed integer carries the same value, 5, as the scene's handle, so the class check alone
    // can tell the two apart. A null object is unequal and does not raise an exception.
    const struct
    {
        const char* what;
        VurdelObject* other;
        bool equal;
    } cases[] = {
        {"a boxed scene with the handle", vurdel::Box(vurdel::ClassOf<Scene_t>(), &same), true},
        {"a boxed scene with another handle", vurdel::Box(vurdel::ClassOf<Scene_t>(), &other), false},
        {"a boxed integer equal to the handle", vurdel::Box(vurdel::Corlib().int32, &five), false},
        {"null", nullptr, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Scene_Equals(&scene, c.other), c.equal) << c.what;
    // The hash is the handle itself, so scenes that are equal also hash alike.
    VurdelObject* hash = InvokeMethod(vurdel::ClassOf<Scene_t>(), "GetHashCode", 0, &scene, {});
    EXPECT_EQ(vurdel::UnboxValue<int32_t>(hash, vurdel::Corlib().int32), 5);
}

TEST_F(SceneScripts, LoadingByIndexAsksForASceneThatCompletesNextFrame)
{
    // The mode is an enum in the script, passed here as a plain integer: 1 loads additively and 0
    // loads a single scene.
    int32_t index = 1, additive = 1, single = 0;
    InvokeMethod(Manager(), "LoadScene", 1, nullptr, {&index});
    InvokeMethod(Manager(), "LoadScene", 2, nullptr, {&index, &additive});
    InvokeMethod(Manager(), "LoadScene", 2, nullptr, {&index, &single});
    // The values are the scene name, the index, the additive flag and the flag for completing next
    // frame. Loading by index leaves the name null, the form without a mode acts like mode 0, and
    // the last flag is 1 in all three.
    EXPECT_EQ(Recorded(), (std::vector<std::string>{"LoadSceneAsyncNameIndexInternal (null) 1 0 1", "LoadSceneAsyncNameIndexInternal (null) 1 1 1",
                                                    "LoadSceneAsyncNameIndexInternal (null) 1 0 1"}));
}

TEST_F(SceneScripts, EachNotificationReachesItsHandlersAndNoHandlerIsFine)
{
    // These calls come before a handler is added and must stay so, since they show that a null
    // event field is passed over without an exception.
    SceneManager_Internal_SceneLoaded(Scene_t{1}, 0);
    SceneManager_Internal_SceneUnloaded(Scene_t{1});
    SceneManager_Internal_ActiveSceneChanged(Scene_t{1}, Scene_t{2});
    EXPECT_TRUE(Recorded().empty());

    // Added through the script's own add method, as a script's += would do, and not by writing the
    // static field.
    InvokeMethod(Manager(), "add_sceneLoaded", 1, nullptr, {Handler<&SceneHandlers_Loaded>("sceneLoaded")});
    InvokeMethod(Manager(), "add_sceneUnloaded", 1, nullptr, {Handler<&SceneHandlers_Unloaded>("sceneUnloaded")});
    InvokeMethod(Manager(), "add_activeSceneChanged", 1, nullptr, {Handler<&SceneHandlers_Changed>("activeSceneChanged")});
    SceneManager_Internal_SceneLoaded(Scene_t{3}, 1);
    SceneManager_Internal_SceneUnloaded(Scene_t{4});
    SceneManager_Internal_ActiveSceneChanged(Scene_t{3}, Scene_t{5});
    // The three events have separate handlers, so a notification sent to the wrong field would
    // change a line or its order.
    EXPECT_EQ(Recorded(), (std::vector<std::string>{"loaded 3 mode 1", "unloaded 4", "changed 3 to 5"}));
}

TEST_F(SceneScripts, TheOperationsComeBackAsAsynchronousOperations)
{
    const struct
    {
        VurdelClass* klass;
        const char* method;
        int32_t parameterCount;
    } cases[] = {
        {vurdel::ClassOf<SceneManager_t>(), "LoadSceneAsyncNameIndexInternal", 4},
        {EngineClass("KestuEngine", "Resources"), "UnloadUnusedAssets", 0},
    };
    // Compares the declared return types only; of the two methods, just UnloadUnusedAssets is also
    // run, below.
    for (const auto& c : cases)
        EXPECT_EQ(vurdel_method_get_return_type(LibraryMethod(c.klass, c.method, c.parameterCount))->klass, vurdel::ClassOf<AsyncOperation_t>())
            << c.method;
    InvokeMethod(EngineClass("KestuEngine", "Resources"), "UnloadUnusedAssets", 0, nullptr, {});
    EXPECT_EQ(Recorded(), std::vector<std::string>{"UnloadUnusedAssets"});
}

TEST_F(SceneScripts, AResourceRequestLoadsItsPathAndTypeOnEveryRead)
{
    VurdelClass* requestClass = EngineClass("KestuEngine", "ResourceRequest");
    // The class found by name and the one bound to the C++ struct must be the same object,
    // otherwise the field writes below would go through the wrong layout.
    ASSERT_EQ(requestClass, vurdel::ClassOf<ResourceRequest_t>());
    EXPECT_EQ(requestClass->parent, vurdel::ClassOf<AsyncOperation_t>());
    // Kept alive across the calls below, together with the path and type objects its fields refer
    // to.
    auto* request = Keep(static_cast<ResourceRequest_t*>(vurdel::NewObject(requestClass)));
    InvokeMethod(requestClass, ".ctor", 0, request, {});
    request->m_Path = vurdel::NewString("Prefabs/Coin");
    request->m_Type = TypeObject(vurdel::ClassOf<ScriptableObject_t>());
    EXPECT_EQ(InvokeMethod(requestClass, "get_asset", 0, request, {}), nullptr);
    // The path changes between two reads of the same request. A cached asset would leave out the
    // second Load line, and a remembered path would repeat Coin.
    request->m_Path = vurdel::NewString("Prefabs/Gem");
    InvokeMethod(requestClass, "get_asset", 0, request, {});
    EXPECT_EQ(Recorded(), (std::vector<std::string>{"Load Prefabs/Coin ScriptableObject", "Load Prefabs/Gem ScriptableObject"}));
}

TEST_F(SceneScripts, CastObjectArrayCastsEachElementAndRefusesAnotherClass)
{
    // A null array comes back as null whatever the class, without an exception.
    EXPECT_EQ(Resources_CastObjectArray(vurdel::ClassOf<Scene_t>(), nullptr), nullptr);
    // Element 1 is left null on purpose, to show that a null element passes the cast and keeps its
    // place.
    VurdelArray* objects = vurdel::NewArray(vurdel::ClassOf<Object_t>(), 3);
    VurdelObject* first = vurdel::NewObject(vurdel::ClassOf<ScriptableObject_t>());
    vurdel::ArraySetReference(objects, 0, first);
    vurdel::ArraySetReference(objects, 2, vurdel::NewObject(vurdel::ClassOf<ScriptableObject_t>()));
    VurdelArray* cast = Resources_CastObjectArray(vurdel::ClassOf<ScriptableObject_t>(), objects);
    ASSERT_EQ(vurdel_array_length(cast), 3u);
    // The result is an array of ScriptableObject, not the Object array that went in, so script
    // code can use it as the narrower type.
    EXPECT_EQ(vurdel_object_get_class(reinterpret_cast<VurdelObject*>(cast)), vurdel::ArrayClassOf(vurdel::ClassOf<ScriptableObject_t>()));
    EXPECT_EQ(vurdel::ArrayAt<VurdelObject*>(cast, 0), first);
    EXPECT_EQ(vurdel::ArrayAt<VurdelObject*>(cast, 1), nullptr);

    // A Transform may be stored in an Object array but is not a ScriptableObject, so this one
    // element makes the whole cast fail.
    vurdel::ArraySetReference(objects, 1, vurdel::NewObject(vurdel::ClassOf<Transform_t>()));
    EXPECT_EQ(CatchScriptingException([&] { Resources_CastObjectArray(vurdel::ClassOf<ScriptableObject_t>(), objects); }).className,
              "System.InvalidCastException");
}

TEST_F(SceneScripts, CastObjectArrayOfTMakesAnArrayOfT)
{
    // With a null array there is no element to take a class from. The class comes from the
    // template argument alone.
    EXPECT_EQ(Resources_CastObjectArray_T<ScriptableObject_t>(nullptr), nullptr);
    VurdelArray* objects = vurdel::NewArray(vurdel::ClassOf<Object_t>(), 2);
    vurdel::ArraySetReference(objects, 0, vurdel::NewObject(vurdel::ClassOf<ScriptableObject_t>()));
    VurdelArray* cast = Resources_CastObjectArray_T<ScriptableObject_t>(objects);
    EXPECT_EQ(vurdel_object_get_class(reinterpret_cast<VurdelObject*>(cast)), vurdel::ArrayClassOf(vurdel::ClassOf<ScriptableObject_t>()));
    // The elements are the same objects as in the source array. Only the array is new.
    EXPECT_EQ(vurdel::ArrayAt<VurdelObject*>(cast, 0), vurdel::ArrayAt<VurdelObject*>(objects, 0));
    vurdel::ArraySetReference(objects, 1, vurdel::NewObject(vurdel::ClassOf<Transform_t>()));
    EXPECT_EQ(CatchScriptingException([&] { Resources_CastObjectArray_T<ScriptableObject_t>(objects); }).className, "System.InvalidCastException");
}

// The generic factories ask with T's type and cast what comes back to T.
TEST_F(SceneScripts, TheGenericFactoriesAskWithTsTypeAndCastTheAnswerToT)
{
    // Lambdas without captures convert to plain function pointers, and casting each result to
    // VurdelObject* gives both forms one signature for the table.
    const struct
    {
        const char* form;
        VurdelObject* (*call)();
        const char* request;
    } forms[] = {
        {"CreateInstance<ScriptableObject>", [] { return static_cast<VurdelObject*>(ScriptableObject_CreateInstance_T<ScriptableObject_t>()); },
         "CreateInstanceFromType ScriptableObject"},
        {"GetBuiltinResource<ScriptableObject>",
         [] { return static_cast<VurdelObject*>(Resources_GetBuiltinResource_T<ScriptableObject_t>(vurdel::NewString("Default.asset"))); },
         "GetBuiltinResource ScriptableObject Default.asset"},
    };
    // Answers() holds a bare pointer, so the handles keep both objects alive while the loops reuse
    // them for each form.
    VurdelObject* ofT = Keep(vurdel::NewObject(vurdel::ClassOf<ScriptableObject_t>()));
    VurdelObject* other = Keep(vurdel::NewObject(vurdel::ClassOf<Transform_t>()));
    // A null answer counts as a successful cast and is returned as null; only an object of another
    // class raises the exception.
    const struct
    {
        const char* what;
        VurdelObject* answer;
        bool invalidCast;
    } answers[] = {{"an object of T", ofT, false}, {"nothing", nullptr, false}, {"an object of another class", other, true}};
    for (const auto& form : forms)
    {
        for (const auto& answer : answers)
        {
            Recorded().clear();
            Answers().created = answer.answer;
            VurdelObject* result = nullptr;
            const CaughtScriptingException caught = CatchScriptingException([&] { result = form.call(); });
            // Checked for the failing answer too, because the request is made first and the cast
            // is applied to what comes back.
            EXPECT_EQ(Recorded(), std::vector<std::string>{form.request}) << form.form << " answered " << answer.what;
            if (answer.invalidCast)
                EXPECT_EQ(caught.className, "System.InvalidCastException") << form.form;
            else
                EXPECT_EQ(result, answer.answer) << form.form << " answered " << answer.what;
        }
    }
}

// Reflection shows each generic form as a generic method definition beside
// its non-generic overload.
TEST_F(SceneScripts, TheGenericFormsAreGenericMethodDefinitionsInTheMetadata)
{
    const struct
    {
        VurdelClass* klass;
        const char* method;
    } cases[] = {
        {vurdel::ClassOf<ScriptableObject_t>(), "CreateInstance"},
        {EngineClass("KestuEngine", "Resources"), "GetBuiltinResource"},
        {EngineClass("KestuEngine", "Resources"), "CastObjectArray"},
    };
    for (const auto& c : cases)
    {
        // Stops the test here when a class is not found, since the loop below reads its method
        // table.
        ASSERT_NE(c.klass, nullptr) << c.method;
        int generic = 0;
        for (uint32_t i = 0; i < c.klass->methodCount; ++i)
        {
            const VurdelMethod* method = c.klass->methods[i];
            // The name alone is not enough, because the non-generic overload shares it.
            if (std::string(method->name) == c.method && vurdel_method_is_generic(method))
            {
                ++generic;
                EXPECT_EQ(method->genericParameterCount, 1u) << c.method;
            }
        }
        // Exactly one: 0 would mean the generic form is not declared, and 2 that it is declared
        // twice.
        EXPECT_EQ(generic, 1) << c.method;
    }
}
}
