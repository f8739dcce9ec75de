/*
 * Builds script method caches from small test classes and checks which slots are filled, which
 * signatures are refused with which log text, and how long a cache is kept. Many cases go through
 * Build, whose private caches the fixture releases in TearDown, while the sharing case goes
 * through AddScript and the scripting manager's registry. The last cases cover the map of methods
 * by name and the stored form of a script asset. Extra slots, hooks, callbacks and the manager
 * slot are global, so a case that changes one has to put it back itself.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Core/GameObjects/DestroyingObjects.h"
#include "Runtime/Core/Objects/GameManager.h"
#include "Runtime/Core/Objects/MessageIdentifier.h"
#include "Runtime/Scripting/Behaviours/ScriptMethodMap.h"
#include "Runtime/Scripting/Behaviours/VurdelScriptCache.h"
#include "Runtime/Scripting/Manager/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingClasses.h"
#include "Runtime/Scripting/ScriptingMethods.h"
#include "Tests/Runtime/Scripting/Behaviours/BehaviourTestSupport.h"
#include "Tests/Runtime/Scripting/Behaviours/TestMessages.h"
#include "Tests/Support/ObjectModel/ObjectTransferSupport.h"
#include "Tests/Support/Vurdel/EngineImage/TestEngineImage.h"

namespace
{
class MethodCache : public BehaviourTest
{
protected:
    // A cache of its own for the class, built now with the problems logged
    // under owner ID 7; released after the case.
    VurdelScriptCache& Build(ScriptingClassPtr klass, int32_t executionOrder = 0)
    {
        // The 7 only has to be recognisable: the refused-message case expects it as the instanceID
        // of its log entries.
        VurdelScriptCache* cache = VurdelScriptCache::Build(klass, 7, executionOrder);
        // The list owns the cache from here on, so a case must not release the reference it gets.
        // That reference stays valid when the vector grows, because the vector holds pointers.
        m_Built.push_back(cache);
        return *cache;
    }
    void TearDown() override
    {
        // The private caches are released first, while what the base fixture set up still stands.
        for (VurdelScriptCache* cache : m_Built)
            ReleaseScriptCache(cache);
        BehaviourTest::TearDown();
    }
    static const char* NameIn(const VurdelScriptCache& cache, int slot)
    {
        // An empty slot reads as "", which lets a table of expected names state "no method"
        // without a null.
        ScriptingMethodPtr method = cache.GetMethod(slot);
        return method != nullptr ? ScriptingMethodGetName(method) : "";
    }
    // Unlike NameIn this has no check for an empty slot, so assert HasMethod before calling it.
    static int32_t ParametersIn(const VurdelScriptCache& cache, int slot) { return ScriptingMethodGetParamCount(cache.GetMethod(slot)); }
    static bool MessageFilled(const VurdelScriptCache& cache, const MessageIdentifier& message)
    {
        // A message can be missing in two ways: the cache has no slot for its ID, or the slot is
        // there with a null method. Both count as not filled.
        const ScriptCacheMethod* slot = cache.GetMessageSlot(message.messageID);
        return slot != nullptr && slot->method != nullptr;
    }

private:
    std::vector<VurdelScriptCache*> m_Built;
};

TEST_F(MethodCache, TheFixedSlotsOfARecordingScript)
{
    VurdelScriptCache& cache = Build(scripts.recorder);
    EXPECT_EQ(cache.scriptType, kScriptTypeBehaviour);
    // The table is the fixed slots followed in number by one slot per registered message, whether
    // or not the class has a method for it.
    EXPECT_EQ(cache.methods.size(), static_cast<size_t>(kScriptCacheFixedSlotCount) + GetMessageRegistrationList().size());
    struct Slot
    {
        int slot;
        const char* name;
    };
    // A plain Start is expected twice, in its own slot and in the coroutine slot; the next case
    // shows that a coroutine Start fills the coroutine slot alone. Slots the class has no method
    // for are listed with "".
    const Slot slots[] = {
        {kScriptCacheUpdate, "Update"},   {kScriptCacheLateUpdate, "LateUpdate"}, {kScriptCacheFixedUpdate, "FixedUpdate"},
        {kScriptCacheAwake, "Awake"},     {kScriptCacheInternalAwake, ""},        {kScriptCacheStart, "Start"},
        {kScriptCacheMain, ""},           {kScriptCacheOnEnable, "OnEnable"},     {kScriptCacheOnDisable, "OnDisable"},
        {kScriptCacheStartCoroutine, "Start"}, {kScriptCacheOnDestroy, "OnDestroy"}, {kScriptCacheOnGUI, ""},
    };
    for (const Slot& slot : slots)
        EXPECT_STREQ(NameIn(cache, slot.slot), slot.name) << "slot " << slot.slot;
    EXPECT_EQ(log.Entries().size(), 0u);
}

TEST_F(MethodCache, AStartThatIsACoroutineFillsOnlyTheCoroutineSlotWithoutAMessage)
{
    VurdelScriptCache& cache = Build(scripts.coroutineStart);
    EXPECT_STREQ(NameIn(cache, kScriptCacheStartCoroutine), "Start");
    EXPECT_FALSE(cache.HasMethod(kScriptCacheStart));
    EXPECT_EQ(log.Entries().size(), 0u);
}

TEST_F(MethodCache, AnUpdateWithAParameterIsRefusedAndNeverCalled)
{
    VurdelScriptCache& cache = Build(scripts.badUpdate);
    EXPECT_FALSE(cache.HasMethod(kScriptCacheUpdate));
    // Counted before a behaviour is added, so the one message belongs to the cache built above.
    EXPECT_EQ(CountLogged(log, kLogModeError, "Script error (BadUpdate): Update() can not take parameters."), 1u);
    GameObject& gameObject = MakeGameObject("Bad");
    VurdelBehaviour& bad = AddScript(gameObject, scripts.badUpdate);
    // With the update slot empty the behaviour does not join the update managers, so the two
    // frames below leave the list of recorded calls empty.
    EXPECT_FALSE(bad.IsInUpdateManagers());
    RunFrames(2);
    EXPECT_TRUE(ScriptCalls().empty());
}

// The content builder makes its script assets before any scripting
// manager exists: a message parameter it cannot map is left to the player.
TEST_F(MethodCache, WithoutAScriptingManagerAMessageParameterIsNotRefused)
{
    // The manager is taken out only for the length of Build and put back before the first
    // expectation, since the rest of the fixture still works with it.
    GameManager* manager = GetGameManager(kManagerSlotVurdelManager);
    SetGameManager(kManagerSlotVurdelManager, nullptr);
    VurdelScriptCache& receiver = Build(scripts.receiver);
    SetGameManager(kManagerSlotVurdelManager, manager);
    EXPECT_TRUE(MessageFilled(receiver, kOnTestFlag));
    EXPECT_TRUE(MessageFilled(receiver, kOnTestTransform));
    EXPECT_EQ(log.Entries().size(), 0u);
}

TEST_F(MethodCache, OfTwoOverloadsTheFirstDeclaredDecides)
{
    VurdelScriptCache& plainFirst = Build(scripts.guiFirst);
    ASSERT_TRUE(plainFirst.HasMethod(kScriptCacheOnGUI));
    EXPECT_EQ(ParametersIn(plainFirst, kScriptCacheOnGUI), 0);
    EXPECT_EQ(log.Entries().size(), 0u);
    // Here the overload with an int comes first and is refused, and the slot stays empty: the
    // search does not go on to a later overload that would fit. With the order turned round, as
    // above, the plain one is taken and nothing is logged.
    VurdelScriptCache& valueFirst = Build(scripts.guiIntFirst);
    EXPECT_FALSE(valueFirst.HasMethod(kScriptCacheOnGUI));
    EXPECT_EQ(CountLogged(log, kLogModeError, "Script error (GUIIntFirst): OnGUI() can not take parameters."), 1u);
}

TEST_F(MethodCache, MessageParametersOfABaseClassOrObjectAreAcceptedAndOthersRefused)
{
    VurdelScriptCache& receiver = Build(scripts.receiver);
    EXPECT_TRUE(MessageFilled(receiver, kOnTestTransform)) << "Component for a Transform";
    EXPECT_TRUE(MessageFilled(receiver, kOnTestAny)) << "System.Object";
    EXPECT_TRUE(MessageFilled(receiver, kOnTestFlag)) << "bool for the bool pseudo type";
    EXPECT_TRUE(MessageFilled(receiver, kOnTestPlain));
    EXPECT_EQ(log.Entries().size(), 0u);

    VurdelScriptCache& refused = Build(scripts.refused);
    // Each of the three breaks a different rule: a parameter of an unrelated type, more than one
    // parameter, and a parameter on a message that carries none. A refused method leaves its slot
    // empty and logs one error of its own.
    EXPECT_FALSE(MessageFilled(refused, kOnTestTransform));
    EXPECT_FALSE(MessageFilled(refused, kOnTestAny));
    EXPECT_FALSE(MessageFilled(refused, kOnTestPlain));
    EXPECT_EQ(CountLogged(log, kLogModeError, "Script error: OnTestTransform\nThis message parameter has to be of type: Transform\nThe message will be ignored."), 1u);
    EXPECT_EQ(CountLogged(log, kLogModeError, "Script error: OnTestAny\nThe message must have 0 or 1 parameters.\nThe message will be ignored."), 1u);
    EXPECT_EQ(CountLogged(log, kLogModeError, "Script error: OnTestPlain\nThe message may not have any parameters.\nThe message will be ignored."), 1u);
    // The log was empty after the first build, so these entries all stem from the refused class
    // and have to carry the owner ID given to Build.
    for (const CapturedLog::Entry& entry : log.Entries())
        EXPECT_EQ(entry.instanceID, 7);
}

TEST_F(MethodCache, SlotsWithTheirOwnSignaturesCheckEveryParameter)
{
    VurdelScriptCache& filtered = Build(scripts.filtered);
    EXPECT_TRUE(filtered.HasMethod(kScriptCacheOnRenderImage));
    EXPECT_TRUE(filtered.HasMethod(kScriptCacheOnSerializeNetworkView));
    EXPECT_TRUE(filtered.HasMethod(kScriptCacheOnAudioFilterRead));
    EXPECT_EQ(log.Entries().size(), 0u);

    // OnRenderImage fails here on the number of its parameters and OnAudioFilterRead on their
    // types, which gives two differently worded errors.
    VurdelScriptCache& wrong = Build(ScriptingClassFromName(scripts.image, "Game", "FilteredWrong"));
    EXPECT_FALSE(wrong.HasMethod(kScriptCacheOnRenderImage));
    EXPECT_FALSE(wrong.HasMethod(kScriptCacheOnAudioFilterRead));
    EXPECT_EQ(CountLogged(log, kLogModeError,
                          "Script error (FilteredWrong): OnRenderImage.\nThe function must have exactly 2 parameters.\nThe function will be ignored."),
              1u);
    // The audio message is matched in two pieces around the name of the first type, which is left
    // unchecked. Its prefix has no space before the bracket, unlike the one for OnRenderImage, so
    // the texts cannot be merged.
    EXPECT_EQ(CountLogged(log, kLogModeError, "Script error(FilteredWrong): OnAudioFilterRead.\nThe function parameters have to be of type: "), 1u);
    EXPECT_EQ(CountLogged(log, kLogModeError, " and Int32.\nThe function will be ignored."), 1u);
}

TEST_F(MethodCache, ClassesThatAreNoScriptsGetTheirCodeAndNoSlots)
{
    struct Case
    {
        ScriptingClassPtr klass;
        int32_t type;
    };
    // A null class is a valid argument as well: Build still returns a cache, whose type says that
    // there is no class.
    const Case cases[] = {
        {nullptr, kScriptTypeNoClass},
        {scripts.shape, kScriptTypeAbstract},
        {scripts.steps, kScriptTypeNotDerived},
        {scripts.settings, kScriptTypeScriptableObject},
    };
    for (const Case& entry : cases)
    {
        VurdelScriptCache& cache = Build(entry.klass);
        EXPECT_EQ(cache.scriptType, entry.type);
        // The sign of the type code decides: a negative code must come with an empty method table,
        // any other with a filled one. A ScriptableObject class is thus expected to have slots
        // although it is no behaviour.
        EXPECT_EQ(cache.methods.empty(), entry.type < 0);
    }
}

TEST_F(MethodCache, TheExecutionOrderComesFromTheArgumentElseFromTheClassAttribute)
{
    SetTestDefaultExecutionOrder(scripts.quiet, 42);
    // Build passes 0 by default, which means "not given", so the 42 of the attribute is used; the
    // -5 below is given and wins over it.
    EXPECT_EQ(Build(scripts.quiet).executionOrder.load(), 42);
    EXPECT_EQ(Build(scripts.quiet, -5).executionOrder.load(), -5);
    // The class is shared with other cases, so the attribute goes back to 0 to keep the 42 out of
    // their caches.
    SetTestDefaultExecutionOrder(scripts.quiet, 0);
}

TEST_F(MethodCache, TwoBehavioursShareOneCacheWhichGoesWithTheLast)
{
    GameObject& first = MakeGameObject("First");
    GameObject& second = MakeGameObject("Second");
    VurdelBehaviour& a = AddScript(first, scripts.quiet);
    VurdelBehaviour& b = AddScript(second, scripts.quiet);
    ASSERT_NE(a.GetScriptCache(), nullptr);
    EXPECT_EQ(a.GetScriptCache(), b.GetScriptCache());
    // The key is taken while both behaviours live, because the registry is asked about it after
    // the cache itself may be gone.
    const uint64_t key = ScriptCacheKeyOf(scripts.quiet);
    EXPECT_EQ(a.GetScriptCache()->record.references.load(), 3) << "the registry's and the two behaviours'";
    DestroyObjectChecked(&first);
    // One behaviour less brings the count from 3 to 2, the registry's reference and that of the
    // second behaviour. When that one goes too, the registry gives up its own and the key is no
    // longer found.
    ASSERT_TRUE(GetScriptingManager().HasScriptCache(key));
    EXPECT_EQ(b.GetScriptCache()->record.references.load(), 2);
    DestroyObjectChecked(&second);
    EXPECT_FALSE(GetScriptingManager().HasScriptCache(key));
}

TEST_F(MethodCache, NewCachesReachTheCreatedCacheCallbacks)
{
    // Static, so that the lambda can reach it without a capture; cleared first because it keeps
    // its contents if the case runs again in the same process.
    static std::vector<ScriptingClassPtr> created;
    created.clear();
    auto callback = [](VurdelScriptCache* cache) { created.push_back(cache->klass); };
    GlobalCallbacks::Get().scriptCacheCreated.Register(callback);
    Build(scripts.recorder);
    // A cache without a class is built but not announced, so the list below holds the recorder
    // alone.
    Build(nullptr);
    GlobalCallbacks::Get().scriptCacheCreated.Unregister(callback);
    EXPECT_EQ(created, (std::vector<ScriptingClassPtr>{scripts.recorder}));
}

TEST_F(MethodCache, ModulesNameSlotsAndSeeRemoteCallMethods)
{
    static std::vector<std::string> remoteCalls;
    remoteCalls.clear();
    // Hook and slot must be registered before Build, which is when the class's methods are gone
    // through.
    RegisterScriptCacheMethodHook([](const char* name, ScriptingMethodPtr) { remoteCalls.push_back(name); });
    RegisterScriptCacheSlot(22, [](ScriptCacheMethod method, ScriptingClassPtr, InstanceID) { return method; }, "Plain");
    VurdelScriptCache& cache = Build(scripts.receiver);
    // Null registrations take the slot and the hook away again, or caches built by later cases
    // would still use them. The cache built above keeps its method in slot 22, as the check below
    // shows.
    RegisterScriptCacheSlot(22, nullptr, nullptr);
    RegisterScriptCacheMethodHook(nullptr);
    EXPECT_STREQ(NameIn(cache, 22), "Plain");
    // The class also has Plain and several message methods, yet the hook is given only the remote
    // call method.
    EXPECT_EQ(remoteCalls, (std::vector<std::string>{"Ping"}));
}

TEST_F(MethodCache, MethodsByNameAreLookedUpOnceAndMissesAreRemembered)
{
    // Names no other case looks up: the map lives for the whole binary.
    const size_t before = GetScriptMethodMapSize();
    const ScriptCacheMethod ping = FindMethodCached(scripts.receiver, "Ping");
    ASSERT_NE(ping.method, nullptr);
    EXPECT_EQ(ScriptingMethodGetParamCount(ping.method), 0);
    EXPECT_EQ(FindMethodCached(scripts.receiver, "NeverDeclared").method, nullptr);
    // Two new entries, one for the method found and one for the name that was not. Asking for both
    // again adds nothing, which shows that the miss was remembered too.
    EXPECT_EQ(GetScriptMethodMapSize(), before + 2);
    EXPECT_EQ(FindMethodCached(scripts.receiver, "Ping").method, ping.method);
    EXPECT_EQ(FindMethodCached(scripts.receiver, "NeverDeclared").method, nullptr);
    EXPECT_EQ(GetScriptMethodMapSize(), before + 2);
    // Inherited methods are found through the base classes.
    EXPECT_NE(FindMethodCached(scripts.quiet, "GetType").method, nullptr);
    // The buckets double before half of them are used.
    char name[24];
    for (int i = 0; i < 40; ++i)
    {
        std::snprintf(name, sizeof(name), "Missing%d", i);
        FindMethodCached(scripts.receiver, name);
    }
    // The 40 names and the two before them make at least 42 entries, so more than 84 buckets are
    // required here.
    EXPECT_GT(GetScriptMethodMapBucketCount(), 2 * GetScriptMethodMapSize());
}

// The stored form of a script asset before version 2, which named the
// assembly by an identifier.
struct StoredOldScript
{
    DECLARE_SERIALIZE(VurdelScript)
    core::string name{"Mover"};
    int32_t executionOrder = 3;
    Hash128 propertiesHash;
    core::string className{"Mover"};
    core::string namespaze{"Engine"};
    core::string assemblyIdentifier;
    bool isEditorScript = false;
};

template <class TransferFunction>
void StoredOldScript::Transfer(TransferFunction& transfer)
{
    // The version marks the data as the old layout, which is what sends the reader down its
    // conversion path. The names and the order of the transfers below are the stored layout and
    // must not be changed to match the current class.
    transfer.SetVersion(1);
    transfer.Transfer(name, "m_Name");
    transfer.Transfer(executionOrder, "m_ExecutionOrder");
    transfer.Transfer(propertiesHash, "m_PropertiesHash");
    transfer.Transfer(className, "m_ClassName");
    transfer.Transfer(namespaze, "m_Namespace");
    transfer.Transfer(assemblyIdentifier, "m_AssemblyIdentifier");
    transfer.Transfer(isEditorScript, "m_IsEditorScript");
    transfer.Align();
}

TEST_F(MethodCache, OldScriptAssetsNameTheirAssemblyByAnIdentifier)
{
    struct Case
    {
        const char* identifier;
        const char* assembly;
        const char* namespaze;
    };
    // The first two identifiers stand for engine assemblies and replace the stored namespace
    // "Engine" as well. The last is an ordinary name: it gets the prefix and the ending of an
    // assembly file, and the stored namespace stays.
    const Case cases[] = {
        {"Kestu Engine Special", "KestuEngine.dll", "KestuEngine"},
        {"Kestu Editor Special", "KestuEditor.dll", "KestuEditor"},
        {"Game", "Assembly - Game.dll", "Engine"},
    };
    for (const Case& entry : cases)
    {
        SCOPED_TRACE(entry.identifier);
        // The script starts out with the names of another class, so "Mover" and the order 3 can
        // only have come from the stored data.
        VurdelScript& script = MakeScript(scripts.quiet);
        StoredOldScript stored;
        stored.assemblyIdentifier = entry.identifier;
        ReadObjectUnderStoredLayout(script, stored);
        EXPECT_EQ(script.m_AssemblyName, entry.assembly);
        EXPECT_EQ(script.m_Namespace, entry.namespaze);
        EXPECT_EQ(script.m_ClassName, "Mover");
        EXPECT_EQ(script.m_ExecutionOrder, 3);
    }
}

TEST_F(MethodCache, AScriptAssetStoresItsNamesAfterTheNamedObjectPart)
{
    VurdelScript& script = MakeScript(scripts.quiet);
    script.m_ExecutionOrder = 5;
    const std::vector<uint8_t> bytes = WriteObject(script);
    // The target starts as a different class, so matching names afterwards prove that they were
    // read. The returned count must equal the size written, or reader and writer disagree on the
    // layout.
    VurdelScript& copy = MakeScript(scripts.recorder);
    EXPECT_EQ(ReadObject<StreamReadTransfer>(copy, bytes), bytes.size());
    EXPECT_EQ(copy.m_ClassName, "Quiet");
    EXPECT_EQ(copy.m_Namespace, "Game");
    EXPECT_EQ(copy.m_AssemblyName, "Assembly - Game.dll");
    EXPECT_EQ(copy.m_ExecutionOrder, 5);
    // Reading brings in only names; the class is looked up from them when the cache is rebuilt.
    copy.RebuildCache();
    EXPECT_EQ(copy.GetScriptClass(), scripts.quiet);
    TypeTree tree;
    BuildObjectTree(tree, script);
    const char* const names[] = {"m_Name", "m_ExecutionOrder", "m_PropertiesHash", "m_ClassName", "m_Namespace", "m_AssemblyName", "m_IsEditorScript"};
    size_t position = 0;
    for (TypeTreeCursor child = tree.Root().FirstChild(); child.IsValid(); child = child.Next())
    {
        // Stops the case before the index runs past the names if the tree has an extra child; the
        // check after the loop catches a missing one.
        ASSERT_LT(position, std::size(names));
        EXPECT_STREQ(child.Name(), names[position++]);
    }
    EXPECT_EQ(position, std::size(names));
}
}
