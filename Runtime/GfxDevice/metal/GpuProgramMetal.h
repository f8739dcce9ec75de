#pragma once
#include <cstddef>
#include <cstdint>

#include "PlatformLayer/Metal/MTLLibrary.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/Programs/GpuProgram.h"

class MTLDevice;

// The process-wide Metal device every library, state and resource is made
// from; set by the device factory, null before.
MTLDevice* GetMetalDeviceObject();
void SetMetalDeviceObject(MTLDevice* device);

// Compiles Metal source on the Metal device object; a compile that reports
// (errors or warnings) prints the report and the source. Nil on failure.
MTLRef<MTLLibrary> CompileMetalLibrary(const char* source, size_t length, bool fastMath);

// Where a program's values and resources go: the device's constant-buffer
// block of the current draw, and its texture and buffer bindings.
class MetalProgramTarget
{
public:
    virtual ~MetalProgramTarget() = default;
    // The CPU address of the constant buffer bound at the slot of the stage; null for none.
    virtual uint8_t* ConstantBufferAddress(int32_t stage, int32_t slot) = 0;
    virtual void SetStageTextures(int32_t stage, int32_t count, const GfxTextureParam* textures) = 0;
    virtual void BindComputeBufferToStage(ComputeBufferID buffer, int32_t slot, int32_t stage, bool written) = 0;
};

// One vertex or fragment function compiled from Metal source.
class GpuProgramMetal : public GpuProgram
{
public:
    static constexpr int32_t kStageVertex = 1;
    static constexpr int32_t kStageFragment = 2;
    static constexpr int32_t kChannelCount = 8;

    GpuProgramMetal();

    // A program of type 23 (vertex) or 24 (fragment) from its source.
    bool CreateFromPlexformSource(int32_t programType, const char* entryName, const char* source, size_t length);
    // The device's own programs (the clear quad).
    bool CreateForStage(int32_t stage, const char* source, size_t length, const char* entryName);

    MTLFunction* GetFunction() const { return m_Function.get(); }
    int32_t GetStage() const { return m_Stage; }
    // The vertex attribute a vertex channel feeds, -1 for none. A program
    // from an asset reads channel n at attribute n.
    int32_t GetInputLocation(int32_t channel) const { return channel >= 0 && channel < kChannelCount ? m_InputLocations[channel] : -1; }
    void SetInputLocation(int32_t channel, int32_t location) { m_InputLocations[channel] = location; }
    void ClearInputLocations();
    const char* GetName() const { return m_Name.c_str(); }
    bool HasName() const { return !m_Name.empty(); }
    void SetName(const char* name) { m_Name = name != nullptr ? name : ""; }
    void MarkFailed() { SetNotSupported(true); }

    // Writes the value stream of this program into its stage's constant
    // buffers and binds its textures and buffers; answers the position after
    // the buffer block.
    const uint8_t* ApplyParameters(MetalProgramTarget& target, const GpuProgramParameters& parameters, const uint8_t* stream) const;

private:
    bool CompileAndGetFunction(const char* source, size_t length, const char* entryName);
    bool GetFunction(MTLLibrary& library, const char* entryName);

    MTLRef<MTLFunction> m_Function;
    int32_t m_Stage = 0;
    int32_t m_InputLocations[kChannelCount];
    std::string m_Name;
};

// Writes count values of the parameter type (0 float, 1 int, 2 bool, 3 half,
// 4 short; others as int) converted from floats; answers the bytes written.
size_t WriteMetalConstantValues(int32_t type, const float* values, size_t count, uint8_t* destination);

// The constructor registered for program types 23 and 24: a blob of a u32
// source offset, the entry name at 4 and the source from that offset on.
GpuProgram* CreateGpuProgramMetal(int32_t programType, const void* blob, size_t blobSize);
