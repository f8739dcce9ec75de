#pragma once
#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"

class GpuProgram;
class GpuProgramParameters;
class ShaderPropertySheet;
class SubProgram;
struct BuiltinShaderParamValues;
namespace ParameterValueStream
{
struct ValuePatchLists;
}

// What the threaded device's command stream needs of property sheets and
// shader sub-programs: their flat form, the values a recorded display list
// patches in, and the parameter streams of a pass. Both belong to the shader
// library above the device, so it fills this table while the program starts;
// without it no sheet or sub-program exists to be carried. Any thread that
// records or executes commands.

enum class SheetValueKind : int32_t
{
    kFloat,
    kVector,
    kMatrix,
    kInt,
};

struct ShaderDataHooks
{
    int32_t (*propertyCount)(const ShaderPropertySheet& sheet);
    size_t (*flatSize)(const ShaderPropertySheet& sheet);
    // The output holds flatSize bytes, 4-byte aligned.
    void (*writeFlat)(const ShaderPropertySheet& sheet, void* output);
    // Rebuilds a sheet from its flat form (label GfxThread) and hands it to
    // `use`; false, without a call, when the bytes hold no sheet.
    bool (*useFlat)(const void* flat, size_t size, void (*use)(const ShaderPropertySheet& sheet, void* userData), void* userData);
    void (*retain)(const ShaderPropertySheet& sheet);
    void (*release)(const ShaderPropertySheet& sheet);

    // The sheet's value bytes.
    const uint8_t* (*values)(const ShaderPropertySheet& sheet, size_t& byteSize);
    // The offset of the named value of the kind in the value bytes, with its
    // element count; -1 when the sheet has none.
    int32_t (*findValue)(const ShaderPropertySheet& sheet, int32_t name, SheetValueKind kind, uint32_t& arraySize);
    // The texture value at the offset; false when it does not fit the values.
    bool (*textureAt)(const ShaderPropertySheet& sheet, int32_t offset, TextureID& texture, int32_t& dimension);

    GpuProgram* (*gpuProgram)(const SubProgram& subProgram);
    int32_t (*gpuProgramType)(const SubProgram& subProgram);
    const GpuProgramParameters* (*parameters)(const SubProgram& subProgram);
    // Appends a program's parameter value stream for a draw from the sheets
    // and built-ins (the shader library's WriteValues).
    void (*writeValues)(const GpuProgramParameters& parameters, const ShaderPropertySheet* materialSheet, const ShaderPropertySheet* globalSheet,
                        dynamic_array<uint8_t>& output, uint32_t baseOffset, ParameterValueStream::ValuePatchLists* patches,
                        bool* outUsedDefaultTexture, const BuiltinShaderParamValues* builtins);
    // The six stages' streams packed one after the other (the shader
    // library's PackStageParameterValues).
    void (*packStageValues)(dynamic_array<uint8_t>& buffer, GpuProgram* programsOut[6], const GpuProgramParameters* parametersOut[6],
                            const uint8_t* dataOut[6], SubProgram* const stageVariants[6], const ShaderPropertySheet* materialSheet,
                            const ShaderPropertySheet* contextSheet);
};

// Main thread, at start-up; null removes the table.
void SetShaderDataHooks(const ShaderDataHooks* hooks);
// Every entry is null until the shader library fills the table.
const ShaderDataHooks& GetShaderDataHooks();
