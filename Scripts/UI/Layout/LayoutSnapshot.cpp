#include "Scripts/UI/Layout/LayoutSnapshot.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "PlatformLayer/Vurdel/Vurdel.h"
#include "PlatformLayer/Vurdel/VurdelClassBuilder.h"
#include "PlatformLayer/Vurdel/VurdelCorlib.h"
#include "PlatformLayer/Vurdel/VurdelRuntime.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/ScriptSupport.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/UI/Layout/LayoutComponents.h"
#include "Scripts/UI/Layout/LayoutInterfaces.h"

namespace KestuEngine::UI
{
namespace
{
// The layout interfaces a component is sorted by, as bits; bit n is the
// interface of index n.
enum : uint8_t
{
    kProvider = 1,
    kDriver = 2,
    kGroupDriver = 4,
    kSelfDriver = 8,
    kSkip = 16,
};
constexpr int32_t kKinds = 5;
static_assert(kProvider == 1u << LayoutSnapshot::kProviders && kDriver == 1u << LayoutSnapshot::kDrivers &&
              kGroupDriver == 1u << LayoutSnapshot::kGroupDrivers && kSkip == 1u << LayoutSnapshot::kSkips);

// An object destroyed during the rebuild (by one of its callbacks) is gone
// from its game object: the snapshot answers as the engine would now.
bool IsDestroyed(const VurdelObject* object)
{
    return object != nullptr && Object_op_Equality(static_cast<Object_t*>(const_cast<VurdelObject*>(object)), nullptr);
}

struct Interfaces
{
    VurdelClass* provider = LayoutProviderClass();
    VurdelClass* driver = LayoutDriverClass();
    VurdelClass* groupDriver = LayoutGroupDriverClass();
    VurdelClass* selfDriver = LayoutSelfDriverClass();
    VurdelClass* skip = LayoutSkipClass();
};
const Interfaces& LayoutInterfaceClasses()
{
    static const Interfaces interfaces;
    return interfaces;
}

// The index of the interface among the sorted ones, or -1.
int32_t KindIndexOf(VurdelClass* interfaceClass)
{
    const Interfaces& interfaces = LayoutInterfaceClasses();
    if (interfaceClass == interfaces.provider)
        return 0;
    if (interfaceClass == interfaces.driver)
        return 1;
    if (interfaceClass == interfaces.groupDriver)
        return 2;
    if (interfaceClass == interfaces.selfDriver)
        return 3;
    if (interfaceClass == interfaces.skip)
        return 4;
    return -1;
}

// The interfaces a component's class implements, kept for the last few
// classes (a class's interfaces never change once made).
uint8_t KindsOf(VurdelObject* component)
{
    struct Answer
    {
        VurdelClass* klass = nullptr;
        uint8_t kinds = 0;
    };
    thread_local Answer recent[16];
    if (component == nullptr)
        return 0;
    Answer& answer = recent[(reinterpret_cast<uintptr_t>(component->klass) >> 4) & 15];
    if (answer.klass == component->klass)
        return answer.kinds;
    uint8_t kinds = 0;
    const Interfaces& interfaces = LayoutInterfaceClasses();
    for (const auto& [bit, klass] : {std::pair{kProvider, interfaces.provider}, std::pair{kDriver, interfaces.driver},
                                     std::pair{kGroupDriver, interfaces.groupDriver}, std::pair{kSelfDriver, interfaces.selfDriver},
                                     std::pair{kSkip, interfaces.skip}})
        if (vurdel_object_isinst(component, klass) != nullptr)
            kinds |= bit;
    answer = Answer{component->klass, kinds};
    return kinds;
}

// The layout interfaces are declared with the UI, so only script
// components can implement them: the engine's own components are not read.
VurdelReflectionType* ScriptComponentType()
{
    static VurdelReflectionType* type = TypeObject(vurdel::ClassOf<VurdelBehaviour_t>());
    return type;
}
}

struct LayoutSnapshot::Storage
{
    struct Node
    {
        int32_t firstChild;
        int32_t childCount;
        int32_t firstSpan;  // its spans: one for each interface in kinds, in index order
        uint8_t kinds;  // of all its components together
    };
    // A node's components of one interface, in component order, in the
    // entries.
    struct Span
    {
        int32_t first;
        int32_t count;
    };
    // A slot belongs to the rebuild whose generation it carries; an older
    // one counts as free, so a new rebuild clears nothing.
    struct Slot
    {
        RectTransform_t* rect = nullptr;
        int32_t node = -1;
        uint32_t generation = 0;
    };

