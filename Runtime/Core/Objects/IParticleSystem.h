#pragma once

// The particle module's interface (GetIParticleSystem, ModuleInterfaces.h):
// what other subsystems call before they read particle data. The particle
// module installs it at engine initialisation; callers treat null as "no
// particles". Main thread.
class IParticleSystem
{
public:
    virtual ~IParticleSystem() = default;

    // Completes every pending particle update job and the shared geometry
    // work, so no particle job writes while the caller reads.
    virtual void SyncAll() = 0;
};
