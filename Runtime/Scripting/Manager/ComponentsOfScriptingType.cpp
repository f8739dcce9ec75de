#include "Runtime/Scripting/Manager/ComponentsOfScriptingType.h"

#include <cstring>
#include <optional>

#include "Runtime/Core/GameObjects/ComponentMatchMemo.h"
#include "Runtime/Core/GameObjects/GameObject.h"
#include "Runtime/Core/GameObjects/ScriptComponentServices.h"
#include "Runtime/Core/GameObjects/Transform/Transform.h"
#include "Runtime/Core/Objects/TypeRegistry.h"
#include "Runtime/Core/Threads/ThreadId.h"
#include "Runtime/Scripting/CoreModuleScriptingClasses.h"
#include "Runtime/Scripting/InternalCalls/InternalCallExceptions.h"
#include "Runtime/Scripting/Manager/ScriptingManager.h"
#include "Runtime/Scripting/Manager/ScriptingWrappers.h"
#include "Runtime/Scripting/ScriptingArrays.h"
#include "Runtime/Scripting/ScriptingClasses.h"
#include "Runtime/Scripting/ScriptingLists.h"
#include "Runtime/Scripting/ScriptingObjects.h"

namespace
{
ScriptingClassPtr ScriptClassOf(const ScriptComponentServices* services, const Kestu::Component& component)
{
    if (services == nullptr || services->getScriptClass == nullptr || !component.IsDerivedFrom(&NativeType::VurdelBehaviour))
        return nullptr;
    return services->getScriptClass(component);
}

// What a requested class asks of the matcher, remembered per thread for a
// few recent classes: the lookups behind it are searches, and the layout
// and event code ask for the same few interfaces thousands of times per
// frame. An entry counts only for the manager generation it was made under.
struct ClassSetUp
{
    uint64_t generation = 0;
    ScriptingClassPtr klass = nullptr;
    const TypeRecord* nativeType = nullptr;
    bool isInterface = false;
};

// Whether a component's managed class answers a requested class. Classes
// never change once made, so the answers are kept per thread, by class pair,
// within one manager generation.
struct ClassPairAnswer
{
    uint64_t generation = 0;
    ScriptingClassPtr managed = nullptr;
    ScriptingClassPtr requested = nullptr;
    bool matches = false;
};

constexpr size_t kClassSetUpSlots = 8;
constexpr size_t kClassPairSlots = 64;
thread_local ClassSetUp t_ClassSetUps[kClassSetUpSlots];
thread_local ClassPairAnswer t_ClassPairAnswers[kClassPairSlots];

size_t ClassSlot(ScriptingClassPtr klass, size_t slots) { return (reinterpret_cast<uintptr_t>(klass) >> 4) % slots; }

// A class still being made may yet change its flags and interfaces: only
// built classes (those that are their own ancestor) are remembered.
bool IsBuiltClass(ScriptingClassPtr klass) { return ScriptingClassHasParent(klass, klass); }

ClassSetUp SetUpOf(ScriptingClassPtr klass, const ScriptingManager* manager)
{
    const uint64_t generation = manager != nullptr ? manager->GetNativeTypeMapGeneration() : 0;
    ClassSetUp& entry = t_ClassSetUps[ClassSlot(klass, kClassSetUpSlots)];
    if (entry.klass == klass && entry.generation == generation)
        return entry;
    ClassSetUp setUp;
    setUp.klass = klass;
    setUp.generation = generation;
    setUp.nativeType = manager != nullptr ? manager->GetNativeTypeForClass(klass) : nullptr;
    setUp.isInterface = setUp.nativeType == nullptr && ScriptingClassIsInterface(klass);
    if (IsBuiltClass(klass))
        entry = setUp;
    return setUp;
}

// Decides which components a requested class matches: by native type when
// the class is paired with one, by script class for other classes, and by
// managed class (scripts and native classes alike) for interfaces.
class ComponentMatcher
{
public:
    explicit ComponentMatcher(ScriptingClassPtr klass) : m_Class(klass), m_Services(GetScriptComponentServices()), m_Manager(GetScriptingManagerPtr())
    {
        const ClassSetUp setUp = SetUpOf(klass, m_Manager);
        m_NativeType = setUp.nativeType;
        m_Interface = setUp.isInterface;
        m_Generation = setUp.generation;
    }

