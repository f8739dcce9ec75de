/*
 * Builds and tears down the playable's own list of state machine behaviours, which matches the
 * controller's list index by index. A behaviour whose class carries the shared attribute is
 * referenced as it is, while others are cloned. The same test runs again on destruction, so a
 * shared instance is left alone and only the clones are destroyed.
 */
#include "Runtime/Animation/Playables/AnimatorControllerPlayable.h"
#include "Runtime/Animation/RuntimeAnimatorController.h"
#include "Runtime/Core/GameObjects/Cloning/CloneObject.h"
#include "Runtime/Core/GameObjects/DestroyingObjects.h"
#include "Runtime/Core/Objects/CheckedObjectCast.h"
#include "Runtime/Scripting/Behaviours/VurdelBehaviour.h"
#include "Runtime/Scripting/ModuleScriptingClasses.h"
#include "Runtime/Scripting/ScriptingClasses.h"

namespace
{
// The hide flags of a behaviour clone: kept out of the scene, never saved.
constexpr int kBehaviourCloneHideFlags = 61;

bool IsSharedBetweenAnimators(const VurdelBehaviour& behaviour)
{
    // A missing script class, or a missing attribute class, counts as not shared, so such a
    // behaviour is cloned.
    const ScriptingClassPtr klass = behaviour.GetScriptClass();
    const ScriptingClassPtr shared = GetAnimationModuleScriptingClasses().sharedBetweenAnimatorsAttribute;
    return klass != nullptr && shared != nullptr && ScriptingClassHasAttribute(klass, shared);
}
} // namespace

bool AnimatorControllerPlayable::CreateStateMachineBehaviours()
{
    // An existing list is kept, so a repeated call makes no second set of clones. The result is
    // false only for a valid playable whose controller lists no behaviours.
    if (!IsValid() || !m_StateMachineBehaviours.empty())
        return true;
    const dynamic_array<PPtr<VurdelBehaviour>>& sources = m_Controller->GetStateMachineBehaviours();
    m_StateMachineBehaviours.reserve(sources.size());
    for (const PPtr<VurdelBehaviour>& reference : sources)
    {
        VurdelBehaviour* source = reference.Get();
        if (source == nullptr || IsSharedBetweenAnimators(*source))
        {
            // Unresolved references are kept as well, to hold their index: sources (shared A,
            // unresolved, B) give three entries, the last a clone of B.
            m_StateMachineBehaviours.push_back(reference);
            continue;
        }
        Object* clone = CloneObject(*source);
        VurdelBehaviour* behaviour = CheckedObjectCast<VurdelBehaviour>(clone);
        // Added before the null test, so a failed cast also leaves an entry and later indices do
        // not shift.
        m_StateMachineBehaviours.push_back(PPtr<VurdelBehaviour>(behaviour));
        if (behaviour != nullptr)
            behaviour->SetHideFlags(kBehaviourCloneHideFlags);
    }
    return !m_StateMachineBehaviours.empty();
}

void AnimatorControllerPlayable::DestroyStateMachineBehaviours()
{
    for (const PPtr<VurdelBehaviour>& reference : m_StateMachineBehaviours)
    {
        // Entries that no longer resolve are skipped.
        VurdelBehaviour* behaviour = reference.Get();
        if (behaviour != nullptr && !IsSharedBetweenAnimators(*behaviour))
            DestroyObjectChecked(behaviour);
    }
    // The emptied list is what lets CreateStateMachineBehaviours build a new one.
    m_StateMachineBehaviours.clear_dealloc();
}
