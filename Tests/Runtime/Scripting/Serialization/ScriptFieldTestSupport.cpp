/*
 * Builds an image of small script classes in code and wraps the field transfer of their objects in
 * short helpers. The image, its transfer tables and the script manager are made once per process,
 * on first use, and shared by later tests; the fixture's constructor triggers this and clears what
 * an earlier test may have left. A test then looks up a class by name, creates an object, sets its
 * fields in place and sends it through a write, read, byte-swapped or type-tree transfer. The
 * Describe functions flatten type trees and command lists into plain values that gtest can compare
 * and print.
 */
#include "Tests/Runtime/Scripting/Serialization/ScriptFieldTestSupport.h"

#include <cstdlib>
#include <deque>
#include <ostream>

#include "PlatformLayer/Vurdel/VurdelClassBuilder.h"
#include "PlatformLayer/Vurdel/VurdelCorlib.h"
#include "PlatformLayer/Vurdel/VurdelImageBuilder.h"
#include "PlatformLayer/Vurdel/VurdelLimits.h"
#include "Runtime/Core/Objects/GameManager.h"
#include "Runtime/Scripting/ScriptingClasses.h"
#include "Runtime/Scripting/ScriptingFields.h"
#include "Runtime/Scripting/ScriptingObjects.h"
#include "Runtime/Scripting/Manager/VurdelManager.h"
#include "Runtime/Scripting/Serialization/ScriptTransferTables.h"
#include "Runtime/Serialize/TransferFunctions/AllTransferBackEnds.h"
#include "Tests/Support/Serialize/TransferTestSupport.h"
#include "Tests/Support/ObjectModel/ObjectModelTestEnvironment.h"
#include "Tests/Support/Vurdel/EngineImage/TestEngineImage.h"
#include "Tests/Support/Vurdel/VurdelTestSupport.h"