    bool Matches(const GameObject& gameObject, int index) const
    {
        const uint32_t typeIndex = static_cast<uint32_t>(gameObject.GetComponentTypeIndexAtIndex(index));
        if (m_NativeType != nullptr)
            return ::IsDerivedFrom(typeIndex, m_NativeType);
        const Kestu::Component* component = gameObject.GetComponentAtIndex(index);
        if (component == nullptr)
            return false;
        // The type index sits beside the pointer: a native component is
        // matched without reading the component itself.
        const bool script = ::IsDerivedFrom(typeIndex, &NativeType::VurdelBehaviour);
        ScriptingClassPtr managed = nullptr;
        if (script)
            managed = m_Services != nullptr && m_Services->getScriptClass != nullptr ? m_Services->getScriptClass(*component) : nullptr;
        else if (m_Interface && m_Manager != nullptr)
            managed = m_Manager->GetClassForTypeIndex(typeIndex);
        return managed != nullptr && ClassMatches(managed);
    }

private:
    bool ClassMatches(ScriptingClassPtr managed) const
    {
        if (!m_Interface)
            return ScriptingClassHasParent(managed, m_Class);
        ClassPairAnswer& entry = t_ClassPairAnswers[(ClassSlot(managed, kClassPairSlots) + ClassSlot(m_Class, kClassPairSlots) * 7) % kClassPairSlots];
        if (entry.managed == managed && entry.requested == m_Class && entry.generation == m_Generation)
            return entry.matches;
        const bool matches = ScriptingClassIsSubclassOf(managed, m_Class);
        if (IsBuiltClass(managed) && IsBuiltClass(m_Class))
            entry = ClassPairAnswer{m_Generation, managed, m_Class, matches};
        return matches;
    }

    ScriptingClassPtr m_Class;
    const ScriptComponentServices* m_Services;
    const ScriptingManager* m_Manager;
    const TypeRecord* m_NativeType = nullptr;
    bool m_Interface = false;
    uint64_t m_Generation = 0;
};

// The matches of one search: most searches find a handful, which stay in
// place; more go to a temporary array.
class FoundComponents
{
public:
    FoundComponents() : m_Overflow(kMemTempAlloc) {}

    void Add(Kestu::Component* component)
    {
        if (m_Count < kInline)
            m_Inline[m_Count] = component;
        else
        {
            if (m_Count == kInline)
                m_Overflow.assign(m_Inline, m_Inline + kInline);
            m_Overflow.push_back(component);
        }
        ++m_Count;
    }
    size_t size() const { return m_Count; }
    bool empty() const { return m_Count == 0; }
    Kestu::Component* operator[](size_t index) const { return m_Count <= kInline ? m_Inline[index] : m_Overflow[index]; }

private:
    static constexpr size_t kInline = 16;
    Kestu::Component* m_Inline[kInline];
    size_t m_Count = 0;
    dynamic_array<Kestu::Component*> m_Overflow;
};

// The searches that repeat (the layout and event code ask the same objects
// for the same few interfaces many times per frame) run on the main thread,
// which keeps their matches with each game object; searches on other
// threads match afresh each time.
bool KeepsMatches() { return CurrentThreadIsMainThread(); }

class ComponentCollector
{
public:
    // The matcher is set up on first need: a search answered from the kept
    // matches needs none.
    ComponentCollector(ScriptingClassPtr klass, bool single) : m_Class(klass), m_Single(single) {}

