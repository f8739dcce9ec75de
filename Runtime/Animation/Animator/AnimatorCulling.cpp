/*
 * Tracks whether any renderer below the animator is visible and lists the renderers whose material
 * properties its clips animate. SetupCulling gathers and watches the renderers, and their events
 * then lead through OnRendererEvent to SetVisible, which evaluates the animator at once when it
 * comes back into view. Both lists hold instance IDs, resolved again at each use. The animated
 * list is filled from the generic bindings, so it has to be collected after those are made.
 */
#include "Runtime/Animation/Animator/Animator.h"

#include <algorithm>

#include "Runtime/Animation/Animator/AnimatorGenericBindings.h"
#include "Runtime/Core/GameObjects/GameObject.h"
#include "Runtime/Core/Objects/AnimationBindingKinds.h"
#include "Runtime/Core/GameObjects/Transform/Transform.h"
#include "Runtime/Core/Objects/CheckedObjectCast.h"
#include "Runtime/Core/Objects/GameManager.h"
#include "Runtime/Director/DirectorManager.h"
#include "Runtime/Director/PlayableOutput.h"
#include "Runtime/Graphics/Renderers/Renderer.h"

namespace
{
// The first renderer of each game object of the hierarchy, depth first.
void CollectRenderers(Transform& transform, dynamic_array<Renderer*>& out)
{
    if (Kestu::Component* renderer = transform.GetGameObject().QueryComponentByType(&NativeType::Renderer))
        out.push_back(static_cast<Renderer*>(renderer));
    for (Transform* child : transform.GetChildren())
        CollectRenderers(*child, out);
}

// The ID may no longer resolve to a renderer; the result is then null and callers skip the entry.
Renderer* RendererOf(InstanceID id)
{
    Object* object = Object::IDToPointer(id);
    return CheckedObjectCast<Renderer>(object);
}
} // namespace

void Animator::StopWatchingRenderers()
{
    for (InstanceID id : m_WatchedRenderers)
    {
        if (Renderer* renderer = RendererOf(id))
            Object::RemoveEvent(renderer, &Animator::OnRendererEvent, this);
    }
    m_WatchedRenderers.clear();
}

// One visible renderer is enough, so the search stops at the first. An animator with no watched
// renderers counts as invisible here.
int32_t Animator::ComputeVisibility() const
{
    for (InstanceID id : m_WatchedRenderers)
    {
        const Renderer* renderer = RendererOf(id);
        if (renderer != nullptr && renderer->GetSceneHandle() != kInvalidSceneHandle && renderer->IsVisibleInAnyCamera())
            return 1;
    }
    return 0;
}

void Animator::SetupCulling()
{
    if (GetGameObjectPtr() == nullptr || !GetGameObject().IsActive())
        return;
    // Old listeners go first; otherwise a repeated setup would register the same renderer twice
    // and leave entries of an earlier hierarchy behind.
    StopWatchingRenderers();
    // In this mode nothing is watched, so no event will change the flag and it is fixed at
    // visible.
    if (m_CullingMode == kCullingAlwaysAnimate)
    {
        m_Visible = 1;
        return;
    }
    dynamic_array<Renderer*> renderers(kMemTempAlloc);
    if (Transform* transform = GetOwnTransform())
        CollectRenderers(*transform, renderers);
    for (Renderer* renderer : renderers)
    {
        m_WatchedRenderers.push_back(renderer->GetInstanceID());
        Object::AddEvent(renderer, &Animator::OnRendererEvent, this);
    }
    m_Visible = ComputeVisibility();
}

void Animator::OnRendererEvent(void* userData, Object* object, int32_t kind)
{
    Animator& animator = *static_cast<Animator*>(userData);
    switch (kind)
    {
        case kObjectEventBecameVisible: animator.SetVisible(1); break;
        // One renderer leaving view does not hide the animator: with two watched and one still on
        // screen, the recomputed result stays 1. Becoming visible needs no such search.
        case kObjectEventBecameInvisible: animator.SetVisible(animator.ComputeVisibility()); break;
        case kObjectEventDestroyed:
        {
            // The last entry moves into the freed place.
            dynamic_array<InstanceID>& watched = animator.m_WatchedRenderers;
            // The dying renderer is taken out before visibility is recomputed, so it cannot count
            // as visible. Order in the list carries no meaning, which permits the swap with the
            // last entry.
            auto found = std::find(watched.begin(), watched.end(), object->GetInstanceID());
            if (found != watched.end())
            {
                *found = watched.back();
                watched.pop_back();
            }
            animator.SetVisible(animator.ComputeVisibility());
            break;
        }
        default: break;
    }
}

void Animator::SetVisible(int32_t visible)
{
    // Only the change from 0 to nonzero counts; a second renderer coming into view while the first
    // is visible does not trigger another evaluation.
    const bool becameVisible = m_Visible == 0 && visible != 0;
    m_Visible = visible;
    if (!IsWorldPlaying() || !IsAddedToManager())
        return;
    // Back in view: it shows its current pose in this very frame.
    const DirectorManager* director = GetDirectorManager();
    // Prepare comes last in the condition because it may rebind the whole animator, which is
    // wasted when time stands still or there is no graph.
    if (becameVisible && director != nullptr && director->GetFrameTime().deltaTime != 0.0f && GetGraph() != nullptr && Prepare())
    {
        // Read after Prepare on purpose: a rebind there creates a new data set whose forceUpdate
        // is true, and this value is passed on to the update below.
        const bool wasForced = m_AvatarData.forceUpdate;
        m_AvatarData.forceUpdate = true;
        m_AvatarData.transformsWritten = false;
        if (GetControllerPlayable() != nullptr && GetOwnOutput() != nullptr)
        {
            dynamic_array<PlayableOutput*> batch(kMemTempAlloc);
            batch.push_back(GetOwnOutput());
            UpdateOutputs(batch, m_CullingMode == kCullingCullCompletely || wasForced, true, true);
        }
    }
    UpdatePlayStates();
}

void Animator::CollectAnimatedRenderers()
{
    m_AnimatedRenderers.clear();
    if (m_GenericBindings == nullptr)
        return;
    for (const BoundValue& bound : m_GenericBindings->GetFloats())
    {
        // Material properties live in the renderer's own property sheet.
        if (bound.kind != kRendererMaterialBindingKind || bound.targetObject == nullptr)
            continue;
        // Only neighbours are compared, so bindings in the order A, A, B give the list A, B
        // without a search.
        const InstanceID id = bound.targetObject->GetInstanceID();
        // Bindings of one renderer come together: skip only a repeat of the last.
        if (m_AnimatedRenderers.empty() || m_AnimatedRenderers.back() != id)
            m_AnimatedRenderers.push_back(id);
    }
}

void Animator::ReleaseAnimatedRenderers()
{
    // The renderers drop their custom properties, and the list is emptied so that a second call
    // does nothing until the renderers are collected again.
    for (InstanceID id : m_AnimatedRenderers)
    {
        if (Renderer* renderer = RendererOf(id))
            renderer->ReleaseCustomProperties();
    }
    m_AnimatedRenderers.clear();
}
