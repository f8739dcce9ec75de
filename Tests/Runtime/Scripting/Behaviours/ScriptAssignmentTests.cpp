/*
 * Checks how a script gets bound to a behaviour: by adding a class, assigning a script asset,
 * creating a ScriptableObject, cloning, or reading serialized data. The results are observed from
 * three sides: the state of the native behaviour, the messages captured in the log, and
 * ScriptCalls(), where the test scripts leave entries of the form "object name:method" as they
 * run. That list keeps growing within a test, so a later expectation repeats the earlier entries.
 * Where a test has to control the assignment itself, it starts from a behaviour made with
 * Object::CreateFromType, which has no script yet.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Runtime/Core/Logging/LoadedDataErrors.h"
#include "Runtime/Core/GameObjects/Cloning/CloneObject.h"
#include "Runtime/Core/GameObjects/DestroyingObjects.h"
#include "Runtime/Core/GameObjects/ScriptComponentServices.h"
#include "Runtime/Core/Objects/ScriptBehaviourServices.h"
#include "Runtime/Scripting/Behaviours/ScriptLookup.h"
#include "Runtime/Scripting/Behaviours/ScriptableObjects.h"
#include "Runtime/Scripting/Behaviours/VurdelScriptCache.h"
#include "Runtime/Scripting/ScriptingClasses.h"
#include "Runtime/Scripting/ScriptingObjects.h"
#include "Runtime/Scripting/Behaviours/ScriptFieldTransferHooks.h"
#include "Tests/Runtime/Scripting/Behaviours/BehaviourTestSupport.h"
#include "Tests/Support/ObjectModel/ObjectTransferSupport.h"
#include "Tests/Support/Vurdel/EngineImage/TestEngineImage.h"

namespace
{
using Calls = std::vector<std::string>;

class ScriptAssignment : public BehaviourTest
{
protected:
    // A behaviour on the game object without a script, as loading makes one.
    VurdelBehaviour& BareBehaviour(GameObject& gameObject)
    {
        // AddScript hands back a behaviour that already has its class; this one leaves the call to
        // SetScript, or the question whether a script may be set, to the test.
        VurdelBehaviour& behaviour = *static_cast<VurdelBehaviour*>(Object::CreateFromType(&NativeType::VurdelBehaviour, kInstanceIDNone));
        gameObject.AddComponentInternal(&behaviour);
        return behaviour;
    }
};

TEST_F(ScriptAssignment, AnAbstractScriptWarnsAndGetsNoInstance)
{
    GameObject& gameObject = MakeGameObject("Abstract");
    // The count is not tied to this test, so only the difference across AddScript is compared.
    const uint32_t damagedBefore = GetLoadedDataErrorCount();
    VurdelBehaviour& shape = AddScript(gameObject, scripts.shape);
    EXPECT_EQ(shape.GetInstance(), nullptr);
    // The component itself stays on the game object. Its script type is what tells why there is no
    // instance.
    EXPECT_EQ(shape.GetScriptType(), kScriptTypeAbstract);
    EXPECT_EQ(CountLogged(log, kLogModeWarning, "The class named 'Game.Shape' is abstract. The script class can't be abstract!"), 1u);
    // A script reference that names no usable script stands for damaged data.
    EXPECT_EQ(GetLoadedDataErrorCount(), damagedBefore + 1);
    // Game.Shape declares Update, so its absence from the update managers is not explained by
    // having no per-frame method.
    EXPECT_FALSE(shape.IsInUpdateManagers());
}

TEST_F(ScriptAssignment, AScriptableObjectScriptOnAGameObjectIsRefused)
{
    VurdelScript& settings = MakeScript(scripts.settings);
    // The cache has to exist beforehand, or finding it null after the refusal would prove nothing.
    ASSERT_NE(settings.GetScriptCache(), nullptr);
    GameObject& gameObject = MakeGameObject("Holder");
    VurdelBehaviour& behaviour = BareBehaviour(gameObject);
    // The query and the assignment must agree. SetScript is then called with the same ID
    // regardless and has to refuse by itself, leaving the reference at none instead of an ID it
    // cannot use.
    EXPECT_FALSE(behaviour.IsScriptAssignable(settings.GetInstanceID()));
    behaviour.SetScript(settings.GetInstanceID());
    EXPECT_EQ(behaviour.GetScriptReference(), kInstanceIDNone);
    EXPECT_EQ(behaviour.GetInstance(), nullptr);
    EXPECT_EQ(settings.GetScriptCache(), nullptr) << "the refused script drops its own cache";
    EXPECT_EQ(CountLogged(log, kLogModeWarning, "The referenced script on this Behaviour is missing!"), 1u);
}

TEST_F(ScriptAssignment, WhichScriptsABehaviourAccepts)
{
    VurdelScript& recorder = MakeScript(scripts.recorder);
    VurdelScript& settings = MakeScript(scripts.settings);
    GameObject& gameObject = MakeGameObject("Holder");
    VurdelBehaviour& onGameObject = BareBehaviour(gameObject);
    EXPECT_TRUE(onGameObject.IsScriptAssignable(recorder.GetInstanceID()));
    EXPECT_FALSE(onGameObject.IsScriptAssignable(settings.GetInstanceID()));
    // Having no script at all is acceptable too: none is not treated as a script of the wrong
    // kind.
    EXPECT_TRUE(onGameObject.IsScriptAssignable(kInstanceIDNone));

    VurdelBehaviour* loose = NativeOf(CreateScriptableObjectFromType(ScriptingClassGetSystemType(scripts.settings), false));
    ASSERT_NE(loose, nullptr);
    Keep(*loose);
    loose->SetScript(settings.GetInstanceID());
    // The two checks below speak for a ScriptableObject only if it has really taken this script,
    // so the test stops here otherwise.
    ASSERT_EQ(loose->GetScriptReference(), settings.GetInstanceID());
    // A ScriptableObject keeps to ScriptableObject scripts.
    EXPECT_FALSE(loose->IsScriptAssignable(recorder.GetInstanceID()));
    EXPECT_TRUE(loose->IsScriptAssignable(settings.GetInstanceID()));
}

TEST_F(ScriptAssignment, AssigningAScriptAssetBuildsTheInstanceAndABehaviourInTheManagersBracketsTheChange)
{
    VurdelScript& recorder = MakeScript(scripts.recorder);
    VurdelScript& quiet = MakeScript(scripts.quiet);
    GameObject& gameObject = MakeGameObject("Changer");
    VurdelBehaviour& behaviour = BareBehaviour(gameObject);
    behaviour.SetScript(recorder.GetInstanceID());
    ASSERT_NE(behaviour.GetInstance(), nullptr);
    // The behaviour uses the asset's own cache, not a copy, so the two pointers are equal.
    EXPECT_EQ(behaviour.GetScriptCache(), recorder.GetScriptCache());
    EXPECT_EQ(behaviour.GetScriptFullClassName(), "Game.Recorder");
    EXPECT_STREQ(behaviour.GetScriptClassName(), "Recorder");
    EXPECT_EQ(ScriptCalls(), (Calls{"Changer:Awake", "Changer:OnEnable"}));

    // OnDisable of the old instance and OnEnable of the new one bracket a
    // change; the behaviour has awoken already.
    ScriptingObjectPtr before = behaviour.GetInstance();
    // Game.Quiet declares Awake but leaves no entry, since a change of script does not awaken the
    // behaviour again. Counting along: the first assignment gave two entries, this one adds
    // Recorder's OnDisable as the third, and going back to Recorder adds its OnEnable as the
    // fourth.
    behaviour.SetScript(quiet.GetInstanceID());
    EXPECT_NE(behaviour.GetInstance(), before);
    EXPECT_EQ(NativeOf(before), nullptr) << "the old instance is let go";
    behaviour.SetScript(recorder.GetInstanceID());
    EXPECT_EQ(ScriptCalls(), (Calls{"Changer:Awake", "Changer:OnEnable", "Changer:OnDisable", "Changer:OnEnable"}));
    // The same reference again only checks for a missing script.
    behaviour.SetScript(recorder.GetInstanceID());
    // Replacing the instance would have added another OnDisable and OnEnable, making six.
    EXPECT_EQ(ScriptCalls().size(), 4u);
}

TEST_F(ScriptAssignment, CreateInstanceFindsAScriptByNamespaceAndNameOrByNameAlone)
{
    MakeScript(scripts.settings);
    // Recorder is listed so that the last case finds a script with the wrong base class. That
    // gives a different error from a name that no script has.
    MakeScript(scripts.recorder);
    ScriptingObjectPtr qualified = CreateScriptableObjectByName("Game.Settings");
    ScriptingObjectPtr plain = CreateScriptableObjectByName("Settings");
    ASSERT_NE(qualified, nullptr);
    ASSERT_NE(plain, nullptr);
    Keep(*NativeOf(qualified));
    Keep(*NativeOf(plain));
    EXPECT_EQ(ScriptingObjectGetClass(plain), scripts.settings);
    // These objects have an empty name, hence the leading colon. An instance without its native
    // object would have been recorded as "<unbound>", so the entries also show that binding comes
    // before Awake.
    EXPECT_EQ(ScriptCalls(), (Calls{":Awake", ":OnEnable", ":Awake", ":OnEnable"}));

    // The namespace counts: a script named Settings exists in Game, but a qualified name does not
    // fall back to the plain one.
    EXPECT_EQ(CreateScriptableObjectByName("Other.Settings"), nullptr);
    EXPECT_EQ(CountLogged(log, kLogModeError, "Instance of Other.Settings couldn't be created because there is no script with that name."), 1u);
    EXPECT_EQ(CreateScriptableObjectByName("Recorder"), nullptr);
    EXPECT_EQ(CountLogged(log, kLogModeError, "Instance of Recorder couldn't be created. The the script class needs to derive from ScriptableObject."), 1u);
}

TEST_F(ScriptAssignment, NewOnAScriptableObjectClassWarnsAndStillBindsAWorkingObject)
{
    ScriptingObjectPtr instance = ScriptingObjectNew(scripts.settings);
    // The instance exists already, so a native object has to be bound to it and no second instance
    // made; the GetInstance check below confirms that.
    CreateScriptableObjectForNew(instance);
    VurdelBehaviour* settings = NativeOf(instance);
    ASSERT_NE(settings, nullptr);
    Keep(*settings);
    EXPECT_EQ(settings->GetInstance(), instance);
    EXPECT_EQ(CountLogged(log, kLogModeWarning, "Game.Settings must be instantiated using the ScriptableObject.CreateInstance method instead of new Settings."),
              1u);
    EXPECT_EQ(ScriptCalls(), (Calls{":Awake", ":OnEnable"}));
    CreateScriptableObjectForNew(instance);
    // The single entry is the warning of the first call. Binding again would have logged a second
    // one.
    EXPECT_EQ(log.Entries().size(), 1u) << "a bound object is left alone";
}

TEST_F(ScriptAssignment, AThrowingConstructorIsLoggedAndTheInstanceStaysBound)
{
    GameObject& gameObject = MakeGameObject("Fragile");
    VurdelBehaviour& fragile = AddScript(gameObject, scripts.failingConstructor);
    ASSERT_NE(fragile.GetInstance(), nullptr);
    // The link must hold in both directions, from behaviour to instance and back, even though
    // construction failed.
    EXPECT_EQ(NativeOf(fragile.GetInstance()), &fragile);
    ASSERT_EQ(CountLogged(log, kLogModeScriptException, "the constructor failed"), 1u);
    EXPECT_EQ(log.Entries()[0].instanceID, fragile.GetInstanceID());
    // The constructor is recorded under the name "Fragile", so the native object was linked before
    // it ran. Awake follows in spite of the exception; OnEnable is absent merely because
    // Game.FailingConstructor does not declare it.
    EXPECT_EQ(ScriptCalls(), (Calls{"Fragile:.ctor", "Fragile:Awake"}));
}

TEST_F(ScriptAssignment, AddingAScriptClassUsesItsListedScriptAsset)
{
    // The asset is made first, because AddScript is given only a class and the reference has to
    // come from the asset listed for it.
    VurdelScript& recorder = MakeScript(scripts.recorder);
    GameObject& gameObject = MakeGameObject("Listed");
    VurdelBehaviour& behaviour = AddScript(gameObject, scripts.recorder);
    EXPECT_EQ(behaviour.GetScriptReference(), recorder.GetInstanceID());
    EXPECT_EQ(behaviour.GetScriptAsset(), &recorder);
}

TEST_F(ScriptAssignment, AClonedBehaviourHasItsSourcesScriptAndAnInstanceOfItsOwn)
{
    VurdelScript& recorder = MakeScript(scripts.recorder);
    GameObject& withAsset = MakeGameObject("WithAsset");
    VurdelBehaviour& source = AddScript(withAsset, scripts.recorder);
    GameObject& withoutAsset = MakeGameObject("WithoutAsset");
    // No asset is made for Game.Quiet in this test, so the behaviour is known by its class alone.
    // A clone that carried over nothing but the script reference would lose its script here.
    AddScript(withoutAsset, scripts.quiet);
    for (GameObject* original : {&withAsset, &withoutAsset})
    {
        GameObject* clone = static_cast<GameObject*>(CloneObject(*original));
        ASSERT_NE(clone, nullptr);
        Keep(*clone);
        const VurdelBehaviour* copy = static_cast<const VurdelBehaviour*>(clone->QueryComponentByType(&NativeType::VurdelBehaviour));
        const VurdelBehaviour* from = static_cast<const VurdelBehaviour*>(original->QueryComponentByType(&NativeType::VurdelBehaviour));
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->GetScriptClass(), from->GetScriptClass());
        EXPECT_EQ(copy->GetScriptReference(), from->GetScriptReference());
        EXPECT_NE(copy->GetInstance(), nullptr);
        // An instance leads back to one native behaviour, as NativeOf shows, so a clone sharing
        // its source's instance could not be told apart from it by the script.
        EXPECT_NE(copy->GetInstance(), from->GetInstance());
    }
    EXPECT_EQ(source.GetScriptReference(), recorder.GetInstanceID());
}

TEST_F(ScriptAssignment, TheObjectModelSeesScriptBehavioursThroughTheInstalledServices)
{
    VurdelScript& recorder = MakeScript(scripts.recorder);
    recorder.m_ExecutionOrder = 12;
    // The order is written straight into the field after MakeScript has built the cache, so the
    // cache is rebuilt before AddScript for the behaviour to report 12.
    recorder.RebuildCache();
    GameObject& gameObject = MakeGameObject("Served");
    VurdelBehaviour& behaviour = AddScript(gameObject, scripts.recorder);
    const ScriptBehaviourServices* behaviours = GetScriptBehaviourServices();
    const ScriptComponentServices* components = GetScriptComponentServices();
    // Everything below calls through these two tables, so a missing one must end the test and not
    // crash it.
    ASSERT_NE(behaviours, nullptr);
    ASSERT_NE(components, nullptr);
    EXPECT_EQ(behaviours->getScript(behaviour), recorder.GetInstanceID());
    EXPECT_EQ(behaviours->getExecutionOrder(behaviour), 12);
    EXPECT_EQ(GetExecutionOrder(behaviour.GetInstanceID()), 12);
    EXPECT_EQ(behaviours->getFullClassName(recorder), "Game.Recorder");
    EXPECT_EQ(components->getScriptClass(behaviour), scripts.recorder);
    EXPECT_EQ(components->findScriptOfClass(scripts.recorder), &recorder);
    EXPECT_EQ(components->findScriptClassByName("Game.Recorder"), scripts.recorder);
    EXPECT_EQ(components->getScriptClassStatus(recorder), 0);
    EXPECT_EQ(components->getScriptType(behaviour), kScriptTypeBehaviour);
    EXPECT_FALSE(components->isInOwnDestruction(behaviour));
    // This text leaves out the namespace, unlike getFullClassName above, which gives
    // "Game.Recorder".
    EXPECT_EQ(components->getScriptTypeText(behaviour), "Recorder");
    EXPECT_EQ(components->getManagedClassOfNativeType(&NativeType::Transform), GetTestEngineImage().transform);
}
}

namespace
{
TEST_F(ScriptAssignment, TheScriptClassesOfAnImageAreThoseDerivedFromTheTwoBases)
{
    const TestEngineImage& engine = GetTestEngineImage();
    dynamic_array<ScriptingClassPtr> classes(kMemTempAlloc);
    CollectScriptClasses(scripts.image, engine.vurdelBehaviour, engine.scriptableObject, classes);
    auto has = [&classes](ScriptingClassPtr klass) { return std::find(classes.begin(), classes.end(), klass) != classes.end(); };
    EXPECT_TRUE(has(scripts.recorder));
    EXPECT_TRUE(has(scripts.settings));
    // Abstract classes are collected as well: collecting goes by parentage, and whether a class
    // can have an instance is settled when it is assigned.
    EXPECT_TRUE(has(scripts.shape));
    // Game.Steps sits in the same image but only implements IEnumerator, so it descends from
    // neither base.
    EXPECT_FALSE(has(scripts.steps));
    // The engine's image holds the bases and the engine's own scriptable
    // objects (the GUI skin, stored as a script asset): those count, the
    // bases themselves do not.
    classes.clear();
    CollectScriptClasses(engine.image, engine.vurdelBehaviour, engine.scriptableObject, classes);
    EXPECT_FALSE(has(engine.vurdelBehaviour));
    EXPECT_FALSE(has(engine.scriptableObject));
    for (ScriptingClassPtr klass : classes)
        EXPECT_TRUE(ScriptingClassHasParent(klass, engine.vurdelBehaviour) || ScriptingClassHasParent(klass, engine.scriptableObject))
            << ScriptingClassGetName(klass);
}
}

namespace
{
// Counts the runs of the write hook. The hook is a lambda without captures, so the counter cannot
// be a local of the test.
int s_FieldWrites = 0;

TEST_F(ScriptAssignment, ReadingABehaviourAssignsItsScriptBeforeTheScriptFields)
{
    VurdelScript& recorder = MakeScript(scripts.recorder);
    ScriptingObjectPtr made = CreateScriptableObjectFromType(ScriptingClassGetSystemType(scripts.settings), false);
    VurdelBehaviour& written = *NativeOf(made);
    Keep(written);
    written.SetName("Stored");
    // The writer is an instance of Game.Settings, yet it stores the ID of the Recorder script,
    // which SetScript would refuse for a ScriptableObject. When the object read back turns out to
    // be a Recorder, that can only come from the stored reference.
    written.SetScriptReference(recorder.GetInstanceID());
    const std::vector<uint8_t> bytes = WriteObject(written);

    VurdelBehaviour& read = *static_cast<VurdelBehaviour*>(Object::CreateFromType(&NativeType::VurdelBehaviour, kInstanceIDNone));
    Keep(read);
    // Reading must use up exactly the bytes that were written. A field that is read and written
    // differently shows here even if the values checked below happen to match.
    EXPECT_EQ(ReadObject<StreamReadTransfer>(read, bytes), bytes.size());
    EXPECT_STREQ(read.GetName(), "Stored");
    EXPECT_EQ(read.GetScriptReference(), recorder.GetInstanceID());
    EXPECT_EQ(read.GetScriptClass(), scripts.recorder);
    EXPECT_NE(read.GetInstance(), nullptr);

    // The script fields follow through the installed hooks, for behaviours with an instance only.
    ScriptFieldTransferHooks hooks{};
    // Only the slot for stream writing is filled; the others stay empty from the braces above.
    std::get<ScriptFieldTransferHook<StreamWriteTransfer>>(hooks) = [](VurdelBehaviour&, StreamWriteTransfer&) { ++s_FieldWrites; };
    SetScriptFieldTransferHooks(&hooks);
    s_FieldWrites = 0;
    WriteObject(read);
    VurdelBehaviour& bare = *static_cast<VurdelBehaviour*>(Object::CreateFromType(&NativeType::VurdelBehaviour, kInstanceIDNone));
    Keep(bare);
    WriteObject(bare);
    // The hooks are a local of this test, so they are taken out before any further transfer. The
    // tree built below therefore lists the native fields alone.
    SetScriptFieldTransferHooks(nullptr);
    // Two behaviours were written, but bare has no instance and adds nothing, which leaves the one
    // write of read.
    EXPECT_EQ(s_FieldWrites, 1);

    TypeTree tree;
    BuildObjectTree(tree, bare);
    std::vector<std::string> names;
    for (TypeTreeCursor child = tree.Root().FirstChild(); child.IsValid(); child = child.Next())
        names.push_back(child.Name());
    // The order matters as much as the names: m_Script comes among the native fields, ahead of any
    // script fields, so a reader knows the class before that class's data arrives.
    EXPECT_EQ(names, (std::vector<std::string>{"m_GameObject", "m_Enabled", "m_Script", "m_Name"}));
}
}
