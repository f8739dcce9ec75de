/*
 * Simulates a Metal device whose answers and limits come from an installed profile. A profile has
 * to be installed before MTLCreateSystemDefaultDevice returns a device. The factory methods check
 * their input against the profile or the descriptor and return an empty reference on failure; the
 * pipeline ones also fill in an error. Buffers, textures and samplers are counted as they are
 * made.
 */
#include "PlatformLayer/Metal/MTLDevice.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>

#include "PlatformLayer/Metal/MTLBuffer.h"
#include "PlatformLayer/Metal/MTLCommandBuffer.h"
#include "PlatformLayer/Metal/MTLDescriptors.h"
#include "PlatformLayer/Metal/MTLLibrary.h"
#include "PlatformLayer/Metal/MTLPipelineState.h"
#include "PlatformLayer/Metal/MTLSampler.h"
#include "PlatformLayer/Metal/MTLTexture.h"

namespace
{
// Guards s_Profile, which one thread may replace while another creates a device.
std::mutex s_ProfileMutex;
std::unique_ptr<MTLDeviceProfile> s_Profile;

// The null check has to come first, since comparing a std::string with a null pointer is
// undefined.
bool Contains(const std::vector<std::string>& names, const char* name)
{
    return name != nullptr && std::find(names.begin(), names.end(), name) != names.end();
}
}

// Stores its own copy, so the caller's profile may go away afterwards. Null removes the installed
// one, and device creation then returns an empty reference.
void MTLInstallDeviceProfile(const MTLDeviceProfile* profile)
{
    std::lock_guard<std::mutex> lock(s_ProfileMutex);
    s_Profile = profile != nullptr ? std::make_unique<MTLDeviceProfile>(*profile) : nullptr;
}

MTLRef<MTLDevice> MTLCreateSystemDefaultDevice()
{
    std::lock_guard<std::mutex> lock(s_ProfileMutex);
    if (s_Profile == nullptr)
        return {};
    // Each call makes a new device, with its own counters, rather than handing out a shared one.
    return MTLMake<MTLDevice>(*s_Profile);
}

MTLDevice::MTLDevice(const MTLDeviceProfile& profile) : m_Profile(profile) {}

bool MTLDevice::supportsFeatureSet(uint32_t featureSet) const
{
    return std::find(m_Profile.featureSets.begin(), m_Profile.featureSets.end(), featureSet) != m_Profile.featureSets.end();
}

bool MTLDevice::supportsTextureSampleCount(uint32_t count) const
{
    return std::find(m_Profile.sampleCounts.begin(), m_Profile.sampleCounts.end(), count) != m_Profile.sampleCounts.end();
}

// The three queries read separate lists, so a name listed as a selector is not thereby a protocol
// method or a property.
bool MTLDevice::respondsToSelector(const char* selector) const { return Contains(m_Profile.selectors, selector); }
bool MTLDevice::hasProtocolMethod(const char* selector) const { return Contains(m_Profile.protocolMethods, selector); }
bool MTLDevice::hasProperty(const char* name) const { return Contains(m_Profile.properties, name); }

MTLRef<MTLBuffer> MTLDevice::newBufferWithLength(uint64_t length, uint32_t options)
{
    // A length equal to maxAllocationBytes still passes.
    if (length == 0 || length > m_Profile.maxAllocationBytes)
        return {};
    MTLRef<MTLBuffer> buffer = MTLMake<MTLBuffer>(length, options);
    // Storage that could not be had becomes an empty result before the counter moves, so
    // m_BuffersMade counts only buffers handed out.
    if (buffer->contents() == nullptr)
        return {};
    ++m_BuffersMade;
    return buffer;
}

// Null bytes still give a buffer, just without the copy. Size limits and counting are left to
// newBufferWithLength.
MTLRef<MTLBuffer> MTLDevice::newBufferWithBytes(const void* bytes, uint64_t length, uint32_t options)
{
    MTLRef<MTLBuffer> buffer = newBufferWithLength(length, options);
    if (buffer && bytes != nullptr)
        std::memcpy(buffer->contents(), bytes, length);
    return buffer;
}

