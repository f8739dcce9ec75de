#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "PlatformLayer/Metal/MTLObject.h"
#include "PlatformLayer/Metal/MTLTypes.h"

class MTLBuffer;
class MTLCompileError;
class MTLCompileOptions;
class MTLComputePipelineState;
class MTLFunction;
class MTLLibrary;
class MTLRenderPipelineDescriptor;
class MTLRenderPipelineState;
class MTLCommandQueue;
class MTLDepthStencilDescriptor;
class MTLDepthStencilState;
class MTLSamplerDescriptor;
class MTLSamplerState;
class MTLTexture;
class MTLTextureDescriptor;

// What the simulated device answers: its name, the feature sets it
// supports, the OS version it reports, the sample counts of render
// targets, and the selector and property probes that the back end makes to
// find optional API. A test fills one and installs it; nothing else makes a
// device.
struct MTLDeviceProfile
{
    std::string name = "Simulated GPU";
    std::vector<uint32_t> featureSets;
    int32_t osVersion = 90000; // major x 10000 + minor x 100 + patch
    std::vector<uint32_t> sampleCounts = {1, 2, 4};
    std::vector<std::string> selectors;       // respondsToSelector: answers yes
    std::vector<std::string> protocolMethods; // protocol_getMethodDescription finds them
    std::vector<std::string> properties;      // class_getProperty finds them
    // Buffers and textures above this many bytes cannot be made (nil), so
    // that tests reach the out-of-memory paths.
    uint64_t maxAllocationBytes = UINT64_MAX;
    // The largest thread group a compute pipeline takes.
    uint32_t maxThreadsPerThreadgroup = 512;
};

// The device of the installed profile; nil (a null reference) while none is
// installed, which keeps the engine off Metal by default. Null removes the
// profile; the device already made stays usable.
void MTLInstallDeviceProfile(const MTLDeviceProfile* profile);
MTLRef<class MTLDevice> MTLCreateSystemDefaultDevice();

class MTLDevice : public MTLObject
{
public:
    explicit MTLDevice(const MTLDeviceProfile& profile);

    const std::string& name() const { return m_Profile.name; }
    bool supportsFeatureSet(uint32_t featureSet) const;
    bool supportsTextureSampleCount(uint32_t count) const;
    bool respondsToSelector(const char* selector) const;
    bool hasProtocolMethod(const char* selector) const;
    bool hasProperty(const char* name) const;
    int32_t osVersion() const { return m_Profile.osVersion; }

    // Nil when the length is 0 or above the profile's limit. Options bits
    // 4 to 7 are the storage mode; the memory is zeroed.
    MTLRef<MTLBuffer> newBufferWithLength(uint64_t length, uint32_t options);
    MTLRef<MTLBuffer> newBufferWithBytes(const void* bytes, uint64_t length, uint32_t options);
    MTLRef<MTLTexture> newTextureWithDescriptor(const MTLTextureDescriptor* descriptor);
    MTLRef<MTLSamplerState> newSamplerStateWithDescriptor(const MTLSamplerDescriptor* descriptor);
    MTLRef<MTLDepthStencilState> newDepthStencilStateWithDescriptor(const MTLDepthStencilDescriptor* descriptor);
    MTLRef<MTLCommandQueue> newCommandQueue();
    // Nil with an error object when the source fails; a library and an
    // error object when it only warns (see MTLLibrary).
    MTLRef<MTLLibrary> newLibraryWithSource(const char* source, const MTLCompileOptions* options, MTLRef<MTLCompileError>& error);
    // Nil with an error object without a vertex function.
    MTLRef<MTLRenderPipelineState> newRenderPipelineStateWithDescriptor(const MTLRenderPipelineDescriptor* descriptor, MTLRef<MTLCompileError>& error);
    // Nil with an error object unless the function is a kernel.
    MTLRef<MTLComputePipelineState> newComputePipelineStateWithFunction(MTLFunction* function, MTLRef<MTLCompileError>& error);

    // Counters of what the device made, for tests of pooling.
    uint64_t buffersMade() const { return m_BuffersMade; }
    uint64_t texturesMade() const { return m_TexturesMade; }
    uint64_t samplersMade() const { return m_SamplersMade; }

private:
    MTLDeviceProfile m_Profile;
    uint64_t m_BuffersMade = 0;
    uint64_t m_TexturesMade = 0;
    uint64_t m_SamplersMade = 0;
};
