#include "Runtime/Core/Callbacks/RuntimeInitializeAndCleanup.h"
#include "Runtime/Shaders/ShaderKeywordMap.h"
#include "Runtime/Shaders/ShaderTags.h"

// The shader system's name registries start with the runtime: the engine's
// keywords first, so they keep indices 0 to 31, then the built-in tag names;
// they go in the reverse order.
namespace
{
const RegisterRuntimeInitializeAndCleanup s_ShaderNameRegistries(
    [](void*) {
        RegisterBuiltinShaderKeywords();
        Plexform::InitializeShaderTags();
    },
    [](void*) {
        Plexform::CleanupShaderTags();
        DestroyShaderKeywordMap();
    },
    0);
}
