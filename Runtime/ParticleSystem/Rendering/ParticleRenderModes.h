#pragma once

// How a particle renderer shapes, sorts and orients its particles, and how
// it meets sprite masks. Stored values outside these ranges are brought to 0
// when a renderer is checked.
enum ParticleSystemRenderMode
{
    kParticleRenderModeBillboard = 0,
    kParticleRenderModeStretch = 1,
    kParticleRenderModeHorizontalBillboard = 2,
    kParticleRenderModeVerticalBillboard = 3,
    kParticleRenderModeMesh = 4,
    kParticleRenderModeNone = 5, // trails only
    kParticleRenderModeCount
};

enum ParticleSystemSortMode
{
    kParticleSortNone = 0,
    kParticleSortByDistance = 1,
    kParticleSortOldestInFront = 2,
    kParticleSortYoungestInFront = 3,
    kParticleSortModeCount
};

enum ParticleRenderAlignment
{
    kParticleAlignView = 0,
    kParticleAlignWorld = 1,
    kParticleAlignLocal = 2,
    kParticleAlignFacing = 3,
    kParticleAlignVelocity = 4,
    kParticleAlignCount
};

enum ParticleMaskInteraction
{
    kParticleMaskNone = 0,
    kParticleMaskVisibleInside = 1,
    kParticleMaskVisibleOutside = 2,
    kParticleMaskInteractionCount
};
