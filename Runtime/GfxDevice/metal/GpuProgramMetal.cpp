/*
 * Compiles Metal shader source into a vertex or fragment function and feeds recorded parameter
 * values to it. CreateGpuProgramMetal unpacks a blob into entry name and source, which are
 * compiled on the one shared device set through SetMetalDeviceObject. At draw time ApplyParameters
 * reads a packed stream strictly in order, converts values into constant buffers and binds
 * textures and buffers through the target. Each part of the stream starts where the previous one
 * ended, so even entries that are not used have to be stepped over at their exact size.
 */
#include "Runtime/GfxDevice/metal/GpuProgramMetal.h"

#include <cstring>
#include <string>

#include "PlatformLayer/Metal/MTLDescriptors.h"
#include "PlatformLayer/Metal/MTLDevice.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Math/FloatToHalf.h"
#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/GfxDevice/Programs/ParameterValueStream.h"
#include "Runtime/GfxDevice/metal/MetalClassTable.h"

namespace
{
MTLRef<MTLDevice> s_MetalDevice;

// Staging of converted values: on the stack below this size.
constexpr size_t kStackStagingBytes = 2000;

uint32_t ReadWord(const uint8_t* position)
{
    // Copied rather than cast, so the position need not be aligned.
    uint32_t word;
    std::memcpy(&word, position, sizeof(word));
    return word;
}

// Walks one value block: for each entry, hands the parameter index, element
// count and the elements' bytes to write; answers the position after its end word.
template <typename Write>
const uint8_t* WalkValueBlock(const uint8_t* position, const GpuProgramParameters::ValueParameterList& list, Write write)
{
    namespace pvs = ParameterValueStream;
    // Each entry is a header word followed by its elements. An index beyond the list is not
    // written, but is still stepped over, at the vector size.
    for (uint32_t header = ReadWord(position); header != pvs::kEndOfValues; header = ReadWord(position))
    {
        position += pvs::kWordBytes;
        const uint32_t index = pvs::HeaderParameterIndex(header);
        const uint32_t count = pvs::HeaderElementCount(header);
        const GpuProgramParameters::ValueParameter* parameter = index < list.params.size() ? &list.params[index] : nullptr;
        int32_t elementBytes = pvs::kVectorBytes;
        if (parameter != nullptr && (parameter->flags & GpuProgramParameters::kValueIsMatrix) != 0)
            elementBytes = pvs::kMatrixBytes;
        else if (parameter != nullptr && parameter->columns == 1)
            elementBytes = pvs::kScalarBytes;
        if (parameter != nullptr)
            write(*parameter, count, position, elementBytes);
        position += static_cast<size_t>(count) * elementBytes;
    }
    return position + pvs::kWordBytes;
}

// One stream entry into the constant buffer at the parameter's offset.
void WriteEntry(const GpuProgramParameters::ValueParameter& parameter, uint32_t count, const uint8_t* data, int32_t elementBytes, uint8_t* buffer)
{
    // Counts floats, not bytes: 16 for a matrix, 1 for a scalar, 2 for a two-column vector and 4
    // for other vectors.
    const size_t perElement = elementBytes == ParameterValueStream::kMatrixBytes   ? 16
                              : elementBytes == ParameterValueStream::kScalarBytes ? 1
                              : parameter.columns == 2                             ? 2
                                                                                   : 4;
    const size_t total = perElement * count;
    float stackValues[kStackStagingBytes / sizeof(float)];
    dynamic_array<float> heapValues(kMemTempAlloc);
    float* values = stackValues;
    // 31 matrices make 496 floats or 1984 bytes and stay on the stack; 32 make 2048 bytes and go
    // to the heap.
    if (total * sizeof(float) >= kStackStagingBytes)
    {
        heapValues.resize_uninitialized(total);
        values = heapValues.data();
    }
    // Elements keep their full size in the stream; a two-column array takes
    // the first two floats of each (Metal packs float2 arrays at 8 bytes).
    for (uint32_t element = 0; element < count; ++element)
        std::memcpy(values + element * perElement, data + static_cast<size_t>(element) * elementBytes, perElement * sizeof(float));
    // For values in a constant buffer the parameter's index serves as its byte offset.
    WriteMetalConstantValues(parameter.type, values, total, buffer + parameter.index);
}
} // namespace

