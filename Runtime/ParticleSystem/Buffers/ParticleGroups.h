#pragma once

class ParticleBuffer;
struct ParticleModuleSet;

// What the system's renderer needs from the store: rotation axes when it
// draws meshes, and the noise streams its vertex layout asks for.
struct ParticleRendererNeeds
{
    bool rendersMeshes = false;
    bool needsNoiseSum = false;
    bool needsNoiseImpulse = false;
};

// Switches on the optional groups the enabled modules and the renderer need
// (never off, except the 3D and trail flags: their arrays stay). Run at the
// start of every update.
void UpdateParticleGroups(const ParticleModuleSet& modules, const ParticleRendererNeeds& renderer, ParticleBuffer& buffer);
