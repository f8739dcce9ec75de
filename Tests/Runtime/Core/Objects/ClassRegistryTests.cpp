/*
 * Tests the registry that finds native type records by class ID or name and numbers them with
 * runtime indices. The numbering puts a class directly ahead of its descendants, with siblings in
 * name order, so each subtree fills one unbroken range of indices that the derivation checks rely
 * on. LocalTypeTree repeats that numbering on copied records, and the later tests build small
 * registries of their own: records are registered first, and only then are indices assigned or
 * callbacks run. The remaining tests work on the process-wide registry, whose indices also count
 * classes added for tests.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "Runtime/Core/Objects/NativeTypes.h"
#include "Runtime/Core/Objects/TypeRegistry.h"
#include "Tests/Support/ObjectModel/ObjectModelTestEnvironment.h"
#include "Tests/Support/CapturedLog.h"

namespace
{
// Classes whose IDs we assigned ourselves lie in this range of the table.
constexpr ClassID kFirstOwnClassID = 5001;
constexpr ClassID kLastOwnClassID = 5999;

// Both ends belong to the range, so 5001 and 5999 count as own classes while 5000 and 6000 do not.
bool IsOwnClassID(ClassID id) { return id >= kFirstOwnClassID && id <= kLastOwnClassID; }
// The upper end is excluded: offsets 0 to 99999 from kFirstTestClassID count as test classes.
bool IsTestClassID(ClassID id) { return id >= kFirstTestClassID && id < kFirstTestClassID + 100000; }

// A private registry over copies of the native records, so that indices can
// be assigned again under another registration order without touching the
// process-wide records.
class LocalTypeTree
{
public:
    // The engine's own native classes (none added for tests, no test
    // classes) plus Object and the non-object types.
    explicit LocalTypeTree(bool reverseOrder)
    {
        // The process-wide registry must already have assigned its indices, because the loop below
        // finds types by index.
        const TypeRegistry& global = TypeRegistry::Get();
        std::vector<const TypeRecord*> sources;
        for (int32_t i = 0; i < global.GetTypeCount(); ++i)
        {
            // Walking by index means a type without one, such as a stripped class, is never
            // copied. It also puts each base ahead of its descendants in sources.
            const TypeRecord* type = global.GetTypeByRuntimeIndex(static_cast<uint32_t>(i));
            // A class skipped here must not be the base of one that is kept, since the m_Map.at()
            // call further down throws for a base that has no copy.
            if (!IsOwnClassID(type->classID) && !IsTestClassID(type->classID))
                sources.push_back(type);
        }
        // The vector gets its final size before any address is taken. Both maps and the
        // registrations below hold pointers into it, and growing it later would leave them
        // dangling.
        m_Records.resize(sources.size());
        for (size_t i = 0; i < sources.size(); ++i)
        {
            // The copy still carries the base pointer and the runtime index of the process-wide
            // record; both are replaced in the steps below.
            m_Records[i] = *sources[i];
            m_ByName[sources[i]->className] = &m_Records[i];
            m_Map[sources[i]] = &m_Records[i];
        }
        // Redirects each base pointer from the process-wide record to its copy, so that the local
        // tree never leads back into the global one. This needs the complete m_Map and therefore a
        // loop of its own. Roots keep their null base.
        for (TypeRecord& record : m_Records)
            record.base = record.base != nullptr ? m_Map.at(record.base) : nullptr;

        std::vector<size_t> order(m_Records.size());
        // Three records are registered as 0, 1, 2, or as 2, 1, 0 when reversed. In the reversed
        // case derived classes are registered before their bases.
        for (size_t i = 0; i < order.size(); ++i)
            order[i] = reverseOrder ? order.size() - 1 - i : i;
        for (size_t i : order)
        {
            // The same record is both the value and the destination, so the registered type stays
            // at the address that the relinked base pointers and m_ByName already use.
            ClassRegistrationRecord registration = {};
            registration.type = m_Records[i];
            registration.destination = &m_Records[i];
            m_Registry.RegisterType(registration);
        }
        // Indices depend on the whole tree, so they are assigned only after the last registration.
        // Until this call the copies show the indices of the process-wide registry.
        m_Registry.AssignRuntimeTypeIndices();
    }

    // Throws std::out_of_range for a name that was not copied, such as that of a test class,
    // instead of adding a null entry.
    const TypeRecord& operator[](const char* name) const { return *m_ByName.at(name); }
    const TypeRegistry& Registry() const { return m_Registry; }
    // Keyed by name because two trees hold their records at different addresses, so the name is
    // what lets their indices be compared.
    std::map<std::string, uint32_t> Indices() const
    {
        std::map<std::string, uint32_t> indices;
        for (const TypeRecord& record : m_Records)
            indices[record.className] = record.runtimeTypeIndex;
        return indices;
    }

private:
    std::vector<TypeRecord> m_Records;
    std::map<std::string, TypeRecord*> m_ByName;
    // Leads from a process-wide record to its copy; the constructor uses it to relink the bases.
    std::map<const TypeRecord*, TypeRecord*> m_Map;
    TypeRegistry m_Registry;
};

TEST(ClassRegistry, TheSpecifiedClassTreeNumbersObjectFirstWithItsWholeRange)
{
    LocalTypeTree tree(false);
    EXPECT_EQ(tree.Registry().GetTypeCount(), 87); // Object, 74 classes, 12 non-object types
    EXPECT_EQ(tree["Object"].runtimeTypeIndex, 0u);
    // A range counts the class itself: Object and 74 classes make 75, which are the indices 0 to
    // 74. The 12 non-object types then take 75 to 86, giving 87 types in all.
    EXPECT_EQ(tree["Object"].descendantCount, 75u);
    // EditorExtension is the alphabetically first child of Object.
    EXPECT_EQ(tree["EditorExtension"].runtimeTypeIndex, 1u);
    // Each non-object type is a root of its own after Object's tree.
    for (const char* name : {"int", "bool", "float", "void", "Collision", "Vector3f", "RootMotionData"})
    {
        // Index 75 is the first one past Object's range. The exact position is left open, since
        // only being outside that range matters here.
        EXPECT_GE(tree[name].runtimeTypeIndex, 75u) << name;
        EXPECT_EQ(tree[name].descendantCount, 1u) << name;
    }
}

TEST(ClassRegistry, IndicesDependOnlyOnTheTreeAndTheNamesNotOnRegistrationOrder)
{
    LocalTypeTree forward(false);
    LocalTypeTree reverse(true);
    const std::map<std::string, uint32_t> a = forward.Indices(), b = reverse.Indices();
    for (const auto& entry : a)
    {
        // Of the types without a base only Object is compared, so the test promises nothing about
        // how the non-object roots are ordered among themselves.
        if (forward[entry.first.c_str()].base != nullptr || entry.first == "Object")
        {
            EXPECT_EQ(entry.second, b.at(entry.first)) << entry.first;
        }
    }
}

TEST(ClassRegistry, SiblingsAreOrderedByNameAndSubclassesShareTheirBaseRange)
{
    // These records belong to the process-wide registry, where added classes can shift the
    // numbers, so the test compares positions with each other and not with fixed values.
    const uint32_t box = NativeType::BoxCollider.runtimeTypeIndex;
    const uint32_t capsule = NativeType::CapsuleCollider.runtimeTypeIndex;
    const uint32_t mesh = NativeType::MeshCollider.runtimeTypeIndex;
    const uint32_t sphere = NativeType::SphereCollider.runtimeTypeIndex;
    EXPECT_LT(box, capsule);
    EXPECT_LT(capsule, mesh);
    EXPECT_LT(mesh, sphere);

    // Transform and RectTransform form one range of two.
    EXPECT_EQ(NativeType::Transform.descendantCount, 2u);
    // With Transform at index n, its range of two is n and n + 1, which leaves only n + 1 for
    // RectTransform.
    EXPECT_EQ(NativeType::RectTransform.runtimeTypeIndex, NativeType::Transform.runtimeTypeIndex + 1);
    EXPECT_TRUE(NativeType::RectTransform.IsDerivedFrom(&NativeType::Transform));
    EXPECT_FALSE(NativeType::Transform.IsDerivedFrom(&NativeType::RectTransform));

    // Each row asks whether type is base or one of its descendants. The rows cover direct and
    // distant bases, siblings, the reversed question and a type compared with itself, which counts
    // as derived.
    struct Case
    {
        const TypeRecord* type;
        const TypeRecord* base;
        bool derived;
    };
    const Case cases[] = {
        {&NativeType::MeshCollider, &NativeType::Collider, true},
        {&NativeType::Collider, &NativeType::Component, true},
        {&NativeType::Cubemap, &NativeType::Texture2D, true},
        {&NativeType::Cubemap, &NativeType::Texture, true},
        {&NativeType::Texture2D, &NativeType::Cubemap, false},
        {&NativeType::AudioSource, &NativeType::Behaviour, true},
        {&NativeType::TimeManager, &NativeType::GlobalGameManager, true},
        {&NativeType::TimeManager, &NativeType::LevelGameManager, false},
        {&NativeType::GameManager, &NativeType::EditorExtension, false},
        {&NativeType::Mesh, &NativeType::Object, true},
        // Non-object types lie outside Object's range.
        {&NativeType::Int, &NativeType::Object, false},
        {&NativeType::Object, &NativeType::Object, true},
    };
    for (const Case& c : cases)
    {
        // This function takes the runtime index of the candidate but the record of the base,
        // unlike the member function used above, which takes two records.
        EXPECT_EQ(IsDerivedFrom(c.type->runtimeTypeIndex, c.base), c.derived) << c.type->className << " from " << c.base->className;
    }
}

TEST(ClassRegistry, FindAllDerivedTypesWalksTheRangeAndCanSkipAbstractTypes)
{
    dynamic_array<const TypeRecord*> textures;
    // The last argument leaves out abstract types. It applies to the base as well, which is why
    // Texture itself must be missing from the result.
    FindAllDerivedTypes(&NativeType::Texture, textures, true);
    EXPECT_EQ(std::find(textures.begin(), textures.end(), &NativeType::Texture), textures.end());
    for (const TypeRecord* expected : {&NativeType::Texture2D, &NativeType::Cubemap, &NativeType::RenderTexture, &NativeType::Texture3D,
                                       &NativeType::Texture2DArray, &NativeType::LowerResBlitTexture})
        EXPECT_NE(std::find(textures.begin(), textures.end(), expected), textures.end()) << expected->className;

    dynamic_array<const TypeRecord*> all;
    FindAllDerivedTypes(&NativeType::Texture, all, false);
    // With nothing left out the result is exactly as long as the base's range, the base included.
    // The check is an ASSERT because the lines after it index into the result.
    ASSERT_EQ(all.size(), NativeType::Texture.descendantCount);
    EXPECT_EQ(all[0], &NativeType::Texture);
    // Indices must rise by one without a gap: with Texture at n the list reads n, n + 1 and so on,
    // up to n + descendantCount - 1.
    for (size_t i = 1; i < all.size(); ++i)
        EXPECT_EQ(all[i]->runtimeTypeIndex, all[i - 1]->runtimeTypeIndex + 1);

    dynamic_array<const TypeRecord*> behaviours;
    FindAllDerivedTypes(&NativeType::Behaviour, behaviours, true);
    EXPECT_EQ(std::find(behaviours.begin(), behaviours.end(), &NativeType::Behaviour), behaviours.end());
    // Being abstract removes only the type itself: VurdelBehaviour is still found although its
    // base Behaviour is left out.
    EXPECT_NE(std::find(behaviours.begin(), behaviours.end(), &NativeType::VurdelBehaviour), behaviours.end());
    EXPECT_EQ(std::find(behaviours.begin(), behaviours.end(), &NativeType::AudioBehaviour), behaviours.end());
}

TEST(ClassRegistry, LookupsByIDAndName)
{
    EXPECT_EQ(FindTypeByClassID(1), &NativeType::GameObject);
    EXPECT_EQ(FindTypeByClassID(224), &NativeType::RectTransform);
    EXPECT_EQ(FindTypeByClassID(100004), &NativeType::Collision);
    // Zero is a real class ID, that of Object, so it cannot be used to mean that there is no
    // class.
    EXPECT_EQ(FindTypeByClassID(0), &NativeType::Object);
    // An ID that no class holds gives null here; GetTypeByClassIDOrPlaceholder is the call that
    // returns a record in that case.
    EXPECT_EQ(FindTypeByClassID(7), nullptr);

    EXPECT_EQ(FindTypeByName("GameObject"), &NativeType::GameObject);
    // The second argument asks for a match that ignores case. With false the spelling must be
    // exact, so the same text finds nothing.
    EXPECT_EQ(FindTypeByName("gameobject", true), &NativeType::GameObject);
    EXPECT_EQ(FindTypeByName("gameobject", false), nullptr);
    EXPECT_EQ(FindTypeByName("NoSuchClass", true), nullptr);
    // A null name is accepted and finds nothing.
    EXPECT_EQ(FindTypeByName(nullptr), nullptr);

    EXPECT_STREQ(NativeType::Component.classNamespace, "Kestu");
    EXPECT_STREQ(NativeType::Canvas.classNamespace, "UI");
    EXPECT_STREQ(NativeType::TextMesh.classNamespace, "TextRenderingPrivate");
    EXPECT_STREQ(NativeType::GameObject.classNamespace, "");
    EXPECT_TRUE(NativeType::Behaviour.isAbstract);
    // An abstract class has no factory, so code that creates objects from a type record must
    // expect a null one.
    EXPECT_EQ(NativeType::Behaviour.factory, nullptr);
    EXPECT_TRUE(NativeType::Camera.isSealed);
    // Having subclasses does not make a class abstract: Component is a base and still concrete.
    EXPECT_FALSE(NativeType::Component.isAbstract);
}

TEST(ClassRegistry, ThePlaceholderOfAnUnregisteredIDIsMadeOnceAndNeverIndexed)
{
    TypeRegistry& registry = TypeRegistry::Get();
    // The first request makes the placeholder and the second must return the same address, because
    // types are compared by pointer.
    const TypeRecord* first = registry.GetTypeByClassIDOrPlaceholder(777777);
    const TypeRecord* second = registry.GetTypeByClassIDOrPlaceholder(777777);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, second);
    EXPECT_STREQ(first->className, "[UNREGISTERED]");
    EXPECT_STREQ(first->classNamespace, "");
    EXPECT_EQ(first->classID, 777777);
    EXPECT_EQ(first->size, -1);
    EXPECT_EQ(first->runtimeTypeIndex, kRuntimeTypeIndexUnassigned);
    EXPECT_EQ(first->factory, nullptr);
    // Making a placeholder does not register the ID: the plain lookup keeps returning null even
    // after the calls above.
    EXPECT_EQ(registry.FindTypeByClassID(777777), nullptr);
    // A placeholder carries the ID it was requested for, so two unknown IDs cannot share one.
    EXPECT_NE(registry.GetTypeByClassIDOrPlaceholder(777778), first);
}

TEST(ClassRegistry, AClassIDTakenTwiceIsReportedAndTheLaterClassWinsTheID)
{
    // Declared before the registry so that they outlive it, since the registry hands out pointers
    // to these destinations.
    TypeRecord first = kUnregisteredTypeRecord, second = kUnregisteredTypeRecord;
    TypeRegistry registry;
    ClassRegistrationRecord a = {}, b = {};
    a.type = kUnregisteredTypeRecord;
    a.type.className = "First";
    a.type.classID = 42;
    a.destination = &first;
    // The second registration differs from the first only in its name and destination, so both
    // claim ID 42.
    b.type = a.type;
    b.type.className = "Second";
    b.destination = &second;

    // Set up before the registrations so that the message logged by the second one is caught.
    CapturedLog log;
    registry.RegisterType(a);
    registry.RegisterType(b);
    ASSERT_EQ(log.Entries().size(), 1u);
    EXPECT_EQ(log.Entries()[0].message, "ClassID 42 (Second) conflicts with that of another class (First). Please resolve the conflict.");
    EXPECT_EQ(log.Entries()[0].mode, 32785u);
    // The conflict affects only the lookup by ID, where the later class replaces the earlier one.
    // Both records can still be found by name.
    EXPECT_EQ(registry.FindTypeByClassID(42), &second);
    EXPECT_EQ(registry.FindTypeByName("First", false), &first);
    EXPECT_EQ(registry.FindTypeByName("Second", false), &second);
}

TEST(ClassRegistry, StrippedClassesGetNoIndexAndNoName)
{
    TypeRecord root = kUnregisteredTypeRecord, kept = kUnregisteredTypeRecord, stripped = kUnregisteredTypeRecord;
    TypeRegistry registry;
    // Starts each registration from the unregistered record, so that only the fields set here
    // differ between the three classes.
    const auto registerRecord = [&](TypeRecord& destination, const char* name, ClassID id, const TypeRecord* base, bool isStripped) {
        ClassRegistrationRecord registration = {};
        registration.type = kUnregisteredTypeRecord;
        registration.type.className = name;
        registration.type.classID = id;
        registration.type.base = base;
        registration.type.isStripped = isStripped;
        registration.destination = &destination;
        registry.RegisterType(registration);
    };
    registerRecord(root, "Object", 0, nullptr, false);
    registerRecord(stripped, "Alpha", 2, &root, true);
    registerRecord(kept, "Beta", 3, &root, false);
    registry.AssignRuntimeTypeIndices();

    // Alpha sorts before Beta and would take index 1 if it were kept. As it is stripped, Object
    // gets 0 and Beta gets 1, and both the type count and Object's range come to 2.
    EXPECT_EQ(registry.GetTypeCount(), 2);
    EXPECT_EQ(root.descendantCount, 2u);
    EXPECT_EQ(kept.runtimeTypeIndex, 1u);
    EXPECT_EQ(stripped.runtimeTypeIndex, kRuntimeTypeIndexUnassigned);
    EXPECT_EQ(registry.FindTypeByName("Alpha", false), nullptr);
    // The ID still leads to the stripped record. A record found by ID may therefore have no index,
    // and code that goes on to use the index has to check for that.
    EXPECT_EQ(registry.FindTypeByClassID(2), &stripped);
}

// The callbacks are lambdas without captures and cannot reach the locals of a test, so they append
// to this list, which the test clears first.
std::vector<std::string> s_CallbackOrder;

TEST(ClassRegistry, ClassCallbacksRunByClassIDAscendingAndCleanUpDescending)
{
    s_CallbackOrder.clear();
    TypeRecord records[3] = {kUnregisteredTypeRecord, kUnregisteredTypeRecord, kUnregisteredTypeRecord};
    TypeRegistry registry;
    // The order 30, 10, 20 matches the expected order neither forwards nor backwards, so a
    // registry that merely kept the registration order would fail.
    const ClassID ids[3] = {30, 10, 20};
    const TypeCallback inits[3] = {[] { s_CallbackOrder.push_back("init30"); }, [] { s_CallbackOrder.push_back("init10"); },
                                   [] { s_CallbackOrder.push_back("init20"); }};
    // Class 20 has no cleanup callback and is passed over, which leaves clean30 followed by
    // clean10.
    const TypeCallback cleanups[3] = {[] { s_CallbackOrder.push_back("clean30"); }, [] { s_CallbackOrder.push_back("clean10"); }, nullptr};
    for (int i = 0; i < 3; ++i)
    {
        ClassRegistrationRecord registration = {};
        registration.type = kUnregisteredTypeRecord;
        // All three share one name, so only the class ID can decide the order.
        registration.type.className = "Class";
        registration.type.classID = ids[i];
        registration.destination = &records[i];
        registration.initCallback = inits[i];
        registration.cleanupCallback = cleanups[i];
        registry.RegisterType(registration);
    }
    registry.CallInitializeCallbacks();
    // None of the registrations sets a callback for this stage, so the call must run without
    // adding an entry.
    registry.CallPostInitializeCallbacks();
    registry.CallCleanupCallbacks();
    EXPECT_EQ(s_CallbackOrder, (std::vector<std::string>{"init10", "init20", "init30", "clean30", "clean10"}));
}

TEST(ClassRegistry, TheTableHoldsTheSpecifiedClassesAndOursOutsideEveryOtherID)
{
    int specified = 0, ours = 0;
    // IDs that our own classes must not take. All of them lie below 5001, so the count would only
    // find one if the own range were widened.
    const ClassID legacy[] = {218, 240, 241, 243, 245, 272, 273, 319, 1011, 1012, 1046, 1052, 1053, 1054, 1055};
// The class list expands this once for each class, as plain statements inside the test. Each entry
// is counted as specified or ours and then checked three ways: its ID, its name and the lookup by
// ID. The nameSpace, Base and flags arguments are not used here.
#define NATIVE_CLASS(id, Name, nameSpace, Base, flags)                                        \
    if (IsOwnClassID(id))                                                                     \
    {                                                                                         \
        ++ours;                                                                               \
        EXPECT_EQ(std::count(std::begin(legacy), std::end(legacy), id), 0) << #Name;          \
    }                                                                                         \
    else                                                                                      \
    {                                                                                         \
        ++specified;                                                                          \
    }                                                                                         \
    EXPECT_EQ(NativeType::Name.classID, id);                                                  \
    EXPECT_STREQ(NativeType::Name.className, #Name);                                          \
    EXPECT_EQ(FindTypeByClassID(id), &NativeType::Name);
#include "Runtime/Core/Objects/NativeClasses.inc"
#undef NATIVE_CLASS
    // The same 74 as in the local tree above. Object is not an entry of the list, which is why the
    // last check adds one; it compares with at least, because test classes enlarge Object's range
    // too.
    EXPECT_EQ(specified, 74);
    EXPECT_EQ(ours, kNativeClassCount - 74);
    // Every native class lies in Object's range.
    EXPECT_GE(NativeType::Object.descendantCount, static_cast<uint32_t>(kNativeClassCount + 1));
}
}