namespace
{
// Shared by both callbacks below and by both receiver classes, so entries from different objects
// mix in call order. It outlives a single test; the fixture's constructor empties it.
std::vector<std::string> s_ReceiverCalls;

// Native body of the managed OnBeforeSerialize method of Receiver and ReceiverAsset. It records
// the value at the moment of the call, so an object holding 5 adds "before 5".
void Receiver_OnBeforeSerialize(VurdelObject* self)
{
    s_ReceiverCalls.push_back("before " + std::to_string(FieldOf<int32_t>(self, "value")));
}

void Receiver_OnAfterDeserialize(VurdelObject* self)
{
    s_ReceiverCalls.push_back("after " + std::to_string(FieldOf<int32_t>(self, "value")));
}

// Signature texts the builder keeps pointers to.
const char* Keep(std::string text)
{
    // A deque leaves its existing elements in place on push_back, so pointers handed out earlier
    // stay valid. A vector could move its strings when it grows, and a short string's characters
    // move with it.
    static std::deque<std::string> texts;
    texts.push_back(std::move(text));
    return texts.back().c_str();
}

// Must run once: it creates and registers images and then builds global tables from them.
// TestImage guards this with a static, so callers go through that function.
ScriptingImagePtr BuildImage()
{
    GetTestEngineImage();
    // The storage of a fixed buffer of eight ints: one declared element,
    // the size of all eight.
    {
        vurdel::ClassBuilder fixedInts(vurdel::CreateImage("ScriptFieldBuffers.dll"), "Tests", "FixedInts");
        // InstanceSize counts the object header as well, so the data part is 8 * 4 = 32 bytes.
        // Leaving the header out would make the buffer shorter than the count of 8 that
        // FixedHolder's attribute gives.
        fixedInts.ValueType()
            .Field("FixedElementField", vurdel_class_get_type(vurdel::Corlib().int32))
            .InstanceSize(kVurdelObjectHeaderSize + 8 * sizeof(int32_t))
            .Build();
    }
    vurdel::ImageBuilder image("ScriptFieldTests.dll", "KestuEngine; KestuEngine.Serialization");
    image.Class("[Serializable] public struct Tests.Point").Field("public int x").Field("public int y");
    // The field next has the class's own type, and link is its one engine reference. Container's
    // expected lists rely on both: next yields no command, while link keeps Inner in the reference
    // scan.
    image.Class("[Serializable] public class Tests.Inner")
        .Field("public int value")
        .Field("public Inner next")
        .Field("public VurdelBehaviour link");
    // Has no Serializable attribute, unlike Point and Inner, which is why the Rules fields plain
    // and plains are expected to give no command.
    image.Class("public class Tests.Plain").Field("public int value");
    // One class before and after three of its fields were renamed.
    image.Class("public class Tests.BeforeRename : VurdelBehaviour")
        .Field("public int oldCount")
        .Field("public Point oldPoint")
        .Field("public int[] oldValues")
        .Field("public int kept");
    // The fields keep the types and order of BeforeRename, and kept has the same name in both
    // classes, so it needs no attribute to be matched.
    image.Class("public class Tests.AfterRename : VurdelBehaviour")
        .Field("[FormerlySerializedAs(\"oldCount\")] public int count")
        .Field("[FormerlySerializedAs(\"oldPoint\")] public Point point")
        .Field("[FormerlySerializedAs(\"oldValues\")] public int[] values")
        .Field("public int kept");
    image.Class("public delegate void Tests.Callback()");
    image.Class("public enum Tests.Big : long { A, B }");
    image.Class("public enum Tests.Small { A, B }");
    // One field per serialization rule. The expected command list in the tests follows this
    // declaration order, so adding or moving a field here changes it.
    image.Class("public class Tests.Rules : VurdelBehaviour")
        .Field("public int pub")
        .Field("[SerializeField] private int privateMarked")
        .Field("private int privateField")
        .Field("public static int staticField")
        .Field("public readonly int readOnly")
        .Field("[NonSerialized] public int notSerialized")
        .Field("public Dictionary<int, int> dictionary")
        .Field("public Callback callback")
        .Field("public List<Plain> plains")
        .Field("public Plain plain")
        .Field("public Big big")
        .Field("public Small small")
        .Field("public int[][] jagged")
        .Field("public List<List<int>> lists")
        .Field("public Rules self");
    image.Class("[SerializePrivateVariables] public class Tests.PrivateBase : VurdelBehaviour").Field("private int basePrivate");
    image.Class("public class Tests.PrivateDerived : PrivateBase").Field("private int derivedPrivate").Field("public int derivedPublic");
    image.Class("public class Tests.Container : VurdelBehaviour")
        .Field("public Inner inner")
        .Field("public Point point")
        .Field("public Point[] points")
        .Field("public List<int> numbers")
        .Field("public List<int> missing")
        .Field("public List<Inner> inners")
        .Field("public VurdelBehaviour link")
        .Field("public VurdelBehaviour[] links")
        .Field("public string text")
        .Field("public int[] ints");
    // Makes a chain Level1 to Level9: level 3, for example, gets "public Level4 next", and Level9
    // ends the chain. With Deep.root at depth 0, Level7.next is at depth 7 and Level8.next at 8,
    // one past the limit of 7, so a shorter chain would not reach the warning.
    for (int level = 1; level <= 9; ++level)
    {
        auto c = image.Class(Keep("[Serializable] public class Tests.Level" + std::to_string(level)));
        // Declared before the other fields, so a walk in field order goes down the whole chain
        // before it reaches a level's own value, point and values.
        if (level < 9)
            c.Field(Keep("public Level" + std::to_string(level + 1) + " next"));
        c.Field("public int value").Field("public Point point").Field("public int[] values");
    }
    image.Class("public class Tests.Deep : VurdelBehaviour").Field("public Level1 root");
    image.Class("public class Tests.Receiver : VurdelBehaviour, ISerializationCallbackReceiver")
        .Field("public int value")
        .Method<&Receiver_OnBeforeSerialize>("public void OnBeforeSerialize()")
        .Method<&Receiver_OnAfterDeserialize>("public void OnAfterDeserialize()");
    image.Class("public class Tests.Numbers : VurdelBehaviour").Field("public int a").Field("public float b").Field("public string s").Field("public Point p");
    // Numbers with one more int between a and b. Everything after a is therefore shifted in a
    // plain stream, while the shared names and types still match.
    image.Class("public class Tests.NumbersPlus : VurdelBehaviour")
        .Field("public int a")
        .Field("public int extra")
        .Field("public float b")
        .Field("public string s")
        .Field("public Point p");
    image.Class("public class Tests.Target : ScriptableObject").Field("public int value");
    image.Class("public class Tests.Holder : ScriptableObject")
        .Field("public Target target")
        .Field("public Target[] targets")
        .Field("public List<Target> list")
        .Field("public Target local");
    // The name is 130 characters long without its namespace. LongReference repeats it as a field
    // type, so both lengths must change together.
    image.Class(Keep("public class Tests." + std::string(130, 'L') + " : VurdelBehaviour"));
    image.Class(Keep("public class Tests.LongReference : VurdelBehaviour"))
        .Field(Keep("public " + std::string(130, 'L') + " target"))
        .Field(Keep("public " + std::string(130, 'L') + "[] targets"));
    image.Class("public class Tests.ReceiverAsset : ScriptableObject, ISerializationCallbackReceiver")
        .Field("public int value")
        .Method<&Receiver_OnBeforeSerialize>("public void OnBeforeSerialize()")
        .Method<&Receiver_OnAfterDeserialize>("public void OnAfterDeserialize()");
    image.Class("[Serializable] public struct Tests.FixedHolder").Field("[System.Runtime.CompilerServices.FixedBuffer(typeof(int), 8)] public Tests.FixedInts buffer").Field("public int after");
    image.Class("public class Tests.WithFixed : VurdelBehaviour").Field("public FixedHolder holder");

    // One class per built-in type: a single field and an array of it.
    for (const char* type : {"int", "bool", "float", "string", "Vector3", "Vector2", "Quaternion", "Color", "Bounds", "byte", "short", "long", "char",
                             "Vector4", "Rect", "Matrix4x4", "Color32", "LayerMask", "PropertyName", "AnimationCurve", "Gradient", "RectOffset",
                             "sbyte", "ushort", "uint", "ulong", "double"})
    {
        // The type text becomes part of the class name, so "bool" gives One_bool with the fields
        // f, a and l: a single value, an array and a list, in that order.
        image.Class(Keep(std::string("public class Tests.One_") + type + " : VurdelBehaviour"))
            .Field(Keep(std::string("public ") + type + " f"))
            .Field(Keep(std::string("public ") + type + "[] a"))
            .Field(Keep(std::string("public List<") + type + "> l"));
    }

    // The order matters from here on: the image has to exist and be registered before the transfer
    // tables are built, because they are made from this image and the engine image together.
    ScriptingImagePtr built = BuildTestImageOrAbort(image, "the script field test image");
    AddTestScriptImage(built);
    BuildScriptTransferTables();
    InstallScriptFieldSerialization();
    return built;
}

ScriptingImagePtr TestImage()
{
    static ScriptingImagePtr image = BuildImage();
    return image;
}

// The manager is created and its type map built on the first call, but the slot is set on every
// call. A test that put something else in the slot thus gets this manager back with the next
// fixture.
VurdelManager& ScriptingManagerForTests()
{
    static VurdelManager* manager = [] {
        VurdelManager* made = NewTestObject<VurdelManager>();
        made->RebuildNativeTypeMap();
        return made;
    }();
    SetGameManager(kManagerSlotVurdelManager, manager);
    return *manager;
}

// Environment teardown runs after the last test of the program, so the engine records stay usable
// for all of them.
class RecordCleanup : public ::testing::Environment
{
public:
    void TearDown() override { FreeTestEngineRecords(); }
};
// Registered during static initialization, before the tests are run. Gtest takes ownership of the
// environment, so nothing here deletes it.
const ::testing::Environment* const s_RecordCleanup = ::testing::AddGlobalTestEnvironment(new RecordCleanup);
} // namespace

