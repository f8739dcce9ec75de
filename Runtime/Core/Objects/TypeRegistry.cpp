/*
 * Keeps the process's registered classes, findable by class ID and by name, and numbers them so
 * that derivation becomes a range test. Registration copies each record into its class's static
 * storage and maps point at that copy. AssignRuntimeTypeIndices then builds the class tree,
 * numbers it in pre-order and fills the index table, so it must run after registration and before
 * derived-type or attribute searches. Only the placeholder map, which can grow during lookups, has
 * a lock; registration and numbering take none.
 */
#include "Runtime/Core/Objects/TypeRegistry.h"

#include <cstring>
#include <map>
#include <unordered_map>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Containers/IntHashMap.h"
#include "Runtime/Core/Hash/FNVHash.h"
#include "Runtime/Core/Threads/ReadWriteLock.h"
#include "Runtime/Core/Strings/Format.h"
#include "Runtime/Core/Strings/StringUtilities.h"

namespace
{
// Error, assert-level console output, no stack trace extraction by script code.
constexpr uint32_t kClassConflictLogMode = 32785;

// Class names: hashed once with FNV-1a, compared with strcmp.
struct NameHash
{
    size_t operator()(const char* name) const { return FNV1aHash32(name); }
};

struct NameEqual
{
    bool operator()(const char* a, const char* b) const { return a == b || std::strcmp(a, b) == 0; }
};

// No class is named by the empty text, so it can mark empty buckets.
constexpr const char* kEmptyNameKey = "";
// Keys that no class ID uses mark empty and deleted buckets.
constexpr ClassID kEmptyClassIDKey = 0x7FFFFFFF;
constexpr ClassID kDeletedClassIDKey = 0x7FFFFFFE;

struct TypeCallbacks
{
    TypeCallback initCallback;
    TypeCallback postInitCallback;
    TypeCallback cleanupCallback;
};

TypeRegistry* s_GlobalRegistry = nullptr;
}

// The maps hold pointers to the classes' own static records; only the placeholder records belong
// to the registry.
struct TypeRegistry::Maps
{
    Maps()
        : byClassID(kEmptyClassIDKey, kDeletedClassIDKey, kMemBaseObject),
          byName(kMemBaseObject),
          placeholders(kEmptyClassIDKey, kDeletedClassIDKey, kMemBaseObject)
    {
        byName.set_empty_key(kEmptyNameKey);
    }

    IntHashMap<TypeRecord*> byClassID;
    // The keys are the className pointers themselves, so a name's text must live as long as the
    // registry.
    LabelledDenseHashMap<const char*, TypeRecord*, NameHash, NameEqual> byName;
    std::map<ClassID, TypeCallbacks> callbacks; // ordered: callbacks run by class ID
    IntHashMap<TypeRecord*> placeholders;
    // The two marker IDs cannot be keys of the placeholder map, so their records are stored here.
    TypeRecord markerPlaceholders[2] = {kUnregisteredTypeRecord, kUnregisteredTypeRecord};
    mutable ReadWriteLock placeholderLock;
};

// A linear search in which the first match wins. An attribute stored with a null value looks the
// same as a missing one.
const void* TypeRecord::FindAttribute(const TypeRecord* attributeType) const
{
    for (size_t i = 0; i < attributeCount; ++i)
    {
        if (attributes[i].attributeType == attributeType)
            return attributes[i].value;
    }
    return nullptr;
}

TypeRegistry::TypeRegistry() : m_Maps(KESTU_NEW(Maps, kMemBaseObject)()), m_Table(kMemBaseObject) {}

TypeRegistry::~TypeRegistry()
{
    // Registered records are static and are left alone. Placeholder pointers handed out earlier
    // become invalid here.
    for (auto& entry : m_Maps->placeholders)
        KESTU_DELETE(entry.second, kMemBaseObject);
    KESTU_DELETE(m_Maps, kMemBaseObject);
}

