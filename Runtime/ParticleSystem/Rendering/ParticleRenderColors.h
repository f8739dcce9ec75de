#pragma once
#include <cstddef>

class ParticleBuffer;
struct ColorRGBA32;
struct ParticleModuleSet;

// The colours the geometry is drawn with: each particle's own colour, tinted
// by colour over lifetime and then by colour by speed while those modules are
// on. Writes count raised to a multiple of four entries, the padding
// repeating the last particle; the buffer's colours stay as they are. Any
// thread, reading the modules and the buffer only.
void ComputeParticleRenderColors(const ParticleModuleSet& modules, const ParticleBuffer& particles, ColorRGBA32* colors);
