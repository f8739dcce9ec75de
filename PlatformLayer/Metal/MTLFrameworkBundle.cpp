/*
 * Finds Metal descriptor classes by name and makes instances of them. A bundle is given for one
 * exact path, its lookup searches a fixed table, and the entry found makes the object through a
 * stored factory function. The table belongs to the program, not to a bundle, so every bundle
 * finds the same entries.
 */
#include "PlatformLayer/Metal/MTLFrameworkBundle.h"

#include <cstring>

#include "PlatformLayer/Metal/MTLDescriptors.h"
#include "PlatformLayer/Metal/MTLRenderPass.h"
#include "PlatformLayer/Metal/MTLSampler.h"
#include "PlatformLayer/Metal/MTLTexture.h"

namespace
{
constexpr char kMetalFrameworkPath[] = "/System/Library/Frameworks/Metal.framework";

// MTLMake<T> returns MTLRef<T>, which does not fit MTLClass::Factory, so this wraps the new object
// as the base type. Adopt takes over the reference the object was made with, which leaves the
// count at 1.
template <class T>
MTLRef<MTLObject> Make()
{
    return MTLRef<MTLObject>::Adopt(new T());
}

// classNamed hands out pointers into this table, so they outlive the bundle they were asked from.
const MTLClass kClasses[] = {
    {"MTLDepthStencilDescriptor", &Make<MTLDepthStencilDescriptor>},
    {"MTLStencilDescriptor", &Make<MTLStencilDescriptor>},
    {"MTLRenderPipelineDescriptor", &Make<MTLRenderPipelineDescriptor>},
    {"MTLComputePipelineDescriptor", &Make<MTLComputePipelineDescriptor>},
    {"MTLRenderPipelineColorAttachmentDescriptor", &Make<MTLRenderPipelineColorAttachmentDescriptor>},
    {"MTLRenderPassDescriptor", &Make<MTLRenderPassDescriptor>},
    {"MTLRenderPassAttachmentDescriptor", &Make<MTLRenderPassAttachmentDescriptor>},
    {"MTLRenderPassColorAttachmentDescriptor", &Make<MTLRenderPassColorAttachmentDescriptor>},
    {"MTLRenderPassDepthAttachmentDescriptor", &Make<MTLRenderPassDepthAttachmentDescriptor>},
    {"MTLRenderPassStencilAttachmentDescriptor", &Make<MTLRenderPassStencilAttachmentDescriptor>},
    {"MTLSamplerDescriptor", &Make<MTLSamplerDescriptor>},
    {"MTLVertexDescriptor", &Make<MTLVertexDescriptor>},
    {"MTLVertexAttributeDescriptor", &Make<MTLVertexAttributeDescriptor>},
    {"MTLVertexBufferLayoutDescriptor", &Make<MTLVertexBufferLayoutDescriptor>},
    {"MTLTextureDescriptor", &Make<MTLTextureDescriptor>},
    {"MTLCompileOptions", &Make<MTLCompileOptions>},
};
}

MTLRef<MTLFrameworkBundle> MTLFrameworkBundle::bundleWithPath(const char* path)
{
    // The match is exact: a trailing slash already gives nil.
    if (path == nullptr || std::strcmp(path, kMetalFrameworkPath) != 0)
        return {};
    return MTLMake<MTLFrameworkBundle>();
}

const MTLClass* MTLFrameworkBundle::classNamed(const char* name) const
{
    // The null test stands before strcmp, which cannot take null; a null name matches nothing.
    for (const MTLClass& entry : kClasses)
        if (name != nullptr && std::strcmp(entry.name(), name) == 0)
            return &entry;
    return nullptr;
}