    std::vector<Node> nodes;
    std::vector<uint32_t> visits;  // by node: the last rebuild that read or visited it
    std::vector<Span> spans;
    std::vector<VurdelObject*> entries;
    std::vector<uint8_t> entryInactive;  // a behaviour not active and enabled, when read
    std::vector<RectTransform_t*> children;
    std::vector<uint8_t> childActive;  // its game object active in the hierarchy, when read
    std::vector<int32_t> childNodes;  // each child's node once found, else -1
    std::vector<Slot> slots;  // open addressing by the rect, a power of two long
    uint32_t generation = 1;
    uint64_t version = 0;  // the structure count the kept reads began under
    uint32_t rebuild = 0;  // the running rebuild's number
    // Every object the vectors hold, where the collector sees it: a
    // component destroyed during the rebuild stays a valid object.
    VurdelArray* kept = nullptr;
    VurdelGCHandle keptHandle = 0;
    int32_t keptCount = 0;
    VurdelList* read = nullptr;  // List<Component> the engine fills

    Storage()
    {
        read = vurdel::NewList(vurdel::ClassOf<Component_t>());
        vurdel_gchandle_new(read, false);
        slots.resize(256);
    }

    // Keeps what was read while the structure count has not moved since,
    // else starts from nothing.
    void BeginRebuild()
    {
        if (++rebuild == 0)
        {
            std::fill(visits.begin(), visits.end(), 0u);
            rebuild = 1;
        }
        const uint64_t now = ObjectStructureVersion::Current();
        if (now == version && !nodes.empty())
            return;
        Reset();
        version = now;
    }

    void Reset()
    {
        nodes.clear();
        visits.clear();
        spans.clear();
        entries.clear();
        entryInactive.clear();
        children.clear();
        childActive.clear();
        childNodes.clear();
        if (++generation == 0)
        {
            for (Slot& slot : slots)
                slot = Slot{};
            generation = 1;
        }
        for (int32_t i = 0; i < keptCount; ++i)
            vurdel::ArrayAt<VurdelObject*>(kept, i) = nullptr;
        keptCount = 0;
    }

    void Keep(VurdelObject* object)
    {
        if (object == nullptr)
            return;
        if (kept == nullptr || static_cast<uintptr_t>(keptCount) >= kept->maxLength) [[unlikely]]
            GrowKept();
        static_cast<VurdelObject**>(VurdelArrayElements(kept))[keptCount++] = object;
    }

    [[gnu::noinline]] void GrowKept()
    {
        const intptr_t length = kept == nullptr ? 1024 : static_cast<intptr_t>(kept->maxLength) * 2;
        VurdelArray* grown = vurdel::NewArray(vurdel::Corlib().object, length);
        for (int32_t i = 0; i < keptCount; ++i)
            vurdel::ArrayAt<VurdelObject*>(grown, i) = vurdel::ArrayAt<VurdelObject*>(kept, i);
        const VurdelGCHandle handle = vurdel_gchandle_new(grown, false);
        if (keptHandle != 0)
            vurdel_gchandle_free(keptHandle);
        kept = grown;
        keptHandle = handle;
    }

    // Multiplicative hashing: the top bits of the product, as many as the
    // table's size takes.
    int shift = 64 - 8;
    size_t Hash(const RectTransform_t* rect) const { return static_cast<size_t>((reinterpret_cast<uintptr_t>(rect) * 0x9E3779B97F4A7C15ull) >> shift); }