void TypeRegistry::RegisterType(const ClassRegistrationRecord& registration)
{
    const TypeRecord& type = registration.type;
    AssertMsg(type.classID != kEmptyClassIDKey && type.classID != kDeletedClassIDKey, "class IDs 0x7FFFFFFE and 0x7FFFFFFF are reserved");
    if (type.classID == kEmptyClassIDKey || type.classID == kDeletedClassIDKey)
        return;
    auto existing = m_Maps->byClassID.find(type.classID);
    // A conflict is only reported. The later registration still takes over the class ID below,
    // while the earlier class can still be found by its own name.
    if (existing != m_Maps->byClassID.end())
    {
        LogMessageWithLocation(Format("ClassID %d (%s) conflicts with that of another class (%s). Please resolve the conflict.",
                                      type.classID, type.className, existing->second->className),
                               0, "", __LINE__, kClassConflictLogMode);
    }

    // The map gets the destination, not the caller's temporary record, so indices assigned later
    // show up in the class's own static record.
    TypeRecord* destination = registration.destination;
    *destination = type;
    m_Maps->byClassID[type.classID] = destination;

    if (registration.initCallback != nullptr || registration.postInitCallback != nullptr || registration.cleanupCallback != nullptr)
        m_Maps->callbacks[type.classID] = {registration.initCallback, registration.postInitCallback, registration.cleanupCallback};

    // An empty name must stay out because it is the map's empty-bucket key.
    if (!type.isStripped && destination->className != nullptr && destination->className[0] != '\0')
        m_Maps->byName[destination->className] = destination;
}

// Uses the ordinary registration path with no base, factory or callbacks. Such a type later
// becomes the root of its own tree and gets a range of one index unless other types name it as
// their base.
void TypeRegistry::RegisterNonObjectType(ClassID classID, TypeRecord* destination, const char* name, const char* nameSpace)
{
    ClassRegistrationRecord registration = {};
    registration.type = kUnregisteredTypeRecord;
    registration.type.className = name;
    registration.type.classNamespace = nameSpace != nullptr ? nameSpace : "";
    registration.type.classID = classID;
    registration.type.size = 0;
    registration.type.runtimeTypeIndex = kRuntimeTypeIndexUnassigned;
    registration.destination = destination;
    RegisterType(registration);
}

namespace
{
// The class tree while indices are assigned: children in ascending name order.
struct ClassTreeNode
{
    // Children form a linked list of node positions, with -1 as its end.
    TypeRecord* record;
    int32_t firstChild;
    int32_t nextSibling;
};

class TypeTreeBuilder
{
public:
    explicit TypeTreeBuilder(size_t expectedCount) : m_Nodes(kMemTempAlloc) { m_Nodes.reserve(expectedCount); }

    // Returns the record's node position, adding its missing bases first, so a base always has a
    // lower position than its derived classes. A record already in the tree is not added twice.
    int32_t Add(TypeRecord* record)
    {
        auto known = m_Positions.find(record);
        if (known != m_Positions.end())
            return known->second;
        // The parent is kept as a position, not a pointer, because adding nodes may move the
        // array.
        const int32_t parent = record->base != nullptr ? Add(const_cast<TypeRecord*>(record->base)) : -1;
        const int32_t position = static_cast<int32_t>(m_Nodes.size());
        m_Nodes.push_back({record, -1, -1});
        m_Positions.emplace(record, position);
        if (parent >= 0)
            LinkChild(parent, position);
        return position;
    }

    bool Contains(const TypeRecord* record) const { return m_Positions.count(record) != 0; }

    dynamic_array<ClassTreeNode>& Nodes() { return m_Nodes; }

    // Pre-order numbering of the subtree at node; stripped nodes and what lies
    // below them are left for the caller's walk.
    uint32_t Number(int32_t node, uint32_t& nextIndex)
    {
        TypeRecord* record = m_Nodes[node].record;
        // The index is taken before the children are visited, so a subtree fills one unbroken
        // range starting at its top. If Object has children A and B, and A has child C, then
        // Object gets 0, A 1, C 2 and B 3; the counts are 4, 2, 1 and 1.
        record->runtimeTypeIndex = nextIndex++;
        uint32_t count = 1;
        for (int32_t child = m_Nodes[node].firstChild; child >= 0; child = m_Nodes[child].nextSibling)
        {
            if (!m_Nodes[child].record->isStripped)
                count += Number(child, nextIndex);
        }
        // The count includes the class itself, which is why IsDerivedFrom holds for a class and
        // itself. In the example above A covers 1 and 2, so B at 3 gives 3 - 1 = 2, which is not
        // below 2.
        record->descendantCount = count;
        return count;
    }

private:
    // Before the first sibling whose name is not smaller.
    void LinkChild(int32_t parent, int32_t child)
    {
        const char* name = m_Nodes[child].record->className;
        // Walks the links rather than the nodes, so inserting at the head needs no special case.
        // The pointer into the array is valid because nothing is added during the walk.
        int32_t* link = &m_Nodes[parent].firstChild;
        while (*link >= 0 && std::strcmp(m_Nodes[*link].record->className, name) < 0)
            link = &m_Nodes[*link].nextSibling;
        m_Nodes[child].nextSibling = *link;
        *link = child;
    }

