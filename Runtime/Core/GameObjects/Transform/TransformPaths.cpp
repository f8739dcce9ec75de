/*
 * Resolves slash-separated name paths to transforms and builds such paths from the parent chain. A
 * search handles one segment per call and recurses for the rest, under a shared depth limit.
 */
#include <string_view>

#include "Runtime/Core/GameObjects/GameObject.h"
#include "Runtime/Core/GameObjects/GameObjectLookup.h"
#include "Runtime/Core/GameObjects/Transform/Transform.h"
#include "Runtime/Core/GameObjects/Transform/TransformLimits.h"

namespace
{
// Nesting of the running path search; zero outside a search. A plain global:
// searches run on the main thread only.
int s_PathSearchDepth = 0;

struct PathSearchDepthScope
{
    PathSearchDepthScope() { ++s_PathSearchDepth; }
    // Lowers the count on each return path; a missed decrement would use up the limit for later
    // searches.
    ~PathSearchDepthScope() { --s_PathSearchDepth; }
    PathSearchDepthScope(const PathSearchDepthScope&) = delete;
    PathSearchDepthScope& operator=(const PathSearchDepthScope&) = delete;
};

std::string_view NameOf(const Transform& transform)
{
    const GameObject* gameObject = transform.GetGameObjectPtr();
    return gameObject != nullptr ? std::string_view(gameObject->GetNameString().c_str()) : std::string_view();
}
}

Transform* Transform::FindRelativeTransformWithPath(const char* pathText, bool activeOnly) const
{
    const PathSearchDepthScope depth;
    if (s_PathSearchDepth > kMaxTransformPathDepth)
        return nullptr;
    const std::string_view path(pathText != nullptr ? pathText : "");
    if (path.empty())
        return const_cast<Transform*>(this);

    // Only a whole ".." segment means the parent; "..a" is looked up as a child name.
    if (path.substr(0, 2) == ".." && (path.size() == 2 || path[2] == '/'))
    {
        if (path.size() == 2 || m_Father == nullptr)
            return m_Father;
        // Skips the three characters of "../"; activeOnly filters just the first call's children.
        return m_Father->FindRelativeTransformWithPath(pathText + 3, false);
    }
    if (path.front() == '/')
        return FindTransformWithPath(pathText);

    const size_t separator = path.find('/');
    const std::string_view segment = path.substr(0, separator);
    for (Transform* child : m_Children)
    {
        if (activeOnly && (child->GetGameObjectPtr() == nullptr || !child->GetGameObjectPtr()->IsActive()))
            continue;
        if (NameOf(*child) != segment)
            continue;
        // A trailing slash also ends here one call later: "a/" leaves an empty path, which returns
        // a itself.
        if (separator == std::string_view::npos)
            return child;
        // When the rest is not found below this child, later siblings of the same name are still
        // tried.
        if (Transform* found = child->FindRelativeTransformWithPath(pathText + separator + 1, false))
            return found;
    }
    return nullptr;
}

core::string Transform::GetPathFrom(const Transform* ancestor) const
{
    dynamic_array<const Transform*> chain(kMemTempAlloc);
    // The ancestor itself is left out; if it is null or not above this transform, the path starts
    // at the root.
    for (const Transform* t = this; t != nullptr && t != ancestor; t = t->m_Father)
        chain.push_back(t);
    core::string path(kMemString);
    path.reserve(kTransformPathReserve);
    // Names were collected child first, so they are read backwards: hand under arm under the
    // ancestor gives "arm/hand".
    for (size_t i = chain.size(); i-- > 0;)
    {
        const std::string_view name = NameOf(*chain[i]);
        path.append(name.data(), name.size());
        if (i != 0)
            path += '/';
    }
    return path;
}