    int32_t Find(const RectTransform_t* rect) const
    {
        const size_t mask = slots.size() - 1;
        for (size_t i = Hash(rect);; i = (i + 1) & mask)
        {
            const Slot& slot = slots[i];
            if (slot.generation != generation)
                return -1;
            if (slot.rect == rect)
                return slot.node;
        }
    }

    void Insert(RectTransform_t* rect, int32_t node)
    {
        // At most a quarter full, so probes are short and end at a free slot.
        if ((nodes.size() + 1) * 4 > slots.size())
        {
            std::vector<Slot> old(slots.size() * 2);
            old.swap(slots);
            --shift;
            for (const Slot& slot : old)
                if (slot.generation == generation)
                    Place(slot.rect, slot.node);
        }
        Place(rect, node);
    }

    // The node's span of the interface, which it has: after one span for
    // each interface of a lower index it has (counted from a table, as the
    // build targets no instruction for it).
    Span SpanOf(const Node& node, int32_t kind) const
    {
        static constexpr uint8_t kBitsSet[32] = {0, 1, 1, 2, 1, 2, 2, 3, 1, 2, 2, 3, 2, 3, 3, 4, 1, 2, 2, 3, 2, 3, 3, 4, 2, 3, 3, 4, 3, 4, 4, 5};
        const auto before = static_cast<uint32_t>(node.kinds) & ((1u << kind) - 1u);
        return spans[static_cast<size_t>(node.firstSpan + kBitsSet[before])];
    }

    // Points the rect's slot at another node.
    void Rebind(const RectTransform_t* rect, int32_t node)
    {
        const size_t mask = slots.size() - 1;
        for (size_t i = Hash(rect);; i = (i + 1) & mask)
            if (slots[i].generation == generation && slots[i].rect == rect)
            {
                slots[i].node = node;
                return;
            }
    }