    dynamic_array<ClassTreeNode> m_Nodes;
    std::unordered_map<const TypeRecord*, int32_t> m_Positions;
};
}

// Rebuilds all indices from the registered classes, so indices and table positions saved from an
// earlier call may no longer match.
void TypeRegistry::AssignRuntimeTypeIndices()
{
    // Visiting by ascending class ID keeps the pseudo-types' indices stable between runs.
    std::map<ClassID, TypeRecord*> ordered(m_Maps->byClassID.begin(), m_Maps->byClassID.end());

    TypeTreeBuilder tree(ordered.size());
    // Object goes in first so that its tree is numbered from 0, ahead of types outside it.
    auto root = ordered.find(ClassIDs::Object);
    if (root != ordered.end() && !root->second->isStripped)
        tree.Add(root->second);
    for (auto& entry : ordered)
    {
        if (!entry.second->isStripped && !tree.Contains(entry.second))
            tree.Add(entry.second);
    }

    // Old indices must go first, since the walk below takes an assigned index to mean the class
    // was already numbered.
    for (auto& entry : ordered)
        entry.second->runtimeTypeIndex = kRuntimeTypeIndexUnassigned;
    dynamic_array<ClassTreeNode>& nodes = tree.Nodes();
    // The tree can also hold bases that the class ID map does not, so its nodes are reset as well.
    for (ClassTreeNode& node : nodes)
        node.record->runtimeTypeIndex = kRuntimeTypeIndexUnassigned;

    uint32_t nextIndex = 0;
    // Bases come before derived classes in the array, so each range starts at its topmost class. A
    // class below a stripped base was not reached from above; it is still unassigned here and
    // starts a separate range, outside that of the stripped class's own bases.
    for (size_t i = 0; i < nodes.size(); ++i)
    {
        if (!nodes[i].record->isStripped && nodes[i].record->runtimeTypeIndex == kRuntimeTypeIndexUnassigned)
            tree.Number(static_cast<int32_t>(i), nextIndex);
    }

    m_Table.clear_dealloc();
    // After the walk nextIndex is the number of indices given out, so every one of them has a
    // slot.
    m_Table.resize_initialized(nextIndex, nullptr);
    for (ClassTreeNode& node : nodes)
    {
        if (!node.record->isStripped)
            m_Table[node.record->runtimeTypeIndex] = node.record;
    }
}

const TypeRecord* TypeRegistry::FindTypeByClassID(ClassID classID) const
{
    // The marker keys stand for empty and deleted buckets and must not be looked up.
    if (classID == kEmptyClassIDKey || classID == kDeletedClassIDKey)
        return nullptr;
    auto found = m_Maps->byClassID.find(classID);
    return found != m_Maps->byClassID.end() ? found->second : nullptr;
}

// Searches only placeholders, never registered classes. Repeated calls with one ID return the same
// record, so these pointers can be compared.
const TypeRecord* TypeRegistry::GetTypeByClassIDOrPlaceholder(ClassID classID)
{
    // The map's two marker keys (IDs no class uses) get placeholders of their own.
    if (classID == kEmptyClassIDKey || classID == kDeletedClassIDKey)
    {
        // The write lock is needed even for an existing record, because the class ID is stored on
        // each call.
        ReadWriteLock::AutoWriteLock write(m_Maps->placeholderLock);
        TypeRecord& marker = m_Maps->markerPlaceholders[classID == kEmptyClassIDKey ? 0 : 1];
        marker.classID = classID;
        return &marker;
    }
    {
        ReadWriteLock::AutoReadLock read(m_Maps->placeholderLock);
        auto found = m_Maps->placeholders.find(classID);
        if (found != m_Maps->placeholders.end())
            return found->second;
    }
    // The record is made with no lock held, so another thread may insert the same ID first; the
    // insert below then keeps that thread's record.
    TypeRecord* record = KESTU_NEW(TypeRecord, kMemBaseObject)(kUnregisteredTypeRecord);
    record->classID = classID;
    ReadWriteLock::AutoWriteLock write(m_Maps->placeholderLock);
    auto inserted = m_Maps->placeholders.insert(std::make_pair(classID, record));
    if (!inserted.second)
        KESTU_DELETE(record, kMemBaseObject); // another thread made it meanwhile
    return inserted.first->second;
}

