// The threaded device carries property sheets and sub-programs in its
// command stream; the device lies below this library, so the operations it
// needs are handed to it while the program starts.
#include "Runtime/GfxDevice/ShaderDataHooks.h"
#include "Runtime/Shaders/GpuProgramParameterWriter.h"
#include "Runtime/Shaders/ShaderProgram.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

namespace
{
// The device handles sub-programs only as SubProgram. The cast is valid only for references that
// came from a ShaderSubProgram.
const ShaderSubProgram& Stage(const SubProgram& subProgram) { return reinterpret_cast<const ShaderSubProgram&>(subProgram); }

bool UseFlat(const void* flat, size_t size, void (*use)(const ShaderPropertySheet& sheet, void* userData), void* userData)
{
    // The sheet is a local rebuilt from the flat bytes and is destroyed on return, so it is meant
    // for use during the callback only. If the bytes are refused, the callback is not run.
    ShaderPropertySheet sheet(kMemGfxThread);
    if (!sheet.AssignFromFlat(flat, size))
        return false;
    use(sheet, userData);
    return true;
}

PropertyKind KindOf(SheetValueKind kind)
{
    switch (kind)
    {
    case SheetValueKind::kFloat:
        return PropertyKind::Float;
    case SheetValueKind::kVector:
        return PropertyKind::Vector;
    case SheetValueKind::kMatrix:
        return PropertyKind::Matrix;
    case SheetValueKind::kInt:
        // Int leaves the switch and shares the final return, so a value outside the enumerators
        // also maps to Int and every path returns.
        break;
    }
    return PropertyKind::Int;
}

int32_t FindValue(const ShaderPropertySheet& sheet, int32_t name, SheetValueKind kind, uint32_t& arraySize)
{
    // A missing property gives offset -1 and array size 0, so callers can test either one.
    const int32_t index = sheet.FindPropertyIndex(FastPropertyName(name), KindOf(kind));
    arraySize = index >= 0 ? static_cast<uint32_t>(sheet.GetArraySize(index)) : 0;
    return index >= 0 ? static_cast<int32_t>(sheet.GetValueOffset(index)) : -1;
}

const uint8_t* Values(const ShaderPropertySheet& sheet, size_t& byteSize)
{
    // The pointer is to offset 0, the start of the sheet's value data, and byteSize is the extent
    // of that data.
    byteSize = sheet.GetValueByteSize();
    return sheet.GetValueDataAtOffset(0);
}

bool TextureAt(const ShaderPropertySheet& sheet, int32_t offset, TextureID& texture, int32_t& dimension)
{
    // The negative test must come first: -1, which FindValue gives for a missing property, would
    // turn into the largest size_t and wrap to a small sum that passes the range check. The whole
    // texture value has to fit, not just its first byte.
    if (offset < 0 || size_t(offset) + sizeof(TexturePropertyValue) > sheet.GetValueByteSize())
        return false;
    texture = sheet.GetTextureValueAt(offset).textureID;
    dimension = sheet.GetTextureValueAt(offset).dimension;
    return true;
}

void PackStageValues(dynamic_array<uint8_t>& buffer, GpuProgram* programsOut[6], const GpuProgramParameters* parametersOut[6],
                     const uint8_t* dataOut[6], SubProgram* const stageVariants[6], const ShaderPropertySheet* materialSheet,
                     const ShaderPropertySheet* contextSheet)
{
    // The cast reinterprets the array of six pointers in place without adjusting any element, so
    // it rests on the same rule as Stage.
    PackStageParameterValues(buffer, programsOut, parametersOut, dataOut, reinterpret_cast<ShaderSubProgram* const*>(stageVariants), materialSheet,
                             contextSheet);
}

// Lambdas without captures convert to the plain function pointers the table holds. Its static
// lifetime matters because the device is given its address, not a local's. Retain and release cast
// const away because the hooks receive const sheets while counting references changes them.
constexpr ShaderDataHooks kShaderData{
    .propertyCount = [](const ShaderPropertySheet& sheet) { return sheet.GetPropertyCount(); },
    .flatSize = [](const ShaderPropertySheet& sheet) { return sheet.GetSerializedSize(); },
    .writeFlat = [](const ShaderPropertySheet& sheet, void* output) { sheet.SerializeFlat(output); },
    .useFlat = &UseFlat,
    .retain = [](const ShaderPropertySheet& sheet) { const_cast<ShaderPropertySheet&>(sheet).Retain(); },
    .release = [](const ShaderPropertySheet& sheet) { const_cast<ShaderPropertySheet&>(sheet).Release(); },
    .values = &Values,
    .findValue = &FindValue,
    .textureAt = &TextureAt,
    .gpuProgram = [](const SubProgram& subProgram) { return Stage(subProgram).GetGpuProgram(); },
    .gpuProgramType = [](const SubProgram& subProgram) { return Stage(subProgram).GetGpuProgramType(); },
    .parameters = [](const SubProgram& subProgram) { return &Stage(subProgram).GetParameters(); },
    .writeValues = &WriteValues,
    .packStageValues = &PackStageValues,
};

// The variable exists only for its initializer, which registers the table during static
// initialization; the comma expression supplies the true. The table is constexpr, so it is
// complete before this runs.
[[maybe_unused]] const bool s_Connected = (SetShaderDataHooks(&kShaderData), true);
}