// An unknown name records a failure but does not stop the test, and the null class is still
// returned to the caller.
ScriptingClassPtr ScriptFieldTestClass(const char* name)
{
    ScriptingClassPtr klass = ScriptingClassFromName(TestImage(), "Tests", name);
    EXPECT_NE(klass, nullptr) << name;
    return klass;
}

std::vector<std::string>& ReceiverCalls()
{
    return s_ReceiverCalls;
}

// The field offset counts from the start of the object, header included, so it is added to the
// object pointer directly. The result points into the object, and the type that FieldOf casts it
// to is not checked against the field's declared type.
void* FieldAddressOf(ScriptingObjectPtr object, const char* name)
{
    ScriptingFieldPtr field = ScriptingClassGetField(ScriptingObjectGetClass(object), name);
    if (field == nullptr)
    {
        // FieldOf turns the result into a reference, so there is no null to hand back. The failure
        // is recorded first so that the field's name is reported before the process ends.
        ADD_FAILURE() << "no field " << name;
        std::abort();
    }
    return reinterpret_cast<char*>(object) + ScriptingFieldGetOffset(field);
}

ScriptingObjectPtr& ReferenceFieldOf(ScriptingObjectPtr object, const char* name)
{
    return FieldOf<ScriptingObjectPtr>(object, name);
}

ScriptingObjectPtr NewScriptObject(ScriptingClassPtr klass)
{
    ScriptingObjectPtr object = ScriptingObjectNew(klass);
    ScriptingObjectConstructLogged(object);
    return object;
}

// The class is taken from the object itself, so the fields of its actual class are written
// whatever type the caller had in mind.
std::vector<uint8_t> WriteScriptFields(ScriptingObjectPtr object, VurdelScriptCache* cache, int32_t flags)
{
    return WriteStreamThrough(
        [&](StreamWriteTransfer& writer) { TransferScriptFields(writer, object, ScriptingObjectGetClass(object), cache); }, flags);
}

size_t ReadScriptFields(ScriptingObjectPtr object, const std::vector<uint8_t>& bytes, VurdelScriptCache* cache, int32_t flags)
{
    return ReadThrough<StreamReadTransfer>(
        bytes, [&](StreamReadTransfer& reader) { TransferScriptFields(reader, object, ScriptingObjectGetClass(object), cache); }, flags);
}

