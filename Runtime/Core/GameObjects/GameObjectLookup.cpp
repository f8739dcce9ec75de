/*
 * Finds game objects, transforms and components by tag, path or class, and turns tag names and
 * objects into tag values and text. Tag, camera and path searches walk the lists of active game
 * objects from the front, so the order of linking decides which match comes first. Functions that
 * accept a general Object first reduce it to its game object. Both tag conversions share one
 * lookup and differ in how they report failure. The pointers handed out are borrowed; nothing here
 * owns a game object.
 */
#include "Runtime/Core/GameObjects/GameObjectLookup.h"

#include <string_view>

#include "Runtime/Core/GameObjects/GameObject.h"
#include "Runtime/Core/GameObjects/ScriptComponentServices.h"
#include "Runtime/Core/GameObjects/TagManager.h"
#include "Runtime/Core/GameObjects/Transform/Transform.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Scripting/ScriptingHooks.h"
#include "Runtime/Core/Strings/Format.h"

namespace
{
// Tag of the game objects FindMainCamera considers.
constexpr uint16_t kMainCameraTag = 5;

enum class TagFailure
{
    kNone,
    kNullOrEmpty,
    kUndefined,
};

struct TagLookup
{
    // Wider than the 16-bit tags, so -1 cannot collide with a real tag value from 0 to 65535.
    int32_t tag = -1;
    TagFailure failure = TagFailure::kNone;
    // Kept so that the error for an undefined tag can quote it.
    core::string name;
};

// Records the failure without raising or logging, which leaves that choice to the two callers.
TagLookup LookUpTag(ScriptingStringPtr managedName)
{
    TagLookup result;
    result.name = GetScriptingHooks().stringToUTF8(managedName);
    if (result.name.empty())
    {
        result.failure = TagFailure::kNullOrEmpty;
        return result;
    }
    const TagManager* tags = GetTagManagerPtr();
    // Without a tag manager no name can be resolved, so the tag counts as undefined.
    result.tag = tags != nullptr ? tags->StringToTag(result.name) : -1;
    if (result.tag == -1)
        result.failure = TagFailure::kUndefined;
    return result;
}

constexpr const char* kTagNullOrEmptyMessage = "Tag: tag name is null or empty.";
constexpr const char* kTagUndefinedFormat = "Tag: %s is not defined.";

// Walks until the visit returns true. The visit may unlink its own node but must leave the
// following one in place, as that pointer is already held.
template <class Visit>
void ForEachActiveGameObject(GameObjectList* list, Visit&& visit)
{
    if (list == nullptr)
        return;
    // The walk ends on coming back round to the list head, which is a link and not a game object.
    for (GameObjectListNode* node = list->front(); node != nullptr && node != list->head();)
    {
        // The next link is read first: a visit may unlink the node.
        GameObjectListNode* next = node->m_Next;
        if (visit(*node->GetData()))
            return;
        node = next;
    }
}

// The transform of `gameObject` when its name starts the path, else null.
Transform* MatchRootPath(std::string_view path, GameObject& gameObject, bool rootsOnly)
{
    const ConstantString& name = gameObject.GetNameString();
    const std::string_view nameText(name.c_str());
    // Comparing with the full name, rather than cutting the path at its first slash, lets a name
    // that itself contains a slash match. substr clamps the length, so a path shorter than the
    // name simply differs.
    if (path.substr(0, nameText.size()) != nameText)
        return nullptr;
    Transform* transform = static_cast<Transform*>(gameObject.GetTransformComponent());
    if (transform == nullptr || (rootsOnly && transform->GetParent() != nullptr))
        return nullptr;
    // For the path "Arm/Hand" and an object named "Arm", this leaves "/Hand", then "Hand", which
    // is looked up below Arm. "Arm" and "Arm/" leave nothing, so Arm's own transform is the
    // answer.
    std::string_view rest = path.substr(nameText.size());
    if (!rest.empty() && rest.front() == '/')
        rest.remove_prefix(1);
    if (rest.empty())
        return transform;
    // A string_view does not promise a terminating null, so the rest is copied before it is passed
    // as a C string.
    const core::string restText(rest, kMemTempAlloc);
    return transform->FindRelativeTransformWithPath(restText.c_str(), true);
}

// The game object itself, or a component's game object; null otherwise.
const GameObject* GameObjectOf(const Object* object)
{
    if (object != nullptr && object->IsDerivedFrom(&NativeType::GameObject))
        return static_cast<const GameObject*>(object);
    // A component that is not attached can still yield null here, so callers test the result and
    // not just the type.
    if (object != nullptr && object->IsDerivedFrom(&NativeType::Component))
        return static_cast<const Kestu::Component*>(object)->GetGameObjectPtr();
    return nullptr;
}
}

