/*
 * Keeps enabled projectors in the render manager's set and turns them into render nodes on
 * request. A projector's key in the set is also the queue value passed on with its node, so adding
 * a projector fixes its place in drawing. Installing publishes the add, remove and fill functions
 * through global hooks; uninstalling resets them.
 */
#include "Runtime/Camera/ProjectorRegistration.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Probes/Projector.h"
#include "Runtime/Camera/RenderManager.h"

namespace projector_registration
{
// Projector nodes draw as callback nodes at their key's render queue: just
// after the default opaque queue, before alpha-tested geometry.
constexpr int32_t kFirstProjectorKey = 2001;

// Adding a projector twice keeps its first key. The set stores a bare pointer, so RemoveProjector
// must run before the projector is destroyed.
void AddProjector(Projector& projector)
{
    RenderManager* registry = GetRenderManagerPtr();
    if (registry == nullptr)
        return;
    RenderManager::ProjectorSet& set = registry->GetProjectors();
    for (const auto& entry : set)
    {
        if (entry.second == &projector)
            return;
    }
    // The smallest free key: keys stay in order of first enabling.
    int32_t key = kFirstProjectorKey;
    // With 2001 and 2002 taken the next key is 2003; if 2001 has been removed since, it is handed
    // out again.
    while (set.find(key) != set.end())
        ++key;
    set.insert(std::make_pair(key, &projector));
}

// Searches by pointer because the caller does not know the key. An unregistered projector is
// ignored.
void RemoveProjector(Projector& projector)
{
    RenderManager* registry = GetRenderManagerPtr();
    if (registry == nullptr)
        return;
    RenderManager::ProjectorSet& set = registry->GetProjectors();
    for (auto it = set.begin(); it != set.end(); ++it)
    {
        if (it->second == &projector)
        {
            set.erase(it);
            return;
        }
    }
}

// Returns false without adding a node if there is no current camera or the projector is not
// registered.
bool FillProjectorNode(Projector& projector, RenderNodeQueue& queue, int32_t index)
{
    RenderManager* registry = GetRenderManagerPtr();
    // The current object may be of another type, so the type check has to pass before the cast to
    // Camera below.
    Object* current = registry != nullptr ? registry->GetCurrentCamera() : nullptr;
    if (current == nullptr || !current->IsDerivedFrom(&NativeType::Camera))
        return false;
    for (const auto& entry : registry->GetProjectors())
    {
        if (entry.second == &projector)
            return AddProjectorNode(entry.first, index, projector, queue, static_cast<Camera*>(current)->GetCullingMask());
    }
    return false;
}
}  // namespace projector_registration

void InstallProjectorRegistration()
{
    GetProjectorRegistration() = ProjectorRegistration{&projector_registration::AddProjector, &projector_registration::RemoveProjector};
    SetProjectorNodeFill(&projector_registration::FillProjectorNode);
}

void UninstallProjectorRegistration()
{
    GetProjectorRegistration() = ProjectorRegistration();
    SetProjectorNodeFill(nullptr);
}
