/*
 * Builds a small script image in memory, then checks how the fields of a script behaviour become
 * binding entries and how AnimationBindingCache resolves curves against them. The image and the
 * VurdelManager are made once, on the first TestClass call, and shared by the tests that follow.
 * Entries walks a type tree generated from a real behaviour and Walk one laid by hand with
 * LayTree; both hand their nodes to BuildFieldBindings. The cache tests put behaviours on a
 * transform named "Target", describe a curve with Curve and compare the bound address with
 * FieldAddress. An entry's id is the CRC of its dotted field path, such as "s.b".
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "PlatformLayer/Vurdel/VurdelImageBuilder.h"
#include "Runtime/Animation/Bindings/GenericBinding.h"
#include "Runtime/Animation/BindingCache/AnimationBindingCache.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Core/GameObjects/AddingComponents.h"
#include "Runtime/Core/Objects/GameManager.h"
#include "Runtime/Core/Objects/NativeTypes.h"
#include "Runtime/Scripting/Behaviours/VurdelBehaviour.h"
#include "Runtime/Scripting/Behaviours/VurdelScript.h"
#include "Runtime/Scripting/Manager/ScriptingWrappers.h"
#include "Runtime/Scripting/Manager/VurdelManager.h"
#include "Runtime/Scripting/ScriptingClasses.h"
#include "Runtime/Scripting/ScriptingFields.h"
#include "Runtime/Scripting/Serialization/ScriptTransferTables.h"
#include "Runtime/Serialize/SerializedFile/GenerateTypeTree.h"
#include "Runtime/Serialize/TypeTree/TypeTree.h"
#include "Runtime/Core/Scripting/ScriptingHooks.h"
#include "Runtime/Core/Utilities/CRC32.h"
#include "Tests/Runtime/Animation/Animator/AnimatedTestComponents.h"
#include "Tests/Runtime/Animation/Animator/AnimatorTestCrc.h"
#include "Tests/Runtime/Animation/Animator/AnimatorTestHierarchy.h"
#include "Tests/Support/Vurdel/EngineImage/TestEngineImage.h"

namespace
{
ScriptingImagePtr BuildImage()
{
    // Called for its effect alone: the classes below name engine types such as VurdelBehaviour and
    // Material, so the engine image is asked for before they are built.
    GetTestEngineImage();
    vurdel::ImageBuilder image("AnimatorBindingTests.dll", "KestuEngine");
    // Pair puts a reference beside its two values so that a test can show "s.nested" staying
    // unbound while "s.b" and "s.f" get entries.
    image.Class("[Serializable] public struct Tests.Pair").Field("public bool b").Field("public float f").Field("public Material nested");
    // Of these fields a, mat, target and the two values inside s get entries; n, text, other and
    // plain are here to be passed over.
    image.Class("public class Tests.Animated : VurdelBehaviour")
        .Field("public float a")
        .Field("public Pair s")
        .Field("public int n")
        .Field("public string text")
        .Field("public Material mat")
        .Field("public GameObject target")
        .Field("public Animated other")
        .Field("public KestuEngine.Object plain");
    // Inherits a and s, so a curve whose script names Animated can be tried against a behaviour of
    // a subclass.
    image.Class("public class Tests.Derived : Animated").Field("public float extra");
    image.Class("[Serializable] public struct Tests.Flag").Field("public bool b");
    image.Class("public class Tests.Two : VurdelBehaviour").Field("public float a").Field("public Flag s").Field("public int n");
    // Has a float named a just as Animated does, so a bind that matched on the field name alone
    // would wrongly succeed here.
    image.Class("public class Tests.Unrelated : VurdelBehaviour").Field("public float a");
    std::string error;
    ScriptingImagePtr built = image.Build(&error);
    if (built == nullptr)
    {
        // The fixture's constructor already needs a class of this image, so a failed build ends
        // the run with the builder's message instead of letting the tests go on with a null image.
        std::fprintf(stderr, "the animator binding test image did not build: %s\n", error.c_str());
        std::abort();
    }
    AddTestScriptImage(built);
    BuildScriptTransferTables();
    InstallScriptFieldSerialization();
    return built;
}

// Looks up a class of the Tests namespace by its short name. The two statics are initialised on
// the first call and then kept, so later calls reuse the same image and class pointers can be
// compared between tests.
ScriptingClassPtr TestClass(const char* name)
{
    static ScriptingImagePtr image = BuildImage();
    static VurdelManager* manager = [] {
        VurdelManager* made = NewTestObject<VurdelManager>();
        made->RebuildNativeTypeMap();
        return made;
    }();
    // Runs on each call and not just the first, so the slot holds this manager again even if
    // something else was put there in between.
    SetGameManager(kManagerSlotVurdelManager, manager);
    return ScriptingClassFromName(image, "Tests", name);
}

// Finds the field in the object's own class and adds its offset to the object's start. The name
// must be that of a field the class has, since the lookup result goes straight into the offset
// query; a dotted path like "s.b" is not a field name.
void* FieldAddress(ScriptingObjectPtr instance, const char* name)
{
    ScriptingFieldPtr field = ScriptingClassGetField(GetScriptingHooks().classOf(instance), name);
    return reinterpret_cast<char*>(instance) + ScriptingFieldGetOffset(field);
}

class ScriptFieldBindingsTest : public ::testing::Test
{
protected:
    // Fetching the class here also sets up the image and the manager before a test body runs.
    ScriptFieldBindingsTest() : animated(TestClass("Animated")) {}
    ~ScriptFieldBindingsTest() override
    {
        // Goes by id and not by pointer: an object that is already gone gives null and is skipped,
        // so nothing is destroyed twice.
        for (InstanceID id : made)
        {
            if (Object* object = Object::IDToPointer(id))
                Object::DestroyObjectImmediately(object);
        }
    }

    // With a transform, the behaviour becomes a component of that transform's game object and is
    // not recorded in made. Without one it stands alone, needs its class set by hand, and is left
    // for the fixture's destructor.
    VurdelBehaviour& Behaviour(ScriptingClassPtr klass, Transform* on = nullptr)
    {
        VurdelBehaviour* behaviour = nullptr;
        if (on != nullptr)
        {
            behaviour = static_cast<VurdelBehaviour*>(AddComponent(on->GetGameObject(), &NativeType::VurdelBehaviour, klass));
        }
        else
        {
            behaviour = NewTestObject<VurdelBehaviour>();
            behaviour->SetScriptClass(klass);
            made.push_back(behaviour->GetInstanceID());
        }
        return *behaviour;
    }
    VurdelScript& Script(ScriptingClassPtr klass)
    {
        VurdelScript* script = CreateVurdelScriptForClass(klass);
        made.push_back(script->GetInstanceID());
        return *script;
    }

    // The sorted entries of a behaviour's script fields, or of its native ones.
    dynamic_array<ScriptFieldBinding> Entries(VurdelBehaviour& behaviour, bool scriptFields)
    {
        TypeTree tree;
        GenerateTypeTree(behaviour, tree, 0);
        dynamic_array<ScriptFieldBinding> entries;
        // Starts below the root, so the root's name is no part of a path, and each top-level field
        // begins with a fresh CRC. The instance selects what is collected: script fields when it
        // is given, native fields when it is null.
        for (TypeTreeCursor field = tree.Root().FirstChild(); field.IsValid(); field = field.Next())
            BuildFieldBindings(field, scriptFields ? behaviour.GetInstance() : nullptr, CRC32Begin(), entries);
        return entries;
    }

    // Names the transform and the field by CRC instead of by string. The path stays "Target", so
    // tests that bind give their child transform that name. The reference flag has to agree with
    // the call used: BindReference for true, BindFloat for false.
    GenericBinding Curve(VurdelScript& script, const char* attribute, bool reference)
    {
        GenericBinding binding;
        binding.path = ZlibCrc("Target");
        binding.attribute = ZlibCrc(attribute);
        binding.script = PPtr<Object>(&script);
        binding.typeID = NativeType::VurdelBehaviour.classID;
        binding.isPPtrCurve = reference ? 1 : 0;
        return binding;
    }

    ScriptingClassPtr animated;
    // Ids of the scripts and of the behaviours made without a game object.
    std::vector<InstanceID> made;
    // A destructor's body runs before the members are destroyed, so the objects listed in made go
    // before this hierarchy does.
    AnimatorTestHierarchy objects;
};
} // namespace

TEST_F(ScriptFieldBindingsTest, ScriptFieldsGiveFloatBoolAndEngineReferenceEntries)
{
    VurdelBehaviour& behaviour = Behaviour(animated);
    ScriptingObjectPtr instance = behaviour.GetInstance();
    const dynamic_array<ScriptFieldBinding> entries = Entries(behaviour, true);
    const uintptr_t base = reinterpret_cast<uintptr_t>(instance);
    struct Expected
    {
        const char* path;
        uint32_t kind;
        const TypeRecord* referenceClass;
        const char* field; // where the offset points, in the instance
    };
    // Rows follow the declaration order of Animated's fields, with s opened into its members. Kind
    // 5 goes with floats, 6 with the bool and 9 with engine references, which also carry their
    // class. The nested rows have no field name because FieldAddress cannot look up a dotted path.
    const Expected expected[] = {
        {"a", 5, nullptr, "a"},
        {"s.b", 6, nullptr, nullptr},
        {"s.f", 5, nullptr, nullptr},
        {"mat", 9, &NativeType::Material, "mat"},
        {"target", 9, &NativeType::GameObject, "target"},
    };
    // Has to stop the test on a mismatch, since the loop uses the entry count to index expected.
    ASSERT_EQ(entries.size(), std::size(expected));
    for (size_t i = 0; i < entries.size(); ++i)
    {
        const Expected& e = expected[i];
        EXPECT_EQ(entries[i].id, ZlibCrc(e.path)) << e.path;
        EXPECT_EQ(entries[i].kind, e.kind) << e.path;
        EXPECT_EQ(entries[i].referenceClass, e.referenceClass) << e.path;
        // The offset counts from the start of the instance, so adding it to base must give the
        // address found through the scripting API.
        if (e.field != nullptr)
            EXPECT_EQ(base + entries[i].offset, reinterpret_cast<uintptr_t>(FieldAddress(instance, e.field))) << e.path;
    }
}

TEST_F(ScriptFieldBindingsTest, AFloatAndANestedBoolGiveTwoEntriesUnderTheirDottedPaths)
{
    // Two declares a, s and n; the int n gives no entry, which leaves two.
    const dynamic_array<ScriptFieldBinding> entries = Entries(Behaviour(TestClass("Two")), true);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].id, ZlibCrc("a"));
    EXPECT_EQ(entries[0].kind, 5u);
    EXPECT_EQ(entries[1].id, ZlibCrc("s.b"));
    EXPECT_EQ(entries[1].kind, 6u);
}

TEST_F(ScriptFieldBindingsTest, NativeFieldsOfABehaviourGiveItsEnabledFlagAlone)
{
    VurdelBehaviour& behaviour = Behaviour(animated);
    // The same class gives five entries when its script fields are asked for; none of them may
    // appear here.
    const dynamic_array<ScriptFieldBinding> entries = Entries(behaviour, false);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].id, ZlibCrc("m_Enabled"));
    EXPECT_EQ(entries[0].kind, 6u);
}

TEST_F(ScriptFieldBindingsTest, FindingAnIDBisectsTheSortedEntries)
{
    // The ids ascend as unsigned numbers. The last two have the top bit set, so a signed
    // comparison would place them before 10 and the bisection would miss them.
    const ScriptFieldBinding entries[] = {{10, 0, 5, nullptr}, {20, 4, 6, nullptr}, {0x80000000u, 8, 5, nullptr}, {0xFFFFFFF0u, 12, 5, nullptr}};
    struct Case
    {
        uint32_t count;
        uint32_t id;
        const ScriptFieldBinding* expected;
    };
    // 15 falls between two entries, while 5 and 0xFFFFFFFF lie beyond either end. With a count of
    // 3 the fourth entry is still in the array but must not be found.
    const Case cases[] = {
        {0, 10, nullptr},         {4, 10, &entries[0]}, {4, 20, &entries[1]},          {4, 15, nullptr}, {4, 5, nullptr},
        {4, 0xFFFFFFFF, nullptr}, {4, 0x80000000u, &entries[2]}, {4, 0xFFFFFFF0u, &entries[3]}, {3, 0xFFFFFFF0u, nullptr},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FindFieldBinding(entries, c.count, c.id), c.expected) << c.count << " " << c.id;
}

TEST_F(ScriptFieldBindingsTest, TheCacheBindsScriptFieldsOfTheScriptsClassOrASubclass)
{
    Transform& root = objects.Make("Root");
    Transform& target = objects.Make("Target", &root);
    // Added before the matching behaviour and with an a of its own, so taking the first behaviour
    // on the object would bind the wrong one.
    Behaviour(TestClass("Unrelated"), &target);
    VurdelBehaviour& derived = Behaviour(TestClass("Derived"), &target);
    // The script names Animated while the behaviour is a Derived, so these binds succeed only if
    // subclasses are accepted.
    VurdelScript& script = Script(animated);
    AnimationBindingCache& cache = *AnimationBindingCache::Get();

    BoundValue bound;
    ASSERT_EQ(cache.BindFloat(Curve(script, "a", false), target, bound), &NativeType::Float);
    EXPECT_EQ(bound.kind, kBoundValueFloat);
    EXPECT_EQ(bound.targetObject, &derived);
    EXPECT_EQ(bound.target, FieldAddress(derived.GetInstance(), "a"));
    EXPECT_TRUE(SetFloatValue(bound, 0.75f));
    // Reads the instance's memory directly, which proves that the set reached the field itself.
    EXPECT_EQ(*static_cast<float*>(FieldAddress(derived.GetInstance(), "a")), 0.75f);

    ASSERT_EQ(cache.BindFloat(Curve(script, "s.b", false), target, bound), &NativeType::Bool);
    EXPECT_EQ(bound.kind, kBoundValueBool);

    struct Unbound
    {
        const char* attribute;
        bool reference;
    };
    // Value curves on references, reference curves on values, fields no entry names.
    for (const Unbound& u : {Unbound{"mat", false}, Unbound{"a", true}, Unbound{"n", false}, Unbound{"other", true}, Unbound{"plain", true},
                             Unbound{"s.nested", true}, Unbound{"missing", false}})
    {
        // On the first round bound still holds the successful "s.b" binding, so a failed bind must
        // reset it to unbound as well as return null.
        const TypeRecord* type = u.reference ? cache.BindReference(Curve(script, u.attribute, true), target, bound)
                                             : cache.BindFloat(Curve(script, u.attribute, false), target, bound);
        EXPECT_EQ(type, nullptr) << u.attribute;
        EXPECT_EQ(bound.kind, kBoundValueUnbound) << u.attribute;
    }
    // A script whose class no behaviour here has, and no script at all.
    GenericBinding none = Curve(script, "a", false);
    none.script = PPtr<Object>();
    EXPECT_EQ(cache.BindFloat(none, target, bound), nullptr);
    EXPECT_EQ(cache.BindFloat(Curve(Script(TestClass("Pair")), "a", false), target, bound), nullptr);
}

TEST_F(ScriptFieldBindingsTest, MaterialFieldsBindAsReferencesAndTakeTheObjectsWrapper)
{
    Transform& root = objects.Make("Root");
    Transform& target = objects.Make("Target", &root);
    VurdelBehaviour& behaviour = Behaviour(animated, &target);
    VurdelScript& script = Script(animated);
    AnimationBindingCache& cache = *AnimationBindingCache::Get();

    BoundValue bound;
    // This binding is replaced by the next one; the reads and writes below go through "target".
    EXPECT_EQ(cache.BindReference(Curve(script, "mat", true), target, bound), &NativeType::Material);
    EXPECT_EQ(bound.kind, kBoundValueScriptReference);
    ASSERT_EQ(cache.BindReference(Curve(script, "target", true), target, bound), &NativeType::GameObject);
    EXPECT_EQ(GetReferenceValue(bound), kInstanceIDNone);

    GameObject& other = root.GetGameObject();
    EXPECT_TRUE(SetReferenceValue(bound, other.GetInstanceID()));
    // The same value again returns false: the result tells whether the field changed, not whether
    // the call worked.
    EXPECT_FALSE(SetReferenceValue(bound, other.GetInstanceID()));
    // The field holds a pointer to the scripting wrapper and not an instance id, so writing
    // converts the id to the object's wrapper and reading converts it back.
    EXPECT_EQ(*static_cast<ScriptingObjectPtr*>(FieldAddress(behaviour.GetInstance(), "target")), GetOrCreateScriptingWrapper(&other));
    EXPECT_EQ(GetReferenceValue(bound), other.GetInstanceID());
    EXPECT_TRUE(SetReferenceValue(bound, kInstanceIDNone));
    EXPECT_EQ(GetReferenceValue(bound), kInstanceIDNone);
}

TEST_F(ScriptFieldBindingsTest, AfterTheCallbackListRunsAScriptFieldBindsThroughAFreshTable)
{
    Transform& root = objects.Make("Root");
    Transform& target = objects.Make("Target", &root);
    VurdelBehaviour& behaviour = Behaviour(animated, &target);
    VurdelScript& script = Script(animated);
    AnimationBindingCache& cache = *AnimationBindingCache::Get();

    BoundValue before;
    ASSERT_NE(cache.BindFloat(Curve(script, "a", false), target, before), nullptr);
    // Taken as a starting figure and not assumed to be 1, because the cache comes from Get and may
    // already hold tables of other classes.
    const size_t tables = cache.GetScriptTableCount();
    ASSERT_GE(tables, 1u);
    // A second bind of the class reuses its table.
    BoundValue again;
    cache.BindFloat(Curve(script, "s.b", false), target, again);
    EXPECT_EQ(cache.GetScriptTableCount(), tables);

    // Empties the tables of every class, so the next bind must build its own and the count below
    // is exactly 1.
    GlobalCallbacks::Get().scriptClassesInvalidated.Invoke();
    EXPECT_EQ(cache.GetScriptTableCount(), 0u);
    BoundValue after;
    ASSERT_EQ(cache.BindFloat(Curve(script, "a", false), target, after), &NativeType::Float);
    EXPECT_EQ(cache.GetScriptTableCount(), 1u);
    // The instance has not moved, so the rebuilt table must lead to the same address as the
    // dropped one.
    EXPECT_EQ(after.target, before.target);
    EXPECT_EQ(after.kind, before.kind);
    EXPECT_EQ(after.targetObject, &behaviour);
}

namespace
{
// One row for LayTree. Depth 1 is a child of the root, and a row may lie at most one level deeper
// than the row before it, or it would have no parent.
struct LaidNode
{
    int32_t depth;
    const char* type;
    const char* name;
    int32_t offset;
    uint32_t flags;
};

// A tree laid out by hand below the root; offsets with the top bit lie in
// the script instance.
void LayTree(TypeTree& tree, std::initializer_list<LaidNode> nodes)
{
    // Holds the path to the latest node: the root at index 0 and the node of depth d at index d.
    std::vector<TypeTreeCursor> parents{tree.Root()};
    for (const LaidNode& node : nodes)
    {
        // Cuts the path back to the new node's ancestors, so the last one is its parent. After
        // root, s, b, a second node of depth 2 leaves root and s, and lands under s.
        parents.resize(static_cast<size_t>(node.depth));
        TypeTreeCursor cursor = tree.AddChild(parents.back());
        cursor.SetType(node.type);
        cursor.SetName(node.name);
        cursor.GetNode().m_MetaFlags = node.flags;
        cursor.SetByteOffset(node.offset);
        parents.push_back(cursor);
    }
}

dynamic_array<ScriptFieldBinding> Walk(TypeTree& tree, ScriptingObjectPtr instance)
{
    dynamic_array<ScriptFieldBinding> entries;
    for (TypeTreeCursor field = tree.Root().FirstChild(); field.IsValid(); field = field.Next())
        BuildFieldBindings(field, instance, CRC32Begin(), entries);
    return entries;
}
} // namespace

TEST_F(ScriptFieldBindingsTest, TheWalkTakesScriptFieldsWithAnInstanceAndNativeOnesWithout)
{
    // The top bit marks an offset into the script instance. The -1 of noOffset has that bit set
    // too, so the walk has to tell it apart from a script offset.
    constexpr int32_t kScript = static_cast<int32_t>(0x80000000u);
    TypeTree tree;
    LayTree(tree, {
                      {1, "UInt8", "m_Enabled", 12, 0x101},
                      {1, "bool", "m_Native", 13, 0},
                      {1, "float", "a", kScript | 16, 0},
                      {1, "Flag", "s", kScript | 20, 0},
                      {2, "bool", "b", kScript | 20, 0},
                      {2, "UInt8", "c", kScript | 21, 0}, // an integer without the bool flag
                      {1, "bool", "locked", kScript | 24, 0x800000},
                      {1, "int", "n", kScript | 28, 0},
                      {1, "float", "noOffset", -1, 0},
                  });
    // Only a and s.b remain. The UInt8 c has no bool flag, locked is a bool shut out by its
    // 0x800000 flag, n is an int and noOffset has no place. Offsets come out without the marker
    // bit, so kScript | 16 reads as 16.
    const dynamic_array<ScriptFieldBinding> script = Walk(tree, Behaviour(TestClass("Two")).GetInstance());
    ASSERT_EQ(script.size(), 2u);
    EXPECT_EQ(script[0].id, ZlibCrc("a"));
    EXPECT_EQ(script[0].offset, 16u);
    EXPECT_EQ(script[0].kind, 5u);
    EXPECT_EQ(script[1].id, ZlibCrc("s.b"));
    EXPECT_EQ(script[1].offset, 20u);
    EXPECT_EQ(script[1].kind, 6u);

    // The same tree without an instance gives the fields whose offsets lack the top bit. m_Enabled
    // is stored as a UInt8 and still counts as a bool because of its flags 0x101.
    const dynamic_array<ScriptFieldBinding> native = Walk(tree, nullptr);
    ASSERT_EQ(native.size(), 2u);
    EXPECT_EQ(native[0].id, ZlibCrc("m_Enabled"));
    EXPECT_EQ(native[0].offset, 12u);
    EXPECT_EQ(native[0].kind, 6u);
    EXPECT_EQ(native[1].id, ZlibCrc("m_Native"));
}