// A null or empty name raises an argument exception and an unknown one a KestuException, so the
// script can tell them apart.
int32_t StringToTagRaising(ScriptingStringPtr name)
{
    const TagLookup lookup = LookUpTag(name);
    if (lookup.failure == TagFailure::kNullOrEmpty)
        RaiseScriptArgumentException("%s", kTagNullOrEmptyMessage);
    if (lookup.failure == TagFailure::kUndefined)
        RaiseScriptKestuException(kTagUndefinedFormat, lookup.name.c_str());
    return lookup.tag;
}

// Failure is logged against the context object, which may be null, and the caller gets -1 to test
// for.
int32_t StringToTagLogging(ScriptingStringPtr name, const Object* context)
{
    const TagLookup lookup = LookUpTag(name);
    const InstanceID contextID = context != nullptr ? context->GetInstanceID() : kInstanceIDNone;
    if (lookup.failure == TagFailure::kNullOrEmpty)
        LogMessageWithLocation(kTagNullOrEmptyMessage, 0, __FILE__, __LINE__, kLogModeError, contextID);
    else if (lookup.failure == TagFailure::kUndefined)
        LogMessageWithLocation(Format(kTagUndefinedFormat, lookup.name.c_str()), 0, __FILE__, __LINE__, kLogModeError, contextID);
    return lookup.failure == TagFailure::kNone ? lookup.tag : -1;
}

void FindGameObjectsWithTag(uint16_t tag, dynamic_array<GameObject*>& result)
{
    // Matches are appended without clearing the result. Untagged objects are linked in the other
    // list and are not visited.
    ForEachActiveGameObject(GetActiveGameObjectLists().tagged, [&](GameObject& gameObject) {
        if (gameObject.GetTag() == tag)
            result.push_back(&gameObject);
        return false;
    });
}

Kestu::Component* FindMainCamera()
{
    Kestu::Component* found = nullptr;
    ForEachActiveGameObject(GetActiveGameObjectLists().tagged, [&](GameObject& gameObject) {
        if (gameObject.GetTag() != kMainCameraTag)
            return false;
        Kestu::Component* camera = gameObject.QueryComponentByType(&NativeType::Camera);
        // Only the object's first camera is tried. When it is disabled the search goes on to the
        // next object, so a disabled main camera does not hide an enabled one further along.
        if (camera == nullptr || !camera->GetEnabled())
            return false;
        found = camera;
        return true;
    });
    return found;
}

Transform* FindTransformWithPath(const char* path)
{
    std::string_view rest(path != nullptr ? path : "");
    // "/Arm/Hand" accepts Arm only as a root, while "Arm/Hand" may start at any active object
    // named Arm.
    const bool rootsOnly = !rest.empty() && rest.front() == '/';
    if (rootsOnly)
        rest.remove_prefix(1);
    if (rest.empty())
        return nullptr;
    Transform* found = nullptr;
    const ActiveGameObjectLists lists = GetActiveGameObjectLists();
    // The tagged list is searched to its end first, so a tagged match wins over an untagged object
    // that was linked later.
    for (GameObjectList* list : {lists.tagged, lists.untagged})
    {
        ForEachActiveGameObject(list, [&](GameObject& gameObject) {
            // Overwritten on each visit: if the first Arm has no Hand, this goes back to null and
            // the next Arm is tried.
            found = MatchRootPath(rest, gameObject, rootsOnly);
            return found != nullptr;
        });
        // Needed to keep the match, since the first visit in the second list would overwrite it.
        if (found != nullptr)
            break;
    }
    return found;
}