const TypeRecord* TypeRegistry::FindTypeByName(const char* name, bool caseInsensitive) const
{
    if (name == nullptr)
        return nullptr;
    // The empty text is the name map's empty-bucket key and cannot be searched for.
    if (name[0] == '\0')
        return nullptr;
    if (!caseInsensitive)
    {
        auto found = m_Maps->byName.find(name);
        return found != m_Maps->byName.end() ? found->second : nullptr;
    }
    // Ignoring case cannot use the hash, so this compares every name and returns the first match
    // in bucket order.
    for (auto& entry : m_Maps->byName)
    {
        if (StrICmp(entry.second->className, name) == 0)
            return entry.second;
    }
    return nullptr;
}

// Appends to the result without clearing it. The base itself is included unless it is abstract and
// abstract classes are skipped.
void TypeRegistry::FindAllDerivedTypes(const TypeRecord* base, dynamic_array<const TypeRecord*>& result, bool skipAbstract) const
{
    if (base == nullptr)
        return;
    result.reserve(result.size() + base->descendantCount);
    // The sum is made in 64 bits so that a very large index cannot wrap round. Index 3 with a
    // count of 2 visits 3 and 4.
    const uint64_t end = static_cast<uint64_t>(base->runtimeTypeIndex) + base->descendantCount;
    for (uint64_t index = base->runtimeTypeIndex; index < end && index < m_Table.size(); ++index)
    {
        const TypeRecord* type = m_Table[static_cast<size_t>(index)];
        if (type != nullptr && !(skipAbstract && type->isAbstract))
            result.push_back(type);
    }
}

void TypeRegistry::CallInitializeCallbacks() const
{
    for (auto& entry : m_Maps->callbacks)
    {
        if (entry.second.initCallback != nullptr)
            entry.second.initCallback();
    }
}

void TypeRegistry::CallPostInitializeCallbacks() const
{
    for (auto& entry : m_Maps->callbacks)
    {
        if (entry.second.postInitCallback != nullptr)
            entry.second.postInitCallback();
    }
}

void TypeRegistry::CallCleanupCallbacks() const
{
    // Runs in descending class ID order, the reverse of initialization.
    for (auto it = m_Maps->callbacks.rbegin(); it != m_Maps->callbacks.rend(); ++it)
    {
        if (it->second.cleanupCallback != nullptr)
            it->second.cleanupCallback();
    }
}

// Iterates by index: start with -1, then pass each result back in until -1 returns. Indices follow
// the tree, so bases come before the classes in their range.
int32_t TypeRegistry::FindNextTypeWithAttribute(const TypeRecord* attributeType, int32_t after) const
{
    for (int32_t index = after + 1; index < GetTypeCount(); ++index)
    {
        const TypeRecord* type = m_Table[static_cast<size_t>(index)];
        if (type != nullptr && type->FindAttribute(attributeType) != nullptr)
            return index;
    }
    return -1;
}

TypeRegistry* TypeRegistry::GetPtr() { return s_GlobalRegistry; }

TypeRegistry& TypeRegistry::Get()
{
    Assert(s_GlobalRegistry != nullptr);
    return *s_GlobalRegistry;
}

void TypeRegistry::CreateGlobal()
{
    // A second call keeps the existing registry and its registrations.
    if (s_GlobalRegistry == nullptr)
        s_GlobalRegistry = KESTU_NEW(TypeRegistry, kMemBaseObject)();
}

void TypeRegistry::DestroyGlobal()
{
    KESTU_DELETE(s_GlobalRegistry, kMemBaseObject);
    s_GlobalRegistry = nullptr;
}

// These free functions need the global registry to exist; Get asserts it.
const TypeRecord* FindTypeByClassID(ClassID classID) { return TypeRegistry::Get().FindTypeByClassID(classID); }
const TypeRecord* GetTypeByClassIDOrPlaceholder(ClassID classID) { return TypeRegistry::Get().GetTypeByClassIDOrPlaceholder(classID); }
const TypeRecord* FindTypeByName(const char* name, bool caseInsensitive) { return TypeRegistry::Get().FindTypeByName(name, caseInsensitive); }
void FindAllDerivedTypes(const TypeRecord* base, dynamic_array<const TypeRecord*>& result, bool skipAbstract)
{
    TypeRegistry::Get().FindAllDerivedTypes(base, result, skipAbstract);
}
