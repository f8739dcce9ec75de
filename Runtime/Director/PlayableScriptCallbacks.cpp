/*
 * Finds the behaviour methods a script class has and hands out a small integer for each resulting
 * set. Resolve looks for the behaviour base class among the parents, searches the methods by name
 * with that class as the boundary and remembers the index by class. Get turns an index back into
 * its set, and Clear drops everything and moves to the next generation.
 */
#include "Runtime/Director/PlayableScriptCallbacks.h"

#include <cstring>

#include "Runtime/Scripting/ScriptingClasses.h"
#include "Runtime/Scripting/ScriptingMethods.h"

namespace
{
const PlayableScriptCallbacks kNoCallbacks;

bool IsBehaviourBase(ScriptingClassPtr klass)
{
    return std::strcmp(ScriptingClassGetName(klass), "PlayableBehaviour") == 0 &&
           std::strcmp(ScriptingClassGetNamespace(klass), "KestuEngine.Playables") == 0;
}

// The first base that is the behaviour base class, or null (the root).
ScriptingClassPtr FindBoundary(ScriptingClassPtr klass)
{
    // Starts at the parent, so the behaviour base class itself gets null, as does a class that
    // does not derive from it.
    for (ScriptingClassPtr base = ScriptingClassGetParent(klass); base != nullptr; base = ScriptingClassGetParent(base))
    {
        if (IsBehaviourBase(base))
            return base;
    }
    return nullptr;
}

ScriptingMethodPtr Find(const char* name, ScriptingClassPtr klass, ScriptingClassPtr boundary)
{
    return ScriptingFindMethodInHierarchy(name, klass, boundary).method;
}
}

int16_t PlayableScriptCallbackCache::Resolve(ScriptingClassPtr klass)
{
    if (klass == nullptr)
        return -1;
    if (auto found = m_Indices.find(klass); found != m_Indices.end())
        return found->second;

    const ScriptingClassPtr boundary = FindBoundary(klass);
    ScriptingClassPtr key = klass;
    // With a generic G over a plain B over the boundary, G is looked up as B and shares its index;
    // a G directly on the boundary stays the key.
    while (ScriptingClassIsGeneric(key))
    {
        ScriptingClassPtr base = ScriptingClassGetParent(key);
        if (base == nullptr || base == boundary)
            break;
        key = base;
    }
    if (key != klass)
    {
        if (auto found = m_Indices.find(key); found != m_Indices.end())
            return m_Indices[klass] = found->second;
    }

    PlayableScriptCallbacks set;
    set.onGraphStart = Find("OnGraphStart", key, boundary);
    set.onGraphStop = Find("OnGraphStop", key, boundary);
    set.onPlayableCreate = Find("OnPlayableCreate", key, boundary);
    set.onPlayableDestroy = Find("OnPlayableDestroy", key, boundary);
    set.onBehaviourPlay = Find("OnBehaviourPlay", key, boundary);
    set.onBehaviourPause = Find("OnBehaviourPause", key, boundary);
    set.prepareFrame = Find("PrepareFrame", key, boundary);
    set.processFrame = Find("ProcessFrame", key, boundary);

    const bool any = set.onGraphStart || set.onGraphStop || set.onPlayableCreate || set.onPlayableDestroy || set.onBehaviourPlay ||
                     set.onBehaviourPause || set.prepareFrame || set.processFrame;
    int16_t index = -1;
    // An index past the int16 range is refused: the class then calls nothing.
    if (any && (m_Sets.size() + 1) * 4 + m_Generation <= INT16_MAX)
    {
        m_Sets.push_back(set);
        // The set is already pushed, so the size counts from one: the first two sets get 4 and 8
        // in generation 0, 5 and 9 in generation 1.
        index = static_cast<int16_t>(m_Generation + 4 * static_cast<int32_t>(m_Sets.size()));
    }
    // A -1 is remembered too, which spares a class without callbacks a second search.
    m_Indices[key] = index;
    m_Indices[klass] = index;
    return index;
}

const PlayableScriptCallbacks& PlayableScriptCallbackCache::Get(int32_t index) const
{
    // Indices 1 to 3 give -1 after the division and subtraction, which as size_t is past the end.
    if (index <= 0 || (index & 3) != m_Generation || static_cast<size_t>(index / 4 - 1) >= m_Sets.size())
        return kNoCallbacks;
    return m_Sets[index / 4 - 1];
}

void PlayableScriptCallbackCache::Clear()
{
    m_Indices.clear();
    m_Sets.clear();
    m_Generation = (m_Generation + 1) & 3;
}