core::string GetHierarchyPath(const Object* object)
{
    const GameObject* gameObject = GameObjectOf(object);
    if (gameObject == nullptr)
        return core::string(kMemTempAlloc);
    if (const Transform* transform = static_cast<const Transform*>(gameObject->GetTransformComponent()))
        return transform->GetPathFrom(nullptr);
    // Without a transform there is no hierarchy to describe, so the name stands alone.
    return core::string(gameObject->GetName(), kMemTempAlloc);
}

core::string GetSceneHierarchyPathText(const Object* object)
{
    const core::string path = GetHierarchyPath(object);
    // An empty path means there was nothing to describe; it is passed on so callers can leave the
    // text out.
    if (path.empty())
        return path;
    return Format("Scene hierarchy path \"%s\"", path.c_str());
}

void GetComponentsInChildren(const GameObject& gameObject, bool includeInactive, const TypeRecord* type,
                             dynamic_array<Kestu::Component*>& result)
{
    // Guards this object's own components only. The children are walked either way and each
    // answers for itself. Results are appended parent first, then child by child in depth.
    if (includeInactive || gameObject.IsActive())
    {
        for (int i = 0; i < gameObject.GetComponentCount(); ++i)
        {
            if (::IsDerivedFrom(static_cast<uint32_t>(gameObject.GetComponentTypeIndexAtIndex(i)), type))
                result.push_back(gameObject.GetComponentAtIndex(i));
        }
    }
    const Transform* transform = static_cast<const Transform*>(gameObject.GetTransformComponent());
    if (transform == nullptr)
        return;
    for (int i = 0; i < transform->GetChildrenCount(); ++i)
    {
        // A child transform without a game object is skipped together with everything below it.
        if (const GameObject* child = transform->GetChild(i).GetGameObjectPtr())
            GetComponentsInChildren(*child, includeInactive, type, result);
    }
}

Kestu::Component* GetComponentOfTypeOrScript(const GameObject& gameObject, const TypeRecord* type, const Kestu::Component* script)
{
    // Script components share one native class, so the native type cannot tell them apart; the
    // class of the sample component does. For other types the sample is ignored.
    if (type != &NativeType::VurdelBehaviour)
        return gameObject.QueryComponentByType(type);
    const ScriptComponentServices* services = GetScriptComponentServices();
    if (script == nullptr || services == nullptr || services->getScriptClass == nullptr)
        return nullptr;
    ScriptingClassPtr wanted = services->getScriptClass(*script);
    if (wanted == nullptr)
        return nullptr;
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        Kestu::Component* component = gameObject.GetComponentAtIndex(i);
        if (component == nullptr || !component->IsDerivedFrom(&NativeType::VurdelBehaviour))
            continue;
        ScriptingClassPtr klass = services->getScriptClass(*component);
        // Equality is tested first, which spares the hook call for an exact match. The first
        // component in list order wins.
        if (klass != nullptr && (klass == wanted || GetScriptingHooks().isSubclassOf(klass, wanted)))
            return component;
    }
    return nullptr;
}

Transform* GetTransformOfObject(const Object* object)
{
    const GameObject* gameObject = GameObjectOf(object);
    return gameObject != nullptr ? static_cast<Transform*>(gameObject->GetTransformComponent()) : nullptr;
}

core::string DescribeObject(const Object* object)
{
    if (object == nullptr)
        return core::string("null", kMemTempAlloc);
    core::string typeText(kMemTempAlloc);
    const ScriptComponentServices* services = GetScriptComponentServices();
    // The script's type text needs the services; without them a script component is described by
    // its native class name, like other objects.
    if (object->IsDerivedFrom(&NativeType::VurdelBehaviour) && services != nullptr && services->getScriptTypeText != nullptr)
        typeText = services->getScriptTypeText(static_cast<const Kestu::Component&>(*object));
    else
        typeText = Format("KestuEngine.%s", object->GetTypeRecord()->className);
    return Format("%s (%s)", object->GetName(), typeText.c_str());
}
