#pragma once
#include <cstdint>

#include "Runtime/GfxDevice/threaded/DisplayListPatches.h"

namespace ParameterValueStream
{
struct ValuePatchLists;
}

// Turns the patch lists the parameter writer made for one stage's constant
// block into a recording's patch tables, so that each play of the list
// re-reads those values. block is the stage's block as written (texture
// patches take their two binding words from it) and blockOffset where it sits
// in the recorded bytes. False when a value was noted that a play could not
// reproduce: the recording must then not be kept. Recording thread only.
bool AddRecordedStagePatches(const ParameterValueStream::ValuePatchLists& lists, const uint8_t* block, uint32_t blockSize, uint64_t blockOffset,
                             DisplayListPatchTables& tables);
