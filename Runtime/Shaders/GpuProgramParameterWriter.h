#pragma once
// Writes a program's parameter value stream (layout in
// ParameterValueStream.h) from property sheets, the device's built-in values
// and defaults. The writers only read the finished parameter table and the
// sheets, so any thread that prepares draws may run them.
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"

class GpuProgram;
class GpuProgramParameters;
class ShaderPropertySheet;
class ShaderSubProgram;
struct BuiltinShaderParamValues;
namespace ParameterValueStream
{
struct ValuePatchLists;
}

// Appends the stream for a draw. A name is looked up in the material sheet,
// then the global one (either may be null), then among the built-ins of the
// given values (the global device's when null), else it is written as
// zeros, or as the default texture of the record's dimension
// (DefaultTextures.h). A sheet entry without a texture binds the built-in
// texture its default names ("white" ...), else that default. With patch
// lists, every value and buffer that did not come from the material gets a
// patch record, and so does every texture from the global sheet or the
// built-ins; a texture that fell back to its default sets the flag instead.
void WriteValues(const GpuProgramParameters& parameters, const ShaderPropertySheet* materialSheet, const ShaderPropertySheet* globalSheet,
                 dynamic_array<uint8_t>& output, uint32_t baseOffset, ParameterValueStream::ValuePatchLists* patches,
                 bool* outUsedDefaultTexture, const BuiltinShaderParamValues* builtins = nullptr);

// Appends the device-side stream of what one sheet holds: absent values get
// no header, element counts are capped at the sheet's, per-instance buffers
// are written (only device-filled ones are skipped), the texture count is
// the number written, and the buffer block ends in the pair (0xFFFFFFFF, 0).
void WriteValuesFromSheet(const GpuProgramParameters& parameters, const ShaderPropertySheet& sheet, dynamic_array<uint8_t>& output);

// The values of the six stages of a pass packed one after the other, for a
// device that takes packed parameters: for each stage with a variant, its
// stream from the two sheets appended to buffer and its program and
// parameter table given out; stages without one give out nulls. The block
// pointers are taken at the end, as the buffer may move while it grows.
void PackStageParameterValues(dynamic_array<uint8_t>& buffer, GpuProgram* programsOut[6], const GpuProgramParameters* parametersOut[6],
                              const uint8_t* dataOut[6], ShaderSubProgram* const stageVariants[6], const ShaderPropertySheet* materialSheet,
                              const ShaderPropertySheet* contextSheet);