    // One game object alone, through the matches kept with it.
    void VisitKept(const GameObject& gameObject)
    {
        const ScriptingClassPtr klass = m_Class;
        const ScriptingManager* manager = GetScriptingManagerPtr();
        const uint64_t generation = manager != nullptr ? manager->GetNativeTypeMapGeneration() : 0;
        const uint64_t stamp = gameObject.GetComponentListStamp();
        ComponentMatchMemo* memo = KeepsMatches() ? &gameObject.GetComponentMatchMemo() : nullptr;
        if (const ComponentMatchMemo::Entry* kept = memo != nullptr ? memo->Find(stamp, klass, generation) : nullptr)
        {
            const int count = m_Single && kept->count > 1 ? 1 : kept->count;
            for (int i = 0; i < count; ++i)
                m_Found.Add(gameObject.GetComponentAtIndex(kept->indices[i]));
            return;
        }
        const int count = gameObject.GetComponentCount();
        ComponentMatchMemo::Entry entry;
        // A class still being made may yet change what it matches.
        bool keepable = memo != nullptr && count <= 255 && IsBuiltClass(klass);
        const ComponentMatcher& matcher = Matcher();
        for (int i = 0; i < count; ++i)
        {
            if (!matcher.Matches(gameObject, i))
                continue;
            if (entry.count < ComponentMatchMemo::kKept)
                entry.indices[entry.count++] = static_cast<uint8_t>(i);
            else
                keepable = false;
            m_Found.Add(gameObject.GetComponentAtIndex(i));
            // A single search stops at its match and so knows no others.
            if (m_Single)
                return;
        }
        if (!keepable)
            return;
        entry.klass = klass;
        entry.generation = generation;
        memo->SlotFor(stamp, klass) = entry;
    }

    // False once a single search has its match.
    bool Visit(const GameObject& gameObject)
    {
        const int count = gameObject.GetComponentCount();
        const ComponentMatcher& matcher = Matcher();
        for (int i = 0; i < count; ++i)
        {
            if (!matcher.Matches(gameObject, i))
                continue;
            m_Found.Add(gameObject.GetComponentAtIndex(i));
            if (m_Single)
                return false;
        }
        return true;
    }

    // Depth first in child order; children whose own flag is clear are left
    // out with their subtrees unless inactive ones are included.
    bool VisitWithChildren(const GameObject& gameObject, bool includeInactive)
    {
        if (!Visit(gameObject))
            return false;
        const Transform* transform = static_cast<const Transform*>(gameObject.GetTransformComponent());
        if (transform == nullptr)
            return true;
        for (int i = 0; i < transform->GetChildrenCount(); ++i)
        {
            const GameObject* child = transform->GetChild(i).GetGameObjectPtr();
            if (child == nullptr || (!includeInactive && !child->IsSelfActive()))
                continue;
            if (!VisitWithChildren(*child, includeInactive))
                return false;
        }
        return true;
    }

    void VisitWithParents(const GameObject& gameObject, bool includeInactive)
    {
        for (const GameObject* current = &gameObject; current != nullptr;)
        {
            if ((includeInactive || current->IsActive()) && !Visit(*current))
                return;
            const Transform* transform = static_cast<const Transform*>(current->GetTransformComponent());
            const Transform* parent = transform != nullptr ? transform->GetParent() : nullptr;
            current = parent != nullptr ? parent->GetGameObjectPtr() : nullptr;
        }
    }

    const FoundComponents& Found() const { return m_Found; }

private:
    const ComponentMatcher& Matcher()
    {
        if (!m_Matcher.has_value())
            m_Matcher.emplace(m_Class);
        return *m_Matcher;
    }

    ScriptingClassPtr m_Class;
    std::optional<ComponentMatcher> m_Matcher;
    bool m_Single;
    FoundComponents m_Found;
};

void FillWithWrappers(ScriptingArrayPtr array, const FoundComponents& components)
{
    for (size_t i = 0; i < components.size(); ++i)
        ScriptingArraySetReference(array, i, GetOrCreateScriptingWrapper(components[i]));
}

// "Namespace.Class", or "Class" without a namespace.
bool FullClassNameEquals(ScriptingClassPtr klass, const char* name)
{
    const char* namespaze = ScriptingClassGetNamespace(klass);
    const char* className = ScriptingClassGetName(klass);
    if (namespaze == nullptr || namespaze[0] == '\0')
        return std::strcmp(className, name) == 0;
    const size_t length = std::strlen(namespaze);
    return std::strncmp(name, namespaze, length) == 0 && name[length] == '.' && std::strcmp(name + length + 1, className) == 0;
}

ScriptingClassPtr ScriptClassByName(const ScriptComponentServices* services, const GameObject& gameObject, const char* name)
{
    if (services == nullptr)
        return nullptr;
    if (services->findScriptClassByName != nullptr)
    {
        if (ScriptingClassPtr klass = services->findScriptClassByName(name))
            return klass;
    }
    if (name[0] == '\0')
        return nullptr;
    ScriptingClassPtr found = nullptr;
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        const Kestu::Component* component = gameObject.GetComponentAtIndex(i);
        ScriptingClassPtr klass = component != nullptr ? ScriptClassOf(services, *component) : nullptr;
        if (klass != nullptr && FullClassNameEquals(klass, name))
            found = klass;
    }
    return found;
}
}