MTLRef<MTLTexture> MTLDevice::newTextureWithDescriptor(const MTLTextureDescriptor* descriptor)
{
    // Zero bytesPerBlock marks a format that cannot back a texture here.
    if (descriptor == nullptr || descriptor->width == 0 || descriptor->height == 0 || GetMTLPixelFormatInfo(descriptor->pixelFormat).bytesPerBlock == 0)
        return {};
    // Zero depth, sample count or array length counts as one, or the product would be 0 and pass
    // any limit. An image of 262144 bytes with sampleCount 4 and arrayLength 0 gives 262144 * 4 *
    // 1 = 1048576.
    const uint64_t bytes = MTLImageBytes(descriptor->pixelFormat, descriptor->width, descriptor->height, std::max(descriptor->depth, 1u)) *
                           std::max(descriptor->sampleCount, 1u) * std::max(descriptor->arrayLength, 1u);
    if (bytes > m_Profile.maxAllocationBytes)
        return {};
    // Sample counts 0 and 1 pass without being listed in the profile.
    if (descriptor->sampleCount > 1 && !supportsTextureSampleCount(descriptor->sampleCount))
        return {};
    ++m_TexturesMade;
    MTLRef<MTLTexture> texture = MTLMake<MTLTexture>(*descriptor);
    // A system without texture usage (no "usage" property) lets every
    // texture be read, written and rendered into.
    texture->SetUsageChecked(hasProperty("usage"));
    return texture;
}

MTLRef<MTLSamplerState> MTLDevice::newSamplerStateWithDescriptor(const MTLSamplerDescriptor* descriptor)
{
    if (descriptor == nullptr)
        return {};
    ++m_SamplersMade;
    return MTLMake<MTLSamplerState>(*descriptor);
}

MTLRef<MTLDepthStencilState> MTLDevice::newDepthStencilStateWithDescriptor(const MTLDepthStencilDescriptor* descriptor)
{
    if (descriptor == nullptr)
        return {};
    return MTLMake<MTLDepthStencilState>(*descriptor);
}

MTLRef<MTLCommandQueue> MTLDevice::newCommandQueue()
{
    return MTLMake<MTLCommandQueue>();
}

MTLRef<MTLLibrary> MTLDevice::newLibraryWithSource(const char* source, const MTLCompileOptions*, MTLRef<MTLCompileError>& error)
{
    return MTLLibrary::Compile(source != nullptr ? source : "", error);
}

MTLRef<MTLRenderPipelineState> MTLDevice::newRenderPipelineStateWithDescriptor(const MTLRenderPipelineDescriptor* descriptor, MTLRef<MTLCompileError>& error)
{
    // Cleared first, so a reference reused from an earlier failure does not make this call look
    // failed.
    error.reset();
    // A null descriptor, a missing function and an object that is no MTLFunction all end up as
    // null and share the one error below.
    const MTLFunction* vertex = descriptor != nullptr ? dynamic_cast<const MTLFunction*>(descriptor->vertexFunction.get()) : nullptr;
    if (vertex == nullptr || vertex->functionType() != MTLFunctionTypeVertex)
    {
        error = MTLMake<MTLCompileError>(1, "Render pipeline descriptor needs a vertex function");
        return {};
    }
    return MTLMake<MTLRenderPipelineState>(*descriptor);
}

// Takes the function directly, without a descriptor. As with render pipelines, the caller gets
// either a state or an error, not both.
MTLRef<MTLComputePipelineState> MTLDevice::newComputePipelineStateWithFunction(MTLFunction* function, MTLRef<MTLCompileError>& error)
{
    error.reset();
    if (function == nullptr || function->functionType() != MTLFunctionTypeKernel)
    {
        error = MTLMake<MTLCompileError>(1, "Compute pipeline needs a kernel function");
        return {};
    }
    // The profile's thread limit is handed to the state along with the function.
    return MTLMake<MTLComputePipelineState>(function, m_Profile.maxThreadsPerThreadgroup);
}