    void Place(RectTransform_t* rect, int32_t node)
    {
        const size_t mask = slots.size() - 1;
        size_t i = Hash(rect);
        while (slots[i].generation == generation)
            i = (i + 1) & mask;
        slots[i] = Slot{rect, node, generation};
    }
};

namespace
{
thread_local int32_t t_Depth = 0;

// One storage per nesting depth, kept with its capacity for the program's
// life.
LayoutSnapshot::Storage* StorageAt(int32_t depth)
{
    thread_local std::vector<std::unique_ptr<LayoutSnapshot::Storage>> storages;
    while (storages.size() <= static_cast<size_t>(depth))
        storages.push_back(std::make_unique<LayoutSnapshot::Storage>());
    return storages[static_cast<size_t>(depth)].get();
}
}

LayoutSnapshot::LayoutSnapshot() : m_Storage(StorageAt(t_Depth)), m_Previous(s_Current)
{
    m_Storage->BeginRebuild();
    m_KeptVersion = m_Storage->version;
    ++t_Depth;
    s_Current = this;
}

LayoutSnapshot::~LayoutSnapshot()
{
    --t_Depth;
    s_Current = m_Previous;
}

// The recent ones were all read or visited in this rebuild.
int32_t LayoutSnapshot::NodeOf(RectTransform_t* rect)
{
    Recent& recent = m_Recent[(reinterpret_cast<uintptr_t>(rect) >> 4) % kRecentSlots];
    if (recent.rect == rect)
        return recent.node;
    Storage& storage = *m_Storage;
    int32_t node = storage.Find(rect);
    if (node < 0)
        node = Read(rect, -1);
    else if (storage.visits[static_cast<size_t>(node)] != storage.rebuild)
    {
        // Read in an earlier rebuild: still what the engine answers unless
        // something has changed since.
        if (Holds())
            storage.visits[static_cast<size_t>(node)] = storage.rebuild;
        else
            node = Read(rect, node);
    }
    recent = Recent{rect, node};
    return node;
}

// The rect's components and children as the engine answers now, as a new
// node; `replaced` is the rect's older node, or -1 when it has none.
int32_t LayoutSnapshot::Read(RectTransform_t* rect, int32_t replaced)
{
    Storage& storage = *m_Storage;
    Storage::Node node{static_cast<int32_t>(storage.children.size()), 0, static_cast<int32_t>(storage.spans.size()), 0};
    storage.Keep(rect);
    Component_GetComponentsList(rect, ScriptComponentType(), storage.read);
    const VurdelObject* const* read = static_cast<const VurdelObject* const*>(VurdelArrayElements(storage.read->items));
    // The interfaces of each component read, then its entries by interface.
    thread_local std::vector<uint8_t> kindsRead;
    kindsRead.resize(static_cast<size_t>(storage.read->size));
    for (int32_t i = 0; i < storage.read->size; ++i)
    {
        VurdelObject* component = const_cast<VurdelObject*>(read[i]);
        kindsRead[static_cast<size_t>(i)] = KindsOf(component);
        node.kinds |= kindsRead[static_cast<size_t>(i)];
        if (kindsRead[static_cast<size_t>(i)] != 0)
            storage.Keep(component);
    }
    for (int32_t kind = 0; kind < kKinds; ++kind)
    {
        if ((node.kinds & (1u << kind)) == 0)
            continue;
        Storage::Span span{static_cast<int32_t>(storage.entries.size()), 0};
        for (int32_t i = 0; i < storage.read->size; ++i)
        {
            if ((kindsRead[static_cast<size_t>(i)] & (1u << kind)) == 0)
                continue;
            VurdelObject* component = const_cast<VurdelObject*>(read[i]);
            storage.entries.push_back(component);
            storage.entryInactive.push_back(IsInactiveBehaviour(component) ? 1 : 0);
            ++span.count;
        }
        storage.spans.push_back(span);
    }
    ClearReferenceList(storage.read);
    node.childCount = Transform_get_childCount(rect);
    for (int32_t i = 0; i < node.childCount; ++i)
    {
        RectTransform_t* child = AsRectTransform(Transform_GetChild(rect, i));
        storage.Keep(child);
        storage.children.push_back(child);
        storage.childActive.push_back(child != nullptr && GameObject_get_activeInHierarchy(Component_get_gameObject(child)) ? 1 : 0);
        storage.childNodes.push_back(-1);
    }
    const auto index = static_cast<int32_t>(storage.nodes.size());
    if (replaced >= 0)
        storage.Rebind(rect, index);
    else
        storage.Insert(rect, index);
    storage.nodes.push_back(node);
    storage.visits.push_back(storage.rebuild);
    return index;
}

int32_t LayoutSnapshot::Gather(RectTransform_t* rect, VurdelClass* interfaceClass, VurdelObject** into, uint8_t* inactive, int32_t capacity)
{
    const int32_t kind = KindIndexOf(interfaceClass);
    if (kind < 0)
        return -1;
    const int32_t index = NodeOf(rect);
    const Storage::Node& node = m_Storage->nodes[static_cast<size_t>(index)];
    if ((node.kinds & (1u << kind)) == 0)
        return 0;
    const Storage::Span span = m_Storage->SpanOf(node, kind);
    if (span.count > capacity)
        return -1;
    VurdelObject* const* entries = m_Storage->entries.data() + span.first;
    const uint8_t* inactiveAsRead = m_Storage->entryInactive.data() + span.first;
    if (Holds())
    {
        for (int32_t i = 0; i < span.count; ++i)
        {
            into[i] = entries[i];
            inactive[i] = inactiveAsRead[i];
        }
        return span.count;
    }
    int32_t count = 0;
    for (int32_t i = 0; i < span.count; ++i)
    {
        if (IsDestroyed(entries[i]))
            continue;
        inactive[count] = inactiveAsRead[i];
        into[count++] = entries[i];
    }
    return count;
}

bool LayoutSnapshot::HasComponentOf(RectTransform_t* rect, VurdelClass* interfaceClass)
{
    const int32_t kind = KindIndexOf(interfaceClass);
    if (kind < 0)
        return !Object_op_Equality(Component_GetComponent(rect, TypeObject(interfaceClass)), nullptr);
    const int32_t index = NodeOf(rect);
    const Storage::Node& node = m_Storage->nodes[static_cast<size_t>(index)];
    if ((node.kinds & (1u << kind)) == 0)
        return false;
    const Storage::Span span = m_Storage->SpanOf(node, kind);
    if (Holds())
        return span.count > 0;
    for (int32_t i = 0; i < span.count; ++i)
        if (!IsDestroyed(m_Storage->entries[static_cast<size_t>(span.first + i)]))
            return true;
    return false;
}

LayoutSnapshot::Run LayoutSnapshot::KeptOf(int32_t node, Kind kind) const
{
    const Storage::Node& at = m_Storage->nodes[static_cast<size_t>(node)];
    if ((at.kinds & (1u << kind)) == 0)
        return Run{0, 0};
    const Storage::Span span = m_Storage->SpanOf(at, kind);
    return Run{span.first, span.count};
}

LayoutSnapshot::Run LayoutSnapshot::KeptChildrenOf(int32_t node) const
{
    const Storage::Node& at = m_Storage->nodes[static_cast<size_t>(node)];
    return Run{at.firstChild, at.childCount};
}

VurdelObject* LayoutSnapshot::KeptAt(int32_t position) const { return m_Storage->entries[static_cast<size_t>(position)]; }

bool LayoutSnapshot::KeptInactiveAt(int32_t position) const { return m_Storage->entryInactive[static_cast<size_t>(position)] != 0; }

bool LayoutSnapshot::AnyKeptInactive(Run run) const
{
    bool any = false;
    for (int32_t i = 0; i < run.count; ++i)
        any |= m_Storage->entryInactive[static_cast<size_t>(run.first + i)] != 0;
    return any;
}

int32_t LayoutSnapshot::ChildCount(RectTransform_t* rect, int32_t* first)
{
    const Storage::Node& node = m_Storage->nodes[static_cast<size_t>(NodeOf(rect))];
    *first = node.firstChild;
    return node.childCount;
}

// A child's node is found once and kept with the child: the passes after
// the first find it here, and the rect's own questions that follow find it
// among the recent ones.
RectTransform_t* LayoutSnapshot::ChildAtSlot(int32_t slot)
{
    const auto at = static_cast<size_t>(slot);
    RectTransform_t* child = m_Storage->children[at];
    const bool holds = Holds();
    if (child == nullptr || (!holds && IsDestroyed(child)))
        return nullptr;
    const int32_t known = m_Storage->childNodes[at];
    if (known >= 0 && (holds || m_Storage->visits[static_cast<size_t>(known)] == m_Storage->rebuild))
    {
        m_Storage->visits[static_cast<size_t>(known)] = m_Storage->rebuild;
        m_Recent[(reinterpret_cast<uintptr_t>(child) >> 4) % kRecentSlots] = Recent{child, known};
    }
    else
        m_Storage->childNodes[at] = NodeOf(child);  // the vectors may grow: by position
    return child;
}

RectTransform_t* LayoutSnapshot::ChildAndNodeAtSlot(int32_t slot, int32_t* node)
{
    const auto at = static_cast<size_t>(slot);
    RectTransform_t* child = m_Storage->children[at];
    const int32_t known = m_Storage->childNodes[at];
    if (child != nullptr && known >= 0 && Holds())
    {
        m_Storage->visits[static_cast<size_t>(known)] = m_Storage->rebuild;
        m_Recent[(reinterpret_cast<uintptr_t>(child) >> 4) % kRecentSlots] = Recent{child, known};
        *node = known;
        return child;
    }
    *node = -1;
    return ChildAtSlot(slot);
}

bool LayoutSnapshot::ChildActiveAtSlot(int32_t slot, RectTransform_t* child)
{
    if (Holds())
        return m_Storage->childActive[static_cast<size_t>(slot)] != 0;
    return GameObject_get_activeInHierarchy(Component_get_gameObject(child));
}
}
