#pragma once
#include <cstdint>
#include <vector>

#include "Runtime/Graphics/Textures/Procedural/SubstanceTypes.h"

class SubstanceSystem;

// Linking materials into kit packages. Worker thread.

// Links the records as one batch: records it cannot link get Broken, the
// linked ones NewlyLinked and their (shared) package.
void LinkMaterials(SubstanceSystem& system, std::vector<ProceduralMaterialData*>& records);
// One shuffled output per output; the linker's error code or 0.
int32_t ShuffleOutputs(SubstanceLinkerHandle* linker, std::vector<SubstanceOutputDesc>& outputs, std::vector<SubstanceInput>& inputs);
// The channel-shuffle record of an output, by its usage.
SubstanceShuffle MakeSubstanceShuffle(const SubstanceOutputDesc& output);
// The kit format code the linker is asked for, by TextureFormat.
int32_t SubstanceKitFormatForTextureFormat(int32_t textureFormat);