// Passes no cache, since the cached lists have no entry for the swapped read; each call therefore
// builds its command list again, along with any warnings that causes.
size_t ReadSwappedScriptFields(ScriptingObjectPtr object, const std::vector<uint8_t>& bytes, int32_t flags)
{
    return ReadThrough<SwappedStreamReadTransfer>(
        bytes, [&](SwappedStreamReadTransfer& reader) { TransferScriptFields(reader, object, ScriptingObjectGetClass(object), nullptr); },
        flags);
}

void BuildScriptFieldTree(TypeTree& tree, ScriptingObjectPtr object, VurdelScriptCache* cache)
{
    TypeTreeBuildTransfer build(tree, 0);
    ScriptingClassPtr klass = ScriptingObjectGetClass(object);
    // The script fields become children of this root, so it has to be open before the transfer and
    // closed after it. ReadScriptFieldsByTree opens the same root when reading.
    build.BeginField("Base", ScriptingClassGetName(klass), nullptr, kMetaFlagNone);
    TransferScriptFields(build, object, klass, cache);
    build.EndField();
}

void ReadScriptFieldsByTree(ScriptingObjectPtr object, TypeTree& stored, const std::vector<uint8_t>& bytes, int32_t flags)
{
    ReadByTypeTreeThrough(
        stored, bytes,
        [&](TypeTreeReadTransfer& reader) {
            ScriptingClassPtr klass = ScriptingObjectGetClass(object);
            // The stored root carries the name of the class it was written from. Accepting any
            // type here lets a tree made from BeforeRename be read into an AfterRename object.
            reader.BeginField("Base", ScriptingClassGetName(klass), nullptr, kTypeTreeReadAnyStoredType);
            TransferScriptFields(reader, object, klass, nullptr);
            reader.EndField();
        },
        flags);
}

// Spells a node like its brace initializer, so a failed comparison can be copied into a test. The
// stream is set back to decimal after the flags because hex persists: a version of 10 would
// otherwise print as "a".
std::ostream& operator<<(std::ostream& out, const ScriptNode& n)
{
    return out << "{" << n.depth << ", \"" << n.type << "\", \"" << n.name << "\", " << n.byteSize << ", 0x" << std::hex << n.metaFlags << std::dec
               << ", " << n.isArray << ", " << n.version << "}";
}

// Nodes come out in index order, and their nesting shows in the depth value alone. The initializer
// follows ScriptNode's member order, so the two must change together.
std::vector<ScriptNode> DescribeNodes(TypeTree& tree)
{
    std::vector<ScriptNode> nodes;
    for (size_t i = 0; i < tree.GetNodeCount(); ++i)
    {
        const TypeTreeCursor cursor(&tree, static_cast<uint32_t>(i));
        const TypeTreeNode& node = cursor.GetNode();
        nodes.push_back({node.m_Depth, cursor.Type(), cursor.Name(), node.m_ByteSize, node.m_MetaFlags, node.m_IsArray, node.m_Version});
    }
    return nodes;
}

// The list is flat, with nested commands right after their owner. The count covers all
// descendants: "+next/4" is followed by "value", "+point/2", "x" and "y".
std::vector<std::string> DescribeCommands(const SerializationCommandList& list)
{
    std::vector<std::string> names;
    for (const SerializationCommand& command : list.commands)
    {
        // Callbacks are told apart first, so the name of a callback command is not read.
        if (command.callbackMethod != nullptr)
            names.push_back(command.beforeSerialize != 0 ? "<" : ">");
        else if (command.nestedCommandCount > 0)
            names.push_back("+" + std::string(command.name) + "/" + std::to_string(command.nestedCommandCount));
        else
            names.push_back(command.name);
    }
    return names;
}

// Builds a fresh list on each call without a script cache. The names are copied into strings, so
// they outlive the local list.
std::vector<std::string> CommandsOf(ScriptingClassPtr klass, SerializationCommandKey key)
{
    SerializationCommandList list;
    BuildSerializationCommands(klass, list, key, 0);
    return DescribeCommands(list);
}

// The image comes first because its first build may log. The log member is already capturing by
// then, so clearing it last leaves each test with only its own messages.
ScriptFieldTest::ScriptFieldTest()
{
    TestImage();
    ScriptingManagerForTests().m_Scripts.clear();
    ReceiverCalls().clear();
    log.Clear();
}

ScriptFieldTest::~ScriptFieldTest()
{
    // The manager outlives the fixture, so scripts added by a test would otherwise still be listed
    // for tests that do not use this fixture.
    ScriptingManagerForTests().m_Scripts.clear();
}