MTLDevice* GetMetalDeviceObject() { return s_MetalDevice.get(); }
// Has to be called before the first compile: without a device CompileMetalLibrary returns an empty
// reference.
void SetMetalDeviceObject(MTLDevice* device) { s_MetalDevice = MTLRef<MTLDevice>(device); }

MTLRef<MTLLibrary> CompileMetalLibrary(const char* source, size_t length, bool fastMath)
{
    MTLDevice* device = GetMetalDeviceObject();
    if (device == nullptr)
        return MTLRef<MTLLibrary>();
    MTLRef<MTLCompileOptions> options = MetalNew<MTLCompileOptions>(GetMetalClasses().compileOptions);
    options->fastMathEnabled = fastMath;
    const std::string text(source, length);
    MTLRef<MTLCompileError> error;
    MTLRef<MTLLibrary> library = device->newLibraryWithSource(text.c_str(), options.get(), error);
    // Metal can report mere warnings here and still return a library, so the message is printed
    // but the library alone decides success.
    if (error)
    {
        const std::string& description = error->localizedDescription();
        PrintConsoleMessage("%s\n%s\n\n", description.empty() ? "<unknown>" : description.c_str(), "");
        PrintLongConsoleMessage(text.c_str());
    }
    return library;
}

// Converts floats to the parameter's type, packs them tightly at the destination and returns the
// bytes written. Type 0 stays a float, 2 becomes one byte of 0 or 1, 3 a half, 4 a 16-bit integer
// and others a 32-bit integer. The destination must have room for count times that size.
size_t WriteMetalConstantValues(int32_t type, const float* values, size_t count, uint8_t* destination)
{
    size_t size = 4;
    if (type == 2)
        size = 1;
    else if (type == 3 || type == 4)
        size = 2;
    uint8_t stackBytes[kStackStagingBytes];
    dynamic_array<uint8_t> heapBytes(kMemTempAlloc);
    uint8_t* staged = stackBytes;
    // The limit is in converted bytes: 499 floats take 1996 and stay on the stack, while 500 reach
    // 2000 and use the heap.
    if (count * size >= kStackStagingBytes)
    {
        heapBytes.resize_uninitialized(count * size);
        staged = heapBytes.data();
    }
    for (size_t i = 0; i < count; ++i)
    {
        uint8_t* out = staged + i * size;
        const float value = values[i];
        if (type == 0)
            std::memcpy(out, &value, 4);
        else if (type == 2)
            *out = value != 0.0f ? 1 : 0;
        else if (type == 3)
        {
            const uint16_t half = FloatToHalf(value);
            std::memcpy(out, &half, 2);
        }
        else if (type == 4)
        {
            // Going through int32_t keeps negative values defined, as a direct cast to an unsigned
            // type would not: -1.0 gives 0xFFFF. Only the low 16 bits survive, so 70000 becomes
            // 4464.
            const uint16_t low = static_cast<uint16_t>(static_cast<int32_t>(value));
            std::memcpy(out, &low, 2);
        }
        else
        {
            const int32_t integer = static_cast<int32_t>(value);
            std::memcpy(out, &integer, 4);
        }
    }
    // The destination gets one copy of finished bytes and needs no particular alignment.
    std::memcpy(destination, staged, count * size);
    return count * size;
}

GpuProgramMetal::GpuProgramMetal()
{
    SetProgramKind(2);
    // Until told otherwise, each channel sits at the location of its own number;
    // ClearInputLocations replaces these with -1.
    for (int32_t channel = 0; channel < kChannelCount; ++channel)
        m_InputLocations[channel] = channel;
}

void GpuProgramMetal::ClearInputLocations()
{
    for (int32_t& location : m_InputLocations)
        location = -1;
}

bool GpuProgramMetal::CreateFromPlexformSource(int32_t programType, const char* entryName, const char* source, size_t length)
{
    // Any type other than the vertex one is treated as fragment.
    m_Stage = programType == kGpuProgramMetalVS ? kStageVertex : kStageFragment;
    SetImplementationKind(m_Stage);
    const bool made = CompileAndGetFunction(source, length, entryName);
    // A failure is recorded on the program as well as returned; CreateForStage only returns it.
    if (!made)
        SetNotSupported(true);
    return made;
}

bool GpuProgramMetal::CreateForStage(int32_t stage, const char* source, size_t length, const char* entryName)
{
    m_Stage = stage;
    SetImplementationKind(stage == kStageVertex ? 1 : 2);
    return CompileAndGetFunction(source, length, entryName);
}

