#include "Runtime/Scripting/Manager/ComponentsOfScriptingType.h"

#include <cstring>

#include "Runtime/Core/GameObjects/GameObject.h"
#include "Runtime/Core/GameObjects/ScriptComponentServices.h"
#include "Runtime/Core/GameObjects/Transform/Transform.h"
#include "Runtime/Core/Objects/TypeRegistry.h"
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

// Decides which components a requested class matches: by native type when
// the class is paired with one, by script class for other classes, and by
// managed class (scripts and native classes alike) for interfaces.
class ComponentMatcher
{
public:
    explicit ComponentMatcher(ScriptingClassPtr klass) : m_Class(klass), m_Services(GetScriptComponentServices()), m_Manager(GetScriptingManagerPtr())
    {
        m_NativeType = m_Manager != nullptr ? m_Manager->GetNativeTypeForClass(klass) : nullptr;
        m_Interface = m_NativeType == nullptr && ScriptingClassIsInterface(klass);
    }

    bool Matches(const GameObject& gameObject, int index) const
    {
        const uint32_t typeIndex = static_cast<uint32_t>(gameObject.GetComponentTypeIndexAtIndex(index));
        if (m_NativeType != nullptr)
            return ::IsDerivedFrom(typeIndex, m_NativeType);
        const Kestu::Component* component = gameObject.GetComponentAtIndex(index);
        if (component == nullptr)
            return false;
        if (!m_Interface)
        {
            ScriptingClassPtr script = ScriptClassOf(m_Services, *component);
            return script != nullptr && ScriptingClassHasParent(script, m_Class);
        }
        ScriptingClassPtr managed = ScriptClassOf(m_Services, *component);
        if (managed == nullptr && !component->IsDerivedFrom(&NativeType::VurdelBehaviour) && m_Manager != nullptr)
            managed = m_Manager->GetClassForTypeIndex(typeIndex);
        return managed != nullptr && ScriptingClassIsSubclassOf(managed, m_Class);
    }

private:
    ScriptingClassPtr m_Class;
    const ScriptComponentServices* m_Services;
    const ScriptingManager* m_Manager;
    const TypeRecord* m_NativeType = nullptr;
    bool m_Interface = false;
};

class ComponentCollector
{
public:
    ComponentCollector(const ComponentMatcher& matcher, bool single) : m_Matcher(matcher), m_Single(single), m_Found(kMemTempAlloc) {}

    // False once a single search has its match.
    bool Visit(const GameObject& gameObject)
    {
        for (int i = 0; i < gameObject.GetComponentCount(); ++i)
        {
            if (!m_Matcher.Matches(gameObject, i))
                continue;
            m_Found.push_back(gameObject.GetComponentAtIndex(i));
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

    const dynamic_array<Kestu::Component*>& Found() const { return m_Found; }

private:
    const ComponentMatcher& m_Matcher;
    bool m_Single;
    dynamic_array<Kestu::Component*> m_Found;
};

void FillWithWrappers(ScriptingArrayPtr array, const dynamic_array<Kestu::Component*>& components)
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
    const TypeRecord* native = manager != nullptr && type != nullptr ? manager->GetNativeTypeForClass(ScriptingClassFromSystemType(type)) : nullptr;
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

    const ComponentMatcher matcher(klass);
    ComponentCollector collector(matcher, request.single);
    const GameObject& start = *request.gameObject;
    if (!request.recursive)
    {
        if (request.includeInactive || start.IsActive())
            collector.Visit(start);
    }
    else if (request.direction == kComponentSearchParents)
        collector.VisitWithParents(start, request.includeInactive);
    else
        collector.VisitWithChildren(start, request.includeInactive);

    const dynamic_array<Kestu::Component*>& found = collector.Found();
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
