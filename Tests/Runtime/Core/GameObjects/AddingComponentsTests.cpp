/*
 * Checks the rules for adding components to game objects and for removing them: what is created
 * along with a request, what is refused and with which text, and in what order things happen. Most
 * requests go by class name through AddNamed, which leaves the error text in lastError; ClassesOf
 * then shows the resulting component list in order. A request that succeeds returns the component
 * asked for, after the ones it requires have been created; a refused one returns null. The script
 * tests first register fake scripts in the shared FakeScripts state, where the added components'
 * class settings are looked up and recorded.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Core/GameObjects/Transform/RectTransform.h"
#include "Runtime/Core/Objects/TextAsset.h"
#include "Tests/Runtime/Core/GameObjects/ComponentRuleTestClasses.h"
#include "Tests/Runtime/Core/GameObjects/GameObjectTestClasses.h"
#include "Tests/Support/CapturedLog.h"

namespace
{
class AddingComponents : public ::testing::Test, public GameObjectFixture
{
protected:
    // The class names of the game object's components, in list order.
    static std::vector<std::string> ClassesOf(const GameObject& gameObject)
    {
        std::vector<std::string> names;
        for (int i = 0; i < gameObject.GetComponentCount(); ++i)
            names.push_back(gameObject.GetComponentAtIndex(i)->GetTypeRecord()->className);
        return names;
    }

    // Passes an error string, so a failure comes back as text. lastError is overwritten by every
    // call, successful ones included, and has to be read before the next add.
    Kestu::Component* AddNamed(GameObject& gameObject, const char* className)
    {
        core::string error;
        Kestu::Component* added = AddComponentByName(gameObject, className, &error);
        lastError = error.c_str();
        return added;
    }

    std::string lastError;
};

using Classes = std::vector<std::string>;
}

TEST_F(AddingComponents, RequiredComponentsAreCreatedFirstAndTheRequestedOneIsReturned)
{
    GameObject& gameObject = MakeGameObject("Eye");
    // GUILayer requires a Camera, so this one call adds two components; the pointer returned must
    // be the layer and not the Camera made on the way.
    Kestu::Component* layer = AddNamed(gameObject, "GUILayer");
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->GetTypeRecord(), &NativeType::GUILayer);
    EXPECT_EQ(ClassesOf(gameObject), (Classes{"Transform", "Camera", "GUILayer"}));

    Kestu::Component* text = AddNamed(MakeGameObject("Label"), "TextMesh");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(ClassesOf(text->GetGameObject()), (Classes{"Transform", "MeshRenderer", "TextMesh"}));
}

TEST_F(AddingComponents, RefusalsFillTheErrorTextAndCreateNothing)
{
    // One refused request: the components in present are added first and must succeed, then adding
    // the class in added must fail with exactly this text.
    struct Case
    {
        std::vector<const char*> present;
        const char* added;
        const char* error;
    };
    // The rows go from conflicts with an existing component, through repeated single-use classes
    // and abstract classes, to a class that is no component and a name that is unknown. In the
    // sixth row a RectTransform already counts as the Transform, so a plain one is refused as a
    // duplicate.
    const Case cases[] = {
        {{"MeshRenderer"}, "SpriteRenderer",
         "Can't add component 'SpriteRenderer' to G because it conflicts with the existing 'MeshRenderer' derived component!"},
        {{"SpriteRenderer"}, "MeshFilter",
         "Can't add component 'MeshFilter' to G because it conflicts with the existing 'SpriteRenderer' derived component!"},
        // The required MeshRenderer conflicts, so the TextMesh is not made either.
        {{"SpriteRenderer"}, "TextMesh",
         "Can't add component 'MeshRenderer' to G because it conflicts with the existing 'SpriteRenderer' derived component!"},
        {{"MeshRenderer"}, "MeshRenderer",
         "Can't add component 'MeshRenderer' to G because such a component is already added to the game object!"},
        {{}, "Transform", "Can't add component 'Transform' to G because such a component is already added to the game object!"},
        {{"RectTransform"}, "Transform", "Can't add component 'Transform' to G because such a component is already added to the game object!"},
        {{}, "Renderer",
         "Cannot add component of type 'Renderer' because it is abstract. Add component of type that is derived from 'Renderer' instead."},
        {{}, "Collider",
         "Cannot add component of type 'Collider' because it is abstract. Add component of type that is derived from 'Collider' instead."},
        {{}, "Material", "Can't add component because 'Material' is not derived from Component."},
        {{}, "Enemy", "Can't add component because class 'Enemy' doesn't exist!"},
    };
    for (const Case& test : cases)
    {
        // A new object for each row keeps one row's components from conflicting with the next
        // row's.
        GameObject& gameObject = MakeGameObject("G");
        for (const char* present : test.present)
            ASSERT_NE(AddNamed(gameObject, present), nullptr) << present;
        // Taken after the setup, so the comparison below also catches a requirement that was
        // created before the request failed.
        const Classes before = ClassesOf(gameObject);
        // Starts after the setup, so it sees the messages of the refused add alone.
        CapturedLog log;
        EXPECT_EQ(AddNamed(gameObject, test.added), nullptr) << test.added;
        EXPECT_EQ(lastError, test.error);
        EXPECT_EQ(ClassesOf(gameObject), before);
        EXPECT_TRUE(log.Entries().empty()) << "admission refusals are not logged";
    }
}

TEST_F(AddingComponents, SomeClassesMayOccurSeveralTimes)
{
    GameObject& gameObject = MakeGameObject("G");
    EXPECT_NE(AddNamed(gameObject, "BoxCollider"), nullptr);
    // The name qualified with the namespace finds the same class as the short one.
    EXPECT_NE(AddNamed(gameObject, "KestuEngine.BoxCollider"), nullptr);
    EXPECT_NE(AddNamed(gameObject, "AudioSource"), nullptr);
    EXPECT_NE(AddNamed(gameObject, "AudioSource"), nullptr);
    EXPECT_EQ(AddNamed(gameObject, "Rigidbody") != nullptr, true);
    // Rigidbody, unlike the two classes above, is limited to one per game object, so the second
    // request fails.
    EXPECT_EQ(AddNamed(gameObject, "Rigidbody"), nullptr);
    EXPECT_EQ(ClassesOf(gameObject), (Classes{"Transform", "BoxCollider", "BoxCollider", "AudioSource", "AudioSource", "Rigidbody"}));
}

TEST_F(AddingComponents, GameObjectsBeingDestroyedAndGeneratedPrefabsRefuse)
{
    GameObject& doomed = MakeGameObject("Doomed");
    doomed.MarkBeingDestroyed();
    EXPECT_EQ(AddNamed(doomed, "BoxCollider"), nullptr);
    EXPECT_EQ(lastError, "Can't add component to object that is being destroyed.");

    GameObject& prefab = MakeGameObject("Prefab");
    // With these hide flags and the persistent mark, the object is treated as a generated prefab
    // and the add is refused.
    prefab.SetHideFlags(8);
    Object::SetIsPersistent(&prefab, true);
    EXPECT_EQ(AddNamed(prefab, "BoxCollider"), nullptr);
    // Takes the persistent mark back before the test ends; the text being checked is already
    // stored in lastError.
    Object::SetIsPersistent(&prefab, false);
    EXPECT_EQ(lastError, "Can't add component 'BoxCollider' to Prefab because the game object is a generated prefab and can only be "
                         "modified through an AssetPostprocessor.");
}

TEST_F(AddingComponents, AClassTheProgramCannotMakeIsReportedAfterAdmission)
{
    GameObject& gameObject = MakeGameObject("G");
    core::string error;
    // The caller supplies an error string, so the failure text is delivered there.
    EXPECT_EQ(AddComponent(gameObject, &NativeType::Halo, nullptr, &error), nullptr);
    EXPECT_STREQ(error.c_str(), "Failure to create component of type 'Halo' (0x0000007A)");

    CapturedLog log;
    // Without an error string the same text goes to the log, once for this one call.
    EXPECT_EQ(AddComponent(gameObject, &NativeType::Halo), nullptr);
    EXPECT_EQ(log.CountContaining("Failure to create component of type 'Halo' (0x0000007A)"), 1u);
    // Both attempts failed after admission, and neither left a component behind.
    EXPECT_EQ(ClassesOf(gameObject), (Classes{"Transform"}));
}

TEST_F(AddingComponents, ARectTransformTakesThePlaceOfThePlainTransform)
{
    GameObject& parent = MakeGameObject("Parent");
    GameObject& sibling = MakeGameObject("Sibling");
    GameObject& gameObject = MakeGameObject("G");
    GameObject& child = MakeGameObject("Child");
    // The sibling is attached first, so the game object is child 1 of the parent. That gives the
    // replacement a definite place to keep, not merely the end of an empty list.
    TransformOf(sibling).SetParent(&TransformOf(parent));
    TransformOf(gameObject).SetParent(&TransformOf(parent));
    TransformOf(child).SetParent(&TransformOf(gameObject));
    TransformOf(gameObject).SetLocalPosition(Vector3f(3.0f, 4.0f, 5.0f));

    Kestu::Component* added = AddNamed(gameObject, "RectTransform");
    ASSERT_NE(added, nullptr);
    RectTransform& rect = static_cast<RectTransform&>(*added);
    // The rect transform takes over index 0 and the count stays 1, so the old transform has been
    // replaced and not joined by a second one.
    EXPECT_EQ(gameObject.GetComponentAtIndex(0), &rect);
    EXPECT_EQ(gameObject.GetComponentCount(), 1);
    // Links are checked from both ends: the parent's child list and the child's parent pointer
    // must name the new object, or a walk up or down the tree would still reach the replaced
    // transform.
    EXPECT_EQ(rect.GetParent(), &TransformOf(parent));
    EXPECT_EQ(&TransformOf(parent).GetChild(1), &rect);
    ASSERT_EQ(rect.GetChildrenCount(), 1);
    EXPECT_EQ(&rect.GetChild(0), &TransformOf(child));
    EXPECT_EQ(TransformOf(child).GetParent(), &rect);
    // Parent and child share one hierarchy structure, which keeps its own pointer to each
    // transform. The entry at the rect's index must have been redirected as well. The hierarchy is
    // compared first, because the index means something only within that hierarchy.
    const TransformHierarchy* hierarchy = parent.QueryComponent<Transform>()->GetTransformAccess().hierarchy;
    ASSERT_EQ(rect.GetTransformAccess().hierarchy, hierarchy);
    EXPECT_EQ(hierarchy->transforms[rect.GetTransformAccess().index], &rect);
    // The size and anchors are the starting values of a new rect transform, whereas the z of 5
    // comes from the position set on the old one.
    EXPECT_EQ(rect.GetSizeDelta(), Vector2f(100.0f, 100.0f));
    EXPECT_EQ(rect.GetAnchorMin(), Vector2f(0.5f, 0.5f));
    EXPECT_EQ(rect.GetLocalPosition().z, 5.0f);

    // The canvas finds its required rect transform in place.
    EXPECT_NE(AddNamed(gameObject, "Canvas"), nullptr);
    EXPECT_EQ(ClassesOf(gameObject), (Classes{"RectTransform", "Canvas"}));
}

TEST_F(AddingComponents, ANewComponentIsAttachedThenAwakenedAsCreated)
{
    GameObject& gameObject = MakeGameObject("G");
    // The event list is shared and may already hold entries, so it is emptied to leave only what
    // this add causes.
    ComponentEvents().clear();
    ASSERT_NE(AddNamed(gameObject, "RecordingComponent"), nullptr);
    // Attaching tells it the game object is active (8); the add itself ends
    // with the awakening of a created object (4).
    EXPECT_EQ(ComponentEvents(), (std::vector<std::string>{":awake8", ":awake4"}));
}

TEST_F(AddingComponents, AddComponentsByNameLogsEachFailure)
{
    GameObject* gameObject = nullptr;
    {
        CapturedLog log;
        // Each name is tried on its own: the unknown and the abstract class are logged and passed
        // over, while the object is still made with the two valid ones.
        gameObject = CreateGameObject("Made", false, 0, {"Transform", "BoxCollider", "Nothing", "Renderer"});
        EXPECT_EQ(log.CountContaining("Can't add component because class 'Nothing' doesn't exist!"), 1u);
        EXPECT_EQ(log.CountContaining("because it is abstract"), 1u);
    }
    ASSERT_NE(gameObject, nullptr);
    EXPECT_FALSE(gameObject->IsSelfActive());
    EXPECT_STREQ(gameObject->GetName(), "Made");
    EXPECT_EQ(ClassesOf(*gameObject), (Classes{"Transform", "BoxCollider"}));
    // This object was not made through MakeGameObject, so the test destroys it itself.
    DestroyGameObjectHierarchy(*gameObject);

    GameObject* active = CreateGameObjectWithComponents("Active", {"Transform"});
    EXPECT_TRUE(active->IsActive());
    DestroyGameObjectHierarchy(*active);
}

TEST_F(AddingComponents, RemovalIsRefusedForTheTransformAndForWhatOthersRequire)
{
    GameObject& gameObject = MakeGameObject("G");
    ASSERT_NE(AddNamed(gameObject, "TextMesh"), nullptr);
    core::string error;
    // TextMesh brought the MeshRenderer in and still needs it, so the renderer cannot go while the
    // TextMesh is there.
    EXPECT_FALSE(CanRemoveComponent(*gameObject.QueryComponentByType(&NativeType::MeshRenderer), &error));
    EXPECT_STREQ(error.c_str(), "Can't remove MeshRenderer because TextMesh depends on it");
    EXPECT_FALSE(CanRemoveComponent(*gameObject.GetComponentAtIndex(0), &error));
    EXPECT_STREQ(error.c_str(),
                 "Can't destroy Transform component of 'G'. If you want to destroy the game object, please call 'Destroy' on the game object "
                 "instead. Destroying the transform component is not allowed.");
    // Nothing depends on the TextMesh, so it may go. The error string still held the transform's
    // refusal, and the permitted request has to empty it.
    EXPECT_TRUE(CanRemoveComponent(*gameObject.QueryComponentByType(&NativeType::TextMesh), &error));
    EXPECT_TRUE(error.empty());

    // With two of a kind one may go.
    GameObject& twice = MakeGameObject("Twice");
    ASSERT_NE(AddNamed(twice, "Camera"), nullptr);
    ASSERT_NE(AddNamed(twice, "GUILayer"), nullptr);
    EXPECT_FALSE(CanRemoveComponent(*twice.QueryComponentByType(&NativeType::Camera), &error));
    EXPECT_STREQ(error.c_str(), "Can't remove Camera because GUILayer depends on it");
}

// ---- Script components

namespace
{
// Adds fake script services to the fixture, so that a class name can also lead to a script. A
// script component's own type is VurdelBehaviour whatever script it runs, so ClassesOf cannot tell
// two scripts apart and the tests look at the script class as well.
class AddingScripts : public AddingComponents
{
protected:
    // Registers a script class and a text asset under one name, by which AddNamed can then find
    // it. The reference returned is to the stored entry and not to the local copy, so requirements
    // set through it take effect.
    FakeScripts::Script& AddScript(const char* name, ScriptingClassPtr parent = nullptr)
    {
        FakeScripts::Script script{};
        // Asking TestManagedClass again for the same name gives an equal class, which is how the
        // tests later recognise the script they registered.
        script.klass = TestManagedClass(name, false, parent);
        TextAsset& asset = MakeLoose<TextAsset>();
        asset.SetName(name);
        script.asset = &asset;
        FakeScripts::Get().scripts.push_back(script);
        return FakeScripts::Get().scripts.back();
    }

    // googletest builds a new fixture object for every test, so each test gets its own scope.
    FakeScriptServicesScope services;
};
}

TEST_F(AddingScripts, AScriptsRequiredEngineComponentsComeFirst)
{
    // The null entry stands for a requirement without a class; it is skipped, and the Rigidbody
    // after it is still added.
    AddScript("Mover").required = {nullptr, TestManagedClass("Rigidbody", true)};
    GameObject& gameObject = MakeGameObject("G");
    Kestu::Component* mover = AddNamed(gameObject, "Mover");
    ASSERT_NE(mover, nullptr);
    EXPECT_EQ(ClassesOf(gameObject), (Classes{"Transform", "Rigidbody", "VurdelBehaviour"}));
    EXPECT_EQ(static_cast<TestScriptBehaviour*>(mover)->scriptClass, TestManagedClass("Mover", false));

    // Satisfied now: a second mover adds no second rigid body.
    EXPECT_NE(AddNamed(gameObject, "Mover"), nullptr);
    EXPECT_EQ(ClassesOf(gameObject), (Classes{"Transform", "Rigidbody", "VurdelBehaviour", "VurdelBehaviour"}));
}

TEST_F(AddingScripts, RequiredScriptsAndAbstractOrConflictingRequirements)
{
    AddScript("Helper");
    FakeScripts::Script& needsHelper = AddScript("NeedsHelper");
    // NoAsset is never registered as a script. That requirement is passed over and does not make
    // the request fail.
    needsHelper.required = {TestManagedClass("Helper", false), TestManagedClass("NoAsset", false)};
    GameObject& gameObject = MakeGameObject("G");
    ASSERT_NE(AddNamed(gameObject, "NeedsHelper"), nullptr);
    // Two scripts were set, Helper before NeedsHelper; a third call would mean NoAsset had been
    // made into a component.
    ASSERT_EQ(FakeScripts::Get().setScriptCalls.size(), 2u);
    EXPECT_EQ(FakeScripts::Get().setScriptCalls[0], TestManagedClass("Helper", false));

    // Collider is abstract, so no particular class can be created to meet the requirement. The
    // request is refused, and the text lists the concrete classes the user can choose from.
    AddScript("NeedsCollider").required = {TestManagedClass("Collider", true)};
    EXPECT_EQ(AddNamed(MakeGameObject("H"), "NeedsCollider"), nullptr);
    EXPECT_EQ(lastError, "Adding component failed. Add required component of type 'BoxCollider' or 'CapsuleCollider' or 'MeshCollider' "
                         "or 'SphereCollider' to the game object 'H' first.");

    // The second requirement conflicts with one the first brought in.
    AddScript("Confused").required = {TestManagedClass("TextMesh", true), TestManagedClass("MeshFilter", true)};
    GameObject& confused = MakeGameObject("C");
    EXPECT_EQ(AddNamed(confused, "Confused"), nullptr);
    EXPECT_EQ(lastError, "Can't add component 'MeshFilter' to C because it conflicts with the 'TextMesh' derived component!");
    // The conflict appears only at the second requirement, yet the object ends with its Transform
    // alone: no part of a failed request stays behind.
    EXPECT_EQ(ClassesOf(confused), (Classes{"Transform"}));
}

TEST_F(AddingScripts, AScriptThatDestroysItsGameObjectEndsTheRequest)
{
    AddScript("Helper");
    AddScript("NeedsHelper").required = {TestManagedClass("Helper", false)};
    // Runs after a script has been set on a component, here the required Helper, and destroys the
    // game object while the outer request is still under way.
    FakeScripts::Get().afterSetScript = [](Kestu::Component& component) { DestroyObjectChecked(&component.GetGameObject()); };
    GameObject& gameObject = MakeGameObject("G");
    // Saved beforehand because the reference is dangling once the add returns; looking up the id
    // is a valid way to ask whether the object is gone.
    const InstanceID id = gameObject.GetInstanceID();

    // The helper's script destroys the game object before the requested
    // script is made: nothing more is created on it.
    EXPECT_EQ(AddNamed(gameObject, "NeedsHelper"), nullptr);
    EXPECT_EQ(Object::IDToPointer(id), nullptr);
    // NeedsHelper is missing from the calls, so the request stopped as soon as the object was gone
    // and did not go on using it.
    EXPECT_EQ(FakeScripts::Get().setScriptCalls, std::vector<ScriptingClassPtr>{TestManagedClass("Helper", false)});
}

TEST_F(AddingScripts, ScriptAssetsThatCannotBeAddedAreRefused)
{
    // A script state and the refusal it must produce: status and editor are copied into the fake
    // script before the add.
    struct Case
    {
        int status;
        bool editor;
        const char* error;
    };
    // The status alone does not decide the text: -4 appears twice, and gives the editor folder
    // message for an editor script but the abstract class message otherwise.
    const Case cases[] = {
        {-3, true, "Can't add script behaviour S. The scripts file name does not match the name of the class defined in the script!"},
        {-4, true, "Can't add script behaviour S because it is an editor script. To attach a script it needs to be outside the 'Editor' folder."},
        {-5, false, "Can't add script behaviour S. The script can't be an interface!"},
        {-4, false, "Can't add script behaviour S. The script class can't be abstract!"},
        {-1, false, "Script S has not finished compilation yet. Please wait until compilation of the script has finished and try again."},
        {-6, false, "Can't add script behaviour S. Generic VurdelBehaviours are not supported!"},
        {-2, false, "Can't add script behaviour S. The script needs to derive from VurdelBehaviour!"},
    };
    AddScript("S");
    for (const Case& test : cases)
    {
        // Index 0 is S, the one script this test registers, so every row changes the same entry
        // and must set both fields.
        FakeScripts::Get().scripts[0].status = test.status;
        FakeScripts::Get().scripts[0].editorScript = test.editor;
        GameObject& gameObject = MakeGameObject("G");
        EXPECT_EQ(AddNamed(gameObject, "S"), nullptr);
        EXPECT_EQ(lastError, test.error);
        // Only the Transform is left.
        EXPECT_EQ(gameObject.GetComponentCount(), 1);
    }
}

TEST_F(AddingScripts, AClassThatForbidsSeveralInstancesIsAddedOnce)
{
    // The class is copied out at once, as it is needed for both scripts below.
    ScriptingClassPtr single = AddScript("Single").klass;
    // Names the class that carries the ban, here the script's own class.
    FakeScripts::Get().scripts.back().disallowingMultiple = single;
    // Special derives from Single and names Single as the class with the ban, so the limit covers
    // the whole family and not just exact repeats.
    AddScript("Special", single).disallowingMultiple = single;

    GameObject& gameObject = MakeGameObject("G");
    ASSERT_NE(AddNamed(gameObject, "Single"), nullptr);
    EXPECT_EQ(AddNamed(gameObject, "Single"), nullptr);
    EXPECT_EQ(lastError, "Can't add 'Single' to G because a 'Single' is already added to the game object!");

    GameObject& special = MakeGameObject("H");
    ASSERT_NE(AddNamed(special, "Special"), nullptr);
    // The two classes differ, but the Special already present falls under Single's ban. The text
    // therefore names the existing component and adds a sentence saying whose limit applies; in
    // the plain repeat above that sentence is absent.
    EXPECT_EQ(AddNamed(special, "Single"), nullptr);
    EXPECT_EQ(lastError, "Can't add 'Single' to H because a 'Special' is already added to the game object!\nA GameObject can only contain "
                         "one 'Single' component.");
}