bool GpuProgramMetal::CompileAndGetFunction(const char* source, size_t length, const char* entryName)
{
    // The library goes as soon as the entry point is found: the function keeps what it needs.
    MTLRef<MTLLibrary> library = CompileMetalLibrary(source, length, true);
    // GetFunction runs only if there is a library, so a failed compile does not also report a
    // missing entry point.
    return library && GetFunction(*library, entryName);
}

bool GpuProgramMetal::GetFunction(MTLLibrary& library, const char* entryName)
{
    m_Function = library.newFunctionWithName(entryName);
    if (!m_Function)
        PrintConsoleMessage("Metal: Failed to get shader entry point '%s'\n", entryName);
    return static_cast<bool>(m_Function);
}

// Reads, in order, the loose values, one value block per constant buffer, the textures and the
// compute buffers, and returns the position after the last end word. The parameters must be the
// ones the stream was recorded for, as the element sizes come from them.
const uint8_t* GpuProgramMetal::ApplyParameters(MetalProgramTarget& target, const GpuProgramParameters& parameters, const uint8_t* stream) const
{
    // Loose values have no destination in Metal: only walked.
    const uint8_t* position = WalkValueBlock(stream, parameters.GetValueParams(), [](auto&&...) {});
    for (const GpuProgramParameters::ConstantBuffer& buffer : parameters.GetConstantBuffers())
    {
        // May be null, in which case the block is walked without writing, so that the next one is
        // still found.
        uint8_t* destination = target.ConstantBufferAddress(m_Stage, buffer.bindIndex);
        position = WalkValueBlock(position, buffer.values, [&](const GpuProgramParameters::ValueParameter& parameter, uint32_t count, const uint8_t* data, int32_t elementBytes) {
            if (destination != nullptr)
                WriteEntry(parameter, count, data, elementBytes, destination);
        });
    }
    const uint32_t textureCount = ReadWord(position);
    // The entries are passed as they lie in the stream, right after the count, without a copy.
    if (textureCount != 0)
        target.SetStageTextures(m_Stage, static_cast<int32_t>(textureCount), reinterpret_cast<const GfxTextureParam*>(position + 4));
    position += 4 + static_cast<size_t>(textureCount) * ParameterValueStream::kTextureEntryBytes;
    const auto& bufferParams = parameters.GetBufferParams();
    // Pairs of slot and buffer identifier, 8 bytes each, up to the end word.
    for (uint32_t slot = ReadWord(position); slot != ParameterValueStream::kEndOfBuffers; slot = ReadWord(position))
    {
        const uint32_t identifier = ReadWord(position + 4);
        // A zero identifier or an unknown slot binds nothing, but its pair is still consumed.
        if (identifier != 0 && slot < bufferParams.size())
            target.BindComputeBufferToStage(ComputeBufferID(identifier), bufferParams[slot].index, m_Stage, false);
        position += 8;
    }
    return position + 4;
}

// The blob holds a 4-byte source offset, the zero-terminated entry name from byte 4, and the
// source from that offset to the end. With an offset of 12 the name field has 8 bytes, enough for
// 7 characters and the zero. A program is returned even on failure, so the caller has to check its
// state rather than for null.
GpuProgram* CreateGpuProgramMetal(int32_t programType, const void* blob, size_t blobSize)
{
    GpuProgramMetal* program = KESTU_NEW(GpuProgramMetal, kMemGfxDevice)();
    const auto* bytes = static_cast<const uint8_t*>(blob);
    // Stays at the maximum when the blob is too short to hold an offset, which then fails the
    // range check below.
    uint32_t sourceOffset = UINT32_MAX;
    if (blobSize >= 4)
        sourceOffset = ReadWord(bytes);
    // The name must end inside its field, and the source start inside the blob.
    const void* nameEnd = sourceOffset <= blobSize && sourceOffset > 4 ? std::memchr(bytes + 4, 0, sourceOffset - 4) : nullptr;
    if (sourceOffset > blobSize || nameEnd == nullptr)
    {
        program->MarkFailed();
        return program;
    }
    // The source is not zero-terminated, so its length is passed along.
    program->CreateFromPlexformSource(programType, reinterpret_cast<const char*>(bytes + 4), reinterpret_cast<const char*>(bytes + sourceOffset),
                                      blobSize - sourceOffset);
    return program;
}