ScriptingObjectPtr GetComponentOfScriptingType(GameObject* gameObject, ScriptingSystemTypeObjectPtr type)
{
    const ScriptingManager* manager = GetScriptingManagerPtr();
    ScriptingClassPtr klass = type != nullptr ? ScriptingClassFromSystemType(type) : nullptr;
    const TypeRecord* native = manager != nullptr && klass != nullptr ? SetUpOf(klass, manager).nativeType : nullptr;
    if (native != nullptr)
        return gameObject != nullptr ? GetOrCreateScriptingWrapper(gameObject->QueryComponentByType(native)) : nullptr;
    ComponentSearchRequest request;
    request.gameObject = gameObject;
    request.type = type;
    request.single = true;
    request.includeInactive = true;
    request.typedResult = true;
    return GetComponentsOfScriptingType(request);
}

ScriptingObjectPtr GetComponentsOfScriptingType(const ComponentSearchRequest& request)
{
    ScriptingClassPtr klass = ScriptingClassFromSystemType(request.type);
    if (klass == nullptr)
        RaiseArgumentException("Type cannot be null.");
    if (request.resultList != nullptr && !IsScriptingList(request.resultList))
        RaiseArgumentException("The result list must be a List<T>.");
    if (request.gameObject == nullptr)
        return nullptr;

    ComponentCollector collector(klass, request.single);
    const GameObject& start = *request.gameObject;
    if (!request.recursive)
    {
        if (request.includeInactive || start.IsActive())
            collector.VisitKept(start);
    }
    else if (request.direction == kComponentSearchParents)
        collector.VisitWithParents(start, request.includeInactive);
    else
        collector.VisitWithChildren(start, request.includeInactive);

    const FoundComponents& found = collector.Found();
    if (request.single)
        return found.empty() ? nullptr : GetOrCreateScriptingWrapper(found[0]);

    ScriptingClassPtr elementClass = request.typedResult ? klass : GetCoreModuleScriptingClasses().component;
    const uint32_t count = static_cast<uint32_t>(found.size());
    if (request.resultList != nullptr)
    {
        if (ScriptingArrayPtr items = PrepareScriptingListForResults(request.resultList, elementClass, count))
            FillWithWrappers(items, found);
        return nullptr;
    }
    ScriptingArrayPtr array = ScriptingArrayNew(elementClass, count);
    if (array != nullptr)
        FillWithWrappers(array, found);
    return reinterpret_cast<ScriptingObjectPtr>(array);
}

ScriptingObjectPtr GetComponentByName(GameObject* gameObject, const char* name)
{
    if (gameObject == nullptr || name == nullptr)
        return nullptr;
    const TypeRecord* native = FindTypeByName(name);
    if (native != nullptr && native->IsDerivedFrom(&NativeType::Component))
        return GetOrCreateScriptingWrapper(gameObject->QueryComponentByType(native));

    ScriptingClassPtr klass = ScriptClassByName(GetScriptComponentServices(), *gameObject, name);
    if (klass == nullptr)
        return nullptr;
    for (int i = 0; i < gameObject->GetComponentCount(); ++i)
    {
        const Kestu::Component* component = gameObject->GetComponentAtIndex(i);
        if (component == nullptr || !component->IsDerivedFrom(&NativeType::VurdelBehaviour))
            continue;
        ScriptingObjectPtr instance = component->GetScriptingObjectHandle().Resolve();
        if (instance != nullptr && ScriptingClassHasParent(ScriptingObjectGetClass(instance), klass))
            return instance;
    }
    return nullptr;
}
