// Loading, below the procedural textures, waits for their generation
// through these hooks, connected while the program starts. Without a
// system each does nothing.
#include "Runtime/Graphics/Textures/Procedural/SubstanceSystem.h"
#include "Runtime/Loading/LoadingHooks.h"

namespace
{
bool IsProcessing()
{
    SubstanceSystem* system = GetSubstanceSystem();
    return system != nullptr && system->IsProcessing();
}

void Update(bool blocking)
{
    if (SubstanceSystem* system = GetSubstanceSystem())
        system->Update(blocking);
}

void WaitForCompletion()
{
    if (SubstanceSystem* system = GetSubstanceSystem())
        system->WaitForCompletion(nullptr);
}

constexpr ProceduralTextureHooks kProceduralHooks{
    .isProcessing = &IsProcessing,
    .update = &Update,
    .waitForCompletion = &WaitForCompletion,
};

[[maybe_unused]] const bool s_Connected = (SetProceduralTextureHooks(&kProceduralHooks), true);
} // namespace
