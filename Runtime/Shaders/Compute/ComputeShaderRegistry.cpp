/*
 * Keeps one process-wide map from instance ID to compute shader, without owning the shaders:
 * registering adds or replaces an entry, and looking up an ID that has none gives null.
 */
#include "Runtime/Shaders/Compute/ComputeShaderRegistry.h"

#include <unordered_map>

#include "Runtime/Shaders/Compute/ComputeShader.h"

namespace
{
std::unordered_map<InstanceID, ComputeShader*>& Shaders()
{
    static std::unordered_map<InstanceID, ComputeShader*> shaders;
    return shaders;
}
} // namespace

ComputeShader* FindComputeShader(InstanceID instanceID)
{
    const auto found = Shaders().find(instanceID);
    return found != Shaders().end() ? found->second : nullptr;
}

void RegisterComputeShader(ComputeShader& shader)
{
    if (shader.GetInstanceID() != kInstanceIDNone)
        Shaders()[shader.GetInstanceID()] = &shader;
}

void UnregisterComputeShader(const ComputeShader& shader)
{
    const auto found = Shaders().find(shader.GetInstanceID());
    // A later shader may have taken the same ID; its entry must survive the removal of the earlier
    // one.
    if (found != Shaders().end() && found->second == &shader)
        Shaders().erase(found);
}
