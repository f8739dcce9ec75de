#pragma once
#include <cstdint>
#include <map>
#include <set>

#include "Runtime/Graphics/Textures/Procedural/SubstanceTypes.h"

class SubstanceSystem;

// Generation of one request on the worker: the cache, the package's budget,
// changed inputs and wanted outputs to the kit, the computation, the cache
// again. Worker thread.

// Whether results were produced (generated outputs hold them).
bool Generate(SubstanceSystem& system, ProceduralMaterialData& record, std::map<InstanceID, SubstanceGeneratedImage>& generatedOutputs);
void ApplyInputs(SubstanceSystem& system, ProceduralMaterialData& record, bool& anyChange, bool hintPass, std::set<uint32_t>& changedOutputs);
void PushOutputs(SubstanceSystem& system, ProceduralMaterialData& record, bool& anyChange, bool hintPass, std::set<uint32_t>& changedOutputs,
                 const std::set<uint32_t>& readOutputs);
