#pragma once
#include "Runtime/ParticleSystem/ParticleSystemTransfer.h"

namespace particle_transfer_test
{
// The modules as a particle system stores them, each followed by its
// consistency step.
struct ModulesHolder
{
    static const char* GetTypeString() { return "ParticleSystem"; }
    static constexpr bool AllowTransferOptimization() { return false; }
    ParticleModuleSet modules;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferParticleModules(modules, 5.0f, transfer);
    }
};

// One module's stream bytes alone.
template <class Module>
struct OneModule
{
    static const char* GetTypeString() { return "Holder"; }
    static constexpr bool AllowTransferOptimization() { return false; }
    Module module;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        module.Transfer(transfer);
    }
};
} // namespace particle_transfer_test
